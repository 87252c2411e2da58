// Statements of many rows carried in EXECUTE BLOCKs, against the same statements run row by row:
// every type a parameter may have, accents in each character set, NULLs, and a refused row.

#include "tests/support/TestSupport.h"

#include <QDateTime>

using namespace testsupport;

namespace {

const QString esquema = QStringLiteral(
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), CURTO CHAR(5) CHARACTER SET NONE, "
    "U VARCHAR(10) CHARACTER SET UTF8, VALOR NUMERIC(15,2), D DATE, TS TIMESTAMP, B BOOLEAN, "
    "OBS BLOB SUB_TYPE TEXT, GRANDE BIGINT, PEQUENO SMALLINT, REAL_ DOUBLE PRECISION, H TIME, "
    "BYTES VARCHAR(4) CHARACTER SET OCTETS);");

const QStringList comandos = {
    QStringLiteral("INSERT INTO T VALUES (CAST(:id AS INTEGER), :nome, :curto, :u, CAST(:valor AS NUMERIC(15,4)), "
                   ":d, :ts, :b, :obs, :grande, :pequeno, :real_, :h, :bytes)"),
    QStringLiteral("UPDATE T SET NOME = NOME || ' ''ok''' WHERE ID = :id2"),
};

std::vector<QVariant> linha(int i) {
    const bool nulos = i % 5 == 0;
    const auto ou = [&](const QVariant& v) { return nulos ? QVariant() : v; };
    return {qint64(i), QStringLiteral("AÇÃO %1").arg(i), ou(QStringLiteral("é%1").arg(i % 10)),
            ou(QStringLiteral("ñü€%1").arg(i)),
            // 4 decimals, rounded by the column as the text would be
            QVariant::fromValue(Decimal{qint64(i) * 10007, 4}), ou(QDate(2020, 1, 1).addDays(i)),
            ou(QDateTime(QDate(2021, 2, 3), QTime(4, 5, 6, 7))), ou(i % 2 == 0),
            ou(QStringLiteral("observação longa ").repeated(i % 4 + 1)), ou(qint64(9000000000LL) + i),
            ou(QStringLiteral("%1").arg(i % 300)),  // a text for a number: the server converts it
            ou(1.5 * i), ou(QTime(1, 2, 3)), ou(QByteArray("\x01\x02", 2))};
}

QStringList conteudo(DbConnection& db) {
    QStringList linhas;
    DbQuery q(&db);
    q.setSql(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    q.open();
    for (; !q.eof(); q.next()) {
        QStringList colunas;
        for (int c = 0; c < q.fieldCount(); ++c) colunas << q.field(c).asString();
        linhas << colunas.join(QLatin1Char('|'));
    }
    return linhas;
}

// The same rows through the blocks and through DbScript, row by row.
void compararCom(DbConnection& blocos, DbConnection& umAUm) {
    for (DbConnection* db : {&blocos, &umAUm}) ASSERT_DB(runScript(*db, esquema));
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 1; i <= 150; ++i) {
        auto valores = linha(i);
        valores.push_back(qint64(i));
        linhas.push_back(valores);
    }
    {
        DbTransaction t(blocos);
        DbBlockWriter escritor(blocos, comandos);
        EXPECT_GT(escritor.capacity(), 1);
        ASSERT_DB(escritor.execute(linhas, 0, linhas.size()));
        t.commit();
    }
    {
        DbTransaction t(umAUm);
        DbScript insercao(&umAUm), atualizacao(&umAUm);
        insercao.setScript(comandos[0]);
        atualizacao.setScript(comandos[1]);
        for (const auto& valores : linhas) {
            for (int p = 0; p < 14; ++p) insercao.setParam(p, valores[size_t(p)]);
            atualizacao.setParam(0, valores[14]);
            ASSERT_DB(insercao.execute());
            ASSERT_DB(atualizacao.execute());
        }
        t.commit();
    }
    const QStringList esperado = conteudo(umAUm);
    ASSERT_EQ(esperado.size(), 150);
    EXPECT_EQ(conteudo(blocos), esperado);
}

TEST(Blocos, EveryTypeLeavesWhatRowByRowLeaves) {
    TempDir dir;
    auto blocos = createFirebird(dir.file(QStringLiteral("blocos.fdb")));
    auto umAUm = createFirebird(dir.file(QStringLiteral("um.fdb")));
    compararCom(*blocos, *umAUm);
}

TEST(Blocos, ThroughTheServerToo) {
    const QString servidor = qEnvironmentVariable("TRANSMUTA_FB_SERVER");
    if (servidor.isEmpty()) GTEST_SKIP() << "no Firebird server started for the tests";
    TempDir dir;
    DbParams p;
    p.host = servidor;
    p.user = QStringLiteral("SYSDBA");
    p.password = qEnvironmentVariable("TRANSMUTA_FB_PASSWORD");
    p.database = dir.file(QStringLiteral("servidor.fdb"));
    DbConnection::createFirebirdDatabase(p);
    DbConnection pelaRede;
    pelaRede.params() = p;
    pelaRede.connect();
    auto umAUm = createFirebird(dir.file(QStringLiteral("um.fdb")));
    compararCom(pelaRede, *umAUm);
}

TEST(Blocos, ARefusedRowUndoesItsBlockOnlyAndStopsThere) {
    TempDir dir;
    auto db = createFirebird(dir.file(QStringLiteral("recusa.fdb")));
    ASSERT_DB(runScript(*db, esquema));
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 1; i <= 200; ++i) {
        auto valores = linha(i);
        if (i == 150) valores[1] = QStringLiteral("UM NOME LONGO DEMAIS PARA A COLUNA");
        valores.push_back(qint64(i));
        linhas.push_back(valores);
    }
    db->startTransaction();
    DbBlockWriter escritor(*db, comandos);
    const int k = escritor.capacity();
    ASSERT_GT(k, 1);
    EXPECT_THROW(escritor.execute(linhas, 0, linhas.size()), DbError);
    // The blocks before the refused row's stay; its block and those after it are not written.
    EXPECT_EQ(count(*db, QStringLiteral("T")), (149 / k) * k);
    // A range alone: the rows after the refused one.
    ASSERT_DB(escritor.execute(linhas, 150, linhas.size()));
    EXPECT_EQ(count(*db, QStringLiteral("T")), (149 / k) * k + 50);
    db->commit();
}

}  // namespace
