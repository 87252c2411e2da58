// The engine's own rules on real databases: parameter binding, the report of refused rows, the
// bounded emptying, generator re-alignment, a source table that cannot be opened and the fiscal
// classifications that cannot be written.

#include "tests/sibling/cadastros_fixture.h"

#include <QRegularExpression>

using namespace cadfix;
using testsupport::scalar;

namespace {

// GEN_ID with step 0 returns the generator's current value without advancing it; the name is
// concatenated into the SQL as given.
QString gerador(DbConnection& c, const QString& nome) {
    return scalar(c, QStringLiteral("SELECT GEN_ID(") + nome + QStringLiteral(", 0) FROM RDB$DATABASE"));
}

}  // namespace

TEST(Motor, RegrasDeLigacaoDosParametros) {
    testsupport::TempDir dir;
    std::unique_ptr<DbConnection> c;
    // Only a connection is needed: every case selects a cast from RDB$DATABASE.
    ASSERT_DB(c = criarVazia(esquemas::Produto::Varejo, dir.file("b.fdb")));
    struct Caso {
        const char* expressao;
        QVariant esperado;  // invalid: NULL
    };
    // Exact text Null and an empty string become NULL, while NULL and null stay text. The date
    // 1899-12-30, midnight and the timestamp at that midnight become NULL, while a day later or at
    // noon they keep their value. SMALLINT comes back as qint64, BIGINT's maximum as text, and
    // NUMERIC as Decimal.
    const Caso casos[] = {
        {"CAST('Null' AS VARCHAR(10))", QVariant()},
        {"CAST('NULL' AS VARCHAR(10))", QStringLiteral("NULL")},
        {"CAST('null' AS VARCHAR(10))", QStringLiteral("null")},
        {"CAST('' AS VARCHAR(10))", QVariant()},
        {"CAST(NULL AS VARCHAR(10))", QVariant()},
        {"CAST('ÁGUA' AS VARCHAR(10))", QStringLiteral("ÁGUA")},
        {"CAST('1899-12-30' AS DATE)", QVariant()},
        {"CAST('1899-12-31' AS DATE)", QDate(1899, 12, 31)},
        {"CAST('00:00:00' AS TIME)", QVariant()},
        {"CAST('10:30:00' AS TIME)", QTime(10, 30)},
        {"CAST('1899-12-30 00:00:00' AS TIMESTAMP)", QVariant()},
        {"CAST('1899-12-30 12:00:00' AS TIMESTAMP)", QDateTime(QDate(1899, 12, 30), QTime(12, 0))},
        {"CAST(NULL AS DATE)", QVariant()},
        {"CAST(NULL AS INTEGER)", QVariant()},
        {"CAST(NULL AS NUMERIC(15,4))", QVariant()},
        {"CAST(42 AS SMALLINT)", QVariant::fromValue<qint64>(42)},
        {"CAST(9223372036854775807 AS BIGINT)", QStringLiteral("9223372036854775807")},
        {"CAST(1.0005 AS NUMERIC(15,4))", QVariant::fromValue(Decimal{10005, 4})},
    };
    for (const Caso& caso : casos) {
        DbQuery q(c.get());
        // A one-row SELECT gives field 0 exactly the type of the cast.
        q.setSql(QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(QString::fromUtf8(caso.expressao)));
        ASSERT_DB(q.open());
        const QVariant v = TConverterQuorvix::valorParametro(q, 0);
        SCOPED_TRACE(caso.expressao);
        // NULL-ness must match before any value comparison; a case expecting NULL ends here.
        EXPECT_EQ(v.isValid(), caso.esperado.isValid());
        if (!caso.esperado.isValid()) continue;
        // A Decimal is compared after rescaled(4), so 1.0005 read at another scale still equals
        // {10005, 4}.
        if (caso.esperado.canConvert<Decimal>() && caso.esperado.typeId() == qMetaTypeId<Decimal>()) {
            ASSERT_EQ(v.typeId(), qMetaTypeId<Decimal>());
            EXPECT_EQ(v.value<Decimal>().rescaled(4), caso.esperado.value<Decimal>());
        } else {
            // The type must match as well as the value, so 42 coming back as any type other than
            // qint64 fails.
            EXPECT_EQ(v.typeId(), caso.esperado.typeId());
            EXPECT_EQ(v, caso.esperado);
        }
    }
}

// The copy from message to message follows the same rules as the value-by-value binding: each
// case travels both ways into a column of the destination and arrives the same.
TEST(Motor, CopiaDiretaSegueAsRegrasDaLigacao) {
    testsupport::TempDir dir;
    std::unique_ptr<DbConnection> origem, destino;
    ASSERT_DB(origem = testsupport::createFirebird(dir.file("origem.fdb")));
    ASSERT_DB(destino = testsupport::createFirebird(dir.file("destino.fdb")));
    const struct {
        const char* expressao;
        const char* coluna;
    } casos[] = {
        {"CAST('Null' AS VARCHAR(10))", "VARCHAR(10)"},
        {"CAST('NULL' AS VARCHAR(10))", "VARCHAR(10)"},
        {"CAST('null' AS CHAR(4))", "VARCHAR(10)"},
        {"CAST('Null' AS CHAR(4))", "VARCHAR(10)"},
        {"CAST('' AS VARCHAR(10))", "VARCHAR(10)"},
        {"CAST(NULL AS VARCHAR(10))", "VARCHAR(10)"},
        {"CAST('ÁGUA' AS VARCHAR(10))", "VARCHAR(10)"},
        {"CAST('ÁGUA' AS VARCHAR(10))", "BLOB SUB_TYPE TEXT"},
        {"CAST('Null' AS BLOB SUB_TYPE TEXT)", "BLOB SUB_TYPE TEXT"},
        {"CAST('texto longo' AS BLOB SUB_TYPE TEXT)", "BLOB SUB_TYPE TEXT"},
        {"CAST('' AS BLOB SUB_TYPE TEXT)", "BLOB SUB_TYPE TEXT"},
        {"CAST(x'00FF' AS BLOB SUB_TYPE BINARY)", "BLOB SUB_TYPE BINARY"},
        {"CAST('1899-12-30' AS DATE)", "DATE"},
        {"CAST('1899-12-31' AS DATE)", "DATE"},
        {"CAST('1899-12-30' AS DATE)", "TIMESTAMP"},
        {"CAST('00:00:00' AS TIME)", "TIME"},
        {"CAST('00:00:00.0005' AS TIME)", "TIME"},
        {"CAST('10:30:00.1234' AS TIME)", "TIME"},
        {"CAST('1899-12-30 00:00:00' AS TIMESTAMP)", "TIMESTAMP"},
        {"CAST('1899-12-30 12:00:00' AS TIMESTAMP)", "TIMESTAMP"},
        {"CAST('2024-02-29 23:59:59.9999' AS TIMESTAMP)", "TIMESTAMP"},
        {"CAST(NULL AS INTEGER)", "INTEGER"},
        {"CAST(NULL AS NUMERIC(15,4))", "NUMERIC(15,4)"},
        {"CAST(42 AS SMALLINT)", "INTEGER"},
        {"CAST(-7 AS INTEGER)", "NUMERIC(15,4)"},
        {"CAST(123456789 AS INTEGER)", "SMALLINT"},
        {"CAST(9223372036854775807 AS BIGINT)", "VARCHAR(30)"},
        {"CAST(12 AS BIGINT)", "INTEGER"},
        {"CAST(1.0005 AS NUMERIC(15,4))", "NUMERIC(15,4)"},
        {"CAST(1.0005 AS NUMERIC(15,4))", "NUMERIC(15,2)"},
        {"CAST(2.5 AS DOUBLE PRECISION)", "NUMERIC(15,4)"},
        {"CAST(1.5 AS FLOAT)", "DOUBLE PRECISION"},
        {"TRUE", "VARCHAR(10)"},
        {"FALSE", "BOOLEAN"},
        {"CAST('abcdefghijkl' AS VARCHAR(12))", "VARCHAR(5)"},
        {"CAST('12x' AS VARCHAR(5))", "INTEGER"},
    };
    // n numbers each case's table pair, A0/B0, A1/B1, and so on, so no case reuses another's
    // table.
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.expressao) + " -> " + caso.coluna);
        const QString a = QStringLiteral("A%1").arg(n), b = QStringLiteral("B%1").arg(n);
        ++n;
        for (const QString& t : {a, b})
            ASSERT_DB(testsupport::runScript(*destino, QStringLiteral("CREATE TABLE %1 (V %2);").arg(t, caso.coluna)));
        const QString select =
            QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(QString::fromUtf8(caso.expressao));
        QString erroDireto, erroPorValor;
        {
            // Path A copies the SELECT into the column through DbTableCopy with regrasDaCopia and
            // commits. A refusal reaches the callback as the row's texts joined by / and the
            // message.
            DbTransaction t(*destino);
            DbTableCopy copia(*origem, select, *destino, TConverterQuorvix::regrasDaCopia());
            ASSERT_TRUE(copia.prepare(QStringLiteral("INSERT INTO %1 (V) VALUES (?)").arg(a)));
            ASSERT_DB(copia.run([&](const QStringList& textos, const DbError& e) {
                erroDireto = textos.join('/') + QStringLiteral(": ") + e.message();
            }));
            t.commit();
        }
        {
            // Path B binds the value with valorParametro and inserts it with DbScript. A DbError
            // is formatted as the field's text and the message; with one column this is the same
            // shape as path A's, so the two strings compare.
            DbQuery q(origem.get());
            q.setSql(select);
            ASSERT_DB(q.open());
            DbScript s(destino.get());
            s.setScript(QStringLiteral("INSERT INTO %1 (V) VALUES (:V);").arg(b));
            s.setParam(0, TConverterQuorvix::valorParametro(q, 0));
            try {
                s.execute();
            } catch (const DbError& e) {
                erroPorValor = q.field(0).asString() + QStringLiteral(": ") + e.message();
            }
        }
        // Any difference in error text, stored value or NULL-ness means the two paths disagree for
        // this case.
        EXPECT_EQ(erroDireto, erroPorValor);
        EXPECT_EQ(valores(*destino, QStringLiteral("SELECT V FROM %1").arg(a)),
                  valores(*destino, QStringLiteral("SELECT V FROM %1").arg(b)));
        // Checked on its own because valores shows NULL as <NULL>, which a stored text could also
        // read as.
        EXPECT_EQ(valores(*destino, QStringLiteral("SELECT V IS NULL FROM %1").arg(a)),
                  valores(*destino, QStringLiteral("SELECT V IS NULL FROM %1").arg(b)));
    }
}

// Many batches of rows with a refused one in the middle: the copy from message to message,
// read on its own thread, leaves the destination and the report of the value-by-value copy.
TEST(Motor, CopiaDiretaEmLotesDaOMesmoDestinoERelatorio) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    {
        DbTransaction t(*par->origem);
        DbScript s(par->origem.get());
        s.setScript(QStringLiteral("INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES (:CODIGO, :SERIAL, :GRUPO);"));
        // The codes run from 1000 to 2499, padded to eight digits. Row 700 reuses 1699, which is
        // row 699's code. GRUPO is NULL when k is a multiple of 3, and 1 or 2 otherwise.
        for (int k = 0; k < 1500; ++k) {
            // Row 700 repeats the code of row 699 under another serial: the destination's key
            // refuses it.
            s.setParam(0, QStringLiteral("%1").arg(k == 700 ? 1699 : 1000 + k, 8, 10, QLatin1Char('0')));
            s.setParam(1, QStringLiteral("SN-%1").arg(k));
            s.setParam(2, k % 3 ? QVariant(qint64(k % 3)) : QVariant());
            ASSERT_DB(s.execute());
        }
        t.commit();
    }
    TSql sql;
    sql.definirModo(0);
    sql.definirSistema(1);
    const QStringList tabelas = sql.retornarTabelas().split(QStringLiteral("\r\n"));
    // Same snapshot as retrato in the conversion tests, but with rows joined by ; instead of line
    // breaks.
    const auto retrato = [&] {
        QStringList out;
        for (const QString& t : tabelas) {
            DbQuery q(par->destino.get());
            q.setSql(QStringLiteral("SELECT * FROM ") + t);
            q.open();
            QStringList linhas;
            for (; !q.eof(); q.next()) {
                QStringList campos;
                for (int i = 0; i < q.fieldCount(); ++i)
                    campos << (q.field(i).isNull() ? QStringLiteral("<NULL>") : q.field(i).asString());
                linhas << campos.join(QLatin1Char('|'));
            }
            linhas.sort();
            out << t + QLatin1Char(':') + linhas.join(QLatin1Char(';'));
        }
        return out;
    };
    Execucao direta, porValor;
    // The third argument picks the copy: true for message to message, false for value by value, as
    // the direta flags checked below confirm. The destination snapshot is taken between the two
    // runs.
    ASSERT_DB(direta = converter(*par, 0, true));
    const QStringList destinoDireto = retrato();
    ASSERT_DB(porValor = converter(*par, 0, false));
    EXPECT_EQ(direta.erros, porValor.erros);
    EXPECT_EQ(retrato(), destinoDireto);
    const QStringList linhas = direta.erros.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    // The report opens with the table's name line, then one line per refused row.
    EXPECT_EQ(linhas[0], QStringLiteral("SERIAL"));
    // The refusal in the program's words, the engine's text after them.
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral(" Registro: CODIGO: 1699 -> Erro: ")) &&
                linhas[1].contains(QStringLiteral(" repetido em Serial: já existe um registro com esse ")) &&
                linhas[1].contains(QStringLiteral("(texto do banco: violation of PRIMARY or UNIQUE KEY")))
        << linhas[1].toStdString();
    ASSERT_EQ(direta.resumo.size(), porValor.resumo.size());
    // Row for row, the summaries must agree on rows read, written and refused; only the direta
    // flag differs.
    for (size_t i = 0; i < direta.resumo.size(); ++i) {
        SCOPED_TRACE(direta.resumo[i].tabela.toStdString());
        EXPECT_TRUE(direta.resumo[i].direta);
        EXPECT_FALSE(porValor.resumo[i].direta);
        EXPECT_EQ(direta.resumo[i].lidas, porValor.resumo[i].lidas);
        EXPECT_EQ(direta.resumo[i].gravadas, porValor.resumo[i].gravadas);
        EXPECT_EQ(direta.resumo[i].recusadas, porValor.resumo[i].recusadas);
    }
    const auto serial =
        std::find_if(direta.resumo.begin(), direta.resumo.end(), [](auto& t) { return t.tabela == "SERIAL"; });
    ASSERT_NE(serial, direta.resumo.end());
    // 1501 read: the 1500 planted rows and one more already in the sample source.
    EXPECT_EQ(serial->lidas, 1501);
    EXPECT_EQ(serial->recusadas, 1);
}

TEST(Motor, FormatoDeMoedaDasClassificacoes) {
    const struct {
        Decimal valor;
        const char* texto;
    } casos[] = {
        {{180000, 4}, "18"}, {{75000, 4}, "7.5"}, {{0, 4}, "0"}, {{-1250, 4}, "-0.125"}, {{10005, 4}, "1.0005"}};
    for (const auto& c : casos) EXPECT_EQ(TConverterQuorvix::formatarMoeda(c.valor), QString::fromLatin1(c.texto));
}

// Two refusals in one table: one table-name line, one line per refused row naming its first two
// columns, the database's message after each.
TEST(Motor, LinhasDeRegistrosRecusados) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    // Both rows repeat code 00000001, which the sample already uses, so only the sample's row is
    // written.
    ASSERT_DB(testsupport::runScript(*par->origem,
                                     "INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES ('00000001', 'SN-0002', 1);"
                                     "INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES ('00000001', 'SN-0003', 1);"));
    Execucao r;
    ASSERT_DB(r = converter(*par, 0));
    // The wizard splits the report at every line break, those inside messages included.
    const QStringList linhas = r.erros.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty()) << r.erros.toStdString();
    EXPECT_EQ(linhas.first(), QStringLiteral("SERIAL"));
    // The table name line appears once, however many rows of it are refused.
    EXPECT_EQ(r.erros.count(QStringLiteral("SERIAL\r\n")), 1);
    // The code shows as 1, not as the padded source text.
    const QStringList recusas = linhas.filter(QStringLiteral(" Registro: CODIGO: 1 -> Erro: "));
    ASSERT_EQ(recusas.size(), 2);
    for (const QString& l : recusas)
        EXPECT_TRUE(l.contains(QStringLiteral(" -> Erro: Código 1 repetido em Serial: ")) &&
                    l.contains(QStringLiteral("(texto do banco: violation of PRIMARY or UNIQUE KEY")))
            << l.toStdString();
    // The message appears twice per refusal, the engine's on one line after the program's
    // sentence: each refusal is one line of the report.
    EXPECT_EQ(r.erros.count(QStringLiteral("violation of PRIMARY or UNIQUE KEY")), 4);
    // Three lines: the table name and one line per refusal, so no message broke into extra lines.
    EXPECT_EQ(linhas.size(), 3);
    // The second column is named after the first; the SN-000 prefix matches both planted serials.
    EXPECT_TRUE(r.erros.contains(QStringLiteral("Registro: SERIAL: SN-000")));
    const auto serial = std::find_if(r.resumo.begin(), r.resumo.end(), [](auto& t) { return t.tabela == "SERIAL"; });
    ASSERT_NE(serial, r.resumo.end());
    EXPECT_EQ(serial->lidas, 3);
    EXPECT_EQ(serial->gravadas, 1);
    EXPECT_EQ(serial->recusadas, 2);
    EXPECT_EQ(testsupport::count(*par->destino, "SERIAL"), 1);
}

// A DELETE refused because a later entry refers to its rows succeeds in the next pass; one that
// can never succeed ends the emptying with a report line instead of holding the run forever.
TEST(Motor, EsvaziamentoEmPassadasELimitado) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    Execucao r;
    ASSERT_DB(r = converter(*par, 0));
    ASSERT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    // KITS is emptied before KITS_PROD, which refers to it: a second pass is needed.
    ASSERT_EQ(testsupport::count(*par->destino, "KITS_PROD"), 1);
    // The second run must finish the emptying in passes, reporting nothing and leaving no table
    // unemptied.
    ASSERT_DB(r = converter(*par, 0));
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    EXPECT_TRUE(r.naoEsvaziadas.isEmpty());

    // A table outside the list that refers to KITS keeps it filled for good.
    ASSERT_DB(testsupport::runScript(*par->destino,
                                     "CREATE TABLE PRENDE_KIT (KIT INTEGER REFERENCES KITS (CODIGO));"
                                     "INSERT INTO PRENDE_KIT VALUES (1);"));
    ASSERT_DB(r = converter(*par, 0));
    EXPECT_EQ(r.naoEsvaziadas, QStringList{QStringLiteral("KITS")});
    EXPECT_TRUE(r.erros.startsWith(QStringLiteral("Esvaziamento do destino\r\n Tabela: KITS -> Erro: ")))
        << r.erros.toStdString();
    // Either reference may be the one the engine names in the refusal.
    EXPECT_TRUE(r.erros.contains(QStringLiteral("FK_KITS_PROD_KITS")) ||
                r.erros.contains(QStringLiteral("PRENDE_KIT")));
    // The run went on: the other tables are filled again, the kit is refused as a duplicate.
    EXPECT_EQ(testsupport::count(*par->destino, "CLIENTES"), 4);
    // The old kit stayed, so the copied kit is refused and KITS gets its own section later in the
    // report.
    EXPECT_TRUE(r.erros.contains(QStringLiteral("\r\nKITS\r\n")));
}

TEST(Motor, GeradoresRealinhados) {
    for (int direcao : {1, 0}) {
        SCOPED_TRACE(direcao);
        std::unique_ptr<Par> par;
        ASSERT_DB(par = criarPar(direcao));
        // A table that stays empty in each direction; its generator is set to 99 first to show it
        // is reset.
        const QString vazio = direcao == 1 ? QStringLiteral("GEN_AGENDA") : QStringLiteral("CARGOS_CODIGO_GEN");
        ASSERT_DB(testsupport::runScript(*par->destino, QStringLiteral("SET GENERATOR %1 TO 99;").arg(vazio)));
        Execucao r;
        ASSERT_DB(r = converter(*par, 0));
        // Each generator is realigned to the highest copied key (44 for customer 00044, 12 for
        // seller 012, 42 for stock 42), and an empty table's generator goes to 0.
        if (direcao == 1) {
            EXPECT_EQ(gerador(*par->destino, "GEN_CLIENTES"), "4");
            EXPECT_EQ(gerador(*par->destino, "GEN_ESTOQUE"), "42");
            EXPECT_EQ(gerador(*par->destino, "GEN_CONTATOS"), "2");
            EXPECT_EQ(gerador(*par->destino, "GEN_VENDEDOR"), "2");
        } else {
            EXPECT_EQ(gerador(*par->destino, "GEN_CLIENTE"), "44");
            EXPECT_EQ(gerador(*par->destino, "GEN_ESTOQUE"), "10");
            EXPECT_EQ(gerador(*par->destino, "GEN_V"), "12");
            EXPECT_EQ(gerador(*par->destino, "GEN_FORNECEDOR"), "5");
        }
        EXPECT_EQ(gerador(*par->destino, vazio), "0");
    }
}

// A SELECT that cannot be opened shows the message and stops the run: later tables, the final
// script and the generators are skipped, and the report keeps what came before.
TEST(Motor, TabelaDeOrigemQueNaoAbre) {
    const struct {
        const char* tabela;
        int posicao;
    } casos[] = {{"EMITENTE", 0}, {"UNIDADES", 8}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tabela);
        std::unique_ptr<Par> par;
        ASSERT_DB(par = criarPar(1));
        ASSERT_DB(testsupport::runScript(*par->origem, QStringLiteral("DROP TABLE %1;").arg(caso.tabela)));
        // Duplicates seller code 1 as a number, so a run that reaches VENDEDOR reports a refusal
        // before the stop.
        ASSERT_DB(testsupport::runScript(
            *par->origem, "INSERT INTO VENDEDOR (CODIGO, NOME) VALUES ('1', 'CÓDIGO REPETIDO POR NÚMERO');"));
        Execucao r;
        ASSERT_DB(r = converter(*par, 0));
        ASSERT_EQ(r.mensagens.size(), 1);
        EXPECT_TRUE(
            r.mensagens[0].startsWith(QStringLiteral("Erro ao abrir tabela \"%1\" de origem: \r\n").arg(caso.tabela)))
            << r.mensagens[0].toStdString();
        // The failed table counts as started but gets no summary, so started is one more than
        // summarised.
        EXPECT_EQ(r.tabelasIniciadas.size(), caso.posicao + 1);
        EXPECT_EQ(int(r.resumo.size()), caso.posicao);
        // A later table that was never reached stays empty.
        EXPECT_EQ(testsupport::count(*par->destino, "GRUPOS"), 0);
        if (caso.posicao == 0) {
            EXPECT_TRUE(r.erros.isEmpty());
        } else {
            EXPECT_TRUE(r.erros.startsWith(QStringLiteral("VENDEDOR\r\n Registro: CODIGO: 1")))
                << r.erros.toStdString();
            EXPECT_EQ(testsupport::count(*par->destino, "CLIENTES"), 4);
            EXPECT_EQ(gerador(*par->destino, "GEN_CLIENTES"), "0");  // no re-alignment
        }
    }
}

// A classification that cannot be written is tried once, reported, and the step goes on.
TEST(Motor, ClassificacaoQueNaoGravaEhDesistidaEReportada) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(0));
    // The destination refuses every classification norm.
    ASSERT_DB(
        testsupport::runScript(*par->destino, "ALTER TABLE ICMNORMA ADD CONSTRAINT CK_SEM_NORMA CHECK (UF = 'XX');"));
    Execucao r;
    ASSERT_DB(r = converter(*par, 0));
    EXPECT_TRUE(r.erros.startsWith(QStringLiteral("CLFISCAL\r\n Registro: CODIGO: 001 -> Erro: ")))
        << r.erros.toStdString();
    // Two refusals in total: each classification is tried once and not retried.
    EXPECT_EQ(r.erros.count(QStringLiteral(" Registro: CODIGO: ")), 2);
    // The rows already written under a failed number stay; the stock falls back to '001'.
    EXPECT_EQ(valores(*par->destino, "SELECT CODIGO FROM CLFISCAL ORDER BY CODIGO"), (QStringList{"001", "002"}));
    EXPECT_EQ(testsupport::count(*par->destino, "ICMNORMA"), 0);
    // No code is written back into the source, since none of its norms could be written.
    EXPECT_EQ(valores(*par->origem, "SELECT COUNT(*) FROM EST_ADICIONAIS WHERE COD_ANP IS NOT NULL"), QStringList{"0"});
    // Every stock item falls back to 001.
    EXPECT_EQ(valores(*par->destino, "SELECT DISTINCT COD_TRIB FROM ESTOQUE"), QStringList{"001"});
}
