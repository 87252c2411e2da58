/*
 * Holds one association set: the ties between fields of a destination table and columns of one
 * source table, each a TItemAssociacao whose texts are cut to tamanhoMaximo and which carries a
 * display line. adicionar checks every tie before taking it: one source table for all, a sound
 * table name, a plain destination identifier. From the ties the set builds the source SELECT, with
 * FIXO ties as literals and AUTO ties as 0, and tells which SELECT column feeds a destination
 * field, "coringa" when none does. salvarXML writes one section per tie through TXMLConfig;
 * carregarXML streams such a file back and checks it all before replacing the ties.
 */
#include "records/UAssociacoes.h"

#include "records/UBaseClass.h"

#include "platform/SqlTexto.h"
#include "platform/Uxml.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QRegularExpression>

#include <optional>

namespace {

QString cortar(const QString& valor) { return valor.left(TItemAssociacao::tamanhoMaximo); }

QString semBrancosFinais(const QString& valor) {
    // Only trailing spaces go: "CLIENTES   " gives "CLIENTES", while tabs and leading blanks stay.
    qsizetype fim = valor.size();
    while (fim > 0 && valor.at(fim - 1) == QLatin1Char(' ')) --fim;
    return valor.left(fim);
}

// A name that SQL reads as one plain identifier, or a dBASE file name such as CLIENTES.DBF.
bool podeFicarSemAspas(const QString& nome) {
    // Compiled once. "CLIENTES.DBF" and "tb_x$1" pass unquoted; "minha tabela" or "1ABC" go
    // through sqlIdentifier.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z0-9_]+)?$"));
    return simples.match(nome).hasMatch();
}

// Slashes would take a dBASE source out of its folder; control characters have no place in a
// table name and would reach the statement and the file name unseen.
bool tabelaAceitavel(const QString& nome) {
    for (const QChar c : nome) {
        // Each UTF-16 unit is tested: codes below 0x20, DEL and either slash refuse the name. An
        // empty name passes.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
    }
    return true;
}

// The destination field names an element of the association file and, after FIXO or AUTO, a
// column alias of the source SELECT, so it must be a plain identifier.
bool campoDestinoAceitavel(const QString& nome) {
    // Stricter than podeFicarSemAspas: no dollar sign, no dot. An empty name fails.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identificador.match(nome).hasMatch();
}

}  // namespace

// The message is kept as a QString besides the narrow copy that what() returns.
EAssociacao::EAssociacao(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

// ---------------------------------------------------------------------------------------------

TItemAssociacao::TItemAssociacao(const QString& campoOrigem, const QString& campoDestino, const QString& tabelaOrigem,
                                 const QString& mascara, bool fixo, bool autoNumeracao)
    : campoOrigem_(cortar(campoOrigem)),
      campoDestino_(cortar(campoDestino)),
      mascara_(cortar(mascara)),
      fixo_(fixo),
      autoNumeracao_(autoNumeracao),
      tabelaOrigem_(cortar(tabelaOrigem)) {}

void TItemAssociacao::definirCampoOrigem(const QString& valor) { campoOrigem_ = cortar(valor); }
void TItemAssociacao::definirCampoDestino(const QString& valor) { campoDestino_ = cortar(valor); }
void TItemAssociacao::definirMascara(const QString& valor) { mascara_ = cortar(valor); }
void TItemAssociacao::definirTabelaOrigem(const QString& valor) { tabelaOrigem_ = cortar(valor); }

void TItemAssociacao::montarDescricao() {
    // With no source field the previous description stays as it was.
    if (campoOrigem_.isEmpty()) return;
    // A tie marked both ways (possible only from a file) is numbered automatically, so it is
    // shown that way too.
    const bool fixoEfetivo = fixo_ && !autoNumeracao_;
    // E.g. NOME tied to RAZAO of CLIENTES with no mask gives "NOME <- RAZAO (CLIENTES) "; a fixed
    // UF with mask SP gives "UF <- FIXOUF(SP)".
    QString texto = campoDestino_ + QStringLiteral(" <- ");
    if (fixoEfetivo)
        texto += QStringLiteral("FIXO") + campoDestino_;
    else if (autoNumeracao_)
        texto += QStringLiteral("AUTO") + campoDestino_;
    else
        texto += campoOrigem_;
    // Tested on the raw flags, so a tie marked both ways shows no table either.
    if (!fixo_ && !autoNumeracao_) texto += QStringLiteral(" (") + tabelaOrigem_ + QStringLiteral(") ");
    // The mask shows for plain and fixed ties, never for AUTO ones.
    if (!mascara_.trimmed().isEmpty() && !autoNumeracao_) texto += QStringLiteral("(") + mascara_ + QStringLiteral(")");
    descricao_ = texto;
}

// ---------------------------------------------------------------------------------------------

TAssocia::TAssocia() = default;
TAssocia::~TAssocia() = default;

void TAssocia::definirTabelaDestino(const QString& valor) { tabelaDestino_ = cortar(valor); }

void TAssocia::adicionar(std::unique_ptr<TItemAssociacao> item) {
    if (!item) return;
    // The source table is compared ignoring case with the first tie's. Every check throws before
    // anything changes, so a refused tie leaves the set as it was.
    if (!itens_.empty() && item->tabelaOrigem().toLower() != itens_.front()->tabelaOrigem().toLower())
        throw EAssociacao(
            QStringLiteral("Tabelas de origem diferentes \"%1\" e \"%2\", verifique a associação dos campos!")
                .arg(item->tabelaOrigem(), itens_.front()->tabelaOrigem()));
    if (!tabelaAceitavel(item->tabelaOrigem()))
        throw EAssociacao(QStringLiteral("Nome de tabela de origem inválido \"%1\": barras e "
                                         "caracteres de controle não são aceitos.")
                              .arg(item->tabelaOrigem()));
    if (!campoDestinoAceitavel(item->campoDestino()))
        throw EAssociacao(QStringLiteral("Campo destino inválido \"%1\": use apenas letras sem "
                                         "acento, dígitos e sublinhado.")
                              .arg(item->campoDestino()));
    // The set's table takes the spelling of the latest tie added.
    tabelaOrigem_ = item->tabelaOrigem();
    // Built once here from the tie's values at the moment it is added.
    item->montarDescricao();
    itens_.push_back(std::move(item));
}

void TAssocia::remover(qint16 posicao) {
    // A negative or too-large position throws; otherwise later ties move down one place.
    if (posicao < 0 || static_cast<size_t>(posicao) >= itens_.size())
        throw std::out_of_range(QStringLiteral("Índice da lista fora dos limites (%1)").arg(posicao).toStdString());
    itens_.erase(itens_.begin() + posicao);
}

void TAssocia::limpar() { itens_.clear(); }

int TAssocia::contar() const { return static_cast<int>(itens_.size()); }

// at() throws std::out_of_range for a bad position; a negative one becomes a huge size_t.
const TItemAssociacao& TAssocia::item(int posicao) const { return *itens_.at(static_cast<size_t>(posicao)); }

QString TAssocia::listarDescricoes() const {
    QStringList linhas;
    for (const auto& i : itens_) linhas << i->descricao();
    // Lines are joined with CRLF, with no break after the last.
    return linhas.join(QStringLiteral("\r\n"));
}

// Used for the SELECT's table name and for each column's table prefix.
QString TAssocia::nomeTabelaSql(const QString& nome) {
    // Catalogs with fixed-width name columns pad the names with blanks, which mean nothing.
    const QString limpo = semBrancosFinais(nome);
    return podeFicarSemAspas(limpo) ? limpo : sqlIdentifier(limpo);
}

QString TAssocia::montarCamposSelect() const {
    QStringList colunas;
    for (const auto& i : itens_) {
        // AUTO is tested before FIXO, so a tie marked both ways reads as AUTO, as in
        // montarDescricao.
        if (i->autoNumeracao())
            colunas << QStringLiteral(" 0 as AUTO") + i->campoDestino();
        else if (i->fixo())
            colunas << QLatin1Char(' ') + sqlLiteral(i->mascara()) + QStringLiteral(" as FIXO") + i->campoDestino();
        else
            colunas << nomeTabelaSql(i->tabelaOrigem()) + QLatin1Char('.') + sqlIdentifier(i->campoOrigem());
    }
    // Each tie gives one column in tie order, after a leading empty "coringa" column that
    // obterCampoOrigem names for fields without a tie.
    return QStringLiteral(" '' as coringa,") + colunas.join(QLatin1Char(','));
}

QString TAssocia::obterCampoOrigem(const QString& nomeDestino) const {
    for (const auto& i : itens_) {
        // Only the first tie for a destination counts; names are compared ignoring case.
        if (i->campoDestino().compare(nomeDestino, Qt::CaseInsensitive) != 0) continue;
        QString resposta = i->campoOrigem();
        if (i->fixo()) resposta = QStringLiteral("FIXO") + i->campoDestino();
        // Checked after FIXO, so AUTO wins when both flags are set.
        if (i->autoNumeracao()) resposta = QStringLiteral("AUTO") + i->campoDestino();
        return resposta.isEmpty() ? QStringLiteral("coringa") : resposta;
    }
    return QStringLiteral("coringa");
}

QString TAssocia::obterCampoOrigemSql(const QString& nomeDestino) const {
    for (const auto& i : itens_) {
        if (i->campoDestino().compare(nomeDestino, Qt::CaseInsensitive) != 0) continue;
        // A plain column tie gives its quoted column name; the loop stops at the first match, the
        // same tie obterCampoOrigem would find.
        if (!i->fixo() && !i->autoNumeracao() && !i->campoOrigem().isEmpty()) return sqlIdentifier(i->campoOrigem());
        break;
    }
    // Fixed, AUTO, untied or empty-origin fields fall back to the SELECT alias or "coringa".
    return obterCampoOrigem(nomeDestino);
}

QString TAssocia::tabelaOrigemSql() const { return nomeTabelaSql(tabelaOrigem_); }

QString TAssocia::montarSelectOrigem() const {
    return QStringLiteral("select ") + montarCamposSelect() + QStringLiteral(" from ") + tabelaOrigemSql();
}

void TAssocia::salvarXML() {
    // A folder written the Windows way gets a backslash, any other a slash.
    if (!caminho_.endsWith(QLatin1Char('/')) && !caminho_.endsWith(QLatin1Char('\\')))
        caminho_ += caminho_.contains(QLatin1Char('\\')) && !caminho_.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                                 : QLatin1Char('/');
    // Recreated, so the file holds only the current ties. Keys appear in their write order; an
    // empty origin or mask writes no key and reads back as empty.
    TXMLConfig arquivo(caminho_ + tabelaDestino_ + QStringLiteral(".xml"), true);
    for (const auto& i : itens_) {
        const QString& secao = i->campoDestino();
        arquivo.gravarAtributoTexto(secao, QStringLiteral("origem"), i->campoOrigem());
        arquivo.gravarAtributoTexto(secao, QStringLiteral("mascara"), i->mascara());
        arquivo.gravarAtributoBooleano(secao, QStringLiteral("auto"), i->autoNumeracao());
        arquivo.gravarAtributoBooleano(secao, QStringLiteral("fixo"), i->fixo());
        // Every section gets the set's table, not the tie's own.
        arquivo.gravarAtributoTexto(secao, QStringLiteral("tabelaorigem"), tabelaOrigem_);
    }
    arquivo.salvar();
}

// Here caminho_ is the file itself, not the folder salvarXML uses. Success returns true; every
// failure throws.
bool TAssocia::carregarXML() {
    const auto recusar = [this](const QString& motivo) {
        return EAssociacao(QStringLiteral("Arquivo de associações \"%1\": %2").arg(caminho_, motivo));
    };
    // A missing file would otherwise read as a file without ties and empty the set silently.
    if (!QFileInfo(caminho_).isFile()) throw recusar(QStringLiteral("arquivo não encontrado."));
    QFile arquivo(caminho_);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                     .arg(caminho_, arquivo.errorString())
                                     .toStdString());
    // Read as a stream, one tie at a time, and checked as it goes: a file of any size costs
    // time in proportion to it and memory in proportion to its ties, and the first fault stops
    // the reading. Parsing and checking happen here, before the set is emptied, so a refused
    // file leaves it intact.
    QXmlStreamReader leitor(&arquivo);
    // Reads the reader's position when the error is raised, not when the lambda is made.
    const auto malformado = [&] {
        return std::runtime_error(QStringLiteral("Arquivo XML inválido \"%1\" (linha %2, coluna %3): %4")
                                      .arg(caminho_)
                                      .arg(leitor.lineNumber())
                                      .arg(leitor.columnNumber())
                                      .arg(leitor.errorString())
                                      .toStdString());
    };
    if (!leitor.readNextStartElement()) {
        // No start element: either a parse error or a document with no root.
        if (leitor.hasError()) throw malformado();
        throw recusar(QStringLiteral("o elemento raiz é \"\", não \"Configuração\"."));
    }
    if (leitor.name() != QStringLiteral("Configuração")) {
        // The rest must still be well formed, as a document parser would have demanded.
        const QString raiz = leitor.name().toString();
        while (!leitor.atEnd()) leitor.readNext();
        if (leitor.hasError()) throw malformado();
        throw recusar(QStringLiteral("o elemento raiz é \"%1\", não \"Configuração\".").arg(raiz));
    }
    // Same rule as TXMLConfig::lerAtributoBooleano: "True"/"False" in any case, blanks ignored,
    // anything else gives the default.
    const auto booleano = [](QStringView texto, bool padrao) {
        const QStringView t = texto.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        return padrao;
    };
    std::vector<std::unique_ptr<TItemAssociacao>> lidos;
    QSet<QString> vistos;
    std::optional<EAssociacao> recusa;
    // Each child element of the root is one tie. skipCurrentElement parses and ignores anything
    // inside it.
    while (leitor.readNextStartElement()) {
        const QXmlStreamAttributes atributos = leitor.attributes();
        auto item = std::make_unique<TItemAssociacao>();
        // The element name is cut to tamanhoMaximo before it serves as the section name for all
        // checks.
        item->definirCampoDestino(leitor.name().toString());
        const QString secao = item->campoDestino();
        item->definirCampoOrigem(atributos.value(QStringLiteral("origem")).toString());
        item->definirMascara(atributos.value(QStringLiteral("mascara")).toString());
        item->definirFixo(booleano(atributos.value(QStringLiteral("fixo")), false));
        item->definirAutoNumeracao(booleano(atributos.value(QStringLiteral("auto")), false));
        item->definirTabelaOrigem(atributos.value(QStringLiteral("tabelaorigem")).toString());
        leitor.skipCurrentElement();
        // After a refusal the remaining ties are only parsed. A tie with a blank origin is dropped
        // without any check, so <NOME origem=""/> is neither refused nor counted as a duplicate.
        if (recusa || item->campoOrigem().trimmed().isEmpty()) continue;
        // An empty camposValidos_ skips the field check. Duplicates are found in upper case, so
        // <Nome> after <NOME> is refused. Only the first refusal is kept.
        if (!camposValidos_.isEmpty() && !camposValidos_.contains(secao, Qt::CaseInsensitive))
            recusa = recusar(QStringLiteral("o campo de destino <%1> não existe em %2.")
                                 .arg(secao, tabelaDestino_.isEmpty() ? QStringLiteral("destino") : tabelaDestino_));
        else if (vistos.contains(secao.toUpper()))
            recusa = recusar(QStringLiteral("o campo de destino <%1> aparece mais de uma vez.").arg(secao));
        else if (item->fixo() && item->autoNumeracao())
            recusa = recusar(QStringLiteral("o campo <%1> é ao mesmo tempo valor fixo e numeração "
                                            "automática.")
                                 .arg(secao));
        if (recusa) continue;
        // Only accepted ties take a name, so a dropped blank tie does not block a later one.
        vistos.insert(secao.toUpper());
        lidos.push_back(std::move(item));
    }
    // A malformed file is refused as such even when a tie before the fault was refused too.
    while (!leitor.atEnd()) leitor.readNext();
    if (leitor.hasError()) throw malformado();
    // Reached only when the whole file was well formed.
    if (recusa) throw *recusa;
    // The current ties are dropped only after the file was read to its end with nothing refused;
    // adicionar then builds each description and sets the set's source table.
    limpar();
    for (auto& item : lidos) adicionar(std::move(item));
    return true;
}
