#pragma once

// The database engine's errors that a technician meets (a repeated key, a missing reference, an
// empty required column, a text or number too large, a value of the wrong kind, a lock held by
// someone else, a file that is missing, is no database, is a folder or cannot be read, a server
// that refuses or drops the connection, a wrong user or password) told in the program's words,
// naming the table, the column and the value where the engine gives them. The engine's own text
// follows the sentence, for support.

#include <QString>

// The sentence followed by " (texto do banco: ...)" with the engine's text on one line; a text
// the program does not recognise, or one already told this way, comes back as it is.
QString traduzirErroMotor(const QString& mensagem);

// The sentence alone (empty when the text is not recognised).
QString fraseErroMotor(const QString& mensagem);
