// An import from an Access file through the window: protocol "ado" on the connection page, the
// file's tables and columns on the association page, customers and products written.

#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "tests/support/AccessFixture.h"

#include <QTest>

using testsupport::TempDir;

// Imports a generated Access file through the window and checks what reaches Firebird. The fixture
// is written as loja.mdb with the argument 12, and 12 customers are expected back; the destination
// is a fresh copy of the Varejo template. Protocol "ado" opens the file on the connection page,
// and the association page then lists both source tables with "Clientes" selected. Customers get
// CODIGO auto-numbered plus NOME and UF, while "Estoque" is fed from "Produtos da Loja". The
// destination connection is closed before the file is read back, and product 12 shows its price
// with the destination column's four decimals.
TEST(ImportacaoAccess, ClientesEProdutosPelaJanela) {
    TempDir dados;
    const QString origem = dados.file(QStringLiteral("loja.mdb"));
    testsupport::gravarAccessLoja(origem, 12);
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));

    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    TPrincipal& j = t.janela();
    t.entrarComOrigemSql(QStringLiteral("ado"), origem, destino);
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    TPaginaSelecaoFormatacao& s = *j.tsSelecaoFormatacao;
    EXPECT_EQ(itensDe(s.listaOrigemTabelas),
              (QStringList{QStringLiteral("Clientes"), QStringLiteral("Produtos da Loja")}));
    EXPECT_EQ(s.tabelaOrigemSelecionada(), QStringLiteral("Clientes"));
    EXPECT_TRUE(itensDe(s.listaOrigemCampos).contains(QStringLiteral("Código")));
    EXPECT_TRUE(itensDe(s.listaOrigemCampos).contains(QStringLiteral("Endereço")));

    clicarItem(s.listaDestinoCampos, QStringLiteral("CODIGO"));
    clicar(s.rbauto);
    clicar(s.btnAssociar);
    ligar(s, QStringLiteral("NOME"), QStringLiteral("Nome"));
    ligar(s, QStringLiteral("UF"), QStringLiteral("UF"));
    clicarItem(s.listaDestinoTabelas, QStringLiteral("Estoque"));
    clicarItem(s.listaOrigemTabelas, QStringLiteral("Produtos da Loja"));
    EXPECT_TRUE(itensDe(s.listaOrigemCampos).contains(QStringLiteral("Descrição")));
    ligar(s, QStringLiteral("CODIGO"), QStringLiteral("Código"));
    ligar(s, QStringLiteral("NOME"), QStringLiteral("Descrição"));
    ligar(s, QStringLiteral("PRECO_CONS"), QStringLiteral("Preço"));
    t.avancar();
    ASSERT_EQ(j.paginaAtiva(), 4);
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    EXPECT_EQ(j.paginaAtiva(), pgResultado) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(m.mensagens.isEmpty() && m.erros.isEmpty()) << m.ditas.join('\n').toStdString();

    t.dm().ZConexaoDestino.disconnect();
    const QStringList clientes =
        linhasFirebird(destino, QStringLiteral("SELECT CODIGO, NOME, UF FROM CLIENTES ORDER BY CODIGO"));
    ASSERT_EQ(clientes.size(), 12);
    EXPECT_EQ(clientes.first(), QStringLiteral("1|Cliente Ação 1|SP"));
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT CODIGO, NOME, PRECO_CONS FROM ESTOQUE WHERE CODIGO = 12")),
              QStringList{QStringLiteral("12|Produto Pão 12|14.8140")});
}
