// transmuta-cli config: the program writes its own settings file when a value changes, readable
// by its owner only, takes new passwords from a file or the environment and never shows them,
// warns of a file others can read, and says so when the file cannot be written.

#include "platform/ArquivoSeguro.h"
#include "platform/UConfiguracoes.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

int config(const QStringList& args, QString* out, QString* err) {
    return testsupport::runProgram(testsupport::cliPath(), QStringList{QStringLiteral("config")} + args, out, err);
}

constexpr auto outros =
    QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;

TEST(ConfigCli, ChangesAreWrittenPrivatelyAndPasswordsNeverShown) {
    TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("cfg/transmuta.ini"));
    const QString senhaArquivo = dir.file(QStringLiteral("senha.txt"));
    {
        QFile f(senhaArquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("segr3do-destino\n");
    }
    qputenv("TRANSMUTA_SOURCE_PASSWORD", "segr3do-origem");
    QString out, err;
    const int rc = config(
        {QStringLiteral("--file"), arquivo, QStringLiteral("--dest-host"), QString(), QStringLiteral("--dest-user"),
         QStringLiteral("LOJA"), QStringLiteral("--dest-password-file"), senhaArquivo},
        &out, &err);
    qunsetenv("TRANSMUTA_SOURCE_PASSWORD");
    ASSERT_EQ(rc, 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("gravado"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("segr3do")) || err.contains(QStringLiteral("segr3do")));
    EXPECT_EQ(QFile::permissions(arquivo) & outros, QFileDevice::Permissions());
    const TConfiguracoes lida = TConfiguracoes::carregar(arquivo);
    EXPECT_TRUE(lida.hostDestino.isEmpty());
    EXPECT_EQ(lida.usuarioDestino, QStringLiteral("LOJA"));
    EXPECT_EQ(lida.senhaDestino, QStringLiteral("segr3do-destino"));
    EXPECT_EQ(lida.senhaOrigem, QStringLiteral("segr3do-origem"));

    // Nothing asked to change: nothing written, the values shown.
    const QDateTime antes = QFileInfo(arquivo).lastModified();
    ASSERT_EQ(config({QStringLiteral("--file"), arquivo}, &out, &err), 0);
    EXPECT_FALSE(out.contains(QStringLiteral("gravado")));
    EXPECT_TRUE(out.contains(QStringLiteral("LOJA"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("motor embutido"))) << out.toStdString();
    EXPECT_EQ(QFileInfo(arquivo).lastModified(), antes);
}

TEST(ConfigCli, AFileOthersCanReadIsWarnedOfUntilTheProgramRewritesIt) {
    TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("transmuta.ini"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[destino]\nsenha=aberta\nextra=fica\n");
    }
    QFile::setPermissions(
        arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_TRUE(TConfiguracoes::avisoPermissoes(arquivo).contains(arquivo));
    QString out, err;
    ASSERT_EQ(config({QStringLiteral("--file"), arquivo}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("pode ser lido por outros"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("aberta")));

    ASSERT_EQ(
        config({QStringLiteral("--file"), arquivo, QStringLiteral("--dest-port"), QStringLiteral("3051")}, &out, &err),
        0)
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("pode ser lido por outros"))) << err.toStdString();
    EXPECT_EQ(QFile::permissions(arquivo) & outros, QFileDevice::Permissions());
    EXPECT_TRUE(TConfiguracoes::avisoPermissoes(arquivo).isEmpty());
    // A key this version does not write survives the rewrite.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("extra=fica"));
    EXPECT_EQ(TConfiguracoes::carregar(arquivo).portaDestino, 3051);

    // Without a password in it, nothing is worth a warning.
    const QString semSenha = dir.file(QStringLiteral("sem-senha.ini"));
    {
        QFile g(semSenha);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("[destino]\nsenha=\nhost=servidor\n");
    }
    QFile::setPermissions(semSenha, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_TRUE(TConfiguracoes::avisoPermissoes(semSenha).isEmpty());
}

TEST(ConfigCli, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    TempDir dir;
    // A "folder" that is a file: no user, root included, can create anything under it.
    const QString bloqueio = dir.file(QStringLiteral("arquivo-comum"));
    {
        QFile f(bloqueio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString arquivo = bloqueio + QStringLiteral("/transmuta.ini");
    QString out, err;
    EXPECT_EQ(
        config({QStringLiteral("--file"), arquivo, QStringLiteral("--dest-user"), QStringLiteral("X")}, &out, &err), 2);
    EXPECT_TRUE(err.contains(arquivo)) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("gravado")));

    // And through the class itself.
    TConfiguracoes c;
    EXPECT_THROW(c.salvar(arquivo), EArquivo);
}

}  // namespace
