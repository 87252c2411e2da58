#pragma once

#include "platform/Db.h"

// The data module: every database component lives here for the life of the process. Engines,
// converters and association sets are handed these components; they never look the module up.
class TDM {
public:
    TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    DbConnection ZConexaoOrigem;
    DbConnection ZConexaoDestino;
    // The dBASE folder behind DbfQuery: protocol "dbase", database = the folder.
    DbConnection conexaoDBase;
    DbQuery zQueryOrigem;
    DbQuery ZQueryDestino;
    DbScript ZSQLProcessorDestino;
    DbScript zsqlProcessorOrigem;
    DbQuery DbfQuery;
    // The row source of a mapped import: zQueryOrigem for an SQL source, DbfQuery for dBASE.
    DbQuery* dsOrigem;

    // Points DbfQuery at a folder without opening it: an unreadable folder shows when the
    // association page lists it, not here.
    void definirPastaDBase(const QString& pasta);
    // Opens the dBASE folder set above, when it is not open yet (throws DbError).
    void garantirDBase();
};
