// Field readers over real Firebird columns, and the document and phone rules.

#include "records/UFuncoes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One expected reading of one column in one row of LEITURA: categoria is compared with
// classificarTipoCampo, and the other fields with lerInteiro, lerDecimal, lerData and lerTexto.
struct CasoLeitura {
    const char* coluna;
    int linha;  // 1 values, 2 NULLs, 3 negatives and odd texts
    int categoria;
    // Texts and dates read as integers through their digits: "12,50" gives 1250, the date
    // 2003-02-01 gives 1022003 and 10:30:00 gives 103000.
    int inteiro;
    double decimal;
    const char* data;  // yyyy-MM-dd[ hh:mm:ss] or "" for no date
    const char* texto;
};

// Row 2 holds only NULLs and expects zeros, empty texts and no date, except the boolean, which
// reads as False. In row 1 the padded VARCHAR with an apostrophe reads as DARC. Row 3 has edge
// values: 1899-12-29 reads as no date though its text is shown, a midnight timestamp shows only
// the date, and a dot decimal or a thousands separator gives decimal 0.
const CasoLeitura casosLeitura[] = {
    {"C_SMALLINT", 1, 0, 12, 12, "", "12"},
    {"C_INTEGER", 1, 0, 0, -5, "", "-5"},
    {"C_BIGINT", 1, 1, 0, 9876543210.0, "", "9876543210"},
    {"C_VARCHAR", 1, 2, 0, 0, "", "DARC"},
    {"C_CHAR", 1, 2, 1250, 12.5, "", "12,50"},
    {"C_BOOLEAN", 1, 3, 1, 0, "", "True"},
    {"C_NUMERIC", 1, 4, 12345, 1234.5, "", "1234,5"},
    {"C_DOUBLE", 1, 4, 25, 0.25, "", "0,25"},
    {"C_DATE", 1, 5, 1022003, 0, "2003-02-01", "01/02/2003"},
    {"C_TIME", 1, 6, 103000, 0, "", "10:30:00"},
    {"C_TIMESTAMP", 1, 7, 0, 0, "2020-05-06 07:08:09", "06/05/2020 07:08:09"},
    {"C_BLOB", 1, 8, 7, 0, "", "memo 7"},
    {"C_TEXTODATA", 1, 2, 5062021, 0, "2021-06-05", "05/06/2021"},
    {"C_DATE", 3, 5, 29121899, 0, "", "29/12/1899"},
    {"C_SMALLINT", 3, 0, 0, -7, "", "-7"},
    {"C_VARCHAR", 3, 2, 7, -7, "", "-7"},
    {"C_CHAR", 3, 2, 125, 0, "", "12.5"},
    {"C_TEXTODATA", 3, 2, 12345, 0, "", "1.234,5"},
    {"C_BOOLEAN", 3, 3, 0, 0, "", "False"},
    {"C_TIMESTAMP", 3, 7, 1012000, 0, "2000-01-01", "01/01/2000"},
    {"C_SMALLINT", 2, 0, 0, 0, "", ""},
    {"C_BIGINT", 2, 1, 0, 0, "", ""},
    {"C_VARCHAR", 2, 2, 0, 0, "", ""},
    {"C_BOOLEAN", 2, 3, 0, 0, "", "False"},
    {"C_NUMERIC", 2, 4, 0, 0, "", ""},
    {"C_DATE", 2, 5, 0, 0, "", ""},
    {"C_TIMESTAMP", 2, 7, 0, 0, "", ""},
    {"C_BLOB", 2, 8, 0, 0, "", ""},
};

// Turns a case's date text into the expected QDateTime: empty gives an invalid one, ten characters
// a date at midnight, and anything longer a full timestamp.
QDateTime dataEsperada(const char* texto) {
    const QString t = QString::fromLatin1(texto);
    if (t.isEmpty()) return {};
    if (t.size() == 10) return QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

TEST(LeitoresDeCampo, LeemCadaCategoriaDeUmaTabelaFirebird) {
    testsupport::TempDir dir;
    auto db = testsupport::createFirebird(dir.file(QStringLiteral("leitores.fdb")));
    ASSERT_DB(testsupport::runScript(
        *db, QStringLiteral("CREATE TABLE LEITURA (ID INTEGER, C_SMALLINT SMALLINT, C_INTEGER INTEGER, C_BIGINT BIGINT,"
                            " C_VARCHAR VARCHAR(20), C_CHAR CHAR(10), C_BOOLEAN BOOLEAN, C_NUMERIC NUMERIC(15,4),"
                            " C_DOUBLE DOUBLE PRECISION, C_DATE DATE, C_TIME TIME, C_TIMESTAMP TIMESTAMP,"
                            " C_BLOB BLOB SUB_TYPE TEXT, C_TEXTODATA VARCHAR(20));"
                            "INSERT INTO LEITURA VALUES (1, 12, -5, 9876543210, '  D''ARC  ', '12,50', TRUE, 1234.5,"
                            " 0.25, '2003-02-01', '10:30:00', '2020-05-06 07:08:09', 'memo 7', '05/06/2021');"
                            "INSERT INTO LEITURA (ID) VALUES (2);"
                            "INSERT INTO LEITURA VALUES (3, -7, 0, 0, '-7', '12.5', FALSE, 0, 0, '1899-12-29',"
                            " '00:00:00', '2000-01-01 00:00:00', '', '1.234,5');")));

    // Rows come in ID order, so the counter matches each case's linha; the check after the loop
    // makes sure all three rows were visited.
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT * FROM LEITURA ORDER BY ID"));
    ASSERT_DB(q.open());
    int linha = 0;
    while (!q.eof()) {
        ++linha;
        for (const CasoLeitura& caso : casosLeitura) {
            if (caso.linha != linha) continue;
            SCOPED_TRACE(std::string(caso.coluna) + " row " + std::to_string(linha));
            const DbField campo = q.fieldByName(QString::fromLatin1(caso.coluna));
            EXPECT_EQ(classificarTipoCampo(campo.category()), caso.categoria);
            EXPECT_EQ(lerInteiro(campo), caso.inteiro);
            EXPECT_DOUBLE_EQ(lerDecimal(campo), caso.decimal);
            EXPECT_EQ(lerData(campo), dataEsperada(caso.data));
            EXPECT_EQ(lerTexto(campo), QString::fromLatin1(caso.texto));
        }
        q.next();
    }
    EXPECT_EQ(linha, 3);
}

// Only a comma is taken as decimal point. Spaces around the number, a leading comma and an
// exponent are accepted, while a dot, a thousands separator, an empty text or several commas make
// the conversion fail.
TEST(LeitoresDeCampo, TextosDeNumeroEDataComoOProgramaOsMostra) {
    struct Caso {
        const char* texto;
        bool numero;
        double valor;
    } casos[] = {
        {"12,5", true, 12.5}, {" -0,25 ", true, -0.25}, {"1234,5000", true, 1234.5}, {",5", true, 0.5},
        {"7", true, 7},       {"1,5E3", true, 1500},    {"12.5", false, 0},          {"1.234,5", false, 0},
        {"abc", false, 0},    {"", false, 0},           {"1,2,3", false, 0},
    };
    for (const Caso& c : casos) {
        // Preset so that a reported success which never wrote the output would fail the value
        // check.
        double v = -99;
        EXPECT_EQ(converterTextoDecimal(QString::fromLatin1(c.texto), &v), c.numero) << c.texto;
        if (c.numero) {
            EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
        }
    }
    // Dates are read as day/month/year with an optional time, and single-digit day and month are
    // allowed; an impossible day, a year-first text and an empty text give an invalid QDateTime.
    EXPECT_EQ(converterTextoData(QStringLiteral("31/12/2020")), QDateTime(QDate(2020, 12, 31), QTime(0, 0)));
    EXPECT_EQ(converterTextoData(QStringLiteral("1/2/2003 10:20")), QDateTime(QDate(2003, 2, 1), QTime(10, 20)));
    EXPECT_FALSE(converterTextoData(QStringLiteral("31/02/2020")).isValid());
    EXPECT_FALSE(converterTextoData(QStringLiteral("2020/12/31")).isValid());
    EXPECT_FALSE(converterTextoData(QString()).isValid());
}

// exibirDecimal writes four places with a comma. A value that rounds to zero loses its minus sign,
// and NaN and 1e16 also come out as 0,0000.
TEST(LeitoresDeCampo, ExibicaoDeNumerosEDatasVoltaAoMesmoValor) {
    struct Caso {
        double valor;
        const char* texto;
    } casos[] = {
        {1234.5, "1234,5000"},
        {0, "0,0000"},
        {-0.00001, "0,0000"},
        {-12.34567, "-12,3457"},
        {1e16, "0,0000"},
        {NAN, "0,0000"},
        {99999999.9999, "99999999,9999"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(exibirDecimal(c.valor), QString::fromLatin1(c.texto)) << c.texto;
        double lido = -1;
        ASSERT_TRUE(converterTextoDecimal(exibirDecimal(c.valor), &lido));
        // Only values the display can hold are compared back; the others show 0,0000 and read back
        // as 0. The tolerance is half of the last place shown.
        if (std::isfinite(c.valor) && std::fabs(c.valor) < 1e14) {
            EXPECT_NEAR(lido, c.valor, 0.00005) << c.texto;
        }
    }
    const QDateTime data(QDate(2009, 4, 1), QTime(15, 0));
    // The time part is dropped on display, so only the date survives the round trip, and an
    // invalid date shows as an empty text.
    EXPECT_EQ(exibirData(data), QStringLiteral("01/04/2009"));
    EXPECT_EQ(converterTextoData(exibirData(data)).date(), data.date());
    EXPECT_EQ(exibirData(QDateTime()), QString());
}

// Separators are stripped first; only 11 digits give a CPF and only 14 a CNPJ, any other length
// gives an empty text, and each input is tried with both.
TEST(Documentos, CpfECnpjSoNaFormaCanonica) {
    struct Caso {
        const char* entrada;
        const char* cpf;
        const char* cnpj;
    } casos[] = {
        {"123.456.789-01", "123.456.789-01", ""},
        {"12345678901", "123.456.789-01", ""},
        {"123 456 789 01", "123.456.789-01", ""},
        {"1234567890", "", ""},
        {"123456789012", "", ""},
        {"", "", ""},
        {"12.345.678/0001-90", "", "12.345.678/0001-90"},
        {"12345678000190", "", "12.345.678/0001-90"},
        {"1234567800019", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(formatarCpf(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.cpf)) << c.entrada;
        EXPECT_EQ(formatarCnpj(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.cnpj)) << c.entrada;
    }
    EXPECT_EQ(somenteNumeros(QStringLiteral("a1-2.3/4 5")), QStringLiteral("12345"));
    EXPECT_EQ(limparCpf(QStringLiteral("123.456.789-01")), QStringLiteral("12345678901"));
    EXPECT_EQ(limparCnpj(QStringLiteral("12.345.678/0001-90")), QStringLiteral("12345678000190"));
    // Apostrophes are removed, not doubled.
    EXPECT_EQ(removerApostrofos(QStringLiteral("D'ARC'S")), QStringLiteral("DARCS"));
}

// Non-digits are stripped and a zero in front of the area code is dropped. Ten digits get the area
// code in parentheses and a dash after four more, eleven keep the extra digit after the dash,
// eight get only the dash, four stay plain, and nine are padded with a trailing space.
TEST(Telefones, LimpezaEFormatacao) {
    struct Caso {
        const char* entrada;
        const char* formatado;
    } casos[] = {
        {"(031) 3322-1100", "(31)3322-1100"},
        {"03133221100", "(31)3322-1100"},
        {"3199887766", "(31)9988-7766"},
        {"31998877665", "(31)9988-77665"},
        {"3322-1100", "3322-1100"},
        {"33221100", "3322-1100"},
        {"1133221100", "(11)3322-1100"},
        {"12-34", "1234"},
        {"319876543", "(31)9876-543 "},
        {"+55 (31) 3322.1100 x", "(55)3133-22110"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formatarTelefone(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.formatado)) << c.entrada;
    // Cleaning keeps every digit, including those of the extension after X.
    EXPECT_EQ(limparTelefone(QStringLiteral("(31) 3322-1100 X12")), QStringLiteral("31332211001"
                                                                                   "2"));
}

// In these masks 0 marks a digit position and a backslash a literal. Missing digits leave spaces
// in their positions, and digits left over after the mask are appended at the end.
TEST(Mascaras, LiteraisPosicoesEFalta) {
    EXPECT_EQ(aplicarMascara(QStringLiteral("3133221100"), QStringLiteral("\\(00\\)0000-0000;0;_")),
              QStringLiteral("(31)3322-1100"));
    EXPECT_EQ(aplicarMascara(QStringLiteral("12345678901"), QStringLiteral("000\\.000\\.000\\-00;0;_")),
              QStringLiteral("123.456.789-01"));
    EXPECT_EQ(aplicarMascara(QStringLiteral("12"), QStringLiteral("0000\\-0000;0;_")), QStringLiteral("12  -    "));
    EXPECT_EQ(aplicarMascara(QStringLiteral("1234567890"), QStringLiteral("0000\\-0000;0;_")),
              QStringLiteral("1234-567890"));
}

}  // namespace
