// Where the program finds the products' schema files: a copy carried beside it, the share folder
// of the tree it is installed in (/usr/bin and /usr/share, or a package unpacked elsewhere), the
// project's own folder of a build tree.

#include "sibling/UEsquemas.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

using testsupport::TempDir;

namespace {

// A folder holding the first schema file, the one the search looks for.
void criarPastaEsquemas(const QString& pasta) {
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile arquivo(pasta + QStringLiteral("/balcao_cadastros.sql"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(Esquemas, PastaProcuradaNaOrdem) {
    const QString projeto = QStringLiteral(TRANSMUTA_SCHEMA_DIR);
    struct Caso {
        const char* nome;
        bool junto;            // bin/schemas
        bool compartilhada;    // share/transmuta/schemas
        bool vazia;            // share/transmuta/schemas without the files
        const char* esperada;  // relative to the tree; nullptr: the project's folder
    };
    const Caso casos[] = {
        {"beside the program", true, false, false, "bin/schemas"},
        {"the tree's share folder", false, true, false, "share/transmuta/schemas"},
        {"beside wins over share", true, true, false, "bin/schemas"},
        {"neither: the build tree's project folder", false, false, false, nullptr},
        {"a share folder without the files is passed over", false, false, true, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TempDir arvore;
        const QString bin = arvore.file(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        if (caso.junto) criarPastaEsquemas(bin + QStringLiteral("/schemas"));
        if (caso.compartilhada) criarPastaEsquemas(arvore.file(QStringLiteral("share/transmuta/schemas")));
        if (caso.vazia) {
            ASSERT_TRUE(QDir().mkpath(arvore.file(QStringLiteral("share/transmuta/schemas"))));
        }
        const QString esperada = caso.esperada ? arvore.file(QString::fromLatin1(caso.esperada)) : projeto;
        EXPECT_EQ(QDir::cleanPath(esquemas::pastaEsquemas(bin)), QDir::cleanPath(esperada));
    }
}
