// A cancel asked from another thread stops a statement the engine is running (here a cartesian
// product made slow on purpose), and the connection goes on working afterwards.

#include "tests/support/TestSupport.h"

#include "platform/Cancelamento.h"

#include <QElapsedTimer>

#include <chrono>
#include <future>
#include <thread>

using namespace testsupport;

namespace {

// Hours of work for the engine: four copies of a system table, joined on nothing.
const QString consultaLenta = QStringLiteral(
    "SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D "
    "WHERE A.RDB$FIELD_NAME || B.RDB$FIELD_NAME || C.RDB$FIELD_NAME || D.RDB$FIELD_NAME = ''");

TEST(Interrupcao, ACancelStopsTheRunningStatementWithinTwoSecondsAndTheConnectionGoesOn) {
    TempDir dir;
    auto conexao = createFirebird(dir.file(QStringLiteral("lenta.fdb")));
    runScript(*conexao, QStringLiteral("CREATE TABLE T (N INTEGER);"));
    for (const bool emTransacao : {false, true}) {
        SCOPED_TRACE(emTransacao ? "inside a transaction" : "automatic commit");
        TCancelamento cancelamento;
        TInterrupcao interrupcao(&cancelamento, [&] { conexao->interrupt(); });
        std::optional<DbTransaction> transacao;
        if (emTransacao) {
            transacao.emplace(*conexao);
            conexao->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        }
        QElapsedTimer relogio;
        auto trabalho = std::async(std::launch::async, [&]() -> std::optional<DbError> {
            try {
                conexao->scalar(consultaLenta);
            } catch (const DbError& e) {
                return e;
            }
            return std::nullopt;
        });
        // The statement is under way before the cancel comes.
        ASSERT_EQ(trabalho.wait_for(std::chrono::milliseconds(800)), std::future_status::timeout);
        relogio.start();
        cancelamento.solicitar();
        ASSERT_EQ(trabalho.wait_for(std::chrono::seconds(2)), std::future_status::ready)
            << "the statement went on after the cancel";
        const std::optional<DbError> erro = trabalho.get();
        ASSERT_TRUE(erro.has_value());
        EXPECT_TRUE(erro->isCancelled()) << erro->message().toStdString();
        EXPECT_TRUE(erro->isResourceFailure());
        EXPECT_LT(relogio.elapsed(), 2000);
        // The connection and its transaction are still usable: what came before is there.
        EXPECT_EQ(scalar(*conexao, QStringLiteral("SELECT COUNT(*) FROM T")),
                  emTransacao ? QStringLiteral("1") : QStringLiteral("0"));
        if (transacao) transacao->rollback();
    }
    EXPECT_EQ(count(*conexao, QStringLiteral("T")), 0);
}

TEST(Interrupcao, AnInterruptionRemovedIsNeverCalledAndNothingRunningIsHarmless) {
    TCancelamento cancelamento;
    int chamadas = 0;
    {
        TInterrupcao registrada(&cancelamento, [&] { ++chamadas; });
    }
    TInterrupcao falha(&cancelamento, [] { throw DbError(QStringLiteral("nothing to cancel")); });
    cancelamento.solicitar();
    EXPECT_EQ(chamadas, 0);
    EXPECT_TRUE(cancelamento.solicitado());
    TempDir dir;
    auto conexao = createFirebird(dir.file(QStringLiteral("parada.fdb")));
    conexao->interrupt();  // nothing runs
    EXPECT_EQ(scalar(*conexao, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), QStringLiteral("1"));
}

}  // namespace
