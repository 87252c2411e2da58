#pragma once

// Readers that turn a source column of any type into the value a record property wants, and the
// cleaning and formatting of documents (CPF, CNPJ) and phones in the shapes the destination keeps.
//
// The program runs on Brazilian machines: texts read and shown use "," as decimal separator and
// dd/mm/yyyy dates whatever the locale of the machine it happens to run on.

#include "platform/Db.h"
#include "records/UAlteracoes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// The characters 0 to 9 of the text, in order.
QString somenteNumeros(const QString& texto);

// Reading category 0..9 of a column type.
int classificarTipoCampo(FieldCategory tipo);

// What a reader did to a value besides reading it, for the account of changes: nothing, a value
// it could not read (answered 0 or no date), a negative number answered 0, a number read from
// its digits alone (12,50 as 1250, -7 as 7), apostrophes dropped from a text.
enum class TLeitura : quint8 { Fiel, Ilegivel, Negativo, SomenteDigitos, SemApostrofos };

// The readers over a category and a raw value (the DbField overloads below forward to them).
// A NULL value is an invalid QVariant. `leitura`, when given, receives what the reader did.
int lerInteiro(FieldCategory tipo, const QVariant& valor, TLeitura* leitura = nullptr);
double lerDecimal(FieldCategory tipo, const QVariant& valor, TLeitura* leitura = nullptr);
// An invalid QDateTime means "no date".
QDateTime lerData(FieldCategory tipo, const QVariant& valor, TLeitura* leitura = nullptr);
QString lerTexto(FieldCategory tipo, const QVariant& valor, TLeitura* leitura = nullptr);
// The column's value as the program shows it: numbers with the decimal comma, dates dd/mm/yyyy,
// date-times with their time when it is not midnight, logicals True/False, NULL empty.
QString textoDoValor(const QVariant& valor);

inline int lerInteiro(const DbField& campo) { return lerInteiro(campo.category(), campo.value()); }
inline double lerDecimal(const DbField& campo) { return lerDecimal(campo.category(), campo.value()); }
inline QDateTime lerData(const DbField& campo) { return lerData(campo.category(), campo.value()); }
inline QString lerTexto(const DbField& campo) { return lerTexto(campo.category(), campo.value()); }

// A number in the general format with up to 15 significant digits and "." as separator (1500.5,
// 1E20); the form SQL text uses.
QString textoNumeroGeral(double valor);

// Texts of numbers and dates as the program shows them and reads them back.
// 1234.5 shows as 1234,5000 (rounded to 4 decimals, no thousands separator); a value that does
// not fit shows as 0,0000.
QString exibirDecimal(double valor);
// A text such as 12,5 or -0,25: sign, digits, decimal comma, optional exponent. Anything else
// answers false.
bool converterTextoDecimal(const QString& texto, double* valor);
// dd/mm/yyyy, or an empty text for no date.
QString exibirData(const QDateTime& valor);
// A text written as dd/mm/yyyy (optionally followed by hh:mm[:ss]); an invalid value otherwise.
QDateTime converterTextoData(const QString& texto);
// True for a valid value after 30 December 1899, the day count 0 of the destination's dates.
bool dataPreenchida(const QDateTime& valor);

QString removerApostrofos(const QString& texto);
// Applies an edit mask whose input holds no literals (see UConstantes).
QString aplicarMascara(const QString& texto, const QString& mascara);

QString limparTelefone(const QString& texto);
QString formatarTelefone(const QString& texto);
QString limparCpf(const QString& texto);
QString limparCnpj(const QString& texto);
// The canonical shape 000.000.000-00 for exactly 11 digits, otherwise the empty text.
QString formatarCpf(const QString& texto);
// The canonical shape 00.000.000/0000-00 for exactly 14 digits, otherwise the empty text.
QString formatarCnpj(const QString& texto);
enum class TDestinoDocumento : quint8 { Nenhum, Cpf, Cnpj };
// A document typed into either the CPF or the CNPJ column goes where its digits say: twelve
// digits or more are stored as a CNPJ, fewer as a CPF; a blank text changes neither. Answers
// which column it decided.
TDestinoDocumento guardarDocumento(const QString& texto, QString& cpf, QString& cnpj);
// The same for the setter of `coluna` of `tabela`, telling the account of changes what became
// of the value: reformatted, moved to the other document column, or dropped as invalid.
void guardarDocumento(const QString& texto, QString& cpf, QString& cnpj, const QString& tabela, const char* coluna);
// formatarTelefone for the setter of `coluna` of `tabela`, telling the account of changes when
// the phone was reformatted or emptied.
QString formatarTelefone(const QString& texto, const QString& tabela, const char* coluna);
