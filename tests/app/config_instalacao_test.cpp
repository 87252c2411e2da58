// Where config.xml goes for a program run from a build tree or unpacked anywhere, and for one
// installed in a tree with share/transmuta (/usr/bin beside /usr/share), whose folder root can
// write but must not.

#include "app/core/UConfigArquivo.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

using testsupport::TempDir;

TEST(ConfigInstalacao, ArquivoGravadoEmQualPasta) {
    struct Caso {
        const char* nome;
        bool instalado;         // the tree holds share/transmuta
        bool copiaNoPrograma;   // an older config.xml beside the program
        bool gravadoNoUsuario;  // where the file must land
        bool lidoDoPrograma;    // the paths read at start come from beside the program
    };
    const Caso casos[] = {
        {"build tree: beside the program", false, false, false, false},
        {"build tree with a copy: it is read and rewritten in place", false, true, false, true},
        {"installed: the user's folder, though the program's is writable", true, false, true, false},
        {"installed: a stray copy beside the program is neither read nor rewritten", true, true, true, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TempDir arvore;
        const QString bin = arvore.file(QStringLiteral("bin"));
        const QString usuario = arvore.file(QStringLiteral("home/.config/Transmuta"));
        ASSERT_TRUE(QDir().mkpath(bin));
        if (caso.instalado) {
            ASSERT_TRUE(QDir().mkpath(arvore.file(QStringLiteral("share/transmuta/schemas"))));
        }
        const QString noPrograma = bin + QStringLiteral("/config.xml");
        if (caso.copiaNoPrograma) {
            TConfigArquivo(bin, QString()).gravar({QStringLiteral("/velha/origem"), QStringLiteral("/velho/destino")});
            ASSERT_TRUE(QFile::exists(noPrograma));
        }

        const TConfigArquivo config = TConfigArquivo::paraPrograma(bin, usuario);
        EXPECT_EQ(config.ler().origem, caso.lidoDoPrograma ? QStringLiteral("/velha/origem") : QString());
        const QString gravado = config.gravar({QStringLiteral("/nova/origem"), QStringLiteral("/novo/destino")});
        const QString esperado = caso.gravadoNoUsuario ? usuario + QStringLiteral("/config.xml") : noPrograma;
        EXPECT_EQ(QDir::cleanPath(gravado), QDir::cleanPath(esperado));
        EXPECT_EQ(config.ler().destino, QStringLiteral("/novo/destino"));
        if (caso.instalado && !caso.copiaNoPrograma) {
            EXPECT_FALSE(QFile::exists(noPrograma)) << "nothing is left beside an installed program";
        }
    }
}
