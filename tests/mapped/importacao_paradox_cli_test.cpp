// transmuta-cli import from a folder of Paradox tables (with their memo file) into a fresh Varejo
// R7 destination: customers and products, as the dBASE folder does it.

#include "tests/mapped/import_fixture.h"

#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "tests/support/ParadoxEscrita.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace importfixture;
using namespace pxtest;
using testsupport::runProgram;

namespace {

// Stores one prototype's mapping as XML in the rules folder, the only thing the CLI later sees:
// the links first, then the folder and destination table name, then the save.
void salvar(TBaseClass& prototipo, const QString& pasta, const QString& nome, const QString& tabela,
            const std::vector<Laco>& lacos) {
    associar(*prototipo.associacoes(), tabela, lacos);
    prototipo.associacoes()->definirCaminho(pasta);
    prototipo.associacoes()->definirTabelaDestino(nome);
    prototipo.associacoes()->salvarXML();
}

}  // namespace

TEST(ImportacaoParadoxCli, CustomersAndProductsFromParadoxTables) {
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("paradox"));
    const QString regras = dir.file(QStringLiteral("regras"));
    // Two folders, one for the Paradox tables and one for the saved rules.
    QDir().mkpath(pasta);
    QDir().mkpath(regras);

    ParadoxWriter clientes(12, 1252, "ANSIINTL");
    clientes.campo("Codigo", AutoIncremento, 4).campo("Nome", Alpha, 40).campo("UF", Alpha, 2).campo("Obs", Memo, 11);
    // Keyed, two records per block and shuffled, so the rows are not stored in code order; the
    // final query sorts by CODIGO and expects 7, 12, 30.
    clientes.chaveada(true).registrosPorBloco(2).embaralhar(true);
    // Each blob is built with the Obs field's size of 11; the final query checks memo lengths, 18
    // here, 0 for Maria (no memo, COALESCE) and 1900 for Antônio.
    clientes.registro({longo(12), "Jo\xe3o da Concei\xe7\xe3o", "SP", clientes.blob("cliente desde 1998", 11)});
    clientes.registro({longo(7), "Maria", "MG", {}});
    clientes.registro({longo(30), "Ant\xf4nio", "RJ", clientes.blob(QByteArray(1900, 'x'), 11)});
    clientes.salvar(pasta + QStringLiteral("/CLIENTES.DB"));

    ParadoxWriter produtos(9, 850, "intl850");
    produtos.campo("Cod", Longo, 4).campo("Descricao", Alpha, 30).campo("Preco", Dinheiro, 8);
    produtos.campo("Estoque", Numero, 8).campo("Unid", Alpha, 3);
    // The names are raw bytes in each table's code page; the query at the end expects them back as
    // "Açúcar" and "Café", as the customers' names come back as "João da Conceição".
    produtos.registro({longo(1),
                       "A\x87\xa3"
                       "car",
                       duplo(4.99), duplo(10.5), "KG"});
    produtos.registro({longo(2), "Caf\x82", duplo(12.5), duplo(0), "UN"});
    produtos.salvar(pasta + QStringLiteral("/PRODUTOS.DB"));
    {
        // The prototypes live only in this block; only their saved XML reaches the CLI.
        TCliente cliente;
        salvar(
            cliente, regras, QStringLiteral("Clientes"), QStringLiteral("CLIENTES.DB"),
            {coluna(QStringLiteral("CODIGO"), QStringLiteral("Codigo")),
             coluna(QStringLiteral("NOME"), QStringLiteral("Nome")), coluna(QStringLiteral("UF"), QStringLiteral("UF")),
             coluna(QStringLiteral("OBSERVACOES"), QStringLiteral("Obs"))});
        TEstoque estoque;
        salvar(estoque, regras, QStringLiteral("estoque"), QStringLiteral("PRODUTOS.DB"),
               {coluna(QStringLiteral("CODIGO"), QStringLiteral("Cod")),
                coluna(QStringLiteral("NOME"), QStringLiteral("Descricao")),
                coluna(QStringLiteral("PRECO_CONS"), QStringLiteral("Preco")),
                coluna(QStringLiteral("QTD"), QStringLiteral("Estoque")),
                coluna(QStringLiteral("UND_V"), QStringLiteral("Unid"))});
    }
    const QString destino = criarDestinoVarejo(dir.file(QStringLiteral("destino.fdb")));
    QString saida, erro;
    // The Paradox folder is given with the dBASE source kind; exit code 0 is required, and both
    // streams are printed if it fails.
    ASSERT_EQ(runProgram(testsupport::cliPath(), argumentosImportar(destino, pasta, regras, TipoOrigem::DBase), &saida,
                         &erro),
              0)
        << saida.toStdString() << erro.toStdString();
    auto conexao = testsupport::openFirebird(destino);
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT LIST(CODIGO || ':' || NOME || ':' || UF || ':' || "
                                                           "COALESCE(CHAR_LENGTH(OBSERVACOES), 0), ',') FROM (SELECT * "
                                                           "FROM CLIENTES ORDER BY CODIGO)")),
              QStringLiteral("7:Maria:MG:0,12:João da Conceição:SP:18,30:Antônio:RJ:1900"));
    // Money and number columns come back with four decimals: 4.99 reads as 4.9900 and 0 as 0.0000.
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT LIST(CODIGO || ':' || NOME || ':' || PRECO_CONS || "
                                                           "':' || QTD || ':' || UND_V, ',') FROM (SELECT * FROM "
                                                           "ESTOQUE ORDER BY CODIGO)")),
              QStringLiteral("1:Açúcar:4.9900:10.5000:KG,2:Café:12.5000:0.0000:UN"));
    conexao->disconnect();
}
