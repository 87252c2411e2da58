// The direct table copy into a destination reached through the server, where its rows travel in
// blocks, against the same copy into an embedded destination: the same rows, the same numbers
// drawn by the destination's trigger, the same refused rows with the same messages in the same
// order. A destination connection lost in the middle of the copy stops it as a failure of the
// database and leaves the table as it was.

#include "tests/support/TestSupport.h"

using namespace testsupport;

namespace {

const QString origemSql = QStringLiteral(
    "CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, NUM INTEGER, NOME VARCHAR(40), VALOR NUMERIC(15,2), "
    "D DATE, TS TIMESTAMP, OBS BLOB SUB_TYPE TEXT, L BOOLEAN, CURTO CHAR(3), NOTA VARCHAR(3000));");

// Narrower names, a check and a trigger that numbers the rows that come without a number.
const QString destinoSql = QStringLiteral(
    "CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, NUM INTEGER, NOME VARCHAR(12), VALOR NUMERIC(15,2), "
    "D DATE, TS TIMESTAMP, OBS BLOB SUB_TYPE TEXT, L BOOLEAN, CURTO CHAR(3), NOTA VARCHAR(3000), "
    "CONSTRAINT CK_VALOR CHECK (VALOR >= 0));"
    "CREATE SEQUENCE GEN_T;"
    "SET TERM ^ ;"
    "CREATE TRIGGER BI_T FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
    "IF (NEW.NUM IS NULL) THEN NEW.NUM = NEXT VALUE FOR GEN_T; END^"
    "SET TERM ; ^"
    // A row already there: the source's row of the same key is refused.
    "INSERT INTO T (K, NUM, NOME) VALUES (612, 0, 'JA EXISTE');");

constexpr int kLinhas = 1500;

void gerarOrigem(DbConnection& db) {
    runScript(db, origemSql);
    DbTransaction t(db);
    DbScript s(&db);
    s.setScript(QStringLiteral("INSERT INTO T VALUES (:K, :NUM, :NOME, :VALOR, :D, :TS, :OBS, :L, :CURTO, :NOTA)"));
    for (int k = 1; k <= kLinhas; ++k) {
        s.setParam(0, qint64(k));
        // Rows without a number among the first ones only, so the later ones fill whole blocks; one
        // just before a refused row.
        s.setParam(1, (k < 600 && k % 41 == 0) || k == 130 ? QVariant() : QVariant(qint64(k * 3)));
        s.setParam(2,
                   k % 97 == 0 ? QStringLiteral("UM NOME LONGO DEMAIS %1").arg(k) : QStringLiteral("NOME Ç %1").arg(k));
        s.setParam(3, QVariant::fromValue(Decimal{k % 131 == 0 ? -qint64(k) : qint64(k) * 101, 2}));
        s.setParam(4, k % 5 == 0 ? QVariant() : QVariant(QDate(2020, 1, 1).addDays(k)));
        s.setParam(5, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, k % 1000)));
        s.setParam(6, k % 3 == 0 ? QVariant() : QVariant(QStringLiteral("observação %1 ").repeated(k % 4 + 1)));
        s.setParam(7, k % 2 == 0);
        s.setParam(8, k % 11 == 0 ? QString() : QStringLiteral("A%1").arg(k % 10));
        // Short notes in the first rows, which the blocks' texts are fitted to, and longer ones
        // later, among them the refused row 612's.
        s.setParam(9, (k > 100 && k % 50 == 0) || k == 612 ? QStringLiteral("nota longa %1 ").repeated(40).arg(k)
                                                           : QStringLiteral("n%1").arg(k % 7));
        s.execute();
    }
    t.commit();
}

struct Resultado {
    qint64 linhas = 0;
    QStringList recusas;
    std::vector<qint64> lotes;
    QStringList conteudo;
    QString gerador;
};

QStringList conteudo(DbConnection& db) {
    QStringList linhas;
    DbQuery q(&db);
    q.setSql(QStringLiteral("SELECT * FROM T ORDER BY K"));
    q.open();
    for (; !q.eof(); q.next()) {
        QStringList colunas;
        for (int c = 0; c < q.fieldCount(); ++c)
            colunas << (q.field(c).isNull() ? QStringLiteral("<NULL>") : q.field(c).asString());
        linhas << colunas.join(QLatin1Char('|'));
    }
    return linhas;
}

Resultado copiar(DbConnection& origem, DbConnection& destino, const DbCopyRules& regras) {
    Resultado r;
    DbTransaction t(destino);
    DbTableCopy copia(origem, QStringLiteral("SELECT * FROM T ORDER BY K"), destino, regras);
    if (!copia.prepare(QStringLiteral("INSERT INTO T (K, NUM, NOME, VALOR, D, TS, OBS, L, CURTO, NOTA) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        throw DbError(QStringLiteral("cópia direta recusada"));
    r.linhas = copia.run(
        [&](const QStringList& textos, const DbError& e) {
            if (e.isResourceFailure()) throw e;
            r.recusas << textos.join(QLatin1Char('/')) + QStringLiteral(": ") + e.message();
        },
        [&](qint64 n) { r.lotes.push_back(n); }, 100);
    t.commit();
    r.conteudo = conteudo(destino);
    r.gerador = scalar(destino, QStringLiteral("SELECT GEN_ID(GEN_T, 0) FROM RDB$DATABASE"));
    return r;
}

DbParams noServidor(const QString& arquivo) {
    DbParams p;
    p.host = qEnvironmentVariable("TRANSMUTA_FB_SERVER");
    p.user = QStringLiteral("SYSDBA");
    p.password = qEnvironmentVariable("TRANSMUTA_FB_PASSWORD");
    p.database = arquivo;
    return p;
}

class CopiaEmBlocos : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("TRANSMUTA_FB_SERVER").isEmpty())
            GTEST_SKIP() << "no Firebird server started for the tests";
        ASSERT_DB(origem = createFirebird(dir.file(QStringLiteral("origem.fdb"))));
        ASSERT_DB(gerarOrigem(*origem));
        ASSERT_DB(embutido = createFirebird(dir.file(QStringLiteral("embutido.fdb"))));
        ASSERT_DB(runScript(*embutido, destinoSql));
        const DbParams p = noServidor(dir.file(QStringLiteral("servidor.fdb")));
        ASSERT_DB(DbConnection::createFirebirdDatabase(p));
        servidor = std::make_unique<DbConnection>();
        servidor->params() = p;
        ASSERT_DB(servidor->connect());
        ASSERT_DB(runScript(*servidor, destinoSql));
    }

    DbCopyRules regras() const {
        DbCopyRules r;
        // With the product-to-product rules, BIGINTs and BOOLEANs travel as texts and empty
        // texts as NULL: the rows that become NULL then travel alone.
        if (GetParam()) {
            r.emptyTextAsNull = true;
            r.textAsNull = QByteArrayLiteral("Null");
            r.zeroDateAsNull = true;
            r.midnightAsNull = true;
            r.wholeNumbersAndLogicalsAsText = true;
        }
        return r;
    }

    TempDir dir;
    std::unique_ptr<DbConnection> origem, embutido, servidor;
};

TEST_P(CopiaEmBlocos, ThroughTheServerLeavesWhatEmbeddedLeaves) {
    Resultado esperado, pelaRede;
    ASSERT_DB(esperado = copiar(*origem, *embutido, regras()));
    ASSERT_DB(pelaRede = copiar(*origem, *servidor, regras()));
    EXPECT_EQ(esperado.linhas, kLinhas);
    // A long name every 97 rows, a negative value every 131, the key already there.
    ASSERT_EQ(esperado.recusas.size(), kLinhas / 97 + kLinhas / 131 + 1);
    EXPECT_EQ(pelaRede.linhas, esperado.linhas);
    EXPECT_EQ(pelaRede.recusas, esperado.recusas);
    EXPECT_EQ(pelaRede.lotes, esperado.lotes);
    EXPECT_EQ(pelaRede.gerador, esperado.gerador);
    ASSERT_EQ(pelaRede.conteudo.size(), esperado.conteudo.size());
    for (qsizetype i = 0; i < esperado.conteudo.size(); ++i)
        EXPECT_EQ(pelaRede.conteudo[i].toStdString(), esperado.conteudo[i].toStdString());
}

// The destination's attachment ended by the server's administrator while the copy writes: the
// copy stops with a failure of the database, never a refused row, and the table keeps only what
// it had.
TEST_P(CopiaEmBlocos, AConnectionLostMidwayStopsTheCopyAndLeavesTheTable) {
    const QString id = scalar(*servidor, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    DbConnection administrador;
    administrador.params() = noServidor(dir.file(QStringLiteral("servidor.fdb")));
    ASSERT_DB(administrador.connect());
    QStringList recusas;
    bool cortada = false;
    try {
        DbTransaction t(*servidor);
        DbTableCopy copia(*origem, QStringLiteral("SELECT * FROM T ORDER BY K"), *servidor, regras());
        ASSERT_TRUE(
            copia.prepare(QStringLiteral("INSERT INTO T (K, NUM, NOME, VALOR, D, TS, OBS, L, CURTO, NOTA) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        copia.run(
            [&](const QStringList& textos, const DbError& e) {
                if (e.isResourceFailure()) throw e;
                recusas << textos.join(QLatin1Char('/'));
            },
            [&](qint64 n) {
                if (n == 700) {
                    administrador.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ") +
                                          id);
                    cortada = true;
                }
            },
            100);
        t.commit();
        FAIL() << "the copy ended although its connection was lost";
    } catch (const DbError& e) {
        EXPECT_TRUE(cortada);
        EXPECT_TRUE(e.isResourceFailure()) << e.message().toStdString();
    }
    // Only the rows refused before the connection was lost were said.
    for (const QString& r : recusas) EXPECT_LT(r.section(QLatin1Char('/'), 0, 0).toInt(), 800) << r.toStdString();
    DbConnection depois;
    depois.params() = noServidor(dir.file(QStringLiteral("servidor.fdb")));
    ASSERT_DB(depois.connect());
    EXPECT_EQ(count(depois, QStringLiteral("T")), 1);
}

INSTANTIATE_TEST_SUITE_P(Regras, CopiaEmBlocos, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ProductRules" : "PlainRules"; });

}  // namespace
