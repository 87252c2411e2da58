#pragma once

// How the texts of a dBASE or Paradox table read in the two code pages Brazilian files are written in
// (DOS cp850 and Windows-1252), beside the code page the reader chose: the header's
// language-driver byte is often 0 or names the wrong page, and a preview lets the technician see
// which reading is right.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The code page a table's texts are decoded with, and why.
struct PaginaEscolhida {
    int codepage = 0;  // 65001 for UTF-8
    QString reason;
};

// Chooses between the code page the header names (`declared`, 0 for none) and what the bytes of
// the texts say: `runs` are the text values of the first records that hold a byte above 0x7F.
// UTF-8 is recognised; a Western header (or none) is weighed against cp850 and Windows-1252 by how
// plausible the letters they give are in Portuguese text.
PaginaEscolhida escolherPagina(int declared, const QList<QByteArray>& runs);

struct DbfCharsetRow {
    qint64 record = 0;           // number in the file, from 1
    bool nonAscii = false;       // a text value holds a byte above 0x7F: the pages read it differently
    std::vector<QString> cp850;  // one per text column, without the padding blanks
    std::vector<QString> windows1252;
};

struct DbfCharsetSample {
    quint8 languageDriver = 0;        // dBASE only
    int declaredCodepage = 0;         // named by the header; 0 for none
    int codepage = 0;                 // the one the reader decodes with (65001 for UTF-8)
    QString reason;                   // why it was chosen
    QStringList textColumns;          // the character fields, in file order
    std::vector<DbfCharsetRow> rows;  // the first live records
};

// The first `rows` live records of the table at `path` (dBASE or Paradox). Throws DbError when
// the file cannot be read.
DbfCharsetSample dbfCharsetSample(const QString& path, int rows);
