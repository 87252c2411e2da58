// The SQL text of every kind runs on a real Varejo R7 destination and stores what it says.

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

#include <gtest/gtest.h>

namespace {

using testsupport::scalar;

// Each test gets its own database file in a temporary directory, created empty and then loaded
// with varejo_cadastros.sql, so rows written by one test are never seen by another.
class DestinoVarejo : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = testsupport::createFirebird(dir_.file(QStringLiteral("varejo.fdb")));
        ASSERT_DB(testsupport::runScriptFile(*banco_, QStringLiteral("varejo_cadastros.sql")));
    }
    // Runs the whole text produced by a record as one script, so the insert and the sub-record
    // updates that a record accumulated reach the destination together.
    void executar(const QString& sql) {
        DbScript script(banco_.get());
        script.setScript(sql);
        script.execute();
    }
    // Reads the first column of the first row as text; the tests compare a NULL column with an
    // empty QString.
    QString valor(const char* sql) { return scalar(*banco_, QString::fromUtf8(sql)); }

    // Declared before banco_, so by the language's reverse destruction order the connection is
    // destroyed before the directory that holds its file.
    testsupport::TempDir dir_;
    std::unique_ptr<DbConnection> banco_;
};

// The customer sets CNPJ and leaves CPF empty, and the row is expected to say FIS_JUR J. The phone
// comes back as (31)3322-1100 with the leading zero of the area code dropped, DIA_ACERTO 0 is
// stored as 1, and the apostrophe in the name arrives intact.
TEST_F(DestinoVarejo, ClienteComDadosAdicionaisEEnderecos) {
    TCliente c;
    c.setCODIGO(7);
    c.setNOME(QStringLiteral("JOSÉ D'ARC"));
    c.setCNPJ(QStringLiteral("12345678000190"));
    c.setCPF(QString());
    c.setTELEFONE(QStringLiteral("(031) 3322-1100"));
    c.setLIMITE_CREDITO(1500.5);
    c.setDIA_ACERTO(0);
    TClienteAdicionais a;
    a.setCodigoPrincipal(7);
    a.setNASCIMENTO(QDateTime(QDate(1980, 3, 4), QTime(0, 0)));
    TClienteEnderecos e;
    e.setCodigoPrincipal(7);
    e.setUF(QStringLiteral("MG"));
    // The insert is generated before the two updates, and all three are appended to the one text
    // that obterSql returns.
    c.gerarInsert();
    c.gerarUpdateAdicionais(a);
    c.gerarUpdateEnderecos(e);
    ASSERT_DB(executar(c.obterSql()));
    EXPECT_EQ(valor("SELECT NOME FROM CLIENTES WHERE CODIGO = 7"), QStringLiteral("JOSÉ D'ARC"));
    EXPECT_EQ(valor("SELECT FIS_JUR FROM CLIENTES WHERE CODIGO = 7"), QStringLiteral("J"));
    EXPECT_EQ(valor("SELECT TELEFONE FROM CLIENTES WHERE CODIGO = 7"), QStringLiteral("(31)3322-1100"));
    EXPECT_EQ(valor("SELECT LIMITE_CREDITO FROM CLIENTES WHERE CODIGO = 7").toDouble(), 1500.5);
    EXPECT_EQ(valor("SELECT DIA_ACERTO FROM CLIENTES WHERE CODIGO = 7"), QStringLiteral("1"));
    EXPECT_EQ(valor("SELECT EXTRACT(YEAR FROM NASCIMENTO) FROM CLI_ADICIONAIS WHERE CODIGO = 7"),
              QStringLiteral("1980"));
    // DATA_CADASTRO was never set, so it is expected to be stored as NULL and not as some zero
    // date.
    EXPECT_EQ(valor("SELECT DATA_CADASTRO FROM CLI_ADICIONAIS WHERE CODIGO = 7"), QString());
    EXPECT_EQ(valor("SELECT UF FROM CLI_ENDERECOS WHERE CODIGO = 7"), QStringLiteral("MG"));
    EXPECT_EQ(c.montarSelectMaxCodigo(), QStringLiteral("select max(codigo) from CLIENTES"));
    EXPECT_EQ(valor("select max(codigo) from CLIENTES"), QStringLiteral("7"));
    // The reset text ends where the new start value goes; here it is completed with 7, the maximum
    // code just read.
    ASSERT_DB(executar(c.montarReinicioSequencia() + QStringLiteral("7")));
}

// An empty GRUPO is filled from the code, so code 7 is stored as 0007.
TEST_F(DestinoVarejo, EstoqueUnidadesGruposESeriais) {
    TGrupos g;
    g.setCODIGO(7);
    g.setDESCRICAO(QStringLiteral("ELETRÔNICOS"));
    g.setGRUPO(QString());
    g.gerarInsert();
    ASSERT_DB(executar(g.obterSql()));
    EXPECT_EQ(valor("SELECT GRUPO FROM GRUPOS WHERE CODIGO = 7"), QStringLiteral("0007"));

    // The item leaves DESCRICAO and FATOR empty and sets only PRECO_CONS and UND_V; the checks
    // below expect the placeholder description, PRECO_REV copied from PRECO_CONS, UND_C copied
    // from UND_V and QTD_PARCELAS 1.
    TEstoque e;
    e.setCODIGO(3);
    e.setBARRAS(QStringLiteral("7891234567895"));
    e.setNOME(QStringLiteral("TV"));
    e.setDESCRICAO(QString());
    e.setUND_V(QStringLiteral("PC"));
    e.setGRUPO(7);
    e.setPRECO_CONS(4567.8912);
    e.setFATOR(QString());
    TEstoqueAdicionais a;
    a.setCodigoPrincipal(3);
    a.setST(QStringLiteral("F"));
    a.setDATA_CADASTRO(QDateTime(QDate(2021, 2, 28), QTime(0, 0)));
    e.gerarInsert();
    e.gerarUpdateAdicionais(a);
    ASSERT_DB(executar(e.obterSql()));
    EXPECT_EQ(valor("SELECT DESCRICAO FROM ESTOQUE WHERE CODIGO = 3"), QStringLiteral("CONVERTIDO SEM DESCRIÇÃO"));
    EXPECT_EQ(valor("SELECT PRECO_REV FROM ESTOQUE WHERE CODIGO = 3").toDouble(), 4567.8912);
    EXPECT_EQ(valor("SELECT UND_C FROM ESTOQUE WHERE CODIGO = 3"), QStringLiteral("PC"));
    EXPECT_EQ(valor("SELECT QTD_PARCELAS FROM ESTOQUE WHERE CODIGO = 3"), QStringLiteral("1"));
    // The ST value F is stored as 010 together with its TRIBUTACAO text, and ULTIMA_ALTERACAO
    // takes the destination's current date.
    EXPECT_EQ(valor("SELECT TRIBUTACAO FROM EST_ADICIONAIS WHERE CODIGO = 3"),
              QStringLiteral("Substituição tributária"));
    EXPECT_EQ(valor("SELECT ST FROM EST_ADICIONAIS WHERE CODIGO = 3"), QStringLiteral("010"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM EST_ADICIONAIS WHERE ULTIMA_ALTERACAO = CURRENT_DATE"), QStringLiteral("1"));
    EXPECT_EQ(valor("SELECT TIPO_UND FROM EST_ADICIONAIS WHERE CODIGO = 3"), QStringLiteral("Quantia"));

    // The units script is static and, on this schema, yields exactly one UNIDADES row.
    ASSERT_DB(executar(TUnidades::montarScriptUnidades()));
    EXPECT_EQ(testsupport::count(*banco_, QStringLiteral("UNIDADES")), 1);

    TSeriais s;
    s.setCODIGO(1);
    s.setSerial(QStringLiteral("SN-1"));
    s.gerarInsert();
    ASSERT_DB(executar(s.obterSql()));
    EXPECT_EQ(valor("SELECT \"SERIAL\" FROM SERIAL WHERE CODIGO = 1"), QStringLiteral("SN-1"));

    // The closing scripts of the associations run last, after their rows exist; the test only
    // checks that they execute.
    ASSERT_DB(executar(g.associacoes()->scriptFinal()));
    ASSERT_DB(executar(s.associacoes()->scriptFinal()));
}

// A 14-digit document given through setCPF is stored formatted in CNPJ, while an 11-digit CPF on
// the carrier yields FIS_JUR F. The vendor, given only code, name and commission, is expected to
// store T and N in TIPO_COMISSAO and RECEBER.
TEST_F(DestinoVarejo, FornecedorTransportadoraEVendedor) {
    TFornecedores f;
    f.setCODIGO(4);
    f.setNOME(QStringLiteral("ACME"));
    f.setCPF(QStringLiteral("12345678000190"));
    TFornecedorAdicionais fa;
    fa.setCodigoPrincipal(4);
    fa.setEMAIL(QStringLiteral("acme@x"));
    TFornecedorEnderecos fe;
    fe.setCodigoPrincipal(4);
    fe.setUF(QStringLiteral("SP"));
    f.gerarInsert();
    f.gerarUpdateAdicionais(fa);
    f.gerarUpdateEnderecos(fe);
    ASSERT_DB(executar(f.obterSql()));
    EXPECT_EQ(valor("SELECT CNPJ FROM FORNECEDORES WHERE CODIGO = 4"), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(valor("SELECT EMAIL FROM FOR_ADICIONAIS WHERE CODIGO = 4"), QStringLiteral("acme@x"));
    EXPECT_EQ(valor("SELECT UF FROM FOR_ENDERECOS WHERE CODIGO = 4"), QStringLiteral("SP"));

    TTransportadora t;
    t.setCODIGO(2);
    t.setNOME(QStringLiteral("LEVA"));
    t.setCPF(QStringLiteral("12345678901"));
    t.gerarInsert();
    ASSERT_DB(executar(t.obterSql()));
    EXPECT_EQ(valor("SELECT FIS_JUR FROM TRANSPORTADORA WHERE CODIGO = 2"), QStringLiteral("F"));

    TVendedor v;
    v.setCODIGO(1);
    v.setNOME(QStringLiteral("ANA"));
    v.setCOMISSAO(2.5);
    v.gerarInsert();
    ASSERT_DB(executar(v.obterSql()));
    EXPECT_EQ(valor("SELECT TIPO_COMISSAO || RECEBER FROM VENDEDOR WHERE CODIGO = 1"), QStringLiteral("TN"));
}

}  // namespace
