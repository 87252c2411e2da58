#include "platform/Csv.h"

QString campoCsv(const QString& valor) {
    bool aspas = false;
    for (const QChar c : valor)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            aspas = true;
            break;
        }
    if (!aspas) return valor;
    QString texto = valor;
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
