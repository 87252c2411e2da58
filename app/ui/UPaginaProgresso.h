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

    // A step of a run starts: its text in the label.
    void exibirEtapa(const QString& texto);
    // Rows of the step under way: in the label beside the table's name ("VENDAS: 12.000 de
    // 80.000") and in the thin bar (`esperadas` < 0: not known, the bar follows the rows).
    void exibirLinhas(qint64 feitas, qint64 esperadas);
    // "12.000": thousands grouped as the technician reads them.
    static QString formatarLinhas(qint64 linhas);

    QLabel* lbl6;
    QLabel* lblOrigem;
    QLabel* lbl7;
    QLabel* lblDestino;
    QLabel* lblAndamento;
    QProgressBar* pbProgresso;
    QPushButton* btnPausa;
    QPushButton* btnIniciar;
    // "&Simular": the same run as "&Iniciar", rolled back at its end. During a run the cancel
    // button takes its place.
    QPushButton* btnSimular;
    // Shown while a run goes on, in the place of the pause button that is never shown.
    QPushButton* btnCancelar;
    // Tables done of a product-to-product run, under the main bar while it runs.
    QProgressBar* pbTabelas;
    // Opens the page "Resultado" once a run has left its conference (also one that an error
    // ended, which stays on this page).
    QPushButton* btnResultado;

private:
    QString etapa_;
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

    // The grid holds what a rehearsal found: nothing was written, so there is nothing to send
    // again; the grid can be read, not edited, and the retry button is not offered.
    void definirEnsaio(bool ensaio);
    bool ensaio() const { return ensaio_; }
    static const QString textoInfo;
    // Built when asked: it starts with a text of another unit, which may not be set up yet
    // while this one's statics are.
    static QString textoInfoEnsaio();

    // Fits the columns to their contents, the error column and the others each up to a cap.
    void ajustarColunas();
    static constexpr int larguraMaximaErro = 320;
    static constexpr int larguraMaximaColuna = 220;

    QLabel* lblTabelaCritica;
    QTableWidget* gridCriticas;
    TGradeTabela grade;
    QLabel* lblInfo;
    QPushButton* btnTentarNovamente;
    // Opens the page "Resultado"; shown once a run has left its conference.
    QPushButton* btnResultado;

private:
    bool ensaio_ = false;
};
