/*
 * Declares the customer's additional-data record, a TSubRegistro that
 * TCliente::gerarUpdateAdicionais passes on to acrescentarUpdate for CLI_ADICIONAIS. Each field
 * has a getter and a setter named after its column. Every setter but TELEFONE_RECADO stores the
 * value as given; that one is defined out of line and reformats the phone.
 */
#pragma once

// Additional personal data of a customer (CLI_ADICIONAIS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TClienteAdicionais : public TSubRegistro {
public:
    QString nomeClasse() const override { return QStringLiteral("TClienteAdicionais"); }
    QString nomeTabela() const override { return UConstantes::tabelaClientesAdicionais; }
    std::span<const TPropriedade> propriedades() const override;

    QString EMAIL() const { return EMAIL_; }
    void setEMAIL(const QString& valor) { EMAIL_ = valor; }
    QString SITE() const { return SITE_; }
    void setSITE(const QString& valor) { SITE_ = valor; }
    // The birth date is a QDateTime, so an unset value is a null date rather than an empty text.
    QDateTime NASCIMENTO() const { return NASCIMENTO_; }
    void setNASCIMENTO(const QDateTime& valor) { NASCIMENTO_ = valor; }
    QString NOME_PAI() const { return NOME_PAI_; }
    void setNOME_PAI(const QString& valor) { NOME_PAI_ = valor; }
    QString NOME_MAE() const { return NOME_MAE_; }
    void setNOME_MAE(const QString& valor) { NOME_MAE_ = valor; }
    QDateTime DATA_CADASTRO() const { return DATA_CADASTRO_; }
    void setDATA_CADASTRO(const QDateTime& valor) { DATA_CADASTRO_ = valor; }
    QString APELIDO() const { return APELIDO_; }
    void setAPELIDO(const QString& valor) { APELIDO_ = valor; }
    QString PROFISSAO() const { return PROFISSAO_; }
    void setPROFISSAO(const QString& valor) { PROFISSAO_ = valor; }
    QString TELEFONE_RECADO() const { return TELEFONE_RECADO_; }
    // Defined out of line; the stored value is the formatted phone, not the raw input.
    void setTELEFONE_RECADO(const QString& valor);
    QString CONJUGE() const { return CONJUGE_; }
    void setCONJUGE(const QString& valor) { CONJUGE_ = valor; }
    QString NATURALIDADE() const { return NATURALIDADE_; }
    void setNATURALIDADE(const QString& valor) { NATURALIDADE_ = valor; }
    QString DOC_UF() const { return DOC_UF_; }
    void setDOC_UF(const QString& valor) { DOC_UF_ = valor; }
    QString DOC_EXPEDIDOR() const { return DOC_EXPEDIDOR_; }
    void setDOC_EXPEDIDOR(const QString& valor) { DOC_EXPEDIDOR_ = valor; }

private:
    // Members start as null QStrings or null QDateTimes until their setters run.
    QString EMAIL_;
    QString SITE_;
    QDateTime NASCIMENTO_;
    QString NOME_PAI_;
    QString NOME_MAE_;
    QDateTime DATA_CADASTRO_;
    QString APELIDO_;
    QString PROFISSAO_;
    QString TELEFONE_RECADO_;
    QString CONJUGE_;
    QString NATURALIDADE_;
    QString DOC_UF_;
    QString DOC_EXPEDIDOR_;
};
