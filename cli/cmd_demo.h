#pragma once

#include <QStringList>

// transmuta-cli demo --balcao FILE --varejo FILE: a populated Balcao R7 sample and an empty
// Varejo R7 database, on embedded Firebird files, for a first conversion. Exit 0 or 2.
int runDemo(const QStringList& args);
