// Ties proposed from column names: a table of source columns and destination tables with the ties
// expected and the columns that must stay untied; existing ties kept; accepted proposals added to
// a set; and the real dBASE files of other programs.

#include "mapped/UPrototipos.h"
#include "mapped/USugestoes.h"
#include "platform/Db.h"
#include "records/UAssociacoes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// "DESTINO<-ORIGEM" for each proposal, in the order given.
QStringList pares(const std::vector<TSugestao>& sugestoes) {
    // Builds one string per proposal in the order sugerir returned them, so tests can compare
    // whole ordered lists as well as membership.
    QStringList lista;
    for (const TSugestao& s : sugestoes) lista << s.campoDestino + QStringLiteral("<-") + s.campoOrigem;
    return lista;
}

// Only the source column names. They are used to check that a column stays untied whatever field
// it might go to, and that no column is offered twice.
QStringList origens(const std::vector<TSugestao>& sugestoes) {
    QStringList lista;
    for (const TSugestao& s : sugestoes) lista << s.campoOrigem;
    return lista;
}

// One row of the parameter table. nome also becomes the instance's test name, so it must be unique
// and hold only letters, digits and underscores.
struct Caso {
    const char* nome;
    QString tabelaDestino;
    QString tabelaOrigem;
    QStringList colunas;
    QStringList esperados;  // DESTINO<-ORIGEM, each must be proposed
    QStringList soltas;     // columns that must not be proposed at all
    bool exato = false;     // nothing but `esperados` may be proposed
};

// Each Caso row becomes its own instance of the single test below.
class TabelaDeCasos : public testing::TestWithParam<Caso> {};

TEST_P(TabelaDeCasos, PropoeOsLacosEsperadosESoEles) {
    const Caso& c = GetParam();
    TPrototipos prototipos;
    // instanciarClasses must run before sugerir; without it nothing is proposed, as the
    // unknown-table test shows.
    prototipos.instanciarClasses();
    // sugerir takes the destination table, the source table's name and the source column names.
    // The source name may carry a schema or a .DBF suffix, as the cases below do.
    const auto sugestoes = TSugestoes::sugerir(prototipos, c.tabelaDestino, c.tabelaOrigem, c.colunas);
    const QStringList obtidos = pares(sugestoes);
    for (const QString& esperado : c.esperados)
        EXPECT_TRUE(obtidos.contains(esperado))
            << esperado.toStdString() << " not in " << obtidos.join(QStringLiteral(", ")).toStdString();
    // A loose column fails the case whatever field it would be tied to, because only the source
    // sides are compared.
    for (const QString& solta : c.soltas)
        EXPECT_FALSE(origens(sugestoes).contains(solta))
            << solta.toStdString() << " proposed: " << obtidos.join(QStringLiteral(", ")).toStdString();
    // Every expected pair is present and no pair repeats, so equal sizes leave no room for a
    // proposal outside esperados.
    if (c.exato) {
        EXPECT_EQ(obtidos.size(), c.esperados.size()) << obtidos.join(QStringLiteral(", ")).toStdString();
    }
    // One proposal per field and per column.
    EXPECT_EQ(QSet<QString>(obtidos.begin(), obtidos.end()).size(), obtidos.size());
    // Removing duplicate source columns and comparing the result with the proposal count rejects
    // any column offered for two fields.
    QStringList daOrigem = origens(sugestoes);
    daOrigem.removeDuplicates();
    EXPECT_EQ(daOrigem.size(), static_cast<qsizetype>(sugestoes.size()));
}

// Instances are named after nome, for example
// Sugestoes/TabelaDeCasos.PropoeOsLacosEsperadosESoEles/produto. Some rows go further than a
// single tie: the second row writes its destination in lowercase and still expects its ties; in
// the first row, ten columns give nine ties, and TEL2 gets no field; the stock rows show that a
// customer's columns, such as RAZAO or CODCLI, are not tied to a product.
INSTANTIATE_TEST_SUITE_P(
    Sugestoes, TabelaDeCasos,
    testing::Values(Caso{"sinonimos_de_cliente",
                         QStringLiteral("Clientes"),
                         QStringLiteral("CLIFOR"),
                         {"RAZAO", "CGC", "INSC", "FONE", "END", "CODCLI", "Cidade", "e_mail", "BAIRRO", "TEL2"},
                         {"NOME<-RAZAO", "CNPJ<-CGC", "IE<-INSC", "TELEFONE<-FONE", "ENDERECO<-END", "CODIGO<-CODCLI",
                          "CIDADE<-Cidade", "EMAIL<-e_mail", "BAIRRO<-BAIRRO"},
                         {"TEL2"},
                         true},
                    Caso{"acentos_brancos_e_sublinhados",
                         QStringLiteral("clientes"),
                         QStringLiteral("cadastro"),
                         {"Razão Social", "Endereço", "Observações", "Insc_Est", "nome fantasia", "Dt_Nasc"},
                         {"NOME<-Razão Social", "ENDERECO<-Endereço", "OBSERVACOES<-Observações", "IE<-Insc_Est",
                          "FANTASIA<-nome fantasia", "NASCIMENTO<-Dt_Nasc"},
                         {},
                         true},
                    // The equal name wins over a synonym; the synonym's column stays free.
                    Caso{"nome_igual_antes_do_sinonimo",
                         QStringLiteral("Clientes"),
                         QStringLiteral("C"),
                         {"RAZAO", "NOME", "CODIGO", "COD"},
                         {"NOME<-NOME", "CODIGO<-CODIGO"},
                         {"RAZAO", "COD"},
                         true},
                    Caso{"produto",
                         QStringLiteral("Estoque"),
                         QStringLiteral("PRODUTOS"),
                         {"CODPROD", "DESCR", "PVENDA", "CUSTO", "UNIDADE", "CODBARRAS", "ESTOQUE", "NCM", "RAZAO",
                          "CODCLI", "FONE"},
                         {"CODIGO<-CODPROD", "DESCRICAO<-DESCR", "PRECO_CONS<-PVENDA", "PRECO_CUSTO<-CUSTO",
                          "UND_V<-UNIDADE", "BARRAS<-CODBARRAS", "QTD<-ESTOQUE", "NCM<-NCM"},
                         {"RAZAO", "CODCLI", "FONE"},
                         true},
                    Caso{"preco_e_o_preco_ao_consumidor",
                         QStringLiteral("Estoque"),
                         QStringLiteral("P"),
                         {"PRECO", "Preco_Venda", "NOMEPROD"},
                         {"PRECO_CONS<-PRECO", "NOME<-NOMEPROD"},
                         {"Preco_Venda"},
                         true},
                    // Names a customer table must leave alone: a false friend, short and unknown names, and
                    // data no customer field holds.
                    Caso{"nomes_que_nao_se_ligam",
                         QStringLiteral("Clientes"),
                         QStringLiteral("SOCIOS"),
                         {"APELLIDO", "X1", "DT", "TELEX", "PRECO", "QTD", "LDESCR", "SALARIO", "NUM_CASA2", "ATIVO",
                          "TIPO", "OPERADOR"},
                         {},
                         {"APELLIDO", "X1", "DT", "TELEX", "PRECO", "QTD", "LDESCR", "SALARIO", "NUM_CASA2", "ATIVO",
                          "TIPO", "OPERADOR"},
                         true},
                    // A prefix shared by the columns and the table's own name in a column are looked through.
                    Caso{"prefixo_comum",
                         QStringLiteral("Fornecedores"),
                         QStringLiteral("AGENCIAS"),
                         {"AG_CODI", "AG_NOM", "AG_TELF", "AG_FAX", "AG_CIF", "AG_POBLACI", "AG_CODPOST", "EMAIL",
                          "WEB", "AG_TIPO"},
                         {"CODIGO<-AG_CODI", "NOME<-AG_NOM", "TELEFONE<-AG_TELF", "FAX<-AG_FAX", "CNPJ<-AG_CIF",
                          "CIDADE<-AG_POBLACI", "CEP<-AG_CODPOST", "EMAIL<-EMAIL", "SITE<-WEB"},
                         {"AG_TIPO"},
                         true},
                    // A close spelling of the column's own name beats a looser one of a longer name.
                    Caso{"melhor_semelhanca_vence",
                         QStringLiteral("Clientes"),
                         QStringLiteral("AGENCIAS"),
                         {"CODIGOIVA", "OBSERVACEN", "AG_CODI", "AG_OBSER", "AG_FAX", "AG_TELEX"},
                         {"CODIGO<-AG_CODI", "OBSERVACOES<-AG_OBSER", "FAX<-AG_FAX"},
                         {"CODIGOIVA", "OBSERVACEN", "AG_TELEX"},
                         true},
                    Caso{"nome_da_tabela_na_coluna",
                         QStringLiteral("Grupos"),
                         QStringLiteral("CLASSE.DBF"),
                         {"CODCLAS", "NOMECLAS"},
                         {"CODIGO<-CODCLAS", "DESCRICAO<-NOMECLAS"},
                         {},
                         true},
                    Caso{"tabela_com_esquema",
                         QStringLiteral("Grupos"),
                         QStringLiteral("dbo.MARCAS"),
                         {"CODMARCA", "NOMEMARCA"},
                         {"CODIGO<-CODMARCA", "DESCRICAO<-NOMEMARCA"},
                         {},
                         true},
                    Caso{"prefixo_de_tipo",
                         QStringLiteral("Clientes"),
                         QStringLiteral("CLIENTES.DBF"),
                         {"CDGCLIENTE", "SNOME", "LDATAFABER", "LVALIDADE", "NLAUDOTYPE", "LDESCR"},
                         {"CODIGO<-CDGCLIENTE", "NOME<-SNOME"},
                         {"LDESCR", "LVALIDADE"},
                         true},
                    // The code of another table is no code of this one; a bare VALOR is no price; the
                    // supplier's code of a product is not offered on the page.
                    Caso{"codigo_de_outra_tabela",
                         QStringLiteral("Estoque"),
                         QStringLiteral("LOCACOES"),
                         {"CODCLI", "CODFOR", "VALOR", "UNITSONORD"},
                         {},
                         {"CODCLI", "CODFOR", "VALOR", "UNITSONORD"},
                         true},
                    Caso{"vendedor_e_transportadora",
                         QStringLiteral("Vendedor"),
                         QStringLiteral("VEND"),
                         {"CODVEND", "NOMEVEND", "COMIS", "FONE"},
                         {"CODIGO<-CODVEND", "NOME<-NOMEVEND", "COMISSAO<-COMIS", "TELEFONE<-FONE"},
                         {},
                         true},
                    Caso{"seriais",
                         QStringLiteral("Seriais"),
                         QStringLiteral("SERIES"),
                         {"CODIGO", "NUMSERIE", "OBS"},
                         {"CODIGO<-CODIGO", "Serial<-NUMSERIE"},
                         {"OBS"},
                         true}),
    [](const testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

TEST(Sugestoes, NormalizacaoESemelhanca) {
    // A trailing blank and an underscore vanish along with the accent, so "Razão_Social " and
    // RAZAOSOCIAL compare equal.
    EXPECT_EQ(TSugestoes::normalizar(QStringLiteral("Razão_Social ")), QStringLiteral("RAZAOSOCIAL"));
    EXPECT_EQ(TSugestoes::normalizar(QStringLiteral("e-mail")), QStringLiteral("EMAIL"));
    // Names that are equal after normalization score 100. The other checks compare only against
    // pontosMinimos.
    EXPECT_EQ(TSugestoes::semelhanca(QStringLiteral("nome"), QStringLiteral("NOME")), 100);
    // SNOME and CONYUGE reach the threshold, matching the NOME<-SNOME and CONJUGE<-CONYUGE ties
    // expected from the real files below.
    EXPECT_GE(TSugestoes::semelhanca(QStringLiteral("SNOME"), QStringLiteral("NOME")), TSugestoes::pontosMinimos);
    EXPECT_GE(TSugestoes::semelhanca(QStringLiteral("CONYUGE"), QStringLiteral("CONJUGE")), TSugestoes::pontosMinimos);
    // Short names never score by spelling: UF and UN are one letter apart.
    EXPECT_EQ(TSugestoes::semelhanca(QStringLiteral("UN"), QStringLiteral("UF")), 0);
    // TELEX stays below the threshold, which keeps TELEX untied in the customer cases.
    EXPECT_LT(TSugestoes::semelhanca(QStringLiteral("TELEX"), QStringLiteral("TELEFONE")), TSugestoes::pontosMinimos);
    // A name cut short scores above one that adds to the field's name; a short beginning of a
    // long name, or a name that adds much, does not score.
    EXPECT_GT(TSugestoes::semelhanca(QStringLiteral("UNITSINSTO"), QStringLiteral("UNITSINSTOCK")),
              TSugestoes::semelhanca(QStringLiteral("QUANTITYPE"), QStringLiteral("QUANTITY")));
    // VALOR is only a short beginning of VALORCUSTO, and UNITSONORD adds much to UNIT. Both stay
    // below the threshold, matching the loose columns of the codigo_de_outra_tabela case.
    EXPECT_LT(TSugestoes::semelhanca(QStringLiteral("VALOR"), QStringLiteral("VALORCUSTO")), TSugestoes::pontosMinimos);
    EXPECT_LT(TSugestoes::semelhanca(QStringLiteral("UNITSONORD"), QStringLiteral("UNIT")), TSugestoes::pontosMinimos);
}

TEST(Sugestoes, LacosExistentesNuncaSaoSubstituidos) {
    TPrototipos prototipos;
    prototipos.instanciarClasses();
    // The set the prototypes keep for Clientes. The ties added to it here are what sugerir sees
    // next.
    TAssocia& conjunto = *prototipos.conjuntoDe(QStringLiteral("Clientes"));
    // NOME already comes from another column; CODIGO is numbered, its column only named.
    conjunto.adicionar(
        std::make_unique<TItemAssociacao>(QStringLiteral("APELIDO"), QStringLiteral("NOME"), QStringLiteral("CLI")));
    // The trailing arguments make this tie report AUTOCODIGO as its source, as checked below, even
    // though it was built from the column CODCLI.
    conjunto.adicionar(std::make_unique<TItemAssociacao>(QStringLiteral("CODCLI"), QStringLiteral("CODIGO"),
                                                         QStringLiteral("CLI"), QString(), false, true));
    // CODCLI and APELIDO are already used, and NOME and CODIGO are already tied. So RAZAO, a
    // synonym for NOME, is not offered either; only FANTASIA and FONE remain.
    const QStringList colunas = {"CODCLI", "RAZAO", "APELIDO", "FONE", "FANTASIA"};
    const auto sugestoes = TSugestoes::sugerir(prototipos, QStringLiteral("Clientes"), QStringLiteral("CLI"), colunas);
    // FANTASIA comes first, so sugestoes[1] below is TELEFONE<-FONE.
    EXPECT_EQ(pares(sugestoes), (QStringList{"FANTASIA<-FANTASIA", "TELEFONE<-FONE"}));

    // Accepting some: the accepted go in after the ties that were there, which stay as they were.
    ASSERT_EQ(TSugestoes::aplicar(conjunto, QStringLiteral("CLI"), {sugestoes[1]}), 1);
    ASSERT_EQ(conjunto.contar(), 3);
    EXPECT_EQ(conjunto.obterCampoOrigem(QStringLiteral("NOME")), QStringLiteral("APELIDO"));
    EXPECT_EQ(conjunto.obterCampoOrigem(QStringLiteral("CODIGO")), QStringLiteral("AUTOCODIGO"));
    EXPECT_EQ(conjunto.obterCampoOrigem(QStringLiteral("TELEFONE")), QStringLiteral("FONE"));
    // The new tie is third, after the two that were already there. Its description carries the
    // source table in parentheses and ends in a blank.
    EXPECT_EQ(conjunto.item(2).descricao(), QStringLiteral("TELEFONE <- FONE (CLI) "));

    // A proposal whose field got tied meanwhile is skipped, not doubled.
    EXPECT_EQ(TSugestoes::aplicar(conjunto, QStringLiteral("CLI"), sugestoes), 1);
    EXPECT_EQ(conjunto.contar(), 4);
    // With every proposable field tied, a fresh call offers nothing.
    EXPECT_EQ(TSugestoes::sugerir(prototipos, QStringLiteral("Clientes"), QStringLiteral("CLI"), colunas).size(), 0u);

    // Proposals from another source table are refused whole by the set.
    const std::vector<TSugestao> outra = {
        {QStringLiteral("CGC"), QStringLiteral("CNPJ"), TMotivoSugestao::Sinonimo, 90}};
    // The set throws EAssociacao for a source table other than CLI, and the count staying at four
    // shows that nothing from the list went in.
    EXPECT_THROW(TSugestoes::aplicar(conjunto, QStringLiteral("FORNEC"), outra), EAssociacao);
    EXPECT_EQ(conjunto.contar(), 4);
}

TEST(Sugestoes, TabelaDesconhecidaOuSemPrototiposNaoPropoeNada) {
    TPrototipos prototipos;
    // Prototypes that were never instantiated give no proposals, even for a known table and a
    // column whose name equals a field.
    EXPECT_TRUE(
        TSugestoes::sugerir(prototipos, QStringLiteral("Clientes"), QStringLiteral("C"), {QStringLiteral("NOME")})
            .empty());
    prototipos.instanciarClasses();
    // Unidades is no table sugerir proposes for; the command line also refuses it as --kind.
    EXPECT_TRUE(
        TSugestoes::sugerir(prototipos, QStringLiteral("Unidades"), QStringLiteral("C"), {QStringLiteral("NOME")})
            .empty());
}

// ---- the real files of other programs -------------------------------------------------------

QStringList colunasDoArquivo(const QString& arquivo) {
    // The dBASE driver takes the folder, with a trailing slash, as the database and the file name
    // as the table. Connect or open failures come out as DbError, which the caller catches per
    // sample.
    const QFileInfo info(arquivo);
    DbConnection conexao;
    conexao.setProtocol(QStringLiteral("dbase"));
    conexao.setDatabase(info.absolutePath() + QLatin1Char('/'));
    conexao.connect();
    DbQuery consulta(&conexao);
    consulta.setSql(QStringLiteral("select * from ") + info.fileName());
    consulta.open();
    // The column names come back in the file's field order.
    return consulta.fieldNames();
}

// A sample path relative to the shared folder, the destination table to propose for, and the pairs
// that must be among the proposals.
struct Amostra {
    const char* arquivo;
    const char* destino;
    QStringList esperados;
};

TEST(Sugestoes, ArquivosReaisDeClientesEProdutos) {
    const QString pasta = testsupport::sharedDir() + QStringLiteral("/dbf-samples");
    // The test is skipped only when the whole sample folder is absent. Once the folder exists, a
    // missing sample file is a failure.
    if (!QDir(pasta).exists()) GTEST_SKIP() << "no sample folder at " << pasta.toStdString();
    // agencias.dbf is used twice, once for suppliers and once for customers; the customer row
    // mirrors the melhor_semelhanca_vence case.
    const Amostra amostras[] = {
        {"laudomaker/CLIENTES.DBF", "Clientes", {"CODIGO<-CDGCLIENTE", "NOME<-SNOME"}},
        {"laudomaker/MTPRIMA.DBF", "Estoque", {"CODIGO<-CDGMTPRIMA", "DESCRICAO<-SDESCR"}},
        {"harbour/test.dbf",
         "Clientes",
         {"ENDERECO<-STREET", "CIDADE<-CITY", "UF<-STATE", "CEP<-ZIP", "OBSERVACOES<-NOTES"}},
        {"php-xbase/socios.dbf",
         "Clientes",
         {"NOME<-NOMBRE", "EMAIL<-EMAIL", "FAX<-FAX", "CELULAR<-CELULAR", "PAIS<-PAIS", "CONJUGE<-CONYUGE",
          "NASCIMENTO<-FECNACIM", "RG<-CEDULA"}},
        {"javadbf/agencias.dbf",
         "Fornecedores",
         {"NOME<-AG_NOM", "ENDERECO<-AG_DIRECCI", "CIDADE<-AG_POBLACI", "CEP<-AG_CODPOST", "CNPJ<-AG_CIF",
          "PAIS<-AG_PAIS", "CONTATO<-AG_CONTACT", "TELEFONE<-AG_TELF", "FAX<-AG_FAX", "EMAIL<-EMAIL", "SITE<-WEB"}},
        {"infused-dbf/dbase_31.dbf",
         "Estoque",
         {"CODIGO<-PRODUCTID", "NOME<-PRODUCTNAM", "PRECO_CONS<-UNITPRICE", "QTD<-UNITSINSTO", "GRUPO<-CATEGORYID",
          "QTD_MINIMO<-REORDERLEV"}},
        {"infused-dbf/dbase_83.dbf",
         "Estoque",
         {"CODIGO<-ID", "NOME<-NAME", "PRECO_CONS<-PRICE", "PRECO_CUSTO<-COST", "DESCRICAO<-DESC"}},
        {"javadbf/agencias.dbf", "Clientes", {"CODIGO<-AG_CODI", "OBSERVACOES<-AG_OBSER"}},
        {"videolocadora/CLASSE.DBF", "Grupos", {"CODIGO<-CODCLAS", "DESCRICAO<-NOMECLAS"}},
    };
    TPrototipos prototipos;
    prototipos.instanciarClasses();
    for (const Amostra& a : amostras) {
        const QString arquivo = pasta + QLatin1Char('/') + QLatin1String(a.arquivo);
        if (!QFileInfo::exists(arquivo)) {
            ADD_FAILURE() << "sample missing: " << a.arquivo;
            continue;
        }
        QStringList colunas;
        try {
            // A file the driver cannot read fails only its own sample, and the loop moves on to
            // the next.
            colunas = colunasDoArquivo(arquivo);
        } catch (const DbError& e) {
            ADD_FAILURE() << a.arquivo << ": " << e.message().toStdString();
            continue;
        }
        const QStringList obtidos =
            pares(TSugestoes::sugerir(prototipos, QLatin1String(a.destino), QFileInfo(arquivo).fileName(), colunas));
        for (const QString& esperado : a.esperados)
            EXPECT_TRUE(obtidos.contains(esperado)) << a.arquivo << ": " << esperado.toStdString() << " not in "
                                                    << obtidos.join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace
