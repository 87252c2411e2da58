/*
 * Declares a supplier's address as a TSubRegistro whose eight text columns are stored exactly as
 * given, with no trimming, cutting or masking. TFornecedores::gerarUpdateEnderecos takes it to
 * render the UPDATE of FOR_ENDERECOS.
 */
#pragma once

// The address of a supplier (FOR_ENDERECOS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TFornecedorEnderecos : public TSubRegistro {
public:
    QString nomeClasse() const override { return QStringLiteral("TFornecedorEnderecos"); }
    QString nomeTabela() const override { return UConstantes::tabelaFornecedoresEnderecos; }
    std::span<const TPropriedade> propriedades() const override;

    QString ENDERECO() const { return ENDERECO_; }
    void setENDERECO(const QString& valor) { ENDERECO_ = valor; }
    QString COMPLEMENTO() const { return COMPLEMENTO_; }
    void setCOMPLEMENTO(const QString& valor) { COMPLEMENTO_ = valor; }
    QString BAIRRO() const { return BAIRRO_; }
    void setBAIRRO(const QString& valor) { BAIRRO_ = valor; }
    QString CEP() const { return CEP_; }
    // CEP is kept as given, digits and punctuation alike.
    void setCEP(const QString& valor) { CEP_ = valor; }
    QString CIDADE() const { return CIDADE_; }
    void setCIDADE(const QString& valor) { CIDADE_ = valor; }
    QString UF() const { return UF_; }
    void setUF(const QString& valor) { UF_ = valor; }
    QString PAIS() const { return PAIS_; }
    void setPAIS(const QString& valor) { PAIS_ = valor; }
    QString NUMERO() const { return NUMERO_; }
    void setNUMERO(const QString& valor) { NUMERO_ = valor; }

private:
    // All fields start empty, so an unset column reads as an empty string.
    QString ENDERECO_;
    QString COMPLEMENTO_;
    QString BAIRRO_;
    QString CEP_;
    QString CIDADE_;
    QString UF_;
    QString PAIS_;
    QString NUMERO_;
};
