// Each converter end to end: a few source rows in a real Firebird source, ties as the association
// page makes them, the rows read back from a destination built from the project's schema.

#include "tests/mapped/import_fixture.h"

#include "mapped/UConverter.h"
#include "records/UCliente.h"
#include "records/UGrade.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <gtest/gtest.h>

using namespace importfixture;

namespace {

// Builds a QStringList from UTF-8 literals, so expected rows with accented text such as
// "Substituição" or "DESCRIÇÃO" compare correctly.
QStringList sl(std::initializer_list<const char*> itens) {
    QStringList r;
    for (const char* i : itens) r << QString::fromUtf8(i);
    return r;
}

// Three customer rows cover a kept code (57), codes 0 and NULL that draw new numbers, apostrophe
// removal, two fixed values, and the companion tables.
TEST(ConversorCliente, EveryReaderPathCodeRuleAndSubRecordUpdates) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE CLIFOR (ID INTEGER, COD INTEGER, RAZAO VARCHAR(100), SIGLA VARCHAR(5), "
                       "EMAIL VARCHAR(100), NASC DATE, LIMITE NUMERIC(15,2), VEND INTEGER, DOC VARCHAR(20), "
                       "RUA VARCHAR(60), FONE VARCHAR(20));"
                       "INSERT INTO CLIFOR VALUES (1, 57, 'MARIA D''ARC', 'SP', 'm@x.com', '1980-05-17', 500, 3, "
                       "'12345678000190', 'RUA A', '3133221100');"
                       "INSERT INTO CLIFOR VALUES (2, 0, 'JOSE', 'MG', '', NULL, 0, NULL, '12345678901', 'RUA B', "
                       "'');"
                       "INSERT INTO CLIFOR VALUES (3, NULL, 'ANA', 'RJ', NULL, NULL, -10, 2, NULL, NULL, NULL);"));
    TCliente cliente;
    associar(
        *cliente.associacoes(), QStringLiteral("CLIFOR"),
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
         coluna(QStringLiteral("NOME"), QStringLiteral("RAZAO")), coluna(QStringLiteral("UF"), QStringLiteral("SIGLA")),
         coluna(QStringLiteral("EMAIL"), QStringLiteral("EMAIL")),
         coluna(QStringLiteral("NASCIMENTO"), QStringLiteral("NASC")),
         coluna(QStringLiteral("LIMITE_CREDITO"), QStringLiteral("LIMITE")),
         coluna(QStringLiteral("VENDEDOR"), QStringLiteral("VEND")),
         coluna(QStringLiteral("CNPJ"), QStringLiteral("DOC")),
         coluna(QStringLiteral("ENDERECO"), QStringLiteral("RUA")),
         coluna(QStringLiteral("TELEFONE"), QStringLiteral("FONE")),
         valorFixo(QStringLiteral("FANTASIA"), QStringLiteral("LOJA")),
         valorFixo(QStringLiteral("ATIVO"), QStringLiteral("0"))});

    std::unique_ptr<TListas> rejeitados;
    // The third argument is the converter kind, the same number TConverter::criar takes. The tests
    // here use 0 for customers, 5 for suppliers, 2 for carriers, 3 for sellers, 4 for groups, 1
    // for stock and 6 for serials. The returned list holds the refused rows, so zero means every
    // source row went in.
    ASSERT_DB(rejeitados = importarTabela(b, cliente, 0));
    EXPECT_EQ(rejeitados->contar(), 0);

    // Codes: 57 kept; 0 and NULL draw 1 and 2 from GEN_TRANSMUTA in source order. Apostrophes
    // are dropped by the text reader; the fixed 0 for ATIVO still gives 1.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NOME, FANTASIA, UF, TELEFONE, VENDEDOR, LIMITE_CREDITO, "
                                      "CONCEDER_CREDITO, CNPJ, CPF, FIS_JUR, ATIVO, TIPO, DIA_ACERTO FROM CLIENTES "
                                      "ORDER BY CODIGO")),
              sl({"1|JOSE|LOJA|MG||0|0.0000|0||123.456.789-01|F|1|C|1", "2|ANA|LOJA|RJ||2|-10.0000|0|||F|1|C|1",
                  "57|MARIA DARC|LOJA|SP|(31)3322-1100|3|500.0000|1|12.345.678/0001-90||J|1|C|1"}));
    // The UPDATEs land in the companion rows the destination created; the address UF comes
    // from the customer's UF tie, the date from a date column.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, EMAIL, NASCIMENTO FROM CLI_ADICIONAIS "
                                      "ORDER BY CODIGO")),
              sl({"1||", "2||", "57|m@x.com|17/05/1980"}));
    // ANA's NULL street gives an empty address, while her UF still arrives. PAIS is untied and
    // stays empty for every row.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, ENDERECO, UF, PAIS FROM CLI_ENDERECOS "
                                      "ORDER BY CODIGO")),
              sl({"1|RUA B|MG|", "2||RJ|", "57|RUA A|SP|"}));
    // The temporary sequence is gone once the table is written.
    EXPECT_EQ(b.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                     "RDB$GENERATOR_NAME = 'GEN_TRANSMUTA'")),
              QStringLiteral("0"));
}

// CODIGO is automatic, so the two suppliers get 1 and 2 in source order. The single UF tie must
// fill both FORNECEDORES and FOR_ENDERECOS.
TEST(ConversorFornecedores, SubRecordsAndSharedUf) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE FORNEC (ID INTEGER, NOME VARCHAR(100), UF CHAR(2), SITE VARCHAR(40), "
                       "CADASTRO TIMESTAMP, FONE VARCHAR(20), CIDADE VARCHAR(40));"
                       "INSERT INTO FORNEC VALUES (1, 'ACME', 'SP', 'acme.com', '2020-01-02 10:00:00', "
                       "'3133221100', 'CAMPINAS');"
                       "INSERT INTO FORNEC VALUES (2, 'BETA', 'MG', NULL, NULL, NULL, NULL);"));
    TFornecedores fornecedores;
    associar(
        *fornecedores.associacoes(), QStringLiteral("FORNEC"),
        {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
         coluna(QStringLiteral("UF"), QStringLiteral("UF")), coluna(QStringLiteral("SITE"), QStringLiteral("SITE")),
         coluna(QStringLiteral("DATA_CADASTRO"), QStringLiteral("CADASTRO")),
         coluna(QStringLiteral("TELEFONE"), QStringLiteral("FONE")),
         coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"))});
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, fornecedores, 5));
    EXPECT_EQ(rejeitados->contar(), 0);
    // Untied ATIVO, A_PAGAR and DIA_ACERTO come out as 1, 0.0000 and 1. The bare-digit phone takes
    // the form (31)3322-1100.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NOME, UF, TELEFONE, ATIVO, A_PAGAR, "
                                      "DIA_ACERTO FROM FORNECEDORES ORDER BY CODIGO")),
              sl({"1|ACME|SP|(31)3322-1100|1|0.0000|1", "2|BETA|MG||1|0.0000|1"}));
    // The TIMESTAMP loses its time and reads 02/01/2020. BETA's NULL site and date read empty.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, SITE, DATA_CADASTRO FROM FOR_ADICIONAIS "
                                      "ORDER BY CODIGO")),
              sl({"1|acme.com|02/01/2020", "2||"}));
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, CIDADE, UF FROM FOR_ENDERECOS "
                                      "ORDER BY CODIGO")),
              sl({"1|CAMPINAS|SP", "2||MG"}));
}

// A formatted CNPJ and a formatted CPF both arrive in the same CPF tie. ATV 0 still gives ATIVO 1.
TEST(ConversorTransportadora, DocumentsAndFixedRules) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE TRANSP (ID INTEGER, COD VARCHAR(10), NOME VARCHAR(60), DOC VARCHAR(20), "
                       "ATV INTEGER);"
                       "INSERT INTO TRANSP VALUES (1, '12', 'RAPIDO', '12.345.678/0001-90', 0);"
                       "INSERT INTO TRANSP VALUES (2, 'A-7', 'LENTO', '123.456.789-01', 0);"));
    TTransportadora transportadora;
    associar(
        *transportadora.associacoes(), QStringLiteral("TRANSP"),
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
         coluna(QStringLiteral("NOME"), QStringLiteral("NOME")), coluna(QStringLiteral("CPF"), QStringLiteral("DOC")),
         coluna(QStringLiteral("ATIVO"), QStringLiteral("ATV"))});
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, transportadora, 2));
    EXPECT_EQ(rejeitados->contar(), 0);
    // A text code keeps its digits ('A-7' reads 7); a CNPJ in the CPF column lands in CNPJ.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NOME, CNPJ, CPF, FIS_JUR, ATIVO, "
                                      "DATA_CADASTRO FROM TRANSPORTADORA ORDER BY CODIGO")),
              sl({"7|LENTO||123.456.789-01|F|1|", "12|RAPIDO|12.345.678/0001-90||J|1|"}));
}

// Both the empty code and the NULL code draw numbers, 1 for PEDRO and 2 for JOAO, in source order.
// PAULO keeps 9, and the NULL commission reads 0.0000.
TEST(ConversorVendedor, EmptyCodeDrawsTheNextNumber) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE VEND (ID INTEGER, COD VARCHAR(5), NOME VARCHAR(60), COMIS VARCHAR(10), "
                       "FONE VARCHAR(20));"
                       "INSERT INTO VEND VALUES (1, '', 'PEDRO', '2,5', '3133221100');"
                       "INSERT INTO VEND VALUES (2, '9', 'PAULO', '10', '(31)3322-1100');"
                       "INSERT INTO VEND VALUES (3, NULL, 'JOAO', NULL, NULL);"));
    TVendedor vendedor;
    associar(*vendedor.associacoes(), QStringLiteral("VEND"),
             {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
              coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
              coluna(QStringLiteral("COMISSAO"), QStringLiteral("COMIS")),
              coluna(QStringLiteral("TELEFONE"), QStringLiteral("FONE"))});
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, vendedor, 3));
    EXPECT_EQ(rejeitados->contar(), 0);
    // A decimal read from text takes the decimal comma; seller phones are kept as they come.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NOME, COMISSAO, TELEFONE, DATA_CADASTRO, "
                                      "ATIVO FROM VENDEDOR ORDER BY CODIGO")),
              sl({"1|PEDRO|2.5000|3133221100||1", "2|JOAO|0.0000|||1", "9|PAULO|10.0000|(31)3322-1100||1"}));
}

// In the first pass only DESCRICAO is tied. Forty rows with two distinct descriptions give two
// groups, numbered 1 and 2, and GRUPO is the code padded to four digits.
TEST(ConversorGrupos, ByDistinctDescriptionOrByCode) {
    Bases b;
    b.naOrigem(QStringLiteral("CREATE TABLE PROD (ID INTEGER, GRP VARCHAR(20), CODG INTEGER);"));
    for (int i = 0; i < 40; ++i)
        b.naOrigem(QStringLiteral("INSERT INTO PROD VALUES (%1, '%2', 15);")
                       .arg(i)
                       .arg(i % 2 ? QStringLiteral("LIMPEZA") : QStringLiteral("BEBIDAS")));
    TGrupos grupos;
    associar(*grupos.associacoes(), QStringLiteral("PROD"),
             {coluna(QStringLiteral("DESCRICAO"), QStringLiteral("GRP"))});
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, grupos, 4));
    EXPECT_EQ(rejeitados->contar(), 0);
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, DESCRICAO, GRUPO FROM GRUPOS ORDER BY "
                                      "DESCRICAO")),
              sl({"1|BEBIDAS|0001", "2|LIMPEZA|0002"}));

    // Only row 0 (even, so BEBIDAS, CODG 15) remains for the second pass.
    b.naOrigem(QStringLiteral("DELETE FROM PROD WHERE ID > 0;"));
    associar(*grupos.associacoes(), QStringLiteral("PROD"),
             {coluna(QStringLiteral("CODIGO"), QStringLiteral("CODG")),
              coluna(QStringLiteral("DESCRICAO"), QStringLiteral("GRP"))});
    // The SELECT without ORDER BY returns a single row. This shows that the first pass's two
    // groups are not kept across this second import.
    ASSERT_DB(rejeitados = importarTabela(b, grupos, 4));
    EXPECT_EQ(rejeitados->contar(), 0);
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, DESCRICAO, GRUPO FROM GRUPOS")), sl({"15|BEBIDAS|0015"}));
}

// The destination is seeded with group 3 "BEBIDAS" and group 8 "0" before the import, so the
// lookups have something to find.
TEST(ConversorEstoque, GroupLookupAndFiscalData) {
    Bases b;
    ASSERT_DB(
        testsupport::runScript(b.destino(), QStringLiteral("INSERT INTO GRUPOS (CODIGO, DESCRICAO, GRUPO) VALUES (3, "
                                                           "'BEBIDAS', '0003');"
                                                           "INSERT INTO GRUPOS (CODIGO, DESCRICAO, GRUPO) VALUES (8, "
                                                           "'0', '0008');")));
    b.naOrigem(
        QStringLiteral("CREATE TABLE ITENS (ID INTEGER, NOME VARCHAR(60), GRP VARCHAR(20), CUSTO NUMERIC(15,2), "
                       "BARRAS VARCHAR(30), NCM VARCHAR(10), ST VARCHAR(5), UND VARCHAR(5));"
                       "INSERT INTO ITENS VALUES (1, 'COCA', '3', 12.5, '7891234567895', '22021000', '060', "
                       "'CX');"
                       "INSERT INTO ITENS VALUES (2, 'GUARANA', 'BEBIDAS ', 2, '12345678', NULL, 'F', NULL);"
                       "INSERT INTO ITENS VALUES (3, 'SABAO', '4', 1, '', NULL, 'N', 'UN');"
                       "INSERT INTO ITENS VALUES (4, 'ZERO', '0', 1, NULL, NULL, NULL, 'UN');"
                       // Lookups already made, found and not found, answer alike when repeated.
                       "INSERT INTO ITENS VALUES (5, 'PEPSI', 'BEBIDAS', 3, NULL, NULL, NULL, 'UN');"
                       "INSERT INTO ITENS VALUES (6, 'SODA', '4', 1, NULL, NULL, NULL, 'UN');"));
    TEstoque estoque;
    associar(*estoque.associacoes(), QStringLiteral("ITENS"),
             {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
              coluna(QStringLiteral("GRUPO"), QStringLiteral("GRP")),
              coluna(QStringLiteral("PRECO_CUSTO"), QStringLiteral("CUSTO")),
              coluna(QStringLiteral("BARRAS"), QStringLiteral("BARRAS")),
              coluna(QStringLiteral("NCM"), QStringLiteral("NCM")), coluna(QStringLiteral("ST"), QStringLiteral("ST")),
              coluna(QStringLiteral("UND_V"), QStringLiteral("UND"))});
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, estoque, 1));
    EXPECT_EQ(rejeitados->contar(), 0);
    // By code (3), by description with a trailing blank, a code without group (4 gives 0), and
    // 0 looked up as the description "0".
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NOME, GRUPO, PRECO_CUSTO, BARRAS, "
                                      "PADRAO_BARRAS, UND_V FROM ESTOQUE ORDER BY CODIGO")),
              sl({"1|COCA|3|12.5000|7891234567895|EAN13|CX", "2|GUARANA|3|2.0000|12345678|EAN8|UN",
                  "3|SABAO|0|1.0000||Outro|UN", "4|ZERO|8|1.0000||Outro|UN", "5|PEPSI|3|3.0000||Outro|UN",
                  "6|SODA|0|1.0000||Outro|UN"}));
    // ST '060' is kept as substitution. 'F' becomes '010' with substitution, 'N' becomes '041'
    // with no incidence, and NULL becomes '000' Normal. CUSTO_MEDIO repeats the cost, and BARRAS
    // and NOME repeat the main row.
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NCM, ST, TRIBUTACAO, CUSTO_MEDIO, BARRAS, "
                                      "NOME FROM EST_ADICIONAIS ORDER BY CODIGO")),
              sl({"1|22021000|060|Substituição tributária|12.5000|7891234567895|COCA",
                  "2||010|Substituição tributária|2.0000|12345678|GUARANA", "3||041|Não incidência|1.0000||SABAO",
                  "4||000|Normal|1.0000||ZERO", "5||000|Normal|3.0000||PEPSI", "6||000|Normal|1.0000||SODA"}));
}

// GRUPOS is dropped, so any group lookup would fail the reading. CODIGO, GRUPO and DESCRICAO are
// untied and come out as 1, 0 and the placeholder description.
TEST(ConversorEstoque, UntiedGroupRunsNoLookup) {
    Bases b;
    // No GRUPOS table to look into: a lookup would fail the reading.
    ASSERT_DB(testsupport::runScript(b.destino(), QStringLiteral("DROP TABLE GRUPOS;")));
    b.naOrigem(
        QStringLiteral("CREATE TABLE ITENS (ID INTEGER, NOME VARCHAR(60));"
                       "INSERT INTO ITENS VALUES (1, 'COCA');"));
    TEstoque estoque;
    associar(*estoque.associacoes(), QStringLiteral("ITENS"), {coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, estoque, 1));
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, GRUPO, DESCRICAO FROM ESTOQUE")),
              sl({"1|0|CONVERTIDO SEM DESCRIÇÃO"}));
}

// Only the serial is tied, named "Serial" in mixed case. Codes are numbered 1 to 3 in source
// order, with GRUPO 0.
TEST(ConversorSeriais, OnlySerialTied) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE SERIES (ID INTEGER, NUMERO VARCHAR(30));"
                       "INSERT INTO SERIES VALUES (1, 'AB1');"
                       "INSERT INTO SERIES VALUES (2, 'AB2');"
                       "INSERT INTO SERIES VALUES (3, 'AB3');"));
    TSeriais seriais;
    associar(*seriais.associacoes(), QStringLiteral("SERIES"),
             {coluna(QStringLiteral("Serial"), QStringLiteral("NUMERO"))});
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, seriais, 6));
    EXPECT_EQ(rejeitados->contar(), 0);
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, SERIAL, GRUPO FROM SERIAL ORDER BY CODIGO")),
              sl({"1|AB1|0", "2|AB2|0", "3|AB3|0"}));
}

}  // namespace

namespace {

// Kinds 0 through 6 each create a converter. For kind 7, tipo() still stores 7 but there is no
// current converter, and prepararDestino throws std::logic_error.
TEST(Conversor, KindNumbersAndTheConverterOfNoKind) {
    for (quint8 numero = 0; numero <= 6; ++numero) EXPECT_NE(TConverter::criar(numero), nullptr) << int(numero);
    TConverter conversor;
    conversor.definirTipo(7);
    EXPECT_EQ(conversor.converterAtual(), nullptr);
    EXPECT_EQ(conversor.tipo(), 7);
    EXPECT_THROW(conversor.prepararDestino(), std::logic_error);
}

TEST(Conversor, AGridWithOnlyItsTitleRowGivesNoRecords) {
    Bases b;
    TCliente cliente;
    associar(*cliente.associacoes(), QStringLiteral("CLI"), {coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    cliente.associacoes()->definirConsulta(&b.consultaDestino());
    TConverter conversor;
    conversor.definirTipo(0);
    conversor.definirProcessador(&b.processador());
    conversor.definirAssociacao(cliente.associacoes());
    // Three columns and one row, addressed as (column, row). Row 0 holds the titles: "Erro" first,
    // then the field names, so the grid has no data row.
    TGradeMemoria grade(3, 1);
    grade.definirCelula(0, 0, QStringLiteral("Erro"));
    grade.definirCelula(1, 0, QStringLiteral("CODIGO"));
    grade.definirCelula(2, 0, QStringLiteral("NOME"));
    std::unique_ptr<TListas> registros;
    ASSERT_DB(registros = conversor.lerGridCriticas(grade));
    // A grid holding only its title row reads as zero records, not as an error.
    EXPECT_EQ(registros->contar(), 0);
}

}  // namespace
