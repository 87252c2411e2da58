/*
 * Runs a read-only SQL SELECT over one dBASE-family file in a folder. lex splits the text into
 * tokens, Parser builds expression trees whose columns are resolved against the opened reader,
 * planQuery works out grouping, output keys and sort terms and tells the reader which fields to
 * decode, and DbfCursor answers the rows. A plain query streams: each fetch reads records until
 * the WHERE condition is true. Grouping, DISTINCT or ORDER BY make gatherAnswer read every row
 * inside build, store the answer in the cursor and serve fetches from that store. Reader warnings
 * are moved into a shared DbfWarningSink, which keeps at most 1000 of them.
 */
#include "platform/DbfSql.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

// ---------------------------------------------------------------------------------------------
// Warnings

void DbfWarningSink::add(const QStringList& warnings) {
    // At most 1000 warnings are kept; the rest are only counted, so a file with a bad value in
    // every record cannot grow the list without bound.
    for (const QString& w : warnings) {
        if (list_.size() < 1000)
            list_.append(w);
        else
            ++dropped_;
    }
}

// Hands over the kept warnings plus one closing line with the number dropped; the swap and the
// reset leave the sink empty, so the next take starts from nothing.
QStringList DbfWarningSink::take() {
    QStringList out;
    out.swap(list_);
    if (dropped_) out.append(QStringLiteral("mais %1 avisos não listados").arg(dropped_));
    dropped_ = 0;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Table names

QString dbfResolveTable(const QString& folder, const QString& rawName) {
    // A name wrapped in double quotes loses them and a doubled quote inside stands for one: "A""B"
    // becomes A"B. Blanks around the name are trimmed first.
    QString name = rawName.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    // The folder is checked before the name, so an empty folder is reported even when the name is
    // also empty.
    if (folder.trimmed().isEmpty()) throw DbError(QStringLiteral("Pasta dos arquivos DBase não informada."));
    if (name.isEmpty()) throw DbError(QStringLiteral("Nome de arquivo DBase vazio."));
    // Separators, a drive colon, NUL, "." and ".." are refused, so the name can only pick an entry
    // listed directly in the folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String(".."))
        throw DbError(QStringLiteral("Nome de arquivo DBase recusado: \"%1\" (só nomes de arquivos da "
                                     "pasta são aceitos).")
                          .arg(name));
    const QDir dir(folder);
    if (!dir.exists()) throw DbError(QStringLiteral("Pasta dos arquivos DBase não encontrada: %1").arg(folder));
    // Hidden and system files are listed too; only plain file entries take part in the search
    // below.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // An exact match wins at once; otherwise the first case-insensitive match in listing order is
    // kept; the answer is empty when neither is found.
    auto find = [&](const QString& wanted) -> QString {
        QString found;
        for (const QString& f : files) {
            if (f == wanted) return f;
            if (found.isEmpty() && f.compare(wanted, Qt::CaseInsensitive) == 0) found = f;
        }
        return found;
    };
    QString found = find(name);
    // An extension is tried only for a name without a point, ".dbf" before ".db": "clientes" finds
    // CLIENTES.DBF through the case-insensitive match.
    if (found.isEmpty() && !name.contains(QLatin1Char('.'))) found = find(name + QLatin1String(".dbf"));
    if (found.isEmpty() && !name.contains(QLatin1Char('.'))) found = find(name + QLatin1String(".db"));
    if (found.isEmpty())
        throw DbError(QStringLiteral("Arquivo DBase \"%1\" não encontrado na pasta %2.").arg(name, folder));
    const QString path = dir.filePath(found);
    // The joined path is checked once more as a file before it is handed to the caller.
    if (!QFileInfo(path).isFile()) throw DbError(QStringLiteral("\"%1\" não é um arquivo comum.").arg(found));
    return path;
}

// ---------------------------------------------------------------------------------------------
// Lexer

namespace {

// start and end are character offsets into the statement, end one past the last character, so a
// token range can be cut back out of the text as written. Quoted is a double-quoted name, String a
// single-quoted literal; both keep their text without the quotes.
struct Token {
    enum Kind { Ident, Quoted, String, Number, Symbol, End };
    Kind kind = End;
    QString text;
    int start = 0;
    int end = 0;
};

// Every construct this reader does not support ends here, with the statement attached to the
// DbError.
[[noreturn]] void refuse(const QString& why, const QString& sql) {
    throw DbError(QStringLiteral("Comando não suportado na leitura de arquivos DBase: %1.").arg(why), sql);
}

// Letters, "_", "$", "#" and "@" start a name; digits may follow but never start one.
bool identStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#') ||
           c == QLatin1Char('@');
}
bool identChar(QChar c) { return identStart(c) || c.isDigit(); }

// The token list always ends with one End token placed at the text's length, which Parser::tok
// falls back to for any index past the end.
std::vector<Token> lex(const QString& sql) {
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A "--" comment runs to the end of its line; the newline is then skipped as a blank.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0) refuse(QStringLiteral("comentário sem fim"), sql);
            i = close + 2;
            continue;
        }
        Token t;
        t.start = i;
        // A doubled quote inside stands for one: 'it''s' gives the String it's. A statement ending
        // inside quotes is refused.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            t.kind = c == QLatin1Char('\'') ? Token::String : Token::Quoted;
            ++i;
            for (;;) {
                if (i >= n)
                    refuse(q == QLatin1Char('\'') ? QStringLiteral("texto sem aspas de fechamento")
                                                  : QStringLiteral("nome sem aspas de fechamento"),
                           sql);
                if (sql[i] == q) {
                    if (i + 1 < n && sql[i + 1] == q) {
                        t.text += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += sql[i++];
            }
        } else if (c.isDigit()) {
            // Numbers have no sign and no exponent: "-5" lexes as Symbol "-" then Number "5", and
            // Parser::operand joins them.
            t.kind = Token::Number;
            while (i < n && sql[i].isDigit()) ++i;
            // A point joins the number only when a digit follows, so "1." gives Number "1" and
            // Symbol ".", and "1.5" stays one token.
            if (i + 1 < n && sql[i] == QLatin1Char('.') && sql[i + 1].isDigit()) {
                ++i;
                while (i < n && sql[i].isDigit()) ++i;
            }
            t.text = sql.mid(t.start, i - t.start);
        } else if (identStart(c)) {
            // Keywords are not told apart here; SELECT, FROM and field names all become Ident
            // tokens.
            t.kind = Token::Ident;
            while (i < n && identChar(sql[i])) ++i;
            t.text = sql.mid(t.start, i - t.start);
        } else {
            // Only "<=", ">=", "<>" and "!=" are read as two characters; any other character, "("
            // or "*" included, is a symbol of one.
            t.kind = Token::Symbol;
            static const char* pairs[] = {"<=", ">=", "<>", "!="};
            bool two = false;
            for (const char* p : pairs)
                if (i + 1 < n && sql[i] == QLatin1Char(p[0]) && sql[i + 1] == QLatin1Char(p[1])) two = true;
            t.text = sql.mid(i, two ? 2 : 1);
            i += two ? 2 : 1;
        }
        t.end = i;
        out.push_back(t);
    }
    // The End token has no text; its start equals the text's length, so raw() up to it ends at the
    // last character.
    Token end;
    end.start = end.end = n;
    out.push_back(end);
    return out;
}

// A keyword is an Ident compared case-insensitively, so a double-quoted "from" is a name and never
// a keyword.
bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isSym(const Token& t, const char* s) { return t.kind == Token::Symbol && t.text == QLatin1String(s); }

// ---------------------------------------------------------------------------------------------
// Values

int decimalTypeId() { return qMetaTypeId<Decimal>(); }

// Int, LongLong, Double and Decimal count as numbers; text holding digits does not.
bool isNumeric(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::LongLong || id == QMetaType::Double || id == QMetaType::Int || id == decimalTypeId();
}

// Any value that is not a Decimal becomes whole units at scale 0 through toLongLong.
Decimal toDecimal(const QVariant& v) {
    const int id = v.metaType().id();
    if (id == decimalTypeId()) return v.value<Decimal>();
    return Decimal{v.toLongLong(), 0};
}

int compareDecimal(const Decimal& a, const Decimal& b) { return Decimal::compare(a, b); }

// Date-only formats are tried first and answer midnight; date-and-time formats follow; the first
// format that gives a valid value wins, and nullopt means none fitted.
std::optional<QDateTime> textAsDateTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy/MM/dd", "dd/MM/yyyy", "dd.MM.yyyy", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "dd/MM/yyyy hh:mm:ss", "yyyy/MM/dd hh:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// After trimming and upper-casing, T, TRUE, S, Y and 1 read as true and F, FALSE, N and 0 as
// false; any other text, such as "YES", answers nullopt.
std::optional<bool> textAsBool(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("Y") ||
        t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("F") || t == QLatin1String("FALSE") || t == QLatin1String("N") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Only trailing spaces go, so padded text compares equal to a literal without them: 'ANA   '
// equals 'ANA', while leading blanks still count.
QString rtrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

// Compares two non-null values; `ok` false when they cannot be compared.
int compareValues(const QVariant& a, const QVariant& b, bool& ok) {
    ok = true;
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    // Two numbers compare as doubles when either one is a Double, otherwise exactly as Decimals: 2
    // against a Decimal 1.50 goes through Decimal::compare.
    if (isNumeric(a) && isNumeric(b)) {
        if (ta == QMetaType::Double || tb == QMetaType::Double) {
            const double x = ta == decimalTypeId() ? a.value<Decimal>().toDouble() : a.toDouble();
            const double y = tb == decimalTypeId() ? b.value<Decimal>().toDouble() : b.toDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        return compareDecimal(toDecimal(a), toDecimal(b));
    }
    // Texts compare after trailing spaces are cut, by QString::compare, which is case-sensitive.
    if (ta == QMetaType::QString && tb == QMetaType::QString)
        return rtrimmed(a.toString()).compare(rtrimmed(b.toString()));
    auto asDateTime = [](const QVariant& v) -> std::optional<QDateTime> {
        switch (v.metaType().id()) {
        case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
        case QMetaType::QDateTime: return v.toDateTime();
        case QMetaType::QString: return textAsDateTime(v.toString());
        default: return std::nullopt;
        }
    };
    // When either side is a date, the other may be a date or a text that textAsDateTime can read;
    // a number against a date, or unreadable text, leaves ok false.
    const bool dateA = ta == QMetaType::QDate || ta == QMetaType::QDateTime;
    const bool dateB = tb == QMetaType::QDate || tb == QMetaType::QDateTime;
    if (dateA || dateB) {
        const auto x = asDateTime(a), y = asDateTime(b);
        if (x && y) return *x < *y ? -1 : *y < *x ? 1 : 0;
        ok = false;
        return 0;
    }
    // A logical compares with another logical, with text read by textAsBool, or with a number
    // taken as true when its units are not zero; false sorts before true.
    if (ta == QMetaType::Bool || tb == QMetaType::Bool) {
        auto asBool = [](const QVariant& v) -> std::optional<bool> {
            if (v.metaType().id() == QMetaType::Bool) return v.toBool();
            if (v.metaType().id() == QMetaType::QString) return textAsBool(v.toString());
            if (isNumeric(v)) return toDecimal(v).units != 0;
            return std::nullopt;
        };
        const auto x = asBool(a), y = asBool(b);
        if (x && y) return int(*x) - int(*y);
        ok = false;
        return 0;
    }
    // A number against text parses the text as a Decimal: 10 = '10' compares equal; text that does
    // not parse falls through and leaves ok false.
    if ((isNumeric(a) && tb == QMetaType::QString) || (ta == QMetaType::QString && isNumeric(b))) {
        const auto x = isNumeric(a) ? std::optional<Decimal>(toDecimal(a)) : Decimal::parse(a.toString());
        const auto y = isNumeric(b) ? std::optional<Decimal>(toDecimal(b)) : Decimal::parse(b.toString());
        if (x && y) return compareDecimal(*x, *y);
    }
    // Byte arrays, such as binary field contents, compare byte by byte.
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray) return a.toByteArray().compare(b.toByteArray());
    ok = false;
    return 0;
}

// A total order for sorting and grouping: NULL first, then by value; values of kinds that do not
// compare are ordered by kind.
int orderValues(const QVariant& a, const QVariant& b) {
    // An invalid QVariant is NULL and sorts before everything: the difference of the isValid flags
    // is -1 when only a is NULL, 1 when only b is, and 0 when both are.
    if (!a.isValid() || !b.isValid()) return int(a.isValid()) - int(b.isValid());
    bool ok = false;
    const int c = compareValues(a, b, ok);
    if (ok) return c;
    // Values that compare neither way are ordered by their metatype id, so rows of mixed kinds
    // still sort the same way each time.
    return a.metaType().id() - b.metaType().id();
}

// Rows compare element by element with orderValues, and a shorter row that is a prefix of a longer
// one sorts first. As the key of the grouping and DISTINCT maps it decides which rows merge: 'A '
// and 'A' fall into one group.
struct RowLess {
    bool operator()(const std::vector<QVariant>& a, const std::vector<QVariant>& b) const {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int c = orderValues(a[i], b[i]);
            if (c) return c < 0;
        }
        return a.size() < b.size();
    }
};

// Matching is case-sensitive and has no escape character. The last "%" and the text position it
// took are remembered; on a mismatch the "%" takes one character more and matching resumes after
// it. Trace of "ABC" LIKE "A%C": A matches, "%" is noted with t=1, "C" fails against B, so t
// becomes 2, then "C" matches C and both ends are reached.
bool likeMatch(QStringView text, QStringView pattern) {
    // Iterative matcher of % (any run) and _ (one character).
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('%')) ++p;
    return p == pattern.size();
}

// ---------------------------------------------------------------------------------------------
// Expressions

enum class Tri { False, True, Unknown };

// A node of a parsed condition or output item. Compare and Like hold two args, In the tested value
// and then its list, Not one, And and Or two. column indexes the reader's columns, the same order
// the record row has; slot is set by planGroupedItems only for aggregates of a grouped query.
struct Expr {
    enum Kind { Const, Column, Agg, Compare, And, Or, Not, IsNull, Like, In };
    enum AggKind { CountAll, Count, Min, Max, Sum };
    Kind kind = Const;
    QVariant value;   // Const
    int column = -1;  // Column, and the column of an aggregate (-1 for count(*))
    AggKind agg = CountAll;
    int slot = -1;  // accumulator of an aggregate
    QString op;     // Compare
    bool negate = false;
    std::vector<Expr> args;
    QString text;  // as written, for messages
};

// Looks through the whole tree, so an aggregate nested inside a condition is found too.
bool hasAggregate(const Expr& e) {
    if (e.kind == Expr::Agg) return true;
    for (const Expr& a : e.args)
        if (hasAggregate(a)) return true;
    return false;
}

// Marks each column the tree reads; wanted must hold one entry per reader column.
void collectColumns(const Expr& e, std::vector<bool>& wanted) {
    if (e.column >= 0) wanted[size_t(e.column)] = true;
    for (const Expr& a : e.args) collectColumns(a, wanted);
}

// count counts non-NULL values, or every record for count(*); best is the current minimum or
// maximum. A sum runs twice: exactly as __int128 units at sumScale, the largest scale met so far,
// and as a double kept for Double values and for an exact sum too large for qint64.
struct Accumulator {
    qint64 count = 0;
    QVariant best;
    bool anyDouble = false;
    double sumDouble = 0;
    __int128 sumUnits = 0;
    int sumScale = 0;
    bool any = false;
};

struct SelectItem {
    Expr expr;
    QString alias;
    ColumnInfo info;
};

// Sorting looks at the output row when output is set; otherwise source is evaluated on each record
// and its value travels in StoredRow::extra.
struct OrderTerm {
    int output = -1;  // index into the output row, or
    Expr source;      // an expression over the record (when output < 0)
    bool descending = false;
};

// ---------------------------------------------------------------------------------------------
// Parser

class Parser {
public:
    // The parser owns the statement and its tokens; bind must give it the reader before any column
    // name is resolved.
    Parser(const QString& sql, std::vector<Token> tokens) : sql_(sql), t_(std::move(tokens)) {}

    const QString& sql() const { return sql_; }
    // An index past the end answers the End token, so lookahead such as tok(i + 1) never leaves
    // the vector.
    const Token& tok(int i) const { return t_[size_t(std::min<int>(i, int(t_.size()) - 1))]; }
    int size() const { return int(t_.size()); }
    // The text from the start of token a to the end of token b - 1 as written, blanks inside
    // included; b must be greater than a.
    QString raw(int a, int b) const { return sql_.mid(tok(a).start, tok(b - 1).end - tok(a).start); }

    // A word glued to a following point (ORDER.DBF) is part of a file name, not a keyword.
    bool partOfName(int i) const {
        // With this, a file named ORDER.DBF or FROM.DBF can be written in the FROM clause without
        // quotes.
        return tok(i).kind == Token::Ident && isSym(tok(i + 1), ".") && tok(i).end == tok(i + 1).start;
    }

    // The run of tokens that touch each other starting at i (a name such as CLI-2.DBF."NOME").
    int nameRun(int i) const {
        // Tokens join the run only while each starts where the previous ended, so "CLI.NOME" is
        // one run and "CLI . NOME" is three.
        int j = i;
        while (j < size()) {
            const Token& t = tok(j);
            const bool part = t.kind == Token::Ident || t.kind == Token::Quoted || t.kind == Token::Number ||
                              isSym(t, ".") || isSym(t, "-");
            if (!part) break;
            if (j > i && tok(j - 1).end != t.start) break;
            ++j;
        }
        return j;
    }

    // Stores the reader that resolveColumn uses and both spellings checkQualifier accepts.
    void bind(LeitorTabela* reader, const QString& fromText, const QString& fileName) {
        reader_ = reader;
        fromText_ = fromText;
        fileName_ = fileName;
    }

    // A qualifier passes when it equals, ignoring case, the FROM text, the file name or the file
    // name without its last extension: with CLI-2.DBF, "cli-2" passes.
    void checkQualifier(const QString& qualifier) const {
        {
            const QString base = QFileInfo(fileName_).completeBaseName();
            if (qualifier.compare(fromText_, Qt::CaseInsensitive) != 0 &&
                qualifier.compare(fileName_, Qt::CaseInsensitive) != 0 &&
                qualifier.compare(base, Qt::CaseInsensitive) != 0)
                throw DbError(QStringLiteral("A tabela \"%1\" não faz parte do comando (o arquivo lido é %2).")
                                  .arg(qualifier, fileName_),
                              sql_);
        }
    }

    // An unknown field is an error naming the file rather than a NULL column.
    int resolveColumn(const QString& qualifier, const QString& name) const {
        if (!qualifier.isEmpty()) checkQualifier(qualifier);
        const int idx = reader_->fieldIndex(name);
        if (idx < 0) throw DbError(QStringLiteral("Campo \"%1\" não existe no arquivo %2.").arg(name, fileName_), sql_);
        return idx;
    }

    // Parses a column reference or literal starting at i when it is one; answers the next index.
    bool operand(int& i, int end, Expr& out) {
        const Token& t = tok(i);
        // A single-quoted literal is always a text constant, even when its contents look like a
        // number or a date.
        if (t.kind == Token::String) {
            out.kind = Expr::Const;
            out.value = t.text;
            out.text = raw(i, i + 1);
            ++i;
            return true;
        }
        // NULL is a constant holding an invalid QVariant, which evaluation treats as unknown.
        if (isWord(t, "null")) {
            out.kind = Expr::Const;
            out.value = QVariant();
            out.text = t.text;
            ++i;
            return true;
        }
        // The table's name as the FROM clause wrote it (blanks included), then a point and a column.
        if (!fromText_.isEmpty() && QStringView(sql_).mid(t.start).startsWith(fromText_, Qt::CaseInsensitive)) {
            // after is the character offset just past the FROM text; tokens that begin before it
            // belong to the table name, which may contain blanks, as in FROM MEUS DADOS followed
            // by MEUS DADOS.NOME.
            const int after = t.start + int(fromText_.size());
            int k = i;
            while (k < end && tok(k).start < after) ++k;
            // The name must be followed, with nothing between, by a point and a field name, and
            // that name must not be glued to a further point, so a qualified name longer than the
            // FROM text falls to the general path below.
            if (k + 1 < end && tok(k).start == after && isSym(tok(k), ".") &&
                (tok(k + 1).kind == Token::Ident || tok(k + 1).kind == Token::Quoted) &&
                tok(k).end == tok(k + 1).start &&
                !(k + 2 < size() && isSym(tok(k + 2), ".") && tok(k + 1).end == tok(k + 2).start)) {
                out.kind = Expr::Column;
                out.column = resolveColumn(fromText_, tok(k + 1).text);
                out.text = raw(i, k + 2);
                i = k + 2;
                return true;
            }
        }
        // The run is cut at end, so an operand never reaches into the next clause or list item.
        const int j = std::min(nameRun(i), end);
        if (j == i) return false;
        // Numbers, with an optional minus sign.
        const bool minus = isSym(t, "-");
        // A lone number, or "-" glued to a number, is a literal; "- 5" with a blank is not a run
        // and ends as an unrecognized piece.
        if ((j - i == 1 && t.kind == Token::Number) || (minus && j - i == 2 && tok(i + 1).kind == Token::Number)) {
            const QString digits = (minus ? QStringLiteral("-") : QString()) + tok(j - 1).text;
            const auto d = Decimal::parse(digits);
            if (!d) refuse(QStringLiteral("número inválido %1").arg(digits), sql_);
            out.kind = Expr::Const;
            // A literal parsed at scale 0 becomes a qint64, as 12 does; any other stays a Decimal.
            out.value = d->scale == 0 ? QVariant(qint64(d->units)) : QVariant::fromValue(*d);
            out.text = digits;
            i = j;
            return true;
        }
        const Token& last = tok(j - 1);
        // A run that does not end in a name is not an operand; the caller decides what to report.
        if (last.kind != Token::Ident && last.kind != Token::Quoted) return false;
        QString qualifier;
        // With a point before the last name, everything before that point is the qualifier:
        // CLI-2.DBF."NOME" gives qualifier CLI-2.DBF and column NOME; a single double-quoted
        // qualifier uses its text without quotes.
        if (j - i >= 3 && isSym(tok(j - 2), ".")) {
            if (j - i == 3 && tok(i).kind == Token::Quoted)
                qualifier = tok(i).text;
            else
                qualifier = raw(i, j - 2);
        } else if (j - i != 1) {
            return false;
        }
        out.kind = Expr::Column;
        out.column = resolveColumn(qualifier, last.text);
        out.text = raw(i, j);
        i = j;
        return true;
    }

    // Parses a parenthesized condition, an aggregate call or an operand, refusing anything else.
    Expr primary(int& i, int end) {
        const Token& t = tok(i);
        if (i >= end) refuse(QStringLiteral("expressão incompleta"), sql_);
        if (isSym(t, "(")) {
            ++i;
            Expr e = orExpr(i, end);
            if (!isSym(tok(i), ")")) refuse(QStringLiteral("parêntese sem fechamento"), sql_);
            ++i;
            return e;
        }
        // Any name directly followed by "(" is a function call; only count, min, max and sum are
        // accepted, each over a single field of the file.
        if (t.kind == Token::Ident && isSym(tok(i + 1), "(")) {
            const QString fn = t.text.toLower();
            Expr e;
            e.kind = Expr::Agg;
            const int start = i;
            if (fn == QLatin1String("count"))
                e.agg = Expr::Count;
            else if (fn == QLatin1String("min"))
                e.agg = Expr::Min;
            else if (fn == QLatin1String("max"))
                e.agg = Expr::Max;
            else if (fn == QLatin1String("sum"))
                e.agg = Expr::Sum;
            else
                refuse(QStringLiteral("função %1").arg(t.text), sql_);
            // Skips the function name and its "(".
            i += 2;
            // count(*) becomes CountAll, which counts records, NULL fields included.
            if (e.agg == Expr::Count && isSym(tok(i), "*")) {
                e.agg = Expr::CountAll;
                ++i;
            } else {
                Expr arg;
                if (!operand(i, end, arg) || arg.kind != Expr::Column)
                    refuse(QStringLiteral("%1 aceita somente um campo do arquivo").arg(t.text), sql_);
                e.column = arg.column;
            }
            if (!isSym(tok(i), ")")) refuse(QStringLiteral("parêntese sem fechamento em %1").arg(t.text), sql_);
            ++i;
            e.text = raw(start, i);
            return e;
        }
        Expr e;
        if (!operand(i, end, e)) refuse(QStringLiteral("trecho não reconhecido \"%1\"").arg(raw(i, end)), sql_);
        return e;
    }

    // Parses one comparison, IS [NOT] NULL, [NOT] LIKE or [NOT] IN, or hands back the primary
    // alone. Comparisons do not chain: in a = b = c the second "=" is left over and fullExpr
    // refuses it.
    Expr predicate(int& i, int end) {
        const int start = i;
        Expr left = primary(i, end);
        const Token& t = tok(i);
        if (i >= end) return left;
        Expr e;
        if (t.kind == Token::Symbol &&
            (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("!=") ||
             t.text == QLatin1String("<") || t.text == QLatin1String(">") || t.text == QLatin1String("<=") ||
             t.text == QLatin1String(">="))) {
            ++i;
            e.kind = Expr::Compare;
            // "!=" is stored as "<>", so evalTri knows six operators only.
            e.op = t.text == QLatin1String("!=") ? QStringLiteral("<>") : t.text;
            e.args = {left, primary(i, end)};
        } else if (isWord(t, "is")) {
            ++i;
            e.kind = Expr::IsNull;
            if (isWord(tok(i), "not")) {
                e.negate = true;
                ++i;
            }
            if (!isWord(tok(i), "null")) refuse(QStringLiteral("IS sem NULL"), sql_);
            ++i;
            e.args = {left};
        } else {
            // A NOT is looked at through k and consumed only when LIKE or IN follows, so an
            // unrelated NOT is left for the caller.
            bool negate = false;
            int k = i;
            if (isWord(tok(k), "not")) {
                negate = true;
                ++k;
            }
            if (isWord(tok(k), "like")) {
                i = k + 1;
                e.kind = Expr::Like;
                e.negate = negate;
                e.args = {left, primary(i, end)};
            } else if (isWord(tok(k), "in")) {
                i = k + 1;
                if (!isSym(tok(i), "(")) refuse(QStringLiteral("IN sem lista"), sql_);
                ++i;
                e.kind = Expr::In;
                e.negate = negate;
                e.args = {left};
                // Each list entry is a full primary, so a field or a parenthesized condition can
                // stand in the list; an empty list is refused by primary.
                for (;;) {
                    e.args.push_back(primary(i, end));
                    if (isSym(tok(i), ",")) {
                        ++i;
                        continue;
                    }
                    if (!isSym(tok(i), ")")) refuse(QStringLiteral("lista do IN sem fechamento"), sql_);
                    ++i;
                    break;
                }
            } else {
                return left;
            }
        }
        e.text = raw(start, i);
        return e;
    }

    // NOT binds tighter than AND and AND tighter than OR: NOT a AND b OR c reads as ((NOT a) AND
    // b) OR c; NOT NOT a nests.
    Expr notExpr(int& i, int end) {
        if (isWord(tok(i), "not")) {
            ++i;
            Expr e;
            e.kind = Expr::Not;
            e.args = {notExpr(i, end)};
            return e;
        }
        return predicate(i, end);
    }

    // AND chains to the left: a AND b AND c becomes (a AND b) AND c.
    Expr andExpr(int& i, int end) {
        Expr left = notExpr(i, end);
        while (i < end && isWord(tok(i), "and")) {
            ++i;
            Expr e;
            e.kind = Expr::And;
            e.args = {left, notExpr(i, end)};
            left = e;
        }
        return left;
    }

    // OR chains to the left the same way, over AND terms.
    Expr orExpr(int& i, int end) {
        Expr left = andExpr(i, end);
        while (i < end && isWord(tok(i), "or")) {
            ++i;
            Expr e;
            e.kind = Expr::Or;
            e.args = {left, andExpr(i, end)};
            left = e;
        }
        return left;
    }

    // The whole range must be consumed; anything left, such as a second "=", is named in the
    // refusal.
    Expr fullExpr(int a, int b) {
        int i = a;
        Expr e = orExpr(i, b);
        if (i != b) refuse(QStringLiteral("trecho não reconhecido \"%1\"").arg(raw(i, b)), sql_);
        return e;
    }

private:
    QString sql_;
    std::vector<Token> t_;
    LeitorTabela* reader_ = nullptr;
    QString fromText_;
    QString fileName_;
};

// ---------------------------------------------------------------------------------------------
// Evaluation

QVariant evalValue(const Expr& e, const std::vector<QVariant>& row, const QString& sql);

// SQL's three-valued logic: AND is false when either side is false and true only when both are; OR
// mirrors it; NOT keeps Unknown. The second operand is not evaluated once the first decides, so an
// error in it is raised only for records that reach it.
Tri evalTri(const Expr& e, const std::vector<QVariant>& row, const QString& sql) {
    switch (e.kind) {
    case Expr::And: {
        const Tri a = evalTri(e.args[0], row, sql);
        if (a == Tri::False) return Tri::False;
        const Tri b = evalTri(e.args[1], row, sql);
        if (b == Tri::False) return Tri::False;
        return a == Tri::True && b == Tri::True ? Tri::True : Tri::Unknown;
    }
    case Expr::Or: {
        const Tri a = evalTri(e.args[0], row, sql);
        if (a == Tri::True) return Tri::True;
        const Tri b = evalTri(e.args[1], row, sql);
        if (b == Tri::True) return Tri::True;
        return a == Tri::False && b == Tri::False ? Tri::False : Tri::Unknown;
    }
    case Expr::Not: {
        const Tri a = evalTri(e.args[0], row, sql);
        return a == Tri::Unknown ? a : a == Tri::True ? Tri::False : Tri::True;
    }
    case Expr::IsNull: {
        const bool isNull = !evalValue(e.args[0], row, sql).isValid();
        return isNull != e.negate ? Tri::True : Tri::False;
    }
    // Any NULL side makes the comparison Unknown; values that cannot be compared, such as a date
    // field against 'abc', stop the query with an error naming the expression.
    case Expr::Compare: {
        const QVariant a = evalValue(e.args[0], row, sql), b = evalValue(e.args[1], row, sql);
        if (!a.isValid() || !b.isValid()) return Tri::Unknown;
        bool ok = false;
        const int c = compareValues(a, b, ok);
        if (!ok) throw DbError(QStringLiteral("Não é possível comparar os valores de %1.").arg(e.text), sql);
        bool r = false;
        if (e.op == QLatin1String("="))
            r = c == 0;
        else if (e.op == QLatin1String("<>"))
            r = c != 0;
        else if (e.op == QLatin1String("<"))
            r = c < 0;
        else if (e.op == QLatin1String(">"))
            r = c > 0;
        else if (e.op == QLatin1String("<="))
            r = c <= 0;
        else
            r = c >= 0;
        return r ? Tri::True : Tri::False;
    }
    // The value is trimmed of trailing spaces but the pattern is not, so 'ANA   ' LIKE 'ANA' is
    // true; both are read through toString, so numbers can be matched too.
    case Expr::Like: {
        const QVariant a = evalValue(e.args[0], row, sql), b = evalValue(e.args[1], row, sql);
        if (!a.isValid() || !b.isValid()) return Tri::Unknown;
        const bool m = likeMatch(rtrimmed(a.toString()), b.toString());
        return m != e.negate ? Tri::True : Tri::False;
    }
    // The first equal entry decides. A NULL entry turns a miss into Unknown, so x NOT IN (1, NULL)
    // is never true; an entry that cannot be compared throws only when reached before a match.
    case Expr::In: {
        const QVariant a = evalValue(e.args[0], row, sql);
        if (!a.isValid()) return Tri::Unknown;
        bool unknown = false;
        for (size_t k = 1; k < e.args.size(); ++k) {
            const QVariant b = evalValue(e.args[k], row, sql);
            if (!b.isValid()) {
                unknown = true;
                continue;
            }
            bool ok = false;
            if (compareValues(a, b, ok) == 0 && ok) return e.negate ? Tri::False : Tri::True;
            if (!ok) throw DbError(QStringLiteral("Não é possível comparar os valores de %1.").arg(e.text), sql);
        }
        if (unknown) return Tri::Unknown;
        return e.negate ? Tri::True : Tri::False;
    }
    // A constant or a field used as a condition must hold a logical; NULL is Unknown and any other
    // kind, such as a text field, is an error.
    default: {
        const QVariant v = evalValue(e, row, sql);
        if (!v.isValid()) return Tri::Unknown;
        if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? Tri::True : Tri::False;
        throw DbError(QStringLiteral("A condição \"%1\" não é lógica.").arg(e.text), sql);
    }
    }
}

// Conditions come back as a Bool, or as NULL for Unknown.
QVariant evalValue(const Expr& e, const std::vector<QVariant>& row, const QString& sql) {
    switch (e.kind) {
    case Expr::Const: return e.value;
    case Expr::Column: return row[size_t(e.column)];
    // Aggregates get their values only through accumulate and aggregateResult; reaching one here
    // means it stands where no accumulator exists.
    case Expr::Agg: throw DbError(QStringLiteral("Função de agregação fora de lugar: %1.").arg(e.text), sql);
    default: {
        const Tri t = evalTri(e, row, sql);
        return t == Tri::Unknown ? QVariant() : QVariant(t == Tri::True);
    }
    }
}

// count(*) counts every record; the other aggregates skip NULL before counting. Min and max use
// orderValues, so kinds that do not compare still give one answer.
void accumulate(const Expr& e, Accumulator& acc, const std::vector<QVariant>& row) {
    if (e.agg == Expr::CountAll) {
        ++acc.count;
        return;
    }
    const QVariant& v = row[size_t(e.column)];
    if (!v.isValid()) return;
    ++acc.count;
    switch (e.agg) {
    case Expr::Min:
    case Expr::Max:
        if (!acc.any || (e.agg == Expr::Min ? orderValues(v, acc.best) < 0 : orderValues(v, acc.best) > 0))
            acc.best = v;
        break;
    case Expr::Sum:
        // One Double makes the sum a double from then on, while the exact sum keeps running for
        // the other values.
        if (v.metaType().id() == QMetaType::Double) {
            acc.anyDouble = true;
            acc.sumDouble += v.toDouble();
        } else {
            const Decimal d = toDecimal(v);
            // The running sum is raised to the larger scale before adding: 1.5 (15 at scale 1)
            // plus 2 (2 at scale 0) makes 2 into 20 and the sum 35 at scale 1, that is 3.5.
            while (acc.sumScale < d.scale) {
                acc.sumUnits *= 10;
                ++acc.sumScale;
            }
            __int128 u = d.units;
            for (int k = d.scale; k < acc.sumScale; ++k) u *= 10;
            acc.sumUnits += u;
            acc.sumDouble += d.toDouble();
        }
        break;
    default: break;
    }
    acc.any = true;
}

// Counts always answer a qint64, min and max whatever best holds (NULL when no value was met). A
// sum with no non-NULL values is NULL, a double when any Double came in or when the exact sum
// leaves the qint64 range, a Decimal for a Decimal column, otherwise a qint64.
QVariant aggregateResult(const Expr& e, const Accumulator& acc, const ColumnInfo& info) {
    switch (e.agg) {
    case Expr::CountAll:
    case Expr::Count: return QVariant(acc.count);
    case Expr::Min:
    case Expr::Max: return acc.best;
    case Expr::Sum:
        if (!acc.any) return {};
        if (acc.anyDouble) return QVariant(acc.sumDouble);
        if (acc.sumUnits > __int128(std::numeric_limits<qint64>::max()) ||
            acc.sumUnits < __int128(std::numeric_limits<qint64>::min()))
            return QVariant(acc.sumDouble);
        if (info.category == FieldCategory::Decimal)
            return QVariant::fromValue(Decimal{qint64(acc.sumUnits), acc.sumScale});
        return QVariant(qint64(acc.sumUnits));
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The cursor

class DbfCursor : public db_detail::Cursor {
public:
    // The cursor owns the reader; the sink is shared with the caller, who reads the warnings.
    DbfCursor(std::unique_ptr<LeitorTabela> reader, std::shared_ptr<DbfWarningSink> sink, QString sql)
        : reader_(std::move(reader)), sink_(std::move(sink)), sql_(std::move(sql)) {}

    const std::vector<ColumnInfo>& columns() const override { return columns_; }

    // Warnings are moved to the sink after each row, so they arrive together with the row that
    // raised them.
    bool fetch(std::vector<QVariant>& row) override {
        const bool got = materialized_ ? fetchStored(row) : fetchStreaming(row);
        flushWarnings();
        return got;
    }

    // Set up by the builder below.
    std::unique_ptr<LeitorTabela> reader_;
    // May be null: flushWarnings then keeps the warnings inside the reader.
    std::shared_ptr<DbfWarningSink> sink_;
    QString sql_;
    std::vector<ColumnInfo> columns_;
    std::vector<SelectItem> items_;
    // Without this, each output row is evaluated item by item from record_.
    bool identity_ = false;  // the output row is the record itself (select *)
    // Records whose condition is false or Unknown are skipped.
    std::optional<Expr> where_;
    // Set by gatherAnswer; then every row comes from stored_ and the reader is no longer read.
    bool materialized_ = false;
    std::vector<std::vector<QVariant>> stored_;
    // Index of the next stored row to hand out.
    size_t position_ = 0;
    // A record buffer reused from row to row when the output is not the record itself.
    std::vector<QVariant> record_;

    // reader_ is null while build is still assembling the cursor, so both pointers are tested.
    void flushWarnings() {
        if (sink_ && reader_ && reader_->hasWarnings()) {
            QStringList w = reader_->takeWarnings();
            if (!w.isEmpty()) sink_->add(w);
        }
    }

    // Only True passes the WHERE condition; Unknown, from NULL values, drops the record as false
    // does.
    bool nextRecord(std::vector<QVariant>& record) {
        for (;;) {
            if (!reader_->next(record)) return false;
            if (!where_ || evalTri(*where_, record, sql_) == Tri::True) return true;
        }
    }

    // With identity the reader fills the caller's row directly; otherwise each item is evaluated
    // over record_ and the row is resized once to the item count.
    bool fetchStreaming(std::vector<QVariant>& row) {
        if (identity_) return nextRecord(row);
        if (!nextRecord(record_)) return false;
        if (row.size() != items_.size()) row.resize(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) row[i] = evalValue(items_[i].expr, record_, sql_);
        return true;
    }

    // Each stored row is moved out as it is served; at the end the store is cleared to free its
    // memory, and later calls keep answering false.
    bool fetchStored(std::vector<QVariant>& row) {
        if (position_ >= stored_.size()) {
            stored_.clear();
            return false;
        }
        row = std::move(stored_[position_++]);
        return true;
    }
};

// Column heading: the alias, else the field's name, else the aggregate's upper-case function name,
// else CONSTANT for literals and conditions.
QString itemName(const SelectItem& item, const LeitorTabela& reader) {
    if (!item.alias.isEmpty()) return item.alias;
    switch (item.expr.kind) {
    case Expr::Column: return reader.columns()[size_t(item.expr.column)].name;
    case Expr::Agg:
        switch (item.expr.agg) {
        case Expr::CountAll:
        case Expr::Count: return QStringLiteral("COUNT");
        case Expr::Min: return QStringLiteral("MIN");
        case Expr::Max: return QStringLiteral("MAX");
        case Expr::Sum: return QStringLiteral("SUM");
        }
        break;
    default: break;
    }
    return QStringLiteral("CONSTANT");
}

// Describes each output column: a field copies the reader's ColumnInfo; a text literal is Text of
// its length; an integer literal is Integer of size 4 when it fits 32 bits, else LargeInt of size
// 8; a Decimal literal keeps its scale; NULL is Text; counts are LargeInt; min and max copy their
// field; a condition is Logical of size 1.
ColumnInfo itemInfo(const SelectItem& item, const LeitorTabela& reader) {
    ColumnInfo c;
    const Expr& e = item.expr;
    if (e.kind == Expr::Column) {
        c = reader.columns()[size_t(e.column)];
    } else if (e.kind == Expr::Const) {
        switch (e.value.metaType().id()) {
        case QMetaType::QString:
            c.category = FieldCategory::Text;
            c.size = int(e.value.toString().size());
            break;
        case QMetaType::LongLong: {
            const qint64 v = e.value.toLongLong();
            c.category = v >= INT_MIN && v <= INT_MAX ? FieldCategory::Integer : FieldCategory::LargeInt;
            c.size = v >= INT_MIN && v <= INT_MAX ? 4 : 8;
            break;
        }
        default:
            if (e.value.metaType().id() == decimalTypeId()) {
                c.category = FieldCategory::Decimal;
                c.scale = e.value.value<Decimal>().scale;
                c.size = 8;
            } else {
                c.category = FieldCategory::Text;  // NULL
            }
        }
    } else if (e.kind == Expr::Agg) {
        if (e.agg == Expr::CountAll || e.agg == Expr::Count) {
            c.category = FieldCategory::LargeInt;
            c.size = 8;
        } else {
            c = reader.columns()[size_t(e.column)];
            // A sum over an Integer field is widened to LargeInt, since many 32-bit values can add
            // past 32 bits.
            if (e.agg == Expr::Sum && c.category == FieldCategory::Integer) {
                c.category = FieldCategory::LargeInt;
                c.size = 8;
            }
        }
    } else {
        c.category = FieldCategory::Logical;
        c.size = 1;
    }
    c.name = itemName(item, reader);
    return c;
}

// ---------------------------------------------------------------------------------------------
// From the statement to the cursor: parse, plan, execute.

// A statement as written: its file open, the select list and the clauses resolved against the
// file's fields. Group and order terms keep their token ranges: what they name is told by the plan.
struct Statement {
    // Set by SELECT DISTINCT; ALL leaves it false.
    bool distinct = false;
    QString filePath;
    std::unique_ptr<LeitorTabela> reader;
    std::vector<SelectItem> items;
    // Stays true while every list item is "*" or "FILE.*".
    bool starOnly = true;
    std::optional<Expr> where;
    // Token ranges, from a term's first token to one past its last.
    std::vector<std::pair<int, int>> groupTerms;
    // Token range of each ORDER BY term and whether DESC followed it.
    std::vector<std::tuple<int, int, bool>> orderTerms;
};

// How the answer is made: the group keys, which output item each key feeds, the aggregates'
// accumulators and the sort.
struct QueryPlan {
    // True when any output item holds an aggregate or GROUP BY is present; an aggregate alone
    // makes one group of all records.
    bool grouped = false;
    std::vector<Expr> keys;
    // For each output item, the key it shows, or -1 for aggregates and constants.
    std::vector<int> itemKey;
    // The number of aggregate items, each with its own accumulator per group.
    int slotCount = 0;
    std::vector<OrderTerm> order;
};

// The FROM clause: the file name up to the next clause. Answers the token after it.
int parseFrom(Parser& p, int fromAt, const QString& folder, const DbfOptions& options, Statement& st) {
    const QString& sql = p.sql();
    int fromEnd = fromAt + 1;
    // The name runs up to the last real token; the End token is never part of it.
    while (fromEnd < p.size() - 1) {
        const Token& t = p.tok(fromEnd);
        // A keyword glued to a point, as in ORDER.DBF or GROUP.DBF, belongs to the file name and
        // does not end it.
        if (p.partOfName(fromEnd)) {
            ++fromEnd;
            continue;
        }
        if (isWord(t, "where") || isWord(t, "group") || isWord(t, "order") || isWord(t, "having") ||
            isWord(t, "union") || isWord(t, "limit") || isWord(t, "join") || isWord(t, "inner") || isWord(t, "left") ||
            isWord(t, "right") || isSym(t, ";") || isSym(t, ",") || isSym(t, "("))
            break;
        ++fromEnd;
    }
    // Nothing between FROM and the next clause, "(" included, is refused before the stop token is
    // looked at.
    if (fromEnd == fromAt + 1) refuse(QStringLiteral("falta o nome do arquivo após FROM"), sql);
    const Token& stop = p.tok(fromEnd);
    // A comma or a JOIN keyword after the name means a second table; only one file is read per
    // statement.
    if (isSym(stop, ",") || isWord(stop, "join") || isWord(stop, "inner") || isWord(stop, "left") ||
        isWord(stop, "right"))
        refuse(QStringLiteral("consultas sobre mais de um arquivo"), sql);
    if (isSym(stop, "(")) refuse(QStringLiteral("subconsultas"), sql);
    // One double-quoted name gives its text without quotes; any other name is taken as written,
    // blanks included: FROM MEUS DADOS gives "MEUS DADOS".
    const QString fromText = (fromEnd - fromAt == 2 && p.tok(fromAt + 1).kind == Token::Quoted)
                                 ? p.tok(fromAt + 1).text
                                 : p.raw(fromAt + 1, fromEnd);
    // The file is found and opened here, before the select list is parsed, because every column
    // name is resolved against this reader.
    st.filePath = dbfResolveTable(folder, fromText);
    st.reader = abrirLeitorTabela(st.filePath, options);
    // The parser learns both spellings of the table, the FROM text and the real file name, for
    // qualifiers.
    p.bind(st.reader.get(), fromText, QFileInfo(st.filePath).fileName());
    return fromEnd;
}

// The select list between `listStart` and FROM: "*", "FILE.*", or expressions with aliases.
void parseSelectList(Parser& p, int listStart, int fromAt, Statement& st) {
    const QString& sql = p.sql();
    auto addStar = [&]() {
        for (size_t f = 0; f < st.reader->columns().size(); ++f) {
            SelectItem s;
            s.expr.kind = Expr::Column;
            s.expr.column = int(f);
            st.items.push_back(s);
        }
    };
    int a = listStart;
    while (a < fromAt) {
        int b = a;
        int d = 0;
        while (b < fromAt && !(d == 0 && isSym(p.tok(b), ","))) {
            if (isSym(p.tok(b), "(")) ++d;
            if (isSym(p.tok(b), ")")) --d;
            ++b;
        }
        if (b == a) refuse(QStringLiteral("item vazio na lista de colunas"), sql);
        // "*" and "FILE.*" add every reader column in order; writing "*, *" lists each column
        // twice.
        if (b - a == 1 && isSym(p.tok(a), "*")) {
            addStar();
        } else if (b - a >= 3 && isSym(p.tok(b - 1), "*") && isSym(p.tok(b - 2), ".")) {
            p.checkQualifier(b - a == 3 && p.tok(a).kind == Token::Quoted ? p.tok(a).text : p.raw(a, b - 2));
            addStar();
        } else {
            st.starOnly = false;
            SelectItem s;
            int exprEnd = b;
            // An alias is "expr AS name", or a last name set apart from the token before it by a
            // blank and not after a point: "NOME N" names the item N, while "CLI.NOME" has no
            // alias.
            if (b - a >= 2 && isWord(p.tok(b - 2), "as") &&
                (p.tok(b - 1).kind == Token::Ident || p.tok(b - 1).kind == Token::Quoted)) {
                s.alias = p.tok(b - 1).text;
                exprEnd = b - 2;
            } else if (b - a >= 2 && (p.tok(b - 1).kind == Token::Ident || p.tok(b - 1).kind == Token::Quoted) &&
                       !isSym(p.tok(b - 2), ".") && p.tok(b - 2).end != p.tok(b - 1).start) {
                s.alias = p.tok(b - 1).text;
                exprEnd = b - 1;
            }
            // An item reduced to nothing by its alias, as in "AS X" alone, is refused.
            if (exprEnd <= a) refuse(QStringLiteral("item sem expressão na lista de colunas"), sql);
            s.expr = p.fullExpr(a, exprEnd);
            st.items.push_back(s);
        }
        a = b + 1;
        // A comma directly before FROM leaves an empty last item and is refused.
        if (b < fromAt && a == fromAt) refuse(QStringLiteral("vírgula sobrando na lista de colunas"), sql);
    }
}

// WHERE, GROUP BY and ORDER BY from token i to the end of the statement.
void parseClauses(Parser& p, int i, Statement& st) {
    const QString& sql = p.sql();
    // A term runs to the next comma, ";", ORDER, HAVING, ASC, DESC, UNION or LIMIT; an optional
    // ASC or DESC follows; a comma starts the next term. onTerm receives the term's token range
    // and its direction.
    auto termList = [&](int& k, auto onTerm) {
        for (;;) {
            int b = k;
            while (b < p.size() - 1 && !isSym(p.tok(b), ",") && !isSym(p.tok(b), ";") && !isWord(p.tok(b), "order") &&
                   !isWord(p.tok(b), "having") && !isWord(p.tok(b), "asc") && !isWord(p.tok(b), "desc") &&
                   !isWord(p.tok(b), "union") && !isWord(p.tok(b), "limit"))
                ++b;
            if (b == k) refuse(QStringLiteral("termo vazio após GROUP BY ou ORDER BY"), sql);
            bool desc = false;
            int next = b;
            if (isWord(p.tok(next), "asc"))
                ++next;
            else if (isWord(p.tok(next), "desc")) {
                desc = true;
                ++next;
            }
            onTerm(k, b, desc);
            k = next;
            if (isSym(p.tok(k), ",")) {
                ++k;
                continue;
            }
            break;
        }
    };
    if (isWord(p.tok(i), "where")) {
        ++i;
        int b = i;
        // The condition runs until GROUP, ORDER, HAVING, UNION or ";"; any other word stays inside
        // it and must parse as part of the condition.
        while (b < p.size() - 1 && !isWord(p.tok(b), "group") && !isWord(p.tok(b), "order") && !isSym(p.tok(b), ";") &&
               !isWord(p.tok(b), "having") && !isWord(p.tok(b), "union"))
            ++b;
        if (b == i) refuse(QStringLiteral("WHERE sem condição"), sql);
        st.where = p.fullExpr(i, b);
        // WHERE is tested record by record, before any group exists, so aggregates there are
        // refused.
        if (hasAggregate(*st.where)) refuse(QStringLiteral("funções de agregação no WHERE"), sql);
        i = b;
    }
    if (isWord(p.tok(i), "group")) {
        if (!isWord(p.tok(i + 1), "by")) refuse(QStringLiteral("GROUP sem BY"), sql);
        i += 2;
        // GROUP BY terms are stored as ranges only; planGroupKeys decides later what each one
        // names, once the output items are known.
        termList(i, [&](int a, int b, bool desc) {
            if (desc) refuse(QStringLiteral("ASC/DESC no GROUP BY"), sql);
            st.groupTerms.push_back({a, b});
        });
    }
    if (isWord(p.tok(i), "having")) refuse(QStringLiteral("HAVING"), sql);
    if (isWord(p.tok(i), "order")) {
        if (!isWord(p.tok(i + 1), "by")) refuse(QStringLiteral("ORDER sem BY"), sql);
        i += 2;
        termList(i, [&](int a, int b, bool desc) { st.orderTerms.push_back({a, b, desc}); });
    }
    // One ";" may end the statement; anything after it, such as a second statement, LIMIT or
    // UNION, is refused with the text left over.
    if (isSym(p.tok(i), ";")) ++i;
    if (p.tok(i).kind != Token::End)
        refuse(QStringLiteral("trecho não reconhecido \"%1\"").arg(p.raw(i, p.size() - 1)), sql);
}

// Accepts SELECT [DISTINCT | ALL] list FROM file [WHERE] [GROUP BY] [ORDER BY]. FROM is found
// first, at parenthesis depth 0 and not glued to a point, because the file must be open before the
// list is parsed.
Statement parseStatement(Parser& p, const QString& folder, const DbfOptions& options) {
    const QString& sql = p.sql();
    Statement st;
    int i = 0;
    if (!isWord(p.tok(0), "select"))
        refuse(QStringLiteral("somente consultas SELECT são aceitas (os arquivos são lidos, nunca alterados)"), sql);
    ++i;
    if (isWord(p.tok(i), "distinct")) {
        st.distinct = true;
        ++i;
    } else if (isWord(p.tok(i), "all")) {
        ++i;
    }
    // FIRST, TOP and SKIP row limits are refused by name.
    if (isWord(p.tok(i), "first") || isWord(p.tok(i), "top") || isWord(p.tok(i), "skip"))
        refuse(QStringLiteral("%1").arg(p.tok(i).text), sql);
    const int listStart = i;
    int depth = 0;
    int fromAt = -1;
    for (int k = listStart; k < p.size() - 1; ++k) {
        const Token& t = p.tok(k);
        if (isSym(t, "("))
            ++depth;
        else if (isSym(t, ")"))
            --depth;
        else if (depth == 0 && isWord(t, "from") && !p.partOfName(k)) {
            fromAt = k;
            break;
        }
    }
    if (fromAt < 0) refuse(QStringLiteral("falta a cláusula FROM"), sql);
    if (fromAt == listStart) refuse(QStringLiteral("lista de colunas vazia"), sql);
    // parseFrom runs first: the select list and the clauses resolve their names against the reader
    // it opens.
    const int fromEnd = parseFrom(p, fromAt, folder, options, st);
    parseSelectList(p, listStart, fromAt, st);
    parseClauses(p, fromEnd, st);
    return st;
}

// Which output item a name or position refers to (-1 when none).
int outputOf(const Parser& p, const std::vector<SelectItem>& items, int a, int b) {
    if (b - a == 1 && p.tok(a).kind == Token::Number) {
        const int n = p.tok(a).text.toInt();
        if (n < 1 || n > int(items.size()))
            refuse(QStringLiteral("posição %1 fora da lista de colunas").arg(n), p.sql());
        return n - 1;
    }
    if (b - a == 1 && (p.tok(a).kind == Token::Ident || p.tok(a).kind == Token::Quoted)) {
        for (size_t k = 0; k < items.size(); ++k)
            if (!items[k].alias.isEmpty() && items[k].alias.compare(p.tok(a).text, Qt::CaseInsensitive) == 0)
                return int(k);
    }
    return -1;
}

// Group keys: fields of the file, or the expression of an output alias or position.
std::vector<Expr> planGroupKeys(Parser& p, const Statement& st) {
    const QString& sql = p.sql();
    std::vector<Expr> keys;
    for (auto [a, b] : st.groupTerms) {
        Expr key;
        int k = a;
        const bool isField = (b - a == 1 && (p.tok(a).kind == Token::Ident || p.tok(a).kind == Token::Quoted) &&
                              st.reader->fieldIndex(p.tok(a).text) >= 0) ||
                             b - a > 1;
        if (isField) {
            key = p.primary(k, b);
            if (k != b || key.kind != Expr::Column)
                refuse(QStringLiteral("GROUP BY aceita somente campos do arquivo ou nomes da lista de colunas"), sql);
        } else {
            const int out = outputOf(p, st.items, a, b);
            if (out < 0)
                throw DbError(QStringLiteral("Campo \"%1\" do GROUP BY não existe no arquivo %2.")
                                  .arg(p.raw(a, b), QFileInfo(st.filePath).fileName()),
                              sql);
            key = st.items[size_t(out)].expr;
            if (hasAggregate(key)) refuse(QStringLiteral("GROUP BY sobre uma agregação"), sql);
        }
        keys.push_back(key);
    }
    return keys;
}

// Every output item of a grouped query must be a constant, an aggregate or a group key: gives
// each aggregate its accumulator and each key column its key.
void planGroupedItems(const QString& sql, Statement& st, QueryPlan& plan) {
    // itemKey is sized for every query, grouped or not, so groupRows can index it for each item.
    plan.itemKey.assign(st.items.size(), -1);
    if (!plan.grouped) return;
    for (size_t k = 0; k < st.items.size(); ++k) {
        Expr& e = st.items[k].expr;
        if (e.kind == Expr::Agg) {
            // Slots follow the aggregates' order in the list: SELECT UF, COUNT(*), SUM(V) gives
            // slots 0 and 1 and a slotCount of 2.
            e.slot = plan.slotCount++;
            continue;
        }
        if (e.kind == Expr::Const) continue;
        // An item is matched to a key only when both name the same field; when several keys name
        // it, the last one is used.
        for (size_t g = 0; g < plan.keys.size(); ++g)
            if (plan.keys[g].kind == Expr::Column && e.kind == Expr::Column && plan.keys[g].column == e.column)
                plan.itemKey[k] = int(g);
        // Any other item would have no single value per group, so it is refused naming the
        // expression as written.
        if (plan.itemKey[k] < 0)
            throw DbError(QStringLiteral("A coluna \"%1\" precisa estar no GROUP BY ou numa função de "
                                         "agregação.")
                              .arg(e.text.isEmpty() ? st.items[k].info.name : e.text),
                          sql);
    }
}

// Each term is first an alias or a position, then a field matching an output field item.
// Otherwise, in a plain query only, it is kept as an expression evaluated per record; grouped and
// DISTINCT answers have no record left to take it from.
std::vector<OrderTerm> planOrder(Parser& p, const Statement& st, bool grouped) {
    const QString& sql = p.sql();
    std::vector<OrderTerm> order;
    for (auto [a, b, desc] : st.orderTerms) {
        OrderTerm o;
        o.descending = desc;
        o.output = outputOf(p, st.items, a, b);
        if (o.output < 0) {
            int k = a;
            Expr e = p.primary(k, b);
            if (k != b) refuse(QStringLiteral("ORDER BY \"%1\"").arg(p.raw(a, b)), sql);
            for (size_t n = 0; n < st.items.size() && o.output < 0; ++n)
                if (e.kind == Expr::Column && st.items[n].expr.kind == Expr::Column &&
                    st.items[n].expr.column == e.column)
                    o.output = int(n);
            if (o.output < 0) {
                if (grouped || st.distinct)
                    refuse(QStringLiteral("ORDER BY por campo fora da lista de colunas numa consulta agrupada"), sql);
                if (hasAggregate(e)) refuse(QStringLiteral("ORDER BY por agregação"), sql);
                o.source = e;
            }
        }
        order.push_back(o);
    }
    return order;
}

// Output columns, grouping and order; the reader is told which fields to decode.
QueryPlan planQuery(Parser& p, Statement& st) {
    QueryPlan plan;
    // Output column descriptions come first: planGroupedItems names an item by its info when it
    // has no text.
    for (auto& item : st.items) item.info = itemInfo(item, *st.reader);
    bool aggregates = false;
    for (const auto& item : st.items)
        if (hasAggregate(item.expr)) aggregates = true;
    plan.grouped = aggregates || !st.groupTerms.empty();
    plan.keys = planGroupKeys(p, st);
    planGroupedItems(p.sql(), st, plan);
    plan.order = planOrder(p, st, plan.grouped);

    // Every field any part of the query reads is marked, the hidden ORDER BY expressions included;
    // unmarked fields are not decoded.
    std::vector<bool> wanted(st.reader->columns().size(), false);
    for (const auto& item : st.items) collectColumns(item.expr, wanted);
    if (st.where) collectColumns(*st.where, wanted);
    for (const auto& k : plan.keys) collectColumns(k, wanted);
    for (const auto& o : plan.order)
        if (o.output < 0) collectColumns(o.source, wanted);
    st.reader->setWanted(wanted);
    return plan;
}

// A row of the answer with the values it is sorted by that are not in it.
struct StoredRow {
    std::vector<QVariant> row;
    std::vector<QVariant> extra;
};

// Groups live in a map under RowLess, so the groups come out in ascending key order, NULL keys
// first, with one accumulator per aggregate slot.
std::vector<StoredRow> groupRows(DbfCursor& c, const QueryPlan& plan) {
    const auto& items = c.items_;
    std::map<std::vector<QVariant>, std::vector<Accumulator>, RowLess> groups;
    std::vector<QVariant> record;
    std::vector<QVariant> key(plan.keys.size());
    while (c.nextRecord(record)) {
        for (size_t g = 0; g < plan.keys.size(); ++g) key[g] = evalValue(plan.keys[g], record, c.sql_);
        auto it = groups.find(key);
        if (it == groups.end()) it = groups.emplace(key, std::vector<Accumulator>(size_t(plan.slotCount))).first;
        for (const auto& item : items)
            if (item.expr.kind == Expr::Agg) accumulate(item.expr, it->second[size_t(item.expr.slot)], record);
        // Warnings go to the sink while records are read, since no fetch runs until the whole
        // answer is gathered.
        c.flushWarnings();
    }
    // Without GROUP BY one group exists even when no record passed, so SELECT COUNT(*) over an
    // empty or fully filtered file still answers one row with 0; with GROUP BY it answers none.
    if (groups.empty() && plan.keys.empty())
        groups.emplace(std::vector<QVariant>{}, std::vector<Accumulator>(size_t(plan.slotCount)));
    std::vector<StoredRow> rows;
    for (const auto& [k, accs] : groups) {
        StoredRow s;
        s.row.resize(items.size());
        for (size_t n = 0; n < items.size(); ++n) {
            const Expr& e = items[n].expr;
            // Each cell is the aggregate's result, the key value the item shows, or the constant's
            // value; planGroupedItems lets no other kind of item through.
            if (e.kind == Expr::Agg)
                s.row[n] = aggregateResult(e, accs[size_t(e.slot)], items[n].info);
            else if (plan.itemKey[n] >= 0)
                s.row[n] = k[size_t(plan.itemKey[n])];
            else
                s.row[n] = e.value;
        }
        rows.push_back(std::move(s));
    }
    return rows;
}

// One stored row per record that passes WHERE; extra holds the values of the per-record sort
// terms, in the order plan.order lists them, which the sorter walks the same way.
std::vector<StoredRow> plainRows(DbfCursor& c, const QueryPlan& plan) {
    const auto& items = c.items_;
    std::vector<StoredRow> rows;
    std::vector<QVariant> record;
    while (c.nextRecord(record)) {
        StoredRow s;
        s.row.resize(items.size());
        for (size_t n = 0; n < items.size(); ++n) s.row[n] = evalValue(items[n].expr, record, c.sql_);
        for (const auto& o : plan.order)
            if (o.output < 0) s.extra.push_back(evalValue(o.source, record, c.sql_));
        rows.push_back(std::move(s));
        c.flushWarnings();
    }
    return rows;
}

// Grouping, DISTINCT and ORDER BY need every row before the first can be answered.
void gatherAnswer(DbfCursor& c, const QueryPlan& plan, bool distinct) {
    std::vector<StoredRow> rows = plan.grouped ? groupRows(c, plan) : plainRows(c, plan);
    // Rows equal under RowLess collapse to the first one met, so texts that differ only in
    // trailing spaces count as one.
    if (distinct) {
        std::map<std::vector<QVariant>, bool, RowLess> seen;
        std::vector<StoredRow> unique;
        for (auto& s : rows)
            if (seen.emplace(s.row, true).second) unique.push_back(std::move(s));
        rows.swap(unique);
    }
    if (!plan.order.empty()) {
        // stable_sort keeps rows that tie in the order they were gathered, record order or
        // group-key order; extra counts which per-record value belongs to the current term. DESC
        // reverses the comparison, so NULL then comes last.
        std::stable_sort(rows.begin(), rows.end(), [&](const StoredRow& x, const StoredRow& y) {
            size_t extra = 0;
            for (const auto& o : plan.order) {
                const QVariant& a = o.output >= 0 ? x.row[size_t(o.output)] : x.extra[extra];
                const QVariant& b = o.output >= 0 ? y.row[size_t(o.output)] : y.extra[extra];
                if (o.output < 0) ++extra;
                const int cmp = orderValues(a, b);
                if (cmp) return o.descending ? cmp > 0 : cmp < 0;
            }
            return false;
        });
    }
    // From here fetch serves stored_; the extra sort values are dropped with their StoredRow.
    c.materialized_ = true;
    c.stored_.reserve(rows.size());
    for (auto& s : rows) c.stored_.push_back(std::move(s.row));
}

// A null sql means the whole file: every column, no condition, the reader's row handed out as it
// is. Otherwise the statement is parsed and planned, and the reader moves into the cursor after
// its items and condition are set, because gatherAnswer reads through the cursor.
std::unique_ptr<db_detail::Cursor> build(const QString& folder, const QString& path, const QString& sql,
                                         const DbfOptions& options, std::shared_ptr<DbfWarningSink> sink) {
    // A whole file, without a statement.
    if (sql.isNull()) {
        auto cursor = std::make_unique<DbfCursor>(abrirLeitorTabela(path, options), sink, QString());
        cursor->columns_ = cursor->reader_->columns();
        cursor->identity_ = true;
        return cursor;
    }

    Parser p(sql, lex(sql));
    Statement st = parseStatement(p, folder, options);
    const QueryPlan plan = planQuery(p, st);

    auto cursor = std::make_unique<DbfCursor>(nullptr, sink, sql);
    cursor->where_ = st.where;
    for (const auto& item : st.items) cursor->columns_.push_back(item.info);
    // With only stars, no grouping and no DISTINCT, the reader's row is handed out as it is.
    cursor->identity_ = st.starOnly && !plan.grouped && !st.distinct;
    cursor->items_ = st.items;
    cursor->reader_ = std::move(st.reader);
    // For these queries every record is read here, inside build, so reading errors are thrown
    // before the caller fetches anything.
    if (plan.grouped || st.distinct || !plan.order.empty()) gatherAnswer(*cursor, plan, st.distinct);
    return cursor;
}

}  // namespace

std::unique_ptr<db_detail::Cursor> dbfOpenCursor(const QString& folder, const QString& sql, const DbfOptions& options,
                                                 std::shared_ptr<DbfWarningSink> warnings) {
    // A null statement becomes an empty one, so it is parsed, and refused for not being a SELECT,
    // instead of opening a whole file.
    const QString statement = sql.isNull() ? QStringLiteral("") : sql;
    return build(folder, QString(), statement, options, std::move(warnings));
}

std::unique_ptr<db_detail::Cursor> dbfOpenFileCursor(const QString& path, const DbfOptions& options,
                                                     std::shared_ptr<DbfWarningSink> warnings) {
    // A null statement chooses the whole-file path; the folder plays no part there.
    return build(QString(), path, QString(), options, std::move(warnings));
}
