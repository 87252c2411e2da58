/*
 * Holds a lock per destination database as an uncommitted UPDATE of row 1 of TRANSMUTA_EXECUCAO,
 * on a connection of its own. The constructor connects, creates the table and its row when
 * allowed, then opens a transaction and runs the update. When another run holds the row, the
 * update fails as a resource failure, which is rethrown with a readable message. The destructor
 * drops the transaction before disconnecting. tomar decides whether a lock is taken at all.
 */
#include "platform/TravaDestino.h"

namespace {

const QString tabela = QStringLiteral("TRANSMUTA_EXECUCAO");

bool existeTabela(DbConnection& c) {
    DbQuery q(&c);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(tabela));
    q.open();
    return q.field(0).asInt() > 0;
}

void criarTabela(DbConnection& c) {
    // Table creation and row insertion run in separate transactions, so the table exists and is
    // committed before the row is inserted.
    try {
        DbTransaction t(c);
        c.execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, INICIO TIMESTAMP)").arg(tabela));
        t.commit();
    } catch (const DbError&) {
        // Another run may have made it at the same moment; only its absence is an error.
        if (!existeTabela(c)) throw;
    }
    try {
        DbTransaction t(c);
        // The row is inserted only when missing, so repeated or concurrent creation leaves exactly
        // one row with ID 1.
        c.execute(QStringLiteral("INSERT INTO %1 (ID) SELECT 1 FROM RDB$DATABASE "
                                 "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE ID = 1)")
                      .arg(tabela));
        t.commit();
    } catch (const DbError& e) {
        // The row inserted by a run starting beside this one is as good as ours.
        if (!e.isResourceFailure() && e.sqlCode() != -803) throw;
    }
}

}  // namespace

TTravaDestino::TTravaDestino(const DbParams& destino, bool criar) {
    conexao_.params() = destino;
    conexao_.connect();
    if (!existeTabela(conexao_)) {
        // In a rehearsal on a destination without the table, the object is built with no
        // transaction and holds no lock.
        if (!criar) return;
        criarTabela(conexao_);
    }
    transacao_ = std::make_unique<DbTransaction>(conexao_);
    try {
        conexao_.execute(QStringLiteral("UPDATE %1 SET INICIO = CURRENT_TIMESTAMP WHERE ID = 1").arg(tabela));
    } catch (const DbError& e) {
        // The transaction is dropped before the exception leaves, since the constructor is failing
        // and the destructor will not run.
        transacao_.reset();
        if (!e.isResourceFailure()) throw;
        throw DbError(QStringLiteral("Outra execução já está gravando nesta base de destino (%1). "
                                     "Aguarde o fim dela antes de começar outra.")
                          .arg(destino.database),
                      e.sql(), e.sqlCode(), e.gdsCode());
    }
}

TTravaDestino::~TTravaDestino() {
    // Rolled back, never committed: the lock leaves nothing behind.
    transacao_.reset();
    try {
        conexao_.disconnect();
    } catch (const DbError&) {}
}

std::unique_ptr<TTravaDestino> TTravaDestino::tomar(const DbConnection& destino, bool ensaio) {
    // Any protocol other than Firebird gives nullptr. A rehearsal passes criar = false, so it
    // never creates the table.
    if (!DbConnection::isFirebirdProtocol(destino.protocol())) return nullptr;
    return std::make_unique<TTravaDestino>(destino.params(), !ensaio);
}
