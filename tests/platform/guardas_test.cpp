// The scope guards of transactions and savepoints on a real embedded Firebird file: what stays
// after each way of leaving the scope, with the guard's transaction its own or joined.

#include "tests/support/TestSupport.h"

#include <stdexcept>

using namespace testsupport;

namespace {

enum class Saida { Confirma, Excecao, Cancela };
enum class Transacao { Propria, Juntada };

const char* nome(Saida s) {
    switch (s) {
    case Saida::Confirma: return "confirma";
    case Saida::Excecao: return "excecao";
    case Saida::Cancela: return "cancela";
    }
    return "";
}

class Guardas : public ::testing::Test {
protected:
    void SetUp() override {
        db = createFirebird(dir.file(QStringLiteral("guardas.fdb")));
        ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);")));
    }
    QString ids() {
        return scalar(*db, QStringLiteral("SELECT COALESCE(LIST(ID, ','), '') FROM (SELECT ID FROM T ORDER BY ID)"));
    }
    TempDir dir;
    std::unique_ptr<DbConnection> db;
};

TEST_F(Guardas, TransacaoConformeSaidaEDono) {
    struct Caso {
        Saida saida;
        Transacao transacao;
        bool dentroDepois;  // the connection still inside a transaction when the guard is gone
        QString ficam;      // rows once the outer transaction (if any) commits
    };
    // A joined guard leaves the end to whoever opened the transaction: the row stays for the
    // outer commit whatever way the scope was left.
    const Caso casos[] = {
        {Saida::Confirma, Transacao::Propria, false, QStringLiteral("1")},
        {Saida::Excecao, Transacao::Propria, false, QString()},
        {Saida::Cancela, Transacao::Propria, false, QString()},
        {Saida::Confirma, Transacao::Juntada, true, QStringLiteral("1")},
        {Saida::Excecao, Transacao::Juntada, true, QStringLiteral("1")},
        {Saida::Cancela, Transacao::Juntada, true, QStringLiteral("1")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(nome(c.saida)) + (c.transacao == Transacao::Propria ? " propria" : " juntada"));
        db->execute(QStringLiteral("DELETE FROM T"));
        if (c.transacao == Transacao::Juntada) db->startTransaction();
        try {
            DbTransaction t(*db,
                            c.transacao == Transacao::Propria ? DbTransaction::Mode::Own : DbTransaction::Mode::Join);
            EXPECT_EQ(t.owns(), c.transacao == Transacao::Propria);
            db->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
            switch (c.saida) {
            case Saida::Confirma: t.commit(); break;
            case Saida::Excecao: throw std::runtime_error("recusa");
            case Saida::Cancela: t.rollback(); break;
            }
        } catch (const std::runtime_error&) {}
        EXPECT_EQ(db->inTransaction(), c.dentroDepois);
        if (db->inTransaction()) db->commit();
        EXPECT_EQ(ids(), c.ficam);
    }
}

TEST_F(Guardas, SavepointConformeSaidaEDono) {
    // Row 1 is written before the savepoint, row 2 behind it; only a released savepoint keeps
    // row 2, and the transaction around it goes on either way.
    const Saida saidas[] = {Saida::Confirma, Saida::Excecao, Saida::Cancela};
    for (Transacao transacao : {Transacao::Propria, Transacao::Juntada})
        for (Saida saida : saidas) {
            SCOPED_TRACE(std::string(nome(saida)) + (transacao == Transacao::Propria ? " propria" : " juntada"));
            db->execute(QStringLiteral("DELETE FROM T"));
            if (transacao == Transacao::Juntada) db->startTransaction();
            {
                DbTransaction t(*db,
                                transacao == Transacao::Propria ? DbTransaction::Mode::Own : DbTransaction::Mode::Join);
                db->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
                try {
                    DbSavepoint s(*db, QStringLiteral("GUARDA"));
                    EXPECT_TRUE(s.active());
                    db->execute(QStringLiteral("INSERT INTO T VALUES (2)"));
                    switch (saida) {
                    case Saida::Confirma: s.release(); break;
                    case Saida::Excecao: throw std::runtime_error("recusa");
                    case Saida::Cancela: s.rollback(); break;
                    }
                    EXPECT_FALSE(s.active());
                } catch (const std::runtime_error&) {}
                ASSERT_TRUE(db->inTransaction());
                // The savepoint is gone in every case: its name can be taken again.
                ASSERT_DB(db->savepoint(QStringLiteral("GUARDA")));
                ASSERT_DB(db->releaseSavepoint(QStringLiteral("GUARDA")));
                t.commit();
            }
            if (db->inTransaction()) db->commit();
            EXPECT_EQ(ids(), saida == Saida::Confirma ? QStringLiteral("1,2") : QStringLiteral("1"));
        }
}

TEST_F(Guardas, SavepointDesfeitoPermiteNovaTentativaEForaDeTransacaoNadaFaz) {
    db->startTransaction();
    {
        DbSavepoint s(*db, QStringLiteral("GUARDA"));
        db->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        s.undo();
        EXPECT_TRUE(s.active());
        db->execute(QStringLiteral("INSERT INTO T VALUES (2)"));
        s.release();
    }
    db->commit();
    EXPECT_EQ(ids(), QStringLiteral("2"));

    // Outside a transaction the statement has committed already: nothing to return to.
    try {
        DbSavepoint s(*db, QStringLiteral("GUARDA"));
        EXPECT_FALSE(s.active());
        db->execute(QStringLiteral("INSERT INTO T VALUES (3)"));
        throw std::runtime_error("recusa");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(ids(), QStringLiteral("2,3"));
}

}  // namespace
