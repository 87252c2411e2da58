#pragma once

#include <QString>

// The two texts the wizard form keeps beyond its controls.
struct TEstadoFormulario {
    // What a run is working on; the rejects page shows it as its heading.
    QString tabelaAtual;
    // Extension (with its point) of the dBASE files listed as source tables.
    QString extensaoDBase;

    // Both texts hold at most 255 characters.
    static QString limitar(const QString& texto) { return texto.left(255); }
};
