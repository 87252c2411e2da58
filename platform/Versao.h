#pragma once

// The project's version ("1.3"), from a header CMake writes at configure time: what the window's
// caption carries. The version the programs print, with the commit, is platform/VersaoPrograma.h.

#include "VersaoProjeto.h"

#include <QString>

inline QString versaoProjeto() { return QStringLiteral(TRANSMUTA_VERSAO); }
