#pragma once

// The program's version as the build knows it: the project's version ("1.3"), and, when the
// build was configured inside a git checkout, its commit ("1.3 (56c221a)"). Both programs hand it
// to QCoreApplication::setApplicationVersion and print it for --version.
//
// The commit's header changes with every commit: only the files including this one are compiled
// again (the two programs' main), never the libraries every test links.

#include "platform/Versao.h"

#include "VersaoCommit.h"

inline QString versaoPrograma() {
    const QString commit = QStringLiteral(TRANSMUTA_COMMIT);
    if (commit.isEmpty()) return versaoProjeto();
    return QStringLiteral("%1 (%2)").arg(versaoProjeto(), commit);
}
