// Balcao R7 -> Varejo R7 on sources whose text codes are blank, space-only or not numbers, and
// whose item CFOPs are written in every form Balcao R7 lets through. Such a value must never end
// the conversion while its row is fetched: a reference arrives as NULL, a key that cannot be NULL
// makes the destination refuse that one row (named in the report) and the run goes on to the end.

#include "tests/sibling/cadastros_fixture.h"
#include "tests/sibling/movimentos_fixture.h"

using namespace cadfix;

namespace {

QStringList L(std::initializer_list<const char*> v) {
    QStringList out;
    for (const char* s : v) out << QString::fromUtf8(s);
    return out;
}

void executar(DbConnection& c, std::initializer_list<const char*> comandos) {
    for (const char* sql : comandos) c.execute(QString::fromUtf8(sql));
}

// The populated movement fixtures of Balcao R7 as the source, an empty Varejo R7 as the destination.
std::unique_ptr<Par> parMovimentos() {
    auto par = std::make_unique<Par>();
    par->direcao = 1;
    par->caminhoOrigem = par->pasta.file(QStringLiteral("origem.fdb"));
    par->caminhoDestino = par->pasta.file(QStringLiteral("destino.fdb"));
    movfix::copiarBase(movfix::Produto::Balcao, true, par->caminhoOrigem);
    movfix::copiarBase(movfix::Produto::Varejo, false, par->caminhoDestino);
    par->origem = testsupport::openFirebird(par->caminhoOrigem);
    par->destino = testsupport::openFirebird(par->caminhoDestino);
    return par;
}

// "TABLE:refused" for every table of the run that refused rows.
QStringList recusadas(const Execucao& r) {
    QStringList out;
    for (const auto& t : r.resumo)
        if (t.recusadas > 0) out << t.tabela + QLatin1Char(':') + QString::number(t.recusadas);
    return out;
}

// The report lines of refused rows that hold `texto`.
qsizetype linhasCom(const QString& erros, const QString& texto) {
    return erros.split(QStringLiteral("\r\n")).filter(texto).size();
}

}  // namespace

TEST(CodigosEmBranco, CadastrosComReferenciasEmBrancoOuSemNumero) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    DbConnection& o = *par->origem;
    ASSERT_DB(executar(o, {
                              // references: blank, space-only and words
                              "UPDATE CLIENTE SET VENDEDOR = '   ' WHERE CODIGO = '00001'",
                              "UPDATE CLIENTE SET VENDEDOR = 'V2' WHERE CODIGO = '00004'",
                              "UPDATE ESTOQUE SET GRUPO = '  ', VALIDADE = 'ABC' WHERE CODIGO = '00000001'",
                              "UPDATE ESTOQUE SET GRUPO = 'X9' WHERE CODIGO = ' 0000042'",
                              "UPDATE OBJETO SET CLIENTE = ' ' WHERE CODIGO = '00001'",
                              "UPDATE ESTFORNE SET FORNECEDOR = '' WHERE CODIGO = '00000001'",
                              // keys of a table whose destination has no numbering of its own
                              "INSERT INTO TECNICO (CODIGO, NOME) VALUES ('   ', 'TECNICO EM BRANCO')",
                              "INSERT INTO TECNICO (CODIGO, NOME) VALUES ('T-2', 'TECNICO COM LETRA')",
                          }));

    Execucao r;
    ASSERT_DB(r = converter(*par, 0));
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.tabelasIniciadas.size(), 27) << "the run must reach its last table";
    DbConnection& d = *par->destino;

    EXPECT_EQ(valores(d, "SELECT VENDEDOR FROM CLIENTES ORDER BY CODIGO"), L({"<NULL>", "<NULL>", "<NULL>", "<NULL>"}));
    // The padded code ' 0000042' still is product 42; the empty group, as before, has none.
    EXPECT_EQ(valores(d, "SELECT CODIGO || ':' || COALESCE(GRUPO, '-') FROM ESTOQUE ORDER BY CODIGO"),
              L({"1:-", "2:-", "3:-", "42:-"}));
    EXPECT_EQ(valores(d, "SELECT DIAS_VALIDADE FROM ESTOQUE WHERE CODIGO = 1"), L({"<NULL>"}));
    EXPECT_EQ(valores(d, "SELECT CLIENTE FROM OBJETOS"), L({"<NULL>"}));
    EXPECT_EQ(valores(d, "SELECT FORNECEDOR FROM ESTFORNE"), L({"<NULL>"}));

    // The two technicians without a numeric code are refused and reported; the valid one arrives.
    EXPECT_EQ(valores(d, "SELECT CODIGO FROM TECNICOS"), L({"1"}));
    // Nothing else is refused, and the tables after the refusals are filled.
    EXPECT_EQ(recusadas(r), L({"TECNICOS:2"}));
    EXPECT_TRUE(r.erros.startsWith(QStringLiteral("TECNICOS\r\n"))) << r.erros.toStdString();
    EXPECT_EQ(linhasCom(r.erros, QStringLiteral(" Registro: CODIGO:  -> Erro: ")), 2) << r.erros.toStdString();
    EXPECT_EQ(linhasCom(r.erros, QStringLiteral("Registro: NOME: TECNICO EM BRANCO -> Erro: ")), 1);
    EXPECT_EQ(linhasCom(r.erros, QStringLiteral("Registro: NOME: TECNICO COM LETRA -> Erro: ")), 1);
    EXPECT_EQ(valores(d, "SELECT COUNT(*) FROM COMPOSICAO"), L({"1"}));
}

TEST(CodigosEmBranco, MovimentosComCodigosEmBrancoECfopsEmTodasAsFormas) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = parMovimentos());
    DbConnection& o = *par->origem;
    ASSERT_DB(executar(o, {
                              // references of headers and items
                              "UPDATE ORCAMENTO SET TRANSPORTADORA_2 = '', VENDEDOR = '   ' WHERE NUMERO = '000001'",
                              "UPDATE ORCAMENTO SET TRANSPORTADORA_1 = 'ABC' WHERE NUMERO = '000002'",
                              "UPDATE VENDAS SET NF_REF = 'X', TRANSPORTADORA_2 = ' ' WHERE NOTA = '000301'",
                              "UPDATE SERVICHA SET TECNICO = ' ' WHERE NUMERO = '000010'",
                              "UPDATE LOTCAIXA SET CLI_FOR = '  '",
                              // an item key that is no number: the destination keys items by it and takes no NULL
                              "INSERT INTO PROORCAMENTO (NUMERO, ITEM, CODIGO, QTD, VALOR_UNITARIO, VALOR_TOTAL) "
                              "VALUES ('  ', 7, '00000001', 1, 1, 1)",
                              // item CFOPs: dotted, bare, with a comma, blank, space-only, NULL and a word
                              "UPDATE ITECOMPRAS SET CFOP = '1,102' WHERE NOTA = '000100' AND ITEM = 1",
                              "UPDATE ITECOMPRAS SET CFOP = '  ' WHERE NOTA = '000100' AND ITEM = 2",
                              "UPDATE ITECOMPRAS SET CFOP = '2403' WHERE NOTA = '000101' AND ITEM = 1",
                              "UPDATE ITEVENDAS SET CFOP = ' ' WHERE NOTA = '000300' AND ITEM = 1",
                              "UPDATE ITEVENDAS SET CFOP = '5405' WHERE NOTA = '000300' AND ITEM = 2",
                              "UPDATE ITEVENDAS SET CFOP = 'ABC' WHERE NOTA = '000301' AND ITEM = 1",
                              "UPDATE ITEVENDAS SET CFOP = '5,405' WHERE NOTA = '000302' AND ITEM = 1",
                              "UPDATE ITESERVICO SET CFOP = '5933' WHERE NOTA = '000301'",
                          }));

    Execucao r;
    ASSERT_DB(r = converter(*par, 2));
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.tabelasIniciadas.size(), 62) << "the run must reach its last table";
    DbConnection& d = *par->destino;

    struct Caso {
        const char* sql;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"SELECT COALESCE(TRANSP_1, -1) || '|' || COALESCE(TRANSP_2, -1) || '|' || COALESCE(VENDEDOR, -1) "
         "FROM ORCAMENTO ORDER BY NUMERO",
         L({"1|-1|-1", "-1|-1|-1"})},
        {"SELECT COALESCE(NF_REFERENCIADA, -1) || '|' || COALESCE(TRANSP_2, -1) FROM VENDAS WHERE NOTA = 301",
         L({"-1|-1"})},
        {"SELECT TECNICO FROM OS_SERV", L({"<NULL>"})},
        {"SELECT DISTINCT COALESCE(CODIGO, -1) FROM LOTE", L({"-1"})},
        // the sales order drawn from several quotes still has none
        {"SELECT COALESCE(ORCAMENTO, -1) FROM PEDVENDA ORDER BY NUMERO", L({"1", "-1"})},
        // '1,102', blank, '2403', NULL
        {"SELECT CFOP FROM ITECOMPRAS ORDER BY NOTA, ITEM", L({"1102", "1102", "2403", "1102"})},
        // space-only, '5405', a word, '5,405'
        {"SELECT CFOP FROM ITEVENDAS ORDER BY NOTA, ITEM", L({"5102", "5405", "<NULL>", "5405"})},
        // empty, '5933'
        {"SELECT CFOP FROM ITESERVICO ORDER BY NOTA, ITEM", L({"5102", "5933"})},
        {"SELECT NUMERO || '/' || ITEM FROM ORC_PROD", L({"1/1"})},
    };
    for (const Caso& c : casos) EXPECT_EQ(valores(d, QString::fromUtf8(c.sql)), c.esperado) << c.sql;

    // The item without a numeric quote number is the one refusal of the run.
    EXPECT_EQ(recusadas(r), L({"ORC_PROD:1"})) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.startsWith(QStringLiteral("ORC_PROD\r\n"))) << r.erros.toStdString();
    EXPECT_EQ(linhasCom(r.erros, QStringLiteral(" Registro: NUMERO:  -> Erro: ")), 1) << r.erros.toStdString();
    EXPECT_EQ(valores(d, "SELECT COUNT(*) FROM BOLETOS"), L({"1"}));
}
