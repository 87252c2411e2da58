#pragma once

// A stock item of Varejo R7 (ESTOQUE), rendered with the UPDATE of its fiscal data (EST_ADICIONAIS).
// Many fields are filled by the record itself; their setters ignore the value given.

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TEstoqueAdicionais;

class TEstoque : public TBaseClass {
public:
    QString nomeClasse() const override { return QStringLiteral("TEstoque"); }
    std::span<const TPropriedade> propriedades() const override;
    QString nomeTabela() const override { return UConstantes::tabelaEstoque; }
    QString montarSelectMaxCodigo() const override;
    QString montarReinicioSequencia() const override;
    void gerarUpdateAdicionais(const TEstoqueAdicionais& subregistro);

    int CODIGO() const { return CODIGO_; }
    void setCODIGO(int valor) { CODIGO_ = valor; }
    // Trimmed and cut to 14 characters; also sets PADRAO_BARRAS (EAN8, EAN13 or Outro).
    QString BARRAS() const { return BARRAS_; }
    void setBARRAS(const QString& valor);
    QString NOME() const { return NOME_; }
    void setNOME(const QString& valor) { NOME_ = valor; }
    // A blank value becomes "CONVERTIDO SEM DESCRIÇÃO"; others are kept untrimmed.
    QString DESCRICAO() const { return DESCRICAO_; }
    void setDESCRICAO(const QString& valor);
    // A blank value becomes "UN"; others are kept untrimmed.
    QString UND_V() const { return UND_V_; }
    void setUND_V(const QString& valor);
    int GRUPO() const { return GRUPO_; }
    void setGRUPO(int valor) { GRUPO_ = valor; }
    double QTD() const { return QTD_; }
    void setQTD(double valor) { QTD_ = valor; }
    double PRECO_CUSTO() const { return PRECO_CUSTO_; }
    void setPRECO_CUSTO(double valor) { PRECO_CUSTO_ = valor; }
    double PRECO_CONS() const { return PRECO_CONS_; }
    void setPRECO_CONS(double valor) { PRECO_CONS_ = valor; }
    double PRECO_PZ_CONS() const { return PRECO_PZ_CONS_; }
    void setPRECO_PZ_CONS(double valor) { PRECO_PZ_CONS_ = valor; }
    QString OBS() const { return OBS_; }
    void setOBS(const QString& valor) { OBS_ = valor; }
    double QTD_MINIMO() const { return QTD_MINIMO_; }
    void setQTD_MINIMO(double valor) { QTD_MINIMO_ = valor; }
    double QTD_MAXIMO() const { return QTD_MAXIMO_; }
    void setQTD_MAXIMO(double valor) { QTD_MAXIMO_ = valor; }
    QString LOCALIZACAO() const { return LOCALIZACAO_; }
    void setLOCALIZACAO(const QString& valor) { LOCALIZACAO_ = valor; }
    int DIAS_VALIDADE() const { return DIAS_VALIDADE_; }
    void setDIAS_VALIDADE(int valor) { DIAS_VALIDADE_ = valor; }
    QString FONTE_BARRAS() const { return QString(); }
    void setFONTE_BARRAS(const QString&) {}
    // An empty value is stored as "Outro".
    QString PADRAO_BARRAS() const { return PADRAO_BARRAS_; }
    void setPADRAO_BARRAS(const QString& valor);
    // The purchase unit is the sales unit; the value given is ignored.
    QString UND_C() const { return UND_V_; }
    void setUND_C(const QString&) {}
    QString FATOR() const { return QStringLiteral("NULO"); }
    void setFATOR(const QString&) {}
    int USA_GRADE() const { return 0; }
    void setUSA_GRADE(int) {}
    double QTD_CON() const { return 0.0; }
    void setQTD_CON(double) {}
    double QTD_PED() const { return 0.0; }
    void setQTD_PED(double) {}
    double QTD_OS() const { return 0.0; }
    void setQTD_OS(double) {}
    // The resale price is the consumer price; the value given is ignored.
    double PRECO_REV() const { return PRECO_CONS_; }
    void setPRECO_REV(double) {}
    // The resale term price is the consumer term price; the value given is ignored.
    double PRECO_PZ_REV() const { return PRECO_PZ_CONS_; }
    void setPRECO_PZ_REV(double) {}
    int USA_INDICE() const { return 0; }
    void setUSA_INDICE(int) {}
    int ATIVO() const { return 1; }
    void setATIVO(int) {}
    int SELECIONA() const { return 0; }
    void setSELECIONA(int) {}
    int QTD_PARCELAS() const { return 1; }
    void setQTD_PARCELAS(int) {}
    int TIPO() const { return 0; }
    void setTIPO(int) {}
    int USA_UF() const { return 0; }
    void setUSA_UF(int) {}
    int OPERADOR() const { return 0; }
    void setOPERADOR(int) {}
    double QTD_CMD() const { return 0.0; }
    void setQTD_CMD(double) {}
    int TABELA_PRECO() const { return 0; }
    void setTABELA_PRECO(int) {}
    int USA_SERIAL() const { return 0; }
    void setUSA_SERIAL(int) {}
    double QTD_PED_COMPRA() const { return 0.0; }
    void setQTD_PED_COMPRA(double) {}
    QString listaTitulosAdicionais() const { return listaTitulosAdicionais_; }
    void setlistaTitulosAdicionais(const QString& valor) { listaTitulosAdicionais_ = valor; }
    QString listaDadosAdicionais() const { return listaDadosAdicionais_; }
    void setlistaDadosAdicionais(const QString& valor) { listaDadosAdicionais_ = valor; }

private:
    int CODIGO_ = 0;
    QString BARRAS_;
    QString NOME_;
    QString DESCRICAO_;
    QString UND_V_;
    int GRUPO_ = 0;
    double QTD_ = 0;
    double PRECO_CUSTO_ = 0;
    double PRECO_CONS_ = 0;
    double PRECO_PZ_CONS_ = 0;
    QString OBS_;
    double QTD_MINIMO_ = 0;
    double QTD_MAXIMO_ = 0;
    QString LOCALIZACAO_;
    int DIAS_VALIDADE_ = 0;
    QString PADRAO_BARRAS_;
    QString listaTitulosAdicionais_;
    QString listaDadosAdicionais_;
};
