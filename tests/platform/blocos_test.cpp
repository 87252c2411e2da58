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
    "BYTES VARCHAR(4) CHARACTER SET OCTETS, NOTA VARCHAR(8000));");

const QStringList comandos = {
    QStringLiteral("INSERT INTO T VALUES (CAST(:id AS INTEGER), :nome, :curto, :u, CAST(:valor AS NUMERIC(15,4)), "
                   ":d, :ts, :b, :obs, :grande, :pequeno, :real_, :h, :bytes, :nota)"),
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
            ou(1.5 * i), ou(QTime(1, 2, 3)), ou(QByteArray("\x01\x02", 2)), ou(QStringLiteral("nota %1").arg(i))};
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

// The same rows through the blocks and through DbScript, row by row. `ajustar`: the texts fitted
// to the first ten rows (the long declared note leaves room for more rows in a block), and every
// seventh row's name and note longer than any of those.
void compararCom(DbConnection& blocos, DbConnection& umAUm, bool ajustar = false) {
    for (DbConnection* db : {&blocos, &umAUm}) ASSERT_DB(runScript(*db, esquema));
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 1; i <= 150; ++i) {
        auto valores = linha(i);
        if (ajustar && i > 10 && i % 7 == 0) {
            valores[1] = QStringLiteral("AÇÃO LONGA %1").arg(i);
            valores[14] = QStringLiteral("uma nota bem mais longa que as outras, %1").arg(i);
        }
        valores.push_back(qint64(i));
        linhas.push_back(valores);
    }
    {
        DbTransaction t(blocos);
        DbBlockWriter escritor(blocos, comandos);
        EXPECT_GT(escritor.capacity(), 1);
        if (ajustar) {
            const int antes = escritor.capacity();
            escritor.fitTexts(linhas, 0, 10);
            EXPECT_GT(escritor.capacity(), antes);
        }
        ASSERT_DB(escritor.execute(linhas, 0, linhas.size()));
        t.commit();
    }
    {
        DbTransaction t(umAUm);
        DbScript insercao(&umAUm), atualizacao(&umAUm);
        insercao.setScript(comandos[0]);
        atualizacao.setScript(comandos[1]);
        for (const auto& valores : linhas) {
            for (int p = 0; p < 15; ++p) insercao.setParam(p, valores[size_t(p)]);
            atualizacao.setParam(0, valores[15]);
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

TEST(Blocos, TextsFittedToShortRowsStillTakeLongOnes) {
    TempDir dir;
    auto blocos = createFirebird(dir.file(QStringLiteral("blocos.fdb")));
    auto umAUm = createFirebird(dir.file(QStringLiteral("um.fdb")));
    compararCom(*blocos, *umAUm, true);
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

// Where a block was refused: the row the engine names, or the row whose text is too long for
// its parameter when the engine refused the values before running anything. A range written
// whole leaves nothing behind when one of its rows is refused, in one block or in several.
TEST(Blocos, ARefusalNamesItsRowAndAWholeRangeLeavesNothing) {
    TempDir dir;
    auto db = createFirebird(dir.file(QStringLiteral("onde.fdb")));
    ASSERT_DB(runScript(*db, esquema));
    const auto linhas = [](int quantas, int duplicada, int longa) {
        std::vector<std::vector<QVariant>> todas;
        for (int i = 1; i <= quantas; ++i) {
            auto valores = linha(i);
            if (i == duplicada) valores[0] = qint64(i - 1);
            if (i == longa) valores[1] = QStringLiteral("UM NOME LONGO DEMAIS PARA A COLUNA");
            valores.push_back(qint64(i));
            todas.push_back(valores);
        }
        return todas;
    };
    struct Caso {
        const char* nome;
        int quantas, duplicada, longa;
        qint64 nomeada, suspeita;
    };
    // 3 rows travel in a block of 4, the last row left out; 5 rows in a block of 8.
    for (const Caso& c :
         {Caso{"duplicate key, row 3 of 3", 3, 3, 0, 2, -1}, Caso{"duplicate key, row 4 of 5", 5, 4, 0, 3, -1},
          Caso{"text too long, row 2 of 5", 5, 0, 2, -1, 1},
          Caso{"duplicate key, row 90 of 150", 150, 90, 0, -1, -1}}) {
        SCOPED_TRACE(c.nome);
        db->startTransaction();
        DbBlockWriter escritor(*db, comandos);
        const auto todas = linhas(c.quantas, c.duplicada, c.longa);
        if (c.quantas <= escritor.capacity()) {
            EXPECT_THROW(escritor.execute(todas, 0, todas.size()), DbError);
            EXPECT_EQ(escritor.failedRow(), c.nomeada);
            EXPECT_EQ(escritor.suspectRow(), c.suspeita);
            EXPECT_EQ(count(*db, QStringLiteral("T")), 0);
            // Before the named row, the rows go in; it is refused alone.
            if (c.nomeada > 0) {
                ASSERT_DB(escritor.execute(todas, 0, size_t(c.nomeada)));
                EXPECT_THROW(escritor.execute(todas, size_t(c.nomeada), size_t(c.nomeada) + 1), DbError);
                EXPECT_EQ(count(*db, QStringLiteral("T")), c.nomeada);
            }
        } else {
            EXPECT_THROW(escritor.executeWhole(todas, 0, todas.size()), DbError);
            EXPECT_EQ(count(*db, QStringLiteral("T")), 0);
        }
        db->rollback();
    }
}

}  // namespace
