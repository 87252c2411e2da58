#pragma once

// A writer of small Jet 4 / ACE files, only as far as the reader needs: the catalog, tables of
// every column type, rows (also deleted and moved ones) and long values inline, on one page or
// in chains. It exists for the tests, the benchmark and the fuzzer's seeds, since Access itself
// cannot run here; it writes no indexes, relations or properties.

#include <QFile>
#include <QString>
#include <QVariant>

#include <vector>

struct AccessColunaEscrita {
    QString nome;
    quint8 tipo = 0x0a;  // the type codes of AccessReader.cpp
    int tamanho = 0;     // characters of a text, bytes of a binary
    int precisao = 18;
    int escala = 0;
    bool calculada = false;
};

class AccessGravador {
public:
    // versao: 1 Jet 4 (.mdb), 2 and above ACE (.accdb). Throws std::runtime_error.
    explicit AccessGravador(const QString& caminho, int versao = 1);
    ~AccessGravador();

    // Starts a table; its rows follow.
    void tabela(const QString& nome, const std::vector<AccessColunaEscrita>& colunas);
    // One row. Values by column: invalid for NULL; bool; qint64; double; Decimal (currency and
    // numeric); QDateTime, or a double for the raw day count of a date; QString; QByteArray.
    void linha(const std::vector<QVariant>& valores);
    // A row written and marked deleted: no reader should see it.
    void linhaApagada(const std::vector<QVariant>& valores);
    // A row that grew and moved: the table's page keeps a pointer, the row lives on a page of
    // its own, marked as Access marks such rows.
    void linhaMovida(const std::vector<QVariant>& valores);
    // Writes the catalog, the usage maps and the header. Called by the destructor otherwise.
    void fechar();

    // The bytes of one Jet 4 text, compressed where the characters allow it.
    static QByteArray textoJet4(const QString& texto);

private:
    struct Tabela;
    QByteArray montarLinha(const Tabela& t, const std::vector<QVariant>& valores);
    QByteArray valorLongo(const QByteArray& dados);
    quint32 novaPagina();
    void gravarPagina(quint32 numero, const QByteArray& pagina);
    // Adds a row to the open data page of `t` (starting a new one when full); answers its place.
    quint32 acrescentar(Tabela& t, const QByteArray& linha, quint16 flags);
    void fecharPaginaDados(Tabela& t);
    QByteArray definicao(const Tabela& t, int linhaMapa) const;

    QFile file_;
    int versao_;
    quint32 paginas_ = 3;  // 0 header, 1 usage maps, 2 the catalog's definition
    std::vector<Tabela*> tabelas_;
    QByteArray lval_;  // the open page of long values
    quint32 paginaLval_ = 0;
    bool fechado_ = false;
};
