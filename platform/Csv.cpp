/*
 * Formats values as RFC 4180 CSV text. campoCsv quotes a field only when it has to, and linhaCsv
 * joins the fields of a record with commas and ends it with CRLF. textoCsv turns a value read from
 * a source into the fixed text form that a field holds before it is quoted.
 */
#include "platform/Csv.h"

#include "platform/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

QString campoCsv(const QString& valor) {
    bool aspas = false;
    // The scan stops at the first comma, quote or line break; a value without any of them is
    // returned as it is.
    for (const QChar c : valor)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            aspas = true;
            break;
        }
    if (!aspas) return valor;
    QString texto = valor;
    // Inner quotes are doubled inside the outer pair: a"b becomes "a""b".
    texto.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

QString linhaCsv(const QStringList& valores) {
    QString linha;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i > 0) linha += QLatin1Char(',');
        linha += campoCsv(valores[i]);
    }
    return linha + QStringLiteral("\r\n");
}

QString textoCsv(const QVariant& v) {
    if (!v.isValid()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    // The shortest text that reads back as the same double: 0.1 gives "0.1", not
    // "0.10000000000000001".
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        // 12:30:00 with 250 ms gives "12:30:00.250"; with no milliseconds, "12:30:00".
        return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        // Decimal is a registered user type, not a built-in id, so it cannot be a case label and
        // is checked here.
        if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
        return v.toString();
    }
}
