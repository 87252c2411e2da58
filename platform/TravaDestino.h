#pragma once

// One run per destination database. A run holds, on an attachment of its own and for as long
// as it lasts, an uncommitted update of the one row of the table TRANSMUTA_EXECUCAO; a second
// run, from this machine or another, meets that row locked and is refused at its start instead
// of writing between the first one's rows. Nothing is committed but the table itself, made the
// first time; a run that dies frees the row with its attachment.

#include "platform/Db.h"

#include <memory>

class TTravaDestino {
public:
    // Opens its own attachment with `destino`'s parameters and takes the lock. Throws DbError:
    // "Outra execução já está gravando nesta base de destino ..." when it is held, or the
    // database's own error when the destination cannot be opened.
    explicit TTravaDestino(const DbParams& destino, bool criarTabela = true);
    ~TTravaDestino();
    TTravaDestino(const TTravaDestino&) = delete;
    TTravaDestino& operator=(const TTravaDestino&) = delete;

    // Only Firebird destinations are locked; any other connection gets no lock. A rehearsal
    // (`ensaio`) must leave the destination exactly as it was, so it makes no table: on a
    // destination no run has locked yet it takes no lock.
    static std::unique_ptr<TTravaDestino> tomar(const DbConnection& destino, bool ensaio = false);

private:
    DbConnection conexao_;
    std::unique_ptr<DbTransaction> transacao_;
};
