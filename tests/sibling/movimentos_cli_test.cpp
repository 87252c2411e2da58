// transmuta-cli sibling on the populated movement fixtures: mode 2 in both directions refuses
// nothing the fixture did not plant, and a second run leaves the same destination.

#include "tests/sibling/movimentos_fixture.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>

using movfix::Produto;

// Runs the CLI in mode 2 for direction 1 and then direction 0. Each direction gets its own
// temporary folder, a populated copy of the source product and an empty copy of the other product
// as destination; direction 1 is Balcao to Varejo and 0 the reverse.
TEST(MovimentosCli, Modo2DuasVezesEmCadaDirecao) {
    for (int direcao : {1, 0}) {
        SCOPED_TRACE(direcao == 1 ? "Balcao -> Varejo" : "Varejo -> Balcao");
        testsupport::TempDir dir;
        const QString origem = dir.file(QStringLiteral("origem.fdb"));
        const QString destino = dir.file(QStringLiteral("destino.fdb"));
        ASSERT_DB(movfix::copiarBase(direcao == 1 ? Produto::Balcao : Produto::Varejo, true, origem));
        ASSERT_DB(movfix::copiarBase(direcao == 1 ? Produto::Varejo : Produto::Balcao, false, destino));
        const QStringList args = {QStringLiteral("sibling"),
                                  QStringLiteral("--direction"),
                                  QString::number(direcao),
                                  QStringLiteral("--mode"),
                                  QStringLiteral("2"),
                                  QStringLiteral("--source"),
                                  origem,
                                  QStringLiteral("--dest"),
                                  destino};
        QStringList retratos;
        // The same arguments run twice against the same destination. Each run's snapshot is kept
        // so that the second run can be compared with the first.
        for (int vez = 0; vez < 2; ++vez) {
            QString saida, erro;
            ASSERT_EQ(testsupport::runProgram(testsupport::cliPath(), args, &saida, &erro), 0) << erro.toStdString();
            // The per-table summary names every movement and financial table, none refusing.
            for (const QString& tabela : movfix::tabelasDestino(direcao))
                EXPECT_TRUE(erro.contains(tabela + QStringLiteral(": lidas"))) << tabela.toStdString();
            // The pattern matches any refusal count that starts with 1 to 9, so "recusadas 0"
            // passes while "recusadas 3" or "recusadas 10" fails.
            EXPECT_FALSE(erro.contains(QRegularExpression(QStringLiteral("recusadas [1-9]")))) << erro.toStdString();
            // This connection is destroyed at the end of each pass, before the next CLI run opens
            // the destination again.
            auto d = testsupport::openFirebird(destino);
            retratos << movfix::retrato(*d, movfix::tabelasDestino(direcao)).join(QLatin1Char('\n'));
        }
        EXPECT_EQ(retratos[0].toStdString(), retratos[1].toStdString());
        auto d = testsupport::openFirebird(destino);
        // Checked after the second run: each table still holds the fixture's count, so repeating
        // the run neither duplicates nor drops rows.
        for (const auto& c : movfix::contagensDestino(direcao))
            EXPECT_EQ(testsupport::count(*d, QString::fromLatin1(c.tabela)), c.linhas) << c.tabela;
    }
}
