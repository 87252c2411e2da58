// What a run leaves behind when it does not end well: a cancel, a failure of the database, a run
// killed in the middle (simulated by the leftovers it would leave), and the temporary and
// suspended indexes the engine uses for speed.

#include "tests/sibling/cadastros_fixture.h"
#include "tests/sibling/movimentos_fixture.h"

#include <thread>

using namespace cadfix;
using testsupport::scalar;

namespace {

// A second attachment on the destination, inside its own open transaction.
struct OutraConexao {
    std::unique_ptr<DbConnection> c;
    explicit OutraConexao(const QString& caminho) : c(testsupport::openFirebird(caminho)) { c->startTransaction(); }
    ~OutraConexao() {
        if (c->inTransaction()) c->rollback();
    }
};

QString gatilhosInativos(DbConnection& c) {
    return scalar(c,
                  "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'ESTOQUE' AND RDB$TRIGGER_INACTIVE = 1");
}

QString indicesTemporarios(DbConnection& c) {
    return scalar(c, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'TRANSMUTA_TMP_'");
}

}  // namespace

// The stock's DELETE refused (a table outside the emptying list still points at a product): the
// statements around it leave the triggers as they were, the product stays, and no deletion was
// recorded by a trigger that should have been off.
TEST(Seguranca, GatilhosVoltamQuandoOEsvaziamentoFalha) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(0));
    ASSERT_DB(testsupport::runScript(*par->destino,
                                     "INSERT INTO ESTOQUE (CODIGO, NOME) VALUES ('99999999', 'PRESO');"
                                     "CREATE TABLE PRENDE_ESTOQUE (C VARCHAR(8) REFERENCES ESTOQUE (CODIGO));"
                                     "INSERT INTO PRENDE_ESTOQUE VALUES ('99999999');"
                                     "DELETE FROM ESTOQUE_HISTORICO;"));
    Execucao r;
    ASSERT_DB(r = converter(*par, 0));
    EXPECT_TRUE(r.naoEsvaziadas.contains(QStringLiteral("ESTOQUE"))) << r.erros.toStdString();
    EXPECT_EQ(gatilhosInativos(*par->destino), "0");
    EXPECT_EQ(scalar(*par->destino, "SELECT NOME FROM ESTOQUE WHERE CODIGO = '99999999'"), "PRESO");
    EXPECT_EQ(scalar(*par->destino, "SELECT COUNT(*) FROM ESTOQUE_HISTORICO WHERE EVENTO = 'E'"), "0");
}

// What a killed run leaves (a stock trigger off, an index left inactive for a copy, the final
// script's temporary index) is put back at the start of the next run, which says so.
TEST(Seguranca, RestosDeExecucaoInterrompidaSaoReparadosNoInicio) {
    for (int direcao : {0, 1}) {
        SCOPED_TRACE(direcao);
        std::unique_ptr<Par> par;
        ASSERT_DB(par = criarPar(direcao));
        DbConnection& d = *par->destino;
        const QString tabela = direcao == 0 ? QStringLiteral("CLIENTE") : QStringLiteral("CLIENTES");
        QString restos = QStringLiteral(
                             "CREATE INDEX IX_NOME ON %1 (NOME);"
                             "ALTER INDEX IX_NOME INACTIVE;"
                             "COMMENT ON INDEX IX_NOME IS 'Transmuta: inativo durante a cópia';"
                             "CREATE INDEX TRANSMUTA_TMP_%1 ON %1 (NOME);")
                             .arg(tabela);
        if (direcao == 0)
            restos += QStringLiteral("ALTER TRIGGER AIUD_ESTOQUE INACTIVE; ALTER TRIGGER AD_ESTOQUE INACTIVE;");
        ASSERT_DB(testsupport::runScript(d, restos));
        Execucao r;
        ASSERT_DB(r = converter(*par, 0));
        EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
        ASSERT_EQ(r.reparos.size(), direcao == 0 ? 4 : 2) << r.reparos.join(" | ").toStdString();
        if (direcao == 0) {
            EXPECT_TRUE(r.reparos.contains(QStringLiteral("gatilho AIUD_ESTOQUE estava inativo e foi reativado")));
            EXPECT_EQ(gatilhosInativos(d), "0");
        }
        EXPECT_TRUE(r.reparos.contains(QStringLiteral("índice IX_NOME estava inativo e foi reativado")));
        EXPECT_TRUE(r.reparos.contains(QStringLiteral("índice temporário TRANSMUTA_TMP_%1 foi removido").arg(tabela)));
        // Without a handler of its own the note reaches the message callback.
        ASSERT_EQ(r.mensagens.size(), 1);
        EXPECT_TRUE(
            r.mensagens[0].startsWith(QStringLiteral("O destino guardava restos de uma conversão interrompida")));
        EXPECT_EQ(
            scalar(
                d,
                "SELECT COALESCE(RDB$INDEX_INACTIVE, 0) || '/' || COALESCE(CAST(RDB$DESCRIPTION AS VARCHAR(60)), '-') "
                "FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_NOME'"),
            "0/-");
        EXPECT_EQ(indicesTemporarios(d), "0");
        // A second run finds nothing to repair.
        ASSERT_DB(r = converter(*par, 0));
        EXPECT_TRUE(r.reparos.isEmpty());
        EXPECT_TRUE(r.mensagens.isEmpty());
    }
}

// An ordinary index of a table being filled is off during its copy and on again afterwards,
// also when the run stops in the middle of that table.
TEST(Seguranca, IndicesAtivosAoFimDeQualquerExecucao) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    {
        DbTransaction t(*par->origem);
        DbScript s(par->origem.get());
        s.setScript(QStringLiteral("INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES (:CODIGO, :SERIAL, 1);"));
        for (int k = 0; k < 1000; ++k) {
            s.setParam(0, QStringLiteral("%1").arg(1000 + k, 8, 10, QLatin1Char('0')));
            s.setParam(1, QStringLiteral("SN-%1").arg(k));
            ASSERT_DB(s.execute());
        }
        t.commit();
    }
    DbConnection& d = *par->destino;
    ASSERT_DB(testsupport::runScript(d,
                                     "CREATE INDEX IX_SERIAL_GRUPO ON SERIAL (GRUPO);"
                                     "CREATE INDEX IX_SERIAL_TEXTO ON SERIAL (SERIAL);"));
    const QString estado = QStringLiteral(
        "SELECT LIST(TRIM(RDB$INDEX_NAME) || ':' || COALESCE(RDB$INDEX_INACTIVE, 0), ',') FROM "
        "(SELECT RDB$INDEX_NAME, RDB$INDEX_INACTIVE FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IX_SERIAL' "
        "ORDER BY 1)");
    // Once SERIAL is copied its indexes are active again.
    QString depoisDaCopia;
    TCancelamento cancelamento;
    Execucao r;
    ASSERT_DB(r = converter(*par, 0, &cancelamento, [&](const QString& t) {
                  if (t == QStringLiteral("TECNICOS")) depoisDaCopia = scalar(d, estado);
              }));
    EXPECT_EQ(depoisDaCopia, "IX_SERIAL_GRUPO:0,IX_SERIAL_TEXTO:0");
    EXPECT_EQ(scalar(d, estado), "IX_SERIAL_GRUPO:0,IX_SERIAL_TEXTO:0");
    EXPECT_EQ(testsupport::count(d, "SERIAL"), 1001);
    // A run stopped in the middle of SERIAL (a cancel seen after its first batch of rows).
    EXPECT_THROW(converter(*par, 0, &cancelamento,
                           [&](const QString& t) {
                               if (t == QStringLiteral("SERIAL")) cancelamento.solicitar();
                           }),
                 ECancelado);
    EXPECT_EQ(scalar(d, estado), "IX_SERIAL_GRUPO:0,IX_SERIAL_TEXTO:0");
    EXPECT_EQ(scalar(d,
                     "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$DESCRIPTION IS NOT NULL AND RDB$INDEX_NAME STARTING "
                     "WITH 'IX_'"),
              "0");
}

// A cancel asked at a table's start is honoured at the first batch of its rows: the table is
// left as it was before it started (empty: the emptying ran), the tables before it keep their
// rows, and the message names them. Asked while a small table starts, that table completes.
TEST(Seguranca, CancelamentoDesfazATabelaAberta) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    {
        DbTransaction t(*par->origem);
        DbScript s(par->origem.get());
        s.setScript(QStringLiteral("INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES (:CODIGO, :SERIAL, 1);"));
        for (int k = 0; k < 600; ++k) {
            s.setParam(0, QStringLiteral("%1").arg(1000 + k, 8, 10, QLatin1Char('0')));
            s.setParam(1, QStringLiteral("SN-%1").arg(k));
            ASSERT_DB(s.execute());
        }
        t.commit();
    }
    TSql sql;
    sql.definirModo(0);
    sql.definirSistema(1);
    const QStringList tabelas = sql.retornarTabelas().split(QStringLiteral("\r\n"));
    const int posicao = int(tabelas.indexOf(QStringLiteral("SERIAL")));
    ASSERT_GT(posicao, 0);
    TCancelamento cancelamento;
    try {
        converter(*par, 0, &cancelamento, [&](const QString& t) {
            if (t == QStringLiteral("SERIAL")) cancelamento.solicitar();
        });
        FAIL() << "a conversão não foi cancelada";
    } catch (const ECancelado& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Conversão cancelada. Tabelas concluídas: %1. A tabela SERIAL "
                                               "ficou como estava antes de começar.")
                                    .arg(tabelas.mid(0, posicao).join(QStringLiteral(", "))));
    }
    EXPECT_EQ(testsupport::count(*par->destino, "SERIAL"), 0);
    EXPECT_EQ(testsupport::count(*par->destino, "CLIENTES"), 4);
    EXPECT_EQ(testsupport::count(*par->destino, "TECNICOS"), 0);

    // From another thread, before the run reaches its first table.
    cancelamento.reiniciar();
    std::thread outra([&] { cancelamento.solicitar(); });
    outra.join();
    try {
        converter(*par, 0, &cancelamento, {});
        FAIL() << "a conversão não foi cancelada";
    } catch (const ECancelado& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Conversão cancelada antes de concluir alguma tabela."));
    }
}

// A row of the destination locked by another attachment: the copy's INSERT (through a trigger
// that counts the groups) meets a lock conflict, which is no fault of the row. The run stops as
// an error, the table is rolled back and nothing is reported refused.
TEST(Seguranca, ConflitoDeBloqueioParaAExecucaoComoErro) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    ASSERT_DB(testsupport::runScript(*par->destino,
                                     "CREATE TABLE CONTA_GRUPOS (N INTEGER);"
                                     "INSERT INTO CONTA_GRUPOS VALUES (0);"
                                     "SET TERM ^ ;"
                                     "CREATE TRIGGER AI_CONTA_GRUPOS FOR GRUPOS AFTER INSERT AS "
                                     "BEGIN UPDATE CONTA_GRUPOS SET N = N + 1; END^"
                                     "SET TERM ; ^"));
    std::unique_ptr<OutraConexao> outra;
    TCancelamento nenhum;
    try {
        const Execucao r = converter(*par, 0, &nenhum, [&](const QString& t) {
            if (t != QStringLiteral("GRUPOS")) return;
            outra = std::make_unique<OutraConexao>(par->caminhoDestino);
            outra->c->execute(QStringLiteral("UPDATE CONTA_GRUPOS SET N = -1"));
        });
        FAIL() << "a conversão terminou: " << r.erros.toStdString();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isResourceFailure()) << e.message().toStdString() << " " << e.gdsCode();
        EXPECT_TRUE(e.message().contains(QStringLiteral("update conflicts with concurrent update")))
            << e.message().toStdString();
    }
    ASSERT_TRUE(outra);
    outra.reset();
    EXPECT_EQ(testsupport::count(*par->destino, "GRUPOS"), 0);
    EXPECT_EQ(scalar(*par->destino, "SELECT N FROM CONTA_GRUPOS"), "0");
    EXPECT_EQ(testsupport::count(*par->destino, "CLIENTES"), 4);
}

// The final script of Balcao R7 -> Varejo R7 looks each item's sale up by six columns no index
// covers: it runs with a temporary index, which is gone afterwards, and gives the result the
// script gives without it.
TEST(Seguranca, IndiceDeApoioDoScriptFinal) {
    testsupport::TempDir dir;
    const QString origem = dir.file("origem.fdb"), destino = dir.file("destino.fdb");
    ASSERT_DB(movfix::copiarBase(movfix::Produto::Balcao, true, origem));
    ASSERT_DB(movfix::copiarBase(movfix::Produto::Varejo, false, destino));
    Par par;
    par.direcao = 1;
    par.caminhoOrigem = origem;
    par.caminhoDestino = destino;
    ASSERT_DB(par.origem = testsupport::openFirebird(origem));
    ASSERT_DB(par.destino = testsupport::openFirebird(destino));
    Execucao r;
    ASSERT_DB(r = converter(par, 1));
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    DbConnection& d = *par.destino;
    EXPECT_EQ(indicesTemporarios(d), "0");
    const QString itens = QStringLiteral(
        "SELECT LIST(COALESCE(SEQUENCIA, -1), ',') FROM (SELECT SEQUENCIA FROM %1 ORDER BY NOTA, CODIGO, SEQUENCIA)");
    const QString vendas = scalar(d, itens.arg("ITEVENDAS")), servicos = scalar(d, itens.arg("ITESERVICO"));
    ASSERT_NE(scalar(d, "SELECT COUNT(*) FROM ITEVENDAS WHERE SEQUENCIA IS NOT NULL"), "0");
    // The same script without any index of its own, by hand.
    TSql sql;
    sql.definirModo(1);
    sql.definirSistema(1);
    ASSERT_DB(
        testsupport::runScript(d, "UPDATE ITEVENDAS SET SEQUENCIA = NULL; UPDATE ITESERVICO SET SEQUENCIA = NULL;"));
    ASSERT_DB(testsupport::runScript(d, sql.retornarScriptFinal()));
    EXPECT_EQ(scalar(d, itens.arg("ITEVENDAS")), vendas);
    EXPECT_EQ(scalar(d, itens.arg("ITESERVICO")), servicos);
}
