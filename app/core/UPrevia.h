#pragma once

// The preview of a source table on the association page: its first rows as the import reads
// them, which of its columns are tied, and for a dBASE file the code page its texts are decoded
// with: the page the file's bytes point to, and the texts of the rows that read differently as
// cp850 (DOS) and as Windows-1252, side by side, so the technician sees which page is right.

#include <QString>
#include <QStringList>

#include <vector>

class DbConnection;
class TDM;
class TPrototipos;

struct TPreviaDados {
    QStringList colunas;
    std::vector<QStringList> linhas;  // values as text, trailing blanks of fixed-width texts dropped
};

// The page a dBASE file's texts are read with when nothing is forced, and why.
struct TPaginaDetectada {
    int codigo = 0;  // 850, 1252, ..., 65001 for UTF-8; 0 when the file could not be read
    QString nome;    // "cp850", "cp1252", "utf-8"
    QString motivo;  // the reader's reason, or the error that kept the file from being read
};

// One row of the first ones whose texts differ between cp850 and Windows-1252.
struct TLinhaComparada {
    int linha = 0;        // from 1, among the rows read
    QStringList colunas;  // the text columns that differ
    QStringList cp850;    // their values read as cp850
    QStringList cp1252;   // the same as Windows-1252
};

class TPrevia {
public:
    static constexpr int linhasMaximas = 50;

    // The choices of the page's code-page list: value kept in the settings, text shown. The
    // empty value tells the page by the file's header and bytes.
    static const std::vector<std::pair<QString, QString>>& paginasOferecidas();
    // "cp850" for 850, "utf-8" for 65001; "" for 0.
    static QString nomePagina(int codigo);

    // "select * from" `tabela` on `conexao` (connected on demand), the first `maximo` rows.
    // Errors of the source reach the caller as DbError.
    static TPreviaDados ler(DbConnection& conexao, const QString& tabela, int maximo = linhasMaximas);
    // The same for a file of a dBASE folder read with code page `pagina` ("" = as the file says),
    // on a connection of its own, as the import reads it once the page is chosen.
    static TPreviaDados lerDBase(const QString& pasta, const QString& arquivo, const QString& pagina,
                                 int maximo = linhasMaximas);

    // The page the reader takes for the file when none is forced.
    static TPaginaDetectada detectar(const QString& pasta, const QString& arquivo);
    // Among the first `maximo` rows, those whose texts read differently as cp850 and as
    // Windows-1252: exactly the rows that hold bytes above 127 in a text.
    static std::vector<TLinhaComparada> compararPaginas(const QString& pasta, const QString& arquivo,
                                                        int maximo = linhasMaximas);

    // Points the data module's dBASE connection at the page chosen for its folder in the settings
    // (or the settings' default). When the page changes, the dBASE query is closed and the
    // connection reopened with it, so that the column list and the import read with that page.
    static void aplicarPaginaDaPasta(TDM& dm);
    // The technician's choice for the data module's dBASE folder: kept in the settings for that
    // folder and applied at once. Throws EArquivo when the settings cannot be written (the page
    // is applied all the same).
    static void escolherPaginaDaPasta(TDM& dm, const QString& pagina);
    // The page the folder is read with now ("" = as each file says).
    static QString paginaDaPasta(const QString& pasta);

    // The columns of source table `tabelaOrigem` tied to a destination field, each with the
    // destination tables and fields it feeds ("Clientes.NOME"), over the seven sets.
    static std::vector<std::pair<QString, QStringList>> colunasAssociadas(const TPrototipos& prototipos,
                                                                          const QString& tabelaOrigem);
};
