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
    EXPECT_EQ(QFile::permissions(arquivo) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const TConfiguracoes lida = TConfiguracoes::carregar(arquivo);
    EXPECT_TRUE(lida.hostDestino.isEmpty());
    EXPECT_EQ(lida.senhaDestino, c.senhaDestino);
    EXPECT_EQ(lida.paginaCodigoDBase, QStringLiteral("cp850"));
    EXPECT_EQ(lida.portaDestino, 3050);
}

}  // namespace
