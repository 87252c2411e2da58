// The setters' rules: cuts, documents, phones, fixed and derived fields, bar codes, tax situation.

#include "records/UCliente.h"
#include "records/UClienteAdicionais.h"
#include "records/UEstoque.h"
#include "records/UEstoqueAdicionais.h"
#include "records/UFornecedores.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Reads a field through the name-based obter and takes its QString alternative. std::get throws
// std::bad_variant_access if the field holds a number or a date, so only text fields should go
// through here.
QString texto(const TRegistro& r, const char* nome) { return std::get<QString>(r.obter(QString::fromLatin1(nome))); }

// One record kind under test. nome labels failures, and criar builds a fresh instance behind the
// TBaseClass interface, so every kind is driven only by field names.
struct Tipo {
    const char* nome;
    std::function<std::unique_ptr<TBaseClass>()> criar;
    // When false, the test checks that the kind has no FIS_JUR field at all (indicePropriedade
    // gives -1), not that the field holds some value.
    bool marcaFisJur;
};

// These four kinds share the CNPJ/CPF and phone setters. TFornecedores and TVendedor carry no
// FIS_JUR.
const Tipo tiposComDocumentos[] = {
    {"TCliente", [] { return std::make_unique<TCliente>(); }, true},
    {"TTransportadora", [] { return std::make_unique<TTransportadora>(); }, true},
    {"TFornecedores", [] { return std::make_unique<TFornecedores>(); }, false},
    {"TVendedor", [] { return std::make_unique<TVendedor>(); }, false},
};

// Each case applies its assignments in order to one fresh record, then checks both columns. A
// value is placed by its digit count, not by the column it was typed into. Fourteen digits become
// a formatted CNPJ ("12345678000190" -> "12.345.678/0001-90") and eleven become a formatted CPF.
// Thirteen or ten digits, ISENTO and blanks store nothing. FIS_JUR is J when a CNPJ is stored and
// F otherwise. An empty CPF after a CNPJ leaves the CNPJ in place.
TEST(RegrasDeDocumentos, CnpjECpfTrocamDeColunaEMarcamPessoaOuEmpresa) {
    struct Caso {
        // A list of (field, value) pairs rather than one value per column, so a case can write the
        // same column twice.
        std::vector<std::pair<const char*, const char*>> atribuicoes;
        const char* cnpj;
        const char* cpf;
        const char* fisJur;
    } casos[] = {
        {{{"CNPJ", "12.345.678/0001-90"}, {"CPF", ""}}, "12.345.678/0001-90", "", "J"},
        {{{"CNPJ", "1234567800019"}, {"CPF", ""}}, "", "", "F"},
        {{{"CNPJ", "123.456.789-01"}, {"CPF", ""}}, "", "123.456.789-01", "F"},
        {{{"CNPJ", ""}, {"CPF", "12345678000190"}}, "12.345.678/0001-90", "", "J"},
        {{{"CNPJ", ""}, {"CPF", "ISENTO"}}, "", "", "F"},
        {{{"CNPJ", "ISENTO"}, {"CPF", "  "}}, "", "", "F"},
        {{{"CNPJ", "12345678000190"}, {"CPF", "12345678901"}}, "12.345.678/0001-90", "123.456.789-01", "J"},
        // A CPF typed into the CNPJ column leaves the CNPJ already stored alone.
        {{{"CNPJ", "12345678000190"}, {"CNPJ", "12345678901"}}, "12.345.678/0001-90", "123.456.789-01", "J"},
        {{{"CPF", "12345678901"}, {"CPF", "12345678000190"}}, "12.345.678/0001-90", "123.456.789-01", "J"},
        {{{"CPF", "1234567890"}}, "", "", "F"},
    };
    // Every case runs against every kind, so the four setters must agree on these rules. A kind
    // added to tiposComDocumentos is checked against all ten cases.
    for (const Tipo& tipo : tiposComDocumentos) {
        for (const Caso& caso : casos) {
            // A fresh record per case keeps an earlier case's value from sitting in the other
            // column.
            auto r = tipo.criar();
            // rastro spells out the kind and the assignments, e.g. "TCliente CNPJ=12345678000190
            // CPF=". SCOPED_TRACE attaches it to every failing expectation below it in this
            // iteration.
            std::string rastro = tipo.nome;
            for (const auto& [campo, valor] : caso.atribuicoes) {
                r->atribuir(QString::fromLatin1(campo), QString::fromLatin1(valor));
                rastro += std::string(" ") + campo + "=" + valor;
            }
            SCOPED_TRACE(rastro);
            EXPECT_EQ(texto(*r, "CNPJ"), QString::fromLatin1(caso.cnpj));
            EXPECT_EQ(texto(*r, "CPF"), QString::fromLatin1(caso.cpf));
            if (tipo.marcaFisJur)
                EXPECT_EQ(texto(*r, "FIS_JUR"), QString::fromLatin1(caso.fisJur));
            else
                EXPECT_EQ(r->indicePropriedade(QStringLiteral("FIS_JUR")), -1);
        }
    }
}

// An empty FIS_JUR falls back to F, while an explicit J is kept.
TEST(RegrasDeDocumentos, FisJurVazioViraPessoa) {
    TCliente c;
    c.setFIS_JUR(QString());
    EXPECT_EQ(c.FIS_JUR(), QStringLiteral("F"));
    TTransportadora t;
    t.setFIS_JUR(QStringLiteral("J"));
    EXPECT_EQ(t.FIS_JUR(), QStringLiteral("J"));
}

// On TCliente, TFornecedores and TTransportadora, phones are rewritten as (area)prefix-suffix and
// a leading zero on the area code is dropped: "(031) 3322-1100" -> "(31)3322-1100". Ten digits
// split 2+4+4, eleven split 2+4+5 ("31988776655" -> "(31)9887-76655"), and eight get only the
// dash. TVendedor keeps phones exactly as typed.
TEST(RegrasDeTelefones, FormatadosSalvoNoVendedor) {
    struct Caso {
        const char* tipo;
        const char* campo;
        const char* entrada;
        const char* guardado;
    } casos[] = {
        {"TCliente", "TELEFONE", "(31)3322-1100", "(31)3322-1100"},
        {"TCliente", "FAX", "(031) 3322-1100", "(31)3322-1100"},
        {"TCliente", "CELULAR", "31988776655", "(31)9887-76655"},
        {"TFornecedores", "TELEFONE", "3133221100", "(31)3322-1100"},
        {"TTransportadora", "FAX", "33221100", "3322-1100"},
        {"TVendedor", "TELEFONE", "3133221100", "3133221100"},
        {"TVendedor", "CELULAR", "(031) 3322-1100", "(031) 3322-1100"},
    };
    for (const Caso& c : casos) {
        for (const Tipo& tipo : tiposComDocumentos) {
            // The kind is found by name in tiposComDocumentos. A case naming a kind missing from
            // that table runs no expectation at all, so new cases must use one of its four names.
            if (QLatin1String(tipo.nome) != QLatin1String(c.tipo)) continue;
            auto r = tipo.criar();
            r->atribuir(QString::fromLatin1(c.campo), QString::fromLatin1(c.entrada));
            EXPECT_EQ(texto(*r, c.campo), QString::fromLatin1(c.guardado)) << c.tipo << " " << c.campo;
        }
    }
    // TClienteAdicionais keeps an eight-digit recado number that is already in dashed form.
    TClienteAdicionais a;
    a.setTELEFONE_RECADO(QStringLiteral("3322-1100"));
    EXPECT_EQ(a.TELEFONE_RECADO(), QStringLiteral("3322-1100"));
}

// On TCliente, NOME, FANTASIA and CONTATO are cut to their first 75 characters. TFornecedores
// keeps all 100 characters of NOME, as checked at the end.
TEST(RegrasDoCliente, CortesCreditoEDiaDeAcerto) {
    TCliente c;
    const QString cem(100, QLatin1Char('A'));
    c.setNOME(cem);
    c.setFANTASIA(cem);
    c.setCONTATO(cem);
    EXPECT_EQ(c.NOME(), QString(75, QLatin1Char('A')));
    EXPECT_EQ(c.FANTASIA().size(), 75);
    EXPECT_EQ(c.CONTATO().size(), 75);

    struct {
        double limite;
        int conceder;
    } creditos[] = {{500, 1}, {0.01, 1}, {0, 0}, {-10, 0}};
    // One record is reused, which shows CONCEDER_CREDITO is recomputed on every LIMITE_CREDITO
    // assignment. Any positive limit, down to 0.01, gives 1; zero or a negative limit turns it
    // back to 0.
    for (const auto& caso : creditos) {
        c.setLIMITE_CREDITO(caso.limite);
        EXPECT_EQ(c.CONCEDER_CREDITO(), caso.conceder) << caso.limite;
    }
    // A DIA_ACERTO of 0 is raised to 1; a valid day such as 10 is kept.
    c.setDIA_ACERTO(0);
    EXPECT_EQ(c.DIA_ACERTO(), 1);
    c.setDIA_ACERTO(10);
    EXPECT_EQ(c.DIA_ACERTO(), 10);

    TFornecedores f;
    f.setNOME(cem);
    EXPECT_EQ(f.NOME(), cem);
}

// These are fields the record fills itself. Each case reads the value on a fresh record, assigns a
// different value through atribuir, and checks that the first value is still there. ULTIMA_COMPRA
// shows a given date being dropped, leaving an invalid QDateTime.
TEST(RegrasFixas, CamposQueORegistroPreencheIgnoramOValorDado) {
    struct Caso {
        // The factories return TRegistro pointers, so obter and atribuir by field name work on any
        // kind.
        std::function<std::unique_ptr<TRegistro>()> criar;
        const char* campo;
        TValor dado;
        TValor guardado;
    };
    const auto cliente = [] { return std::make_unique<TCliente>(); };
    const auto estoque = [] { return std::make_unique<TEstoque>(); };
    const auto adicionais = [] { return std::make_unique<TEstoqueAdicionais>(); };
    const auto fornecedor = [] { return std::make_unique<TFornecedores>(); };
    const auto vendedor = [] { return std::make_unique<TVendedor>(); };
    const auto grupo = [] { return std::make_unique<TGrupos>(); };
    const auto transportadora = [] { return std::make_unique<TTransportadora>(); };
    const Caso casos[] = {
        {cliente, "TIPO", QStringLiteral("X"), QStringLiteral("C")},
        {cliente, "ATIVO", 0, 1},
        {cliente, "OPERADOR", 9, 0},
        {transportadora, "ATIVO", 0, 1},
        {fornecedor, "ATIVO", 0, 1},
        {fornecedor, "JUROS", 2.5, 0.0},
        {fornecedor, "A_PAGAR", 2.5, 0.0},
        {vendedor, "TIPO_COMISSAO", QStringLiteral("X"), QStringLiteral("T")},
        {vendedor, "RECEBER", QStringLiteral("S"), QStringLiteral("N")},
        {vendedor, "TOTAL_COMANDA", 3.0, 0.0},
        {vendedor, "ATIVO", 0, 1},
        {estoque, "FONTE_BARRAS", QStringLiteral("X"), QString()},
        {estoque, "FATOR", QStringLiteral("X"), QStringLiteral("NULO")},
        {estoque, "QTD_PARCELAS", 5, 1},
        {estoque, "ATIVO", 0, 1},
        {estoque, "USA_SERIAL", 1, 0},
        {estoque, "QTD_PED_COMPRA", 4.0, 0.0},
        {adicionais, "TIPOISSQN", QStringLiteral("S"), QStringLiteral("N")},
        {adicionais, "TIPO_UND", QStringLiteral("X"), QStringLiteral("Quantia")},
        {adicionais, "TOTALIZADOR", QStringLiteral("X"), QStringLiteral("-1")},
        {adicionais, "CODIGO_CONTABIL", QStringLiteral("X"), QString()},
        {adicionais, "ULTIMO_PRECO", 5.0, 0.0},
        {adicionais, "ULTIMA_COMPRA", QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime()},
        {grupo, "CONTROLE", QStringLiteral("X"), QString()},
        {grupo, "IMPRESSORA_AVANCO", 2, 0},
    };
    for (const Caso& c : casos) {
        auto r = c.criar();
        // The rule holds before any assignment, too.
        EXPECT_EQ(r->obter(QString::fromLatin1(c.campo)), c.guardado) << c.campo;
        r->atribuir(QString::fromLatin1(c.campo), c.dado);
        EXPECT_EQ(r->obter(QString::fromLatin1(c.campo)), c.guardado) << c.campo;
    }
    // ULTIMA_ALTERACAO is filled from the clock when the record is made, so only its date is
    // compared with today's.
    TEstoqueAdicionais a;
    EXPECT_EQ(a.ULTIMA_ALTERACAO().date(), QDate::currentDate());
}

// UND_C copies UND_V: setting KG after " CX" still reads " CX", and an empty UND_V gives UN in
// both. Leading spaces survive in units and descriptions; only an all-blank description is
// replaced. PRECO_REV and PRECO_PZ_REV likewise copy the consumer prices 9.9 and 10.5 and ignore
// the 1 assigned.
TEST(RegrasDoEstoque, CopiasDescricaoUnidadeECodigoDeBarras) {
    TEstoque e;
    e.setUND_V(QString());
    EXPECT_EQ(e.UND_V(), QStringLiteral("UN"));
    EXPECT_EQ(e.UND_C(), QStringLiteral("UN"));
    e.setUND_V(QStringLiteral(" CX"));
    e.setUND_C(QStringLiteral("KG"));
    EXPECT_EQ(e.UND_C(), QStringLiteral(" CX"));
    e.setDESCRICAO(QStringLiteral("   "));
    EXPECT_EQ(e.DESCRICAO(), QStringLiteral("CONVERTIDO SEM DESCRIÇÃO"));
    e.setDESCRICAO(QStringLiteral(" CAFE "));
    EXPECT_EQ(e.DESCRICAO(), QStringLiteral(" CAFE "));
    e.setPRECO_CONS(9.9);
    e.setPRECO_PZ_CONS(10.5);
    e.setPRECO_REV(1);
    e.setPRECO_PZ_REV(1);
    EXPECT_EQ(e.PRECO_REV(), 9.9);
    EXPECT_EQ(e.PRECO_PZ_REV(), 10.5);

    // Bar codes are trimmed, then cut to 14 characters. PADRAO_BARRAS follows the trimmed length:
    // 13 gives EAN13, 8 gives EAN8 (" 12345678 " trims to 8), and any other length, empty
    // included, gives Outro. The 20-digit input keeps "12345678901234" and is Outro.
    struct {
        const char* entrada;
        const char* barras;
        const char* padrao;
    } barras[] = {
        {"7891234567895", "7891234567895", "EAN13"},
        {" 12345678 ", "12345678", "EAN8"},
        {"123", "123", "Outro"},
        {"", "", "Outro"},
        {"12345678901234567890", "12345678901234", "Outro"},
    };
    // The same record is reused, so each setBARRAS must recompute PADRAO_BARRAS rather than keep
    // the previous standard.
    for (const auto& caso : barras) {
        e.setBARRAS(QString::fromLatin1(caso.entrada));
        EXPECT_EQ(e.BARRAS(), QString::fromLatin1(caso.barras)) << caso.entrada;
        EXPECT_EQ(e.PADRAO_BARRAS(), QString::fromLatin1(caso.padrao)) << caso.entrada;
    }
    // An empty PADRAO_BARRAS assigned directly falls back to Outro.
    e.setPADRAO_BARRAS(QString());
    EXPECT_EQ(e.PADRAO_BARRAS(), QStringLiteral("Outro"));

    // The extra record applies the same trim and 14-character cut: the 17-digit
    // "78912345678951234" keeps its first 14.
    TEstoqueAdicionais a;
    a.setBARRAS(QStringLiteral("  78912345678951234 "));
    EXPECT_EQ(a.BARRAS(), QStringLiteral("78912345678951"));
}

// ST keeps known three-digit codes and maps other inputs onto codes: F -> 010, N -> 041, ISENTO
// and lower-case fi -> 040, and anything unrecognised ("102", "5", empty) -> 000. TRIBUTACAO
// follows the stored code: 010, 030, 060 and 070 give Substituição tributária; 040 gives Isenção;
// 041, 050 and 051 give Não incidência; the rest give Normal.
TEST(RegrasDoEstoque, SituacaoTributaria) {
    struct {
        const char* entrada;
        const char* st;
        const char* tributacao;
    } casos[] = {
        {"060", "060", "Substituição tributária"},
        {"010", "010", "Substituição tributária"},
        {"030", "030", "Substituição tributária"},
        {"070", "070", "Substituição tributária"},
        {"F", "010", "Substituição tributária"},
        {"000", "000", "Normal"},
        {"020", "020", "Normal"},
        {"090", "090", "Normal"},
        {"040", "040", "Isenção"},
        {"N", "041", "Não incidência"},
        {"050", "050", "Não incidência"},
        {"051", "051", "Não incidência"},
        {"ISENTO", "040", "Isenção"},
        {"fi", "040", "Isenção"},
        {"102", "000", "Normal"},
        {"5", "000", "Normal"},
        {"", "000", "Normal"},
    };
    for (const auto& caso : casos) {
        TEstoqueAdicionais a;
        a.setST(QString::fromLatin1(caso.entrada));
        EXPECT_EQ(a.ST(), QString::fromLatin1(caso.st)) << caso.entrada;
        // The expected labels hold accented UTF-8 literals, hence fromUtf8 where the ASCII columns
        // use fromLatin1.
        EXPECT_EQ(a.TRIBUTACAO(), QString::fromUtf8(caso.tributacao)) << caso.entrada;
    }
    // A non-zero ISSQN_ALIQ (2 here) replaces the ST-derived label with ISS, while zero leaves
    // Substituição tributária for ST 060. The label follows an ISSQN_ALIQ change made after ST was
    // set.
    TEstoqueAdicionais a;
    a.setST(QStringLiteral("060"));
    a.setISSQN_ALIQ(0);
    EXPECT_EQ(a.TRIBUTACAO(), QStringLiteral("Substituição tributária"));
    a.setISSQN_ALIQ(2);
    EXPECT_EQ(a.TRIBUTACAO(), QStringLiteral("ISS"));
}

// GRUPO is derived from CODIGO, and the text passed to setGRUPO is ignored. Codes are zero-padded
// to four digits (5 -> "0005"), longer codes are kept whole (12345), and a negative code keeps its
// sign ahead of the padding (-5 -> "-0005"). Each case sets CODIGO before GRUPO.
TEST(RegrasDosGrupos, GrupoSegueOCodigoComQuatroDigitos) {
    struct {
        int codigo;
        const char* grupo;
    } casos[] = {{5, "0005"}, {7, "0007"}, {0, "0000"}, {12345, "12345"}, {-5, "-0005"}};
    for (const auto& caso : casos) {
        TGrupos g;
        g.setCODIGO(caso.codigo);
        g.setGRUPO(QStringLiteral("ignored"));
        EXPECT_EQ(g.GRUPO(), QString::fromLatin1(caso.grupo)) << caso.codigo;
    }
    // TSeriais also has a GRUPO, but as a plain integer stored as given.
    TSeriais s;
    s.setGRUPO(3);
    EXPECT_EQ(s.GRUPO(), 3);
}

}  // namespace
