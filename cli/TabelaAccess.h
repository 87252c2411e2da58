#pragma once

#include <QString>
#include <QTextStream>

// One table of an Access file (.mdb, .accdb) as CSV on `saida`, in the format of the other file
// sources (or, with `listarTabelas`, the user tables one a line); `amostra` < 0 is every record.
// Answers the exit code: 0, or 2 with a message naming the file on `erros`.
int tabelaAccess(const QString& arquivo, const QString& tabela, bool listarTabelas, qint64 amostra, QTextStream& saida,
                 QTextStream& erros);
