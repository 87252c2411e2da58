// What the question before a real run counts: the DELETE targets of an emptying script, each
// counted on a real destination as its DELETE would find it, and the sentence the technician reads.

#include "platform/Esvaziamento.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a script with the targets alvosDoScript must return: the text after each DELETE
// FROM up to its semicolon, trimmed, in script order. Lowercase keywords and doubled spaces still
// match, so "delete from  SERIAL\n;" gives SERIAL, and a WHERE clause stays part of its target, as
// "PRODUTOS WHERE CODIGO = 10" shows.
TEST(Esvaziamento, TargetsComeFromEveryDeleteOfTheScript) {
    const struct {
        const char* script;
        QStringList alvos;
    } casos[] = {
        {"DELETE FROM CLIENTES; DELETE FROM CLI_ENDERECOS;DELETE FROM CLI_ADICIONAIS; ",
         {QStringLiteral("CLIENTES"), QStringLiteral("CLI_ENDERECOS"), QStringLiteral("CLI_ADICIONAIS")}},
        {"delete from  SERIAL\n;", {QStringLiteral("SERIAL")}},
        {"DELETE FROM PRODUTOS WHERE CODIGO = 10;", {QStringLiteral("PRODUTOS WHERE CODIGO = 10")}},
        // Statements that delete nothing are not asked about.
        {"ALTER TRIGGER T INACTIVE; UPDATE X SET A = 1;", {}},
        {"", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(esvaziamento::alvosDoScript(QString::fromUtf8(c.script)), c.alvos) << c.script;
}

TEST(Esvaziamento, CountsWhatEachDeleteWouldFindAndLeavesOutEmptyAndMissingTables) {
    testsupport::TempDir dir;
    auto conexao = testsupport::createFirebird(dir.file(QStringLiteral("destino.fdb")));
    testsupport::runScript(*conexao, QStringLiteral("CREATE TABLE CHEIA (CODIGO INTEGER);"
                                                    "CREATE TABLE VAZIA (CODIGO INTEGER);"));
    QString insercoes;
    for (int i = 1; i <= 1200; ++i) insercoes += QStringLiteral("INSERT INTO CHEIA VALUES (%1);").arg(i);
    testsupport::runScript(*conexao, insercoes);

    // VAZIA has no rows and NAO_EXISTE is no table, so both are left out without an error while
    // the rest keep their input order. The WHERE target is counted as its DELETE would see it, so
    // CODIGO <= 1 finds only row 1 of the 1200.
    const auto tabelas =
        esvaziamento::contar(*conexao, {QStringLiteral("VAZIA"), QStringLiteral("CHEIA"), QStringLiteral("NAO_EXISTE"),
                                        QStringLiteral("CHEIA WHERE CODIGO <= 1")});
    ASSERT_EQ(tabelas.size(), 2u);
    EXPECT_EQ(tabelas[0].alvo, QStringLiteral("CHEIA"));
    EXPECT_EQ(tabelas[0].registros, 1200);
    EXPECT_EQ(tabelas[1].alvo, QStringLiteral("CHEIA WHERE CODIGO <= 1"));
    EXPECT_EQ(tabelas[1].registros, 1);

    // The total is 1200 + 1 = 1201, written with a dot as "1.201" and in the plural. A single row
    // takes the singular form, and no targets at all give an empty text.
    EXPECT_EQ(esvaziamento::texto(tabelas),
              QStringLiteral("Antes de gravar, serão apagados 1.201 registros do destino: CHEIA (1.200), "
                             "CHEIA WHERE CODIGO <= 1 (1)."));
    EXPECT_EQ(esvaziamento::texto({tabelas[1]}),
              QStringLiteral("Antes de gravar, será apagado 1 registro do destino: CHEIA WHERE CODIGO <= 1 (1)."));
    EXPECT_TRUE(esvaziamento::texto({}).isEmpty());
}

}  // namespace
