// Both programs tell their version on --version: the same text, the one the build was given,
// without a display and before the wizard takes its single-instance lock.

#include "platform/VersaoPrograma.h"

#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

TEST(Versao, ProgramasDizemAVersaoSemTela) {
    // No display at all: a program that built its window before answering would abort.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QRegularExpression forma(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*( \\([0-9a-f]{7,}\\))?$"));
    struct Caso {
        QString programa;
        QString nome;
    };
    for (const Caso& caso : {Caso{testsupport::cliPath(), QStringLiteral("transmuta-cli")},
                             Caso{testsupport::guiPath(), QStringLiteral("transmuta")}}) {
        SCOPED_TRACE(caso.nome.toStdString());
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(caso.programa, {QStringLiteral("--version")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(saida, caso.nome + QLatin1Char(' ') + versaoPrograma() + QLatin1Char('\n'));
        EXPECT_TRUE(forma.match(versaoPrograma()).hasMatch()) << versaoPrograma().toStdString();
    }
}
