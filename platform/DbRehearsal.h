#pragma once

// A rehearsal of a whole run on its databases: everything the run writes is rolled back at the
// end, and the generators, whose increments no rollback undoes, are put back to the values they
// had before it started.

#include "platform/Db.h"

#include <QString>

#include <utility>
#include <vector>

class DbRehearsal {
public:
    // Records every user generator of each Firebird connection and starts the rehearsal on it;
    // other connections (dBASE folders, Qt SQL sources) are only read by a run and left alone.
    explicit DbRehearsal(std::vector<DbConnection*> conexoes);
    // Ends the rehearsal if concluir() was not called; errors are swallowed there.
    ~DbRehearsal();
    DbRehearsal(const DbRehearsal&) = delete;
    DbRehearsal& operator=(const DbRehearsal&) = delete;

    // Rolls everything back and restores the generators. Throws DbError when it cannot.
    void concluir();

    static const QString mensagemNadaGravado;  // "Ensaio concluído: nada foi gravado."

private:
    struct Base {
        DbConnection* conexao;
        std::vector<std::pair<QString, qint64>> geradores;
    };
    std::vector<Base> bases_;
    bool concluido_ = false;
};
