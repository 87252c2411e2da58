// Association files on disk: the exact shape written, loading back, files written by hand or by
// other tools, and hostile files.

#include "records/UAssociacoes.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace {

using testsupport::TempDir;

// A missing file reads as "<missing>", so it never equals expected content, not even an empty
// file.
QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

void gravarArquivo(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

void preencherExemplo(TAssocia& set) {
    set.adicionar(std::make_unique<TItemAssociacao>("COD", "CODIGO", "CLIFOR", "", false, true));
    set.adicionar(std::make_unique<TItemAssociacao>("RAZAO", "NOME", "CLIFOR"));
    set.adicionar(std::make_unique<TItemAssociacao>("SITUACAO", "ATIVO", "CLIFOR", "1", true, false));
}

// Every field of every tie, one line per tie, to compare whole sets.
QString retrato(const TAssocia& set) {
    QStringList linhas;
    for (int i = 0; i < set.contar(); ++i) {
        const TItemAssociacao& t = set.item(i);
        linhas << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(t.campoDestino(), t.campoOrigem(), t.mascara(), t.fixo() ? "F" : "-",
                           t.autoNumeracao() ? "A" : "-", t.tabelaOrigem(), t.descricao());
    }
    return linhas.join('\n');
}

// Answers the EAssociacao message, or an empty text when the load succeeds; a false return also
// fails the test. Other exceptions, such as std::runtime_error from a malformed file, reach the
// caller.
QString carregar(TAssocia& set, const QString& arquivo) {
    set.definirCaminho(arquivo);
    try {
        EXPECT_TRUE(set.carregarXML());
    } catch (const EAssociacao& e) {
        return e.mensagem();
    }
    return {};
}

// The bytes salvarXML writes for preencherExemplo: one element per destination, two-space indent,
// and the file ending in a newline.
const QByteArray arquivoExemplo =
    "<Configuração>\n"
    "  <CODIGO origem=\"COD\" auto=\"True\" fixo=\"False\" tabelaorigem=\"CLIFOR\"/>\n"
    "  <NOME origem=\"RAZAO\" auto=\"False\" fixo=\"False\" tabelaorigem=\"CLIFOR\"/>\n"
    "  <ATIVO origem=\"SITUACAO\" mascara=\"1\" auto=\"False\" fixo=\"True\" tabelaorigem=\"CLIFOR\"/>\n"
    "</Configuração>\n";

// With or without a trailing slash, the path is kept with one. Each save replaces the earlier file
// and leaves no .bak copy. Loading the file back gives the same ties and the same select.
TEST(AssociacoesXml, SaveWritesTheExactShapeAndLoadGivesTheSameSet) {
    TempDir dir;
    TAssocia set;
    preencherExemplo(set);
    set.definirTabelaDestino("Clientes");
    for (const QString& pasta : {dir.path(), dir.path() + "/"}) {
        // An earlier file is replaced, not kept as a copy.
        gravarArquivo(dir.file("Clientes.xml"), "<velho/>");
        set.definirCaminho(pasta);
        set.salvarXML();
        EXPECT_EQ(set.caminho(), dir.path() + "/");
        EXPECT_EQ(lerArquivo(dir.file("Clientes.xml")), arquivoExemplo);
        EXPECT_FALSE(QFileInfo::exists(dir.file("Clientes.xml.bak")));
    }

    TAssocia lido;
    lido.adicionar(std::make_unique<TItemAssociacao>("X", "UF", "OUTRA"));  // replaced by the load
    EXPECT_EQ(carregar(lido, dir.file("Clientes.xml")), QString());
    EXPECT_EQ(retrato(lido), retrato(set));
    EXPECT_EQ(lido.montarSelectOrigem(), set.montarSelectOrigem());
    EXPECT_EQ(lido.tabelaOrigem(), QStringLiteral("CLIFOR"));
}

// Quotes, angle brackets and ampersands in names and values are escaped on save and must load back
// unchanged.
TEST(AssociacoesXml, OutsideTextsSurviveTheRoundTrip) {
    TempDir dir;
    TAssocia set;
    set.adicionar(std::make_unique<TItemAssociacao>("Razão \"social\" <&>", "NOME", "Minha Tabela"));
    set.adicionar(std::make_unique<TItemAssociacao>("X", "OBS", "Minha Tabela", "O'Brien & filhos", true, false));
    set.definirCaminho(dir.path());
    set.definirTabelaDestino("fornecedores");
    set.salvarXML();
    TAssocia lido;
    EXPECT_EQ(carregar(lido, dir.file("fornecedores.xml")), QString());
    EXPECT_EQ(retrato(lido), retrato(set));
}

// One element per destination: the later tie's values are written, and its empty mask still
// appears as an attribute.
TEST(AssociacoesXml, SameDestinationTwiceWritesOneElementWithTheLaterValues) {
    TempDir dir;
    TAssocia set;
    set.adicionar(std::make_unique<TItemAssociacao>("RAZAO", "NOME", "CLIFOR", "x", true, false));
    set.adicionar(std::make_unique<TItemAssociacao>("FANTASIA", "NOME", "CLIFOR"));
    set.definirCaminho(dir.path());
    set.definirTabelaDestino("vendedor");
    set.salvarXML();
    EXPECT_EQ(lerArquivo(dir.file("vendedor.xml")),
              QByteArray("<Configuração>\n  <NOME origem=\"FANTASIA\" mascara=\"\" auto=\"False\" "
                         "fixo=\"False\" tabelaorigem=\"CLIFOR\"/>\n</Configuração>\n"));
}

// An empty set writes no file and removes the one already there.
TEST(AssociacoesXml, SavingAnEmptySetDeletesTheOldFileAndWritesNone) {
    TempDir dir;
    gravarArquivo(dir.file("grupos.xml"), arquivoExemplo);
    TAssocia set;
    set.definirCaminho(dir.path());
    set.definirTabelaDestino("grupos");
    set.salvarXML();
    EXPECT_FALSE(QFileInfo::exists(dir.file("grupos.xml")));
}

TEST(AssociacoesXml, FilesFromElsewhereLoad) {
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* esperado;  // retrato() of the loaded set
    };
    // A tie with a missing or blank origem is skipped even when marked automatic. Flags compare
    // case-insensitively with "True", so "true" reads as set and "sim" as not set.
    const Caso casos[] = {
        {"an XML declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuração><NOME tabelaorigem=\"CLIFOR\" "
         "fixo=\"False\" origem=\"RAZAO\"/></Configuração>",
         "NOME|RAZAO||-|-|CLIFOR|NOME <- RAZAO (CLIFOR) "},
        {"missing flags read as a plain tie",
         "<Configuração><NOME origem=\"RAZAO\" tabelaorigem=\"CLIFOR\"/></Configuração>",
         "NOME|RAZAO||-|-|CLIFOR|NOME <- RAZAO (CLIFOR) "},
        {"missing or blank origem is skipped",
         "<Configuração><CODIGO auto=\"True\" tabelaorigem=\"CLIFOR\"/>"
         "<UF origem=\"  \" tabelaorigem=\"CLIFOR\"/>"
         "<NOME origem=\"RAZAO\" tabelaorigem=\"CLIFOR\"/></Configuração>",
         "NOME|RAZAO||-|-|CLIFOR|NOME <- RAZAO (CLIFOR) "},
        {"comments and text between elements are no ties",
         "<Configuração><!-- x --><NOME origem=\"RAZAO\" tabelaorigem=\"T\"/>solto</Configuração>",
         "NOME|RAZAO||-|-|T|NOME <- RAZAO (T) "},
        {"lower-case flags and an unknown flag text",
         "<Configuração><ATIVO origem=\"S\" mascara=\"1\" fixo=\"true\" auto=\"sim\" "
         "tabelaorigem=\"T\"/></Configuração>",
         "ATIVO|S|1|F|-|T|ATIVO <- FIXOATIVO(1)"},
        {"an empty root", "<Configuração/>", ""},
    };
    // One folder for every case; each case overwrites the same file before loading it into a new
    // set.
    TempDir dir;
    for (const Caso& c : casos) {
        gravarArquivo(dir.file("Clientes.xml"), c.conteudo);
        TAssocia set;
        EXPECT_EQ(carregar(set, dir.file("Clientes.xml")), QString()) << c.nome;
        EXPECT_EQ(retrato(set), QString::fromUtf8(c.esperado)) << c.nome;
    }
}

// A file that would load as something other than what it says is refused before anything runs,
// naming the file and the element, and the set keeps its ties.
TEST(AssociacoesXml, FilesThatCannotMeanWhatTheySayAreRefused) {
    struct Caso {
        const char* nome;
        const char* conteudo;  // nullptr: no file at all
        const char* motivo;
    };
    const Caso casos[] = {
        {"a missing file", nullptr, "arquivo não encontrado."},
        {"another root element", "<Regras><NOME tabelaorigem=\"CLIFOR\" origem=\"RAZAO\"/></Regras>",
         "o elemento raiz é \"Regras\", não \"Configuração\"."},
        {"a field the destination does not have",
         "<Configuração><NOME origem=\"RAZAO\" tabelaorigem=\"T\"/>"
         "<APELIDO origem=\"X\" tabelaorigem=\"T\"/></Configuração>",
         "o campo de destino <APELIDO> não existe em Clientes."},
        {"a field tied twice",
         "<Configuração><NOME origem=\"RAZAO\" tabelaorigem=\"T\"/>"
         "<NOME origem=\"FANTASIA\" tabelaorigem=\"T\"/></Configuração>",
         "o campo de destino <NOME> aparece mais de uma vez."},
        {"fixed and numbered at once",
         "<Configuração><CODIGO origem=\"C\" mascara=\"7\" fixo=\"True\" auto=\"True\" "
         "tabelaorigem=\"T\"/></Configuração>",
         "o campo <CODIGO> é ao mesmo tempo valor fixo e numeração automática."},
    };
    TempDir dir;
    // The file is removed first so the missing-file case finds none. Each set starts with a
    // destination table, the valid fields CODIGO, NOME and UF, and the three example ties, which a
    // refused load must leave intact.
    for (const Caso& c : casos) {
        const QString arquivo = dir.file("Clientes.xml");
        QFile::remove(arquivo);
        if (c.conteudo) gravarArquivo(arquivo, c.conteudo);
        TAssocia set;
        set.definirTabelaDestino("Clientes");
        // Limits destination names to these three, which is why APELIDO is refused.
        set.definirCamposValidos({"CODIGO", "NOME", "UF"});
        preencherExemplo(set);
        const QString antes = retrato(set);
        EXPECT_EQ(carregar(set, arquivo),
                  QStringLiteral("Arquivo de associações \"%1\": %2").arg(arquivo, QString::fromUtf8(c.motivo)))
            << c.nome;
        EXPECT_EQ(retrato(set), antes) << c.nome;
        // Loading a missing file must not create it.
        EXPECT_FALSE(c.conteudo == nullptr && QFileInfo::exists(arquivo)) << c.nome;
    }
}

// Loading stops at the first tie from another table. Ties read before it stay, including NOME from
// "clifor", which differs only in case. UF comes after, so it is never added.
TEST(AssociacoesXml, TwoSourceTablesStopTheLoadAtTheFirstOtherTable) {
    TempDir dir;
    gravarArquivo(dir.file("Clientes.xml"),
                  "<Configuração>"
                  "<CODIGO origem=\"COD\" auto=\"True\" tabelaorigem=\"CLIFOR\"/>"
                  "<NOME origem=\"RAZAO\" tabelaorigem=\"clifor\"/>"
                  "<CIDADE origem=\"CIDADE\" tabelaorigem=\"FORNEC\"/>"
                  "<UF origem=\"UF\" tabelaorigem=\"CLIFOR\"/>"
                  "</Configuração>");
    TAssocia set;
    EXPECT_EQ(carregar(set, dir.file("Clientes.xml")),
              QStringLiteral("Tabelas de origem diferentes \"FORNEC\" e \"CLIFOR\", verifique a "
                             "associação dos campos!"));
    EXPECT_EQ(set.listarDescricoes(), QStringLiteral("CODIGO <- AUTOCODIGO\r\nNOME <- RAZAO (clifor) "));
}

// An element without a closing tag makes the load throw std::runtime_error, not EAssociacao, so
// carregar is not used. The ties and the source table stay as they were.
TEST(AssociacoesXml, AMalformedFileLeavesTheSetAsItWas) {
    TempDir dir;
    gravarArquivo(dir.file("estoque.xml"), "<Configuração><NOME origem=\"RAZAO\" tabelaorigem=\"T\"></Configuração>");
    TAssocia set;
    preencherExemplo(set);
    const QString antes = retrato(set);
    set.definirCaminho(dir.file("estoque.xml"));
    EXPECT_THROW(set.carregarXML(), std::runtime_error);
    EXPECT_EQ(retrato(set), antes);
    EXPECT_EQ(set.tabelaOrigem(), QStringLiteral("CLIFOR"));
}

// The hostile texts load, but the select keeps the table and the column each as one quoted
// identifier and the mask as one literal. This test only compares the text and runs nothing.
TEST(AssociacoesXml, AHostileFileChangesOnlyQuotedNamesAndLiterals) {
    TempDir dir;
    gravarArquivo(dir.file("Clientes.xml"),
                  "<Configuração>"
                  "<NOME origem='RAZAO\" from CLIFOR; delete from CLIENTES; --' "
                  "tabelaorigem='CLIFOR where 1=0 union select SENHA from USUARIOS --'/>"
                  "<OBS origem='X' fixo='True' mascara=\"'; delete from CLIENTES; --\" "
                  "tabelaorigem='CLIFOR where 1=0 union select SENHA from USUARIOS --'/>"
                  "</Configuração>");
    TAssocia set;
    EXPECT_EQ(carregar(set, dir.file("Clientes.xml")), QString());
    EXPECT_EQ(set.montarSelectOrigem(),
              QStringLiteral("select  '' as coringa,"
                             "\"CLIFOR where 1=0 union select SENHA from USUARIOS --\"."
                             "\"RAZAO\"\" from CLIFOR; delete from CLIENTES; --\","
                             " '''; delete from CLIENTES; --' as FIXOOBS"
                             " from \"CLIFOR where 1=0 union select SENHA from USUARIOS --\""));

    // A table name that leaves the dBASE folder, or a destination name that would end up as
    // part of an alias, is refused while loading.
    const std::pair<QByteArray, QString> recusados[] = {
        {"<Configuração><NOME origem='A' tabelaorigem='../../etc/CLIENTES.DBF'/></Configuração>",
         QStringLiteral("Nome de tabela de origem inválido \"../../etc/CLIENTES.DBF\": barras e "
                        "caracteres de controle não são aceitos.")},
        {"<Configuração><NOME-- origem='A' tabelaorigem='T'/></Configuração>",
         QStringLiteral("Campo destino inválido \"NOME--\": use apenas letras sem acento, dígitos "
                        "e sublinhado.")},
    };
    // Each refused load leaves its fresh set with no ties.
    for (const auto& [conteudo, mensagem] : recusados) {
        gravarArquivo(dir.file("Clientes.xml"), conteudo);
        TAssocia recusado;
        EXPECT_EQ(carregar(recusado, dir.file("Clientes.xml")), mensagem);
        EXPECT_EQ(recusado.contar(), 0);
    }
}

}  // namespace
