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
    // Shown while a run goes on, in the place of the pause button that is never shown.
    QPushButton* btnCancelar;
    // Tables done of a product-to-product run, under the main bar while it runs.
    QProgressBar* pbTabelas;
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
    static inline const QString textoSemCriticas = QStringLiteral("Conversão não possui críticas");

    // exibirCriticas (without the progress bar, which is another page's). With no rejects the
    // heading is `aviso` (how the run ended, when not by itself), or the no-rejects text.
    void exibirCriticas(bool importacao, const QString& tabelaAtual, const QString& aviso = {});

    QLabel* lblTabelaCritica;
    QTableWidget* gridCriticas;
    TGradeTabela grade;
    QLabel* lblInfo;
    QPushButton* btnTentarNovamente;
};
