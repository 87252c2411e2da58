// transmuta-cli sibling tells before and after what happened to every row and amount: the
// conference after a run, and a rehearsal that finds the same refusals and writes nothing.

#include "platform/DbRehearsal.h"
#include "tests/sibling/movimentos_fixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using movfix::Produto;

namespace {

// Fixture for one CLI conversion in its own temporary folder; dir must stay declared before the
// three paths, since they are initialised from it in declaration order. The constructor copies the
// two sample bases into place, so every test starts from the same pair.
struct Conversao {
    testsupport::TempDir dir;
    QString origem = dir.file(QStringLiteral("origem.fdb"));
    QString destino = dir.file(QStringLiteral("destino.fdb"));
    QString relatorio = dir.file(QStringLiteral("conferencia.csv"));
    // Filled by runProgram through the pointers that executar passes, so they hold the output of
    // the latest run; read them before the next call.
    QString saida;
    QString erro;

    Conversao() {
        movfix::copiarBase(Produto::Balcao, true, origem);
        movfix::copiarBase(Produto::Varejo, false, destino);
    }

    // Always passes direction 1, mode 2, both bases and the report path, then appends extra at the
    // end (the rehearsal test adds --dry-run) and returns the exit code. Each call works on the
    // same destination, so a run sees whatever earlier runs and planted scripts left there.
    int executar(const QStringList& extra = {}) {
        return testsupport::runProgram(
            testsupport::cliPath(),
            QStringList{QStringLiteral("sibling"), QStringLiteral("--direction"), QStringLiteral("1"),
                        QStringLiteral("--mode"), QStringLiteral("2"), QStringLiteral("--source"), origem,
                        QStringLiteral("--dest"), destino, QStringLiteral("--report"), relatorio} +
                extra,
            &saida, &erro);
    }

    // Opens a new connection on each call and returns the single value the query yields; noDestino
    // below does the same for a script.
    QString naDestino(const QString& sql) {
        auto c = testsupport::openFirebird(destino);
        return testsupport::scalar(*c, sql);
    }

    void noDestino(const QString& script) {
        auto c = testsupport::openFirebird(destino);
        testsupport::runScript(*c, script);
    }

    // Every row of every table of the destination, and every generator.
    QStringList retratoDoDestino() {
        // Only user tables are listed: system-flagged relations and views (those with view BLR)
        // are left out, and ORDER BY 1 keeps the table order the same between two snapshots.
        auto c = testsupport::openFirebird(destino);
        const QStringList tabelas =
            movfix::coluna(*c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                              "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
        QStringList retrato = movfix::retrato(*c, tabelas);
        // GEN_ID with step 0 reads each generator without advancing it, so taking a snapshot does
        // not change what it records; each value is appended as NAME=value.
        for (const QString& g :
             movfix::coluna(*c, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM "
                                               "RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            retrato << g + QLatin1Char('=') +
                           testsupport::scalar(*c, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g));
        return retrato;
    }

    // The lines of the conference that carry a difference, as "section|table|item|difference".
    QStringList diferencas() {
        QFile f(relatorio);
        // A missing report yields a marker line instead of an empty list, so the test that expects
        // no differences still fails.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<no report>")};
        QStringList d;
        const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // mid(1) skips the header line. Fields 0, 1, 2 and 5 are kept, and a line is dropped when
        // it has fewer than six fields or an empty sixth field. For example, Tabelas, CAIXA,
        // linhas, two more fields, then -1 becomes Tabelas|CAIXA|linhas|-1.
        for (const QString& linha : linhas.mid(1)) {
            const QStringList c = linha.split(QLatin1Char(','));  // the fields tested hold no comma
            if (c.size() >= 6 && !c[5].isEmpty()) d << QStringList{c[0], c[1], c[2], c[5]}.join(QLatin1Char('|'));
        }
        return d;
    }
};

TEST(ConferenciaCli, ACleanRunShowsNoDifferenceAndALostRowOrAChangedAmountShowExactlyThat) {
    Conversao c;
    ASSERT_EQ(c.executar(), 0) << c.erro.toStdString();
    EXPECT_TRUE(c.saida.contains(QStringLiteral("Nenhuma diferença."))) << c.saida.toStdString();
    EXPECT_EQ(c.diferencas(), QStringList());
    EXPECT_TRUE(QFile::exists(c.dir.file(QStringLiteral("conferencia.html"))));

    // Planted in the destination: a trigger that loses one cash-book row, one that changes one
    // receivable's amount.
    const QString caixa = c.naDestino(QStringLiteral("SELECT MIN(CODIGO) FROM CAIXA"));
    const QString receber = c.naDestino(QStringLiteral("SELECT MIN(CONTROLE) FROM RECEBER"));
    ASSERT_FALSE(caixa.isEmpty());
    ASSERT_FALSE(receber.isEmpty());
    // TESTE_PERDE deletes the row right after it is inserted, so CAIXA ends one row short.
    // TESTE_MUDA adds 1.5 before insert, so the sum of VALOR moves by +1.5000, with four decimals
    // as the report prints it.
    c.noDestino(QStringLiteral("SET TERM ^ ;"
                               "CREATE TRIGGER TESTE_PERDE FOR CAIXA AFTER INSERT POSITION 99 AS BEGIN "
                               "IF (NEW.CODIGO = %1) THEN DELETE FROM CAIXA WHERE CODIGO = NEW.CODIGO; END^"
                               "CREATE TRIGGER TESTE_MUDA FOR RECEBER BEFORE INSERT POSITION 99 AS BEGIN "
                               "IF (NEW.CONTROLE = %2) THEN NEW.VALOR = NEW.VALOR + 1.5; END^"
                               "SET TERM ; ^")
                    .arg(caixa, receber));
    // Still exit 0: the lost row and the changed amount are not refusals, so only the conference
    // can show them.
    ASSERT_EQ(c.executar(), 0) << c.erro.toStdString();
    const QStringList d = c.diferencas();
    EXPECT_TRUE(d.contains(QStringLiteral("Tabelas|CAIXA|linhas|-1"))) << d.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("Valores|RECEBER|soma de VALOR|+1.5000")))
        << d.join(QLatin1Char('\n')).toStdString();
    // CAIXA may show several lines (its amounts move with the lost row), but every other line must
    // be exactly the RECEBER sum.
    for (const QString& linha : d)
        EXPECT_TRUE(linha.contains(QStringLiteral("|CAIXA|")) ||
                    linha == QStringLiteral("Valores|RECEBER|soma de VALOR|+1.5000"))
            << linha.toStdString();
    EXPECT_FALSE(c.saida.contains(QStringLiteral("Nenhuma diferença.")));
}

TEST(ConferenciaCli, ARehearsalFindsTheRefusalsOfTheRealRunAndLeavesTheDestinationAsItWas) {
    Conversao c;
    ASSERT_EQ(c.executar(), 0) << c.erro.toStdString();
    // A customer the destination will refuse.
    const QString cliente = c.naDestino(QStringLiteral("SELECT MIN(CODIGO) FROM CLIENTES"));
    ASSERT_FALSE(cliente.isEmpty());
    // The constraint name is what the refusal message is expected to carry on stderr.
    c.noDestino(QStringLiteral("ALTER TABLE CLIENTES ADD CONSTRAINT TESTE_RECUSA CHECK (CODIGO <> %1);").arg(cliente));
    // Taken after the constraint is added, so the comparison covers only what the rehearsal itself
    // might have written.
    const QStringList antes = c.retratoDoDestino();

    // Exit code 3 is expected whenever rows are refused. The outputs are copied because the next
    // executar overwrites saida and erro.
    ASSERT_EQ(c.executar({QStringLiteral("--dry-run")}), 3) << c.erro.toStdString();
    const QString erroEnsaio = c.erro;
    const QString saidaEnsaio = c.saida;
    EXPECT_TRUE(saidaEnsaio.contains(QStringLiteral("nada foi gravado"))) << saidaEnsaio.toStdString();
    EXPECT_TRUE(erroEnsaio.contains(QStringLiteral("TESTE_RECUSA"))) << erroEnsaio.toStdString();
    EXPECT_EQ(c.retratoDoDestino(), antes);

    ASSERT_EQ(c.executar(), 3) << c.erro.toStdString();
    // The real run first says what its emptying deletes; the rehearsal deletes nothing for good.
    const QString linhaEsvaziamento = c.erro.section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(linhaEsvaziamento.startsWith(QStringLiteral("Antes de gravar, serão apagados ")))
        << c.erro.toStdString();
    // Everything after the real run's first line must equal the rehearsal's stderr exactly: the
    // same refusals, in the same order and words.
    EXPECT_EQ(erroEnsaio, c.erro.section(QLatin1Char('\n'), 1));
    // The rehearsal's stdout is the real run's stdout with DbRehearsal::mensagemNadaGravado and a
    // line break appended.
    EXPECT_EQ(saidaEnsaio, c.saida + DbRehearsal::mensagemNadaGravado + QLatin1Char('\n'));
}

}  // namespace
