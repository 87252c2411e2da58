/*
 * Turns an engine error text into a Portuguese sentence by testing it against a fixed sequence of
 * patterns and substrings, the first match deciding. The captures supply the table, the column and
 * the value. nomeTabela and nomeColuna recase engine identifiers, chaveProblematica takes the
 * first column and value of the key detail, and valor turns single-quoted literals into
 * double-quoted ones. traduzirErroMotor appends the engine text after kMarca, and fraseErroMotor
 * answers empty for any text already holding that marker, so translating twice leaves the message
 * unchanged.
 */
#include "platform/ErrosMotor.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

namespace {

// fraseErroMotor looks for this marker, which is what makes an already translated message pass
// through a second time untouched.
const QString kMarca = QStringLiteral(" (texto do banco: ");

// Every pattern ignores case and lets "." cross line breaks, so a ".*" such as the one in the
// truncation pattern can span a message written over several lines.
QRegularExpression re(const char* padrao) {
    return QRegularExpression(QString::fromUtf8(padrao), QRegularExpression::CaseInsensitiveOption |
                                                             QRegularExpression::DotMatchesEverythingOption);
}

// "CLIENTES" -> "Clientes"; names with other characters stay as the engine wrote them.
QString nomeTabela(const QString& nome) {
    static const QRegularExpression letras(QStringLiteral("^[A-Za-z]+$"));
    // Only names made solely of ASCII letters are recased; "CLI_ENDERECOS" or "ITENS2" fail the
    // match and come back unchanged.
    if (!letras.match(nome).hasMatch()) return nome;
    return nome.left(1).toUpper() + nome.mid(1).toLower();
}

// "CODIGO" -> "Código", "RAZAO_SOCIAL" -> "Razão social".
QString nomeColuna(const QString& nome) {
    // The lookup uses the uppercased part, so "codigo" and "Codigo" also gain their accent; a word
    // not listed is simply lowercased.
    static const QHash<QString, QString> acentos{
        {QStringLiteral("CODIGO"), QStringLiteral("código")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("descrição")},
        {QStringLiteral("NUMERO"), QStringLiteral("número")},
        {QStringLiteral("RAZAO"), QStringLiteral("razão")},
        {QStringLiteral("ENDERECO"), QStringLiteral("endereço")},
        {QStringLiteral("PRECO"), QStringLiteral("preço")},
        {QStringLiteral("EMISSAO"), QStringLiteral("emissão")},
        {QStringLiteral("OBSERVACAO"), QStringLiteral("observação")},
        {QStringLiteral("OBSERVACOES"), QStringLiteral("observações")},
        {QStringLiteral("SERIE"), QStringLiteral("série")},
        {QStringLiteral("UNIDADE"), QStringLiteral("unidade")},
    };
    // These acronyms keep their capitals instead of being lowercased, e.g. "CPF_CLIENTE" becomes
    // "CPF cliente".
    static const QSet<QString> siglas{QStringLiteral("CPF"),  QStringLiteral("CNPJ"), QStringLiteral("IE"),
                                      QStringLiteral("RG"),   QStringLiteral("UF"),   QStringLiteral("CEP"),
                                      QStringLiteral("NCM"),  QStringLiteral("CFOP"), QStringLiteral("CSOSN"),
                                      QStringLiteral("ICMS"), QStringLiteral("IPI"),  QStringLiteral("ST")};
    QStringList partes;
    // Trace for "RAZAO_SOCIAL": the parts RAZAO and SOCIAL become "razão" and "social", join as
    // "razão social", and the first letter is raised to give "Razão social". SkipEmptyParts drops
    // doubled or leading underscores.
    for (const QString& parte : nome.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        const QString alta = parte.toUpper();
        if (siglas.contains(alta))
            partes << alta;
        else
            partes << acentos.value(alta, parte.toLower());
    }
    QString texto = partes.join(QLatin1Char(' '));
    // A name made only of underscores leaves no parts, so the raw name is returned rather than a
    // blank.
    if (texto.isEmpty()) return nome;
    return texto.left(1).toUpper() + texto.mid(1);
}

// `'ABC'` -> `"ABC"`, numbers as they are.
QString valor(const QString& v) {
    // Inner doubled quotes are kept as they are: 'O''BRIEN' becomes "O''BRIEN".
    QString t = v.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        return QLatin1Char('"') + t.mid(1, t.size() - 2) + QLatin1Char('"');
    return t;
}

// The first pair of "Problematic key value is ("COL" = value, ...)".
bool chaveProblematica(const QString& m, QString& coluna, QString& v) {
    // Capture 1 is the quoted column. Capture 2 is either a single-quoted literal with '' allowed
    // inside, or everything up to the next comma or closing parenthesis, so for a composite key
    // only the first pair is taken.
    static const QRegularExpression chave =
        re(R"re(Problematic key value is \(\s*"([^"]+)"\s*=\s*('(?:[^']|'')*'|[^,)]*))re");
    const auto c = chave.match(m);
    if (!c.hasMatch()) return false;
    coluna = c.captured(1);
    v = valor(c.captured(2));
    return true;
}

// An unmatched pattern yields an empty string, and the sentence then shows "" for the file or
// host.
QString arquivoOuHost(const QString& m, const QRegularExpression& padrao) {
    const auto c = padrao.match(m);
    return c.hasMatch() ? c.captured(1) : QString();
}

}  // namespace

QString fraseErroMotor(const QString& m) {
    // Told already: by this function, or by the connection's own words on a database it could
    // not open.
    if (m.contains(kMarca) || m.startsWith(QStringLiteral("Não foi possível abrir a base"))) return {};

    static const QRegularExpression unica =
        re(R"re(violation of PRIMARY or UNIQUE KEY constraint "([^"]+)" on table "([^"]+)")re");
    if (const auto c = unica.match(m); c.hasMatch()) {
        const QString tabela = nomeTabela(c.captured(2));
        QString coluna, v;
        // Trace for column CODIGO with value '15' on CLIENTES: "Código "15" repetido em Clientes:
        // já existe um registro com esse código". The multi-argument arg fills every marker in one
        // pass, so a value holding "%1" is not replaced again.
        if (!chaveProblematica(m, coluna, v))
            return QStringLiteral("Registro repetido em %1: já existe um registro com essa chave").arg(tabela);
        const QString nome = nomeColuna(coluna);
        return QStringLiteral("%1 %2 repetido em %3: já existe um registro com esse %4")
            .arg(nome, v, tabela, nome.toLower());
    }

    static const QRegularExpression estrangeira =
        re(R"re(violation of FOREIGN KEY constraint "([^"]+)" on table "([^"]+)")re");
    if (const auto c = estrangeira.match(m); c.hasMatch()) {
        const QString tabela = nomeTabela(c.captured(2));
        // A foreign-key text mentioning references that are present is told as a refused removal,
        // before any key detail is looked at.
        if (m.contains(QStringLiteral("references are present"), Qt::CaseInsensitive))
            return QStringLiteral("O registro não pode ser removido: há registros de %1 que se referem a ele")
                .arg(tabela);
        QString coluna, v;
        if (!chaveProblematica(m, coluna, v))
            return QStringLiteral("%1 se refere a um registro que não existe").arg(tabela);
        return QStringLiteral("%1 %2 de %3 não existe no cadastro a que se refere").arg(nomeColuna(coluna), v, tabela);
    }

    // Table and column come from TABLE.COLUMN, with the quotes optional; the table part stops at
    // the first dot or quote.
    static const QRegularExpression nulo =
        re(R"re(validation error for column "?([^".]+)"?\."?([^",]+)"?, value "\*\*\* null \*\*\*")re");
    if (const auto c = nulo.match(m); c.hasMatch())
        return QStringLiteral("%1 de %2 não pode ficar vazio")
            .arg(nomeColuna(c.captured(2)), nomeTabela(c.captured(1)));

    // Quotes around the rule and table names are left out of the captures, and "view or table" is
    // accepted as well as "table".
    static const QRegularExpression regra =
        re(R"re(violates CHECK constraint "?([^" ]+)"? on (?:view or )?table "?([^" \n]+)"?)re");
    if (const auto c = regra.match(m); c.hasMatch())
        return QStringLiteral("Valor recusado pela regra %1 de %2").arg(c.captured(1), nomeTabela(c.captured(2)));

    static const QRegularExpression truncado =
        re(R"re(string right truncation.*expected length (\d+), actual (\d+))re");
    if (const auto c = truncado.match(m); c.hasMatch())
        return QStringLiteral("Texto longo demais: a coluna de destino aceita %1 caracteres e o valor tem %2")
            .arg(c.captured(1), c.captured(2));
    // This is reached only when the truncation text lacks the two lengths; it gives the general
    // sentence without numbers.
    if (m.contains(QStringLiteral("string right truncation"), Qt::CaseInsensitive))
        return QStringLiteral("Texto longo demais para a coluna de destino");

    if (m.contains(QStringLiteral("numeric value is out of range"), Qt::CaseInsensitive) ||
        m.contains(QStringLiteral("numeric overflow"), Qt::CaseInsensitive) ||
        m.contains(QStringLiteral("Integer overflow"), Qt::CaseInsensitive))
        return QStringLiteral("Número grande demais para a coluna de destino");

    // The captured value may contain doubled quotes, and it is shown exactly as captured.
    static const QRegularExpression conversao = re(R"re(conversion error from string "((?:[^"]|"")*)")re");
    if (const auto c = conversao.match(m); c.hasMatch())
        return QStringLiteral("O valor \"%1\" não é do tipo da coluna de destino (número ou data)").arg(c.captured(1));

    if (m.contains(QStringLiteral("lock conflict"), Qt::CaseInsensitive) ||
        m.contains(QStringLiteral("update conflicts with concurrent update"), Qt::CaseInsensitive) ||
        m.contains(QStringLiteral("deadlock"), Qt::CaseInsensitive))
        return QStringLiteral(
            "Outro programa ou usuário está alterando os mesmos registros; feche-o ou aguarde e tente de novo");

    static const QRegularExpression arquivo = re(R"re(for file "([^"]*)")re");
    // Within an I/O error the specific reasons (a folder, a missing file, a permission) are tested
    // before the general read-or-write sentence.
    if (m.contains(QStringLiteral("I/O error"), Qt::CaseInsensitive)) {
        const QString f = arquivoOuHost(m, arquivo);
        if (m.contains(QStringLiteral("Is a directory"), Qt::CaseInsensitive))
            return QStringLiteral("\"%1\" é uma pasta, não um arquivo de banco de dados").arg(f);
        if (m.contains(QStringLiteral("No such file or directory"), Qt::CaseInsensitive))
            return QStringLiteral("O arquivo \"%1\" não existe").arg(f);
        if (m.contains(QStringLiteral("Permission denied"), Qt::CaseInsensitive))
            return QStringLiteral("Sem permissão para abrir o arquivo \"%1\"").arg(f);
        return QStringLiteral("Não foi possível ler ou gravar o arquivo \"%1\"").arg(f);
    }
    // The capture is greedy, so it holds everything between "file" and the last "is not a valid
    // database"; the surrounding blanks are trimmed.
    static const QRegularExpression invalido = re(R"re(file (.*) is not a valid database)re");
    if (const auto c = invalido.match(m); c.hasMatch())
        return QStringLiteral("\"%1\" não é um banco de dados Firebird").arg(c.captured(1).trimmed());

    if (m.contains(QStringLiteral("user name and password are not defined"), Qt::CaseInsensitive))
        return QStringLiteral("Usuário ou senha recusados pelo servidor");

    static const QRegularExpression host = re(R"re(network request to host "([^"]*)")re");
    // A refused connection gets the sentence that advises checking the server and port; any other
    // network failure gets the general one.
    if (m.contains(QStringLiteral("Unable to complete network request"), Qt::CaseInsensitive)) {
        const QString h = arquivoOuHost(m, host);
        if (m.contains(QStringLiteral("Connection refused"), Qt::CaseInsensitive))
            return QStringLiteral(
                       "O servidor \"%1\" recusou a conexão: verifique se o Firebird está em execução e a porta")
                .arg(h);
        return QStringLiteral("Não foi possível conectar ao servidor \"%1\"").arg(h);
    }
    if (m.contains(QStringLiteral("connection lost"), Qt::CaseInsensitive) ||
        m.contains(QStringLiteral("Error reading data from the connection"), Qt::CaseInsensitive) ||
        m.contains(QStringLiteral("Error writing data to the connection"), Qt::CaseInsensitive) ||
        m.contains(QStringLiteral("connection shutdown"), Qt::CaseInsensitive))
        return QStringLiteral("A conexão com o banco de dados caiu durante a operação");
    // An empty answer tells traduzirErroMotor to hand back the original text.
    return {};
}

QString traduzirErroMotor(const QString& mensagem) {
    const QString frase = fraseErroMotor(mensagem);
    if (frase.isEmpty()) return mensagem;
    // simplified() collapses the engine's line breaks and runs of spaces, which keeps the whole
    // message on one line.
    return frase + kMarca + mensagem.simplified() + QLatin1Char(')');
}
