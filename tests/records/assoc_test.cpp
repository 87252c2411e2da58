// The association set on its own: display texts, the source column list, lookups, the
// source-table refusal, removal, the 255-character cuts and the quoting of outside names.

#include "records/UAssociacoes.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace {

// The constructor takes the source column first and the destination second, the reverse of this
// helper's order.
std::unique_ptr<TItemAssociacao> plano(const QString& destino, const QString& origem,
                                       const QString& tabela = QStringLiteral("CLIFOR")) {
    return std::make_unique<TItemAssociacao>(origem, destino, tabela);
}

// The fifth argument marks a fixed value and the sixth an automatic number, as the display cases
// show. The select never reads the "SITUACAO" column; it emits the value as a literal.
std::unique_ptr<TItemAssociacao> fixo(const QString& destino, const QString& valor,
                                      const QString& tabela = QStringLiteral("CLIFOR")) {
    return std::make_unique<TItemAssociacao>(QStringLiteral("SITUACAO"), destino, tabela, valor, true, false);
}

// An automatically numbered tie; the select gives it as 0 under the alias AUTO followed by the
// destination name.
std::unique_ptr<TItemAssociacao> automatico(const QString& destino, const QString& tabela = QStringLiteral("CLIFOR")) {
    return std::make_unique<TItemAssociacao>(QStringLiteral("COD"), destino, tabela, QString(), false, true);
}

// CODIGO numbered automatically, NOME from RAZAO, ATIVO fixed at 1.
void preencherExemplo(TAssocia& set) {
    set.adicionar(automatico("CODIGO"));
    set.adicionar(plano("NOME", "RAZAO"));
    set.adicionar(fixo("ATIVO", "1"));
}

// Answers the EAssociacao message when adicionar refuses the tie, or "<aceito>" when it is added.
// Exceptions of any other type propagate to the test.
QString mensagemDe(TAssocia& set, std::unique_ptr<TItemAssociacao> item) {
    try {
        set.adicionar(std::move(item));
    } catch (const EAssociacao& e) {
        return e.mensagem();
    }
    return QStringLiteral("<aceito>");
}

// With no ties, every destination name, even an empty one, resolves to "coringa", the empty column
// that leads every select. The field list still holds that column and its trailing comma.
TEST(Associacoes, EmptySet) {
    TAssocia set;
    EXPECT_EQ(set.contar(), 0);
    EXPECT_EQ(set.listarDescricoes(), QString());
    EXPECT_EQ(set.montarCamposSelect(), QStringLiteral(" '' as coringa,"));
    for (const char* nome : {"CODIGO", "nome", "", "coringa"})
        EXPECT_EQ(set.obterCampoOrigem(nome), QStringLiteral("coringa")) << nome;
    EXPECT_EQ(set.obterConsulta(), nullptr);
    EXPECT_FALSE(set.convertida());
}

// Character-exact select. "select " plus the field list's own leading space gives two spaces. A
// plain tie is written as TABLE."COLUMN". Automatic and fixed ties are written as aliases. The
// last field has no comma. The descriptions are joined by CRLF, and a plain tie's description ends
// in a space.
TEST(Associacoes, TheCustomerExampleCharacterForCharacter) {
    TAssocia set;
    preencherExemplo(set);
    EXPECT_EQ(set.montarSelectOrigem(),
              QStringLiteral("select  '' as coringa, 0 as AUTOCODIGO,CLIFOR.\"RAZAO\", '1' as "
                             "FIXOATIVO from CLIFOR"));
    EXPECT_EQ(set.listarDescricoes(),
              QStringLiteral("CODIGO <- AUTOCODIGO\r\nNOME <- RAZAO (CLIFOR) \r\nATIVO <- FIXOATIVO(1)"));
    EXPECT_EQ(set.tabelaOrigem(), QStringLiteral("CLIFOR"));
}

// An automatic tie never shows its value, a blank value on a fixed tie shows no parenthesis, and a
// tie with no source column builds an empty text.
TEST(Associacoes, DisplayTexts) {
    struct Caso {
        TItemAssociacao item;
        const char* esperado;
    };
    const Caso casos[] = {
        {{"RAZAO", "NOME", "CLIFOR"}, "NOME <- RAZAO (CLIFOR) "},
        {{"X", "ATIVO", "CLIFOR", "1", true, false}, "ATIVO <- FIXOATIVO(1)"},
        {{"X", "ATIVO", "CLIFOR", "   ", true, false}, "ATIVO <- FIXOATIVO"},
        {{"X", "CODIGO", "CLIFOR", "", false, true}, "CODIGO <- AUTOCODIGO"},
        {{"X", "CODIGO", "CLIFOR", "9", false, true}, "CODIGO <- AUTOCODIGO"},
        // A value left on a plain tie (only a file can do that) still shows.
        {{"RAZAO", "NOME", "CLIFOR", "x", false, false}, "NOME <- RAZAO (CLIFOR) (x)"},
        // Both flags (again only from a file): numbered, and shown so.
        {{"X", "CODIGO", "CLIFOR", "5", true, true}, "CODIGO <- AUTOCODIGO"},
        // Without a source column nothing is built.
        {{"", "NOME", "CLIFOR"}, ""},
    };
    for (const Caso& c : casos) {
        // A copy, because the cases are const and montarDescricao changes the item.
        TItemAssociacao item = c.item;
        item.montarDescricao();
        EXPECT_EQ(item.descricao(), QString::fromUtf8(c.esperado));
    }
}

// Lookups compare destination names case-insensitively, and the first tie for a destination
// answers. A tie with both flags resolves as automatic, and the alias keeps the destination's own
// case: "Cidade" gives AUTOCidade.
TEST(Associacoes, LookupsIgnoreCaseAndTheFirstTieDecides) {
    TAssocia set;
    preencherExemplo(set);
    set.adicionar(plano("NOME", "FANTASIA"));
    set.adicionar(std::make_unique<TItemAssociacao>("X", "Cidade", "CLIFOR", "", true, true));

    const std::pair<const char*, const char*> casos[] = {
        {"codigo", "AUTOCODIGO"}, {"CODIGO", "AUTOCODIGO"}, {"Nome", "RAZAO"},
        {"ativo", "FIXOATIVO"},   {"CIDADE", "AUTOCidade"}, {"UF", "coringa"},
    };
    for (const auto& [nome, esperado] : casos) EXPECT_EQ(set.obterCampoOrigem(nome), QString(esperado)) << nome;

    // Both NOME ties stay in the lists; the automatic number wins the select as it wins lookups.
    EXPECT_EQ(set.montarCamposSelect(),
              QStringLiteral(" '' as coringa, 0 as AUTOCODIGO,CLIFOR.\"RAZAO\", '1' as FIXOATIVO,"
                             "CLIFOR.\"FANTASIA\", 0 as AUTOCidade"));
    // Five ties give five description lines, the second NOME tie included.
    EXPECT_EQ(set.listarDescricoes().split("\r\n").size(), 5);

    // The SQL form quotes a plain tie's column but returns fixed aliases and coringa bare, so it
    // can be put directly into a clause such as group by.
    EXPECT_EQ(set.obterCampoOrigemSql("nome"), QStringLiteral("\"RAZAO\""));
    EXPECT_EQ(set.obterCampoOrigemSql("ATIVO"), QStringLiteral("FIXOATIVO"));
    EXPECT_EQ(set.obterCampoOrigemSql("UF"), QStringLiteral("coringa"));
}

// Each single quote inside a fixed value is doubled, so the whole value stays one string literal;
// for example, O'Brien is written as 'O''Brien'.
TEST(Associacoes, FixedValuesAreStringLiterals) {
    TAssocia set;
    set.adicionar(fixo("NOME", "O'Brien"));
    set.adicionar(fixo("OBS", "x', (select 1) as y, '"));
    EXPECT_EQ(set.montarCamposSelect(),
              QStringLiteral(" '' as coringa, 'O''Brien' as FIXONOME, 'x'', (select 1) as y, ''' "
                             "as FIXOOBS"));
}

// A tie from another table is refused: the message names the new table, then the set's table. A
// table differing only in case is accepted. tabelaOrigem then answers the later accepted spelling,
// "clifor".
TEST(Associacoes, ATieFromAnotherSourceTableIsRefused) {
    TAssocia set;
    set.adicionar(plano("NOME", "RAZAO", "CLIFOR"));
    set.adicionar(plano("FANTASIA", "FANTASIA", "clifor"));  // case ignored
    EXPECT_EQ(mensagemDe(set, plano("CIDADE", "CIDADE", "FORNEC")),
              QStringLiteral("Tabelas de origem diferentes \"FORNEC\" e \"CLIFOR\", verifique a "
                             "associação dos campos!"));
    EXPECT_EQ(set.contar(), 2);
    EXPECT_EQ(set.tabelaOrigem(), QStringLiteral("clifor"));

    // The check runs only against an existing first tie.
    set.remover(0);
    set.remover(0);
    set.adicionar(plano("CIDADE", "CIDADE", "FORNEC"));
    EXPECT_EQ(set.contar(), 1);
    EXPECT_EQ(set.tabelaOrigem(), QStringLiteral("FORNEC"));
}

// remover(1) takes out NOME only. Any position outside 0..count-1 throws std::out_of_range and
// leaves the count as it was.
TEST(Associacoes, RemoveTakesExactlyTheGivenPosition) {
    TAssocia set;
    preencherExemplo(set);
    set.remover(1);
    EXPECT_EQ(set.listarDescricoes(), QStringLiteral("CODIGO <- AUTOCODIGO\r\nATIVO <- FIXOATIVO(1)"));
    EXPECT_THROW(set.remover(2), std::out_of_range);
    EXPECT_THROW(set.remover(-1), std::out_of_range);
    EXPECT_EQ(set.contar(), 2);
}

// The constructor, definirMascara and definirTabelaDestino each keep only the first 255
// characters; a text of 300 keeps 255.
TEST(Associacoes, BoundedTextsAreCutAt255) {
    const QString longo = QString(300, QLatin1Char('A'));
    TItemAssociacao item(longo, longo, longo, longo, true, false);
    EXPECT_EQ(item.campoOrigem(), longo.left(255));
    EXPECT_EQ(item.campoDestino(), longo.left(255));
    EXPECT_EQ(item.tabelaOrigem(), longo.left(255));
    EXPECT_EQ(item.mascara(), longo.left(255));
    item.definirMascara(QString(300, QLatin1Char('x')));
    EXPECT_EQ(item.mascara().size(), 255);

    TAssocia set;
    set.definirTabelaDestino(longo);
    EXPECT_EQ(set.tabelaDestino().size(), 255);
}

// A name of letters, digits, underscore and $, with at most one dot, stays bare, and trailing
// blanks from the catalog are dropped. A name with a space, a quote, a leading digit, a hyphen or
// two dots is double-quoted, with inner quotes doubled. An empty name becomes "".
TEST(Associacoes, SourceTableNamesInTheSelect) {
    const std::pair<const char*, const char*> casos[] = {
        {"CLIFOR", "CLIFOR"},
        {"clifor_2$x", "clifor_2$x"},
        {"CLIENTES.DBF", "CLIENTES.DBF"},
        {"clientes.dbf", "clientes.dbf"},
        {"CLIFOR                         ", "CLIFOR"},  // a padded catalog name
        {"Minha Tabela", "\"Minha Tabela\""},
        {"A\"B", "\"A\"\"B\""},
        {"2024.DBF", "\"2024.DBF\""},
        {"CLI-01.DBF", "\"CLI-01.DBF\""},
        {"a.b.c", "\"a.b.c\""},
        {"CLIFOR where 1=0; delete from X --", "\"CLIFOR where 1=0; delete from X --\""},
        {"", "\"\""},
    };
    for (const auto& [nome, esperado] : casos) {
        TAssocia set;
        set.adicionar(plano("NOME", "RAZAO", nome));
        EXPECT_EQ(set.montarSelectOrigem(),
                  QStringLiteral("select  '' as coringa,%1.\"RAZAO\" from %1").arg(QString::fromUtf8(esperado)))
            << nome;
    }
}

// Source columns are always double-quoted, with inner quotes doubled, so a name holding quotes and
// SQL text stays one identifier.
TEST(Associacoes, SourceColumnNamesAreQuotedIdentifiers) {
    TAssocia set;
    set.adicionar(plano("NOME", "RAZAO\" , (select 1) as \"x"));
    set.adicionar(plano("FANTASIA", "nome fantasia"));
    EXPECT_EQ(set.montarCamposSelect(), QStringLiteral(" '' as coringa,CLIFOR.\"RAZAO\"\" , (select 1) as \"\"x\","
                                                       "CLIFOR.\"nome fantasia\""));
    // The lookup answers the name as the result set carries it.
    EXPECT_EQ(set.obterCampoOrigem("NOME"), QStringLiteral("RAZAO\" , (select 1) as \"x"));
    // The SQL form is that same quoted identifier, unlike obterCampoOrigem, which answers the raw
    // name the result set carries.
    EXPECT_EQ(set.obterCampoOrigemSql("NOME"), QStringLiteral("\"RAZAO\"\" , (select 1) as \"\"x\""));
}

// Table names with slashes, backslashes or control characters, and destination names beyond
// unaccented letters, digits and underscore, are refused when added. The set then stays empty with
// no source table recorded.
TEST(Associacoes, NamesThatCannotBeUsedSafelyAreRefused) {
    struct Caso {
        const char* destino;
        const char* tabela;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"NOME", "../fora/CLIENTES.DBF",
         "Nome de tabela de origem inválido \"../fora/CLIENTES.DBF\": barras e caracteres de "
         "controle não são aceitos."},
        {"NOME", "C:\\dados\\CLI.DBF",
         "Nome de tabela de origem inválido \"C:\\dados\\CLI.DBF\": barras e caracteres de "
         "controle não são aceitos."},
        {"NOME", "CLI\nFOR",
         "Nome de tabela de origem inválido \"CLI\nFOR\": barras e caracteres de controle não "
         "são aceitos."},
        {"NOME--", "CLIFOR", "Campo destino inválido \"NOME--\": use apenas letras sem acento, dígitos e sublinhado."},
        {"A B", "CLIFOR", "Campo destino inválido \"A B\": use apenas letras sem acento, dígitos e sublinhado."},
        {"", "CLIFOR", "Campo destino inválido \"\": use apenas letras sem acento, dígitos e sublinhado."},
    };
    for (const Caso& c : casos) {
        TAssocia set;
        EXPECT_EQ(mensagemDe(set, plano(c.destino, "RAZAO", c.tabela)), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(set.contar(), 0);
        EXPECT_EQ(set.tabelaOrigem(), QString());
    }
}

}  // namespace
