/*
 * Declares the fiscal sub-record of a stock item as a TSubRegistro whose columns are getter and
 * setter pairs, listed by propriedades() in the .cpp. Most pairs store the value as given. ST,
 * BARRAS and ISSQN_ALIQ have setters defined in the .cpp, and ST and ISSQN_ALIQ also write
 * TRIBUTACAO. Columns the record fills itself return a constant or the current time, and their
 * setters drop whatever is read into them.
 */
#pragma once

// Fiscal and other additional data of a stock item (EST_ADICIONAIS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

// Derives from TSubRegistro rather than TBaseClass. It is the type TEstoque::gerarUpdateAdicionais
// takes to render the UPDATE of EST_ADICIONAIS.
class TEstoqueAdicionais : public TSubRegistro {
public:
    QString nomeClasse() const override { return QStringLiteral("TEstoqueAdicionais"); }
    QString nomeTabela() const override { return UConstantes::tabelaEstoqueAdicionais; }
    std::span<const TPropriedade> propriedades() const override;

    QString NCM() const { return NCM_; }
    void setNCM(const QString& valor) { NCM_ = valor; }
    QDateTime DATA_CADASTRO() const { return DATA_CADASTRO_; }
    void setDATA_CADASTRO(const QDateTime& valor) { DATA_CADASTRO_ = valor; }
    // Tax situation: a value holding F, N or I (checked in this order, the last one found wins)
    // becomes 010, 041 or 040; an unknown situation becomes 000. Also sets TRIBUTACAO.
    QString ST() const { return ST_; }
    void setST(const QString& valor);
    QString CF() const { return CF_; }
    void setCF(const QString& valor) { CF_ = valor; }
    double IPI() const { return IPI_; }
    void setIPI(double valor) { IPI_ = valor; }
    double ICMS_RED() const { return ICMS_RED_; }
    void setICMS_RED(double valor) { ICMS_RED_ = valor; }
    double ICMS_SUB() const { return ICMS_SUB_; }
    void setICMS_SUB(double valor) { ICMS_SUB_ = valor; }
    double ICMS() const { return ICMS_; }
    void setICMS(double valor) { ICMS_ = valor; }
    // Trimmed and cut to 14 characters.
    QString BARRAS() const { return BARRAS_; }
    void setBARRAS(const QString& valor);
    QString NOME() const { return NOME_; }
    void setNOME(const QString& valor) { NOME_ = valor; }
    QString REGISTRO_MS() const { return REGISTRO_MS_; }
    void setREGISTRO_MS(const QString& valor) { REGISTRO_MS_ = valor; }
    QString COD_ABC() const { return COD_ABC_; }
    void setCOD_ABC(const QString& valor) { COD_ABC_ = valor; }
    QString PIS_ST() const { return PIS_ST_; }
    void setPIS_ST(const QString& valor) { PIS_ST_ = valor; }
    double PIS_BASE() const { return PIS_BASE_; }
    void setPIS_BASE(double valor) { PIS_BASE_ = valor; }
    double PIS_ALIQ() const { return PIS_ALIQ_; }
    void setPIS_ALIQ(double valor) { PIS_ALIQ_ = valor; }
    double PIS_SUB_BASE() const { return PIS_SUB_BASE_; }
    void setPIS_SUB_BASE(double valor) { PIS_SUB_BASE_ = valor; }
    double PIS_SUB_ALIQ() const { return PIS_SUB_ALIQ_; }
    void setPIS_SUB_ALIQ(double valor) { PIS_SUB_ALIQ_ = valor; }
    QString COFINS_ST() const { return COFINS_ST_; }
    void setCOFINS_ST(const QString& valor) { COFINS_ST_ = valor; }
    double COFINS_BASE() const { return COFINS_BASE_; }
    void setCOFINS_BASE(double valor) { COFINS_BASE_ = valor; }
    double COFINS_ALIQ() const { return COFINS_ALIQ_; }
    void setCOFINS_ALIQ(double valor) { COFINS_ALIQ_ = valor; }
    double COFINS_SUB_BASE() const { return COFINS_SUB_BASE_; }
    void setCOFINS_SUB_BASE(double valor) { COFINS_SUB_BASE_ = valor; }
    double COFINS_SUB_ALIQ() const { return COFINS_SUB_ALIQ_; }
    void setCOFINS_SUB_ALIQ(double valor) { COFINS_SUB_ALIQ_ = valor; }
    QString IAT() const { return IAT_; }
    void setIAT(const QString& valor) { IAT_ = valor; }
    QString IPPT() const { return IPPT_; }
    void setIPPT(const QString& valor) { IPPT_ = valor; }
    QString COD_ANP() const { return COD_ANP_; }
    void setCOD_ANP(const QString& valor) { COD_ANP_ = valor; }
    QString CSOSN() const { return CSOSN_; }
    void setCSOSN(const QString& valor) { CSOSN_ = valor; }
    double COMISSAO() const { return COMISSAO_; }
    void setCOMISSAO(double valor) { COMISSAO_ = valor; }
    int CODATIVIDADE() const { return CODATIVIDADE_; }
    void setCODATIVIDADE(int valor) { CODATIVIDADE_ = valor; }
    // A positive rate makes TRIBUTACAO "ISS".
    double ISSQN_ALIQ() const { return ISSQN_ALIQ_; }
    void setISSQN_ALIQ(double valor);
    double ISSQN_BASE() const { return ISSQN_BASE_; }
    void setISSQN_BASE(double valor) { ISSQN_BASE_ = valor; }
    // Always an invalid QDateTime, so last purchase and last sale are never carried over;
    // ULTIMO_PRECO below is likewise always 0.
    QDateTime ULTIMA_COMPRA() const { return QDateTime(); }
    void setULTIMA_COMPRA(const QDateTime&) {}
    QDateTime ULTIMA_VENDA() const { return QDateTime(); }
    void setULTIMA_VENDA(const QDateTime&) {}
    double ULTIMO_PRECO() const { return 0.0; }
    void setULTIMO_PRECO(double) {}
    double CUSTO_MEDIO() const { return CUSTO_MEDIO_; }
    void setCUSTO_MEDIO(double valor) { CUSTO_MEDIO_ = valor; }
    QString TRIBUTACAO() const { return TRIBUTACAO_; }
    // Plain store with no checks. setST and setISSQN_ALIQ go through it, so a direct call made
    // after them replaces what they derived.
    void setTRIBUTACAO(const QString& valor) { TRIBUTACAO_ = valor; }
    int CONTROLADO() const { return 0; }
    void setCONTROLADO(int) {}
    QString CODIGO_CONTABIL() const { return QString(); }
    void setCODIGO_CONTABIL(const QString&) {}
    QString COD_FORNECEDOR() const { return QString(); }
    void setCOD_FORNECEDOR(const QString&) {}
    int TECNICO() const { return 0; }
    void setTECNICO(int) {}
    // Fixed values: ISSQN type "N", unit type "Quantia" and TOTALIZADOR "-1" as text, whatever the
    // source holds.
    QString TIPOISSQN() const { return QStringLiteral("N"); }
    void setTIPOISSQN(const QString&) {}
    QString TIPO_UND() const { return QStringLiteral("Quantia"); }
    void setTIPO_UND(const QString&) {}
    // Always the moment of reading, so the row is stamped with the day it is rendered.
    QDateTime ULTIMA_ALTERACAO() const { return QDateTime::currentDateTime(); }
    // Drops the value, since the getter above reads no stored field.
    void setULTIMA_ALTERACAO(const QDateTime&) {}
    QString TOTALIZADOR() const { return QStringLiteral("-1"); }
    void setTOTALIZADOR(const QString&) {}

private:
    // Numeric fields start at 0 and texts empty; DATA_CADASTRO_ stays an invalid QDateTime until
    // set.
    QString NCM_;
    QDateTime DATA_CADASTRO_;
    QString ST_;
    QString CF_;
    double IPI_ = 0;
    double ICMS_RED_ = 0;
    double ICMS_SUB_ = 0;
    double ICMS_ = 0;
    QString BARRAS_;
    QString NOME_;
    QString REGISTRO_MS_;
    QString COD_ABC_;
    QString PIS_ST_;
    double PIS_BASE_ = 0;
    double PIS_ALIQ_ = 0;
    double PIS_SUB_BASE_ = 0;
    double PIS_SUB_ALIQ_ = 0;
    QString COFINS_ST_;
    double COFINS_BASE_ = 0;
    double COFINS_ALIQ_ = 0;
    double COFINS_SUB_BASE_ = 0;
    double COFINS_SUB_ALIQ_ = 0;
    QString IAT_;
    QString IPPT_;
    QString COD_ANP_;
    QString CSOSN_;
    double COMISSAO_ = 0;
    int CODATIVIDADE_ = 0;
    double ISSQN_ALIQ_ = 0;
    double ISSQN_BASE_ = 0;
    double CUSTO_MEDIO_ = 0;
    // Empty until setST, setISSQN_ALIQ or setTRIBUTACAO runs; all three write this one field.
    QString TRIBUTACAO_;
};
