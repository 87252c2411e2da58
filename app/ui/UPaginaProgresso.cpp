/*
 * Builds two pages of a run. The progress page holds the paths, a step label, a percentage bar, a
 * thin per-table row bar and the start, simulate, cancel and result buttons. The rejects page
 * holds the refused rows in a grid, an info text and a retry button. exibirEtapa stores the step
 * text that exibirLinhas later rebuilds with row counts, so each step's text must be given before
 * its counts. The rejects page reads its state from the grid's column count: limparGridErros
 * leaves one column, and possuiCriticas needs two. definirEnsaio makes the grid read-only and
 * swaps the info text, and exibirCriticas then keeps the retry button hidden.
 */
#include "app/ui/UPaginaProgresso.h"

#include "app/ui/UControles.h"

#include "platform/DbRehearsal.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The grid's editing triggers outside a rehearsal. The constructor and definirEnsaio both use this
// one value, so the two cannot drift apart.
const QAbstractItemView::EditTriggers edicaoDaGrade =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

}  // namespace

const QString TPaginaCriticas::textoInfo = QStringLiteral(
    "Ajuste as críticas listadas acima e clique em \"Executar Novamente\", para "
    "executar apenas essa parte da conversão.");
QString TPaginaCriticas::textoInfoEnsaio() {
    return DbRehearsal::mensagemNadaGravado +
           QStringLiteral(
               " Estas são as críticas que a conversão encontraria; corrija a origem ou "
               "as associações e clique em \"Iniciar\".");
}

TPaginaProgresso::TPaginaProgresso(QWidget* pai) : QWidget(pai) {
    using namespace controles;
    lbl6 = rotulo(this, QStringLiteral("Origem:"), 23, 48);
    lblOrigem = rotulo(this, QStringLiteral("Origem:"), 87, 48, 650);
    lbl7 = rotulo(this, QStringLiteral("Destino:"), 23, 88);
    lblDestino = rotulo(this, QStringLiteral("Destino:"), 87, 88, 650);
    // Hidden until there is something to say. Both exibirEtapa and exibirLinhas show it.
    lblAndamento = rotulo(this, QStringLiteral("..."), 0, 165, 745, 13);
    lblAndamento->setAlignment(Qt::AlignCenter);
    lblAndamento->hide();
    pbProgresso = new QProgressBar(this);
    pbProgresso->setGeometry(47, 184, 650, 25);
    pbProgresso->setRange(0, 100);
    pbProgresso->setValue(0);
    // The percentage in the middle, where the bar's edge never cuts it.
    pbProgresso->setAlignment(Qt::AlignCenter);
    // Pause, simulate and cancel sit in the same spot left of "Iniciar". Pause and cancel start
    // hidden, so at first only "Simular" shows there.
    btnPausa = botao(this, QStringLiteral("Pau&sa"), 581, 277, 75, 25);
    btnPausa->hide();
    btnIniciar = botao(this, QStringLiteral("&Iniciar"), 662, 278, 75, 25);
    btnSimular = botao(this, QStringLiteral("&Simular"), 581, 278, 75, 25);
    btnSimular->setToolTip(
        QStringLiteral("Executa a conversão inteira e desfaz tudo no fim: "
                       "nada é gravado."));
    btnCancelar = botao(this, QStringLiteral("&Cancelar"), 581, 277, 75, 25);
    btnCancelar->hide();
    // A thin bar with no text. It stays hidden until exibirLinhas first reports rows.
    pbTabelas = new QProgressBar(this);
    pbTabelas->setGeometry(47, 214, 650, 12);
    pbTabelas->setTextVisible(false);
    pbTabelas->hide();
    btnResultado = botao(this, QStringLiteral("Ver &resultado"), 47, 278, 125, 25);
    btnResultado->hide();
}

void TPaginaProgresso::exibirEtapa(const QString& texto) {
    // Kept so that each exibirLinhas call rebuilds the label from the bare step text, instead of
    // appending counts to a label that already holds them.
    etapa_ = texto;
    lblAndamento->setText(texto);
    lblAndamento->show();
}

QString TPaginaProgresso::formatarLinhas(qint64 linhas) {
    // A fixed Brazilian locale instead of the system one, so grouping is the same on any machine:
    // 12000 gives "12.000".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(linhas);
}

void TPaginaProgresso::exibirLinhas(qint64 feitas, qint64 esperadas) {
    // Matches step texts such as "Convertendo VENDAS (3 de 12)". The name must have no spaces.
    // With 12000 of 80000 rows this becomes "VENDAS: 12.000 de 80.000 (tabela 3 de 12)". Any other
    // text, such as "Copiando" with esperadas -1 and 500 done, gives "Copiando: 500 linhas".
    static const QRegularExpression copia(QStringLiteral("^Convertendo (\\S+) \\((\\d+ de \\d+)\\)$"));
    const QString contagem = esperadas >= 0
                                 ? QStringLiteral("%1 de %2").arg(formatarLinhas(feitas), formatarLinhas(esperadas))
                                 : QStringLiteral("%1 linhas").arg(formatarLinhas(feitas));
    if (const auto m = copia.match(etapa_); m.hasMatch())
        lblAndamento->setText(QStringLiteral("%1: %2 (tabela %3)").arg(m.captured(1), contagem, m.captured(2)));
    else
        lblAndamento->setText(QStringLiteral("%1: %2").arg(etapa_, contagem));
    lblAndamento->show();
    // Never below 1, so the range is never 0..0. When the total is unknown the maximum follows the
    // rows done, so the bar shows full. With 0 done and esperadas -1, the range is 0..1 and the
    // value is 0.
    const qint64 maximo = std::max<qint64>(esperadas >= 0 ? esperadas : feitas, 1);
    // QProgressBar takes int, so the maximum is clamped to the int range. The value is then
    // clamped to that maximum, which also holds rows done beyond the expected count at a full bar.
    pbTabelas->setRange(0, int(std::min<qint64>(maximo, std::numeric_limits<int>::max())));
    pbTabelas->setValue(int(std::min(feitas, qint64(pbTabelas->maximum()))));
    pbTabelas->show();
}

// The initializers run in the header's declaration order: lblTabelaCritica, then gridCriticas,
// then grade. grade therefore receives a grid that already exists.
TPaginaCriticas::TPaginaCriticas(QWidget* pai)
    : QWidget(pai),
      lblTabelaCritica(controles::rotulo(this, QStringLiteral("..."), 3, 3, 742, 19)),
      gridCriticas(new QTableWidget(this)),
      grade(gridCriticas) {
    using namespace controles;
    fonteTitulo(lblTabelaCritica);
    gridCriticas->setGeometry(3, 24, 742, 234);
    gridCriticas->setShowGrid(true);
    gridCriticas->setSelectionMode(QAbstractItemView::ContiguousSelection);
    gridCriticas->setEditTriggers(edicaoDaGrade);
    // One column and two rows is the empty state. possuiCriticas reports no rejects below two
    // columns.
    grade.definirColunas(1);
    grade.definirLinhas(2);
    lblInfo = rotulo(this, textoInfo, 16, 262, 400, 40);
    lblInfo->setWordWrap(true);
    btnTentarNovamente = botao(this, QStringLiteral("&Executar Novamente"), 581, 264, 156, 25);
    btnResultado = botao(this, QStringLiteral("Ver &resultado"), 440, 264, 125, 25);
    btnResultado->hide();
}

void TPaginaCriticas::ajustarColunas() {
    // Each column as wide as its title and values, up to a cap: the error column no longer
    // pushes the data out of sight; a cut text ends in "..." and shows whole in its tooltip.
    gridCriticas->setWordWrap(false);
    gridCriticas->setTextElideMode(Qt::ElideRight);
    // A product-to-product report is one wide column of lines beside a one-pixel marker.
    const bool relatorio = gridCriticas->columnCount() == 2 && gridCriticas->columnWidth(1) <= 1;
    for (int c = 0; c < gridCriticas->columnCount() && !relatorio; ++c) {
        if (gridCriticas->columnWidth(c) <= 1) continue;  // the product-to-product grid's marker column
        gridCriticas->resizeColumnToContents(c);
        // The error column is capped at 320 and the others at 220. A column whose contents need
        // 400 gets 220, and one that needs 90 keeps 90.
        gridCriticas->setColumnWidth(
            c, std::min(gridCriticas->columnWidth(c), c == 0 ? larguraMaximaErro : larguraMaximaColuna));
    }
    // Tooltips copy each cell's text as it stands now, so this must run after the grid is filled.
    for (int l = 0; l < gridCriticas->rowCount(); ++l)
        for (int c = 0; c < gridCriticas->columnCount(); ++c)
            if (QTableWidgetItem* item = gridCriticas->item(l, c)) item->setToolTip(item->text());
}

void TPaginaCriticas::definirEnsaio(bool ensaio) {
    ensaio_ = ensaio;
    // A rehearsal has nothing to send again, so its grid cannot be edited. Leaving rehearsal
    // brings back the normal triggers.
    gridCriticas->setEditTriggers(ensaio ? QAbstractItemView::NoEditTriggers : edicaoDaGrade);
    lblInfo->setText(ensaio ? textoInfoEnsaio() : textoInfo);
}

void TPaginaCriticas::limparGridErros() {
    grade.esvaziar();
    grade.definirLinhasFixas(1);
    grade.definirLinhas(2);
    grade.definirColunas(1);
    // Cleared first, so the move to the first cell is a real change even when that cell was
    // already current.
    gridCriticas->setCurrentCell(-1, -1);
    if (gridCriticas->rowCount() > 0) gridCriticas->setCurrentCell(0, 0);
}

void TPaginaCriticas::exibirCriticas(bool importacao, const QString& tabelaAtual, const QString& aviso) {
    // Retry is offered only for an import run outside a rehearsal. It is enabled below only when
    // there are rejects.
    btnTentarNovamente->setVisible(importacao && !ensaio_);
    if (!possuiCriticas()) {
        btnTentarNovamente->setEnabled(false);
        gridCriticas->hide();
        lblTabelaCritica->setText(aviso.isEmpty() ? textoSemCriticas : aviso);
        // With the grid hidden, the heading moves down to y 100, into the empty space. When
        // rejects exist it goes back to y 3 above the grid. x is kept in both cases.
        lblTabelaCritica->move(lblTabelaCritica->x(), 100);
        lblInfo->hide();
    } else {
        btnTentarNovamente->setEnabled(true);
        // Widths and tooltips are set before the grid is shown.
        ajustarColunas();
        gridCriticas->show();
        lblTabelaCritica->setText(tabelaAtual);
        lblTabelaCritica->move(lblTabelaCritica->x(), 3);
        lblInfo->show();
    }
}
