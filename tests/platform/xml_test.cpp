// The XML settings store on real files: file shape, write-only-if-changed, the .bak copy,
// foreign files (declaration, other root, comments), escaping and failures.

#include "platform/Uxml.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace {

using testsupport::TempDir;

// Returns the file's bytes, or "<missing>" when the file cannot be opened, so a missing file fails
// a content check with a readable value.
QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Writes the bytes exactly as given, with no encoding step, so tests can place Latin-1 bytes or
// broken XML.
void gravarArquivo(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// A new config's root is Configuração. The saved file has no XML declaration and indents two
// spaces, with one element per section and each key as an attribute.
TEST(XmlConfig, NewFileHasOneSectionUnderTheRootAndNoDeclaration) {
    TempDir dir;
    const QString arquivo = dir.file("config.xml");
    {
        // With false, an existing file is read and a missing one starts empty; with true, as
        // RecreateStarts shows, the file is deleted at once.
        TXMLConfig cfg(arquivo, false);
        EXPECT_EQ(cfg.obterRaiz().tagName(), QStringLiteral("Configuração"));
        cfg.gravarAtributoTexto("origem", "diretorio", "/dados/loja 1/");
        EXPECT_TRUE(cfg.alterado());
        cfg.salvar();
        EXPECT_FALSE(cfg.alterado());
    }
    // The tag is written as UTF-8 bytes, and the value's inner space and trailing slash are kept.
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("<Configuração>\n  <origem diretorio=\"/dados/loja 1/\"/>\n"
                                              "</Configuração>\n"));
    // The first save found no file to copy.
    EXPECT_FALSE(QFileInfo::exists(arquivo + ".bak"));

    // Saving again without writes neither rewrites the file nor makes a copy.
    QFile::remove(arquivo);
    {
        // Nothing is written to this config, so salvar finds alterado false and writes nothing,
        // and the removed file stays absent.
        TXMLConfig cfg(arquivo, false);
        cfg.salvar();
    }
    EXPECT_FALSE(QFileInfo::exists(arquivo));
}

TEST(XmlConfig, MissingSectionsAndKeysGiveTheDefault) {
    TempDir dir;
    const QString arquivo = dir.file("c.xml");
    gravarArquivo(arquivo, "<Configuração><destino caminho=\"/a.fdb\" ligado=\"True\"/></Configuração>");
    TXMLConfig cfg(arquivo, false);
    EXPECT_EQ(cfg.lerAtributoTexto("destino", "caminho", "x"), QStringLiteral("/a.fdb"));
    EXPECT_EQ(cfg.lerAtributoTexto("destino", "outra", "x"), QStringLiteral("x"));
    EXPECT_EQ(cfg.lerAtributoTexto("origem", "caminho", "y"), QStringLiteral("y"));
    EXPECT_EQ(cfg.lerAtributoTexto("Destino", "caminho", "z"), QStringLiteral("z"));  // exact case
    // ligado="True" reads as true; in the missing section "origem" the default passed in comes
    // back either way.
    EXPECT_TRUE(cfg.lerAtributoBooleano("destino", "ligado", false));
    EXPECT_FALSE(cfg.lerAtributoBooleano("origem", "ligado", false));
    EXPECT_TRUE(cfg.lerAtributoBooleano("origem", "ligado", true));
    // Reads alone never mark the config changed.
    EXPECT_FALSE(cfg.alterado());
}

TEST(XmlConfig, BooleanTexts) {
    struct Caso {
        const char* texto;
        bool padrao;
        bool esperado;
    };
    // Only true and false, in any case and with spaces around them, are recognized. Any other
    // text, "1", "sim" and the empty string included, gives the default: "1" with false gives
    // false, "sim" with true gives true.
    const Caso casos[] = {
        {"True", false, true}, {"False", true, false}, {" true ", false, true}, {"FALSE", true, false},
        {"1", false, false},   {"sim", true, true},    {"", true, true},
    };
    TempDir dir;
    const QString arquivo = dir.file("b.xml");
    for (const Caso& c : casos) {
        // Each row rewrites the file and builds a new config, so every read parses from disk; the
        // root <r> need not be Configuração for reads.
        gravarArquivo(arquivo, QByteArray("<r><s k=\"") + c.texto + "\"/></r>");
        TXMLConfig cfg(arquivo, false);
        EXPECT_EQ(cfg.lerAtributoBooleano("s", "k", c.padrao), c.esperado) << c.texto;
    }
}

// The text writer skips an unchanged value and never creates a key for an empty one. The boolean
// writer marks the config changed even when it writes the same value again.
TEST(XmlConfig, TextWritesOnlyWhenTheValueChangesBooleansAlways) {
    TempDir dir;
    TXMLConfig cfg(dir.file("w.xml"), false);

    // An empty value is never written as a new key, so no section appears.
    cfg.gravarAtributoTexto("vazia", "chave", "");
    EXPECT_FALSE(cfg.alterado());
    EXPECT_EQ(cfg.contarSecoes(), 0);

    cfg.gravarAtributoTexto("s", "k", "v");
    EXPECT_TRUE(cfg.alterado());
    cfg.salvar();
    cfg.gravarAtributoTexto("s", "k", "v");
    // The same value right after a save changes nothing, so alterado stays false.
    EXPECT_FALSE(cfg.alterado());

    // An existing key can be emptied.
    cfg.gravarAtributoTexto("s", "k", "");
    EXPECT_TRUE(cfg.alterado());
    // The key now exists with an empty value, so the read returns "" rather than the default.
    EXPECT_EQ(cfg.lerAtributoTexto("s", "k", "padrao"), QString(""));
    cfg.salvar();

    cfg.gravarAtributoBooleano("s", "b", true);
    cfg.salvar();
    cfg.gravarAtributoBooleano("s", "b", true);
    EXPECT_TRUE(cfg.alterado());
    // Booleans are stored as the text True or False and can be read back through the text reader.
    EXPECT_EQ(cfg.lerAtributoTexto("s", "b", ""), QStringLiteral("True"));
    cfg.gravarAtributoBooleano("s", "b", false);
    EXPECT_EQ(cfg.lerAtributoTexto("s", "b", ""), QStringLiteral("False"));
    // Key b went into the existing section s, so there is still one section.
    EXPECT_EQ(cfg.contarSecoes(), 1);
}

TEST(XmlConfig, SavingAChangedExistingFileKeepsTheOldOneAsBak) {
    TempDir dir;
    const QString arquivo = dir.file("config.xml");
    const QByteArray antigo = "<Configuração>\n  <origem diretorio=\"/velho/\"/>\n</Configuração>\n";
    gravarArquivo(arquivo, antigo);
    // An older .bak is already there, to show that the save replaces it with the previous contents
    // of the file.
    gravarArquivo(arquivo + ".bak", "copia anterior");
    {
        TXMLConfig cfg(arquivo, false);
        cfg.gravarAtributoTexto("origem", "diretorio", "/novo/");
        cfg.gravarAtributoTexto("destino", "caminho", "/b.fdb");
    }  // destruction saves
    EXPECT_EQ(lerArquivo(arquivo + ".bak"), antigo);
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("<Configuração>\n  <origem diretorio=\"/novo/\"/>\n"
                                              "  <destino caminho=\"/b.fdb\"/>\n</Configuração>\n"));
}

TEST(XmlConfig, RecreateStartsFromAnEmptyRootAndLeavesNoBak) {
    TempDir dir;
    const QString arquivo = dir.file("r.xml");
    gravarArquivo(arquivo, "<Configuração><velha a=\"1\"/></Configuração>");
    {
        TXMLConfig cfg(arquivo, true);
        // Recreate deletes the file as soon as the config is built, so at the save there is
        // nothing to copy into .bak.
        EXPECT_FALSE(QFileInfo::exists(arquivo));
        EXPECT_EQ(cfg.contarSecoes(), 0);
        cfg.gravarAtributoTexto("nova", "b", "2");
        cfg.salvar();
    }
    EXPECT_FALSE(QFileInfo::exists(arquivo + ".bak"));
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("<Configuração>\n  <nova b=\"2\"/>\n</Configuração>\n"));
}

// Attributes keep insertion order, not sorted order; for a file read from disk the existing ones
// keep the file's order and new ones go at the end.
TEST(XmlConfig, KeysKeepTheOrderTheyWereWrittenOrRead) {
    TempDir dir;
    const QString arquivo = dir.file("o.xml");
    {
        TXMLConfig cfg(arquivo, true);
        for (const char* chave : {"origem", "mascara", "auto", "fixo", "tabelaorigem", "z", "a"})
            cfg.gravarAtributoTexto("NOME", chave, "v");
        cfg.salvar();
    }
    EXPECT_EQ(lerArquivo(arquivo),
              QByteArray("<Configuração>\n  <NOME origem=\"v\" mascara=\"v\" auto=\"v\" fixo=\"v\" "
                         "tabelaorigem=\"v\" z=\"v\" a=\"v\"/>\n</Configuração>\n"));

    gravarArquivo(arquivo, "<r>\n<s z=\"1\" m=\"2\" a=\"3\"/>\n<t q=\"1\" b=\"2\"/></r>");
    {
        TXMLConfig cfg(arquivo, false);
        cfg.gravarAtributoTexto("t", "c", "3");
        cfg.salvar();
    }
    // The save re-indents with two spaces and puts </r> on its own line, whatever the file's
    // layout was.
    EXPECT_EQ(lerArquivo(arquivo),
              QByteArray("<r>\n  <s z=\"1\" m=\"2\" a=\"3\"/>\n  <t q=\"1\" b=\"2\" c=\"3\"/>\n</r>\n"));
}

TEST(XmlConfig, ValuesRoundTripThroughEscapingAndUtf8) {
    TempDir dir;
    const QString arquivo = dir.file("e.xml");
    // Markup characters, accented letters, CR/LF and tab, and leading and trailing spaces must all
    // come back unchanged after a save and reload.
    const QString valores[] = {
        QStringLiteral("a<b>&c\"d'e"),
        QStringLiteral("Ação São João ÇÃÉ"),
        QStringLiteral("linha1\r\nlinha2\tfim"),
        QStringLiteral("  brancos  "),
    };
    {
        TXMLConfig cfg(arquivo, true);
        for (int i = 0; i < 4; ++i) cfg.gravarAtributoTexto("s", QStringLiteral("k%1").arg(i), valores[i]);
        cfg.salvar();
    }
    EXPECT_TRUE(lerArquivo(arquivo).contains("Ação São João"));  // UTF-8 bytes as such
    TXMLConfig cfg(arquivo, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cfg.lerAtributoTexto("s", QStringLiteral("k%1").arg(i), "?"), valores[i]) << i;
}

TEST(XmlConfig, ForeignFilesReadThroughTheirRoot) {
    TempDir dir;
    const QString arquivo = dir.file("f.xml");
    // The declaration says ISO-8859-1 and the value holds the single byte 0xE7, which must read as
    // ç, so the declared encoding is honored on load.
    gravarArquivo(arquivo,
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                  "<!-- feito à mão -->\n"
                  "<Settings>\n"
                  "  <!-- nota -->\n"
                  "  <origem diretorio=\"C:\\dados\\\xE7\"/>\n"
                  "  <destino caminho=\"x\"><filho/></destino>\n"
                  "</Settings>\n");
    TXMLConfig cfg(arquivo, false);
    EXPECT_EQ(cfg.lerAtributoTexto("origem", "diretorio", ""), QStringLiteral("C:\\dados\\ç"));
    EXPECT_EQ(cfg.lerAtributoTexto("destino", "caminho", ""), QStringLiteral("x"));
    // Every child node of the root counts, the comment included.
    ASSERT_EQ(cfg.contarSecoes(), 3);
    // Sections are indexed in document order, so code that walks them by index meets "#comment" as
    // well as element names.
    EXPECT_EQ(cfg.nomeSecao(0), QStringLiteral("#comment"));
    EXPECT_EQ(cfg.nomeSecao(1), QStringLiteral("origem"));
    EXPECT_EQ(cfg.nomeSecao(2), QStringLiteral("destino"));

    // Saved again, it keeps its root, its comment and its nested element.
    cfg.gravarAtributoTexto("origem", "novo", "1");
    cfg.salvar();
    TXMLConfig relido(arquivo, false);
    EXPECT_EQ(relido.obterRaiz().tagName(), QStringLiteral("Settings"));
    EXPECT_EQ(relido.contarSecoes(), 3);
    EXPECT_EQ(relido.lerAtributoTexto("origem", "diretorio", ""), QStringLiteral("C:\\dados\\ç"));
    EXPECT_FALSE(relido.obterRaiz().firstChildElement("destino").firstChildElement("filho").isNull());
    // An XML file without a declaration is read as UTF-8, so the ç read back through relido shows
    // the save wrote UTF-8, not Latin-1.
    EXPECT_FALSE(lerArquivo(arquivo).startsWith("<?xml"));
}

TEST(XmlConfig, MalformedFilesRaiseWithTheParserMessage) {
    // An unclosed element, an empty file, text with no element, and a duplicated attribute.
    const QByteArray conteudos[] = {
        "<Configuração><origem diretorio=\"x\"></Configuração>",
        "",
        "texto solto",
        "<a b=\"1\" b=\"2\"/>",
    };
    TempDir dir;
    const QString arquivo = dir.file("m.xml");
    for (const QByteArray& conteudo : conteudos) {
        gravarArquivo(arquivo, conteudo);
        try {
            TXMLConfig cfg(arquivo, false);
            ADD_FAILURE() << "accepted: " << conteudo.constData();
        } catch (const std::runtime_error& e) {
            // Only the file name is searched for in the message, since the full temporary path
            // differs from run to run.
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf("m.xml"), -1) << e.what();
        }
        // The file is left as it was.
        EXPECT_EQ(lerArquivo(arquivo), conteudo);
    }
}

TEST(XmlConfig, NamesXmlDoesNotAllowAreRefusedBeforeAnythingChanges) {
    TempDir dir;
    TXMLConfig cfg(dir.file("n.xml"), false);
    // A space, a leading digit, an empty name, a quote and a "<", each in a section or a key name.
    const std::pair<const char*, const char*> nomes[] = {
        {"a b", "k"}, {"s", "1k"}, {"", "k"}, {"s", "k\"x"}, {"s<", "k"},
    };
    for (const auto& [secao, chave] : nomes) {
        EXPECT_THROW(cfg.gravarAtributoTexto(secao, chave, "v"), std::runtime_error) << secao << chave;
        EXPECT_THROW(cfg.gravarAtributoBooleano(secao, chave, true), std::runtime_error);
    }
    // No refused call leaves a section behind or marks the config changed.
    EXPECT_FALSE(cfg.alterado());
    EXPECT_EQ(cfg.contarSecoes(), 0);
    cfg.gravarAtributoTexto(QStringLiteral("Seção-1.a"), "x_y:z", "v");  // accents, - . _ : allowed
    EXPECT_EQ(cfg.contarSecoes(), 1);
}

TEST(XmlConfig, AnUnwritableTargetRaisesFromSalvarAndNotFromDestruction) {
    TempDir dir;
    // The folder does not exist, so writing the file fails.
    const QString arquivo = dir.file("pasta-inexistente/c.xml");
    {
        TXMLConfig cfg(arquivo, false);
        cfg.gravarAtributoTexto("s", "k", "v");
        EXPECT_THROW(cfg.salvar(), std::runtime_error);
        // A failed save leaves alterado true, so the change still counts as unsaved.
        EXPECT_TRUE(cfg.alterado());
    }
    // On the heap so that reset runs the destructor inside EXPECT_NO_THROW; the destructor's save
    // hits the same missing folder but must not throw.
    auto cfg = std::make_unique<TXMLConfig>(arquivo, false);
    cfg->gravarAtributoTexto("s", "k", "v");
    EXPECT_NO_THROW(cfg.reset());
}

}  // namespace
