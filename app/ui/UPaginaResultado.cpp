/*
 * Shows a TResultadoExecucao as a read-only table with its title, an optional note, a summary line
 * and a save button. The constructor fixes the headers from TResultadoExecucao::cabecalho and sets
 * starting widths. exibir refills everything on each call: it moves the table depending on whether
 * there is a note, rebuilds the rows and paints the lines that have a difference. It then fits the
 * columns and enables saving only for a non-empty result.
 */
#include "app/ui/UPaginaResultado.h"

#include "app/core/UResultadoExecucao.h"
#include "app/ui/UControles.h"

#include <QHeaderView>

#include <algorithm>

TPaginaResultado::TPaginaResultado(QWidget* pai)
    : QWidget(pai),
      lblTitulo(controles::rotulo(this, QString(), 3, 3, 742, 19)),
      lblAviso(controles::rotulo(this, QString(), 3, 24, 742, 16)),
      gridResultado(new QTableWidget(this)),
      lblResumo(controles::rotulo(this, QString(), 16, 268, 540, 19)),
      btnSalvar(controles::botao(this, QStringLiteral("&Salvar relatório..."), 581, 264, 156, 25)) {
    controles::fonteTitulo(lblTitulo);
    QFont negrito = lblAviso->font();
    negrito.setBold(true);
    lblAviso->setFont(negrito);
    lblAviso->setAlignment(Qt::AlignCenter);
    lblAviso->hide();
    lblResumo->setFont(negrito);

    gridResultado->setGeometry(3, 44, 742, 214);
    gridResultado->setColumnCount(static_cast<int>(TResultadoExecucao::cabecalho.size()));
    gridResultado->setHorizontalHeaderLabels(TResultadoExecucao::cabecalho);
    gridResultado->verticalHeader()->hide();
    gridResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridResultado->setWordWrap(false);
    // Starting widths only. exibir fits the columns to their contents each time it fills the
    // table.
    const int larguras[] = {72, 110, 140, 62, 62, 70};
    for (int c = 0; c < 6; ++c) gridResultado->setColumnWidth(c, larguras[c]);
    gridResultado->horizontalHeader()->setStretchLastSection(true);
    btnSalvar->setEnabled(false);
}

void TPaginaResultado::exibir(const TResultadoExecucao& resultado) {
    lblTitulo->setText(resultado.titulo());
    lblAviso->setText(resultado.aviso());
    lblAviso->setVisible(!resultado.aviso().isEmpty());
    // The note takes the second color when avisoFim is not empty, and the first otherwise.
    lblAviso->setStyleSheet(resultado.avisoFim().isEmpty() ? QStringLiteral("color: #1f4e79;")
                                                           : QStringLiteral("color: #a00000;"));
    // The table takes the note's line when there is none.
    const QRect lugar = resultado.aviso().isEmpty() ? QRect(3, 24, 742, 234) : QRect(3, 44, 742, 214);
    // With anchors present, the new place is given to them as the base for their ties to the
    // window's size. Without anchors it is set directly.
    if (ancoras)
        ancoras->definirBase(gridResultado, lugar);
    else
        gridResultado->setGeometry(lugar);
    // clearContents keeps the header labels that the constructor set. setRowCount then sizes the
    // table to this result.
    gridResultado->clearContents();
    gridResultado->setRowCount(resultado.contarLinhas());
    QFont negrito = gridResultado->font();
    negrito.setBold(true);
    for (int linha = 0; linha < resultado.contarLinhas(); ++linha) {
        const QStringList celulas = resultado.celulas(linha);
        const bool diferenca = resultado.comDiferenca(linha);
        for (int c = 0; c < celulas.size(); ++c) {
            auto* item = new QTableWidgetItem(celulas.at(c));
            item->setToolTip(celulas.at(c));
            if (c >= 3 && c <= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (diferenca) {
                item->setBackground(corDiferenca);
                item->setFont(negrito);
            }
            gridResultado->setItem(linha, c, item);
        }
    }
    gridResultado->resizeRowsToContents();
    // Sums and table names whole, up to a cap; the last column takes what is left.
    for (int c = 0; c + 1 < gridResultado->columnCount(); ++c) {
        gridResultado->resizeColumnToContents(c);
        gridResultado->setColumnWidth(c, std::min(gridResultado->columnWidth(c), larguraMaximaColuna));
    }
    lblResumo->setText(resultado.vazio() ? QString() : resultado.resumo());
    // The default color is used only when the report is not empty and has no differences. An empty
    // report, or any difference, gets the other color.
    lblResumo->setStyleSheet(resultado.relatorio().diferencas().empty() && !resultado.relatorio().vazio()
                                 ? QString()
                                 : QStringLiteral("color: #a00000;"));
    // An empty result has nothing to save.
    btnSalvar->setEnabled(!resultado.vazio());
}
