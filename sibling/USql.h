#pragma once

// The facade through which the engine reaches the catalog of the chosen direction.

#include "sibling/USqlClass.h"

#include <memory>

class TSql {
public:
    TSql() = default;

    // The mode must be given before the direction: the catalog reads it when it is created.
    void definirModo(quint8 modo) { modo_ = modo; }
    // 0 creates the Varejo R7 -> Balcao R7 catalog, 1 the Balcao R7 -> Varejo R7 one; any other
    // value keeps the current catalog.
    void definirSistema(quint8 sistema);
    quint8 modo() const { return modo_; }
    quint8 sistema() const { return sistema_; }
    const TSqlClass* catalogo() const { return catalogo_.get(); }

    // Before a direction is chosen the table list and the check query are empty and the other
    // questions raise std::logic_error.
    QString retornarTabelas() const;
    QString retornarSqlClassificacoes() const;
    QString retornarSqlTabela(int indice) const;
    QString retornarTabelasLimpar() const;
    QString retornarScriptAntesCopiar(int indice) const;
    QString retornarScriptAntesLimpar(int indice) const;
    QString retornarScriptDepoisLimpar(int indice) const;
    QString retornarScriptZerarGeradores() const;
    QString retornarScriptFinal() const;
    QString retornarTabelasGeradores() const;
    QString retornarCamposGeradores() const;
    QString retornarGeradores() const;
    QString retornarBuscasScriptFinal() const;

private:
    const TSqlClass& atual() const;
    std::unique_ptr<TSqlClass> catalogo_;
    quint8 sistema_ = 0;
    quint8 modo_ = 0;
};
