// One pass of the mapped import over the seven tables: order, skipping, progress, the rejects
// that stop a pass, the retry from the grid, sequence re-alignment and the unit-of-measure step.

#include "tests/mapped/import_fixture.h"
#include "mapped/UPrototipos.h"

#include "platform/DbRehearsal.h"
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

#include <optional>

using namespace importfixture;

namespace {

// The wizard's prototypes and the pass over them.
struct Passagem {
    // Members are built in declaration order, so the bases, grid and progress already exist when
    // importacao takes references to them on the next lines.
    Bases b;
    TPrototipos prototipos;
    TGradeMemoria grade;
    Acompanhamento acompanhamento;
    TImportacao importacao{b.consultaOrigem(), b.consultaDestino(), b.processador(), grade, acompanhamento};

    // Progress is bound before anything runs, and the prototypes must exist before tabelasPadrao
    // reads them; the error grid starts cleared.
    Passagem() {
        acompanhamento.ligar(importacao);
        prototipos.instanciarClasses();
        importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
        TImportacao::limparGridErros(grade);
    }

    // Finds a grid column by its title in row 0, or -1; column 0 holds the error text, so a mapped
    // field is always above 0.
    int coluna(const QString& titulo) const {
        for (int c = 0; c < grade.contarColunas(); ++c)
            if (grade.celula(c, 0) == titulo) return c;
        return -1;
    }
    // GEN_ID with a step of 0 reads the generator's current value without moving it.
    QString sequencia(const QString& gerador) {
        return b.valor(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador));
    }
};

void clientesEGrupos(Passagem& p) {
    // BETO's state (SPX) and CAIO's e-mail are too long for the destination; DORA's NULL e-mail is
    // allowed. The same table also feeds the groups through GRP, with two distinct values.
    p.b.naOrigem(
        QStringLiteral("CREATE TABLE CLI (NOME VARCHAR(80), UF VARCHAR(5), EMAIL VARCHAR(100), GRP VARCHAR(20));"
                       "INSERT INTO CLI VALUES ('ANA', 'SP', 'ana@x.com', 'BEBIDAS');"
                       "INSERT INTO CLI VALUES ('BETO', 'SPX', 'beto@x.com', 'BEBIDAS');"
                       "INSERT INTO CLI VALUES ('CAIO', 'MG', "
                       "'muito.longo.para.a.coluna.de.email.do.destino@exemplo.com.br', 'LIMPEZA');"
                       "INSERT INTO CLI VALUES ('DORA', 'RJ', NULL, 'LIMPEZA');"));
    // Codes are drawn automatically, 1 to 4 in source order.
    associar(
        *p.prototipos.cliente->associacoes(), QStringLiteral("CLI"),
        {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
         coluna(QStringLiteral("UF"), QStringLiteral("UF")), coluna(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"))});
    associar(*p.prototipos.grupos->associacoes(), QStringLiteral("CLI"),
             {coluna(QStringLiteral("DESCRICAO"), QStringLiteral("GRP"))});
}

TEST(Importacao, RejectsStopThePassAndTheRetryGoesOn) {
    Passagem p;
    clientesEGrupos(p);

    // The pass stops at the first table with refusals, so the groups are never started.
    ASSERT_EQ(p.importacao.iniciar(), TResultadoPassagem::ComCriticas)
        << (QStringList{p.importacao.erro()} + p.acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.importacao.tabelaAtual(), QStringLiteral("Clientes"));
    EXPECT_FALSE(p.prototipos.cliente->associacoes()->convertida());
    // BETO (code 2, state too long) and CAIO (code 3, e-mail too long for the additional data)
    // are refused whole: no half-written customer stays.
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1|ANA"), QStringLiteral("4|DORA")}));
    // The sequence stands at 4 although only codes 1 and 4 were written: the refused rows also
    // drew 2 and 3.
    EXPECT_EQ(p.sequencia(QStringLiteral("GEN_CLIENTES")), QStringLiteral("4"));
    EXPECT_EQ(p.b.contar(QStringLiteral("GRUPOS")), 0);  // not reached
    // A header row plus the two refused records; cells are addressed as column, row.
    ASSERT_EQ(p.grade.contarLinhas(), 3);
    ASSERT_EQ(p.grade.celula(0, 0), QStringLiteral("Erro"));
    const int codigo = p.coluna(QStringLiteral("CODIGO"));
    const int uf = p.coluna(QStringLiteral("UF"));
    const int email = p.coluna(QStringLiteral("EMAIL"));
    ASSERT_GT(codigo, 0);
    ASSERT_GT(uf, 0);
    ASSERT_GT(email, 0);
    EXPECT_EQ(p.grade.celula(codigo, 1), QStringLiteral("2"));
    EXPECT_EQ(p.grade.celula(codigo, 2), QStringLiteral("3"));
    EXPECT_FALSE(p.grade.celula(0, 1).isEmpty());

    // A retry with the grid unchanged refuses both again; the table stays not converted.
    ASSERT_EQ(p.importacao.executarImportacao(), TResultadoPassagem::ComCriticas);
    // Still a header and two rows: the retry leaves the same two rows, adding none.
    EXPECT_EQ(p.grade.contarLinhas(), 3);
    EXPECT_FALSE(p.prototipos.cliente->associacoes()->convertida());
    EXPECT_EQ(p.b.contar(QStringLiteral("GRUPOS")), 0);

    // Corrected in the grid: CAIO's code is cleared, so it gets a fresh number above the
    // highest code; then the groups are imported in the same pass.
    // The state shows twice, the customer's and the address's, each cell its own column.
    for (int c = uf; c < p.grade.contarColunas(); ++c)
        if (p.grade.celula(c, 0) == QLatin1String("UF")) p.grade.definirCelula(c, 1, QStringLiteral("SP"));
    p.grade.definirCelula(email, 2, QStringLiteral("caio@x.com"));
    // Code 0 asks for a fresh number above the highest code 4, so CAIO becomes 5 and the sequence
    // follows to 5.
    p.grade.definirCelula(codigo, 2, QStringLiteral("0"));
    // Cleared so only this retry's events are compared below.
    p.acompanhamento.eventos.clear();
    ASSERT_EQ(p.importacao.executarImportacao(), TResultadoPassagem::SemCriticas)
        << (QStringList{p.importacao.erro()} + p.acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(p.prototipos.cliente->associacoes()->convertida());
    EXPECT_TRUE(p.prototipos.grupos->associacoes()->convertida());
    // With nothing refused, the grid is back to its single error column.
    EXPECT_EQ(p.grade.contarColunas(), 1);
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT C.CODIGO, C.NOME, C.UF, A.EMAIL FROM CLIENTES C "
                                        "JOIN CLI_ADICIONAIS A ON A.CODIGO = C.CODIGO ORDER BY "
                                        "C.CODIGO")),
              (QStringList{QStringLiteral("1|ANA|SP|ana@x.com"), QStringLiteral("2|BETO|SP|beto@x.com"),
                           QStringLiteral("4|DORA|RJ|"), QStringLiteral("5|CAIO|MG|caio@x.com")}));
    EXPECT_EQ(p.sequencia(QStringLiteral("GEN_CLIENTES")), QStringLiteral("5"));
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT CODIGO, DESCRICAO FROM GRUPOS ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1|BEBIDAS"), QStringLiteral("2|LIMPEZA")}));
    // Two groups from the four rows, as BEBIDAS and LIMPEZA each appear twice.
    EXPECT_EQ(p.sequencia(QStringLiteral("GEN_GRUPOS")), QStringLiteral("2"));
    // The re-run of customers sets only 90 on the bar and leaves the page where it is; the
    // groups are a fresh import.
    EXPECT_EQ(p.acompanhamento.eventos,
              (QStringList{QStringLiteral("bar:0"), QStringLiteral("label:Convertendo Clientes"),
                           QStringLiteral("bar:90"), QStringLiteral("table:Clientes:2:0"),
                           QStringLiteral("label:Convertendo Grupos"), QStringLiteral("page"), QStringLiteral("bar:10"),
                           QStringLiteral("bar:50"), QStringLiteral("label:Concluído Grupos"), QStringLiteral("bar:90"),
                           QStringLiteral("table:Grupos:2:0"), QStringLiteral("bar:0")}));

    // A later pass skips the converted tables.
    ASSERT_EQ(p.importacao.executarImportacao(), TResultadoPassagem::SemCriticas);
    // Still 4: the converted customers are not written again.
    EXPECT_EQ(p.b.contar(QStringLiteral("CLIENTES")), 4);
}

TEST(Importacao, StockOnlyRunsTheUnitStepWithItsProgress) {
    Passagem p;
    // B has no unit; the expected units are CX and UN, so three items give two units, CX once.
    p.b.naOrigem(
        QStringLiteral("CREATE TABLE ITENS (NOME VARCHAR(60), UND VARCHAR(5));"
                       "INSERT INTO ITENS VALUES ('A', 'CX');"
                       "INSERT INTO ITENS VALUES ('B', NULL);"
                       "INSERT INTO ITENS VALUES ('C', 'CX');"));
    associar(*p.prototipos.estoque->associacoes(), QStringLiteral("ITENS"),
             {coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
              coluna(QStringLiteral("UND_V"), QStringLiteral("UND"))});
    ASSERT_EQ(p.importacao.iniciar(), TResultadoPassagem::SemCriticas)
        << (QStringList{p.importacao.erro()} + p.acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT UND, NOME FROM UNIDADES ORDER BY UND")),
              (QStringList{QStringLiteral("CX|CX"), QStringLiteral("UN|UN")}));
    EXPECT_EQ(p.sequencia(QStringLiteral("GEN_ESTOQUE")), QStringLiteral("3"));
    // The unit step runs right after stock with its own labels and bar 10 and 50, but with no page
    // and no bar 90; its count is 0:0 and the bar returns to 0 at the end.
    EXPECT_EQ(
        p.acompanhamento.eventos,
        (QStringList{QStringLiteral("bar:0"), QStringLiteral("label:Convertendo Estoque"), QStringLiteral("page"),
                     QStringLiteral("bar:10"), QStringLiteral("bar:50"), QStringLiteral("label:Concluído Estoque"),
                     QStringLiteral("bar:90"), QStringLiteral("table:Estoque:3:0"),
                     QStringLiteral("label:Convertendo Unidades de Medida"), QStringLiteral("bar:10"),
                     QStringLiteral("bar:50"), QStringLiteral("label:Concluído Unidades de Medida"),
                     QStringLiteral("table:Unidades de Medida:0:0"), QStringLiteral("bar:0")}));
    EXPECT_TRUE(p.acompanhamento.mensagens.isEmpty());
    EXPECT_TRUE(p.importacao.erro().isEmpty());
}

TEST(Importacao, StockAndSerialsRunTheUnitStepTwiceAndEmptyTablesRestartAtZero) {
    Passagem p;
    p.b.naOrigem(
        QStringLiteral("CREATE TABLE ITENS (NOME VARCHAR(60), UND VARCHAR(5), "
                       "SERIE VARCHAR(20));"
                       "INSERT INTO ITENS VALUES ('A', 'KG', 'S1');"
                       "CREATE TABLE VAZIA (NOME VARCHAR(60));"));
    // The empty seller table must bring this sequence back from 40 to 0.
    ASSERT_DB(testsupport::runScript(p.b.destino(), QStringLiteral("ALTER SEQUENCE GEN_VENDEDOR RESTART WITH 40;")));
    associar(*p.prototipos.estoque->associacoes(), QStringLiteral("ITENS"),
             {coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
              coluna(QStringLiteral("UND_V"), QStringLiteral("UND"))});
    associar(*p.prototipos.seriais->associacoes(), QStringLiteral("ITENS"),
             {coluna(QStringLiteral("Serial"), QStringLiteral("SERIE"))});
    associar(*p.prototipos.vendedor->associacoes(), QStringLiteral("VAZIA"),
             {coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    ASSERT_EQ(p.importacao.iniciar(), TResultadoPassagem::SemCriticas)
        << (QStringList{p.importacao.erro()} + p.acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    // Stock and serials each end with the unit step, so its finish label shows twice.
    EXPECT_EQ(p.acompanhamento.eventos.count(QStringLiteral("label:Concluído Unidades de Medida")), 2);
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT UND FROM UNIDADES")), QStringList{QStringLiteral("KG")});
    // The single serial gets code 1 and group 0, and GEN_SERIAL follows to 1.
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT CODIGO, SERIAL, GRUPO FROM SERIAL")),
              QStringList{QStringLiteral("1|S1|0")});
    EXPECT_EQ(p.sequencia(QStringLiteral("GEN_VENDEDOR")), QStringLiteral("0"));
    EXPECT_EQ(p.sequencia(QStringLiteral("GEN_SERIAL")), QStringLiteral("1"));
}

TEST(Importacao, ASequenceLeftByAnInterruptedRunDoesNotBlockTheNextOne) {
    Passagem p;
    // A run that stopped between creating the numbering sequence and dropping it (a closed
    // program, an unreadable source row) leaves it behind, already advanced.
    ASSERT_DB(testsupport::runScript(p.b.destino(), QStringLiteral("CREATE SEQUENCE GEN_TRANSMUTA;"
                                                                   "ALTER SEQUENCE GEN_TRANSMUTA RESTART WITH 41;")));
    p.b.naOrigem(
        QStringLiteral("CREATE TABLE CLI (NOME VARCHAR(80));"
                       "INSERT INTO CLI VALUES ('ANA');"
                       "INSERT INTO CLI VALUES ('BETO');"));
    associar(*p.prototipos.cliente->associacoes(), QStringLiteral("CLI"),
             {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    ASSERT_EQ(p.importacao.iniciar(), TResultadoPassagem::SemCriticas)
        << (QStringList{p.importacao.erro()} + p.acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1|ANA"), QStringLiteral("2|BETO")}));
    EXPECT_EQ(p.b.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                       "RDB$GENERATOR_NAME = 'GEN_TRANSMUTA'")),
              QStringLiteral("0"));
    EXPECT_TRUE(p.importacao.erro().isEmpty());
}

// A pass killed after a table's rows were committed but before its sequence followed them leaves
// the sequence below the codes in use: the shop's next seller would take code 2 again. The next
// pass puts that right before it writes anything, whatever tables it imports, and says so; a
// rehearsal says what the real run will repair and keeps nothing.
TEST(Importacao, WhatAnInterruptedRunLeftIsRepairedAndSaidAtTheStart) {
    for (const bool ensaio : {true, false}) {
        SCOPED_TRACE(ensaio ? "rehearsal" : "real run");
        Passagem p;
        // Sellers use codes 1 and 7 while GEN_VENDEDOR stands at 2, and GEN_TRANSMUTA is left
        // over: two things to repair before any writing.
        ASSERT_DB(
            testsupport::runScript(p.b.destino(), QStringLiteral("CREATE SEQUENCE GEN_TRANSMUTA;"
                                                                 "INSERT INTO VENDEDOR (CODIGO, NOME) VALUES (1, 'A');"
                                                                 "INSERT INTO VENDEDOR (CODIGO, NOME) VALUES (7, 'B');"
                                                                 "ALTER SEQUENCE GEN_VENDEDOR RESTART WITH 2;")));
        p.b.naOrigem(
            QStringLiteral("CREATE TABLE CLI (NOME VARCHAR(80));"
                           "INSERT INTO CLI VALUES ('ANA');"));
        associar(*p.prototipos.cliente->associacoes(), QStringLiteral("CLI"),
                 {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
        std::optional<DbRehearsal> ensaiando;
        // In the rehearsal the destination runs under DbRehearsal; after concluir the sequence is
        // still 2 and GEN_TRANSMUTA still exists.
        if (ensaio) ensaiando.emplace(std::vector<DbConnection*>{&p.b.destino()});
        ASSERT_EQ(p.importacao.iniciar(), TResultadoPassagem::SemCriticas)
            << (QStringList{p.importacao.erro()} + p.acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
        if (ensaiando) ensaiando->concluir();
        ASSERT_EQ(p.acompanhamento.mensagens.size(), 1)
            << p.acompanhamento.mensagens.join(QStringLiteral("\n")).toStdString();
        const QString mensagem = p.acompanhamento.mensagens.first();
        EXPECT_TRUE(
            mensagem.contains(QStringLiteral("GEN_VENDEDOR estava em 2, abaixo do maior código 7 de Vendedores")))
            << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(QStringLiteral("GEN_TRANSMUTA"))) << mensagem.toStdString();
        EXPECT_EQ(mensagem.contains(QStringLiteral("a importação real os reparará")), ensaio) << mensagem.toStdString();
        // Two repairs, one for the low sequence and one for the leftover GEN_TRANSMUTA, in both
        // modes.
        EXPECT_EQ(p.importacao.reparos().size(), 2);
        // The real run raises the sequence to 7, the highest code in use.
        EXPECT_EQ(p.sequencia(QStringLiteral("GEN_VENDEDOR")), ensaio ? QStringLiteral("2") : QStringLiteral("7"));
        EXPECT_EQ(p.b.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                           "RDB$GENERATOR_NAME = 'GEN_TRANSMUTA'")),
                  ensaio ? QStringLiteral("1") : QStringLiteral("0"));

        // Nothing left to repair: the next pass says nothing of it.
        if (!ensaio) {
            p.acompanhamento.mensagens.clear();
            // After the real run nothing is left to repair, so a second pass gives no message and
            // no repairs.
            ASSERT_EQ(p.importacao.iniciar(), TResultadoPassagem::SemCriticas);
            EXPECT_TRUE(p.acompanhamento.mensagens.isEmpty())
                << p.acompanhamento.mensagens.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(p.importacao.reparos().isEmpty());
        }
    }
}

TEST(Importacao, ASourceThatCannotBeOpenedEndsThePassWithItsMessage) {
    Passagem p;
    p.b.naOrigem(
        QStringLiteral("CREATE TABLE VEND (NOME VARCHAR(60));"
                       "INSERT INTO VEND VALUES ('PEDRO');"));
    associar(*p.prototipos.vendedor->associacoes(), QStringLiteral("VEND"),
             {coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    // SUMIDA is not a table in the source; groups come after sellers and before stock.
    associar(*p.prototipos.grupos->associacoes(), QStringLiteral("SUMIDA"),
             {coluna(QStringLiteral("DESCRICAO"), QStringLiteral("NOME"))});
    associar(*p.prototipos.estoque->associacoes(), QStringLiteral("VEND"),
             {coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    // Found before anything is written: the sellers, before the groups, are not emptied either.
    p.b.destino().execute(QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) VALUES (9, 'ANTIGO')"));
    // The missing table is found before any writing: the sellers keep their old row 9, stock gets
    // nothing and the grid stays one column.
    EXPECT_EQ(p.importacao.iniciar(), TResultadoPassagem::Erro);
    const QString erro = p.importacao.erro();
    ASSERT_FALSE(erro.isEmpty()) << p.acompanhamento.mensagens.join('\n').toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("SUMIDA"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Grupos"))) << erro.toStdString();
    EXPECT_FALSE(p.prototipos.vendedor->associacoes()->convertida());
    EXPECT_EQ(p.b.linhas(QStringLiteral("SELECT CODIGO, NOME FROM VENDEDOR")), QStringList{QStringLiteral("9|ANTIGO")});
    EXPECT_EQ(p.b.contar(QStringLiteral("ESTOQUE")), 0);
    EXPECT_EQ(p.grade.contarColunas(), 1);
}

TEST(Importacao, AFailedUnitStepEndsTheRunWithItsMessage) {
    Passagem p;
    // Without UNIDADES the stock table still goes in, and only the unit step after it fails.
    ASSERT_DB(testsupport::runScript(p.b.destino(), QStringLiteral("DROP TABLE UNIDADES;")));
    p.b.naOrigem(
        QStringLiteral("CREATE TABLE ITENS (COD INTEGER, NOME VARCHAR(60));"
                       "INSERT INTO ITENS VALUES (7, 'A');"));
    associar(*p.prototipos.estoque->associacoes(), QStringLiteral("ITENS"),
             {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
              coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    // The stock converter's emptying script fails at once on the missing table (answer not
    // looked at); the items, which need no drawn codes, still go in, and the unit step fails.
    EXPECT_EQ(p.importacao.iniciar(), TResultadoPassagem::Erro);
    ASSERT_FALSE(p.importacao.erro().isEmpty());
    // The unit step's error carries this fixed prefix before the database's own text.
    EXPECT_TRUE(p.importacao.erro().startsWith(QStringLiteral("Erro ao cadastrar unidades de medida: ")));
    EXPECT_EQ(p.b.contar(QStringLiteral("ESTOQUE")), 1);
    // The bar is set back to 0 even when the run ends in error.
    EXPECT_EQ(p.acompanhamento.eventos.last(), QStringLiteral("bar:0"));
}

}  // namespace
