/*
 * Lists what a conversion source offers: its tables, then the columns of one of them. A dBASE
 * source is a folder whose files are matched by extension. An SQL source runs a catalog statement
 * on zQueryOrigem, chosen by the connection's protocol. Columns come from opening "select * from"
 * the table on zQueryOrigem or DbfQuery. dsOrigem is left pointing at the query used.
 */
#include "app/core/UCatalogoOrigem.h"

#include "app/core/UConexao.h"
#include "app/core/UDM.h"
#include "app/core/UMensagens.h"
#include "records/UAssociacoes.h"
#include "platform/Dbf.h"

#include <QDir>

#include <exception>

namespace {

// A query that did not open gives no names instead of asking it for fields.
QStringList nomesDasColunas(const DbQuery& consulta) {
    return consulta.isOpen() ? consulta.fieldNames() : QStringList();
}

}  // namespace

TCatalogoOrigem::TCatalogoOrigem(TDM& dm, TMensagens& mensagens) : dm_(dm), mensagens_(mensagens) {}

QString TCatalogoOrigem::comandoCatalogo(const QString& protocolo) {
    // Matched by lowercase substring, so "firebird-2.0" selects the Firebird statement. Later
    // matches overwrite earlier ones, and "ado" must be the whole name.
    const QString p = protocolo.toLower();
    QString comando;
    if (p.contains(QLatin1String("firebird")) || p.contains(QLatin1String("interbase")))
        comando = QStringLiteral(
            "SELECT RDB$RELATION_NAME as tabela FROM RDB$RELATIONS WHERE RDB$RELATION_NAME not "
            "like('%$%') order by tabela;");
    if (p.contains(QLatin1String("postgre")))
        comando = QStringLiteral(
            "SELECT tablename as tabela FROM pg_catalog.pg_tables WHERE schemaname NOT IN "
            "('pg_catalog', 'information_schema', 'pg_toast') ORDER BY tabela ");
    // "SHOW TABLES" takes no alias; the information schema of the connected database does.
    if (p.contains(QLatin1String("mysql")))
        comando = QStringLiteral(
            "SELECT table_name AS tabela FROM information_schema.tables WHERE table_schema = "
            "DATABASE() ORDER BY tabela");
    if (p.contains(QLatin1String("sqlite")))
        comando = QStringLiteral(
            "SELECT name AS tabela FROM sqlite_master WHERE type IN ('table', 'view') AND name "
            "NOT LIKE 'sqlite_%' ORDER BY tabela");
    // An Access file keeps its catalog in a table of its own; tables have type 1, and the
    // system's own carry flags.
    if (p == QLatin1String("ado"))
        comando = QStringLiteral("SELECT Name AS tabela FROM MSysObjects WHERE Type = 1 AND Flags = 0 ORDER BY tabela");
    return comando;
}

bool TCatalogoOrigem::listarTabelas(int tipoOrigem, const QString& pasta, QString& extensao, QStringList& tabelas) {
    if (tipoOrigem == toDBase) {
        // extensao is in and out: an empty one becomes ".DBF" for the caller too.
        if (extensao.isEmpty()) extensao = QStringLiteral(".DBF");
        // The folder is expected to end with its separator, e.g. "/dados/" + "*" + ".DBF". The
        // answer is split on CRLF with empty parts dropped.
        const QString lista = listarArquivos(pasta + QLatin1Char('*') + extensao);
        tabelas = lista.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return true;
    }

    DbQuery& consulta = dm_.zQueryOrigem;
    // The query is closed and cleared before it takes the catalog statement.
    consulta.close();
    consulta.clearSql();
    const QString comando = comandoCatalogo(dm_.ZConexaoOrigem.protocol());
    // An unknown protocol leaves tabelas as it was.
    if (comando.isEmpty()) {
        mensagens_.mostrarMensagem(QStringLiteral("Não há como listar as tabelas de uma origem com o protocolo \"%1\".")
                                       .arg(dm_.ZConexaoOrigem.protocol()));
        return false;
    }
    consulta.setSql(comando);
    consulta.open();
    QStringList lidas;
    // Each catalog statement aliases its name column as "tabela", so one read serves them all.
    for (; !consulta.eof(); consulta.next()) lidas << consulta.fieldByName(QStringLiteral("tabela")).asString();
    consulta.close();
    // The list is replaced only after every row was read, so a failure while reading keeps the
    // caller's old list.
    tabelas = lidas;
    return true;
}

QStringList TCatalogoOrigem::listarCampos(int tipoOrigem, const QString& tabela) {
    if (tipoOrigem == toSql) {
        DbQuery& consulta = dm_.zQueryOrigem;
        consulta.close();
        consulta.setSql(QStringLiteral("select * from ") + TAssocia::nomeTabelaSql(tabela));
        // dsOrigem is set before open, so it points here even when open throws.
        dm_.dsOrigem = &consulta;
        consulta.open();
        return nomesDasColunas(consulta);
    }

    DbQuery& consulta = dm_.DbfQuery;
    // Set before the try, so a dBASE source always leaves dsOrigem on DbfQuery.
    dm_.dsOrigem = &consulta;
    try {
        consulta.close();
        consulta.setSql(QStringLiteral("select * from ") + TAssocia::nomeTabelaSql(tabela));
        // The shop's file is only read: its production-index flag (byte 28) stays as it is, since
        // the reader never opens the index, and a read-only folder works.
        dm_.garantirDBase();
        consulta.open();
    } catch (const std::exception& e) {
        mensagens_.mostrarMensagem(QStringLiteral("Não foi possível abrir tabela \"%1\":")
                                       .arg(tabela + QStringLiteral("\r\n") + mensagemDoErro(e)));
    }
    return nomesDasColunas(consulta);
}
