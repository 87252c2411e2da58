#pragma once

// Shared pieces of the tests that send refused rows back: a shop of one source table whose
// second row the destination refuses, driven as the window drives the pass.

#include "mapped/UPrototipos.h"
#include "records/UBaseClass.h"
#include "records/UGrade.h"
#include "tests/mapped/import_fixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace reenviofixture {

using importfixture::Laco;

struct CasoReenvio {
    const char* nome;
    const char* colunasOrigem;  // the source table's columns (CREATE TABLE SRC (...))
    const char* linhaBoa;       // a row written at once (the VALUES list)
    const char* linhaRecusada;  // the row the destination refuses, `errado` or `certo` at %1
    QString errado;
    QString certo;
    std::function<TBaseClass*(TPrototipos&)> prototipo;
    std::vector<Laco> lacos;
    std::vector<const char*> tabelas;  // the destination tables the kind writes
};

using importfixture::celulas;

// The source holds the good row and the refused one with `valor`.
struct Loja {
    importfixture::Bases b;
    TPrototipos prototipos;
    TGradeMemoria grade;
    importfixture::Acompanhamento acompanhamento;
    std::unique_ptr<TImportacao> importacao;

    Loja(const CasoReenvio& caso, const QString& valor) {
        b.naOrigem(QStringLiteral("CREATE TABLE SRC (%1);").arg(QLatin1String(caso.colunasOrigem)));
        b.naOrigem(QStringLiteral("INSERT INTO SRC VALUES (%1);").arg(QLatin1String(caso.linhaBoa)));
        b.naOrigem(
            QStringLiteral("INSERT INTO SRC VALUES (%1);").arg(QString::fromLatin1(caso.linhaRecusada).arg(valor)));
        prototipos.instanciarClasses();
        importfixture::associar(*caso.prototipo(prototipos)->associacoes(), QStringLiteral("SRC"), caso.lacos);
        importacao = std::make_unique<TImportacao>(b.consultaOrigem(), b.consultaDestino(), b.processador(), grade,
                                                   acompanhamento);
        importacao->definirTabelas(TImportacao::tabelasPadrao(prototipos));
    }

    // Every row of the kind's destination tables, each table named before its rows.
    QStringList destino(const CasoReenvio& caso) {
        QStringList linhas;
        for (const char* tabela : caso.tabelas)
            linhas << QString::fromLatin1(tabela)
                   << b.linhas(QStringLiteral("SELECT * FROM %1 ORDER BY CODIGO").arg(QLatin1String(tabela)));
        return linhas;
    }

    // The grid column of the `ocorrencia`-th title `titulo` (1 = the first).
    int coluna(const QString& titulo, int ocorrencia = 1) const {
        for (int c = 1; c < grade.contarColunas(); ++c)
            if (grade.celula(c, 0) == titulo && --ocorrencia == 0) return c;
        return -1;
    }
};

}  // namespace reenviofixture
