#pragma once

// A product group of Varejo R7 (GRUPOS).

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TGrupos : public TBaseClass {
public:
    // The association set carries the script that runs after a successful batch import.
    TGrupos();
    QString nomeClasse() const override { return QStringLiteral("TGrupos"); }
    std::span<const TPropriedade> propriedades() const override;
    QString nomeTabela() const override { return UConstantes::tabelaGrupos; }
    // Without a tie for CODIGO the groups are built from the distinct descriptions of the source.
    QString montarSelectOrigem() const override;
    QString montarSelectMaxCodigo() const override;
    QString montarReinicioSequencia() const override;
    static QString montarScriptPosImportacao();

    int CODIGO() const { return CODIGO_; }
    void setCODIGO(int valor) { CODIGO_ = valor; }
    QString DESCRICAO() const { return DESCRICAO_; }
    void setDESCRICAO(const QString& valor) { DESCRICAO_ = valor; }
    // The value given is ignored: the current CODIGO zero-padded to four digits.
    QString GRUPO() const { return GRUPO_; }
    void setGRUPO(const QString& valor);
    QString CONTROLE() const { return QString(); }
    void setCONTROLE(const QString&) {}
    QString IMPRESSORA_GRUPO() const { return QString(); }
    void setIMPRESSORA_GRUPO(const QString&) {}
    int IMPRESSORA_AVANCO() const { return 0; }
    void setIMPRESSORA_AVANCO(int) {}

private:
    int CODIGO_ = 0;
    QString DESCRICAO_;
    QString GRUPO_;
};
