#pragma once

#include <QString>

// Takes the system-wide lock `nome` for the rest of the process. Answers false when another
// living process holds it. The operating system frees the lock when its holder ends, however it
// ends, so a killed copy never blocks the next start.
bool adquirirInstanciaUnica(const QString& nome);
