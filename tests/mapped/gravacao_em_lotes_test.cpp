// Writing a table: batches of 500, the rejects of the record-by-record pass, and the fast path
// that must leave exactly what the record-by-record pass leaves.

#include "tests/mapped/import_fixture.h"

#include "records/UCliente.h"
#include "mapped/UConverterClass.h"
#include "records/UGrupos.h"

#include <gtest/gtest.h>

using namespace importfixture;

namespace {

// N source groups with codes 1..N.
void gruposNaOrigem(Bases& b, int n) {
    b.naOrigem(QStringLiteral("CREATE TABLE GRP (COD INTEGER, NOME VARCHAR(40));"
                              "SET TERM ^ ;"
                              "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                              "INSERT INTO GRP VALUES (:i, 'G' || :i); i = i + 1; END END^"
                              "SET TERM ; ^")
                   .arg(n));
}

QString geradorExiste(Bases& b) {
    return b.valor(
        QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                       "RDB$GENERATOR_NAME = 'GEN_TRANSMUTA'"));
}

TEST(GravacaoEmLotes, WritesEverythingThenDropsTheSequenceAndRunsTheFinalScript) {
    for (int n : {0, 500, 1001}) {
        SCOPED_TRACE(n);
        Bases b;
        gruposNaOrigem(b, n);
        TGrupos grupos;
        associar(*grupos.associacoes(), QStringLiteral("GRP"),
                 {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                  coluna(QStringLiteral("DESCRICAO"), QStringLiteral("NOME"))});
        grupos.associacoes()->definirScriptFinal(
            QStringLiteral("UPDATE GRUPOS SET CONTROLE = 'FINAL'; INSERT INTO UNIDADES VALUES "
                           "('FIM', 'FIM');"));
        bool aceito = false;
        ASSERT_DB(importarTabela(b, grupos, 4, Escrita::Lotes, &aceito));
        EXPECT_TRUE(aceito);
        EXPECT_EQ(b.contar(QStringLiteral("GRUPOS")), n);
        EXPECT_EQ(b.valor(QStringLiteral("SELECT COUNT(*) FROM GRUPOS WHERE CONTROLE = 'FINAL'")), QString::number(n));
        EXPECT_EQ(b.contar(QStringLiteral("UNIDADES")), 1);
        EXPECT_EQ(geradorExiste(b), QStringLiteral("0"));
    }
}

// Customers 1..n with planted faults: a code repeated, a state too long for its column, and an
// e-mail too long, which fails the UPDATE of CLI_ADICIONAIS after the INSERT went in.
void clientesNaOrigem(Bases& b, int n) {
    b.naOrigem(QStringLiteral("CREATE TABLE CLI (ID INTEGER, COD INTEGER, NOME VARCHAR(80), UF VARCHAR(5), "
                              "EMAIL VARCHAR(100));"
                              "SET TERM ^ ;"
                              "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                              "INSERT INTO CLI VALUES (:i, :i, 'CLIENTE ' || :i, 'SP', 'c' || :i || '@x.com'); "
                              "i = i + 1; END END^"
                              "SET TERM ; ^")
                   .arg(n));
}

void associarClientes(TCliente& cliente) {
    associar(
        *cliente.associacoes(), QStringLiteral("CLI"),
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
         coluna(QStringLiteral("NOME"), QStringLiteral("NOME")), coluna(QStringLiteral("UF"), QStringLiteral("UF")),
         coluna(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"))});
}

QStringList conteudo(Bases& b) {
    return b.linhas(QStringLiteral("SELECT * FROM CLIENTES ORDER BY CODIGO")) +
           b.linhas(QStringLiteral("SELECT * FROM CLI_ADICIONAIS ORDER BY CODIGO")) +
           b.linhas(QStringLiteral("SELECT * FROM CLI_ENDERECOS ORDER BY CODIGO"));
}

TEST(GravacaoEmLotes, ARefusedRowInTheSecondBatch) {
    Bases b;
    clientesNaOrigem(b, 1000);
    b.naOrigem(QStringLiteral("UPDATE CLI SET COD = 10 WHERE ID = 700;"));
    TCliente cliente;
    associarClientes(cliente);

    // The batch pass fails in the second batch: the first stays, the second is rolled back.
    bool aceito = true;
    ASSERT_DB(importarTabela(b, cliente, 0, Escrita::Lotes, &aceito));
    EXPECT_FALSE(aceito);
    EXPECT_EQ(b.contar(QStringLiteral("CLIENTES")), 500);

    // Record by record from emptied tables: only row 700 is refused, its message on one line.
    std::unique_ptr<TListas> rejeitados;
    ASSERT_DB(rejeitados = importarTabela(b, cliente, 0, Escrita::UmAUm));
    ASSERT_EQ(rejeitados->contar(), 1);
    const auto& recusado = *rejeitados->item(0);
    EXPECT_EQ(std::get<QString>(recusado.obter(QStringLiteral("NOME"))), QStringLiteral("CLIENTE 700"));
    EXPECT_FALSE(recusado.ERRO().isEmpty());
    EXPECT_FALSE(recusado.ERRO().contains(QLatin1Char('\n')));
    EXPECT_FALSE(recusado.ERRO().contains(QLatin1Char('\r')));
    EXPECT_TRUE(recusado.ERRO().contains(QStringLiteral("PK_CLIENTES"))) << recusado.ERRO().toStdString();
    EXPECT_EQ(b.contar(QStringLiteral("CLIENTES")), 999);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 10")), QStringLiteral("CLIENTE 10"));
    EXPECT_EQ(geradorExiste(b), QStringLiteral("0"));
}

TEST(GravacaoEmLotes, FastPathLeavesTheRecordByRecordOutcome) {
    Bases b;
    clientesNaOrigem(b, 1600);
    b.naOrigem(
        QStringLiteral("UPDATE CLI SET UF = 'SPX' WHERE ID IN (30, 1599);"
                       "UPDATE CLI SET COD = 10 WHERE ID = 700;"
                       "UPDATE CLI SET COD = 1000 WHERE ID = 1200;"
                       "UPDATE CLI SET EMAIL = 'muito.longo.para.a.coluna.de.email.do.destino@exemplo.com.br' "
                       "WHERE ID IN (1100, 1550);"));
    TCliente cliente;
    associarClientes(cliente);

    std::unique_ptr<TListas> sequencial;
    ASSERT_DB(sequencial = importarTabela(b, cliente, 0, Escrita::UmAUm));
    const QStringList conteudoSequencial = conteudo(b);
    std::unique_ptr<TListas> rapido;
    ASSERT_DB(rapido = importarTabela(b, cliente, 0, Escrita::ComCriticas));

    QStringList esperados;
    for (const auto& r : sequencial->obterLista())
        esperados << QString::number(std::get<int>(r->obter(QStringLiteral("CODIGO"))));
    EXPECT_EQ(esperados, (QStringList{QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("1100"),
                                      QStringLiteral("1000"), QStringLiteral("1550"), QStringLiteral("1599")}));
    ASSERT_EQ(rapido->contar(), sequencial->contar());
    for (int i = 0; i < rapido->contar(); ++i) {
        EXPECT_TRUE(registrosIguais(*rapido->item(i), *sequencial->item(i))) << i;
        EXPECT_EQ(rapido->item(i)->ERRO(), sequencial->item(i)->ERRO()) << i;
    }
    EXPECT_EQ(conteudo(b), conteudoSequencial);

    // Streamed through the prepared statements: the same rows, the same rejects, and each
    // reject keeps the full error: the message with its line breaks, the statement as its
    // record renders it (the one the text path ran), the server's codes.
    std::unique_ptr<TListas> preparado;
    ASSERT_DB(preparado = importarTabela(b, cliente, 0, Escrita::Preparada));
    EXPECT_EQ(conteudo(b), conteudoSequencial);
    ASSERT_EQ(preparado->contar(), rapido->contar());
    for (int i = 0; i < preparado->contar(); ++i) {
        const TBaseClass& p = *preparado->item(i);
        const TBaseClass& t = *rapido->item(i);
        EXPECT_TRUE(registrosIguais(p, t)) << i;
        EXPECT_EQ(p.ERRO().toStdString(), t.ERRO().toStdString()) << i;
        ASSERT_NE(p.falha(), nullptr);
        ASSERT_NE(t.falha(), nullptr);
        EXPECT_EQ(p.falha()->sql().toStdString(), t.falha()->sql().toStdString()) << i;
        EXPECT_EQ(p.falha()->message().toStdString(), t.falha()->message().toStdString()) << i;
        EXPECT_EQ(p.falha()->gdsCode(), t.falha()->gdsCode()) << i;
        EXPECT_NE(p.falha()->gdsCode(), 0);
        EXPECT_TRUE(p.falha()->message().contains(QLatin1Char('\n'))) << i;
        EXPECT_EQ(mensagemSemQuebras(p.falha()->message()), p.ERRO()) << i;
        EXPECT_TRUE(t.obterSql().contains(p.falha()->sql())) << i;
    }
    // The refused e-mail failed on the UPDATE of the additional data, the state on the INSERT.
    EXPECT_TRUE(preparado->item(0)->falha()->sql().startsWith(QStringLiteral("INSERT INTO CLIENTES")));
    EXPECT_TRUE(preparado->item(2)->falha()->sql().startsWith(QStringLiteral("UPDATE CLI_ADICIONAIS")));
    // A record is written whole or not at all: the refused e-mail left no customer row.
    EXPECT_EQ(b.contar(QStringLiteral("CLIENTES")), 1600 - 6);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 1100")), QStringLiteral("0"));
    EXPECT_EQ(geradorExiste(b), QStringLiteral("0"));
}

}  // namespace
