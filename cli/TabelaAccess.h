#pragma once

#include <QString>
#include <QTextStream>

// One table of an Access file (.mdb, .accdb) as CSV, in the format of the dBASE command: a header
// line of column names, then the rows (dates yyyy-MM-dd, date-times yyyy-MM-dd hh:mm:ss, numbers
// exact with "." as separator, logicals True/False, binary values in base64, NULL as nothing).
// With `listarTabelas` the user tables instead, one a line. `amostra` < 0: every row. Answers the
// exit code: 0, or 2 with a message naming the file on `erros`.
int tabelaAccess(const QString& arquivo, const QString& tabela, bool listarTabelas, qint64 amostra, QTextStream& saida,
                 QTextStream& erros);
