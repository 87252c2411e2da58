// The Paradox reader, alone and as a table of a "dbase" folder: versions, every field type, NULLs,
// the data-block chain, the memo file, code pages, and damaged or encrypted files.

#include "platform/Csv.h"
#include "platform/Db.h"
#include "platform/Dbf.h"
#include "platform/DbfCharsets.h"
#include "platform/ParadoxReader.h"
#include "tests/support/ParadoxEscrita.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace pxtest;
using testsupport::TempDir;

namespace {

// Renders one value for the joined record strings: an invalid QVariant (a NULL field) becomes
// "<null>", a byte array becomes "0x" plus lowercase hex, and anything else takes the CSV text
// form, so the expected strings can hold dates, decimals and blobs alike.
QString texto(const QVariant& v) {
    if (!v.isValid()) return QStringLiteral("<null>");
    if (v.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    return textoCsv(v);
}

// Every record as "value|value|...", and the warnings the reading left.
struct Lido {
    QStringList colunas;
    QStringList linhas;
    QStringList avisos;
};

// Opens a fresh reader, takes the column names, then pulls records with next() until it returns
// false. Warnings are taken only after the loop because they are gathered while records are read.
// A DbError thrown by the constructor or by next() is not caught here; the damage test relies on
// that.
Lido ler(const QString& caminho, const DbfOptions& opcoes = {}) {
    ParadoxReader leitor(caminho, opcoes);
    Lido l;
    for (const ColumnInfo& c : leitor.columns()) l.colunas << c.name;
    std::vector<QVariant> linha;
    while (leitor.next(linha)) {
        QStringList valores;
        for (const QVariant& v : linha) valores << texto(v);
        l.linhas << valores.join(QLatin1Char('|'));
    }
    l.avisos = leitor.takeWarnings();
    return l;
}

// Joins lines with newlines so a whole table or a warning list compares as one string and prints
// readably on failure.
QString juntos(const QStringList& l) { return l.join(QLatin1Char('\n')); }

// The table every version reads: one field of each type it has, three records, the last all NULL.
ParadoxWriter todosOsTipos(quint8 versao) {
    ParadoxWriter w(versao);
    // Versions 3 and 4 get only the seven base fields, 9 adds the v4 group and 12 adds both
    // groups. These thresholds decide the column lists expected in
    // EveryVersionReadsEveryTypeItHas.
    const bool v4 = versao >= 5;
    const bool v5 = versao >= 10;
    w.campo("Nome", Alpha, 12).campo("Valor", Numero, 8).campo("Preco", Dinheiro, 8).campo("Qtd", Curto, 2);
    w.campo("Nasc", Data, 4).campo("Memo", Memo, 15).campo("Foto", Grafico, 10);
    if (v4)
        w.campo("Cod", Longo, 4).campo("Ativo", Logico, 1).campo("Bin", Binario, 10).campo("Fmt", MemoFormatado, 10);
    if (v4) w.campo("Ole", Ole, 10);
    if (v5) {
        w.campo("Hora", Hora, 4).campo("Quando", DataHora, 8).campo("Seq", AutoIncremento, 4);
        w.campo("Exato", Bcd, 2).campo("Bytes", Bytes, 3);
    }
    // Builds one record from the base values plus whichever version groups apply, so each row
    // literal below lists every field once and the writer receives only those that exist.
    auto linha = [&](std::vector<QByteArray> base, std::vector<QByteArray> v4s, std::vector<QByteArray> v5s) {
        if (v4) base.insert(base.end(), v4s.begin(), v4s.end());
        if (v5) base.insert(base.end(), v5s.begin(), v5s.end());
        w.registro(base);
    };
    // The graphic blob is an 8-byte prefix followed by the BMP. Bytes 4 to 7 hold the BMP length
    // in little-endian order: 2 + 5000 = 5002 = 0x138A, stored as 8A 13 00 00. The reader is
    // expected to return only the BMP, without the prefix.
    const QByteArray bmp = QByteArray("BM") + QByteArray(5000, 'p');
    QByteArray grafico = QByteArray("\x01\x00\x00\x01", 4);
    grafico += QByteArray("\x00\x00\x00\x00", 4);
    const quint32 n = quint32(bmp.size());
    for (int i = 0; i < 4; ++i) grafico[4 + i] = char((n >> (8 * i)) & 0xFF);
    grafico += bmp;
    // First record: a value in every field. The hora argument is 11·3600000 + 11·60000 + 11000 =
    // 40271000 ms, read back as 11:11:11. bcd(-4050, 2) reads back as -40.50.
    linha({"Ana", duplo(12.5), duplo(1234.56), curto(-7), data(QDate(2024, 1, 31)), w.blob(QByteArray("curto"), 15),
           w.blob(grafico, 10)},
          {longo(100000), logico(true), w.blob(QByteArray("\x00\x01\x02\xff", 4), 10), w.blob(QByteArray(40, 'f'), 10),
           w.blob(QByteArray(5000, 'o'), 10)},
          {hora(11 * 3600000 + 11 * 60000 + 11000), dataHora(QDateTime(QDate(2003, 6, 10), QTime(11, 11, 11))),
           longo(1), bcd(-4050, 2), QByteArray("\x01\x02\x03", 3)});
    // Second record: an empty QByteArray ({}) is written as a NULL field, so Foto, Bin, Fmt, Ole
    // and Bytes read as <null> while the other fields carry edge values such as zero and the date
    // 0001-01-01.
    linha({"Jo\xe3o",
           duplo(-0.25),
           duplo(0),
           curto(0),
           data(QDate(1, 1, 1)),
           w.blob(QByteArray("um memo mais longo que o l\xed"
                             "der"),
                  15),
           {}},
          {longo(-1), logico(false), {}, {}, {}},
          {hora(0), dataHora(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 500))), longo(2), bcd(0, 2), {}});
    // Third record: every group is empty, so every field of every version is NULL.
    linha({}, {}, {});
    return w;
}

}  // namespace

TEST(ParadoxReader, EveryVersionReadsEveryTypeItHas) {
    struct Caso {
        quint8 versao;
        const char* colunas;
        const char* linhas;
    };
    // Expected hex of the BMP: "BM" as 424d followed by 5000 'p' bytes as 70. The writer's 8-byte
    // prefix is not part of it.
    const QString bmpHex = QStringLiteral("0x424d") + QString(QStringLiteral("70")).repeated(5000);
    const Caso casos[] = {
        {3, "Nome|Valor|Preco|Qtd|Nasc|Memo|Foto",
         "Ana|12.5|1234.56|-7|2024-01-31|curto|BMP\n"
         "João|-0.25|0|0|0001-01-01|um memo mais longo que o líder|<null>\n"
         "<null>|<null>|<null>|<null>|<null>|<null>|<null>"},
        {4, "Nome|Valor|Preco|Qtd|Nasc|Memo|Foto",
         "Ana|12.5|1234.56|-7|2024-01-31|curto|BMP\n"
         "João|-0.25|0|0|0001-01-01|um memo mais longo que o líder|<null>\n"
         "<null>|<null>|<null>|<null>|<null>|<null>|<null>"},
        {9, "Nome|Valor|Preco|Qtd|Nasc|Memo|Foto|Cod|Ativo|Bin|Fmt|Ole",
         "Ana|12.5|1234.56|-7|2024-01-31|curto|BMP|100000|True|0x000102ff|FMT|OLE\n"
         "João|-0.25|0|0|0001-01-01|um memo mais longo que o líder|<null>|-1|False|<null>|<null>|<null>\n"
         "<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"},
        {12, "Nome|Valor|Preco|Qtd|Nasc|Memo|Foto|Cod|Ativo|Bin|Fmt|Ole|Hora|Quando|Seq|Exato|Bytes",
         "Ana|12.5|1234.56|-7|2024-01-31|curto|BMP|100000|True|0x000102ff|FMT|OLE|11:11:11|2003-06-10 "
         "11:11:11|1|-40.50|0x010203\n"
         "João|-0.25|0|0|0001-01-01|um memo mais longo que o líder|<null>|-1|False|<null>|<null>|<null>|00:00:00|"
         "1999-12-31 23:59:59.500|2|0.00|<null>\n"
         "<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|"
         "<null>|<null>"},
    };
    // Writes and reads back the same table for each version. The expected rows are compared after
    // the BMP, FMT and OLE placeholders are expanded, and a clean read must leave no warnings.
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.versao));
        TempDir dir;
        const ParadoxWriter w = todosOsTipos(c.versao);
        w.salvar(dir.file(QStringLiteral("TIPOS.DB")));
        const Lido l = ler(dir.file(QStringLiteral("TIPOS.DB")));
        EXPECT_EQ(l.colunas.join(QLatin1Char('|')), QString::fromLatin1(c.colunas));
        QString esperado = QString::fromUtf8(c.linhas);
        esperado.replace(QStringLiteral("BMP"), bmpHex);
        esperado.replace(QStringLiteral("FMT"), QStringLiteral("0x") + QString(QStringLiteral("66")).repeated(40));
        esperado.replace(QStringLiteral("OLE"), QStringLiteral("0x") + QString(QStringLiteral("6f")).repeated(5000));
        EXPECT_EQ(juntos(l.linhas), esperado);
        EXPECT_TRUE(l.avisos.isEmpty()) << juntos(l.avisos).toStdString();
    }
}

// What a query shows of each type: the categories the import converts from.
TEST(ParadoxReader, ColumnsCarryTheirCategories) {
    TempDir dir;
    todosOsTipos(12).salvar(dir.file(QStringLiteral("T.DB")));
    const ParadoxReader r(dir.file(QStringLiteral("T.DB")));
    std::vector<FieldCategory> categorias;
    for (const ColumnInfo& c : r.columns()) categorias.push_back(c.category);
    const std::vector<FieldCategory> esperadas = {
        FieldCategory::Text,    FieldCategory::Decimal,  FieldCategory::Decimal, FieldCategory::Integer,
        FieldCategory::Date,    FieldCategory::Blob,     FieldCategory::Blob,    FieldCategory::Integer,
        FieldCategory::Logical, FieldCategory::Blob,     FieldCategory::Blob,    FieldCategory::Blob,
        FieldCategory::Time,    FieldCategory::DateTime, FieldCategory::Integer, FieldCategory::Decimal,
        FieldCategory::Blob};
    EXPECT_EQ(categorias, esperadas);
    // Column 15 is Exato, the BCD field written with 2 decimals. Column 0 is Nome, the
    // 12-character alpha field.
    EXPECT_EQ(r.columns()[15].scale, 2);
    EXPECT_EQ(r.columns()[0].size, 12);
}

// Records come in the order of the chain, whatever the physical order of the blocks; free blocks
// between them are skipped; keyed tables read alike.
TEST(ParadoxReader, FollowsTheBlockChainAndSkipsFreeBlocks) {
    // All four combinations of shuffled physical blocks and keyed or unkeyed tables must give the
    // same result.
    for (const bool embaralhado : {false, true})
        for (const bool chave : {false, true}) {
            SCOPED_TRACE(QStringLiteral("embaralhado %1 chave %2").arg(embaralhado).arg(chave).toStdString());
            TempDir dir;
            ParadoxWriter w(12);
            // Ten records at three per block make four blocks holding 3, 3, 3 and 1 records, so
            // the chain has to be followed across several blocks and into a partly filled last
            // one.
            w.campo("N", Longo, 4).registrosPorBloco(3).embaralhar(embaralhado).chaveada(chave);
            for (int i = 1; i <= 10; ++i) w.registro({longo(i)});
            w.salvar(dir.file(QStringLiteral("C.DB")));
            const Lido l = ler(dir.file(QStringLiteral("C.DB")));
            EXPECT_EQ(l.linhas, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
            EXPECT_TRUE(l.avisos.isEmpty()) << juntos(l.avisos).toStdString();
        }
}

// The code-page word, then the language driver's name, then the bytes; a page given on purpose wins.
TEST(ParadoxReader, CodePageFromTheHeaderTheDriverNameOrTheBytes) {
    struct Caso {
        quint8 versao;
        int palavra;
        QByteArray driver;
        QByteArray bytes;  // "Ação" in some page
        int forcada;
        int esperada;
        const char* texto;
    };
    // Cases with a header code-page word use that word. With the word at 0, the driver name
    // decides. With neither, the bytes decide. Where forcada is nonzero, the forced page is
    // expected even against a header word, as in the last case.
    const Caso casos[] = {
        {12, 1252, "ANSIINTL", "A\xe7\xe3o", 0, 1252, "Ação"},
        {9, 850, "intl850", "A\x87\xc6o", 0, 850, "Ação"},
        {9, 0, "intl850", "A\x87\xc6o", 0, 850, "Ação"},
        {12, 0, "ANSIINTL", "A\xe7\xe3o", 0, 1252, "Ação"},
        {9, 866, "cyrr", "\x80\xa1\xa2", 0, 866, "Абв"},
        {4, 0, "", "A\x87\xc6o", 0, 850, "Ação"},
        {4, 0, "", "A\xe7\xe3o", 0, 1252, "Ação"},
        {4, 0, "", "\x80\xa1\xa2", 866, 866, "Абв"},
        {12, 1252, "ANSIINTL", "A\x87\xc6o", 850, 850, "Ação"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bytes.toHex().toStdString() + " v" + std::to_string(c.versao));
        TempDir dir;
        ParadoxWriter w(c.versao, c.palavra, c.driver);
        w.campo(c.bytes.startsWith('A') ? "Ra\xe7\xe3o" : "Nome", Alpha, 10);
        // The same sample bytes go into five records. Only the first record is compared, after the
        // row count is checked.
        for (int i = 0; i < 5; ++i) w.registro({c.bytes});
        w.salvar(dir.file(QStringLiteral("P.DB")));
        DbfOptions o;
        o.forcedCodepage = c.forcada;
        const ParadoxReader r(dir.file(QStringLiteral("P.DB")), o);
        // Checks the page on a separate reader before reading the rows, and prints the reader's
        // stated reason when the page is wrong.
        EXPECT_EQ(r.codepage(), c.esperada) << r.codepageReason().toStdString();
        const Lido l = ler(dir.file(QStringLiteral("P.DB")), o);
        ASSERT_EQ(l.linhas.size(), 5);
        EXPECT_EQ(l.linhas[0], QString::fromUtf8(c.texto));
    }
}

// The comparison of cp850 and Windows-1252 and the detection serve Paradox tables as they serve dBASE.
TEST(ParadoxReader, CharsetSampleComparesTheTwoWesternPages) {
    TempDir dir;
    ParadoxWriter w(4, 0, "");
    w.campo("Nome", Alpha, 10).campo("N", Curto, 2);
    // One record holds a non-ASCII byte and one does not. The expectations below show each row's
    // flag and how the byte differs between the two pages.
    w.registro({"Jos\x82", curto(1)}).registro({"Ana", curto(2)});
    w.salvar(dir.file(QStringLiteral("S.DB")));
    const DbfCharsetSample s = dbfCharsetSample(dir.file(QStringLiteral("S.DB")), 10);
    EXPECT_EQ(s.textColumns, QStringList{QStringLiteral("Nome")});
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_TRUE(s.rows[0].nonAscii);
    EXPECT_FALSE(s.rows[1].nonAscii);
    EXPECT_EQ(s.rows[0].cp850[0], QStringLiteral("José"));
    EXPECT_EQ(s.rows[0].windows1252[0], QString::fromUtf16(u"Jos\u201A"));
    // The detected page for this sample is 850, the reading in which the first row's Nome is
    // "José".
    EXPECT_EQ(s.codepage, 850);
}

// A .DB file is a table of the folder like a .DBF: by name with or without its extension, with
// WHERE, ORDER BY and the warnings of the connection.
TEST(ParadoxReader, FolderSelectReadsParadoxTables) {
    TempDir dir;
    ParadoxWriter w(12);
    w.campo("Codigo", Longo, 4).campo("Nome", Alpha, 20).campo("Nasc", Data, 4);
    w.registro({longo(2), "Bia", data(QDate(2000, 2, 29))});
    w.registro({longo(1), "Ana", data(QDate(1990, 5, 1))});
    // The third record has a date that the connection cannot give as a date.
    w.registro({longo(3), "Caio", QByteArray("\x7f\xff\xfe\x92", 4)});  // a day before year 1
    w.salvar(dir.file(QStringLiteral("CLIENTES.DB")));
    DbConnection c;
    c.setProtocol(QStringLiteral("dbase"));
    c.setDatabase(dir.path());
    c.connect();
    // The table is found by its full file name, by its base name in lower case, and with mixed
    // case and extension.
    for (const char* tabela : {"CLIENTES.DB", "clientes", "Clientes.db"}) {
        SCOPED_TRACE(tabela);
        DbQuery q(&c);
        q.setSql(QStringLiteral("select Nome, Nasc from %1 where Codigo < 3 order by Nome").arg(QLatin1String(tabela)));
        q.open();
        QStringList linhas;
        // The date column goes through rawValue and textoCsv, so the test compares the raw
        // QVariant's text rather than the field's own string form.
        for (; !q.eof(); q.next()) linhas << q.field(0).asString() + QLatin1Char('|') + textoCsv(q.rawValue(1));
        EXPECT_EQ(linhas, (QStringList{"Ana|1990-05-01", "Bia|2000-02-29"}));
    }
    DbQuery q(&c);
    // There is no Codigo filter here, so the unreadable date of record 3 is the one NULL counted.
    // The warning checked next names the file, the record and the field.
    q.setSql(QStringLiteral("select count(*) from CLIENTES.DB where Nasc is null"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("1"));
    const QStringList avisos = dbfWarnings(c);
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_TRUE(avisos.join(' ').contains(QStringLiteral("CLIENTES.DB: registro 3, campo Nasc")))
        << juntos(avisos).toStdString();
}

// Damage: what can be read is read and the rest is said, naming the file; what cannot be read at
// all is refused naming the file. Never a crash nor a hang.
TEST(ParadoxReader, DamagedTablesAreReadAsFarAsTheyCanBe) {
    // Every damage case starts from a version 12 table with a long field N and a memo field M, at
    // two records per block.
    auto base = [] {
        ParadoxWriter w(12);
        w.campo("N", Longo, 4).campo("M", Memo, 11).registrosPorBloco(2);
        return w;
    };
    struct Caso {
        const char* nome;
        std::function<void(const QString& pasta)> fazer;
        const char* erro;    // refused with this in the message; null when read
        const char* linhas;  // the records read
        const char* aviso;   // a warning holding this
    };
    const auto com = [&](std::function<void(ParadoxWriter&)> montar,
                         std::function<void(QByteArray&, QByteArray&)> estragar) {
        // The returned function writes the built table's bytes after the damage step. D.MB is
        // written only while its bytes are not empty, so clearing them in the damage step leaves
        // no memo file at all.
        return [=](const QString& pasta) {
            ParadoxWriter w = base();
            montar(w);
            QByteArray db = w.bytes();
            QByteArray mb = w.bytesMemo();
            estragar(db, mb);
            gravar(pasta + QStringLiteral("/D.DB"), db);
            if (!mb.isEmpty()) gravar(pasta + QStringLiteral("/D.MB"), mb);
        };
    };
    // Five records, of which only record 2 has a memo. This is why most rows read "<null>" in
    // column M.
    const auto cinco = [](ParadoxWriter& w) {
        for (int i = 1; i <= 5; ++i) w.registro({longo(i), i == 2 ? w.blob("memo do dois", 11) : QByteArray()});
    };
    const auto nada = [](QByteArray&, QByteArray&) {};
    // Header and block sizes come from a fresh writer and are used below as offsets into the data
    // blocks: cab is the first block and cab + bloco the second.
    const int cab = base().tamanhoCabecalho();
    const int bloco = base().tamanhoBloco();
    // Cases with erro must be refused. The others must be read, with their rows compared when
    // linhas is set (an empty string means no rows) and with a warning containing aviso, or no
    // warning when aviso is null.
    const Caso casos[] = {
        {"cabeçalho truncado", com(cinco, [](QByteArray& d, QByteArray&) { d.truncate(40); }), "cabeçalho truncado",
         nullptr, nullptr},
        {"versão desconhecida", com(cinco, [](QByteArray& d, QByteArray&) { d[0x39] = char(40); }),
         "versão de arquivo desconhecida", nullptr, nullptr},
        {"índice", com(cinco, [](QByteArray& d, QByteArray&) { d[4] = 1; }), "índice Paradox", nullptr, nullptr},
        {"criptografada", com(cinco, [](QByteArray& d, QByteArray&) { d[0x5C] = 0x11; }), "criptografada", nullptr,
         nullptr},
        {"registro maior que os campos", com(cinco, [](QByteArray& d, QByteArray&) { d[0] = char(d[0] + 1); }),
         "os campos somam", nullptr, nullptr},
        {"campos além do cabeçalho", com(cinco, [](QByteArray& d, QByteArray&) { d[0x21] = char(200); }),
         "os campos somam", nullptr, nullptr},
        {"bloco de tamanho inválido", com(cinco, [](QByteArray& d, QByteArray&) { d[5] = 5; }),
         "tamanho de bloco inválido", nullptr, nullptr},
        {"sem .MB", com(cinco, [](QByteArray&, QByteArray& m) { m.clear(); }), nullptr,
         "1|<null>\n2|<null>\n3|<null>\n4|<null>\n5|<null>", "D.MB não encontrado"},
        {".MB de outro formato", com(cinco, [](QByteArray&, QByteArray& m) { m[0] = 7; }), nullptr,
         "1|<null>\n2|<null>\n3|<null>\n4|<null>\n5|<null>", "não tem o cabeçalho"},
        {"bloco do .MB estragado", com(cinco, [](QByteArray&, QByteArray& m) { m[4096] = 9; }), nullptr,
         "1|<null>\n2|<null>\n3|<null>\n4|<null>\n5|<null>", "registro 2, campo M: memo ilegível"},
        {".MB truncado", com(cinco, [](QByteArray&, QByteArray& m) { m.truncate(5000); }), nullptr,
         "1|<null>\n2|<null>\n3|<null>\n4|<null>\n5|<null>", "registro 2, campo M: memo ilegível"},
        {"cadeia em laço",
         com(cinco, [=](QByteArray& d, QByteArray&) { d[cab + bloco] = 1; }),  // block 2 points back at 1
         nullptr, "1|<null>\n2|memo do dois\n3|<null>\n4|<null>", "volta sobre si mesma"},
        {"cadeia para fora do arquivo", com(cinco, [=](QByteArray& d, QByteArray&) { d[cab] = char(90); }), nullptr,
         "1|<null>\n2|memo do dois", "fora do arquivo"},
        {"bloco com registros demais",
         com(cinco,
             [=](QByteArray& d, QByteArray&) {
                 // Two bytes in the first block's header are overwritten. The case expects a
                 // warning containing "só cabem", and its rows are not compared.
                 d[cab + 4] = char(0xF0);
                 d[cab + 5] = 0x7F;
             }),
         nullptr, nullptr, "só cabem"},
        {"arquivo truncado no meio de um bloco",
         com(cinco, [=](QByteArray& d, QByteArray&) { d.truncate(cab + 2 * bloco + 6 + 10); }), nullptr,
         "1|<null>\n2|memo do dois\n3|<null>\n4|<null>", "só cabem"},
        {"primeiro bloco fora do arquivo", com(cinco, [](QByteArray& d, QByteArray&) { d[0x0E] = char(77); }), nullptr,
         "", "primeiro bloco de dados"},
        {"tipo de campo desconhecido", com(cinco, [](QByteArray& d, QByteArray&) { d[0x78] = char(0x33); }), nullptr,
         "<null>|<null>\n<null>|memo do dois\n<null>|<null>\n<null>|<null>\n<null>|<null>", "tipo desconhecido"},
        {"intacta", com(cinco, nada), nullptr, "1|<null>\n2|memo do dois\n3|<null>\n4|<null>\n5|<null>", nullptr},
    };
    // Each case gets a new folder, so no D.MB from an earlier case can remain.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TempDir dir;
        c.fazer(dir.path());
        const QString caminho = dir.file(QStringLiteral("D.DB"));
        // A refusal must throw DbError, and its message must hold both the expected text and the
        // full path of the file. Reading without a throw is itself a failure.
        if (c.erro) {
            try {
                ler(caminho);
                ADD_FAILURE() << "read";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.erro))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(caminho)) << e.message().toStdString();
            }
            continue;
        }
        // A case expected to be read must not throw. A DbError here is recorded as a failure and
        // the case is skipped rather than checked further.
        Lido l;
        try {
            l = ler(caminho);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        // When linhas is null, the rows are left unchecked. This is the case for the block with
        // too many records, where only the warning is fixed.
        if (c.linhas) {
            EXPECT_EQ(juntos(l.linhas), QString::fromUtf8(c.linhas));
        }
        // Each warning must name the damaged file, so D.DB has to appear in the joined warning
        // text.
        if (c.aviso) {
            EXPECT_TRUE(juntos(l.avisos).contains(QString::fromUtf8(c.aviso))) << juntos(l.avisos).toStdString();
            EXPECT_TRUE(juntos(l.avisos).contains(QStringLiteral("D.DB"))) << juntos(l.avisos).toStdString();
        } else {
            EXPECT_TRUE(l.avisos.isEmpty()) << juntos(l.avisos).toStdString();
        }
    }
}
