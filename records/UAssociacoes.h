#pragma once

// Field associations of the mapped import: which source column, fixed value or automatic number
// feeds each destination field of one destination table, the source SELECT built from them, and
// their XML file.

#include "records/UAlteracoes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class DbQuery;

// A refusal of the association set. The wizard shows `mensagem()` in an error box; the texts are
// fixed Portuguese sentences meant for the technician.
class EAssociacao : public std::runtime_error {
public:
    explicit EAssociacao(const QString& mensagem);
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// One tie: a destination field fed by a source column, a fixed value or automatic numbering.
// Every bounded text keeps at most 255 characters; longer input is cut when it is stored.
class TItemAssociacao {
public:
    static constexpr int tamanhoMaximo = 255;

    TItemAssociacao() = default;
    TItemAssociacao(const QString& campoOrigem, const QString& campoDestino, const QString& tabelaOrigem,
                    const QString& mascara = {}, bool fixo = false, bool autoNumeracao = false);

    const QString& campoOrigem() const { return campoOrigem_; }
    const QString& campoDestino() const { return campoDestino_; }
    // The fixed value (the file format keeps the old name); never applied as an input mask.
    const QString& mascara() const { return mascara_; }
    bool fixo() const { return fixo_; }
    bool autoNumeracao() const { return autoNumeracao_; }
    const QString& descricao() const { return descricao_; }
    const QString& tabelaOrigem() const { return tabelaOrigem_; }

    void definirCampoOrigem(const QString& valor);
    void definirCampoDestino(const QString& valor);
    void definirMascara(const QString& valor);
    void definirFixo(bool valor) { fixo_ = valor; }
    void definirAutoNumeracao(bool valor) { autoNumeracao_ = valor; }
    void definirTabelaOrigem(const QString& valor);

    // Builds the display text of the conference list; TAssocia::adicionar calls it.
    void montarDescricao();

private:
    QString campoOrigem_;
    QString campoDestino_;
    QString mascara_;
    bool fixo_ = false;
    bool autoNumeracao_ = false;
    QString descricao_;
    QString tabelaOrigem_;
};

// The ordered set of ties of one destination table. Owned by the destination record prototype
// of that table; converters only borrow it.
class TAssocia {
public:
    TAssocia();
    ~TAssocia();
    TAssocia(const TAssocia&) = delete;
    TAssocia& operator=(const TAssocia&) = delete;

    // Appends a tie and takes it over. Throws EAssociacao when the tie's source table differs
    // (case ignored) from that of the first tie ("Tabelas de origem diferentes ..."), when the
    // source table name cannot be put into a SELECT (control characters, slashes), or when the
    // destination field is not a plain identifier. A refused tie is destroyed and the set is
    // left unchanged.
    void adicionar(std::unique_ptr<TItemAssociacao> item);
    // Removes and destroys the tie at a zero-based position; std::out_of_range outside the list.
    void remover(qint16 posicao);
    void limpar();
    int contar() const;
    const TItemAssociacao& item(int posicao) const;  // std::out_of_range outside the list

    // The display texts joined with CR LF (none after the last).
    QString listarDescricoes() const;
    // The column list of the source SELECT: " '' as coringa," then one entry per tie, joined
    // with commas. Column names are quoted identifiers with inner double quotes doubled, fixed
    // values SQL string literals with inner single quotes doubled. A tie marked both fixed and
    // automatic (only a file can do that) is numbered, as obterCampoOrigem answers.
    QString montarCamposSelect() const;
    // The name under which destination field `nomeDestino` is found in the source result set
    // (case ignored; the first tie decides; "coringa" when untied).
    QString obterCampoOrigem(const QString& nomeDestino) const;
    // The same name fit to be written into SQL text (for example after "group by"): a source
    // column comes back as a quoted identifier, the other answers as they are.
    QString obterCampoOrigemSql(const QString& nomeDestino) const;
    // The source table as it goes after "from": bare when it is a plain identifier or a dBASE
    // file name such as CLIENTES.DBF (trailing blanks of a fixed-width catalog column dropped),
    // otherwise a quoted identifier with inner double quotes doubled.
    QString tabelaOrigemSql() const;
    // "select " + montarCamposSelect() + " from " + tabelaOrigemSql(): the source SELECT the
    // record prototypes put into the source query.
    QString montarSelectOrigem() const;

    void definirConsulta(DbQuery* consulta) { consulta_ = consulta; }
    DbQuery* obterConsulta() const { return consulta_; }

    // Writes the set to caminho + (separator when missing: a backslash for a folder written
    // with backslashes, else a slash) + tabelaDestino + ".xml", replacing the file; an empty set
    // only deletes the old file. A write failure throws std::runtime_error: there is no answer to
    // check, so no caller can take a failed write for a saved file.
    void salvarXML();
    // Replaces the ties by those of the file named by caminho. A malformed file throws
    // std::runtime_error before the set is touched. A file that is not an association file
    // (missing, another root element), a tie of an unknown destination field (when the valid
    // fields are known), a field tied twice or a tie both fixed and numbered throw EAssociacao
    // naming the file and the element, the set untouched; a tie of another source table throws
    // EAssociacao with the ties read before it kept. Always answers true otherwise.
    bool carregarXML();
    // The destination fields a tie of this set may name (case ignored); empty accepts any.
    void definirCamposValidos(const QStringList& campos) { camposValidos_ = campos; }
    const QStringList& camposValidos() const { return camposValidos_; }

    // The folder to save into, or the file to load.
    const QString& caminho() const { return caminho_; }
    void definirCaminho(const QString& valor) { caminho_ = valor; }
    // The base name of the association file ("Clientes", "estoque", ...).
    const QString& tabelaDestino() const { return tabelaDestino_; }
    void definirTabelaDestino(const QString& valor);
    // The source table of every tie, as given (the FROM table of the source SELECT).
    const QString& tabelaOrigem() const { return tabelaOrigem_; }
    // Set by the import run when the table went in without rejects.
    bool convertida() const { return convertida_; }
    void definirConvertida(bool valor) { convertida_ = valor; }
    // What the rules changed in the values written into the table and its companion tables by
    // the latest import of it (and its retries).
    TAlteracoes& alteracoes() { return alteracoes_; }
    const TAlteracoes& alteracoes() const { return alteracoes_; }
    // Script run after a successful batch import of the table (groups and serials give one).
    const QString& scriptFinal() const { return scriptFinal_; }
    void definirScriptFinal(const QString& valor) { scriptFinal_ = valor; }

    // A source table's name as the SELECT writes it (values and other names: platform/SqlTexto.h).
    static QString nomeTabelaSql(const QString& nome);  // CLIFOR, CLIENTES.DBF or "minha tabela"

private:
    std::vector<std::unique_ptr<TItemAssociacao>> itens_;
    QString caminho_;
    QString tabelaDestino_;
    QString tabelaOrigem_;
    bool convertida_ = false;
    QString scriptFinal_;
    DbQuery* consulta_ = nullptr;
    QStringList camposValidos_;
    TAlteracoes alteracoes_;
};
