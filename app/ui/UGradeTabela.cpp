/*
 * Maps TGrade's cell coordinates onto a table widget. While there are fixed rows, grid row 0 lives
 * in the column header items and every other grid row sits one table row higher (deslocamento).
 * Reads and writes outside the grid are ignored or return an empty text. aplicarFixas runs again
 * after each change of shape: it gives new columns blank header items, shows the header only while
 * there are fixed rows, and locks fixed table rows against editing.
 */
#include "app/ui/UGradeTabela.h"

#include <QHeaderView>
#include <QTableWidget>

TGradeTabela::TGradeTabela(QTableWidget* tabela) : tabela_(tabela) {
    tabela_->horizontalHeader()->setDefaultSectionSize(larguraPadrao);
    tabela_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    tabela_->horizontalHeader()->setStretchLastSection(false);
    // The product-to-product layout asks for a one-pixel column.
    tabela_->horizontalHeader()->setMinimumSectionSize(0);
    tabela_->verticalHeader()->hide();
    aplicarFixas();
}

// The header row counts as a grid row: 3 table rows plus the header make 4.
int TGradeTabela::contarLinhas() const { return tabela_->rowCount() + deslocamento(); }

int TGradeTabela::contarColunas() const { return tabela_->columnCount(); }

void TGradeTabela::definirLinhas(int linhas) {
    // With fixed rows, 5 grid rows need 4 table rows; qMax keeps a request for 0 rows from going
    // negative.
    tabela_->setRowCount(qMax(0, linhas - deslocamento()));
    aplicarFixas();
}

void TGradeTabela::definirColunas(int colunas) {
    tabela_->setColumnCount(qMax(0, colunas));
    aplicarFixas();
}

QString TGradeTabela::celula(int coluna, int linha) const {
    if (coluna < 0 || coluna >= contarColunas() || linha < 0 || linha >= contarLinhas()) return {};
    // Grid row 0 is read from the header item while it lives in the header.
    if (linha < deslocamento()) {
        const QTableWidgetItem* item = tabela_->horizontalHeaderItem(coluna);
        return item ? item->text() : QString();
    }
    const QTableWidgetItem* item = tabela_->item(linha - deslocamento(), coluna);
    return item ? item->text() : QString();
}

void TGradeTabela::definirCelula(int coluna, int linha, const QString& texto) {
    if (coluna < 0 || coluna >= contarColunas() || linha < 0 || linha >= contarLinhas()) return;
    if (linha < deslocamento()) {
        QTableWidgetItem* item = tabela_->horizontalHeaderItem(coluna);
        if (!item) {
            item = new QTableWidgetItem;
            tabela_->setHorizontalHeaderItem(coluna, item);
        }
        item->setText(texto);
        return;
    }
    QTableWidgetItem* item = tabela_->item(linha - deslocamento(), coluna);
    if (!item) {
        item = new QTableWidgetItem;
        tabela_->setItem(linha - deslocamento(), coluna, item);
    }
    item->setText(texto);
    // aplicarFixas locks only items that already exist, so an item created here inside the fixed
    // rows is locked at once.
    if (linha < fixas_) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

void TGradeTabela::definirLinhasFixas(int linhas) {
    const int novas = qMax(0, linhas);
    // While the old and new counts are both positive or both zero, row 0 stays where it is and
    // only the locking is redone.
    if ((novas > 0) == (fixas_ > 0)) {
        fixas_ = novas;
        aplicarFixas();
        return;
    }
    // Row 0 moves between the header and the table: keep every cell and write them back.
    const int totalLinhas = contarLinhas();
    const int totalColunas = contarColunas();
    QList<QStringList> celulas;
    for (int l = 0; l < totalLinhas; ++l) {
        QStringList linha;
        for (int c = 0; c < totalColunas; ++c) linha << celula(c, l);
        celulas << linha;
    }
    fixas_ = novas;
    tabela_->clearContents();
    // clearContents leaves header items in place; new blank ones keep old header text from
    // outliving the move.
    for (int c = 0; c < totalColunas; ++c) tabela_->setHorizontalHeaderItem(c, new QTableWidgetItem);
    // The row count uses the new offset: going from 1 fixed row to 0, 4 grid rows become 4 table
    // rows instead of 3.
    tabela_->setRowCount(qMax(0, totalLinhas - deslocamento()));
    for (int l = 0; l < totalLinhas; ++l)
        for (int c = 0; c < totalColunas; ++c) definirCelula(c, l, celulas.at(l).at(c));
    aplicarFixas();
}

int TGradeTabela::larguraColuna(int coluna) const {
    // Outside the columns the default width of 100 is reported.
    if (coluna < 0 || coluna >= contarColunas()) return larguraPadrao;
    return tabela_->columnWidth(coluna);
}

void TGradeTabela::definirLarguraColuna(int coluna, int largura) {
    if (coluna >= 0 && coluna < contarColunas()) tabela_->setColumnWidth(coluna, largura);
}

void TGradeTabela::esvaziar() {
    for (int l = 0; l < contarLinhas(); ++l)
        for (int c = 0; c < contarColunas(); ++c) definirCelula(c, l, QString());
}

void TGradeTabela::aplicarFixas() {
    // A column without a header item would show its number there.
    for (int c = 0; c < tabela_->columnCount(); ++c)
        if (!tabela_->horizontalHeaderItem(c)) tabela_->setHorizontalHeaderItem(c, new QTableWidgetItem);
    tabela_->horizontalHeader()->setVisible(fixas_ > 0);
    // Grid row l is table row l - 1, since row 0 is the header: with fixas_ at 3, table rows 0 and
    // 1 are locked.
    for (int l = 1; l < fixas_ && l - 1 < tabela_->rowCount(); ++l)
        for (int c = 0; c < tabela_->columnCount(); ++c)
            if (QTableWidgetItem* item = tabela_->item(l - 1, c)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}
