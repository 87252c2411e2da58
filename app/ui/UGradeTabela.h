#pragma once

#include "records/UGrade.h"

class QTableWidget;

// The rejects grid over a table widget. With at least one fixed row, row 0 is the widget's
// column header (so the user can drag column widths there) and grid row n is table row n - 1;
// further fixed rows are table rows the user cannot edit.
class TGradeTabela : public TGrade {
public:
    static constexpr int larguraPadrao = 100;

    explicit TGradeTabela(QTableWidget* tabela);

    int contarLinhas() const override;
    int contarColunas() const override;
    void definirLinhas(int linhas) override;
    void definirColunas(int colunas) override;
    QString celula(int coluna, int linha) const override;
    void definirCelula(int coluna, int linha, const QString& texto) override;
    int linhasFixas() const override { return fixas_; }
    void definirLinhasFixas(int linhas) override;
    int larguraColuna(int coluna) const override;
    void definirLarguraColuna(int coluna, int largura) override;

    // Every cell emptied, the header included.
    void esvaziar();

private:
    int deslocamento() const { return fixas_ > 0 ? 1 : 0; }
    void aplicarFixas();

    QTableWidget* tabela_;
    int fixas_ = 1;
};
