#pragma once

#include <QStringList>

class TCancelamento;

// Set by SIGINT and SIGTERM: the running command stops at its next safe point, rolls back what
// it has open, says so on stderr and exits 2. A second signal ends the process at once.
TCancelamento& cancelamentoDoProcesso();

// Each subcommand answers the process exit code: 0 success, 2 error, 3 rejects pending.
int runDbf(const QStringList& args);
int runImport(const QStringList& args);
int runSibling(const QStringList& args);
int runSuggest(const QStringList& args);
int runConfig(const QStringList& args);
int runTableAccess(const QStringList& args);
