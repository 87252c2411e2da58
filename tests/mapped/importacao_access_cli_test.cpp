// transmuta-cli import from an Access file (protocol "ado"): customers and products, with accented
// column and table names and a table name with spaces, into a fresh Varejo R7 destination.

#include "tests/mapped/import_fixture.h"

#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "tests/support/AccessFixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace importfixture;
using testsupport::runProgram;

namespace {

// Writes one association file: the ties read from source table tabela, saved as XML in pasta under
// the destination name nome.
void salvar(TBaseClass& prototipo, const QString& pasta, const QString& nome, const QString& tabela,
            const std::vector<Laco>& lacos) {
    associar(*prototipo.associacoes(), tabela, lacos);
    prototipo.associacoes()->definirCaminho(pasta);
    prototipo.associacoes()->definirTabelaDestino(nome);
    prototipo.associacoes()->salvarXML();
}

}  // namespace

TEST(ImportacaoAccessCli, ClientesEProdutosDeUmArquivoAccess) {
    testsupport::TempDir dir;
    const QString origem = dir.file(QStringLiteral("loja.mdb"));
    // 25 rows per table; both imports are expected to write all 25.
    testsupport::gravarAccessLoja(origem, 25);
    const QString destino = criarDestinoVarejo(dir.file(QStringLiteral("destino.fdb")));
    const QString pasta = dir.file(QStringLiteral("regras"));
    QDir().mkpath(pasta);
    {
        TCliente cliente;
        TEstoque estoque;
        // Access column names keep their accents. ATIVO is fixed to 1 for every customer, as the
        // query for code 7 checks.
        salvar(
            cliente, pasta, QStringLiteral("Clientes"), QStringLiteral("Clientes"),
            {coluna(QStringLiteral("CODIGO"), QStringLiteral("Código")),
             coluna(QStringLiteral("NOME"), QStringLiteral("Nome")), coluna(QStringLiteral("UF"), QStringLiteral("UF")),
             coluna(QStringLiteral("LIMITE_CREDITO"), QStringLiteral("Limite")),
             valorFixo(QStringLiteral("ATIVO"), QStringLiteral("1"))});
        // The source table name contains spaces. CODIGO is auto-numbered, so the 25 products are
        // expected to reach a MAX(CODIGO) of 25.
        salvar(estoque, pasta, QStringLiteral("estoque"), QStringLiteral("Produtos da Loja"),
               {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("Descrição")),
                coluna(QStringLiteral("PRECO_CONS"), QStringLiteral("Preço")),
                coluna(QStringLiteral("UND_V"), QStringLiteral("Unidade")),
                coluna(QStringLiteral("QTD"), QStringLiteral("Estoque"))});
    }
    QStringList argumentos = argumentosImportar(destino, origem, pasta);
    // Swaps the protocol in place; this relies on argumentosImportar emitting "firebird-2.0" for
    // its default Firebird kind.
    argumentos[argumentos.indexOf(QStringLiteral("firebird-2.0"))] = QStringLiteral("ado");
    QString saida, erro;
    ASSERT_EQ(runProgram(testsupport::cliPath(), argumentos, &saida, &erro), 0)
        << saida.toStdString() << erro.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Clientes: 25 gravados"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Estoque: 25 gravados"))) << saida.toStdString();

    auto conexao = testsupport::openFirebird(destino);
    EXPECT_EQ(testsupport::count(*conexao, QStringLiteral("CLIENTES")), 25);
    EXPECT_EQ(testsupport::count(*conexao, QStringLiteral("ESTOQUE")), 25);
    // Compares the text Firebird produces when concatenating, so the numeric columns appear with
    // their stored scale.
    EXPECT_EQ(
        testsupport::scalar(*conexao, QStringLiteral("SELECT NOME || '|' || UF || '|' || LIMITE_CREDITO || '|' || "
                                                     "ATIVO FROM CLIENTES WHERE CODIGO = 7")),
        QStringLiteral("Cliente Ação 7|SP|700.0000|1"));
    EXPECT_EQ(
        testsupport::scalar(*conexao, QStringLiteral("SELECT NOME || '|' || PRECO_CONS || '|' || UND_V || '|' || QTD "
                                                     "FROM ESTOQUE WHERE NOME = 'Produto Pão 3'")),
        QStringLiteral("Produto Pão 3|3.7035|UN|1.5000"));
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT MAX(CODIGO) FROM ESTOQUE")), QStringLiteral("25"));
    conexao->disconnect();

    // The suggestions read the same columns through the same protocol.
    const QString sugeridas = dir.file(QStringLiteral("sugeridas/Clientes.xml"));
    QDir().mkpath(dir.file(QStringLiteral("sugeridas")));
    // suggest reads the table's columns through the same ado protocol and writes a proposed
    // association file to --out.
    ASSERT_EQ(runProgram(testsupport::cliPath(),
                         {"suggest", "--source-kind", "sql", "--protocol", "ado", "--source", origem, "--table",
                          "Clientes", "--kind", "clientes", "--out", sugeridas},
                         &saida, &erro),
              0)
        << saida.toStdString() << erro.toStdString();
    EXPECT_TRUE(saida.startsWith(QStringLiteral("Clientes: 8 colunas"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("NOME"))) << saida.toStdString();
    EXPECT_TRUE(QFileInfo::exists(sugeridas));

    // An Access file that is not there: exit 2, the file named.
    argumentos[argumentos.indexOf(origem)] = dir.file(QStringLiteral("nada.mdb"));
    // A missing Access file ends in exit code 2 with the file's name in the message.
    EXPECT_EQ(runProgram(testsupport::cliPath(), argumentos, &saida, &erro), 2);
    EXPECT_TRUE(erro.contains(QStringLiteral("nada.mdb"))) << erro.toStdString();
}
