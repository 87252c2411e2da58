// Movements and financial data of both sibling directions, on populated databases of both
// products: every SELECT of modes 1 and 2 opened against its source, whole conversions in the
// three modes, and the values the edge rows of the fixture must arrive with.

#include "sibling/UConverterQuorvix.h"
#include "sibling/USql.h"
#include "tests/sibling/movimentos_fixture.h"
#include "tests/support/TestSupport.h"

#include <QSet>

// Readable failures: gtest prints Qt texts as bytes otherwise.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Prints a list as its items joined by " | " inside braces, e.g. {Aberto | Cancela}.
void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}

using movfix::coluna;
using movfix::Produto;
using movfix::retrato;

namespace {

// retornarTabelas gives the table names separated by CR LF. Splitting on this gives a list whose
// position i matches retornarSqlTabela(i).
const QString kCrLf = QStringLiteral("\r\n");

// A populated source and an empty destination for one direction, in a folder of their own.
struct ParDeBases {
    testsupport::TempDir dir;
    QString origem;
    QString destino;

    // Direction 1 pairs a populated Balcao source with an empty Varejo destination. Any other
    // value pairs a populated Varejo with an empty Balcao.
    explicit ParDeBases(int direcao) {
        const bool paraVarejo = direcao == 1;
        origem = dir.file(QStringLiteral("origem.fdb"));
        destino = dir.file(QStringLiteral("destino.fdb"));
        movfix::copiarBase(paraVarejo ? Produto::Balcao : Produto::Varejo, true, origem);
        movfix::copiarBase(paraVarejo ? Produto::Varejo : Produto::Balcao, false, destino);
    }
};

// Holds what one conversion reports: the error text filled by the converter, the messages sent to
// the progress sink, and the list naoEsvaziadas returns.
struct Resultado {
    QString erros;
    QStringList mensagens;
    QStringList naoEsvaziadas;
};

// Opens fresh connections to both files and gives each side its own query and script processor.
// Sets mode and system on the converter, runs it, and copies out errors, messages and
// naoEsvaziadas. The connections are local, so they are destroyed on return and callers can reopen
// the destination.
Resultado converter(const ParDeBases& bases, quint8 direcao, quint8 modo) {
    auto o = testsupport::openFirebird(bases.origem);
    auto d = testsupport::openFirebird(bases.destino);
    DbQuery queryOrigem(o.get());
    DbQuery queryDestino(d.get());
    DbScript processorOrigem(o.get());
    DbScript processorDestino(d.get());
    Resultado r;
    TConverterQuorvix conversor;
    conversor.definirModo(modo);
    conversor.definirSistema(direcao);
    conversor.setQueryOrigem(&queryOrigem);
    conversor.setQueryDestino(&queryDestino);
    conversor.setProcessorOrigem(&processorOrigem);
    conversor.setProcessorDestino(&processorDestino);
    // The messages the engine asked the user to read.
    struct : TProgresso {
        void etapa(const QString&) override {}
        void mensagem(const QString& texto) override { mensagens << texto; }
        QStringList mensagens;
    } progresso;
    conversor.definirProgresso(&progresso);
    // Errors are written into r.erros through the reference; an empty string means the run
    // reported nothing.
    conversor.converter(r.erros);
    r.mensagens = progresso.mensagens;
    r.naoEsvaziadas = conversor.naoEsvaziadas();
    return r;
}

// Columns of a destination table, as the system tables name them.
QSet<QString> colunasDe(DbConnection& c, const QString& tabela) {
    // The system table stores the table name as it appears in the catalog, with padding, so TRIM
    // is needed for the names to match field names. A table the destination lacks yields an empty
    // set.
    QSet<QString> nomes;
    for (const QString& n : coluna(c, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                                     "RDB$RELATION_NAME = '%1'")
                                          .arg(tabela)))
        nomes.insert(n);
    return nomes;
}

// Used only to label traces.
QString nomeDirecao(int direcao) {
    return direcao == 1 ? QStringLiteral("Balcao->Varejo") : QStringLiteral("Varejo->Balcao");
}

}  // namespace

// Every SELECT of modes 1 and 2 opens on a populated source, and every column it yields is a
// column of the destination table at the same position.
TEST(MovimentosSelects, AbremNaOrigemPopuladaComColunasDoDestino) {
    for (int direcao : {1, 0}) {
        ParDeBases bases(direcao);
        auto origem = testsupport::openFirebird(bases.origem);
        auto destino = testsupport::openFirebird(bases.destino);
        // Only modes 1 and 2 are checked here; mode 0 has no SELECTs from this catalog under test.
        for (quint8 modo : {1, 2}) {
            TSql sql;
            sql.definirModo(modo);
            sql.definirSistema(direcao);
            const QStringList tabelas = sql.retornarTabelas().split(kCrLf);
            for (int i = 0; i < tabelas.size(); ++i) {
                // The trace names direction, mode, position and table, so a failing SELECT can be
                // found in the catalog.
                SCOPED_TRACE(QStringLiteral("%1 modo %2 posição %3 %4")
                                 .arg(nomeDirecao(direcao))
                                 .arg(modo)
                                 .arg(i)
                                 .arg(tabelas[i])
                                 .toStdString());
                const QSet<QString> colunas = colunasDe(*destino, tabelas[i]);
                // An empty column set means the catalog names a table the destination schema does
                // not have, so the rest of this position is pointless.
                ASSERT_FALSE(colunas.isEmpty()) << "tabela ausente no destino";
                DbQuery q(origem.get());
                q.setSql(sql.retornarSqlTabela(i));
                // The SELECT must open on the populated source; ASSERT_DB stops the test at the
                // first one that does not.
                ASSERT_DB(q.open());
                // Field names are upper-cased before lookup because the system table holds them in
                // upper case. Each field the SELECT yields must be one of the destination table's
                // columns.
                for (const QString& nome : q.fieldNames())
                    EXPECT_TRUE(colunas.contains(nome.toUpper())) << nome.toStdString();
                q.close();
            }
        }
    }
}

// A whole conversion in each mode and direction: nothing refused, movements copied from mode 1
// on, financial data in mode 2 only, the rows the SELECTs leave out absent.
class MovimentosConversao : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(MovimentosConversao, CopiaAsTabelasDoModo) {
    const auto [direcao, modo] = GetParam();
    ParDeBases bases(direcao);
    // Each parameter pair gets its own fresh ParDeBases, so runs never share a destination.
    const Resultado r = converter(bases, direcao, modo);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join('\n').toStdString();
    EXPECT_EQ(r.erros, QString()) << r.erros.toStdString();
    // An empty list here means every destination table the converter tried to empty was emptied.
    EXPECT_EQ(r.naoEsvaziadas, QStringList());

    auto destino = testsupport::openFirebird(bases.destino);
    for (const auto& c : movfix::contagensDestino(direcao)) {
        // Mode 2 expects every fixture table filled, mode 1 only the non-financial ones, and mode
        // 0 none. For a financial table with 3 rows, mode 2 expects 3 while modes 1 and 0 expect
        // 0.
        const bool copiada = modo == 2 || (modo == 1 && !c.financeiro);
        EXPECT_EQ(testsupport::count(*destino, QString::fromLatin1(c.tabela)), copiada ? c.linhas : 0) << c.tabela;
    }
}

// Combining two directions with three modes gives six cases. They are named like ParaVarejo_modo2
// or ParaBalcao_modo0.
INSTANTIATE_TEST_SUITE_P(DirecoesEModos, MovimentosConversao,
                         ::testing::Combine(::testing::Values(1, 0), ::testing::Values(0, 1, 2)), [](const auto& info) {
                             return QStringLiteral("%1_modo%2")
                                 .arg(std::get<0>(info.param) == 1 ? QStringLiteral("ParaVarejo")
                                                                   : QStringLiteral("ParaBalcao"))
                                 .arg(std::get<1>(info.param))
                                 .toStdString();
                         });

// A second run on the same destination empties it first and ends with the same rows, the keys
// drawn from generators (cheques, sale sequences, cash book) included.
TEST(MovimentosRepeticao, SegundaExecucaoDaOMesmoDestino) {
    for (int direcao : {1, 0}) {
        // One pair of files serves all three modes of a direction. Each mode's first run therefore
        // starts on whatever the previous mode left in the destination.
        ParDeBases bases(direcao);
        const QStringList tabelas = movfix::tabelasDestino(direcao);
        // Modes run from 2 down to 0, so the fullest destination is what the smaller modes must
        // first empty.
        for (quint8 modo : {2, 1, 0}) {
            SCOPED_TRACE(QStringLiteral("%1 modo %2").arg(nomeDirecao(direcao)).arg(modo).toStdString());
            Resultado r = converter(bases, direcao, modo);
            ASSERT_EQ(r.erros, QString());
            QStringList primeira;
            {
                auto d = testsupport::openFirebird(bases.destino);
                primeira = retrato(*d, tabelas);
            }
            r = converter(bases, direcao, modo);
            EXPECT_EQ(r.erros, QString());
            auto d = testsupport::openFirebird(bases.destino);
            // retrato sorts its rows, so the comparison ignores row order but not keys or values.
            // Keys drawn again from generators must therefore come out equal too.
            EXPECT_EQ(retrato(*d, tabelas), primeira);
        }
    }
}

// The values the fixture's edge rows arrive with after one mode 2 run of a direction, run once
// per test program and only for the direction a test looks at.
class MovimentosValores : public ::testing::Test {
protected:
    // Drops both cached runs at the end of the suite, releasing their files and folders.
    static void TearDownTestSuite() {
        for (auto& e : execucoes_) e.reset();
    }

    // On the first call for a direction, this builds a pair of files and runs one mode 2
    // conversion, then caches it statically for every later test. Each test instance opens its own
    // destination connection once. The error and message checks run on every call, so each test
    // reports a failed conversion.
    DbConnection& destino(int direcao) {
        auto& e = execucoes_[direcao];
        if (!e) {
            e = std::make_unique<Execucao>(direcao);
            e->resultado = converter(e->bases, quint8(direcao), 2);
        }
        EXPECT_EQ(e->resultado.erros, QString());
        EXPECT_TRUE(e->resultado.mensagens.isEmpty());
        // Connections are per test instance and are not static, so each closes when its test ends
        // while the cached run stays.
        if (!conexoes_[direcao]) conexoes_[direcao] = testsupport::openFirebird(e->bases.destino);
        return *conexoes_[direcao];
    }
    // Direction 1 writes into Varejo and direction 0 into Balcao, so each helper queries the
    // matching destination.
    QStringList varejo(const QString& sql) { return coluna(destino(1), sql); }
    QStringList balcao(const QString& sql) { return coluna(destino(0), sql); }

private:
    struct Execucao {
        explicit Execucao(int direcao) : bases(direcao) {}
        ParDeBases bases;
        Resultado resultado;
    };
    // Indexed by direction, 0 or 1. Both slots stay empty until a test asks for that direction.
    static std::unique_ptr<Execucao> execucoes_[2];
    std::unique_ptr<DbConnection> conexoes_[2];
};

std::unique_ptr<MovimentosValores::Execucao> MovimentosValores::execucoes_[2];

TEST_F(MovimentosValores, ParaVarejoStatusParcelasEOrcamentosDeVariosPedidos) {
    // ORDER BY NUMERO fixes the order, so the list pairs each status with its order number.
    EXPECT_EQ(varejo("SELECT SITUACAO FROM ORCAMENTO ORDER BY NUMERO"), QStringList({"Aberto", "Cancela"}));
    EXPECT_EQ(varejo("SELECT SITUACAO FROM PEDCOMPRA ORDER BY NUMERO"), QStringList({"Entregue", "Cancela", "Aberto"}));
    EXPECT_EQ(varejo("SELECT SITUACAO FROM PEDVENDA ORDER BY NUMERO"), QStringList({"Aberto", "Cancela"}));
    EXPECT_EQ(varejo("SELECT ORDEM FROM ORC_REC ORDER BY ORDEM"), QStringList({"P1", "P2"}));
    EXPECT_EQ(varejo("SELECT ORDEM FROM PEDV_REC ORDER BY ORDEM"), QStringList({"P1", "P2", "P3"}));
    EXPECT_EQ(varejo("SELECT ORDEM FROM PEDC_PAG"), QStringList({"P1"}));
    // Sale order 30 comes from a quote made for one order, so it keeps quote 1.
    EXPECT_EQ(varejo("SELECT ORCAMENTO FROM PEDVENDA WHERE NUMERO = 30"), QStringList({"1"}));
    // 'VÁRIOS' names no single quote; how a NULL integer is bound is the engine's choice.
    const QStringList varios = varejo("SELECT ORCAMENTO FROM PEDVENDA WHERE NUMERO = 31");
    EXPECT_TRUE(varios == QStringList({"<NULL>"}) || varios == QStringList({"0"})) << varios.join(',').toStdString();
    // All four fields are joined into one string, so a single expectation checks client, object,
    // quote and priority.
    EXPECT_EQ(varejo("SELECT CAST(CLIENTE AS VARCHAR(5)) || '/' || CAST(OBJETO AS VARCHAR(5)) || '/' || "
                     "CAST(ORCAMENTO AS VARCHAR(5)) || '/' || PRIORIDADE FROM OS"),
              QStringList({"1/1/1/1"}));
    EXPECT_EQ(varejo("SELECT NUMERO_ANTERIOR FROM OS_TRANSFERIDA WHERE NUMERO_ATUAL = 10"), QStringList({"9"}));
}

TEST_F(MovimentosValores, ParaVarejoCfopsDosItensComoCodigosInteiros) {
    // Empty and NULL item CFOPs take the default code, as any other CFOP arrives ('5.405' -> 5405).
    EXPECT_EQ(varejo("SELECT CFOP FROM ITECOMPRAS ORDER BY NOTA, ITEM"), QStringList({"1102", "1102", "2403", "1102"}));
    EXPECT_EQ(varejo("SELECT CFOP FROM ITEVENDAS ORDER BY NOTA, ITEM"), QStringList({"5102", "5405", "5102", "5405"}));
    EXPECT_EQ(varejo("SELECT CFOP FROM ITESERVICO ORDER BY NOTA"), QStringList({"5102", "5933"}));
    // Header CFOPS keep their dotted form while item CFOPs become integers.
    EXPECT_EQ(varejo("SELECT CFOPS FROM COMPRAS ORDER BY NOTA"), QStringList({"1.102", "2.403"}));
    EXPECT_EQ(varejo("SELECT CFOPS FROM VENDAS ORDER BY NOTA"), QStringList({"5.102", "5.102", "5.405"}));
}

TEST_F(MovimentosValores, ParaVarejoVendasItensECupons) {
    // The sale item of a product without stock row is not copied.
    EXPECT_EQ(varejo("SELECT COUNT(*) FROM ITEVENDAS WHERE CODIGO = 99"), QStringList({"0"}));
    // The final script gives every item the sequence its sale drew from the generator.
    EXPECT_EQ(varejo("SELECT COUNT(*) FROM ITEVENDAS I JOIN VENDAS V ON V.NOTA = I.NOTA "
                     "WHERE I.SEQUENCIA = V.SEQUENCIA"),
              QStringList({"4"}));
    EXPECT_EQ(varejo("SELECT COUNT(*) FROM ITESERVICO I JOIN VENDAS V ON V.NOTA = I.NOTA "
                     "WHERE I.SEQUENCIA = V.SEQUENCIA"),
              QStringList({"2"}));
    EXPECT_EQ(varejo("SELECT FRETE_2 FROM VENDAS WHERE NOTA = 300"), QStringList({"1"}));
    EXPECT_EQ(varejo("SELECT NF_REFERENCIADA FROM VENDAS WHERE NOTA = 301"), QStringList({"300"}));
    // Sales in NOTA order: only the third arrives cancelled.
    EXPECT_EQ(varejo("SELECT CANCELADO FROM VENDAS ORDER BY NOTA"), QStringList({"0", "0", "1"}));
    EXPECT_EQ(varejo("SELECT CAST(CUPOM AS VARCHAR(9)) || '/' || N_CAIXA || '/' || CANCELADO "
                     "FROM VENDAS_ECF ORDER BY CUPOM"),
              QStringList({"200/3/0", "201/3/1"}));
    // The serial is checked by length only, 40 characters, not by content.
    EXPECT_EQ(varejo("SELECT TRIBUTACAO || '/' || CHAR_LENGTH(SERIAL) || '/' || TIPO FROM ITEVENDAS_ECF"),
              QStringList({"T18/40/0"}));
    EXPECT_EQ(varejo("SELECT CHAR_LENGTH(SERIAL) FROM ITEVENDAS WHERE NOTA = 300 AND ITEM = 1"), QStringList({"40"}));
}

TEST_F(MovimentosValores, ParaVarejoFinanceiro) {
    // Cheques lose their code and draw a new one; the situation is cut to ten characters.
    EXPECT_EQ(varejo("SELECT COUNT(DISTINCT CODIGO) FROM CHEQUES"), QStringList({"2"}));
    EXPECT_EQ(varejo("SELECT SITUACAO FROM CHEQUES ORDER BY CHEQUE"), QStringList({"COMPENSADO", "DEVOLVIDO"}));
    // A cash-book row without date arrives without date, not refused.
    EXPECT_EQ(varejo("SELECT COALESCE(CAST(DATA AS VARCHAR(10)), '<sem data>') FROM CAIXA ORDER BY HORA"),
              QStringList({"2024-03-25", "<sem data>"}));
    // Only the length of the history is checked: it arrives as 50 characters.
    EXPECT_EQ(varejo("SELECT CHAR_LENGTH(HISTORICO) FROM CAIXA WHERE DOCUMENTO = '000300'"), QStringList({"50"}));
    EXPECT_EQ(varejo("SELECT TIPO || '/' || ORDEM || '/' || CODIGO FROM PAGAR"), QStringList({"F/P1/1"}));
    EXPECT_EQ(varejo("SELECT TIPO || '/' || ORDEM || '/' || CODIGO || '/' || CONTROLE || '/' || AG_CONTA "
                     "FROM RECEBER ORDER BY ORDEM"),
              QStringList({"C/P1/1/7/1234-5", "C/P2/1/8/1234-5"}));
    EXPECT_EQ(varejo("SELECT CONTA || '/' || BANCO || '/' || IDEBCO || '/' || STALAO FROM MOVIBCO"),
              QStringList({"1234-5/001/Ident. banco/500.0000"}));
    // Origins of the cash lots, one from a purchase and one from a sale, ordered by ORIGEM.
    EXPECT_EQ(varejo("SELECT ORIGEM || '/' || CODIGO FROM LOTE ORDER BY ORIGEM"),
              QStringList({"COM000100/1", "FAT000300A/1"}));
    EXPECT_EQ(varejo("SELECT COUNT(*) FROM BOLETOS WHERE CODBOLETO = 1 AND CODSEQRECEBER = 7"), QStringList({"1"}));
}

TEST_F(MovimentosValores, ParaBalcaoStatusParcelasEReferencias) {
    // Each nullable column goes through COALESCE because concatenating a NULL makes the whole SQL
    // string NULL. A '-' therefore marks a field that arrived empty.
    EXPECT_EQ(balcao("SELECT NUMERO || '/' || CLIENTE || '/' || NOME || '/' || SITUACAO || '/' || "
                     "TRANSPORTADORA_1 || '/' || COALESCE(TRANSPORTADORA_2, '-') || '/' || "
                     "COALESCE(VENDEDOR, '-') FROM ORCAMENTO"),
              QStringList({"000001/00001/CLIENTE UM/Cancelado/00003/-/-"}));
    // Varejo's statuses arrive as Balcao's words, e.g. Entregue as Recebido.
    EXPECT_EQ(balcao("SELECT SITUACAO FROM PEDCOMPRA ORDER BY NUMERO"), QStringList({"Recebido", "Cancelado"}));
    EXPECT_EQ(balcao("SELECT NUMERO || '/' || COALESCE(VENDEDOR, '-') || '/' || COALESCE(ORCAMENTO, '-') || "
                     "'/' || SITUACAO FROM PEDVENDA ORDER BY NUMERO"),
              QStringList({"000030/007/000001/Aberto", "000031/-/-/Cancelado"}));
    // Both installments point at quote 000001; the second keeps its shorter species text.
    EXPECT_EQ(balcao("SELECT ORDEM || '/' || ORCAMENTO || '/' || ESPECIE FROM RECORCAMENTO ORDER BY ORDEM"),
              QStringList({"1/000001/BOLETO BANCARIO", "2/000001/BOLETO"}));
    EXPECT_EQ(balcao("SELECT ORDEM || '/' || PEDVENDA FROM RECPEDVENDA ORDER BY ORDEM"),
              QStringList({"1/000030", "2/000030"}));
    // The service call arrives without object, but with the client data copied from its quote.
    EXPECT_EQ(balcao("SELECT COALESCE(OBJETO, '-') || '/' || ORCAMENTO || '/' || NOME || '/' || ENDERECO || "
                     "'/' || NUM_END || '/' || CIDADE FROM CHAMADO"),
              QStringList({"-/000001/CLIENTE UM/RUA DAS FLORES/10/SAO PAULO"}));
    EXPECT_EQ(balcao("SELECT COALESCE(TECNICO, '-') || '/' || TAB_PRECO || '/' || DESCRICAO FROM SERVICHA"),
              QStringList({"-/PRECO_CONS/INSTALACAO"}));
    EXPECT_EQ(balcao("SELECT DESCRICAO || '/' || OBSERVACOES FROM SERVIORCAMENTO"),
              QStringList({"INSTALACAO/NO LOCAL"}));
    // The transfer keeps the direction of the numbers: current 10, new 9.
    EXPECT_EQ(balcao("SELECT NUMERO_ATUAL || '/' || NUMERO_NOVO FROM CHAMADO_TRANSFERIDOS"),
              QStringList({"000010/000009"}));
}

TEST_F(MovimentosValores, ParaBalcaoCfopsDosItensFormatados) {
    // Defaults and copied codes both end formatted: '1.102', '5.102', never '1..10' or '5..10'.
    EXPECT_EQ(balcao("SELECT CFOP FROM ITECOMPRAS ORDER BY NOTA, ITEM"), QStringList({"1.102", "1.102", "2.102"}));
    EXPECT_EQ(balcao("SELECT CFOP FROM ITEVENDAS ORDER BY NOTA, ITEM"),
              QStringList({"5.102", "5.102", "5.405", "5.102"}));
    EXPECT_EQ(balcao("SELECT CFOP FROM ITESERVICO ORDER BY NOTA"), QStringList({"5.102", "5.933"}));
    EXPECT_EQ(balcao("SELECT CFOP FROM COMPRAS ORDER BY NOTA"), QStringList({"1.102", "2.102"}));
    EXPECT_EQ(balcao("SELECT CFOP FROM VENDAS ORDER BY NOTA"), QStringList({"5.102", "5.405"}));
}

TEST_F(MovimentosValores, ParaBalcaoDocumentosFiscais) {
    // Sales ordered by NOTA. The second refers back to the first through NF_REF, padded to six
    // digits.
    EXPECT_EQ(balcao("SELECT NOTA || '/' || MODELO || '/' || SERIE || '/' || SUBSERIE || '/' || ORIGEM || '/' || "
                     "COALESCE(NF_REF, '-') FROM VENDAS ORDER BY NOTA"),
              QStringList({"300/01/001/01/00/-", "301/55/1/01/00/000300"}));
    EXPECT_EQ(balcao("SELECT NOTA || '/' || MODELO || '/' || SERIE || '/' || SUBSERIE || '/' || CODIGO || '/' || "
                     "NOME FROM ITEVENDAS ORDER BY NOTA, ITEM"),
              QStringList({"300/01/001/01/00000001/PARAFUSO", "300/01/001/01/00000001/PARAFUSO",
                           "300/01/001/01/00000002/INSTALACAO", "301/55/1/01/00000001/PARAFUSO"}));
    // The service item's product total arrives as 50.
    EXPECT_EQ(balcao("SELECT VALOR_TOT_PRO FROM ITEVENDAS WHERE CODIGO = '00000002'"), QStringList({"50.0000"}));
    // The final script gives every sale item its product's classification code.
    EXPECT_EQ(balcao("SELECT COUNT(*) FROM ITEVENDAS WHERE COD_TRIB IS NULL"), QStringList({"0"}));
    // ECF coupon header with its model, origin, CFOP, client and seller joined into one row.
    EXPECT_EQ(balcao("SELECT NOTA || '/' || MODELO || '/' || SERIE || '/' || SUBSERIE || '/' || ORIGEM || '/' || "
                     "CFOP || '/' || CLIENTE || '/' || VENDEDOR FROM VENDAS_ECF"),
              QStringList({"200/2D/000/00/03/5.102/00001/007"}));
    EXPECT_EQ(balcao("SELECT NOTA || '/' || ORIGEM || '/' || MODELO || '/' || CODIGO FROM ITEVENDAS_ECF"),
              QStringList({"200/03/2D/00000001"}));
    // Only the authorised invoice with a whole document key reaches VENDAS_NFE.
    EXPECT_EQ(balcao("SELECT NOTA || '/' || MODELO || '/' || SUBSERIE || '/' || ORIGEM || '/' || PROTOCOLO "
                     "FROM VENDAS_NFE"),
              QStringList({"301/55/01/00/135240000000001"}));
    // No item of purchase 999 may arrive; the source row is left out.
    EXPECT_EQ(balcao("SELECT COUNT(*) FROM ITECOMPRAS WHERE NOTA = '999'"), QStringList({"0"}));
    // Purchase items take the model of their purchase and the ICMS value from base and rate.
    EXPECT_EQ(balcao("SELECT NOTA || '/' || MODELO || '/' || FORNECEDOR || '/' || VALOR_ICMS "
                     "FROM ITECOMPRAS WHERE NOTA = '100' AND ITEM = 1"),
              QStringList({"100/01/00001/18.0000"}));
    // The nature text arrives cut to the width of the destination column.
    EXPECT_EQ(balcao("SELECT NATUREZA FROM COMPRAS WHERE NOTA = '100'"),
              QStringList({"COMPRA PARA COMERCIALIZACAO DE"}));
}

TEST_F(MovimentosValores, ParaBalcaoFinanceiro) {
    // Lots ordered by DATA. The origin prefix and the document show how each lot's ORDEM and
    // CLI_FOR were derived, and a manual entry keeps the tail of its origin as document.
    EXPECT_EQ(balcao("SELECT ORIGEM || '/' || DOCUMENTO || '/' || ORDEM || '/' || CLI_FOR FROM LOTCAIXA "
                     "ORDER BY DATA"),
              QStringList({"COM000100/000100/C/00001", "FAT000300A/000300/V/00001", "REC000123B/000123/B/00001",
                           "MANUAL/UAL/A/00002"}));
    // Payables in NUMERO order. The rows show seller-owned payables, a supplier, a party not found
    // at conversion time, and a carrier, with missing sellers shown as '-'.
    EXPECT_EQ(balcao("SELECT NUMERO || '/' || ORDEM || '/' || CLI_FOR || '/' || NOME_CLI_FOR || '/' || "
                     "COALESCE(VENDEDOR, '-') || '/' || COALESCE(NOME_VENDEDOR, '-') || '/' || NOTA || '/' || "
                     "MODELO || SERIE || SUBSERIE FROM PAGAR ORDER BY NUMERO"),
              QStringList({"000100/2/00000/VENDEDOR DOZE/012/VENDEDOR DOZE/000100/PPPPPPP",
                           "000101/3/00001/FORNECEDOR UM/-/-/000101/0100101",
                           "000102/A/00001/NÃO ENCONTRADO AO CONVERTER/-/-/000102/PPPPPPP",
                           "000103/1/00003/TRANSPORTADORA TRES/-/-/000103/PPPPPPP"}));
    // The single receivable arrives with its bank account and control number.
    EXPECT_EQ(balcao("SELECT NUMERO || '/' || ORDEM || '/' || CLI_FOR || '/' || NOME_CLI_FOR || '/' || "
                     "MODELO || SERIE || SUBSERIE || '/' || BANCO || '/' || CONTROLE FROM RECEBER"),
              QStringList({"000300/2/00001/CLIENTE UM/RRRRRRR/1234-5/7"}));
    // Ordered by HORA: a sale-originated entry and a manual one.
    EXPECT_EQ(balcao("SELECT ORIGEM || '/' || DOCUMENTO FROM CAIXA ORDER BY HORA"),
              QStringList({"FAT000300A/000300", "LCTO MANUAL/123456789"}));
    // IDETRA may be NULL, so it goes through COALESCE; the row expects it empty.
    EXPECT_EQ(
        balcao("SELECT CONTA || '/' || CARTEIRA || '/' || IDEBCO || '/' || COALESCE(IDETRA, '-') || '/' || SALDO_TALAO "
               "FROM MOVIBCO"),
        QStringList({"1234-5/17/Ident. banco/-/500.0000"}));
    // Only one cheque remains, with its code and situation.
    EXPECT_EQ(balcao("SELECT CODIGO || '/' || SITUACAO FROM CHEQUES"), QStringList({"5/DEVOLVIDO"}));
}

// A rehearsal runs the final script inside its single transaction, where the real run's temporary
// lookup index cannot serve; its join form must leave every item with the sequence the real run
// gives it (unmatched items emptied), and the rehearsal must leave the destination as it was.
TEST(MovimentosEnsaio, ScriptFinalDoEnsaioDaOMesmoResultadoQueOReal) {
    {
        // Every correlated UPDATE of the catalog's final script goes in its join form.
        TSql sql;
        sql.definirModo(2);
        sql.definirSistema(1);
        // Rewrites the direction 1, mode 2 final script into its rehearsal form. That form must
        // hold exactly two EXECUTE BLOCKs and no correlated subselect on VENDAS.
        const QString ensaio = TConverterQuorvix::scriptFinalDoEnsaio(sql.retornarScriptFinal());
        EXPECT_EQ(ensaio.count(QStringLiteral("EXECUTE BLOCK")), 2) << ensaio.toStdString();
        EXPECT_FALSE(ensaio.contains(QStringLiteral("(SELECT SEQUENCIA FROM VENDAS WHERE"))) << ensaio.toStdString();
    }
    // NULL sequences come back as -1, so items left unmatched by the join still show up in the
    // comparison.
    const QStringList consultas = {
        QStringLiteral("SELECT NOTA || '/' || ITEM || '/' || COALESCE(SEQUENCIA, -1) FROM ITEVENDAS ORDER BY 1"),
        QStringLiteral("SELECT NOTA || '/' || COALESCE(SEQUENCIA, -1) FROM ITESERVICO ORDER BY 1")};
    QStringList real;
    {
        ParDeBases bases(1);
        ASSERT_EQ(converter(bases, 1, 2).erros, QString());
        auto d = testsupport::openFirebird(bases.destino);
        for (const QString& sql : consultas) real << coluna(*d, sql);
    }
    // Guards against comparing two empty lists, which would pass trivially.
    ASSERT_FALSE(real.isEmpty());

    // A fresh pair, so the rehearsal starts on an empty destination like the real run did.
    ParDeBases bases(1);
    const QStringList tabelas = movfix::tabelasDestino(1);
    QStringList antes;
    {
        auto d = testsupport::openFirebird(bases.destino);
        antes = retrato(*d, tabelas);
    }
    QStringList ensaiado;
    {
        auto o = testsupport::openFirebird(bases.origem);
        auto d = testsupport::openFirebird(bases.destino);
        DbQuery queryOrigem(o.get());
        DbQuery queryDestino(d.get());
        DbScript processorOrigem(o.get());
        DbScript processorDestino(d.get());
        TConverterQuorvix conversor;
        conversor.definirModo(2);
        conversor.definirSistema(1);
        conversor.setQueryOrigem(&queryOrigem);
        conversor.setQueryDestino(&queryDestino);
        conversor.setProcessorOrigem(&processorOrigem);
        conversor.setProcessorDestino(&processorDestino);
        // Both connections enter rehearsal before the conversion, and they leave it in reverse
        // order after the destination has been read.
        o->beginRehearsal();
        d->beginRehearsal();
        QString erros;
        conversor.converter(erros);
        EXPECT_EQ(erros, QString());
        // The results are read while still inside the rehearsal, because after it ends the
        // destination must be back to its earlier state.
        for (const QString& sql : consultas) ensaiado << coluna(*d, sql);
        d->endRehearsal();
        o->endRehearsal();
    }
    // The rehearsal must give each item the same sequence, or the same -1, as the real run.
    EXPECT_EQ(ensaiado, real);
    auto d = testsupport::openFirebird(bases.destino);
    EXPECT_EQ(retrato(*d, tabelas), antes);
}
