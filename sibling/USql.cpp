/*
 * Routes every catalog question to the object that the chosen direction creates. definirSistema
 * builds that object from the stored mode, and each retornar method forwards to it. Before any
 * object exists, the table list and the classification query answer with empty text. Every other
 * question goes through atual, which raises std::logic_error in that case.
 */
#include "sibling/USql.h"

#include "sibling/USqlBR7paraVR7.h"
#include "sibling/USqlVR7paraBR7.h"

#include <stdexcept>

void TSql::definirSistema(quint8 sistema) {
    sistema_ = sistema;
    // Each call with 0 or 1 replaces the earlier catalog. A mode changed afterwards takes effect
    // only at the next such call.
    if (sistema == 0)
        catalogo_ = std::make_unique<TSqlVR7paraBR7>(modo_);
    else if (sistema == 1)
        catalogo_ = std::make_unique<TSqlBR7paraVR7>(modo_);
}

const TSqlClass& TSql::atual() const {
    if (!catalogo_) throw std::logic_error("nenhum sistema de conversão definido");
    return *catalogo_;
}

QString TSql::retornarTabelas() const { return catalogo_ ? catalogo_->retornarTabelas() : QString(); }
QString TSql::retornarSqlClassificacoes() const {
    return catalogo_ ? catalogo_->retornarSqlClassificacoes() : QString();
}
// This layer adds no index check and passes the index through unchanged.
QString TSql::retornarSqlTabela(int indice) const { return atual().retornarSqlTabela(indice); }
QString TSql::retornarTabelasLimpar() const { return atual().retornarTabelasLimpar(); }
QString TSql::retornarScriptAntesCopiar(int indice) const { return atual().retornarScriptAntesCopiar(indice); }
QString TSql::retornarScriptAntesLimpar(int indice) const { return atual().retornarScriptAntesLimpar(indice); }
QString TSql::retornarScriptDepoisLimpar(int indice) const { return atual().retornarScriptDepoisLimpar(indice); }
QString TSql::retornarScriptZerarGeradores() const { return atual().retornarScriptZerarGeradores(); }
QString TSql::retornarScriptFinal() const { return atual().retornarScriptFinal(); }
QString TSql::retornarBuscasScriptFinal() const { return atual().retornarBuscasScriptFinal(); }
QString TSql::retornarTabelasGeradores() const { return atual().retornarTabelasGeradores(); }
QString TSql::retornarCamposGeradores() const { return atual().retornarCamposGeradores(); }
QString TSql::retornarGeradores() const { return atual().retornarGeradores(); }
