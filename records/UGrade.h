#pragma once

// The rejects grid as the records see it: a table of text cells with a title row. The records fill
// it (preencherGridErros) and the converters read corrected rows back from it; the wizard's table
// widget and the command line's CSV file each implement it, so the records never depend on widgets.
//
// Cells are addressed column first, then row, both from 0; row 0 is the title row.

#include <QString>

#include <vector>

class TGrade {
public:
    virtual ~TGrade() = default;

    virtual int contarLinhas() const = 0;
    virtual int contarColunas() const = 0;
    // Growing keeps the existing cells and adds empty ones; shrinking drops the cells beyond.
    virtual void definirLinhas(int linhas) = 0;
    virtual void definirColunas(int colunas) = 0;

    // A cell outside the grid reads as the empty text.
    virtual QString celula(int coluna, int linha) const = 0;
    // Writing outside the grid does nothing.
    virtual void definirCelula(int coluna, int linha, const QString& texto) = 0;

    virtual int linhasFixas() const = 0;
    virtual void definirLinhasFixas(int linhas) = 0;

    // Width in pixels; a column outside the grid reads as the default width.
    virtual int larguraColuna(int coluna) const = 0;
    virtual void definirLarguraColuna(int coluna, int largura) = 0;
};

// A grid held in memory, for the command line and the tests.
class TGradeMemoria : public TGrade {
public:
    static constexpr int larguraPadrao = 64;

    TGradeMemoria(int colunas = 0, int linhas = 0) { redimensionar(colunas, linhas); }

    int contarLinhas() const override { return linhas_; }
    int contarColunas() const override { return colunas_; }
    void definirLinhas(int linhas) override { redimensionar(colunas_, linhas); }
    void definirColunas(int colunas) override { redimensionar(colunas, linhas_); }

    QString celula(int coluna, int linha) const override {
        if (!dentro(coluna, linha)) return {};
        return celulas_[static_cast<size_t>(linha)][static_cast<size_t>(coluna)];
    }
    void definirCelula(int coluna, int linha, const QString& texto) override {
        if (dentro(coluna, linha)) celulas_[static_cast<size_t>(linha)][static_cast<size_t>(coluna)] = texto;
    }

    int linhasFixas() const override { return fixas_; }
    void definirLinhasFixas(int linhas) override { fixas_ = linhas < 0 ? 0 : linhas; }

    int larguraColuna(int coluna) const override {
        if (coluna < 0 || coluna >= colunas_) return larguraPadrao;
        return larguras_[static_cast<size_t>(coluna)];
    }
    void definirLarguraColuna(int coluna, int largura) override {
        if (coluna >= 0 && coluna < colunas_) larguras_[static_cast<size_t>(coluna)] = largura;
    }

private:
    bool dentro(int coluna, int linha) const {
        return coluna >= 0 && coluna < colunas_ && linha >= 0 && linha < linhas_;
    }
    void redimensionar(int colunas, int linhas) {
        colunas_ = colunas < 0 ? 0 : colunas;
        linhas_ = linhas < 0 ? 0 : linhas;
        celulas_.resize(static_cast<size_t>(linhas_));
        for (auto& linha : celulas_) linha.resize(static_cast<size_t>(colunas_));
        larguras_.resize(static_cast<size_t>(colunas_), larguraPadrao);
    }

    int colunas_ = 0;
    int linhas_ = 0;
    int fixas_ = 0;
    std::vector<std::vector<QString>> celulas_;
    std::vector<int> larguras_;
};
