#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

class TResultadoExecucao;
namespace controles {
class TAncoras;
}

// Page "Resultado": the conference of the last run as a table, its summary and the button that
// saves it. Lines whose two figures disagree are painted and in bold.
class TPaginaResultado : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaResultado(QWidget* pai = nullptr);

    // Fills the page from `resultado` (an empty one clears it).
    void exibir(const TResultadoExecucao& resultado);

    static inline const QColor corDiferenca = QColor(0xff, 0xdd, 0xdd);

    QLabel* lblTitulo;
    // For a rehearsal: that nothing was written.
    QLabel* lblAviso;
    QTableWidget* gridResultado;
    QLabel* lblResumo;
    QPushButton* btnSalvar;
    // The window's ties of the controls to its size: the table's place changes with the note.
    controles::TAncoras* ancoras = nullptr;

    // The widest a column grows to fit its contents; the rest shows in the cell's tooltip.
    static constexpr int larguraMaximaColuna = 260;
};
