/*
 * Declares a supplier's additional data as a TSubRegistro holding e-mail, site, message phone and
 * registration date. Only the phone setter, defined in the .cpp, changes what it is given.
 */
#pragma once

// Additional data of a supplier (FOR_ADICIONAIS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TFornecedorAdicionais : public TSubRegistro {
public:
    QString nomeClasse() const override { return QStringLiteral("TFornecedorAdicionais"); }
    QString nomeTabela() const override { return UConstantes::tabelaFornecedoresAdicionais; }
    std::span<const TPropriedade> propriedades() const override;

    QString EMAIL() const { return EMAIL_; }
    void setEMAIL(const QString& valor) { EMAIL_ = valor; }
    QString SITE() const { return SITE_; }
    void setSITE(const QString& valor) { SITE_ = valor; }
    QString TELEFONE_RECADO() const { return TELEFONE_RECADO_; }
    void setTELEFONE_RECADO(const QString& valor);
    QDateTime DATA_CADASTRO() const { return DATA_CADASTRO_; }
    void setDATA_CADASTRO(const QDateTime& valor) { DATA_CADASTRO_ = valor; }

private:
    QString EMAIL_;
    QString SITE_;
    QString TELEFONE_RECADO_;
    // Starts as an invalid QDateTime and is stored as given, with no check against day zero.
    QDateTime DATA_CADASTRO_;
};
