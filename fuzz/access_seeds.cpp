// Writes the seed corpus of the Access fuzz target: small generated files of every column type,
// a Jet 4 and an ACE one, rows deleted, moved and long values on their own pages.
// Usage: access_seeds FOLDER

#include "platform/AccessGravador.h"
#include "platform/Decimal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

// Takes the output folder as its only needed argument and returns 2 without it; the folder itself
// is not created here.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    // Each pass writes a file named after the version, tipos-1.mdb and tipos-3.mdb, through
    // AccessGravador.
    for (int versao : {1, 3}) {
        AccessGravador g(pasta.filePath(QStringLiteral("tipos-%1.mdb").arg(versao)), versao);
        // Each column is a name and a type code, with length, precision and scale where given; the
        // last column carries an extra flag that is true only in the version-3 file.
        g.tabela(QStringLiteral("Tipos Todos"), {{QStringLiteral("Id"), 0x04},
                                                 {QStringLiteral("Nome"), 0x0a, 40},
                                                 {QStringLiteral("Ativo"), 0x01},
                                                 {QStringLiteral("B"), 0x02},
                                                 {QStringLiteral("I"), 0x03},
                                                 {QStringLiteral("G"), 0x13},
                                                 {QStringLiteral("Preço"), 0x05},
                                                 {QStringLiteral("S"), 0x06},
                                                 {QStringLiteral("D"), 0x07},
                                                 {QStringLiteral("Quando"), 0x08},
                                                 {QStringLiteral("Memo"), 0x0c},
                                                 {QStringLiteral("Ole"), 0x0b},
                                                 {QStringLiteral("Bin"), 0x09, 8},
                                                 {QStringLiteral("Guid"), 0x0f},
                                                 {QStringLiteral("N"), 0x10, 0, 18, 2},
                                                 {QStringLiteral("Calc"), 0x07, 0, 18, 0, versao >= 3}});
        // Six rows whose values grow with i: the memo holds i*900 characters and the Ole value
        // i*700 bytes, so row 0 has empty ones and row 5 has 4500 characters and 3500 bytes; the
        // dates run from 1890 to 2040 in steps of 30 years.
        for (int i = 0; i < 6; ++i)
            g.linha({qint64(i), QStringLiteral("Ação ☃ %1").arg(i), i % 2 == 0, qint64(i), qint64(-i), qint64(i) << 40,
                     QVariant::fromValue(Decimal{qint64(i) * 12345, 4}), 0.5 * i, 1.0 / (i + 1),
                     QDateTime(QDate(1890 + 30 * i, 1 + i, 1), QTime(i, 0)), QString(i * 900, QChar(u'é')),
                     QByteArray(i * 700, char(i)), QByteArray(3, 'b'), QByteArray(16, char(i)),
                     QVariant::fromValue(Decimal{qint64(i) * 101, 2}), double(i)});
        // The deleted and the moved row are given only their leading values.
        g.linhaApagada({qint64(99)});
        g.linhaMovida({qint64(100), QStringLiteral("movida")});
    }
    return 0;
}
