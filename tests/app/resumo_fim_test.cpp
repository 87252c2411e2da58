// The result page's verdict: "Nenhuma diferença." only for a run that ended well; the agreement
// of what arrived before an error or a cancel is not a verdict on the run.

#include "app/core/UResultadoExecucao.h"

#include <gtest/gtest.h>

namespace {

TEST(ResumoDoFim, NoDifferenceIsSaidOnlyOfARunThatEndedWell) {
    TRelatorio relatorio;
    relatorio.adicionar({QStringLiteral("Tabelas"),
                         QStringLiteral("CLIENTES"),
                         QStringLiteral("linhas"),
                         QStringLiteral("0"),
                         QStringLiteral("0"),
                         {},
                         {}});
    const struct {
        const char* aviso;
        const char* resumo;
    } casos[] = {
        {"", "Nenhuma diferença."},
        {"A conversão terminou com erro em Clientes.",
         "A execução não terminou: a conferência mostra só o que foi feito."},
        {"Importação cancelada.", "A execução não terminou: a conferência mostra só o que foi feito."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.aviso);
        TResultadoExecucao r(relatorio, true, false);
        r.definirAvisoFim(QString::fromUtf8(caso.aviso));
        EXPECT_EQ(r.resumo(), QString::fromUtf8(caso.resumo));
    }
}

}  // namespace
