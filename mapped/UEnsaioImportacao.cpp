/*
 * Carries a rehearsal past each table with refused rows. Each refusing table's rejects go into the
 * report, and a copy of its grid is kept. The table is then marked as converted so the next pass
 * skips it. Passes repeat until one answers without refusals or with an error. The first pass's
 * grid, current table and marks are saved beforehand and put back at the end.
 */
#include "mapped/UEnsaioImportacao.h"

#include "platform/Relatorio.h"
#include "records/UAssociacoes.h"
#include "records/UGrade.h"

#include <vector>

namespace {

// The target is resized to the source first, and then every cell within the new size is
// overwritten.
void copiarGrade(const TGrade& de, TGrade& para) {
    para.definirLinhasFixas(de.linhasFixas());
    para.definirColunas(de.contarColunas());
    para.definirLinhas(de.contarLinhas());
    for (int r = 0; r < de.contarLinhas(); ++r)
        for (int c = 0; c < de.contarColunas(); ++c) para.definirCelula(c, r, de.celula(c, r));
    for (int c = 0; c < de.contarColunas(); ++c) para.definirLarguraColuna(c, de.larguraColuna(c));
}

}  // namespace

void acrescentarCriticas(const QString& tabela, const TGrade& grade, TRelatorio& relatorio) {
    // Row 0 holds the titles; with no break, the last column titled CODIGO wins.
    int colunaCodigo = -1;
    for (int c = 0; c < grade.contarColunas(); ++c)
        if (grade.celula(c, 0).compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0) colunaCodigo = c;
    // With no code column, a row is named by its number (row 3 becomes linha 3). Column 0 holds
    // the message, with its whitespace collapsed.
    for (int r = 1; r < grade.contarLinhas(); ++r)
        relatorio.adicionar({QStringLiteral("Rejeitados"),
                             tabela,
                             colunaCodigo >= 0 ? QStringLiteral("código ") + grade.celula(colunaCodigo, r)
                                               : QStringLiteral("linha %1").arg(r),
                             {},
                             {},
                             {},
                             grade.celula(0, r).simplified()});
}

TEnsaioImportacao prosseguirEnsaio(TImportacao& importacao, TGrade& grade, TResultadoPassagem primeira,
                                   TRelatorio& relatorio) {
    TEnsaioImportacao ensaio;
    ensaio.resultado = primeira;
    if (primeira != TResultadoPassagem::ComCriticas) return ensaio;

    ensaio.tabelaCriticas = importacao.tabelaAtual();
    ensaio.sqlCriticas = importacao.sqlCriticas();
    TGradeMemoria primeirasCriticas;
    copiarGrade(grade, primeirasCriticas);
    // Holds one mark per table in tabelas() order, false for a table without a set; the restore
    // below walks the same order.
    std::vector<bool> convertidas;
    for (const auto& tabela : importacao.tabelas())
        convertidas.push_back(tabela.conjunto() && tabela.conjunto()->convertida());

    for (TResultadoPassagem ultima = primeira; ultima == TResultadoPassagem::ComCriticas;) {
        acrescentarCriticas(importacao.tabelaAtual(), grade, relatorio);
        auto copia = std::make_shared<TGradeMemoria>();
        copiarGrade(grade, *copia);
        ensaio.todas.push_back({importacao.tabelaAtual(), std::move(copia), importacao.sqlCriticas()});
        // Every table with the current caption is marked as converted, so the next pass passes it
        // over.
        for (const auto& tabela : importacao.tabelas())
            if (tabela.legenda == importacao.tabelaAtual() && tabela.conjunto())
                tabela.conjunto()->definirConvertida(true);
        TImportacao::limparGridErros(grade);
        ultima = importacao.executarImportacao();
        // Only ComCriticas repeats, so an error ends the loop. Otherwise resultado stays the first
        // pass's ComCriticas.
        if (ultima == TResultadoPassagem::Erro) ensaio.resultado = ultima;
    }

    copiarGrade(primeirasCriticas, grade);
    importacao.definirTabelaAtual(ensaio.tabelaCriticas);
    size_t i = 0;
    for (const auto& tabela : importacao.tabelas()) {
        if (tabela.conjunto()) tabela.conjunto()->definirConvertida(convertidas[i]);
        ++i;
    }
    return ensaio;
}
