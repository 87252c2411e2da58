// The wizard's record prototypes: made once, kept across calls, and kept alive by whoever still
// holds them after the window clears its references.

#include "mapped/UPrototipos.h"
#include "records/UAssociacoes.h"
#include "records/UCliente.h"
#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"
#include "records/UEstoque.h"
#include "records/UEstoqueAdicionais.h"
#include "records/UFornecedorAdicionais.h"
#include "records/UFornecedorEnderecos.h"
#include "records/UFornecedores.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UUnidades.h"
#include "records/UVendedor.h"
#include "tests/support/TestSupport.h"

#include <set>

namespace {

// Exercises TPrototipos through the smart-pointer members that instanciarClasses fills and
// detruirClasses resets, and through the lookups conjuntoDe, principalDe and registrosDe, which
// turn a destination table name into an association set or a list of records. Each test builds its
// own TPrototipos, so no state passes between tests. The set conjuntoDe returns is the same object
// the main record's associacoes() gives, so items added through either survive a second
// instanciarClasses.
const char* const tabelasDestino[] = {"Clientes", "Estoque",        "Fornecedores", "Grupos",
                                      "Seriais",  "Transportadora", "Vendedor"};

TEST(Prototipos, NothingExistsBeforeTheFirstCall) {
    TPrototipos p;
    EXPECT_FALSE(p.cliente);
    EXPECT_FALSE(p.fornecedorEnderecos);
    for (const char* t : tabelasDestino) {
        EXPECT_EQ(p.conjuntoDe(t), nullptr) << t;
        EXPECT_TRUE(p.registrosDe(t).empty()) << t;
    }
}

TEST(Prototipos, TwelveAreMadeEachMainOneWithItsOwnSet) {
    TPrototipos p;
    p.instanciarClasses();
    EXPECT_TRUE(p.cliente && p.clienteAdicionais && p.clienteEnderecos && p.vendedor && p.transportadora && p.estoque &&
                p.estoqueAdicionais && p.grupos && p.seriais && p.fornecedores && p.fornecedorAdicionais &&
                p.fornecedorEnderecos);
    // Unidades is left unmade by instanciarClasses, which is why its set lookup below is null as
    // well.
    EXPECT_FALSE(p.unidades);

    std::set<TAssocia*> conjuntos;
    for (const char* t : tabelasDestino) {
        // Upper-casing the name shows that conjuntoDe matches table names without regard to case.
        TAssocia* c = p.conjuntoDe(QString(t).toUpper());
        ASSERT_NE(c, nullptr) << t;
        EXPECT_EQ(c, p.principalDe(t)->associacoes()) << t;
        conjuntos.insert(c);
    }
    // Seven distinct pointers for seven tables prove that no two tables share one set.
    EXPECT_EQ(conjuntos.size(), 7u);
    EXPECT_EQ(p.conjuntoDe("Unidades"), nullptr);

    // The main record comes first and its sub-records follow in a fixed order; lower-case names
    // still match, and an unknown table gives an empty list.
    const std::pair<const char*, std::vector<const TRegistro*>> listas[] = {
        {"clientes", {p.cliente.get(), p.clienteAdicionais.get(), p.clienteEnderecos.get()}},
        {"Estoque", {p.estoque.get(), p.estoqueAdicionais.get()}},
        {"Fornecedores", {p.fornecedores.get(), p.fornecedorAdicionais.get(), p.fornecedorEnderecos.get()}},
        {"vendedor", {p.vendedor.get()}},
        {"outra", {}},
    };
    for (const auto& [tabela, esperado] : listas) EXPECT_EQ(p.registrosDe(tabela), esperado) << tabela;
}

TEST(Prototipos, CallingAgainKeepsThePrototypesAndTheirTies) {
    TPrototipos p;
    p.instanciarClasses();
    const TCliente* antes = p.cliente.get();
    p.conjuntoDe("Clientes")->adicionar(std::make_unique<TItemAssociacao>("RAZAO", "NOME", "CLIFOR"));
    p.conjuntoDe("Grupos")->adicionar(std::make_unique<TItemAssociacao>("DESCR", "DESCRICAO", "GRUPOS"));

    p.instanciarClasses();
    EXPECT_EQ(p.cliente.get(), antes);
    // The description lists each tie as destination, arrow, source and table, with a trailing
    // space, so this exact text proves the added item is still there.
    EXPECT_EQ(p.conjuntoDe("Clientes")->listarDescricoes(), QStringLiteral("NOME <- RAZAO (CLIFOR) "));
    EXPECT_EQ(p.conjuntoDe("Grupos")->contar(), 1);
}

TEST(Prototipos, ClearingTheReferencesSparesObjectsARunStillHolds) {
    TPrototipos p;
    p.instanciarClasses();
    p.conjuntoDe("Estoque")->adicionar(std::make_unique<TItemAssociacao>("DESCR", "DESCRICAO", "PRODUTOS"));
    // A copy of the shared_ptr keeps the record and its set alive after the prototypes drop
    // theirs.
    const std::shared_ptr<TEstoque> emUso = p.estoque;  // what a running pass keeps

    p.detruirClasses();
    EXPECT_FALSE(p.cliente);
    EXPECT_FALSE(p.estoque);
    EXPECT_EQ(p.conjuntoDe("Estoque"), nullptr);
    ASSERT_EQ(emUso->associacoes()->contar(), 1);
    // The source select is still built from the tie added before the clear, so the held object is
    // intact.
    EXPECT_EQ(emUso->montarSelectOrigem(), QStringLiteral("select  '' as coringa,PRODUTOS.\"DESCR\" from PRODUTOS"));
}

}  // namespace
