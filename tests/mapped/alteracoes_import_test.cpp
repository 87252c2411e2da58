// The account of changes from source to report: customers read from an SQLite file are written
// into a real Varejo R7 file, and the conference's "Alterações" section says which values the
// rules changed, with examples; values that went in as they were add no line, a refused row's
// changes are not counted as written, and its retry from the grid carries them over.

#include "tests/mapped/import_fixture.h"

#include "mapped/UConferenciaImportacao.h"
#include "mapped/UPrototipos.h"
#include "records/UAssociacoes.h"
#include "records/UCliente.h"
#include "records/UGrade.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace importfixture;

namespace {

const QString secao = QStringLiteral("Alterações");

QStringList linhasAlteracoes(const TRelatorio& relatorio) {
    QStringList linhas;
    for (const TLinhaRelatorio& l : relatorio.linhas())
        if (l.secao == secao)
            linhas << QStringList{l.tabela, l.item, l.origem, l.destino, l.diferenca, l.detalhe}.join(
                QStringLiteral(" | "));
    return linhas;
}

struct Origem {
    testsupport::TempDir dir;
    DbConnection conexao;
    Origem() {
        // The layer opens existing files only; SQLite takes an empty file for an empty database.
        const QString caminho = dir.file(QStringLiteral("origem.db"));
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.close();
        conexao.setProtocol(QStringLiteral("sqlite-3"));
        conexao.setDatabase(caminho);
        conexao.connect();
    }
    void executar(const QString& sql) {
        DbQuery q(&conexao);
        q.setSql(sql);
        q.execSql();
    }
};

}  // namespace

TEST(AlteracoesImportacao, TheReportListsEveryChangedValueOnceWithExamplesAndNothingElse) {
    Origem origem;
    origem.executar(
        QStringLiteral("CREATE TABLE cli (cod INTEGER, nome VARCHAR(120), fone VARCHAR(20), cpf VARCHAR(20), "
                       "cnpj VARCHAR(20), vend VARCHAR(10), nasc VARCHAR(12), uf VARCHAR(5))"));
    const QString longo = QString(80, QLatin1Char('L'));
    const QStringList linhas{
        // Everything as the destination keeps it: no line.
        QStringLiteral("10, 'ANA', '(31)3322-1100', '123.456.789-01', NULL, '7', '01/02/1990', 'SP'"),
        QStringLiteral("11, 'JOSÉ D''ÁVILA', NULL, NULL, NULL, NULL, NULL, 'SP'"),
        QStringLiteral("12, '%1', NULL, NULL, NULL, NULL, NULL, 'SP'").arg(longo),
        QStringLiteral("13, 'CAIO', '3133221100', NULL, NULL, NULL, NULL, 'SP'"),
        QStringLiteral("14, 'DORA', NULL, NULL, '12345678000190', NULL, NULL, 'SP'"),
        QStringLiteral("15, 'EVA', NULL, '1234567890', NULL, NULL, NULL, 'SP'"),
        QStringLiteral("16, 'FABIO', NULL, NULL, NULL, 'abc', NULL, 'SP'"),
        QStringLiteral("17, 'GIL', NULL, NULL, NULL, NULL, '31/02/2001', 'SP'"),
        QStringLiteral("0, 'HUGO', NULL, NULL, NULL, NULL, NULL, 'SP'"),
        // Refused by the destination (state too long): its changes are not counted as written.
        QStringLiteral("18, 'IVO', '3199887766', NULL, '98765432000110', NULL, NULL, 'SPX'"),
    };
    for (const QString& l : linhas) origem.executar(QStringLiteral("INSERT INTO cli VALUES (") + l + QLatin1Char(')'));

    testsupport::TempDir pasta;
    const QString caminhoDestino = criarDestinoVarejo(pasta.file(QStringLiteral("destino.fdb")));
    auto destino = testsupport::openFirebird(caminhoDestino);
    DbQuery consultaOrigem(&origem.conexao);
    DbQuery consultaDestino(destino.get());
    DbScript processador(destino.get());
    TGradeMemoria grade;
    Acompanhamento acompanhamento;
    TPrototipos prototipos;
    prototipos.instanciarClasses();
    associar(
        *prototipos.cliente->associacoes(), QStringLiteral("cli"),
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("cod")),
         coluna(QStringLiteral("NOME"), QStringLiteral("nome")),
         coluna(QStringLiteral("TELEFONE"), QStringLiteral("fone")),
         coluna(QStringLiteral("CPF"), QStringLiteral("cpf")), coluna(QStringLiteral("CNPJ"), QStringLiteral("cnpj")),
         coluna(QStringLiteral("VENDEDOR"), QStringLiteral("vend")),
         coluna(QStringLiteral("NASCIMENTO"), QStringLiteral("nasc")),
         coluna(QStringLiteral("UF"), QStringLiteral("uf"))});
    TImportacao importacao(consultaOrigem, consultaDestino, processador, grade, acompanhamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
    TImportacao::limparGridErros(grade);

    ASSERT_EQ(importacao.iniciar(), TResultadoPassagem::ComCriticas)
        << (QStringList{importacao.erro()} + acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(grade.contarLinhas(), 2);

    // What each rule did, in the order the rows met it; the values as the destination holds them.
    const QString jose = QStringLiteral("\"JOSÉ D'ÁVILA\" → \"JOSÉ DÁVILA\" (código 11)");
    const QString corte = QStringLiteral("\"%1\" → \"%2\" (código 12)").arg(longo, longo.left(75));
    const QString fone = QStringLiteral("\"3133221100\" → \"(31)3322-1100\" (código 13)");
    const QString cnpj = QStringLiteral("\"12345678000190\" → \"12.345.678/0001-90\" (código 14)");
    const QString empresa = QStringLiteral("\"12.345.678/0001-90\" → \"J\" (código 14)");
    const QString recusada = QStringLiteral("; além de 1 em linha recusada pelo destino, não gravada");
    const QStringList esperadas{
        QStringLiteral("CLIENTES | NOME: apóstrofos removidos |  | 1 |  | ") + jose,
        QStringLiteral("CLIENTES | NOME: texto cortado na largura da coluna |  | 1 |  | ") + corte,
        QStringLiteral("CLIENTES | TELEFONE: telefone reformatado |  | 1 |  | ") + fone + recusada,
        QStringLiteral("CLIENTES | CNPJ: documento reformatado |  | 1 |  | ") + cnpj + recusada,
        QStringLiteral("CLIENTES | FIS_JUR: pessoa jurídica deduzida do CNPJ |  | 1 |  | ") + empresa + recusada,
        QStringLiteral("CLIENTES | CPF: documento inválido descartado |  | 1 |  | "
                       "\"1234567890\" → \"\" (código 15)"),
        QStringLiteral("CLIENTES | VENDEDOR: número ilegível gravado como 0 |  | 1 |  | "
                       "\"abc\" → \"0\" (código 16)"),
        QStringLiteral("CLI_ADICIONAIS | NASCIMENTO: data ilegível gravada vazia |  | 1 |  | "
                       "\"31/02/2001\" → \"\" (código 17)"),
        QStringLiteral("CLIENTES | CODIGO: código zero ou ilegível renumerado |  | 1 |  | "
                       "\"0\" → \"1\" (código 1)"),
    };
    {
        TRelatorio relatorio;
        conferirImportacao(*destino, importacao.tabelas(), {TContagemTabela{QStringLiteral("Clientes"), 9, 1, false}},
                           relatorio);
        EXPECT_EQ(linhasAlteracoes(relatorio), esperadas);
        // The changes are no discrepancy: only the refused row is.
        const auto diferencas = relatorio.diferencas();
        ASSERT_EQ(diferencas.size(), 1u);
        EXPECT_EQ(diferencas[0].secao, QStringLiteral("Tabelas"));
    }
    // What the destination holds is what the examples say.
    EXPECT_EQ(testsupport::scalar(*destino, QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 11")),
              QStringLiteral("JOSÉ DÁVILA"));
    EXPECT_EQ(testsupport::scalar(*destino, QStringLiteral("SELECT TELEFONE FROM CLIENTES WHERE CODIGO = 13")),
              QStringLiteral("(31)3322-1100"));

    // The refused row, corrected in the grid, goes in: its phone and CNPJ, changed in the first
    // pass, now count as written; the grid's values pass the rules unchanged, and the company
    // mark derived again from its CNPJ is not counted twice.
    // The state shows twice: the customer's and the address's, fed by the same tie.
    int ufs = 0;
    for (int c = 1; c < grade.contarColunas(); ++c)
        if (grade.celula(c, 0) == QLatin1String("UF")) {
            grade.definirCelula(c, 1, QStringLiteral("SP"));
            ++ufs;
        }
    ASSERT_GT(ufs, 0);
    ASSERT_EQ(importacao.executarImportacao(), TResultadoPassagem::SemCriticas)
        << (QStringList{importacao.erro()} + acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    TRelatorio relatorio;
    conferirImportacao(*destino, importacao.tabelas(), {TContagemTabela{QStringLiteral("Clientes"), 1, 0, true}},
                       relatorio);
    QStringList depois = esperadas;
    depois[2] = QStringLiteral("CLIENTES | TELEFONE: telefone reformatado |  | 2 |  | ") + fone +
                QStringLiteral("; \"3199887766\" → \"(31)9988-7766\" (código 18)");
    depois[3] = QStringLiteral("CLIENTES | CNPJ: documento reformatado |  | 2 |  | ") + cnpj +
                QStringLiteral("; \"98765432000110\" → \"98.765.432/0001-10\" (código 18)");
    depois[4] = QStringLiteral("CLIENTES | FIS_JUR: pessoa jurídica deduzida do CNPJ |  | 2 |  | ") + empresa +
                QStringLiteral("; \"98.765.432/0001-10\" → \"J\" (código 18)");
    EXPECT_EQ(linhasAlteracoes(relatorio), depois);
    EXPECT_TRUE(relatorio.diferencas().empty());
    EXPECT_EQ(testsupport::scalar(*destino, QStringLiteral("SELECT TELEFONE FROM CLIENTES WHERE CODIGO = 18")),
              QStringLiteral("(31)9988-7766"));
}
