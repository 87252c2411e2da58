#pragma once

// Databases of the two sibling products built from the schema files of the project: empty ones
// for a conversion's destination, and populated samples (the demo's source and the tests'
// fixtures), whose rows show the cases the conversion has to handle.

#include "platform/Db.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace esquemas {

enum class Produto { Balcao, Varejo };

// The folder of the schema files, the first of: "schemas" beside the program (a copy carried
// with it), "share/transmuta/schemas" of the tree the program is installed in ("../share" from
// its folder: /usr/bin gives /usr/share, a package unpacked elsewhere gives its own copy), the
// project's own folder (a build tree), the installed share folder. `pastaPrograma`: the
// executable's folder.
QString pastaEsquemas(const QString& pastaPrograma);
// The same for this process (applicationDirPath); without an application, the project's folder.
QString pastaEsquemas();

// The schema files of a product, in the order they must run.
QStringList arquivosEsquema(Produto produto);

// Runs every schema file of the product on an empty database. Throws DbError (the message names
// the file).
void aplicarEsquema(DbConnection& conexao, Produto produto);

// Creates the file through the embedded engine (WIN1252), applies the schema and answers the
// open connection. An existing file is replaced.
std::unique_ptr<DbConnection> criarBase(Produto produto, const QString& caminho);

// Sample registrations of each product (a dozen rows per table at most).
void popularBalcao(DbConnection& conexao);
void popularVarejo(DbConnection& conexao);

}  // namespace esquemas
