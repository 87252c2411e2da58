/*
 * Checks a finished conversion by comparing the engine's own counts, and the data it copied, with
 * what the destination database now holds, writing each finding into a TRelatorio. conversao runs
 * three passes in order. The first compares the row counts per table from the engine's summary
 * with COUNT(*) in the destination. The second sums the decimal columns of movement and financial
 * tables, through the catalog's SELECT on the source and directly on the destination. The third
 * compares each generator's current value with the highest code in its column. A DbError in a
 * single check becomes a report line and the pass moves on.
 */
#include "sibling/UReconciliacao.h"

#include "platform/Db.h"
#include "platform/SqlTexto.h"

#include <QHash>
#include <QSet>

namespace reconciliacao {

namespace {

// Splits the catalog's CRLF-separated text into trimmed, non-blank lines. For example, "A\r\n B
// \r\n\r\n" gives A and B.
QStringList linhas(const QString& texto) {
    QStringList l;
    for (const QString& s : texto.split(QStringLiteral("\r\n")))
        if (!s.trimmed().isEmpty()) l << s.trimmed();
    return l;
}

// The exact numeric columns of a destination table: where money lives.
QStringList colunasMonetarias(DbConnection& destino, const QString& tabela) {
    DbQuery q(&destino);
    // A negative RDB$FIELD_SCALE marks NUMERIC and DECIMAL columns that have decimal places. The
    // table name is upper-cased to match how the catalog stores unquoted names, and TRIM removes
    // the padding of the catalog's name fields.
    q.setSql(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                            "WHERE RF.RDB$RELATION_NAME = %1 AND F.RDB$FIELD_SCALE < 0 "
                            "ORDER BY RF.RDB$FIELD_POSITION")
                 .arg(sqlLiteral(tabela.toUpper())));
    q.open();
    QStringList colunas;
    for (; !q.eof(); q.next()) colunas << q.field(0).asString();
    return colunas;
}

// The column names the catalog's SELECT gives, upper case.
QSet<QString> colunasDoSelect(DbConnection& origem, const QString& select) {
    DbQuery q(&origem);
    // WHERE 1 = 0 makes the query return no rows, so opening it yields the column list without
    // reading any data.
    q.setSql(QStringLiteral("SELECT * FROM (%1) WHERE 1 = 0").arg(select));
    q.open();
    QSet<QString> nomes;
    for (const QString& n : q.fieldNames()) nomes.insert(n.toUpper());
    return nomes;
}

// Every column of the first row as text (what DbConnection::scalar gives for one).
QStringList primeiraLinha(DbConnection& conexao, const QString& sql) {
    DbQuery q(&conexao);
    q.setSql(sql);
    q.open();
    QStringList valores;
    // A query that returns no row gives an empty list, and the caller's value(c) then reads an
    // empty text.
    if (!q.eof())
        for (int c = 0; c < q.fieldCount(); ++c) valores << q.field(c).asString();
    return valores;
}

// A trailing ';' would break the text once it is nested as a derived table. For example, "SELECT *
// FROM X;;" becomes "SELECT * FROM X".
QString semPontoEVirgula(QString sql) {
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
    return sql;
}

}  // namespace

void conversao(DbConnection& origem, DbConnection& destino, const TConverterQuorvix& motor, TRelatorio& relatorio) {
    // Rows: what each table read, wrote and refused against what the destination now holds.
    QStringList ordem;
    QHash<QString, TResumoTabela> porTabela;
    // Summary entries are merged by upper-case name, keeping the first spelling and the first-seen
    // order. For example, Vendas with 10 read, 9 written and 1 refused plus VENDAS with 5, 5 and 0
    // give a single Vendas row of 15, 14 and 1.
    for (const TResumoTabela& t : motor.resumo()) {
        const QString nome = t.tabela.toUpper();
        if (!porTabela.contains(nome)) {
            ordem << nome;
            porTabela.insert(nome, TResumoTabela{t.tabela, 0, 0, 0});
        }
        TResumoTabela& soma = porTabela[nome];
        soma.lidas += t.lidas;
        soma.gravadas += t.gravadas;
        soma.recusadas += t.recusadas;
    }
    for (const QString& nome : ordem) {
        const TResumoTabela& t = porTabela[nome];
        QString detalhe = QStringLiteral("gravadas %1, recusadas %2").arg(t.gravadas).arg(t.recusadas);
        qint64 noDestino = 0;
        try {
            // A failed count leaves noDestino at 0 and adds the reason to the detail, so the table
            // still gets its report line.
            noDestino = destino.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sqlIdentifier(nome))).toLongLong();
        } catch (const DbError& e) {
            detalhe += QStringLiteral("; não foi possível contar no destino: ") + e.message().simplified();
        }
        relatorio.comparar(QStringLiteral("Tabelas"), t.tabela, QStringLiteral("linhas"), t.lidas, noDestino, detalhe);
    }

    // Amounts: the tables a mode adds to the registrations are the movements and financial ones.
    const TSql& sql = motor.sql();
    TSql cadastros;
    // Mode 0 of the same system lists the registration tables. Any table the current mode lists
    // beyond those is one of its movement or financial tables.
    cadastros.definirModo(0);
    cadastros.definirSistema(sql.sistema());
    const QStringList deCadastro = linhas(cadastros.retornarTabelas());
    const QStringList tabelas = linhas(sql.retornarTabelas());
    for (int i = 0; i < tabelas.size(); ++i) {
        const QString tabela = tabelas[i];
        // Tables the engine never reported are skipped as well. A table's position in this list is
        // also the index passed to retornarSqlTabela.
        if (deCadastro.contains(tabela, Qt::CaseInsensitive) || !porTabela.contains(tabela.toUpper())) continue;
        const QString select = semPontoEVirgula(sql.retornarSqlTabela(i));
        try {
            const QSet<QString> copiadas = colunasDoSelect(origem, select);
            QStringList colunas;
            for (const QString& coluna : colunasMonetarias(destino, tabela))
                if (copiadas.contains(coluna.toUpper())) colunas << coluna;
            if (colunas.isEmpty()) continue;
            // Every column summed in one pass of each side: the catalog's SELECT of a movements
            // table joins and scans as much as the copy did, once is enough.
            QStringList naOrigem;
            QStringList noDestino;
            for (const QString& coluna : colunas) {
                // The source side names each column in upper case, matching the derived table's
                // column names. The destination side uses the catalog's own spelling.
                naOrigem << QStringLiteral("SUM(%1)").arg(sqlIdentifier(coluna.toUpper()));
                noDestino << QStringLiteral("SUM(%1)").arg(sqlIdentifier(coluna));
            }
            const QStringList somasOrigem = primeiraLinha(
                origem, QStringLiteral("SELECT %1 FROM (%2)").arg(naOrigem.join(QLatin1Char(',')), select));
            const QStringList somasDestino =
                primeiraLinha(destino, QStringLiteral("SELECT %1 FROM %2")
                                           .arg(noDestino.join(QLatin1Char(',')), sqlIdentifier(tabela.toUpper())));
            // Both result rows follow the order of colunas, so position c pairs the same column on
            // both sides.
            for (qsizetype c = 0; c < colunas.size(); ++c)
                relatorio.compararValores(QStringLiteral("Valores"), tabela, QStringLiteral("soma de ") + colunas[c],
                                          somasOrigem.value(c), somasDestino.value(c));
        } catch (const DbError& e) {
            relatorio.adicionar({QStringLiteral("Valores"),
                                 tabela,
                                 QStringLiteral("somas"),
                                 {},
                                 {},
                                 QStringLiteral("?"),
                                 QStringLiteral("não foi possível somar: ") + e.message().simplified()});
        }
    }

    // Generators: one below the highest code of its column hands out codes already taken.
    const QStringList tabelasGeradores = linhas(sql.retornarTabelasGeradores());
    const QStringList campos = linhas(sql.retornarCamposGeradores());
    const QStringList geradores = linhas(sql.retornarGeradores());
    // The three lists are read in parallel, and the loop stops at the end of the shortest one.
    for (int i = 0; i < tabelasGeradores.size() && i < campos.size() && i < geradores.size(); ++i) {
        try {
            const qint64 maior =
                destino
                    .scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(campos[i], tabelasGeradores[i]))
                    .toLongLong();
            // GEN_ID with an increment of 0 reads the generator's current value without advancing
            // it.
            const qint64 valor =
                destino.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(geradores[i])).toLongLong();
            TLinhaRelatorio linha{QStringLiteral("Geradores"),
                                  tabelasGeradores[i],
                                  geradores[i],
                                  QString::number(maior),
                                  QString::number(valor),
                                  {},
                                  QStringLiteral("maior %1 contra o gerador").arg(campos[i])};
            // Only a generator that lags behind its column gets a difference. A highest code of
            // 120 with a generator at 100 gives -20, while 120 against 100 leaves the difference
            // empty.
            if (valor < maior) linha.diferenca = QString::number(valor - maior);
            relatorio.adicionar(linha);
        } catch (const DbError& e) {
            relatorio.adicionar({QStringLiteral("Geradores"),
                                 tabelasGeradores[i],
                                 geradores[i],
                                 {},
                                 {},
                                 QStringLiteral("?"),
                                 QStringLiteral("não foi possível comparar: ") + e.message().simplified()});
        }
    }
}

}  // namespace reconciliacao
