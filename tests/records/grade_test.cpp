// Column and value lists, the rejects grid, and a rejected row read back from the grid through
// the readers into an equal record.

#include "records/UCliente.h"
#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"
#include "records/UEstoque.h"
#include "records/UEstoqueAdicionais.h"
#include "records/UFornecedorAdicionais.h"
#include "records/UFornecedorEnderecos.h"
#include "records/UFornecedores.h"
#include "records/UFuncoes.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Splits on single spaces; an empty text would give one empty name, so cases without omissions use
// {} instead.
QStringList nomes(const char* lista) { return QString::fromLatin1(lista).split(QLatin1Char(' ')); }

// camposDe with true lists every published field except ERRO and listaTitulosAdicionais. With
// false it also drops the names each type omits while keeping the rest in order, and listarCampos
// joins that same list with CRLF.
TEST(ListaDeCampos, OmissoesPorTipo) {
    struct Caso {
        std::unique_ptr<TRegistro> registro;
        int todos;
        QStringList omitidos;
    };
    Caso casos[] = {
        {std::make_unique<TCliente>(), 21, {}},
        {std::make_unique<TClienteAdicionais>(), 13, {}},
        {std::make_unique<TClienteEnderecos>(), 22, nomes("UF")},
        {std::make_unique<TFornecedores>(), 20, nomes("ATIVO OPERADOR A_PAGAR ATRASADO PAGO JUROS")},
        {std::make_unique<TFornecedorAdicionais>(), 4, {}},
        {std::make_unique<TFornecedorEnderecos>(), 8, nomes("UF")},
        {std::make_unique<TTransportadora>(), 27, {}},
        {std::make_unique<TVendedor>(), 20, {}},
        {std::make_unique<TGrupos>(), 6, nomes("GRUPO CONTROLE IMPRESSORA_GRUPO IMPRESSORA_AVANCO")},
        {std::make_unique<TSeriais>(), 3, nomes("GRUPO")},
        {std::make_unique<TEstoque>(), 36,
         nomes("FONTE_BARRAS PADRAO_BARRAS UND_C FATOR USA_GRADE QTD_CON QTD_PED QTD_OS PRECO_REV "
               "PRECO_PZ_REV USA_INDICE ATIVO SELECIONA QTD_PARCELAS TIPO USA_UF OPERADOR USA_SERIAL "
               "QTD_CMD TABELA_PRECO QTD_PED_COMPRA")},
        {std::make_unique<TEstoqueAdicionais>(), 43,
         nomes("BARRAS NOME ULTIMA_COMPRA ULTIMA_VENDA ULTIMO_PRECO CUSTO_MEDIO TRIBUTACAO CONTROLADO "
               "CODIGO_CONTABIL COD_FORNECEDOR TECNICO TIPOISSQN TIPO_UND ULTIMA_ALTERACAO TOTALIZADOR")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.registro->nomeClasse().toStdString());
        const QStringList todos = camposDe(*caso.registro, true);
        EXPECT_EQ(todos.size(), caso.todos);
        EXPECT_FALSE(todos.contains(QStringLiteral("ERRO")));
        EXPECT_FALSE(todos.contains(QStringLiteral("listaTitulosAdicionais")));
        QStringList esperados = todos;
        for (const QString& n : caso.omitidos) esperados.removeAll(n);
        // If an omitted name were absent from the full list or listed twice, removeAll would not
        // shrink it by exactly the number of omissions.
        EXPECT_EQ(esperados.size(), todos.size() - caso.omitidos.size());
        EXPECT_EQ(camposDe(*caso.registro, false), esperados);
        EXPECT_EQ(listarCampos(*caso.registro, false), esperados.join(QStringLiteral("\r\n")));
    }
}

// listarValores gives no ERRO value. Each of the 13 display values is followed by CRLF, so the
// text also ends with one, and the date shows as dd/MM/yyyy.
TEST(ListaDeValores, ExibicaoComSeparadoresBrasileiros) {
    TClienteAdicionais a;
    a.setEMAIL(QStringLiteral("a@b"));
    a.setNASCIMENTO(QDateTime(QDate(2009, 4, 1), QTime(0, 0)));
    EXPECT_EQ(listarValores(a), QStringLiteral("a@b\r\n\r\n01/04/2009\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));

    TVendedor v;
    v.setERRO(QStringLiteral("violation"));
    v.setCODIGO(3);
    v.setCOMISSAO(1234.5);
    // valoresDe puts ERRO first, so index k holds field k of the vendor list, and the commission
    // shows four places with a comma.
    const QStringList valores = valoresDe(v);
    ASSERT_EQ(valores.size(), 21);
    EXPECT_EQ(valores[0], QStringLiteral("violation"));
    EXPECT_EQ(valores[1], QStringLiteral("3"));
    EXPECT_EQ(valores[5], QStringLiteral("1234,5000"));
    EXPECT_EQ(valores[8], QString());  // DATA_CADASTRO without a date
    // This field was never set, yet it shows T.
    EXPECT_EQ(valores[13], QStringLiteral("T"));
}

// Texts are quoted with the apostrophe doubled, unset texts give '' and an unset date gives NULL.
TEST(AtribuicoesDeSubRegistro, DatasZeradasViramNull) {
    TFornecedorAdicionais a;
    a.setEMAIL(QStringLiteral("O'NEIL"));
    EXPECT_EQ(montarAtribuicoes(a),
              QStringLiteral("EMAIL = 'O''NEIL', SITE = '', TELEFONE_RECADO = '', DATA_CADASTRO = NULL"));
}

// A customer rejected by the destination, with additional data and addresses filled as the
// customer converter fills them.
struct ClienteRejeitado {
    std::unique_ptr<TCliente> cliente = std::make_unique<TCliente>();
    TClienteAdicionais adicionais;
    TClienteEnderecos enderecos;

    // The steps run in the customer converter's order: the insert, the two updates, then the lists
    // that give the grid its extra columns, and ERRO last.
    ClienteRejeitado(int codigo, const QString& observacoes) {
        cliente->setCODIGO(codigo);
        cliente->setNOME(QStringLiteral("MARIA DA SILVA"));
        cliente->setCNPJ(QStringLiteral("12345678000190"));
        cliente->setCPF(QStringLiteral("12345678901"));
        cliente->setTELEFONE(QStringLiteral("3133221100"));
        cliente->setLIMITE_CREDITO(12345.678);
        cliente->setDIA_ACERTO(15);
        cliente->setOBSERVACOES(observacoes);
        cliente->setATIVO(1);
        cliente->setTIPO(QStringLiteral("C"));
        adicionais.setCodigoPrincipal(codigo);
        adicionais.setEMAIL(QStringLiteral("maria@exemplo.com.br"));
        adicionais.setNASCIMENTO(QDateTime(QDate(1975, 11, 23), QTime(0, 0)));
        adicionais.setTELEFONE_RECADO(QStringLiteral("3322-1100"));
        enderecos.setCodigoPrincipal(codigo);
        enderecos.setENDERECO(QStringLiteral("RUA DAS FLORES"));
        enderecos.setUF(QStringLiteral("MG"));
        enderecos.setCIDADE(QStringLiteral("BELO HORIZONTE"));
        cliente->gerarInsert();
        cliente->gerarUpdateAdicionais(adicionais);
        cliente->gerarUpdateEnderecos(enderecos);
        preencherListasAdicionais(*cliente, {&adicionais, &enderecos});
        cliente->setERRO(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
    }
};

// The grid starts larger than needed and holds a stray cell. After filling it has exactly 57
// columns and 3 rows, so its size comes only from the records.
TEST(GradeDeCriticas, ClientesRejeitados) {
    ClienteRejeitado a(7, QStringLiteral("primeira linha\r\nsegunda linha"));
    ClienteRejeitado b(8, QStringLiteral("sem quebra"));
    TGradeMemoria grade(80, 10);
    grade.definirCelula(70, 9, QStringLiteral("resto de outra lista"));
    TBaseClass* registros[] = {a.cliente.get(), b.cliente.get()};
    preencherGridErros(registros, grade);

    QStringList titulos{QStringLiteral("Erro")};
    titulos << camposDe(TCliente(), true) << camposDe(TClienteAdicionais(), true)
            << camposDe(TClienteEnderecos(), true);
    // Columns 1 to 21 hold the customer fields, 22 to 34 the additional data and 35 to 56 the
    // addresses; row 0 holds the titles.
    ASSERT_EQ(titulos.size(), 1 + 21 + 13 + 22);
    ASSERT_EQ(grade.contarColunas(), titulos.size());
    EXPECT_EQ(grade.contarLinhas(), 3);
    EXPECT_EQ(grade.linhasFixas(), 1);
    // Only the Erro column gets its own width; every other column keeps the default.
    EXPECT_EQ(grade.larguraColuna(0), 700);
    EXPECT_EQ(grade.larguraColuna(1), TGradeMemoria::larguraPadrao);
    for (int c = 0; c < titulos.size(); ++c) EXPECT_EQ(grade.celula(c, 0), titulos[c]) << c;
    EXPECT_EQ(grade.celula(1, 0), QStringLiteral("CODIGO"));
    EXPECT_EQ(grade.celula(21, 0), QStringLiteral("OPERADOR"));
    EXPECT_EQ(grade.celula(22, 0), QStringLiteral("EMAIL"));
    EXPECT_EQ(grade.celula(56, 0), QStringLiteral("UF_COB"));

    // Each record fills one row, in the order of the array.
    EXPECT_EQ(grade.celula(0, 1), QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
    EXPECT_EQ(grade.celula(1, 1), QStringLiteral("7"));
    EXPECT_EQ(grade.celula(1, 2), QStringLiteral("8"));
    // A value with a line break stays in its own cell; the cells after it do not shift.
    EXPECT_EQ(grade.celula(16, 1), QStringLiteral("primeira linha\r\nsegunda linha"));
    EXPECT_EQ(grade.celula(17, 1), QStringLiteral("J"));
    EXPECT_EQ(grade.celula(17, 2), QStringLiteral("J"));
    // 12345.678 shows with four places and a comma.
    EXPECT_EQ(grade.celula(14, 1), QStringLiteral("12345,6780"));
    EXPECT_EQ(grade.celula(24, 1), QStringLiteral("23/11/1975"));
    EXPECT_EQ(grade.celula(27, 1), QString());  // DATA_CADASTRO without a date
    EXPECT_EQ(grade.celula(56, 2), QString());
    EXPECT_EQ(grade.celula(titulos.indexOf(QStringLiteral("CIDADE")), 2), QStringLiteral("BELO HORIZONTE"));
}

// A vendor has no additional lists, so the grid holds only Erro and its 20 fields.
TEST(GradeDeCriticas, TiposSemListasESemTitulosAdicionais) {
    TVendedor v;
    v.setERRO(QStringLiteral("erro"));
    v.setCODIGO(1);
    TGradeMemoria grade;
    TBaseClass* vendedores[] = {&v};
    preencherGridErros(vendedores, grade);
    ASSERT_EQ(grade.contarColunas(), 21);
    EXPECT_EQ(grade.celula(0, 0), QStringLiteral("Erro"));
    EXPECT_EQ(grade.celula(20, 0), QStringLiteral("TOTAL_COMANDA"));
    EXPECT_EQ(grade.celula(20, 1), QStringLiteral("0,0000"));

    // Filling the same grid again, this time from shared pointers, replaces the previous content
    // instead of appending rows.
    auto f = std::make_shared<TFornecedores>();
    f->setERRO(QStringLiteral("erro"));
    std::vector<std::shared_ptr<TBaseClass>> fornecedores{f};
    preencherGridErros(fornecedores, grade);
    EXPECT_EQ(grade.contarColunas(), 21);  // "Erro" and the 20 supplier fields, no additional ones
    EXPECT_EQ(grade.contarLinhas(), 2);
    // CODIGO was never set and shows as 0.
    EXPECT_EQ(grade.celula(1, 1), QStringLiteral("0"));
}

// Reads one data row of the grid back as the re-run does: every cell becomes a text column of a
// query on the destination, and the readers turn it into property values again.
class LeitorDaGrade {
public:
    explicit LeitorDaGrade(DbConnection& banco) : banco_(banco) {}

    // Builds a one-row query on RDB$Database that selects every cell after Erro as a text literal
    // named C1, C2 and so on. Each value therefore reaches the readers as a text column, as it
    // does in the re-run.
    void lerLinha(const TGrade& grade, int linha) {
        QStringList colunas;
        for (int c = 1; c < grade.contarColunas(); ++c)
            colunas << textoSql(grade.celula(c, linha)) + QStringLiteral(" as C") + QString::number(c);
        consulta_ = std::make_unique<DbQuery>(&banco_);
        consulta_->setSql(QStringLiteral("Select ") + colunas.join(QLatin1Char(',')) +
                          QStringLiteral(" from RDB$Database"));
        consulta_->open();
        // Resets the column cursor so the next preencher starts at the first field.
        coluna_ = 1;
    }

    // Fills the properties of `registro` from the next columns, in declaration order.
    void preencher(TRegistro& registro) {
        // ERRO and the lista properties are skipped because the grid has no columns for them. The
        // cursor only moves forward, so records must be filled in the grid's order: customer, then
        // additional data, then addresses.
        for (const TPropriedade& p : registro.propriedades()) {
            const QString nome = p.nomeTexto();
            if (nome == QLatin1String("ERRO") || nome.startsWith(QLatin1String("lista"))) continue;
            // Query column 0 holds grid column 1, hence the minus one.
            const DbField campo = consulta_->field(coluna_++ - 1);
            // The reader is chosen by property type: integer, then text, then properties flagged
            // as dates; everything else is read as decimal.
            TValor valor;
            if (p.tipo == TTipoPropriedade::Inteiro)
                valor = lerInteiro(campo);
            else if (p.tipo == TTipoPropriedade::Texto)
                valor = lerTexto(campo);
            else if (p.data)
                valor = lerData(campo);
            else
                valor = lerDecimal(campo);
            p.atribuir(registro, valor);
        }
    }

private:
    // Held by reference, so the connection must outlive the reader.
    DbConnection& banco_;
    // Kept between lerLinha and preencher because the fields are read from its open row.
    std::unique_ptr<DbQuery> consulta_;
    int coluna_ = 1;
};

// The observation holds a line break and a semicolon, and it must survive both display in the grid
// and reading back through text columns.
TEST(ReexecucaoDaGrade, ClienteVoltaIgual) {
    testsupport::TempDir dir;
    auto banco = testsupport::createFirebird(dir.file(QStringLiteral("grade.fdb")));
    ClienteRejeitado original(7, QStringLiteral("linha 1\r\nlinha 2; fim"));
    TGradeMemoria grade;
    TBaseClass* registros[] = {original.cliente.get()};
    preencherGridErros(registros, grade);

    LeitorDaGrade leitor(*banco);
    ASSERT_DB(leitor.lerLinha(grade, 1));
    TCliente cliente;
    TClienteAdicionais adicionais;
    TClienteEnderecos enderecos;
    leitor.preencher(cliente);
    // The sub-records take their principal code from the code read back, as the originals took
    // theirs from the code given to the constructor.
    adicionais.setCodigoPrincipal(cliente.CODIGO());
    leitor.preencher(adicionais);
    enderecos.setCodigoPrincipal(cliente.CODIGO());
    leitor.preencher(enderecos);
    cliente.gerarInsert();
    cliente.gerarUpdateAdicionais(adicionais);
    cliente.gerarUpdateEnderecos(enderecos);
    preencherListasAdicionais(cliente, {&adicionais, &enderecos});
    // ERRO is copied over because the reader never fills it.
    cliente.setERRO(original.cliente->ERRO());

    EXPECT_TRUE(registrosIguais(adicionais, original.adicionais));
    EXPECT_TRUE(registrosIguais(enderecos, original.enderecos));
    EXPECT_TRUE(registrosIguais(cliente, *original.cliente));
    // Equal records must also produce the same SQL text.
    EXPECT_EQ(cliente.obterSql(), original.cliente->obterSql());
    EXPECT_EQ(cliente.FIS_JUR(), QStringLiteral("J"));
    EXPECT_EQ(adicionais.NASCIMENTO().date(), QDate(1975, 11, 23));
    EXPECT_DOUBLE_EQ(cliente.LIMITE_CREDITO(), 12345.678);
}

// The item adds a four-place price, a negative ISSQN_ALIQ and a date. With the additional data's
// lists filled, the grid has 1 + 36 + 43 columns.
TEST(ReexecucaoDaGrade, EstoqueComNumerosGrandesEDatasVoltaIgual) {
    testsupport::TempDir dir;
    auto banco = testsupport::createFirebird(dir.file(QStringLiteral("estoque.fdb")));
    TEstoque original;
    TEstoqueAdicionais adicionaisOriginais;
    original.setCODIGO(12);
    original.setBARRAS(QStringLiteral("7891234567895"));
    original.setNOME(QStringLiteral("TV 50"));
    original.setDESCRICAO(QStringLiteral("TELEVISOR"));
    original.setUND_V(QStringLiteral("UN"));
    original.setQTD(1500);
    original.setPRECO_CUSTO(2999.99);
    original.setPRECO_CONS(4567.8912);
    original.setFATOR(QString());
    adicionaisOriginais.setCodigoPrincipal(12);
    adicionaisOriginais.setNCM(QStringLiteral("85287200"));
    adicionaisOriginais.setDATA_CADASTRO(QDateTime(QDate(2021, 2, 28), QTime(0, 0)));
    adicionaisOriginais.setST(QStringLiteral("060"));
    adicionaisOriginais.setICMS(18);
    adicionaisOriginais.setISSQN_ALIQ(-1);
    adicionaisOriginais.setCUSTO_MEDIO(original.PRECO_CUSTO());
    original.gerarInsert();
    original.gerarUpdateAdicionais(adicionaisOriginais);
    preencherListasAdicionais(original, {&adicionaisOriginais});
    original.setERRO(QStringLiteral("arithmetic exception"));

    TGradeMemoria grade;
    TBaseClass* registros[] = {&original};
    preencherGridErros(registros, grade);
    ASSERT_EQ(grade.contarColunas(), 1 + 36 + 43);

    LeitorDaGrade leitor(*banco);
    ASSERT_DB(leitor.lerLinha(grade, 1));
    TEstoque estoque;
    TEstoqueAdicionais adicionais;
    leitor.preencher(estoque);
    adicionais.setCodigoPrincipal(estoque.CODIGO());
    leitor.preencher(adicionais);
    estoque.gerarInsert();
    estoque.gerarUpdateAdicionais(adicionais);
    preencherListasAdicionais(estoque, {&adicionais});
    estoque.setERRO(original.ERRO());

    EXPECT_TRUE(registrosIguais(adicionais, adicionaisOriginais));
    EXPECT_TRUE(registrosIguais(estoque, original));
    EXPECT_EQ(estoque.obterSql(), original.obterSql());
    EXPECT_DOUBLE_EQ(estoque.PRECO_CONS(), 4567.8912);
    EXPECT_EQ(adicionais.DATA_CADASTRO().date(), QDate(2021, 2, 28));
}

}  // namespace
