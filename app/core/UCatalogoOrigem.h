#pragma once

#include <QString>
#include <QStringList>

class TDM;
class TMensagens;

// The source side of the association page: which tables the source offers and which columns
// the selected one has, for a folder of dBASE files or an SQL database.
class TCatalogoOrigem {
public:
    TCatalogoOrigem(TDM& dm, TMensagens& mensagens);

    // The statement that lists an SQL source's tables in a column "tabela", chosen by the
    // protocol name; empty when the protocol has no catalog here.
    static QString comandoCatalogo(const QString& protocolo);

    // CarregarListaTabelasOrigem. dBASE: the files of `pasta` with `extensao` (".DBF" when
    // empty, and `extensao` takes it). SQL: the rows of the catalog statement on the source
    // connection; answers false (and says so) when the protocol has none, the list then
    // keeping what it had. Errors of the source reach the caller.
    bool listarTabelas(int tipoOrigem, const QString& pasta, QString& extensao, QStringList& tabelas);

    // CarregarListaCamposOrigem for `tabela`: points dsOrigem at the chosen query, opens
    // "select * from" the table and answers its column names. A dBASE file has its index flag
    // cleared first; a failure there is shown as "Não foi possível abrir tabela ..." and the
    // answer is what the query offers afterwards. An SQL failure reaches the caller.
    QStringList listarCampos(int tipoOrigem, const QString& tabela);

private:
    TDM& dm_;
    TMensagens& mensagens_;
};
