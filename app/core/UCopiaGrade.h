#pragma once

#include "records/UGrade.h"

// The rejects grid crosses threads as a copy: a run fills a grid in memory and the window copies
// it into its table widget when the run has ended (and the other way before a retry starts).
inline void copiarGrade(const TGrade& de, TGrade& para) {
    para.definirLinhasFixas(de.linhasFixas());
    para.definirColunas(de.contarColunas());
    para.definirLinhas(de.contarLinhas());
    for (int linha = 0; linha < de.contarLinhas(); ++linha)
        for (int coluna = 0; coluna < de.contarColunas(); ++coluna)
            para.definirCelula(coluna, linha, de.celula(coluna, linha));
    // A width nobody set in memory stays the table widget's own default.
    for (int coluna = 0; coluna < de.contarColunas(); ++coluna)
        if (de.larguraColuna(coluna) != TGradeMemoria::larguraPadrao)
            para.definirLarguraColuna(coluna, de.larguraColuna(coluna));
}
