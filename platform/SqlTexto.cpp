/*
 * Wraps text in a quote character and doubles every occurrence of that quote inside it. Single
 * quotes make SQL text literals; double quotes make delimited identifiers.
 */
#include "platform/SqlTexto.h"

namespace {

QString delimitado(const QString& texto, QChar aspa) {
    QString resultado;
    resultado.reserve(texto.size() + 2);
    resultado += aspa;
    for (QChar c : texto) {
        if (c == aspa) resultado += aspa;
        resultado += c;
    }
    resultado += aspa;
    return resultado;
}

}  // namespace

QString sqlLiteral(const QString& texto) { return delimitado(texto, QLatin1Char('\'')); }

QString sqlIdentifier(const QString& nome) { return delimitado(nome, QLatin1Char('"')); }
