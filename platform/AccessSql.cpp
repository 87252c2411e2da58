/*
 * Runs a narrow SELECT dialect over one Access table: the text is split into tokens, parsed into
 * answer items, AND-joined conditions and ORDER BY terms, and anything outside that dialect is
 * refused with a DbError carrying the command. Column names are resolved only after the whole
 * command has parsed and the table has been opened, so a syntax error is reported before the file
 * is touched. The resulting cursor asks the table to decode only the columns the command uses,
 * filters each row through the conditions, and then either streams rows as they are read or, with
 * ORDER BY, gathers and sorts them all before the first fetch.
 */
#include "platform/AccessSql.h"

#include <algorithm>
#include <optional>

namespace {

// Texto is used only for single-quoted strings; double quotes, brackets and backticks all give
// Delimitado, which the parser treats as a name. separar always ends the list with a Fim token,
// which the parser relies on to stop.
struct Token {
    enum Tipo { Nome, Delimitado, Texto, Numero, Simbolo, Fim };
    Tipo tipo = Fim;
    QString texto;
};

// Never returns; the message names the reason and the whole command goes along with it.
[[noreturn]] void recusar(const QString& motivo, const QString& sql) {
    throw DbError(QStringLiteral("Comando não suportado na leitura de arquivos Access: %1.").arg(motivo), sql);
}

// Digits may follow the first character of a name (see the loop in separar) but cannot start one,
// so "1a" becomes the number 1 followed by the name a.
bool inicioDeNome(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Whitespace only separates tokens; for example "a<=1" gives Nome a, Simbolo <=, Numero 1, then
// Fim.
std::vector<Token> separar(const QString& sql) {
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        // Inside quotes a doubled closing character stands for one, so 'it''s' gives it's; inside
        // brackets the first ] always closes. A missing closing character refuses the command.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar fecha = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            t.tipo = c == QLatin1Char('\'') ? Token::Texto : Token::Delimitado;
            ++i;
            for (;;) {
                if (i >= n) recusar(QStringLiteral("aspas sem fechamento"), sql);
                if (sql[i] == fecha) {
                    if (i + 1 < n && sql[i + 1] == fecha && fecha != QLatin1Char(']')) {
                        t.texto += fecha;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.texto += sql[i++];
            }
        } else if (c.isDigit()) {
            t.tipo = Token::Numero;
            const qsizetype inicio = i;
            while (i < n && sql[i].isDigit()) ++i;
            if (i + 1 < n && sql[i] == QLatin1Char('.') && sql[i + 1].isDigit()) {
                ++i;
                while (i < n && sql[i].isDigit()) ++i;
            }
            t.texto = sql.mid(inicio, i - inicio);
        } else if (inicioDeNome(c)) {
            t.tipo = Token::Nome;
            const qsizetype inicio = i;
            while (i < n && (inicioDeNome(sql[i]) || sql[i].isDigit())) ++i;
            t.texto = sql.mid(inicio, i - inicio);
        } else {
            // Only the four two-character comparisons are joined, so "< >" with a space gives two
            // separate symbols, which the WHERE parser does not accept as one operator.
            t.tipo = Token::Simbolo;
            const QString dois = sql.mid(i, 2);
            const bool duplo = dois == QLatin1String("<=") || dois == QLatin1String(">=") ||
                               dois == QLatin1String("<>") || dois == QLatin1String("!=");
            t.texto = duplo ? dois : QString(c);
            i += duplo ? 2 : 1;
        }
        out.push_back(t);
    }
    out.push_back(Token{});
    return out;
}

// An operand: a column of the table (by its index) or a constant.
struct Operando {
    // Stays -1 until the name is resolved against the table; an operand with no name and an
    // invalid constante is the literal NULL.
    int coluna = -1;
    QVariant constante;
    QString nome;  // the column's name as written, before it is looked up
    // The part before a dot, such as t in t.col, which must later match the table's name or alias.
    QString qualificador;
};

struct Item {
    Operando valor;
    // Replaced, once the table is open, by one item for each of its columns.
    bool todas = false;  // "*"
    QString apelido;
};

struct Condicao {
    Operando esquerda;
    QString operador;  // = <> < > <= >=, "is null", "is not null"
    Operando direita;
};

struct Ordem {
    // A position in the answer's columns, not in the table's.
    int saida = -1;
    bool decrescente = false;
};

// Reads the token list from left to right; avancar never moves past Fim, so atual() always has a
// token to return.
class Analisador {
public:
    explicit Analisador(const QString& sql) : sql_(sql), t_(separar(sql)) {}

    const Token& atual() const { return t_[i_]; }
    bool palavra(const char* p) const {
        return atual().tipo == Token::Nome && atual().texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    bool simbolo(const char* s) const { return atual().tipo == Token::Simbolo && atual().texto == QLatin1String(s); }
    void avancar() {
        if (atual().tipo != Token::Fim) ++i_;
    }
    void exigirPalavra(const char* p) {
        if (!palavra(p)) recusar(QStringLiteral("esperava %1").arg(QLatin1String(p).toString().toUpper()), sql_);
        avancar();
    }
    // Words that end an item, a table name or a condition, so they are not taken as a bare alias
    // or as a column name.
    bool reservada() const {
        return palavra("from") || palavra("where") || palavra("order") || palavra("and") || palavra("as") ||
               palavra("group") || palavra("union") || palavra("join");
    }
    QString nome() {
        if (atual().tipo != Token::Nome && atual().tipo != Token::Delimitado)
            recusar(QStringLiteral("esperava um nome"), sql_);
        QString n = atual().texto;
        avancar();
        return n;
    }

    // Reads a string, a number, NULL or a column name, optionally qualified as t.col. A leading
    // minus is accepted only before a number and is glued to its text before conversion. For
    // example, "- 5" becomes the qint64 -5, while a number with a dot goes through Decimal::parse.
    // NULL leaves constante invalid.
    Operando operando() {
        Operando o;
        bool negativo = false;
        if (simbolo("-")) {
            negativo = true;
            avancar();
        }
        const Token& t = atual();
        if (t.tipo == Token::Texto && !negativo) {
            o.constante = t.texto;
            avancar();
        } else if (t.tipo == Token::Numero) {
            const QString texto = (negativo ? QStringLiteral("-") : QString()) + t.texto;
            if (!t.texto.contains(QLatin1Char('.'))) {
                bool ok = false;
                const qint64 v = texto.toLongLong(&ok);
                // The range is checked with the sign included, so -9223372036854775808 fits but
                // 9223372036854775808 is refused.
                if (!ok) recusar(QStringLiteral("número grande demais"), sql_);
                o.constante = v;
            } else {
                const auto d = Decimal::parse(texto);
                if (!d) recusar(QStringLiteral("número grande demais"), sql_);
                o.constante = QVariant::fromValue(*d);
            }
            avancar();
        } else if (palavra("null") && !negativo) {
            avancar();
        } else if ((t.tipo == Token::Nome && !reservada()) || t.tipo == Token::Delimitado) {
            if (negativo) recusar(QStringLiteral("sinal antes de uma coluna"), sql_);
            o.nome = nome();
            if (simbolo(".")) {
                avancar();
                o.qualificador = o.nome;
                o.nome = nome();
            }
        } else {
            recusar(QStringLiteral("esperava uma coluna ou um valor"), sql_);
        }
        return o;
    }

    const QString& sql() const { return sql_; }

private:
    QString sql_;
    std::vector<Token> t_;
    size_t i_ = 0;
};

// Only these three types count as numbers; the parser's numeric constants are always LongLong or
// Decimal.
bool numerico(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::LongLong || id == QMetaType::Double || id == qMetaTypeId<Decimal>();
}

// -2 when the two cannot be compared; NULL compares with nothing.
int comparar(const QVariant& a, const QVariant& b) {
    // The cases are tried in order. Two numbers compare exactly as Decimals, with an integer
    // turned into a Decimal of scale 0, unless either one is a Double, in which case both compare
    // as doubles. If either side is a Bool, both become truth values, so true equals 1 and any
    // nonzero number. Two date-times compare as date-times. Any other pair compares as text with
    // case ignored.
    if (!a.isValid() || !b.isValid()) return -2;
    if (numerico(a) && numerico(b)) {
        const int da = a.metaType().id() == qMetaTypeId<Decimal>(), db = b.metaType().id() == qMetaTypeId<Decimal>();
        if (a.metaType().id() != QMetaType::Double && b.metaType().id() != QMetaType::Double) {
            const Decimal x = da ? a.value<Decimal>() : Decimal{a.toLongLong(), 0};
            const Decimal y = db ? b.value<Decimal>() : Decimal{b.toLongLong(), 0};
            return Decimal::compare(x, y);
        }
        const double x = da ? a.value<Decimal>().toDouble() : a.toDouble();
        const double y = db ? b.value<Decimal>().toDouble() : b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.metaType().id() == QMetaType::Bool || b.metaType().id() == QMetaType::Bool) {
        const auto logico = [](const QVariant& v) { return numerico(v) ? v.toDouble() != 0 : v.toBool(); };
        return int(logico(a)) - int(logico(b));
    }
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Access compares texts without regard to case.
    const int r = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Describes an answer column made from a constant: 'abc' gives Text of size 3, an integer gives
// Integer of size 4, and a decimal gives Decimal of size 8 with its scale. A NULL constant keeps
// ColumnInfo's defaults.
ColumnInfo infoConstante(const QString& nome, const QVariant& v) {
    ColumnInfo i;
    i.name = nome;
    if (v.metaType().id() == QMetaType::QString) {
        i.category = FieldCategory::Text;
        i.size = int(v.toString().size());
    } else if (v.metaType().id() == QMetaType::LongLong) {
        i.category = FieldCategory::Integer;
        i.size = 4;
    } else if (v.metaType().id() == qMetaTypeId<Decimal>()) {
        i.category = FieldCategory::Decimal;
        i.scale = v.value<Decimal>().scale;
        i.size = 8;
    }
    return i;
}

// All planning happens in the constructor, including the full read and sort when there is an ORDER
// BY; fetch then only hands out rows.
class CursorAccess : public db_detail::Cursor {
public:
    CursorAccess(std::unique_ptr<AccessTabela> tabela, std::vector<Item> itens, std::vector<Condicao> condicoes,
                 std::vector<Ordem> ordem)
        : tabela_(std::move(tabela)), itens_(std::move(itens)), condicoes_(std::move(condicoes)) {
        // Marks the columns used by the answer or by any condition; the reader leaves every other
        // column NULL in linha_.
        std::vector<bool> wanted(tabela_->colunas().size(), false);
        for (const Item& i : itens_) {
            if (i.valor.coluna >= 0) wanted[size_t(i.valor.coluna)] = true;
            colunas_.push_back(i.valor.coluna >= 0 ? tabela_->colunas()[size_t(i.valor.coluna)].coluna
                                                   : infoConstante(i.apelido, i.valor.constante));
            // An alias always replaces the column's own name. Otherwise, an unnamed constant at
            // answer position k is called Expr(1000+k), so a constant in the third place becomes
            // Expr1002.
            if (!i.apelido.isEmpty()) colunas_.back().name = i.apelido;
            // Access names an unnamed expression this way.
            else if (i.valor.coluna < 0)
                colunas_.back().name = QStringLiteral("Expr%1").arg(1000 + colunas_.size() - 1);
        }
        for (const Condicao& c : condicoes_)
            for (const Operando* o : {&c.esquerda, &c.direita})
                if (o->coluna >= 0) wanted[size_t(o->coluna)] = true;
        tabela_->setWanted(wanted);
        // A column named once in the answer and nowhere else is swapped into it instead of copied.
        std::vector<int> usos(tabela_->colunas().size(), 0);
        // An answer use counts 1 and a condition use counts 2, so a count of exactly 1 means
        // "named once in the answer and in no condition". A column that appears both in the answer
        // and in WHERE counts 3, and one that appears twice in the answer counts 2; both are
        // copied rather than swapped.
        for (const Item& i : itens_)
            if (i.valor.coluna >= 0) ++usos[size_t(i.valor.coluna)];
        for (const Condicao& c : condicoes_)
            for (const Operando* o : {&c.esquerda, &c.direita})
                if (o->coluna >= 0) usos[size_t(o->coluna)] += 2;
        for (int u : usos) unica_.push_back(u == 1);
        // A condition between two constants is the same for every row: a false one (the
        // "WHERE 1 = 0" that asks for the columns alone) answers nothing without reading the table.
        for (const Condicao& c : condicoes_)
            if (c.esquerda.coluna < 0 && c.direita.coluna < 0 && !aceita(c)) vazia_ = true;
        // "select *" with nothing to test: the table's rows are the answer as they are read.
        identidade_ = condicoes_.empty() && ordem.empty() && itens_.size() == tabela_->colunas().size();
        // Each item must be the table column at its own position with no alias. fetch then lets
        // the reader fill the caller's row directly, bypassing linha_ and the filter.
        for (size_t i = 0; i < itens_.size() && identidade_; ++i)
            identidade_ = itens_[i].valor.coluna == int(i) && itens_[i].apelido.isEmpty();
        // The whole table is read here, before the first fetch. stable_sort keeps the file's order
        // among rows whose keys tie.
        if (!ordem.empty() && !vazia_) {
            // Ordered answers are gathered first: they serve catalogs and previews, not whole
            // tables of an import.
            std::vector<QVariant> linha;
            while (lerSaida(linha)) reunidas_.push_back(linha);
            std::stable_sort(reunidas_.begin(), reunidas_.end(),
                             [&](const std::vector<QVariant>& a, const std::vector<QVariant>& b) {
                                 for (const Ordem& o : ordem) {
                                     const QVariant& x = a[size_t(o.saida)];
                                     const QVariant& y = b[size_t(o.saida)];
                                     int r = comparar(x, y);
                                     // comparar gives -2 only when a NULL is involved. Two NULLs
                                     // tie, and a NULL counts as smaller than any value, so it
                                     // comes first in ascending order and last with DESC.
                                     if (r == -2) r = x.isValid() == y.isValid() ? 0 : x.isValid() ? 1 : -1;
                                     if (r != 0) return o.decrescente ? r > 0 : r < 0;
                                 }
                                 return false;
                             });
            reunido_ = true;
        }
    }

    const std::vector<ColumnInfo>& columns() const override { return colunas_; }

    // vazia_ is checked first, so a constant false condition answers nothing. Gathered rows are
    // moved out one at a time and not kept afterwards.
    bool fetch(std::vector<QVariant>& row) override {
        if (vazia_) return false;
        if (identidade_) return tabela_->proxima(row);
        if (!reunido_) return lerSaida(row);
        if (proxima_ >= reunidas_.size()) return false;
        row = std::move(reunidas_[proxima_++]);
        return true;
    }

private:
    // Returns a reference into the current row for a column, or to the operand's own constant.
    const QVariant& valor(const Operando& o) const { return o.coluna >= 0 ? linha_[size_t(o.coluna)] : o.constante; }

    // IS NULL and IS NOT NULL look only at the left operand. Any comparison that involves NULL is
    // false, so neither "col = NULL" nor "col <> NULL" ever accepts a row.
    bool aceita(const Condicao& c) const {
        const QVariant& a = valor(c.esquerda);
        if (c.operador == QLatin1String("is null")) return !a.isValid();
        if (c.operador == QLatin1String("is not null")) return a.isValid();
        const int r = comparar(a, valor(c.direita));
        if (r == -2) return false;
        const QString& op = c.operador;
        return op == QLatin1String("=")                                 ? r == 0
               : op == QLatin1String("<>") || op == QLatin1String("!=") ? r != 0
               : op == QLatin1String("<")                               ? r < 0
               : op == QLatin1String(">")                               ? r > 0
               : op == QLatin1String("<=")                              ? r <= 0
                                                                        : r >= 0;
    }

    // The conditions are all joined by AND, so a row is rejected by its first failing condition.
    bool aceita() const {
        for (const Condicao& c : condicoes_)
            if (!aceita(c)) return false;
        return true;
    }

    // Skips rows until one passes every condition, then builds the answer row from it with one
    // entry per item.
    bool lerSaida(std::vector<QVariant>& row) {
        while (tabela_->proxima(linha_)) {
            if (!aceita()) continue;
            row.resize(itens_.size());
            for (size_t i = 0; i < itens_.size(); ++i) {
                const int c = itens_[i].valor.coluna;
                // The row's previous value goes back to the reader, which writes the next one
                // over it in place (a string reuses its buffer unless the caller kept it).
                if (c >= 0 && unica_[size_t(c)])
                    row[i].swap(linha_[size_t(c)]);
                else
                    row[i] = valor(itens_[i].valor);
            }
            return true;
        }
        return false;
    }

    std::unique_ptr<AccessTabela> tabela_;
    std::vector<Item> itens_;
    std::vector<Condicao> condicoes_;
    std::vector<ColumnInfo> colunas_;
    std::vector<QVariant> linha_;
    std::vector<bool> unica_;
    bool vazia_ = false;
    bool identidade_ = false;
    bool reunido_ = false;
    std::vector<std::vector<QVariant>> reunidas_;
    size_t proxima_ = 0;
};

}  // namespace

// The accepted shape is SELECT items FROM table [alias] [WHERE cond AND ...] [ORDER BY term
// [ASC|DESC], ...] [;]. Parsing finishes before the table is opened; names are resolved
// afterwards.
std::unique_ptr<db_detail::Cursor> accessAbrirCursor(const AccessArquivo& arquivo, const QString& sql) {
    Analisador a(sql);
    a.exigirPalavra("select");
    if (a.palavra("distinct") || a.palavra("top")) recusar(QStringLiteral("DISTINCT e TOP não são lidos"), sql);
    std::vector<Item> itens;
    for (;;) {
        Item item;
        if (a.simbolo("*")) {
            item.todas = true;
            a.avancar();
        } else {
            item.valor = a.operando();
            // A name directly followed by "(", as in count(*), is a function call, which is
            // refused.
            if (a.simbolo("(")) recusar(QStringLiteral("funções não são lidas"), sql);
            if (a.palavra("as")) {
                a.avancar();
                item.apelido = a.nome();
            } else if ((a.atual().tipo == Token::Nome && !a.reservada()) || a.atual().tipo == Token::Delimitado) {
                item.apelido = a.nome();
            }
        }
        itens.push_back(item);
        if (!a.simbolo(",")) break;
        a.avancar();
    }
    a.exigirPalavra("from");
    if (a.simbolo("(")) recusar(QStringLiteral("subconsultas não são lidas"), sql);
    const QString nomeTabela = a.nome();
    QString apelidoTabela;
    if (a.palavra("as")) {
        a.avancar();
        apelidoTabela = a.nome();
    } else if ((a.atual().tipo == Token::Nome && !a.reservada()) || a.atual().tipo == Token::Delimitado) {
        apelidoTabela = a.nome();
    }
    // A comma or JOIN after the table would bring in a second table, which this dialect does not
    // read.
    if (a.simbolo(",") || a.palavra("join")) recusar(QStringLiteral("só uma tabela por comando"), sql);
    std::vector<Condicao> condicoes;
    if (a.palavra("where")) {
        a.avancar();
        for (;;) {
            Condicao c;
            c.esquerda = a.operando();
            if (a.palavra("is")) {
                a.avancar();
                c.operador = QStringLiteral("is null");
                if (a.palavra("not")) {
                    a.avancar();
                    c.operador = QStringLiteral("is not null");
                }
                a.exigirPalavra("null");
            } else {
                // separar already emits "<=", ">=", "<>" and "!=" as single tokens, so at most one
                // of these matches the current symbol.
                static const char* operadores[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
                bool achou = false;
                for (const char* op : operadores)
                    if (a.simbolo(op)) {
                        c.operador = QLatin1String(op);
                        achou = true;
                    }
                if (!achou) recusar(QStringLiteral("esperava uma comparação"), sql);
                a.avancar();
                c.direita = a.operando();
            }
            condicoes.push_back(c);
            // OR is refused; conditions can only be chained with AND.
            if (a.palavra("or")) recusar(QStringLiteral("OR não é lido"), sql);
            if (!a.palavra("and")) break;
            a.avancar();
        }
    }
    std::vector<std::pair<Operando, bool>> ordemEscrita;
    std::vector<int> posicoes;
    if (a.palavra("order")) {
        a.avancar();
        a.exigirPalavra("by");
        for (;;) {
            // Each term is read as an operand, so a bare number here is a position in the answer.
            std::pair<Operando, bool> termo{a.operando(), false};
            if (a.palavra("asc"))
                a.avancar();
            else if (a.palavra("desc")) {
                termo.second = true;
                a.avancar();
            }
            ordemEscrita.push_back(termo);
            if (!a.simbolo(",")) break;
            a.avancar();
        }
    }
    // One trailing semicolon is allowed; any other leftover token refuses the command, and its
    // text appears in the message.
    if (a.simbolo(";")) a.avancar();
    if (a.atual().tipo != Token::Fim)
        recusar(QStringLiteral("texto a mais depois do comando: %1").arg(a.atual().texto), sql);

    // Throws a DbError when the file has no table by that name.
    auto tabela = arquivo.abrirTabela(nomeTabela);
    // Constants have no name and pass through unchanged. A qualifier must match the table's name
    // or its alias, with case ignored, and a missing column is reported by its name.
    const auto resolver = [&](Operando& o) {
        if (o.nome.isEmpty()) return;
        if (!o.qualificador.isEmpty() && o.qualificador.compare(tabela->nome(), Qt::CaseInsensitive) != 0 &&
            o.qualificador.compare(apelidoTabela, Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("A tabela \"%1\" não está no comando.").arg(o.qualificador), sql);
        o.coluna = tabela->indiceColuna(o.nome);
        if (o.coluna < 0)
            throw DbError(QStringLiteral("A coluna \"%1\" não existe na tabela \"%2\".").arg(o.nome, tabela->nome()),
                          sql);
    };
    std::vector<Item> saida;
    for (Item& item : itens) {
        // The star expands to every table column in table order, without aliases, which is the
        // shape identidade_ looks for.
        if (item.todas) {
            for (size_t k = 0; k < tabela->colunas().size(); ++k) {
                Item c;
                c.valor.coluna = int(k);
                saida.push_back(c);
            }
            continue;
        }
        resolver(item.valor);
        saida.push_back(item);
    }
    for (Condicao& c : condicoes) {
        resolver(c.esquerda);
        resolver(c.direita);
    }
    std::vector<Ordem> ordem;
    for (auto& [termo, decrescente] : ordemEscrita) {
        Ordem o;
        o.decrescente = decrescente;
        if (termo.nome.isEmpty()) {
            // Positions count from 1, so ORDER BY 2 sorts on answer index 1. A position of 0, one
            // past the answer's end, a negative number, a decimal or a NULL is refused.
            if (termo.constante.metaType().id() != QMetaType::LongLong || termo.constante.toLongLong() < 1 ||
                termo.constante.toLongLong() > qint64(saida.size()))
                recusar(QStringLiteral("ORDER BY de uma posição que não há"), sql);
            o.saida = int(termo.constante.toLongLong() - 1);
        } else {
            // A name of the answer (an alias) first, then a column of the table.
            for (size_t k = 0; k < saida.size() && o.saida < 0; ++k) {
                // The answer name is the item's alias or, for an unaliased column, the table
                // column's name. Unaliased constants have no name here, and a qualified term skips
                // this search. The first item that matches wins.
                const QString nomeSaida = saida[k].apelido.isEmpty() && saida[k].valor.coluna >= 0
                                              ? tabela->colunas()[size_t(saida[k].valor.coluna)].nome
                                              : saida[k].apelido;
                if (termo.qualificador.isEmpty() && nomeSaida.compare(termo.nome, Qt::CaseInsensitive) == 0)
                    o.saida = int(k);
            }
            // If no answer name matches, the term must be a table column that is also in the
            // answer. For example, "select a as x from t order by a" misses x, resolves a, and
            // sorts on item 0.
            if (o.saida < 0) {
                resolver(termo);
                for (size_t k = 0; k < saida.size() && o.saida < 0; ++k)
                    if (saida[k].valor.coluna == termo.coluna) o.saida = int(k);
                if (o.saida < 0) recusar(QStringLiteral("ORDER BY de uma coluna fora da resposta"), sql);
            }
        }
        ordem.push_back(o);
    }
    return std::make_unique<CursorAccess>(std::move(tabela), std::move(saida), std::move(condicoes), std::move(ordem));
}
