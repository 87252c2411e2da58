#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

class TResultadoExecucao;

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
};
