// The streamed import through prepared statements against the records' SQL text, the way the
// import wrote before: the same sources, ties and grid corrections through both must leave the
// same destination rows, the same rejects with the same messages, the same sequences.

#include "tests/mapped/import_fixture.h"
#include "mapped/UPrototipos.h"

#include "records/UBaseClass.h"
#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrade.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <gtest/gtest.h>

using namespace importfixture;

namespace {

struct Passagem {
    Bases b;
    TPrototipos prototipos;
    TGradeMemoria grade;
    Acompanhamento acompanhamento;
    TImportacao importacao{b.consultaOrigem(), b.consultaDestino(), b.processador(), grade, acompanhamento};

    explicit Passagem(bool porTexto, bool pelaRede = false) : b(pelaRede) {
        prototipos.instanciarClasses();
        importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
        importacao.definirEscritaPorTexto(porTexto);
        TImportacao::limparGridErros(grade);
    }

    int coluna(const QString& titulo) const {
        for (int c = 0; c < grade.contarColunas(); ++c)
            if (grade.celula(c, 0) == titulo) return c;
        return -1;
    }

    QStringList celulas() const { return importfixture::celulas(grade); }

    // Every destination table in storage order and in key order, and every sequence.
    QStringList destino() {
        QStringList tudo;
        for (const char* tabela :
             {"CLIENTES", "CLI_ADICIONAIS", "CLI_ENDERECOS", "TRANSPORTADORA", "VENDEDOR", "GRUPOS", "FORNECEDORES",
              "FOR_ADICIONAIS", "FOR_ENDERECOS", "ESTOQUE", "EST_ADICIONAIS", "SERIAL", "UNIDADES"}) {
            const QString nome = QString::fromLatin1(tabela);
            tudo << QStringLiteral("== ") + nome;
            tudo << b.linhas(QStringLiteral("SELECT * FROM ") + nome);
            tudo << b.linhas(QStringLiteral("SELECT * FROM ") + nome + QStringLiteral(" ORDER BY 1"));
        }
        for (const QString& gerador : b.linhas(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
            tudo << gerador + QLatin1Char('=') +
                        b.valor(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador));
        return tudo;
    }
};

// The prepared path through the server as well, in blocks, when a server was started for the
// tests: it must leave what the text leaves too.
struct Preparadas {
    Passagem local{false};
    std::unique_ptr<Passagem> rede = servidorDisponivel() ? std::make_unique<Passagem>(false, true) : nullptr;
    std::vector<Passagem*> todas() {
        std::vector<Passagem*> p{&local};
        if (rede) p.push_back(rede.get());
        return p;
    }
};

// Sources of all seven tables. Customers: 1,600 rows, codes 10001.. with every 50th row
// numbered from the sequence, apostrophes, 4-decimal limits (one to be rounded), NULL dates,
// and refusals spread over four batches: a state too long for its column (rows 30 and 1599),
// a duplicate code (row 700 repeats row 10's), an e-mail too long for the additional data (rows
// 1100 and 1550, refused by the UPDATE after the INSERT went in).
void fontes(Passagem& p) {
    p.b.naOrigem(
        QStringLiteral("CREATE TABLE CLI (ID INTEGER, COD INTEGER, NOME VARCHAR(80), UF VARCHAR(5), "
                       "EMAIL VARCHAR(100), NASC DATE, LIMITE NUMERIC(15,5), OBS VARCHAR(200));"
                       "SET TERM ^ ;"
                       "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 1600) DO BEGIN "
                       "INSERT INTO CLI VALUES (:i, CASE WHEN MOD(:i, 50) = 0 THEN NULL ELSE 10000 + :i END, "
                       "'CLIENTE D''ARC ' || :i, 'SP', 'c' || :i || '@x.com', "
                       "CASE WHEN MOD(:i, 3) = 0 THEN NULL ELSE DATEADD(:i DAY TO DATE '1970-01-01') END, "
                       "CASE WHEN MOD(:i, 7) = 0 THEN 1.00005 ELSE :i + 0.1234 END, "
                       "'OBSERVACAO COM ''ASPAS'' ' || :i); "
                       "i = i + 1; END END^"
                       "SET TERM ; ^"
                       "UPDATE CLI SET UF = 'SPX' WHERE ID IN (30, 1599);"
                       "UPDATE CLI SET COD = 10010 WHERE ID = 700;"
                       "UPDATE CLI SET EMAIL = 'muito.longo.para.a.coluna.de.email.do.destino@exemplo.com.br' "
                       "WHERE ID IN (1100, 1550);"
                       "CREATE TABLE TRANSP (NOME VARCHAR(80), DOC VARCHAR(20), CADASTRO DATE, PLACA VARCHAR(20));"
                       "INSERT INTO TRANSP VALUES ('TRANS D''OESTE', '12345678000190', '2020-02-03', 'ABC1234');"
                       "INSERT INTO TRANSP VALUES ('RAPIDO', '12345678901', NULL, NULL);"
                       "CREATE TABLE VEND (COD INTEGER, NOME VARCHAR(60), COMIS NUMERIC(15,4), CADASTRO DATE);"
                       "INSERT INTO VEND VALUES (5, 'PEDRO', 2.5555, NULL);"
                       "INSERT INTO VEND VALUES (0, 'PAULO', 0.0001, '2021-12-31');"
                       "CREATE TABLE PROD (COD INTEGER, NOME VARCHAR(120), GRP VARCHAR(20), CUSTO NUMERIC(15,4), "
                       "PRECO NUMERIC(15,4), UND VARCHAR(10), NCM VARCHAR(20), SERIE VARCHAR(30));"
                       "INSERT INTO PROD VALUES (1, 'AGUA D''OURO', 'BEBIDAS', 1.2345, 2.5, 'UN', '22011000', 'S1');"
                       "INSERT INTO PROD VALUES (2, 'SABAO', 'LIMPEZA', 0.00005, 3.99995, 'CX', NULL, 'S2');"
                       "INSERT INTO PROD VALUES (0, 'VASSOURA', 'LIMPEZA', 12.5, 20, 'UN', '96031000', NULL);"
                       "CREATE TABLE FORN (NOME VARCHAR(80), UF VARCHAR(5), SITE VARCHAR(80), CADASTRO DATE, "
                       "CIDADE VARCHAR(40));"
                       "INSERT INTO FORN VALUES ('ACME D''AVILA', 'SP', 'acme.com', '2019-07-01', 'CAMPINAS');"
                       "INSERT INTO FORN VALUES ('BETA', 'MG', NULL, NULL, NULL);"));
    associar(
        *p.prototipos.cliente->associacoes(), QStringLiteral("CLI"),
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
         coluna(QStringLiteral("NOME"), QStringLiteral("NOME")), coluna(QStringLiteral("UF"), QStringLiteral("UF")),
         coluna(QStringLiteral("EMAIL"), QStringLiteral("EMAIL")),
         coluna(QStringLiteral("NASCIMENTO"), QStringLiteral("NASC")),
         coluna(QStringLiteral("LIMITE_CREDITO"), QStringLiteral("LIMITE")),
         coluna(QStringLiteral("OBSERVACOES"), QStringLiteral("OBS")),
         valorFixo(QStringLiteral("FANTASIA"), QStringLiteral("LOJA D'ARC"))});
    associar(*p.prototipos.transportadora->associacoes(), QStringLiteral("TRANSP"),
             {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
              coluna(QStringLiteral("CNPJ"), QStringLiteral("DOC")),
              coluna(QStringLiteral("DATA_CADASTRO"), QStringLiteral("CADASTRO")),
              coluna(QStringLiteral("PLACA"), QStringLiteral("PLACA"))});
    associar(*p.prototipos.vendedor->associacoes(), QStringLiteral("VEND"),
             {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
              coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
              coluna(QStringLiteral("COMISSAO"), QStringLiteral("COMIS")),
              coluna(QStringLiteral("DATA_CADASTRO"), QStringLiteral("CADASTRO"))});
    associar(*p.prototipos.grupos->associacoes(), QStringLiteral("PROD"),
             {coluna(QStringLiteral("DESCRICAO"), QStringLiteral("GRP"))});
    associar(
        *p.prototipos.fornecedores->associacoes(), QStringLiteral("FORN"),
        {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
         coluna(QStringLiteral("UF"), QStringLiteral("UF")), coluna(QStringLiteral("SITE"), QStringLiteral("SITE")),
         coluna(QStringLiteral("DATA_CADASTRO"), QStringLiteral("CADASTRO")),
         coluna(QStringLiteral("CIDADE"), QStringLiteral("CIDADE"))});
    associar(
        *p.prototipos.estoque->associacoes(), QStringLiteral("PROD"),
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
         coluna(QStringLiteral("NOME"), QStringLiteral("NOME")), coluna(QStringLiteral("GRUPO"), QStringLiteral("GRP")),
         coluna(QStringLiteral("PRECO_CUSTO"), QStringLiteral("CUSTO")),
         coluna(QStringLiteral("PRECO_CONS"), QStringLiteral("PRECO")),
         coluna(QStringLiteral("UND_V"), QStringLiteral("UND")), coluna(QStringLiteral("NCM"), QStringLiteral("NCM"))});
    associar(*p.prototipos.seriais->associacoes(), QStringLiteral("PROD"),
             {coluna(QStringLiteral("Serial"), QStringLiteral("SERIE"))});
}

// What the technician does in the grid: every refused customer corrected, the duplicate's code
// and of the stock item set to 0 so that they are numbered anew, the unit of a stock item
// shortened.
void corrigir(Passagem& p) {
    const int codigo = p.coluna(QStringLiteral("CODIGO"));
    const int uf = p.coluna(QStringLiteral("UF"));
    const int email = p.coluna(QStringLiteral("EMAIL"));
    const int unidade = p.coluna(QStringLiteral("UND_V"));
    for (int r = 1; r < p.grade.contarLinhas(); ++r) {
        // The customer's state and the address's, each cell its own column.
        for (int c = uf; uf > 0 && c < p.grade.contarColunas(); ++c)
            if (p.grade.celula(c, 0) == QLatin1String("UF") && p.grade.celula(c, r).size() > 2)
                p.grade.definirCelula(c, r, QStringLiteral("SP"));
        if (email > 0 && p.grade.celula(email, r).size() > 40)
            p.grade.definirCelula(email, r, QStringLiteral("corrigido@x.com"));
        if (codigo > 0 && p.grade.celula(0, r).contains(QStringLiteral("PK_")))
            p.grade.definirCelula(codigo, r, QStringLiteral("0"));
        if (unidade > 0) p.grade.definirCelula(unidade, r, QStringLiteral("UN"));
    }
}

TEST(EscritaPreparada, LeavesWhatTheTextLeftThroughRejectsAndRetries) {
    Passagem texto(true);
    Preparadas preparadas;
    std::vector<Passagem*> todas = preparadas.todas();
    todas.insert(todas.begin(), &texto);
    for (Passagem* p : todas) {
        fontes(*p);
        // A stock unit longer than its column (the record cuts it); the item whose code reads 0
        // draws 1 from the sequence, which another item has: refused until renumbered.
        p->b.naOrigem(QStringLiteral("UPDATE PROD SET UND = 'CAIXA12' WHERE COD = 2;"));
    }

    // First pass: stops at the customers with five rejects in four batches.
    ASSERT_EQ(texto.importacao.iniciar(), TResultadoPassagem::ComCriticas)
        << (QStringList{texto.importacao.erro()} + texto.acompanhamento.mensagens)
               .join(QLatin1Char('\n'))
               .toStdString();
    EXPECT_EQ(texto.grade.contarLinhas(), 6) << texto.celulas().join('\n').left(3000).toStdString();
    for (Passagem* preparada : preparadas.todas()) {
        ASSERT_EQ(preparada->importacao.iniciar(), TResultadoPassagem::ComCriticas)
            << (QStringList{preparada->importacao.erro()} + preparada->acompanhamento.mensagens)
                   .join(QLatin1Char('\n'))
                   .toStdString();
        EXPECT_EQ(preparada->celulas(), texto.celulas());
        EXPECT_EQ(preparada->destino(), texto.destino());
        EXPECT_EQ(preparada->b.contar(QStringLiteral("CLIENTES")), 1600 - 5);
    }

    // The retry writes the corrected customers and goes on until the refused stock item.
    for (Passagem* p : todas) {
        corrigir(*p);
        ASSERT_EQ(p->importacao.executarImportacao(), TResultadoPassagem::ComCriticas)
            << (QStringList{p->importacao.erro()} + p->acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p->importacao.tabelaAtual(), QStringLiteral("Estoque"));
    }
    for (Passagem* preparada : preparadas.todas()) {
        EXPECT_EQ(preparada->celulas(), texto.celulas());
        EXPECT_EQ(preparada->destino(), texto.destino());
        EXPECT_EQ(preparada->b.contar(QStringLiteral("CLIENTES")), 1600);
        EXPECT_EQ(preparada->b.valor(QStringLiteral("SELECT MAX(CODIGO) FROM CLIENTES")), QStringLiteral("11600"));
    }

    // The last retry finishes the stock items and the serials.
    for (Passagem* p : todas) {
        corrigir(*p);
        ASSERT_EQ(p->importacao.executarImportacao(), TResultadoPassagem::SemCriticas)
            << (QStringList{p->importacao.erro()} + p->acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString()
            << p->celulas().join('\n').left(3000).toStdString();
    }
    for (Passagem* preparada : preparadas.todas()) {
        EXPECT_EQ(preparada->destino(), texto.destino());
        EXPECT_EQ(preparada->b.contar(QStringLiteral("ESTOQUE")), 3);
        EXPECT_EQ(preparada->b.contar(QStringLiteral("SERIAL")), 3);
        EXPECT_TRUE(preparada->importacao.erro().isEmpty());
    }
}

// The final script runs only for a table written without refusals, in both ways.
TEST(EscritaPreparada, FinalScriptOnlyWithoutRefusals) {
    for (bool recusa : {false, true}) {
        SCOPED_TRACE(recusa);
        Passagem texto(true);
        Preparadas preparadas;
        std::vector<Passagem*> todas = preparadas.todas();
        todas.insert(todas.begin(), &texto);
        for (Passagem* p : todas) {
            p->b.naOrigem(
                QStringLiteral("CREATE TABLE GRP (COD INTEGER, NOME VARCHAR(60));"
                               "SET TERM ^ ;"
                               "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 1200) DO BEGIN "
                               "INSERT INTO GRP VALUES (:i, 'GRUPO ' || :i); i = i + 1; END END^"
                               "SET TERM ; ^"));
            if (recusa) p->b.naOrigem(QStringLiteral("UPDATE GRP SET COD = 5 WHERE COD = 1100;"));
            associar(*p->prototipos.grupos->associacoes(), QStringLiteral("GRP"),
                     {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                      coluna(QStringLiteral("DESCRICAO"), QStringLiteral("NOME"))});
            p->importacao.iniciar();
        }
        for (Passagem* preparada : preparadas.todas()) {
            EXPECT_EQ(preparada->celulas(), texto.celulas());
            EXPECT_EQ(preparada->destino(), texto.destino());
            EXPECT_EQ(preparada->b.contar(QStringLiteral("GRUPOS")), recusa ? 1199 : 1200);
        }
    }
}

// Customers from a source table CLI (COD, NOME, UF) whose rows `linhas` gives (a SELECT list over
// the loop's :i), imported as text and through the prepared statements: the prepared passes leave
// the grid and the destination the text leaves, with `recusados` rows refused.
void compararClientes(int quantos, const QString& linhas, int recusados) {
    Passagem texto(true);
    Preparadas preparadas;
    std::vector<Passagem*> todas = preparadas.todas();
    todas.insert(todas.begin(), &texto);
    for (Passagem* p : todas) {
        p->b.naOrigem(QStringLiteral("CREATE TABLE CLI (COD INTEGER, NOME VARCHAR(60), UF VARCHAR(5));"
                                     "SET TERM ^ ;"
                                     "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                                     "INSERT INTO CLI VALUES (%2); i = i + 1; END END^"
                                     "SET TERM ; ^")
                          .arg(quantos)
                          .arg(linhas));
        associar(*p->prototipos.cliente->associacoes(), QStringLiteral("CLI"),
                 {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                  coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
                  coluna(QStringLiteral("UF"), QStringLiteral("UF"))});
        ASSERT_EQ(p->importacao.iniciar(), TResultadoPassagem::ComCriticas)
            << (QStringList{p->importacao.erro()} + p->acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(texto.grade.contarLinhas(), 1 + recusados);
    for (Passagem* preparada : preparadas.todas()) {
        EXPECT_EQ(preparada->celulas(), texto.celulas());
        EXPECT_EQ(preparada->destino(), texto.destino());
        EXPECT_EQ(preparada->b.contar(QStringLiteral("CLIENTES")), quantos - recusados);
    }
}

// Refusals dense enough to write record by record, then rare again, and two neighbours in one
// group: the groups after a refused batch shrink and grow with the share refused, and what goes
// in and what is refused stays what the text gives, in the same order.
TEST(EscritaPreparada, RefusalsDenseThenRareLeaveWhatTheTextLeft) {
    compararClientes(1800,
                     QStringLiteral(":i, 'CLIENTE ' || :i, CASE "
                                    "WHEN :i BETWEEN 501 AND 800 AND MOD(:i, 2) = 0 THEN 'SPX' "
                                    "WHEN :i IN (1301, 1302, 1799) THEN 'MGX' ELSE 'SP' END"),
                     150 + 3);
}

// Names short in the first batch and long later, a duplicate code among the long ones and a
// state too long beside it, in one group: the rows whose texts outgrow what the first batch
// showed, and the refusals among them, leave what the text leaves.
TEST(EscritaPreparada, TextsLongerThanTheFirstBatchsLeaveWhatTheTextLeft) {
    compararClientes(
        1200,
        QStringLiteral(
            "CASE WHEN :i IN (903, 1150) THEN :i - 1 ELSE :i END, "
            "CASE WHEN :i > 600 AND MOD(:i, 3) = 0 THEN 'CLIENTE COM UM NOME BEM MAIS LONGO QUE OS OUTROS ' || :i "
            "ELSE 'C ' || :i END, CASE WHEN :i IN (904, 1000) THEN 'MGX' ELSE 'SP' END"),
        4);
}

}  // namespace
