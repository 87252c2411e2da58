#pragma once

#include "app/ui/UGradeTabela.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

// Page "Progresso": the two paths, the progress texts and bar, and the start button.
class TPaginaProgresso : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaProgresso(QWidget* pai = nullptr);

    QLabel* lbl6;
    QLabel* lblOrigem;
    QLabel* lbl7;
    QLabel* lblDestino;
    QLabel* lblAndamento;
    QProgressBar* pbProgresso;
    QPushButton* btnPausa;
    QPushButton* btnIniciar;
};

// Page "Críticas": the rows the destination refused, editable, and the retry button.
class TPaginaCriticas : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaCriticas(QWidget* pai = nullptr);

    // Fewer than two columns: no rejects pending.
    bool possuiCriticas() const { return grade.contarColunas() >= 2; }

    // limparGridErros: every cell emptied, then one fixed row, 2 rows, 1 column.
    void limparGridErros();
    // exibirCriticas (without the progress bar, which is another page's).
    void exibirCriticas(bool importacao, const QString& tabelaAtual);

    QLabel* lblTabelaCritica;
    QTableWidget* gridCriticas;
    TGradeTabela grade;
    QLabel* lblInfo;
    QPushButton* btnTentarNovamente;
};
