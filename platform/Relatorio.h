#pragma once

// The account of a run for the technician and the shop owner: what was read, written and
// refused per table, whether rows and amounts arrived, whether each generator stands above the
// codes of its column, and which values the program's own rules changed on the way. Every line
// whose two figures disagree says by how much.

#include <QString>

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
};
