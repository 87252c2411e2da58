/*
 * Reads the targets of an emptying script, counts the rows each would remove on the destination,
 * and words the result as one sentence. The outputs chain: alvosDoScript feeds contar, whose list
 * feeds texto.
 */
#include "platform/Esvaziamento.h"

#include "platform/Db.h"

#include <QLocale>
#include <QRegularExpression>

namespace esvaziamento {

QStringList alvosDoScript(const QString& script) {
    // A statement counts only if it is a whole DELETE FROM with nothing but blanks around it. The
    // target is everything after FROM, so "DELETE FROM CLI WHERE X = 1" yields "CLI WHERE X = 1",
    // and simplified() folds its line breaks.
    static const QRegularExpression remover(
        QStringLiteral("^\\s*DELETE\\s+FROM\\s+(.+?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList alvos;
    for (const QString& comando : script.split(QLatin1Char(';'))) {
        const auto m = remover.match(comando);
        if (m.hasMatch()) alvos << m.captured(1).simplified();
    }
    return alvos;
}

std::vector<TTabelaAEsvaziar> contar(DbConnection& destino, const QStringList& alvos) {
    std::vector<TTabelaAEsvaziar> tabelas;
    for (const QString& alvo : alvos) {
        qint64 registros = 0;
        try {
            // Counting with the whole target, its WHERE included, gives exactly the rows that
            // DELETE would remove.
            registros = destino.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + alvo).toLongLong();
        } catch (const DbError& e) {
            // Only a resource failure propagates; any other error drops the target silently.
            if (e.isResourceFailure()) throw;
            continue;
        }
        if (registros > 0) tabelas.push_back({alvo, registros});
    }
    return tabelas;
}

QString texto(const std::vector<TTabelaAEsvaziar>& tabelas) {
    if (tabelas.empty()) return {};
    // Counts read the way the window's progress reads them: "60.000".
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    // Trace: counts 60000 and 4 give a total of 60004, written "60.004", and the plural form. A
    // total of exactly 1 picks the singular.
    qint64 total = 0;
    QStringList partes;
    for (const auto& t : tabelas) {
        total += t.registros;
        partes << QStringLiteral("%1 (%2)").arg(t.alvo, local.toString(t.registros));
    }
    return QStringLiteral("Antes de gravar, %1 do destino: %2.")
        .arg(total == 1 ? QStringLiteral("será apagado 1 registro")
                        : QStringLiteral("serão apagados %1 registros").arg(local.toString(total)),
             partes.join(QStringLiteral(", ")));
}

}  // namespace esvaziamento
