/*
 * Backs the association page without its widgets. It reads the conference lines and destination
 * fields of a table's set, adds and removes ties in that set, writes each set that has ties to an
 * XML file in a chosen folder, and loads one set from a file whose path names its table. Every set
 * is reached through prototipos_.conjuntoDe, which may answer null for a name it does not know.
 * Every refusal, question and result reaches the user through mensagens_.
 */
#include "app/core/UAssociacaoPagina.h"

#include "app/core/UMensagens.h"
#include "mapped/UPrototipos.h"
#include "records/UAssociacoes.h"
#include "records/UBaseClass.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// The seven sets in the order they are saved: table of the page, file base name.
const std::pair<const char*, const char*> ordemSalvar[] = {
    {"Clientes", "Clientes"},         {"Transportadora", "transportadora"},
    {"Vendedor", "vendedor"},         {"Grupos", "grupos"},
    {"Estoque", "estoque"},           {"Seriais", "seriais"},
    {"Fornecedores", "fornecedores"},
};

// The order in which a file's path is searched for a table's file name.
const char* const ordemCarregar[] = {"clientes", "transportadora", "vendedor",    "grupos",
                                     "seriais",  "estoque",        "fornecedores"};

// Splits on CRLF only, so "a\r\nb" gives ["a","b"] and "a\r\n" gives ["a",""]. An empty text gives
// an empty list rather than the single empty line that split would produce.
QStringList linhas(const QString& texto) {
    return texto.isEmpty() ? QStringList() : texto.split(QStringLiteral("\r\n"));
}

}  // namespace

TAssociacaoPagina::TAssociacaoPagina(TPrototipos& prototipos, TMensagens& mensagens)
    : prototipos_(prototipos), mensagens_(mensagens) {}

// A table with no set gives an empty list instead of failing.
QStringList TAssociacaoPagina::conferencia(const QString& tabela) const {
    const TAssocia* conjunto = prototipos_.conjuntoDe(tabela);
    return conjunto ? linhas(conjunto->listarDescricoes()) : QStringList();
}

QStringList TAssociacaoPagina::camposDestino(const QString& tabela) const {
    QStringList campos;
    // Joins the destination fields of every record of the table, in the order registrosDe answers
    // them.
    for (const TRegistro* registro : prototipos_.registrosDe(tabela)) campos << camposDe(*registro, false);
    return campos;
}

bool TAssociacaoPagina::adicionar(const TDadosAssociacao& dados) {
    if (dados.campoOrigem.isEmpty()) {
        mensagens_.mostrarMensagem(QStringLiteral("Selecione o campo origem a ser associado!"));
        return false;
    }
    if (dados.campoDestino.isEmpty()) {
        mensagens_.mostrarMensagem(QStringLiteral("Selecione o campo destino a ser associado!"));
        return false;
    }
    TAssocia* conjunto = prototipos_.conjuntoDe(dados.tabelaDestino);
    // An unknown destination table is refused without a message; the checks above carry their own
    // messages.
    if (!conjunto) return false;
    // The typed fixed value is kept only when the tie is fixed or auto-numbered; otherwise an
    // empty value goes in, whatever the field holds.
    const bool nenhum = !dados.fixo && !dados.autoNumeracao;
    conjunto->adicionar(std::make_unique<TItemAssociacao>(dados.campoOrigem, dados.campoDestino, dados.tabelaOrigem,
                                                          nenhum ? QString() : dados.valorFixo, dados.fixo,
                                                          dados.autoNumeracao));
    return true;
}

bool TAssociacaoPagina::remover(const QString& tabelaDestino, int linha) {
    if (linha < 0) {
        mensagens_.mostrarMensagem(QStringLiteral("Selecione o item que deseja remover!"));
        return false;
    }
    TAssocia* conjunto = prototipos_.conjuntoDe(tabelaDestino);
    // A line past the set's count is refused without a message, so the narrowing cast below only
    // ever sees an index below contar().
    if (!conjunto || linha >= conjunto->contar()) return false;
    conjunto->remover(static_cast<qint16>(linha));
    return true;
}

QStringList TAssociacaoPagina::salvar(const QString& pasta) {
    QStringList gravados;
    // Walks ordemSalvar in order; a missing or empty set is skipped, so no file is written or
    // listed for it.
    for (const auto& [tabela, base] : ordemSalvar) {
        TAssocia* conjunto = prototipos_.conjuntoDe(QLatin1String(tabela));
        if (!conjunto || conjunto->contar() == 0) continue;
        // The set gets the folder as its path and the file base name as its destination table
        // before saving.
        conjunto->definirCaminho(pasta);
        conjunto->definirTabelaDestino(QLatin1String(base));
        conjunto->salvarXML();
        // The answered path is built here from folder and base name, e.g. "/tmp" and "vendedor"
        // give "/tmp/vendedor.xml".
        gravados << QDir(pasta).filePath(QLatin1String(base) + QStringLiteral(".xml"));
    }
    return gravados;
}

void TAssociacaoPagina::informarSalvos(const QString& pasta, const QStringList& gravados) {
    if (gravados.isEmpty()) {
        mensagens_.mostrarMensagem(QStringLiteral("Nenhuma tabela possui associações: nenhum arquivo foi gravado."));
        return;
    }
    QStringList nomes;
    // Only file names are listed; the folder is named once, in native separators.
    for (const QString& arquivo : gravados) nomes << QFileInfo(arquivo).fileName();
    mensagens_.mostrarMensagem(QStringLiteral("Associações gravadas em %1:\r\n%2")
                                   .arg(QDir::toNativeSeparators(pasta), nomes.join(QStringLiteral("\r\n"))));
}

QString TAssociacaoPagina::tabelaDoArquivo(const QString& arquivo) {
    // Lowercased so "Clientes.XML" matches "clientes.xml". The whole path is searched, and the
    // first name in ordemCarregar found anywhere in it wins.
    const QString caminho = arquivo.toLower();
    for (const char* nome : ordemCarregar)
        if (caminho.contains(QLatin1String(nome) + QStringLiteral(".xml"))) return QLatin1String(nome);
    return {};
}

// Case-insensitive, so "clientes" gives "Clientes".
QString TAssociacaoPagina::nomeArquivo(const QString& tabela) {
    for (const auto& [t, base] : ordemSalvar)
        if (tabela.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return QLatin1String(base);
    return {};
}

QString TAssociacaoPagina::carregar(const QString& arquivo) {
    // The sets are instantiated before one is looked up by name.
    prototipos_.instanciarClasses();
    const QString tabela = tabelaDoArquivo(arquivo);
    if (tabela.isEmpty()) {
        QStringList conhecidos;
        for (const char* nome : ordemCarregar) conhecidos << QLatin1String(nome) + QStringLiteral(".xml");
        mensagens_.mostrarMensagem(
            QStringLiteral("O arquivo \"%1\" não foi reconhecido: o nome deve conter um destes: %2.")
                .arg(QFileInfo(arquivo).fileName(), conhecidos.join(QStringLiteral(", "))));
        return {};
    }
    if (!mensagens_.perguntarSimNao(
            QStringLiteral("Confirmação"),
            QStringLiteral("Confirma a importação de regras para ") + tabela + QLatin1Char('?')))
        return {};
    // The name passed is the lowercase entry from ordemCarregar.
    TAssocia* conjunto = prototipos_.conjuntoDe(tabela);
    // Unlike salvar, which passes a folder, the path here is the full file path.
    conjunto->definirCaminho(arquivo);
    conjunto->definirTabelaDestino(tabela);
    conjunto->carregarXML();
    // The count is taken after the load, so it reports what the file brought in.
    mensagens_.mostrarMensagem(QStringLiteral("Associações de %1 carregadas de %2 (%3 associações).")
                                   .arg(tabela, QDir::toNativeSeparators(arquivo))
                                   .arg(conjunto->contar()));
    return tabela;
}
