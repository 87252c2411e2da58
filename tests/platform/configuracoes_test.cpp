// The program's own settings file: defaults, round trip, and a file only its owner can read.

#include "platform/UConfiguracoes.h"
#include "tests/support/TestSupport.h"

#include <QFile>

namespace {

TEST(Configuracoes, DefaultsRoundTripAndOwnerOnlyFile) {
    testsupport::TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("sub/transmuta.ini"));
    const TConfiguracoes padrao = TConfiguracoes::carregar(arquivo);
    EXPECT_EQ(padrao.usuarioDestino, QStringLiteral("SYSDBA"));
    EXPECT_EQ(padrao.senhaDestino, QStringLiteral("plumtrove"));
    EXPECT_EQ(padrao.hostDestino, QStringLiteral("localhost"));
    EXPECT_EQ(padrao.usuarioOrigem, QStringLiteral("SYSDBA"));
    EXPECT_EQ(padrao.senhaOrigem, QStringLiteral("plumtrove"));
    EXPECT_FALSE(QFile::exists(arquivo));  // reading writes nothing

    TConfiguracoes c;
    c.hostDestino.clear();
    c.senhaDestino = QStringLiteral("s3nh@ com espaço");
    c.paginaCodigoDBase = QStringLiteral("cp850");
    c.salvar(arquivo);
    EXPECT_EQ(QFile::permissions(arquivo) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const TConfiguracoes lida = TConfiguracoes::carregar(arquivo);
    EXPECT_TRUE(lida.hostDestino.isEmpty());
    EXPECT_EQ(lida.senhaDestino, c.senhaDestino);
    EXPECT_EQ(lida.paginaCodigoDBase, QStringLiteral("cp850"));
    EXPECT_EQ(lida.portaDestino, 3050);
}

// A code page chosen for one folder is kept for that folder only, whatever way its path is
// written; the other folders take the old single value.
TEST(Configuracoes, PaginaDeCodigoPorPasta) {
    testsupport::TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("transmuta.ini"));
    const QString loja = dir.file(QStringLiteral("loja"));
    const QString outra = dir.file(QStringLiteral("outra"));

    TConfiguracoes c;
    c.paginaCodigoDBase = QStringLiteral("cp1252");
    c.definirPaginaCodigoDaPasta(loja + QStringLiteral("/"), QStringLiteral("cp850"));
    c.definirPaginaCodigoDaPasta(outra, QStringLiteral("cp1252"));  // the default: not kept
    EXPECT_EQ(c.paginasCodigoPorPasta.size(), 1);
    c.salvar(arquivo);

    TConfiguracoes lida = TConfiguracoes::carregar(arquivo);
    EXPECT_EQ(lida.paginaCodigoDBase, QStringLiteral("cp1252"));
    EXPECT_EQ(lida.paginaCodigoDaPasta(loja), QStringLiteral("cp850"));
    EXPECT_EQ(lida.paginaCodigoDaPasta(dir.path() + QStringLiteral("/./loja//")), QStringLiteral("cp850"));
    EXPECT_EQ(lida.paginaCodigoDaPasta(outra), QStringLiteral("cp1252"));

    // "Tell by the bytes" is a choice of its own when the default forces a page.
    lida.definirPaginaCodigoDaPasta(outra, QString());
    lida.salvar(arquivo);
    lida = TConfiguracoes::carregar(arquivo);
    EXPECT_EQ(lida.paginaCodigoDaPasta(outra), QString());
    EXPECT_EQ(lida.paginaCodigoDaPasta(loja), QStringLiteral("cp850"));

    // A file of the former version, with the single value only, gives it to every folder.
    const QString antigo = dir.file(QStringLiteral("antigo.ini"));
    {
        QFile f(antigo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[dbase]\npagina_codigo=cp850\n");
    }
    EXPECT_EQ(TConfiguracoes::carregar(antigo).paginaCodigoDaPasta(loja), QStringLiteral("cp850"));
}

}  // namespace
