/*
 * Keeps a seller's own data in fields with plain getters and setters. Eight further columns have
 * no storage: their getters return constants and their setters drop the argument. Every object
 * therefore reports the same values for those columns, whatever was assigned to it.
 */
#pragma once

// A seller of Varejo R7 (VENDEDOR). Its phones are kept as given.

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TVendedor : public TBaseClass {
public:
    QString nomeClasse() const override { return QStringLiteral("TVendedor"); }
    std::span<const TPropriedade> propriedades() const override;
    QString nomeTabela() const override { return UConstantes::tabelaVendedor; }
    QString montarSelectMaxCodigo() const override;
    QString montarReinicioSequencia() const override;

    // CODIGO_ stays 0 until a code is set.
    int CODIGO() const { return CODIGO_; }
    void setCODIGO(int valor) { CODIGO_ = valor; }
    QString NOME() const { return NOME_; }
    void setNOME(const QString& valor) { NOME_ = valor; }
    QString TELEFONE() const { return TELEFONE_; }
    void setTELEFONE(const QString& valor) { TELEFONE_ = valor; }
    QString CELULAR() const { return CELULAR_; }
    void setCELULAR(const QString& valor) { CELULAR_ = valor; }
    double COMISSAO() const { return COMISSAO_; }
    void setCOMISSAO(double valor) { COMISSAO_ = valor; }
    QString REGIAO() const { return REGIAO_; }
    void setREGIAO(const QString& valor) { REGIAO_ = valor; }
    QString EMAIL() const { return EMAIL_; }
    void setEMAIL(const QString& valor) { EMAIL_ = valor; }
    QDateTime DATA_CADASTRO() const { return DATA_CADASTRO_; }
    void setDATA_CADASTRO(const QDateTime& valor) { DATA_CADASTRO_ = valor; }
    QString RG() const { return RG_; }
    void setRG(const QString& valor) { RG_ = valor; }
    QString IE() const { return IE_; }
    void setIE(const QString& valor) { IE_ = valor; }
    // Up to 11 digits: the CPF shape or empty; a longer value goes to CNPJ.
    QString CPF() const { return CPF_; }
    void setCPF(const QString& valor);
    // 12 digits or more: the CNPJ shape or empty; a shorter value goes to CPF.
    QString CNPJ() const { return CNPJ_; }
    void setCNPJ(const QString& valor);
    // From here to the end of the public section, each getter returns a fixed value ("T", "N",
    // 0.0, 1 or 0) and each setter discards its argument. A value assigned from a source row is
    // lost, and the fixed value is read back in its place.
    QString TIPO_COMISSAO() const { return QStringLiteral("T"); }
    void setTIPO_COMISSAO(const QString&) {}
    QString RECEBER() const { return QStringLiteral("N"); }
    void setRECEBER(const QString&) {}
    double A_PAGAR() const { return 0.0; }
    void setA_PAGAR(double) {}
    double ATRASADO() const { return 0.0; }
    void setATRASADO(double) {}
    double PAGO() const { return 0.0; }
    void setPAGO(double) {}
    int ATIVO() const { return 1; }
    void setATIVO(int) {}
    int OPERADOR() const { return 0; }
    void setOPERADOR(int) {}
    double TOTAL_COMANDA() const { return 0.0; }
    void setTOTAL_COMANDA(double) {}

private:
    int CODIGO_ = 0;
    QString NOME_;
    QString TELEFONE_;
    QString CELULAR_;
    double COMISSAO_ = 0;
    QString REGIAO_;
    QString EMAIL_;
    // A default-constructed QDateTime is invalid until a date is set.
    QDateTime DATA_CADASTRO_;
    QString RG_;
    QString IE_;
    // Only setCPF and setCNPJ decide which of these two fields holds the document.
    QString CPF_;
    QString CNPJ_;
};
