#pragma once

#include <QString>

// The program's version as the build knows it: the project's version ("1.3"), and, when the
// build was configured inside a git checkout, its commit ("1.3 (56c221a)"). Both programs hand it
// to QCoreApplication::setApplicationVersion and print it for --version.
QString versaoPrograma();

// The project's version alone, without the commit: what the window's caption carries.
QString versaoProjeto();
