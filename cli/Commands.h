#pragma once

#include <QStringList>

// Each subcommand answers the process exit code: 0 success, 2 error, 3 rejects pending.
int runDbf(const QStringList& args);
int runImport(const QStringList& args);
int runSibling(const QStringList& args);
int runSuggest(const QStringList& args);
