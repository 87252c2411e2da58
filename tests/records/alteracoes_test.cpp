// What the records' own rules do to a value, as the account of changes sees it: one value per
// rule, the line it adds (destination table, column, kind) and the example it keeps; values the
// rules leave alone add nothing.

#include "records/UAlteracoes.h"
#include "records/UCliente.h"
#include "records/UClienteAdicionais.h"
#include "records/UEstoque.h"
#include "records/UEstoqueAdicionais.h"
#include "records/UFornecedores.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One expected count line. The table and column are Latin-1 names compared with
// QString::fromLatin1, the kind is the rule that fired, and origem and gravado are the value
// before and after that rule in the single example the line must keep.
struct Esperada {
    const char* tabela;
    const char* coluna;
    TTipoAlteracao tipo;
    QString origem;
    QString gravado;
};

// One table row: criar makes a fresh record, propriedade names the column given to atribuir, and
// esperadas lists the lines in the order contagens() must return them. An empty esperadas means
// the rules leave the value alone and no line may appear.
struct Caso {
    const char* nome;
    std::function<std::unique_ptr<TRegistro>()> criar;
    const char* propriedade;
    TValor valor;
    std::vector<Esperada> esperadas;
};

// A factory rather than a record, so each call to criar gives a new default-constructed R. The
// case list is static and shared by both tests, so one stored record would carry one run's state
// into the next.
template <class R>
std::function<std::unique_ptr<TRegistro>()> registro() {
    return [] { return std::make_unique<R>(); };
}

// n copies of c, for example repetir('A', 3) gives "AAA"; the cases use it for values just past a
// column's length.
QString repetir(char c, int n) { return QString(n, QLatin1Char(c)); }

// Opens a collection on a new TAlteracoes, assigns one value, takes the collected items and counts
// them as one saved row. The collection must exist before atribuir so the setter's changes land in
// it, and retirar runs inside the block, before the collection is destroyed. With silencio true
// the second test expects an empty result.
std::vector<TAlteracoes::Contagem> contarUmValor(const Caso& caso, bool silencio = false) {
    TAlteracoes conta;
    auto r = caso.criar();
    TAlteracoesRegistro alteracoes;
    // Every example in the first test must carry this code back (exemplos[0].codigo == 7).
    alteracoes.codigo = 7;
    {
        TColetaAlteracoes coleta(conta);
        coleta.definirSilencio(silencio);
        // The property is named as text, so the record's own setter for that column runs and
        // applies its rules.
        r->atribuir(QString::fromLatin1(caso.propriedade), caso.valor);
        alteracoes.itens = coleta.retirar();
    }
    // Counting as saved gives each line gravadas 1 and recusadas 0, which the first test checks.
    conta.contarGravado(alteracoes);
    return conta.contagens();
}

const std::vector<Caso>& casos() {
    using T = TTipoAlteracao;
    // Built once and shared by both tests. Worked numbers: NOME of 100 'A' is kept as 75, BARRAS
    // of 20 digits as 14, and DIA_ACERTO 0 becomes "1". A raw CNPJ yields two lines in this order:
    // the formatting, then FIS_JUR "J", whose origem is the already formatted document. A CPF in
    // the vendor's CNPJ column is moved and formatted as a CPF. The vendor's telephone is left as
    // it came.
    static const std::vector<Caso> lista = {
        {"nome longo do cliente",
         registro<TCliente>(),
         "NOME",
         repetir('A', 100),
         {{"CLIENTES", "NOME", T::TextoCortado, repetir('A', 100), repetir('A', 75)}}},
        {"nome curto do cliente", registro<TCliente>(), "NOME", QStringLiteral("ANA"), {}},
        {"fantasia longa",
         registro<TCliente>(),
         "FANTASIA",
         repetir('B', 80),
         {{"CLIENTES", "FANTASIA", T::TextoCortado, repetir('B', 80), repetir('B', 75)}}},
        {"telefone com DDD sem máscara",
         registro<TCliente>(),
         "TELEFONE",
         QStringLiteral("3133221100"),
         {{"CLIENTES", "TELEFONE", T::TelefoneFormatado, QStringLiteral("3133221100"),
           QStringLiteral("(31)3322-1100")}}},
        {"telefone já no formato", registro<TCliente>(), "TELEFONE", QStringLiteral("(31)3322-1100"), {}},
        {"telefone só com pontuação",
         registro<TCliente>(),
         "FAX",
         QStringLiteral("(-)"),
         {{"CLIENTES", "FAX", T::TelefoneEsvaziado, QStringLiteral("(-)"), QString()}}},
        {"telefone vazio", registro<TCliente>(), "CELULAR", QString(), {}},
        {"recado de oito dígitos",
         registro<TClienteAdicionais>(),
         "TELEFONE_RECADO",
         QStringLiteral("33221100"),
         {{"CLI_ADICIONAIS", "TELEFONE_RECADO", T::TelefoneFormatado, QStringLiteral("33221100"),
           QStringLiteral("3322-1100")}}},
        {"CNPJ só com dígitos",
         registro<TCliente>(),
         "CNPJ",
         QStringLiteral("12345678000190"),
         {{"CLIENTES", "CNPJ", T::DocumentoFormatado, QStringLiteral("12345678000190"),
           QStringLiteral("12.345.678/0001-90")},
          {"CLIENTES", "FIS_JUR", T::FisJurDerivado, QStringLiteral("12.345.678/0001-90"), QStringLiteral("J")}}},
        {"CNPJ já no formato",
         registro<TCliente>(),
         "CNPJ",
         QStringLiteral("12.345.678/0001-90"),
         {{"CLIENTES", "FIS_JUR", T::FisJurDerivado, QStringLiteral("12.345.678/0001-90"), QStringLiteral("J")}}},
        {"CPF de dez dígitos",
         registro<TCliente>(),
         "CPF",
         QStringLiteral("1234567890"),
         {{"CLIENTES", "CPF", T::DocumentoInvalido, QStringLiteral("1234567890"), QString()}}},
        {"CPF ISENTO",
         registro<TCliente>(),
         "CPF",
         QStringLiteral("ISENTO"),
         {{"CLIENTES", "CPF", T::DocumentoInvalido, QStringLiteral("ISENTO"), QString()}}},
        {"CPF já no formato", registro<TCliente>(), "CPF", QStringLiteral("123.456.789-01"), {}},
        {"CPF na coluna CNPJ do vendedor",
         registro<TVendedor>(),
         "CNPJ",
         QStringLiteral("12345678901"),
         {{"VENDEDOR", "CNPJ", T::DocumentoMovido, QStringLiteral("12345678901"), QStringLiteral("123.456.789-01")}}},
        {"CNPJ na coluna CPF da transportadora",
         registro<TTransportadora>(),
         "CPF",
         QStringLiteral("12.345.678/0001-90"),
         {{"TRANSPORTADORA", "CPF", T::DocumentoMovido, QStringLiteral("12.345.678/0001-90"),
           QStringLiteral("12.345.678/0001-90")},
          {"TRANSPORTADORA", "FIS_JUR", T::FisJurDerivado, QStringLiteral("12.345.678/0001-90"), QStringLiteral("J")}}},
        {"CNPJ de treze dígitos do fornecedor",
         registro<TFornecedores>(),
         "CNPJ",
         QStringLiteral("1234567800019"),
         {{"FORNECEDORES", "CNPJ", T::DocumentoInvalido, QStringLiteral("1234567800019"), QString()}}},
        {"telefone do fornecedor",
         registro<TFornecedores>(),
         "TELEFONE",
         QStringLiteral("3133221100"),
         {{"FORNECEDORES", "TELEFONE", T::TelefoneFormatado, QStringLiteral("3133221100"),
           QStringLiteral("(31)3322-1100")}}},
        {"telefone do vendedor fica como veio", registro<TVendedor>(), "TELEFONE", QStringLiteral("3133221100"), {}},
        {"dia de acerto zero",
         registro<TCliente>(),
         "DIA_ACERTO",
         0,
         {{"CLIENTES", "DIA_ACERTO", T::ValorPadrao, QStringLiteral("0"), QStringLiteral("1")}}},
        {"dia de acerto dez", registro<TCliente>(), "DIA_ACERTO", 10, {}},
        {"código de barras de vinte",
         registro<TEstoque>(),
         "BARRAS",
         repetir('7', 20),
         {{"ESTOQUE", "BARRAS", T::TextoCortado, repetir('7', 20), repetir('7', 14)}}},
        {"código de barras EAN13", registro<TEstoque>(), "BARRAS", QStringLiteral("7891234567895"), {}},
        {"barras dos dados fiscais",
         registro<TEstoqueAdicionais>(),
         "BARRAS",
         repetir('8', 16),
         {{"EST_ADICIONAIS", "BARRAS", T::TextoCortado, repetir('8', 16), repetir('8', 14)}}},
        {"descrição em branco",
         registro<TEstoque>(),
         "DESCRICAO",
         QStringLiteral("   "),
         {{"ESTOQUE", "DESCRICAO", T::ValorPadrao, QStringLiteral("   "), QStringLiteral("CONVERTIDO SEM DESCRIÇÃO")}}},
        {"unidade vazia",
         registro<TEstoque>(),
         "UND_V",
         QString(),
         {{"ESTOQUE", "UND_V", T::ValorPadrao, QString(), QStringLiteral("UN")}}},
        {"unidade CX", registro<TEstoque>(), "UND_V", QStringLiteral("CX"), {}},
        {"situação F",
         registro<TEstoqueAdicionais>(),
         "ST",
         QStringLiteral("F"),
         {{"EST_ADICIONAIS", "ST", T::SituacaoRecodificada, QStringLiteral("F"), QStringLiteral("010")}}},
        {"situação desconhecida",
         registro<TEstoqueAdicionais>(),
         "ST",
         QStringLiteral("5"),
         {{"EST_ADICIONAIS", "ST", T::SituacaoRecodificada, QStringLiteral("5"), QStringLiteral("000")}}},
        {"situação 060", registro<TEstoqueAdicionais>(), "ST", QStringLiteral("060"), {}},
    };
    return lista;
}

}  // namespace

// Each case must give exactly its expected lines, in order, each with one saved row, no refused
// rows and one example.
TEST(Alteracoes, EachRuleThatChangesAValueAddsItsLineAndExample) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        const auto contagens = contarUmValor(caso);
        // ASSERT_EQ returns from the whole test, so a count mismatch stops the cases after it as
        // well.
        ASSERT_EQ(contagens.size(), caso.esperadas.size());
        for (size_t i = 0; i < contagens.size(); ++i) {
            const auto& c = contagens[i];
            const Esperada& e = caso.esperadas[i];
            EXPECT_EQ(c.tabela, QString::fromLatin1(e.tabela));
            EXPECT_EQ(c.coluna, QString::fromLatin1(e.coluna));
            // On a wrong kind the message adds descreverAlteracao's text for the kind actually
            // counted.
            EXPECT_EQ(c.tipo, e.tipo) << descreverAlteracao(c.tipo).toStdString();
            EXPECT_EQ(c.gravadas, 1);
            EXPECT_EQ(c.recusadas, 0);
            // One saved row can leave at most one example, so any other size is already a failure.
            ASSERT_EQ(c.exemplos.size(), 1u);
            EXPECT_EQ(c.exemplos[0].origem, e.origem);
            EXPECT_EQ(c.exemplos[0].gravado, e.gravado);
            EXPECT_EQ(c.exemplos[0].codigo, 7);
        }
    }
}

// A silenced collection must count nothing for any case. The same assignments with no collection
// open must run their rules without needing one, and no collection may remain current at the end.
TEST(Alteracoes, NothingIsCountedWithoutAnOpenCollectionOrWhileSilenced) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        // Same run as the first test, only silenced; every case, including those with expected
        // lines, must give no counts.
        EXPECT_TRUE(contarUmValor(caso, true).empty());
        // Outside a collection the setters only apply their rules.
        auto r = caso.criar();
        r->atribuir(QString::fromLatin1(caso.propriedade), caso.valor);
    }
    // By now every TColetaAlteracoes made above has gone out of scope, and the test requires that
    // none is still reported as current.
    EXPECT_EQ(TColetaAlteracoes::atual(), nullptr);
}

// Five saved rows each cut NOME, one refused row also cuts it, and one refused row is short. This
// checks that the example list stops at three, that refused rows are counted apart from saved
// ones, and that they can be taken back.
TEST(Alteracoes, ExamplesStopAtThreeRefusedRowsCountApartAndGoBackForARetry) {
    TAlteracoes conta;
    // Builds one row's change list: a fresh customer, setNOME inside a collection opened on conta,
    // and retirar before the collection is destroyed at the lambda's end.
    auto umaLinha = [&](int codigo, const QString& nome) {
        TCliente cliente;
        TAlteracoesRegistro alteracoes;
        alteracoes.codigo = codigo;
        TColetaAlteracoes coleta(conta);
        cliente.setNOME(nome);
        alteracoes.itens = coleta.retirar();
        return alteracoes;
    };
    // Codes 1 to 5 get names of 76 to 80 'A', each over 75, so each adds to the same CLIENTES.NOME
    // cut line.
    for (int codigo = 1; codigo <= 5; ++codigo) conta.contarGravado(umaLinha(codigo, repetir('A', 75 + codigo)));
    // 90 'B' is also cut, so this refused row has one change.
    conta.guardarRecusado(umaLinha(6, repetir('B', 90)));
    // "CURTO" is not cut, so this row has no items but is still kept as refused.
    conta.guardarRecusado(umaLinha(7, QStringLiteral("CURTO")));

    auto contagens = conta.contagens();
    // A single line, because both refused rows and all saved rows touch only the same column and
    // rule.
    ASSERT_EQ(contagens.size(), 1u);
    EXPECT_EQ(contagens[0].gravadas, 5);
    EXPECT_EQ(contagens[0].recusadas, 1);
    // Three examples from five saved rows: the third is code 3, whose name was 75 + 3 = 78 'A'.
    // Rows 4 and 5 and the refused row add none.
    ASSERT_EQ(contagens[0].exemplos.size(), 3u);
    EXPECT_EQ(contagens[0].exemplos[2].codigo, 3);
    EXPECT_EQ(contagens[0].exemplos[2].origem, repetir('A', 78));

    // Both refused rows go back, in the order of the grid, the unchanged one included.
    const auto recusados = conta.retirarRecusados();
    // Both refused rows come back in the order they were kept: 6 with its one change, then 7 with
    // none.
    ASSERT_EQ(recusados.size(), 2u);
    EXPECT_EQ(recusados[0].codigo, 6);
    EXPECT_EQ(recusados[0].itens.size(), 1u);
    EXPECT_TRUE(recusados[1].itens.empty());
    // Taking the refused rows back clears their count, while the line stays for its five saved
    // rows.
    contagens = conta.contagens();
    ASSERT_EQ(contagens.size(), 1u);
    EXPECT_EQ(contagens[0].recusadas, 0);

    // limpar empties the account: no lines and no refused rows are left to take.
    conta.limpar();
    EXPECT_TRUE(conta.vazio());
    EXPECT_TRUE(conta.retirarRecusados().empty());
}
