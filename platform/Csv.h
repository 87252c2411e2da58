#pragma once

// RFC 4180 text, the one way every file and stream of the program writes CSV: the rejects file,
// the run report, a dBASE table printed by the command line.

#include <QString>
#include <QStringList>
#include <QVariant>

// The value as one field: quoted (inner quotes doubled) only when it holds a comma, a quote or a
// line break.
QString campoCsv(const QString& valor);
// The fields of one record joined by commas, ended by CRLF.
QString linhaCsv(const QStringList& valores);
// A value read from a source as one field's text: numbers with "." as separator, dates
// yyyy-mm-dd, times hh:mm:ss, timestamps yyyy-mm-dd hh:mm:ss (milliseconds only when there are
// any), logicals True/False, binary values in base64, NULL as nothing.
QString textoCsv(const QVariant& valor);
