#pragma once

// The account of a run for the technician and the shop owner: what was read, written and
// refused per table, whether rows and amounts arrived, whether each generator stands above the
// codes of its column, and which values the program's own rules changed on the way. Every line
// whose two figures disagree says by how much.

#include <QString>

#include <utility>
#include <vector>

struct TLinhaRelatorio {
    QString secao;  // "Tabelas", "Valores", "Geradores", "Alterações"
    QString tabela;
    QString item;       // "linhas", a column, a generator, a kind of change
    QString origem;     // what should have arrived (or the source's figure)
    QString destino;    // what the destination holds (or the count of a change)
    QString diferenca;  // destino - origem; empty when they agree
    QString detalhe;    // refusals, examples, notes
};

class TRelatorio {
public:
    void adicionar(TLinhaRelatorio linha) { linhas_.push_back(std::move(linha)); }
    // A line comparing two whole figures (counts); the difference is filled in when they differ.
    void comparar(const QString& secao, const QString& tabela, const QString& item, qint64 origem, qint64 destino,
                  const QString& detalhe = {});
    // The same for exact decimal texts ("1234.5600"): compared as numbers, difference exact.
    void compararValores(const QString& secao, const QString& tabela, const QString& item, const QString& origem,
                         const QString& destino);

    const std::vector<TLinhaRelatorio>& linhas() const { return linhas_; }

    // What the run was, opening the saved report: (name, value) pairs such as ("Tipo",
    // "Importação"), ("Origem", a path and host, never a password), ("Início", ...), ("Versão
    // do programa", ...), ("Término", "concluída"). Written as lines of section "Execução".
    void definirDescricao(std::vector<std::pair<QString, QString>> descricao) { descricao_ = std::move(descricao); }
    const std::vector<std::pair<QString, QString>>& descricao() const { return descricao_; }
    // The lines as the saved report shows them: the description first; the money lines whose
    // two sides are both empty or zero folded into one line that counts them.
    std::vector<TLinhaRelatorio> linhasParaGravar() const;
    // A database as the description names it: its path, its protocol unless Firebird, and its
    // host and port, or "motor embutido" without a host. User and password are never named.
    static QString descreverBase(const QString& protocolo, const QString& host, int porta, const QString& base);
    // "2 min 05 s", "1 h 03 min", "12 s".
    static QString descreverDuracao(qint64 segundos);
    std::vector<TLinhaRelatorio> diferencas() const;
    bool vazio() const { return linhas_.empty(); }

    // One title line then a line per entry, for a terminal.
    QString textoConsole() const;
    // RFC 4180, UTF-8, a header line.
    QByteArray textoCsv() const;
    // A small page of its own (no script, no outside file) with the same table.
    QByteArray textoHtml(const QString& titulo) const;
    // FILE as CSV and, beside it, FILE with ".html" in place of its extension; both readable by
    // their owner only. Throws EArquivo.
    void gravar(const QString& arquivoCsv, const QString& titulo) const;
    static QString caminhoHtml(const QString& arquivoCsv);

private:
    std::vector<TLinhaRelatorio> linhas_;
    std::vector<std::pair<QString, QString>> descricao_;
};
