/*
 * Declares the customer's address record as a TSubRegistro with three groups of columns, all held
 * as QString. TCliente::gerarUpdateEnderecos hands it to acrescentarUpdate for CLI_ENDERECOS.
 * Every setter stores its value as given, with no trimming, cutting, masking or default, unlike
 * the customer record itself.
 */
#pragma once

// Main, delivery (_ENT) and billing (_COB) addresses of a customer (CLI_ENDERECOS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

// Getter and setter names match the column names listed in propriedades.
class TClienteEnderecos : public TSubRegistro {
public:
    QString nomeClasse() const override { return QStringLiteral("TClienteEnderecos"); }
    QString nomeTabela() const override { return UConstantes::tabelaClientesEnderecos; }
    std::span<const TPropriedade> propriedades() const override;

    QString ENDERECO() const { return ENDERECO_; }
    void setENDERECO(const QString& valor) { ENDERECO_ = valor; }
    QString COMPLEMENTO() const { return COMPLEMENTO_; }
    void setCOMPLEMENTO(const QString& valor) { COMPLEMENTO_ = valor; }
    QString BAIRRO() const { return BAIRRO_; }
    void setBAIRRO(const QString& valor) { BAIRRO_ = valor; }
    // CEP is kept as text, so leading zeros and any separators in the input survive.
    QString CEP() const { return CEP_; }
    void setCEP(const QString& valor) { CEP_ = valor; }
    QString CIDADE() const { return CIDADE_; }
    void setCIDADE(const QString& valor) { CIDADE_ = valor; }
    QString UF() const { return UF_; }
    void setUF(const QString& valor) { UF_ = valor; }
    // Delivery group, mirroring the main address columns ENDERECO to UF.
    QString ENDERECO_ENT() const { return ENDERECO_ENT_; }
    void setENDERECO_ENT(const QString& valor) { ENDERECO_ENT_ = valor; }
    QString COMPLEMENTO_ENT() const { return COMPLEMENTO_ENT_; }
    void setCOMPLEMENTO_ENT(const QString& valor) { COMPLEMENTO_ENT_ = valor; }
    QString BAIRRO_ENT() const { return BAIRRO_ENT_; }
    void setBAIRRO_ENT(const QString& valor) { BAIRRO_ENT_ = valor; }
    QString CEP_ENT() const { return CEP_ENT_; }
    void setCEP_ENT(const QString& valor) { CEP_ENT_ = valor; }
    QString CIDADE_ENT() const { return CIDADE_ENT_; }
    void setCIDADE_ENT(const QString& valor) { CIDADE_ENT_ = valor; }
    QString UF_ENT() const { return UF_ENT_; }
    void setUF_ENT(const QString& valor) { UF_ENT_ = valor; }
    // House numbers are text too, so entries that are not purely digits are stored as received.
    QString NUMERO() const { return NUMERO_; }
    void setNUMERO(const QString& valor) { NUMERO_ = valor; }
    QString NUMERO_ENT() const { return NUMERO_ENT_; }
    void setNUMERO_ENT(const QString& valor) { NUMERO_ENT_ = valor; }
    // There is one PAIS column and no delivery or billing counterpart.
    QString PAIS() const { return PAIS_; }
    void setPAIS(const QString& valor) { PAIS_ = valor; }
    // Billing group: the same columns as the main address, with no country.
    QString ENDERECO_COB() const { return ENDERECO_COB_; }
    void setENDERECO_COB(const QString& valor) { ENDERECO_COB_ = valor; }
    QString NUMERO_COB() const { return NUMERO_COB_; }
    void setNUMERO_COB(const QString& valor) { NUMERO_COB_ = valor; }
    QString COMPLEMENTO_COB() const { return COMPLEMENTO_COB_; }
    void setCOMPLEMENTO_COB(const QString& valor) { COMPLEMENTO_COB_ = valor; }
    QString BAIRRO_COB() const { return BAIRRO_COB_; }
    void setBAIRRO_COB(const QString& valor) { BAIRRO_COB_ = valor; }
    QString CEP_COB() const { return CEP_COB_; }
    void setCEP_COB(const QString& valor) { CEP_COB_ = valor; }
    QString CIDADE_COB() const { return CIDADE_COB_; }
    void setCIDADE_COB(const QString& valor) { CIDADE_COB_ = valor; }
    QString UF_COB() const { return UF_COB_; }
    void setUF_COB(const QString& valor) { UF_COB_ = valor; }

private:
    // Every member starts as a null QString until its setter runs.
    QString ENDERECO_;
    QString COMPLEMENTO_;
    QString BAIRRO_;
    QString CEP_;
    QString CIDADE_;
    QString UF_;
    QString ENDERECO_ENT_;
    QString COMPLEMENTO_ENT_;
    QString BAIRRO_ENT_;
    QString CEP_ENT_;
    QString CIDADE_ENT_;
    QString UF_ENT_;
    QString NUMERO_;
    QString NUMERO_ENT_;
    QString PAIS_;
    QString ENDERECO_COB_;
    QString NUMERO_COB_;
    QString COMPLEMENTO_COB_;
    QString BAIRRO_COB_;
    QString CEP_COB_;
    QString CIDADE_COB_;
    QString UF_COB_;
};
