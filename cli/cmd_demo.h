#pragma once

#include <QStringList>

// transmuta-cli demo --balcao FILE --varejo FILE: a populated Balcao R7 sample and an empty
// Varejo R7 database, on embedded Firebird files, for a first conversion. An existing file is
// left alone and the command exits 2; otherwise exit 0, or 2 on a database error.
int runDemo(const QStringList& args);
