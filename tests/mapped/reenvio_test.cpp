// A refused row sent back from the rejects grid, as "Executar Novamente" sends it: unedited it is
// the same row (the same values, refused for the same reason); with the refused cell corrected it
// is written, and the destination then holds what a run without the refusal writes. One case per
// record kind, each row passing through the rules of its kind (defaults, recodings, cuts,
// documents, phones, derived columns) and the columns no tie feeds.

#include "tests/mapped/reenvio_fixture.h"
#include "mapped/UPrototipos.h"

#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrade.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace importfixture;

namespace {

using Caso = reenviofixture::CasoReenvio;
using reenviofixture::celulas;
using reenviofixture::Loja;

std::vector<Caso> casos() {
    const auto c = [](const char* d, const char* o) { return coluna(QString::fromLatin1(d), QString::fromLatin1(o)); };
    return {
        // The shop: the description too long, no tie for the fiscal columns, ST
        // untied ('000', Normal) and DESCRICAO of another row left to its default.
        {"estoque, descricao longa",
         "ID INTEGER, NOME VARCHAR(80), DESCR VARCHAR(300), UND VARCHAR(6), CUSTO NUMERIC(15,4)",
         "1, 'CANETA', '  ', '', 2.5",
         "2, 'LAPIS', '%1', 'CX', 1.25",
         QString(210, QLatin1Char('D')),
         QStringLiteral("LAPIS PRETO"),
         [](TPrototipos& p) -> TBaseClass* { return p.estoque.get(); },
         {c("CODIGO", "ID"), c("NOME", "NOME"), c("DESCRICAO", "DESCR"), c("UND_V", "UND"), c("PRECO_CUSTO", "CUSTO")},
         {"ESTOQUE", "EST_ADICIONAIS"}},
        // Fiscal columns tied: ST recoded ('F' to 010), ISSQN over it, a bar code cut and one
        // taking its standard, a CSOSN; the refusal in NCM.
        {"estoque, fiscal",
         "ID INTEGER, NOME VARCHAR(80), BAR VARCHAR(30), ST VARCHAR(10), ISS NUMERIC(15,4), CSOSN VARCHAR(4), "
         "NCM VARCHAR(40), OBS VARCHAR(40)",
         "1, 'CANETA', '7891234567895', 'F', 0, '102', '1234', 'BOA'",
         "2, 'LAPIS', '12345678901234567890', 'ISENTO', 2, '500', '%1', 'RUIM'",
         QString(24, QLatin1Char('9')),
         QStringLiteral("96091000"),
         [](TPrototipos& p) -> TBaseClass* { return p.estoque.get(); },
         {c("CODIGO", "ID"), c("NOME", "NOME"), c("BARRAS", "BAR"), c("ST", "ST"), c("ISSQN_ALIQ", "ISS"),
          c("CSOSN", "CSOSN"), c("NCM", "NCM"), c("OBS", "OBS")},
         {"ESTOQUE", "EST_ADICIONAIS"}},
        // A CPF given 14 digits (moved to CNPJ, FIS_JUR J), phones reformatted, a credit limit
        // (CONCEDER_CREDITO), DIA_ACERTO untied (1), the address UF read under the same tie.
        {"clientes",
         "ID INTEGER, NOME VARCHAR(90), DOC VARCHAR(20), FONE VARCHAR(20), LIM NUMERIC(15,4), UF VARCHAR(5), "
         "CID VARCHAR(40), MAIL VARCHAR(50)",
         "1, 'ANA', '123.456.789-09', '011 2345 6789', 0, 'MG', 'BH', 'a@b'",
         "2, 'BETO', '12345678000195', '(11) 98765-4321', 150.5, '%1', 'SAO PAULO', 'c@d'",
         QStringLiteral("SPX"),
         QStringLiteral("SP"),
         [](TPrototipos& p) -> TBaseClass* { return p.cliente.get(); },
         {c("CODIGO", "ID"), c("NOME", "NOME"), c("CPF", "DOC"), c("TELEFONE", "FONE"), c("CELULAR", "FONE"),
          c("LIMITE_CREDITO", "LIM"), c("UF", "UF"), c("CIDADE", "CID"), c("EMAIL", "MAIL"),
          c("TELEFONE_RECADO", "FONE")},
         {"CLIENTES", "CLI_ADICIONAIS", "CLI_ENDERECOS"}},
        {"fornecedores",
         "ID INTEGER, NOME VARCHAR(90), DOC VARCHAR(20), FONE VARCHAR(20), UF VARCHAR(5), CEP VARCHAR(12)",
         "1, 'ACME', '12345678000195', '1123456789', 'RJ', '20000-000'",
         "2, 'BETA', '12345678909', '23456789', '%1', '01000-000'",
         QStringLiteral("SPX"),
         QStringLiteral("SP"),
         [](TPrototipos& p) -> TBaseClass* { return p.fornecedores.get(); },
         {c("CODIGO", "ID"), c("NOME", "NOME"), c("CNPJ", "DOC"), c("FAX", "FONE"), c("UF", "UF"), c("CEP", "CEP"),
          c("TELEFONE_RECADO", "FONE")},
         {"FORNECEDORES", "FOR_ADICIONAIS", "FOR_ENDERECOS"}},
        {"transportadoras",
         "ID INTEGER, NOME VARCHAR(90), DOC VARCHAR(20), FONE VARCHAR(20), PLACA VARCHAR(20)",
         "1, 'LEVA', '12345678909', '1123456789', 'ABC1234'",
         "2, 'TRAZ', '12345678000195', '23456789', '%1'",
         QStringLiteral("ABC-1234-XYZ"),
         QStringLiteral("XYZ9876"),
         [](TPrototipos& p) -> TBaseClass* { return p.transportadora.get(); },
         {c("CODIGO", "ID"), c("NOME", "NOME"), c("CPF", "DOC"), c("TELEFONE", "FONE"), c("PLACA", "PLACA")},
         {"TRANSPORTADORA"}},
        {"vendedores",
         "ID INTEGER, NOME VARCHAR(90), DOC VARCHAR(20), FONE VARCHAR(20), REGIAO VARCHAR(40)",
         "1, 'VERA', '12345678909', '1123456789', 'SUL'",
         "2, 'VITO', '12345678000195', '023456789', '%1'",
         QString(35, QLatin1Char('R')),
         QStringLiteral("NORTE"),
         [](TPrototipos& p) -> TBaseClass* { return p.vendedor.get(); },
         {c("CODIGO", "ID"), c("NOME", "NOME"), c("CPF", "DOC"), c("TELEFONE", "FONE"), c("REGIAO", "REGIAO")},
         {"VENDEDOR"}},
        {"grupos",
         "ID INTEGER, DESCR VARCHAR(90)",
         "1, 'BEBIDAS'",
         "2, '%1'",
         QString(70, QLatin1Char('G')),
         QStringLiteral("LIMPEZA"),
         [](TPrototipos& p) -> TBaseClass* { return p.grupos.get(); },
         {c("CODIGO", "ID"), c("DESCRICAO", "DESCR")},
         {"GRUPOS"}},
        {"seriais",
         "ID INTEGER, SER VARCHAR(60)",
         "1, 'SN-1'",
         "2, '%1'",
         QString(40, QLatin1Char('S')),
         QStringLiteral("SN-2"),
         [](TPrototipos& p) -> TBaseClass* { return p.seriais.get(); },
         {c("CODIGO", "ID"), c("Serial", "SER")},
         {"SERIAL"}},
    };
}

TEST(Reenvio, ARefusedRowComesBackAsItWasShownAndCorrectedIsWrittenAsAnUnrefusedRun) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        Loja recusada(caso, caso.errado);
        ASSERT_EQ(recusada.importacao->iniciar(), TResultadoPassagem::ComCriticas)
            << recusada.acompanhamento.mensagens.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(recusada.grade.contarLinhas(), 2);
        const QStringList mostrada = celulas(recusada.grade);

        // Sent back unedited: the same values, refused again for the same reason.
        ASSERT_EQ(recusada.importacao->executarImportacao(), TResultadoPassagem::ComCriticas)
            << recusada.acompanhamento.mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(celulas(recusada.grade), mostrada);

        // The refused cell corrected, nothing else touched.
        int corrigidas = 0;
        for (int c = 1; c < recusada.grade.contarColunas(); ++c)
            if (recusada.grade.celula(c, 1) == caso.errado) {
                recusada.grade.definirCelula(c, 1, caso.certo);
                ++corrigidas;
            }
        ASSERT_GE(corrigidas, 1);
        ASSERT_EQ(recusada.importacao->executarImportacao(), TResultadoPassagem::SemCriticas)
            << celulas(recusada.grade).join(QLatin1Char('\n')).toStdString();

        Loja direta(caso, caso.certo);
        ASSERT_EQ(direta.importacao->iniciar(), TResultadoPassagem::SemCriticas)
            << celulas(direta.grade).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(recusada.destino(caso), direta.destino(caso));
    }
}

}  // namespace
