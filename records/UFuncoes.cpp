/*
 * Reads loosely typed QVariant values into ints, doubles, dates and text. Renders values with a
 * decimal comma and dd/MM/yyyy dates, and normalises phones, CPF and CNPJ through a simple edit
 * mask. The readers fall back to 0, an invalid date or cleaned text, and report what they had to
 * do through the optional TLeitura out-parameter, which they set but never clear. Overloads taking
 * a table and column also record changes through anotarAlteracao while contandoAlteracoes() is
 * true. Instants at or before day zero count as no date.
 */
#include "records/UFuncoes.h"

#include "platform/Decimal.h"
#include "records/UConstantes.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Day 0 of the destination's date arithmetic; only later instants count as a date.
const QDateTime& diaZero() {
    // Built once; dataPreenchida needs an instant strictly after it, so day zero itself counts as
    // no date.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

QDateTime inicioDoDia(const QDate& data) { return QDateTime(data, QTime(0, 0)); }

// A decimal as text with "," and no needless zeros: 12.50 gives 12,5 and 3.00 gives 3.
QString textoDecimalExato(const Decimal& d) {
    const bool negativo = d.units < 0;
    // Negates through quint64 so that the most negative units value still yields its digits
    // without overflow.
    QString digitos = QString::number(negativo ? -static_cast<quint64>(d.units) : static_cast<quint64>(d.units));
    QString inteira = digitos;
    QString fracao;
    if (d.scale > 0) {
        // Pads so that one integer digit is left: units 5 at scale 3 give "5", padded to "0005"
        // and split into "0" and "005", shown as 0,005.
        if (digitos.size() <= d.scale) digitos = QString(d.scale - digitos.size() + 1, QLatin1Char('0')) + digitos;
        inteira = digitos.left(digitos.size() - d.scale);
        // Units 1250 at scale 2 split into 12 and 50; the trailing zero goes, giving 12,5. Units
        // 300 at scale 2 give 3.
        fracao = digitos.right(d.scale);
        while (fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
    } else if (d.scale < 0) {
        // A negative scale multiplies by a power of ten: units 3 at scale -2 give 300.
        inteira += QString(-d.scale, QLatin1Char('0'));
    }
    QString texto = inteira;
    if (!fracao.isEmpty()) texto += QLatin1Char(',') + fracao;
    if (negativo && texto != QLatin1String("0")) texto.prepend(QLatin1Char('-'));
    return texto;
}

bool eCaractereDeMascara(QChar c) {
    switch (c.unicode()) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c': return true;
    default: return false;
    }
}

}  // namespace

QString somenteNumeros(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) resultado += c;
    return resultado;
}

int classificarTipoCampo(FieldCategory tipo) { return static_cast<int>(tipo); }

QString textoNumeroGeral(double valor) {
    if (!std::isfinite(valor) || valor == 0) return QStringLiteral("0");
    const double absoluto = std::fabs(valor);
    // Very large or very small values use exponent form: 1e20 becomes "1.00000000000000E+20",
    // trimmed to mantissa 1 and exponent 20, which gives 1E20.
    if (absoluto >= 1e15 || absoluto < 1e-5) {
        // Exponent form without "+" or leading zeros: 1E20, 1.5E-7.
        const QString texto = QString::number(valor, 'E', 14);
        const int e = texto.indexOf(QLatin1Char('E'));
        QString mantissa = texto.left(e);
        QString expoente = texto.mid(e + 1);
        while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.'))) mantissa.chop(1);
        const bool negativo = expoente.startsWith(QLatin1Char('-'));
        if (negativo || expoente.startsWith(QLatin1Char('+'))) expoente.remove(0, 1);
        while (expoente.size() > 1 && expoente.startsWith(QLatin1Char('0'))) expoente.remove(0, 1);
        return mantissa + QLatin1Char('E') + (negativo ? QStringLiteral("-") : QString()) + expoente;
    }
    // Uses up to 15 significant digits. 'g' still picks exponent form just above 1e-5, so 0.00005
    // comes back as 5e-05; it is redone in fixed form and trimmed to 0.00005.
    QString texto = QString::number(valor, 'g', 15);
    if (texto.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        texto = QString::number(valor, 'f', 15);
        while (texto.endsWith(QLatin1Char('0'))) texto.chop(1);
        if (texto.endsWith(QLatin1Char('.'))) texto.chop(1);
    }
    return texto;
}

QString textoDoValor(const QVariant& valor) {
    // Null and invalid variants give an empty text, not "0".
    if (!valor.isValid() || valor.isNull()) return {};
    const int id = valor.metaType().id();
    if (id == qMetaTypeId<Decimal>()) return textoDecimalExato(valor.value<Decimal>());
    switch (id) {
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    // Double and float use the general form with a decimal comma: 2.5 gives 2,5.
    case QMetaType::Float: return textoNumeroGeral(valor.toDouble()).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime: return valor.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A midnight time is dropped, so a pure date shows as dd/MM/yyyy only.
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QByteArray: return QString::fromLatin1(valor.toByteArray());
    default: break;
    }
    return valor.toString();
}

int lerInteiro(FieldCategory tipo, const QVariant& valor, TLeitura* leitura) {
    const bool nulo = !valor.isValid() || valor.isNull();
    // For integer columns, null gives 0, a negative value gives 0 flagged Negativo, and a value
    // above INT_MAX gives 0 flagged Ilegivel.
    if (tipo == FieldCategory::Integer) {
        if (nulo) return 0;
        const qint64 v = valor.toLongLong();
        if (v < 0) {
            if (leitura) *leitura = TLeitura::Negativo;
            return 0;
        }
        if (v > std::numeric_limits<int>::max()) {
            if (leitura) *leitura = TLeitura::Ilegivel;
            return 0;
        }
        return static_cast<int>(v);
    }
    if (tipo == FieldCategory::Logical) return !nulo && valor.toBool() ? 1 : 0;
    const QString texto = textoDoValor(valor).trimmed();
    // Other categories keep only the digits. "12-3" gives 123 flagged SomenteDigitos, and "-5"
    // gives 5 the same way. "abc" has no digits and is flagged Ilegivel, as is a digit run past
    // int range. Blank text gives 0 with no flag.
    const QString digitos = somenteNumeros(texto);
    bool ok = false;
    const int v = digitos.toInt(&ok);
    if (leitura) {
        if (!ok && !texto.isEmpty())
            *leitura = TLeitura::Ilegivel;
        else if (ok && digitos.size() != texto.size())
            *leitura = TLeitura::SomenteDigitos;
    }
    return ok ? v : 0;
}

bool converterTextoDecimal(const QString& texto, double* valor) {
    // Accepts only a decimal comma with an optional exponent: "1,5", ",5", "3," and "2,5e3" pass,
    // while "1.5" and "1.000,5" fail.
    static const QRegularExpression forma(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    const QString limpo = texto.trimmed();
    if (!forma.match(limpo).hasMatch()) return false;
    QString comPonto = limpo;
    comPonto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = comPonto.toDouble(&ok);
    // A result that overflows, such as "1e400", is rejected rather than stored.
    if (!ok || !std::isfinite(v)) return false;
    *valor = v;
    return true;
}

double lerDecimal(FieldCategory tipo, const QVariant& valor, TLeitura* leitura) {
    if (!valor.isValid() || valor.isNull()) return 0;
    // Numeric categories convert directly and never flag. A Decimal becomes units divided by ten
    // to the scale, so 1250 at scale 2 gives 12.5.
    if (tipo == FieldCategory::Integer || tipo == FieldCategory::LargeInt || tipo == FieldCategory::Decimal) {
        if (valor.metaType().id() == qMetaTypeId<Decimal>()) {
            const Decimal d = valor.value<Decimal>();
            return static_cast<double>(d.units) / std::pow(10.0, d.scale);
        }
        return valor.toDouble();
    }
    double v = 0;
    const QString texto = textoDoValor(valor);
    if (converterTextoDecimal(texto, &v)) return v;
    // Blank text gives 0 without a flag; only unparsable text that is not blank is flagged.
    if (leitura && !texto.trimmed().isEmpty()) *leitura = TLeitura::Ilegivel;
    return 0;
}

bool dataPreenchida(const QDateTime& valor) { return valor.isValid() && valor > diaZero(); }

QDateTime converterTextoData(const QString& texto) {
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return {};
    // Day comes first, then month, then a four-digit year. An impossible day such as 31/02 makes
    // the result empty.
    const QDate data(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!data.isValid()) return {};
    QTime hora(0, 0);
    if (!m.captured(4).isEmpty()) {
        // Seconds are optional, and an absent capture converts to 0. An hour above 23 makes the
        // whole result empty.
        hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!hora.isValid()) return {};
    }
    return QDateTime(data, hora);
}

QDateTime lerData(FieldCategory tipo, const QVariant& valor, TLeitura* leitura) {
    if (!valor.isValid() || valor.isNull()) return {};
    // A value that is there but gives no date was lost on the way; an empty text was no date.
    const auto ilegivel = [&]() -> QDateTime {
        // Blank text in a Text or Blob column means no date was entered and is not flagged; every
        // other failure is flagged.
        if (leitura &&
            !((tipo == FieldCategory::Text || tipo == FieldCategory::Blob) && textoDoValor(valor).trimmed().isEmpty()))
            *leitura = TLeitura::Ilegivel;
        return {};
    };
    QDateTime resultado;
    switch (tipo) {
    case FieldCategory::Date:
        // A QDate variant becomes that day at midnight.
        resultado = valor.metaType().id() == QMetaType::QDate ? inicioDoDia(valor.toDate()) : valor.toDateTime();
        break;
    case FieldCategory::DateTime: resultado = valor.toDateTime(); break;
    case FieldCategory::Text:
    case FieldCategory::Blob:
        // The rejects grid shows dates as dd/mm/yyyy; a re-run must read them back.
        resultado = converterTextoData(textoDoValor(valor));
        break;
    // Other categories never yield a date and are flagged.
    default: return ilegivel();
    }
    // A value at or before day zero is treated as missing and flagged, like an unreadable one.
    return dataPreenchida(resultado) ? resultado : ilegivel();
}

QString lerTexto(FieldCategory tipo, const QVariant& valor, TLeitura* leitura) {
    if (tipo == FieldCategory::Logical)
        return valor.isValid() && !valor.isNull() && valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    QString texto = textoDoValor(valor).trimmed();
    // Apostrophes are removed and flagged SemApostrofos; the rest is returned trimmed.
    if (!texto.contains(QLatin1Char('\''))) return texto;
    if (leitura) *leitura = TLeitura::SemApostrofos;
    return texto.remove(QLatin1Char('\''));
}

QString exibirDecimal(double valor) {
    // The grid shows ten-thousandths; what does not fit in 64 bits of them shows as zero.
    if (!std::isfinite(valor) || std::fabs(valor) * 10000 >= 9.2233720368547758e18) valor = 0;
    QString texto = QString::number(valor, 'f', 4);
    // Four decimals with a comma, so 2.5 shows as 2,5000. A tiny negative such as -0.00001 would
    // print "-0.0000" and is shown as 0,0000 instead.
    if (texto == QLatin1String("-0.0000")) texto = QStringLiteral("0.0000");
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString exibirData(const QDateTime& valor) {
    if (!dataPreenchida(valor)) return {};
    return valor.date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString removerApostrofos(const QString& texto) {
    QString resultado = texto;
    return resultado.remove(QLatin1Char('\''));
}

QString aplicarMascara(const QString& texto, const QString& mascara) {
    // Only the part before the first ';' is used as the mask.
    const int fim = mascara.indexOf(QLatin1Char(';'));
    const QString corpo = fim < 0 ? mascara : mascara.left(fim);
    QString resultado;
    int posicao = 0;
    for (int i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo.at(i);
        // A backslash makes the next mask character literal.
        if (c == QLatin1Char('\\') && i + 1 < corpo.size()) {
            resultado += corpo.at(++i);
        } else if (eCaractereDeMascara(c)) {
            // Each mask character takes the next text character, or a blank once the text runs
            // out, and leftover text is appended. With mask "99-99", "123" gives "12-3 " and
            // "12345" gives "12-345".
            resultado += posicao < texto.size() ? texto.at(posicao) : QLatin1Char(' ');
            ++posicao;
        } else {
            resultado += c;
        }
    }
    if (posicao < texto.size()) resultado += texto.mid(posicao);
    return resultado;
}

QString limparTelefone(const QString& texto) {
    // Blanks go too: "(031) 3322-1100" must keep its digits in place when the mask is applied.
    QString resultado;
    // Lowercasing first also drops an upper-case X; other letters are kept.
    for (QChar c : texto.toLower()) {
        switch (c.unicode()) {
        case 'x':
        case '+':
        case '.':
        case '(':
        case ')':
        case '-': continue;
        default:
            if (c.isSpace()) continue;
            resultado += c;
        }
    }
    return resultado;
}

QString formatarTelefone(const QString& texto) {
    QString t = limparTelefone(texto);
    if (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    // More than eight characters use the area-code mask, cut to 14 characters. Exactly eight use
    // the plain mask, and fewer are returned cleaned but unmasked. "(031) 3322-1100" cleans to
    // 03133221100, loses its leading zero and gets the area-code mask.
    if (t.size() > 8) return aplicarMascara(t, UConstantes::mascaraTelefoneDdd).left(14);
    if (t.size() == 8) return aplicarMascara(t, UConstantes::mascaraTelefone);
    return t;
}

QString limparCpf(const QString& texto) {
    QString resultado = texto;
    return resultado.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
}

QString limparCnpj(const QString& texto) {
    QString resultado = texto;
    return resultado.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
}

QString formatarCpf(const QString& texto) {
    const QString d = somenteNumeros(texto);
    // Exactly eleven digits are needed; anything else gives an empty text.
    if (d.size() != 11) return {};
    return aplicarMascara(limparCpf(d), UConstantes::mascaraCpf);
}

TDestinoDocumento guardarDocumento(const QString& texto, QString& cpf, QString& cnpj) {
    // Twelve digits or more go to CNPJ and fewer go to CPF. Only the chosen field is written and
    // the other keeps its value; a blank text writes neither. A 13-digit value goes to CNPJ but
    // fails formatarCnpj, so CNPJ becomes empty.
    if (somenteNumeros(texto).size() >= 12) {
        cnpj = formatarCnpj(texto);
        return TDestinoDocumento::Cnpj;
    }
    if (!texto.trimmed().isEmpty()) {
        cpf = formatarCpf(texto);
        return TDestinoDocumento::Cpf;
    }
    return TDestinoDocumento::Nenhum;
}

QString formatarCnpj(const QString& texto) {
    const QString d = somenteNumeros(texto);
    if (d.size() != 14) return {};
    return aplicarMascara(limparCnpj(d), UConstantes::mascaraCnpj);
}

void guardarDocumento(const QString& texto, QString& cpf, QString& cnpj, const QString& tabela, const char* coluna) {
    const TDestinoDocumento destino = guardarDocumento(texto, cpf, cnpj);
    // Nothing is noted for a blank text or while changes are not being counted.
    if (destino == TDestinoDocumento::Nenhum || !contandoAlteracoes()) return;
    const bool paraCnpj = destino == TDestinoDocumento::Cnpj;
    const QString& gravado = paraCnpj ? cnpj : cpf;
    // Checks in order. An empty result is noted as invalid even when it also moved. Next comes a
    // document that landed in the other column than the one named. Last comes a result that
    // differs only in format.
    if (gravado.isEmpty())
        anotarAlteracao(tabela, coluna, TTipoAlteracao::DocumentoInvalido, texto, gravado);
    else if (paraCnpj != (std::strcmp(coluna, "CNPJ") == 0))
        anotarAlteracao(tabela, coluna, TTipoAlteracao::DocumentoMovido, texto, gravado);
    else if (gravado != texto)
        anotarAlteracao(tabela, coluna, TTipoAlteracao::DocumentoFormatado, texto, gravado);
}

QString formatarTelefone(const QString& texto, const QString& tabela, const char* coluna) {
    QString gravado = formatarTelefone(texto);
    // Unchanged text, including an empty one, is not noted. An emptied result is noted separately
    // from a reformatted one.
    if (contandoAlteracoes() && gravado != texto)
        anotarAlteracao(tabela, coluna,
                        gravado.isEmpty() ? TTipoAlteracao::TelefoneEsvaziado : TTipoAlteracao::TelefoneFormatado,
                        texto, gravado);
    return gravado;
}
