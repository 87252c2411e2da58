/*
 * Tests the Access reader from several sides. AccessArquivo lists a file's tables and opens one
 * for row-by-row reading through proxima. accessAbrirCursor and the ado protocol of DbConnection
 * answer a restricted SELECT over one table. AccessGravador writes files of a chosen version, with
 * raw column type codes and with deleted and moved rows. The tests cover the nwind.mdb sample when
 * present, generated files with every type, text encoding round trips, values kept while later
 * rows are read, singles under a comma locale, accepted and refused SQL, and damaged files, which
 * must end in rows or a DbError naming the file.
 */
#include "platform/AccessGravador.h"
#include "platform/AccessReader.h"
#include "platform/AccessSql.h"
#include "platform/Db.h"
#include "tests/support/AccessFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <clocale>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString nwind() { return sharedDir() + QStringLiteral("/access-samples/nwind.mdb"); }

#define SKIP_SEM_AMOSTRAS() \
    if (!QFileInfo::exists(nwind())) GTEST_SKIP() << "no access-samples folder"

// Opens the file afresh on every call. proxima fills l with the next row and returns false at the
// end; l is reused, so each push_back stores a copy of the current row.
std::vector<std::vector<QVariant>> lerTudo(const QString& arquivo, const QString& tabela) {
    AccessArquivo a(arquivo);
    auto t = a.abrirTabela(tabela);
    std::vector<std::vector<QVariant>> linhas;
    std::vector<QVariant> l;
    while (t->proxima(l)) linhas.push_back(l);
    return linhas;
}

// Column names are taken before any fetch, so a query that returns no rows still reports its
// columns.
std::vector<std::vector<QVariant>> lerSql(const QString& arquivo, const QString& sql, QStringList* nomes = nullptr) {
    AccessArquivo a(arquivo);
    auto c = accessAbrirCursor(a, sql);
    if (nomes)
        for (const ColumnInfo& i : c->columns()) *nomes << i.name;
    std::vector<std::vector<QVariant>> linhas;
    std::vector<QVariant> l;
    while (c->fetch(l)) linhas.push_back(l);
    return linhas;
}

// Overwrites bytes in place at an offset without changing the file's size; a failed open only
// returns from this helper.
void alterar(const QString& arquivo, qint64 posicao, const QByteArray& bytes) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(posicao);
    f.write(bytes);
}

// Two bytes, low byte first: for example, 4000 (0x0FA0) gives A0 then 0F.
QByteArray le16(int v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff)); }

// Reads every table of a file to its end: only rows or a DbError may come out.
int lerAteOFim(const QString& arquivo) {
    // Each table that throws counts once, and a file that cannot be opened at all counts once
    // more. The 100000-row cap ends a table whose damaged data keeps yielding rows. Any exception
    // other than DbError escapes and fails the calling test.
    int erros = 0;
    try {
        AccessArquivo a(arquivo);
        for (const QString& nome : a.tabelas()) {
            try {
                auto t = a.abrirTabela(nome);
                std::vector<QVariant> l;
                for (int n = 0; n < 100000 && t->proxima(l); ++n) {}
            } catch (const DbError&) {
                ++erros;
            }
        }
    } catch (const DbError&) {
        ++erros;
    }
    return erros;
}

// Texts of every length past two blocks of sixteen bytes, of one byte per character, with runs of
// two bytes (characters beyond Latin-1) at their start, middle and end, and of two bytes only.
QStringList textosDeCadaForma() {
    // The base is 70 characters long, so n from 0 to 70 yields every prefix, from the empty text
    // to the whole base.
    const QString base = QStringLiteral("Ação Ünïcode, rua São João 1234567890 abcdefghijklmnopqrstuvwxyz ÀÉÎÕÜ");
    QStringList t;
    for (int n = 0; n <= 70; ++n) t << base.left(n);
    // n takes the values 1, 4, …, 40, which is 14 values with four texts each. The euro sign and
    // the Greek letters lie outside Latin-1. Together with the 71 prefixes this gives 127 texts.
    for (int n = 1; n <= 40; n += 3) {
        t << QStringLiteral("€") + base.left(n);
        t << base.left(n) + QStringLiteral("€");
        t << base.left(n) + QStringLiteral("Ωω☃") + base.left(n / 2);
        t << QStringLiteral("€").repeated(n);
    }
    return t;
}

// Rows whose texts change length and go NULL and back, as the reader writes each row over the last.
std::vector<std::vector<QVariant>> linhasVariadas() {
    // Row i: Nome is NULL when i % 5 == 3, else "Nome i " repeated 1 to 4 times. Quando is NULL
    // when i % 7 == 0. Saldo is NULL for odd i, else a Decimal built from i * 12345 and 4. Sinal
    // holds 0 to 2 euro signs. Row 0, for example, has NULL Quando and a zero Saldo; row 3 has
    // NULL Nome and NULL Saldo.
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 0; i < 120; ++i)
        linhas.push_back(
            {qint64(i), i % 5 == 3 ? QVariant() : QVariant(QStringLiteral("Nome %1 ").arg(i).repeated(1 + i % 4)),
             i % 7 == 0 ? QVariant()
                        : QVariant(QDateTime(QDate(1900 + i, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60), Qt::UTC)),
             i % 2 ? QVariant() : QVariant::fromValue(Decimal{qint64(i) * 12345, 4}),
             QStringLiteral("€").repeated(i % 3)});
    return linhas;
}

void gravarVariadas(const QString& arquivo) {
    // A deleted row with Id 999 is placed before row 40, and row 60 is written through
    // linhaMovida. The test reading this file expects exactly the 120 rows of linhasVariadas, in
    // order.
    AccessGravador g(arquivo, 1);
    g.tabela(QStringLiteral("T"), {{QStringLiteral("Id"), 0x04},
                                   {QStringLiteral("Nome"), 0x0a, 100},
                                   {QStringLiteral("Quando"), 0x08},
                                   {QStringLiteral("Saldo"), 0x05},
                                   {QStringLiteral("Sinal"), 0x0a, 10}});
    const auto linhas = linhasVariadas();
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (i == 40) g.linhaApagada({qint64(999), QStringLiteral("apagada")});
        if (i == 60)
            g.linhaMovida(linhas[i]);
        else
            g.linha(linhas[i]);
    }
    g.fechar();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The real Jet 3 file

TEST(AccessAmostra, TabelasELinhasComoOReadmeDiz) {
    SKIP_SEM_AMOSTRAS();
    AccessArquivo a(nwind());
    EXPECT_EQ(a.formato(), QStringLiteral("Jet 3"));
    QStringList tabelas = a.tabelas();
    tabelas.sort();
    EXPECT_EQ(tabelas, (QStringList{"Categories", "Customers", "Employees", "Order Details", "Orders", "Products",
                                    "Shippers", "Suppliers"}));
    // The eight counts add up to 3202, which the final check confirms.
    const std::vector<std::pair<QString, int>> contagens = {
        {"Order Details", 2155}, {"Orders", 830},   {"Products", 77}, {"Shippers", 3},
        {"Categories", 8},       {"Customers", 91}, {"Employees", 9}, {"Suppliers", 29}};
    int total = 0;
    for (const auto& [tabela, linhas] : contagens) {
        EXPECT_EQ(int(lerTudo(nwind(), tabela).size()), linhas) << tabela.toStdString();
        total += linhas;
    }
    EXPECT_EQ(total, 3202);
}

TEST(AccessAmostra, ValoresDeCadaTipo) {
    SKIP_SEM_AMOSTRAS();
    const auto detalhes = lerTudo(nwind(), QStringLiteral("Order Details"));
    ASSERT_FALSE(detalhes.empty());
    EXPECT_EQ(detalhes[0][0].toLongLong(), 10248);
    EXPECT_EQ(detalhes[0][1].toLongLong(), 11);
    EXPECT_EQ(detalhes[0][2].value<Decimal>().toString(), QStringLiteral("14.0000"));  // currency, exact
    EXPECT_EQ(detalhes[0][3].toLongLong(), 12);
    EXPECT_EQ(detalhes[0][4].toDouble(), 0.0);  // single
    // A single keeps the value it was typed as, not its nearest double.
    bool achou = false;
    // The comparison with the double 0.15 is exact. Widening the float nearest 0.15 straight to a
    // double gives a different double, so this passes only when the single is read as it was
    // typed.
    for (const auto& l : detalhes)
        if (l[4].toDouble() == 0.15) achou = true;
    EXPECT_TRUE(achou);

    const auto empregados = lerTudo(nwind(), QStringLiteral("Employees"));
    AccessArquivo a(nwind());
    auto t = a.abrirTabela(QStringLiteral("Employees"));
    // Indexes come from a separately opened table t and are used on the rows that lerTudo read
    // through its own AccessArquivo.
    const auto col = [&](const char* nome) { return size_t(t->indiceColuna(QString::fromLatin1(nome))); };
    EXPECT_EQ(empregados[0][col("LastName")].toString(), QStringLiteral("Davolio"));
    EXPECT_EQ(empregados[0][col("FirstName")].toString(), QStringLiteral("Nancy"));
    EXPECT_EQ(empregados[0][col("Address")].toString(), QStringLiteral("507 - 20th Ave. E.\r\nApt. 2A"));
    EXPECT_EQ(empregados[0][col("BirthDate")].toDateTime(), QDateTime(QDate(1948, 12, 8), QTime(0, 0)));
    EXPECT_EQ(t->colunas()[col("Photo")].coluna.category, FieldCategory::Blob);
    EXPECT_GT(empregados[0][col("Photo")].toByteArray().size(), 1000);  // OLE on a chain of pages
    EXPECT_FALSE(empregados[0][col("Notes")].toString().isEmpty());     // memo

    const auto produtos = lerTudo(nwind(), QStringLiteral("Products"));
    // Column 9 of Products is taken by position.
    EXPECT_EQ(produtos[0][9].metaType().id(), QMetaType::Bool);  // Discontinued
}

TEST(AccessAmostra, TextoNaoAsciiNaPaginaDeCodigoDoArquivo) {
    SKIP_SEM_AMOSTRAS();
    QStringList textos;
    for (const auto& l : lerTudo(nwind(), QStringLiteral("Customers")))
        for (const QVariant& v : l) textos << v.toString();
    // Each of these texts has characters outside ASCII that must be decoded through the file's
    // code page.
    for (const char* esperado : {"México D.F.", "Luleå", "Berguvsvägen  8", "Antonio Moreno Taquería"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado;
}

TEST(AccessAmostra, ProtocoloAdoListaELeComoOAssistente) {
    SKIP_SEM_AMOSTRAS();
    DbConnection c;
    c.setProtocol(QStringLiteral("ado"));
    c.setDatabase(nwind());
    ASSERT_DB(c.connect());
    DbQuery q(&c);
    // Type = 1 and Flags = 0 select only the user tables from the catalog, the same eight that
    // AccessArquivo lists.
    q.setSql(QStringLiteral("SELECT Name AS tabela FROM MSysObjects WHERE Type = 1 AND Flags = 0 ORDER BY tabela"));
    ASSERT_DB(q.open());
    QStringList tabelas;
    for (; !q.eof(); q.next()) tabelas << q.fieldByName(QStringLiteral("tabela")).asString();
    EXPECT_EQ(tabelas, (QStringList{"Categories", "Customers", "Employees", "Order Details", "Orders", "Products",
                                    "Shippers", "Suppliers"}));
    q.close();
    // Constant columns come before table-qualified, double-quoted names whose table name has a
    // space; the answer keeps aliases and column names as written.
    q.setSql(
        QStringLiteral("select  '' as coringa, 0 as AUTOCODIGO, 'S' as FIXOATIVO,\"Order Details\".\"OrderID\","
                       "\"Order Details\".\"UnitPrice\" from \"Order Details\""));
    ASSERT_DB(q.open());
    EXPECT_EQ(q.fieldNames(), (QStringList{"coringa", "AUTOCODIGO", "FIXOATIVO", "OrderID", "UnitPrice"}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("AUTOCODIGO")).asInt(), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FIXOATIVO")).asString(), QStringLiteral("S"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OrderID")).asInt(), 10248);
    EXPECT_EQ(q.fieldByName(QStringLiteral("UnitPrice")).asDecimal().toString(), QStringLiteral("14.0000"));
    // The ado connection runs only SELECTs, so a DELETE must throw.
    EXPECT_THROW(c.execute(QStringLiteral("delete from Orders")), DbError);
}

// ---------------------------------------------------------------------------------------------
// Generated files: every type, both page formats of Jet 4 and ACE

TEST(AccessTipos, CadaTipoLidoComoFoiEscrito) {
    TempDir dir;
    // Each of the two writer versions produces its own file, and every check runs once per
    // version.
    for (int versao : {1, 3}) {
        SCOPED_TRACE(versao);
        const QString arquivo = dir.file(QStringLiteral("tipos%1.mdb").arg(versao));
        gravarAccessTipos(arquivo, versao);
        AccessArquivo a(arquivo);
        EXPECT_EQ(a.tabelas(), QStringList{QStringLiteral("Tipos Todos")});
        auto t = a.abrirTabela(QStringLiteral("tipos todos"));  // case ignored
        QStringList nomes;
        for (const AccessColuna& c : t->colunas()) nomes << c.nome;
        EXPECT_EQ(nomes, tiposTodosColunas());
        const auto lidas = lerTudo(arquivo, QStringLiteral("Tipos Todos"));
        const auto esperadas = tiposTodosLinhas();
        ASSERT_EQ(lidas.size(), esperadas.size());  // the deleted row left out, the moved one read once
        for (size_t r = 0; r < esperadas.size(); ++r)
            for (size_t k = 0; k < esperadas[r].size(); ++k) {
                SCOPED_TRACE(nomes[int(k)].toStdString() + " row " + std::to_string(r));
                const QVariant& e = esperadas[r][k];
                const QVariant& l = lidas[r][k];
                EXPECT_EQ(l.isValid(), e.isValid());
                if (!e.isValid()) continue;
                if (e.metaType().id() == qMetaTypeId<Decimal>())
                    EXPECT_EQ(l.value<Decimal>().toString(), e.value<Decimal>().toString());
                else if (e.metaType().id() == QMetaType::Double)
                    EXPECT_EQ(l.toDouble(), e.toDouble());
                else
                    EXPECT_EQ(l, e) << l.toString().left(80).toStdString();
            }
    }
}

// Values the reader cannot be sure of are refused with the column's name, never guessed; the
// other columns of the same rows still read.
TEST(AccessTipos, ValoresIlegiveisSaoRecusados) {
    TempDir dir;
    struct Caso {
        const char* nome;
        AccessColunaEscrita coluna;
        QVariant valor;
        int versao;
        const char* motivo;
    };
    // Each case holds a column spec, the value written, the writer version and a fragment the
    // error must contain. The numeric case writes no value here; its bad bytes are patched in
    // below.
    const std::vector<Caso> casos = {
        {"data depois de 9999", {QStringLiteral("Quando"), 0x08}, 2958466.5, 1, "data fora do intervalo"},
        {"data antes do ano 100", {QStringLiteral("Quando"), 0x08}, -700000.0, 1, "data fora do intervalo"},
        {"data não finita", {QStringLiteral("Quando"), 0x08}, std::nan(""), 1, "data fora do intervalo"},
        {"coluna calculada", {QStringLiteral("Total"), 0x07, 0, 18, 0, true}, 2.0, 3, "calculada"},
        {"data estendida", {QStringLiteral("Quando"), 0x14, 42}, QByteArray(42, '0'), 3, "estendida"},
        {"tipo complexo", {QStringLiteral("Anexos"), 0x12}, qint64(7), 3, "complexo"},
        {"numérico de 20 dígitos", {QStringLiteral("N"), 0x10, 0, 28, 0}, QVariant(), 1, "18 dígitos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = dir.file(QString::fromUtf8(c.nome) + QStringLiteral(".mdb"));
        {
            AccessGravador g(arquivo, c.versao);
            g.tabela(QStringLiteral("T"), {{QStringLiteral("Id"), 0x04}, c.coluna});
            // A copy, because the case is const.
            QVariant valor = c.valor;
            g.linha({qint64(1), valor});
            g.fechar();
        }
        // The file is written again with a known Decimal, and 4 bytes are overwritten just before
        // where that value's bytes are found.
        if (QString::fromUtf8(c.nome).startsWith(QStringLiteral("numérico"))) {
            // 10^20: written by hand, the writer keeps to 64 bits. The row is the catalog's
            // neighbour: find the 17 bytes by their sign byte.
            AccessGravador g(arquivo, 1);
            g.tabela(QStringLiteral("T"), {{QStringLiteral("Id"), 0x04}, c.coluna});
            g.linha({qint64(1), QVariant::fromValue(Decimal{0x7abcdef012345678LL, 0})});
            g.fechar();
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray tudo = f.readAll();
            const QByteArray marca = QByteArray::fromHex("f0debc7a78563412");
            const qsizetype onde = tudo.indexOf(marca);
            // A position above 0 also keeps onde - 4 from being negative when the file is seeked.
            ASSERT_GT(onde, 0);
            f.seek(onde - 4);
            f.write(QByteArray::fromHex("05000000"));  // a third word: far beyond 64 bits
        }
        // Reading the table must throw. The error must contain the reason, the column name in
        // double quotes, and the file path.
        try {
            lerTudo(arquivo, QStringLiteral("T"));
            ADD_FAILURE() << "read without error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.motivo))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"") + c.coluna.nome + QStringLiteral("\"")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(arquivo)) << e.message().toStdString();
        }
        // Selecting only Id must still give the one row, so the unreadable value fails only the
        // column that holds it.
        const auto ids = lerSql(arquivo, QStringLiteral("select Id from T"));
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0][0].toLongLong(), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Texts, and values the caller keeps while the rows go by

TEST(AccessTextos, CadaTamanhoECadaMisturaLidosComoForamEscritos) {
    const QStringList textos = textosDeCadaForma();
    for (const QString& t : textos) {
        // This first pass checks the writer's encoder against the reader's decoder directly, with
        // no file in between.
        const QByteArray bytes = AccessGravador::textoJet4(t);
        EXPECT_EQ(accessTextoJet4(bytes.constData(), int(bytes.size())), t) << t.toStdString();
    }
    // In a table, three times over: rows fill the pages from their ends, so texts also end at the
    // last bytes of a page.
    TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("textos.mdb"));
    {
        AccessGravador g(arquivo, 1);
        g.tabela(QStringLiteral("Textos"), {{QStringLiteral("Id"), 0x04}, {QStringLiteral("Texto"), 0x0a, 255}});
        for (int vez = 0; vez < 3; ++vez)
            for (int i = 0; i < textos.size(); ++i) g.linha({qint64(vez * 1000 + i), textos[i]});
        g.fechar();
    }
    for (const char* sql : {"select * from Textos", "select Texto, Id from Textos"}) {
        SCOPED_TRACE(sql);
        const auto linhas = lerSql(arquivo, QString::fromLatin1(sql));
        ASSERT_EQ(linhas.size(), size_t(3 * textos.size()));
        // The text is column 1 for select * and column 0 for "select Texto, Id".
        const int texto = QByteArray(sql).startsWith("select *") ? 1 : 0;
        for (const auto& l : linhas) {
            const int i = int(l[size_t(1 - texto)].toLongLong() % 1000);
            ASSERT_LT(i, textos.size());
            EXPECT_EQ(l[size_t(texto)].toString(), textos[i]) << i;
        }
    }
}

TEST(AccessSql, ValoresGuardadosNaoMudamComAsLinhasSeguintes) {
    TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("variadas.mdb"));
    gravarVariadas(arquivo);
    // The deleted row left out, the moved one read where its pointer stands.
    const auto esperadas = linhasVariadas();
    struct Caso {
        const char* sql;
        // -1 marks the constant 'k' column, which has no written counterpart.
        std::vector<int> colunas;  // of each answer's column in the written row
    };
    const std::vector<Caso> casos = {
        {"select * from T", {0, 1, 2, 3, 4}},
        {"select Sinal, Nome, Id, Nome, 'k' as K from T", {4, 1, 0, 1, -1}},
        {"select * from T where Id >= 0", {0, 1, 2, 3, 4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        DbConnection conexao;
        conexao.setProtocol(QStringLiteral("ado"));
        conexao.setDatabase(arquivo);
        // Connect and open here raise no assertion; a failure in them shows up as an exception or
        // as a wrong row count below.
        conexao.connect();
        DbQuery q(&conexao);
        q.setSql(QString::fromLatin1(c.sql));
        q.open();
        // Every value kept as the query hands it over, compared only once the table is read.
        std::vector<std::vector<QVariant>> guardadas;
        for (; !q.eof(); q.next()) {
            guardadas.emplace_back();
            // rawValue is stored for every row before any comparison, so a value whose storage a
            // later row overwrites would differ when checked.
            for (int k = 0; k < q.fieldCount(); ++k) guardadas.back().push_back(q.rawValue(k));
        }
        ASSERT_EQ(guardadas.size(), esperadas.size());
        for (size_t r = 0; r < esperadas.size(); ++r)
            for (size_t k = 0; k < c.colunas.size(); ++k) {
                const QVariant& lida = guardadas[r][k];
                const QVariant e =
                    c.colunas[k] < 0 ? QVariant(QStringLiteral("k")) : esperadas[r][size_t(c.colunas[k])];
                EXPECT_EQ(lida.isValid(), e.isValid()) << r << " " << k;
                // Decimals are compared by text; any other value is compared only when valid, its
                // NULL case having been settled by the validity check above.
                if (e.metaType().id() == qMetaTypeId<Decimal>()) {
                    EXPECT_EQ(lida.value<Decimal>().toString(), e.value<Decimal>().toString()) << r << " " << k;
                } else if (e.isValid()) {
                    EXPECT_EQ(lida, e) << r << " " << k << " " << lida.toString().toStdString();
                }
            }
    }
}

// The import asks for a table's columns with "WHERE 1 = 0": the answer has them and no rows, and
// no row is read, so not even an unreadable one stops it.
TEST(AccessSql, CondicaoFalsaEntreConstantesSoDaAsColunas) {
    TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("ilegivel.mdb"));
    {
        AccessGravador g(arquivo, 1);
        g.tabela(QStringLiteral("T"), {{QStringLiteral("Id"), 0x04}, {QStringLiteral("Quando"), 0x08}});
        // The number here is the same one that the date-after-9999 case uses.
        g.linha({qint64(1), 2958466.5});  // after 9999-12-31: refused when read
        g.fechar();
    }
    QStringList nomes;
    // With WHERE 1 = 0 no row is decoded, so the refused date never comes up, yet both column
    // names are returned.
    EXPECT_TRUE(lerSql(arquivo, QStringLiteral("SELECT * FROM T WHERE 1 = 0"), &nomes).empty());
    EXPECT_EQ(nomes, (QStringList{"Id", "Quando"}));
    EXPECT_TRUE(lerSql(arquivo, QStringLiteral("select Id from T where 'a' = 'b' order by Id")).empty());
    // With a true condition the rows are read. SELECT * reaches Quando and throws, while selecting
    // only Id returns the one row.
    EXPECT_THROW(lerSql(arquivo, QStringLiteral("SELECT * FROM T WHERE 1 = 1")), DbError);
    EXPECT_EQ(lerSql(arquivo, QStringLiteral("SELECT Id FROM T WHERE 1 = 1")).size(), 1u);
}

// A single is read through its shortest decimal text. Where the user's locale writes decimals
// with a comma (as in Brazil, which the program's users set their machines to), 0.1 stays 0.1.
TEST(AccessTipos, SimplesComVirgulaDecimalNoLocal) {
    TempDir dir;
    // The locale is built into a folder of the test's own, from the sources of the locales package.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/pt_BR")))
        GTEST_SKIP() << "no locale sources (package locales)";
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"), dir.file(QStringLiteral("pt_BR.UTF-8"))});
    ASSERT_TRUE(localedef.waitForFinished(60000));
    ASSERT_EQ(localedef.exitCode(), 0) << localedef.readAllStandardError().toStdString();
    // LOCPATH points the C library at the folder holding the locale built above. The LC_NUMERIC
    // change applies to the whole process, so it is undone after the read.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"), nullptr);
    // Confirms that the comma really became the decimal point before the file is read.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    const QString arquivo = dir.file(QStringLiteral("tipos.mdb"));
    gravarAccessTipos(arquivo);
    std::vector<std::vector<QVariant>> lidas;
    // The catch turns a DbError into a failure and lets the code go on, so the locale and LOCPATH
    // are restored even when the read fails.
    try {
        lidas = lerTudo(arquivo, QStringLiteral("Tipos Todos"));
    } catch (const DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    std::setlocale(LC_NUMERIC, antes.c_str());
    qunsetenv("LOCPATH");
    // Only the Peso column is checked. It must be equal to what was written, row by row.
    const int peso = int(tiposTodosColunas().indexOf(QStringLiteral("Peso")));
    ASSERT_EQ(lidas.size(), tiposTodosLinhas().size());
    for (size_t r = 0; r < lidas.size(); ++r)
        EXPECT_EQ(lidas[r][size_t(peso)], tiposTodosLinhas()[r][size_t(peso)]) << r;
}

// ---------------------------------------------------------------------------------------------
// The SELECTs an Access source answers

TEST(AccessSql, ComandosDoAssistente) {
    TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("loja.mdb"));
    gravarAccessLoja(arquivo, 5);
    QStringList nomes;
    // The query uses an empty and a numeric constant, an escaped quote ('x''y' read as x'y), a
    // table-qualified quoted name, a bracketed name, an alias, a quoted column in WHERE, a string
    // comparison, ORDER BY position 4 descending, and a trailing semicolon.
    auto linhas =
        lerSql(arquivo,
               QStringLiteral("select  '' as coringa, 0 as AUTOCODIGO, 'x''y' as FIXONOME, Clientes.\"Nome\", "
                              "[Endereço], c.Cidade from Clientes c where \"Código\" >= 2 and UF = 'sp' "
                              "order by 4 desc;"),
               &nomes);
    EXPECT_EQ(nomes, (QStringList{"coringa", "AUTOCODIGO", "FIXONOME", "Nome", "Endereço", "Cidade"}));
    // Four customers match. Ordered by Nome descending, "Cliente Ação 5" comes first and "Cliente
    // Ação 2" last.
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0][3].toString(), QStringLiteral("Cliente Ação 5"));
    EXPECT_EQ(linhas[0][2].toString(), QStringLiteral("x'y"));
    EXPECT_EQ(linhas[0][0].toString(), QString());
    EXPECT_EQ(linhas[3][3].toString(), QStringLiteral("Cliente Ação 2"));

    EXPECT_EQ(lerSql(arquivo, QStringLiteral("select * from \"Produtos da Loja\" where Preço > 4.5")).size(), 2u);
    EXPECT_EQ(lerSql(arquivo, QStringLiteral("select * from Clientes where CPF is null")).size(), 5u);
    EXPECT_EQ(lerSql(arquivo, QStringLiteral("SELECT Name AS tabela FROM MSysObjects WHERE Type = 1 AND Flags = 0 "
                                             "ORDER BY tabela"))
                  .size(),
              2u);

    // Each statement must throw a DbError whose message contains the fragment. Among them are
    // functions, even inside a subquery, more than one table, OR, a cut-off WHERE, an unclosed
    // quote, unknown names, a statement that is not a SELECT, and an ORDER BY position past the
    // columns.
    const std::vector<std::pair<const char*, const char*>> recusados = {
        {"select count(*) from Clientes", "funções"},
        {"SELECT COUNT(*) FROM (select * from Clientes) TRANSMUTA_CONTAGEM", "funções"},
        {"select * from Clientes, Produtos", "uma tabela"},
        {"select * from Clientes where Nome = 'a' or Nome = 'b'", "OR"},
        {"select Nome from Clientes where", "esperava"},
        {"select \"Nome from Clientes", "aspas"},
        {"select Nada from Clientes", "\"Nada\" não existe"},
        {"select * from Fornecedores", "não há tabela \"Fornecedores\""},
        {"select Outra.Nome from Clientes", "\"Outra\" não está"},
        {"delete from Clientes", "esperava SELECT"},
        {"select * from Clientes order by 9", "posição"},
    };
    for (const auto& [sql, motivo] : recusados) {
        SCOPED_TRACE(sql);
        try {
            lerSql(arquivo, QString::fromUtf8(sql));
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(motivo))) << e.message().toStdString();
        }
    }
}

TEST(AccessSql, ProtocolosSemServidorDizemPorque) {
    DbConnection c;
    // One connection object is reused for every protocol. Each must refuse and name both itself
    // and its need for a server.
    for (const char* p : {"mssql", "sybase", "oracle", "oracle-9i", "ASA7", "ASA8", "ASA9"}) {
        c.setProtocol(QString::fromLatin1(p));
        try {
            c.connect();
            ADD_FAILURE() << p;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(p))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("exige um servidor"))) << e.message().toStdString();
        }
    }
    TempDir dir;
    c.setProtocol(QStringLiteral("ado"));
    c.setDatabase(dir.file(QStringLiteral("nao-existe.mdb")));
    // The ado protocol with a missing file must fail naming the file and leave the connection
    // closed.
    try {
        c.connect();
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nao-existe.mdb"))) << e.message().toStdString();
    }
    EXPECT_FALSE(c.isConnected());
}

// ---------------------------------------------------------------------------------------------
// Damage: every damaged file ends in rows or an error that names the file, never a crash.

TEST(AccessDanos, ArquivosDanificadosSaoRecusados) {
    TempDir dir;
    const QString modelo = dir.file(QStringLiteral("modelo.mdb"));
    gravarAccessTipos(modelo);
    // Page 3 holds the table's definition, page 4 its first data page (page 1 the usage maps).
    struct Dano {
        const char* nome;
        qint64 posicao;
        QByteArray bytes;
        qint64 cortarEm = -1;
    };
    // The cut file keeps 3 pages plus 100 bytes, so it ends inside the definition page.
    const std::vector<Dano> danos = {
        {"cabeçalho", 4, QByteArray("Outra coisa")},
        {"arquivo cortado", 0, {}, 4096 * 3 + 100},
        {"definição que não é definição", 3 * 4096, QByteArray(1, '\x07')},
        {"colunas demais", 3 * 4096 + 45, le16(4000)},
        {"índices demais", 3 * 4096 + 51, QByteArray::fromHex("ffffff7f")},
        {"mapa de uso fora do arquivo", 3 * 4096 + 55, QByteArray::fromHex("00ffffff")},
        {"linha em posição impossível", 4 * 4096 + 14, le16(0x1fff)},
        {"contagem de linhas impossível", 4 * 4096 + 12, le16(3000)},
        {"definição em ciclo", 3 * 4096 + 4, QByteArray::fromHex("03000000")},
    };
    for (const Dano& d : danos) {
        SCOPED_TRACE(d.nome);
        const QString arquivo = dir.file(QString::fromUtf8(d.nome) + QStringLiteral(".mdb"));
        QFile::remove(arquivo);
        ASSERT_TRUE(QFile::copy(modelo, arquivo));
        // Owner read and write are set so that alterar and resize can change the copy.
        QFile(arquivo).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (!d.bytes.isEmpty()) alterar(arquivo, d.posicao, d.bytes);
        if (d.cortarEm >= 0) QFile(arquivo).resize(d.cortarEm);
        try {
            // Every table is read to its end, and getting through all of them with no error is a
            // failure.
            for (const QString& nome : AccessArquivo(arquivo).tabelas()) lerTudo(arquivo, nome);
            ADD_FAILURE() << "read without error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(arquivo)) << e.message().toStdString();
        }
    }
}

// Bytes changed at random all over a file: rows or errors, and the reader never hangs.
TEST(AccessDanos, BytesTrocadosAoAcaso) {
    TempDir dir;
    const QString modelo = dir.file(QStringLiteral("modelo.mdb"));
    gravarAccessTipos(modelo);
    QFile m(modelo);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QByteArray original = m.readAll();
    // A fixed seed makes the 300 rounds make the same changes on every run.
    QRandomGenerator gerador(20261215);
    int comErro = 0;
    for (int rodada = 0; rodada < 300; ++rodada) {
        QByteArray bytes = original;
        // Each round makes 1 to 8 changes, each placed in one of the first five pages.
        const int trocas = 1 + int(gerador.bounded(8));
        for (int i = 0; i < trocas; ++i) {
            // Mostly the pages that matter: catalog, definition, rows.
            const int pagina = int(gerador.bounded(5));
            bytes[pagina * 4096 + int(gerador.bounded(4096))] = char(gerador.bounded(256));
        }
        const QString arquivo = dir.file(QStringLiteral("r.mdb"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // The count is of rounds with at least one error. At least one round must be refused, and
        // finishing the loop at all shows that no round hung.
        comErro += lerAteOFim(arquivo) > 0;
    }
    EXPECT_GT(comErro, 0);
}
