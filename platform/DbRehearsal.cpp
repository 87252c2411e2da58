/*
 * Wraps a run on several connections in a rehearsal. The constructor snapshots each Firebird
 * connection's user generators before calling beginRehearsal on it. concluir, or the destructor
 * when concluir was not called, first ends the rehearsal on every recorded connection. Then, in a
 * fresh transaction per connection, it sets back each generator whose value moved.
 */
#include "platform/DbRehearsal.h"

#include "platform/SqlTexto.h"

const QString DbRehearsal::mensagemNadaGravado =
    QStringLiteral("Ensaio concluído: nada foi gravado; as bases ficaram como estavam.");

namespace {

// The names are read first and that query is closed before one GEN_ID query runs per generator. An
// increment of 0 reads the current value without changing it.
std::vector<std::pair<QString, qint64>> lerGeradores(DbConnection& c) {
    std::vector<std::pair<QString, qint64>> geradores;
    QStringList nomes;
    {
        DbQuery q(&c);
        q.setSql(
            QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        q.open();
        for (; !q.eof(); q.next()) nomes << q.field(0).asString();
    }
    for (const QString& nome : nomes) {
        DbQuery q(&c);
        q.setSql(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(sqlIdentifier(nome)));
        q.open();
        geradores.emplace_back(nome, q.field(0).asInt64());
    }
    return geradores;
}

}  // namespace

DbRehearsal::DbRehearsal(std::vector<DbConnection*> conexoes) {
    try {
        for (DbConnection* c : conexoes) {
            // Null, disconnected and non-Firebird connections are skipped, so they are neither
            // ended nor restored later.
            if (!c || !c->isConnected() || !c->isFirebird()) continue;
            bases_.push_back({c, lerGeradores(*c)});
            c->beginRehearsal();
        }
    } catch (...) {
        for (Base& b : bases_) b.conexao->endRehearsal();
        throw;
    }
}

DbRehearsal::~DbRehearsal() {
    if (concluido_) return;
    try {
        concluir();
    } catch (const DbError&) {
        // A destructor must not throw; whoever needs to know calls concluir().
    }
}

void DbRehearsal::concluir() {
    // Marked done before anything can throw, so the destructor never makes a second pass after a
    // failed concluir.
    concluido_ = true;
    // Every connection's rehearsal ends before any generator is compared, so the values read are
    // those left once the rehearsal is over.
    for (Base& b : bases_) b.conexao->endRehearsal();
    for (Base& b : bases_) {
        DbTransaction t(*b.conexao);
        // A generator the rehearsal made is gone with the rollback; the others get their values
        // back, since NEXT VALUE FOR is never rolled back.
        for (const auto& [nome, valor] : lerGeradores(*b.conexao)) {
            // Only a generator present both before and now is compared. One reading 120 now and
            // 100 before is set back to 100.
            for (const auto& [antes, valorAntes] : b.geradores)
                if (antes == nome && valor != valorAntes)
                    b.conexao->execute(
                        QStringLiteral("SET GENERATOR %1 TO %2").arg(sqlIdentifier(nome)).arg(valorAntes));
        }
        // One commit per connection, so restores already committed stay even if a later connection
        // throws.
        t.commit();
    }
}
