// The SQL text of every record kind, character for character, and the values the setters keep.

#include "records/UAssociacoes.h"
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
#include "records/UUnidades.h"
#include "records/UVendedor.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Converts to std::string so gtest prints mismatching SQL as readable text.
std::string s(const QString& t) { return t.toStdString(); }

// The prepared forms with each parameter replaced by its bound value written as the text writes
// it: they must give back the record's statements, value for value.
QStringList formasComValores(const TBaseClass& registro) {
    std::vector<QVariant> valores;
    // valoresSql fills the bound values in placeholder order; the digits after :v index into this
    // vector.
    registro.valoresSql(valores);
    QStringList textos;
    // Compiled once for all calls; the capture group is the value index.
    static const QRegularExpression parametro(QStringLiteral(":v(\\d+)"));
    for (QString forma : registro.formasSql()) {
        QRegularExpressionMatch m;
        // Matching restarts from the beginning of the form after every replacement, because the
        // replacement shifts the offsets. The loop ends when no :vN marker remains.
        while ((m = parametro.match(forma)).hasMatch()) {
            // at() throws std::out_of_range when a marker names an index past the values, so the
            // test fails instead of reading out of bounds.
            const QVariant& v = valores.at(m.captured(1).toULongLong());
            QString texto;
            // Each value is written as the plain text writes it. An invalid QVariant becomes NULL
            // and a Decimal uses its own toString. A date is quoted as 'yyyy/MM/dd'. A string goes
            // through textoSql, which must double apostrophes for 'JOSE D''ARC' to match. Any
            // other type is written as an integer.
            if (!v.isValid())
                texto = QStringLiteral("NULL");
            else if (v.userType() == qMetaTypeId<Decimal>())
                texto = v.value<Decimal>().toString();
            else if (v.typeId() == QMetaType::QDate)
                texto = QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('\'');
            else if (v.typeId() == QMetaType::QString)
                texto = textoSql(v.toString());
            else
                texto = QString::number(v.toLongLong());
            forma.replace(m.capturedStart(), m.capturedLength(), texto);
        }
        textos << forma;
    }
    // The count of :v markers across all forms must equal the number of bound values.
    EXPECT_EQ(valores.size(), size_t(registro.formasSql().join(QString()).count(QStringLiteral(":v"))));
    return textos;
}

// The setters' rules apply before the text is built. The INSERT carries the formatted CNPJ and
// phones, FIS_JUR J, DIA_ACERTO 1 from 0, TIPO C, ATIVO 1 and OPERADOR 0. CONCEDER_CREDITO is 1
// from the positive limit, whatever was assigned.
TEST(TextosSql, Cliente) {
    TCliente c;
    c.setCODIGO(7);
    c.setNOME(QStringLiteral("JOSE D'ARC"));
    c.setFANTASIA(QStringLiteral("ZE"));
    c.setCONTATO(QString());
    c.setCNPJ(QStringLiteral("12345678000190"));
    c.setCPF(QString());
    c.setIE(QStringLiteral("ISENTO"));
    c.setRG(QStringLiteral("MG-1"));
    c.setUF(QStringLiteral("MG"));
    c.setTELEFONE(QStringLiteral("3133221100"));
    c.setFAX(QString());
    c.setCELULAR(QStringLiteral("31 98877-6655"));
    c.setVENDEDOR(2);
    c.setLIMITE_CREDITO(1500.5);
    c.setDIA_ACERTO(0);
    c.setOBSERVACOES(QStringLiteral("OBS"));
    c.setATIVO(0);
    c.setTIPO(QStringLiteral("X"));
    c.setOPERADOR(5);

    TClienteAdicionais a;
    // setCodigoPrincipal ties the extra record to the main code, which becomes the WHERE CODIGO =
    // 7 of its UPDATE.
    a.setCodigoPrincipal(c.CODIGO());
    a.setEMAIL(QStringLiteral("a@b.com"));
    // Only the date part is written ('1980/03/04'). DATA_CADASTRO is never set, so it is written
    // as NULL.
    a.setNASCIMENTO(QDateTime(QDate(1980, 3, 4), QTime(12, 30)));
    a.setNOME_MAE(QStringLiteral("MARIA"));
    a.setTELEFONE_RECADO(QStringLiteral("3322-1100"));
    TClienteEnderecos e;
    e.setCodigoPrincipal(c.CODIGO());
    e.setENDERECO(QStringLiteral("RUA A"));
    e.setUF(QStringLiteral("MG"));
    e.setUF_COB(QStringLiteral("SP"));

    // Each gerar call appends to the record's single SQL text in call order. The INSERT ends in
    // ";" with no space and each UPDATE ends in "; ", so the expected string is their plain
    // concatenation.
    c.gerarInsert(c);
    c.gerarUpdateAdicionais(a);
    c.gerarUpdateEnderecos(e);
    EXPECT_EQ(s(c.obterSql()),
              "INSERT INTO CLIENTES (CODIGO, NOME, FANTASIA, CONTATO, CNPJ, CPF, IE, RG, UF, TELEFONE, "
              "FAX, CELULAR, VENDEDOR, LIMITE_CREDITO, DIA_ACERTO, OBSERVACOES, FIS_JUR, TIPO, "
              "CONCEDER_CREDITO, ATIVO, OPERADOR) VALUES (CAST(7 AS INTEGER), 'JOSE D''ARC', 'ZE', '', "
              "'12.345.678/0001-90', '', 'ISENTO', 'MG-1', 'MG', '(31)3322-1100', '', '(31)9887-76655', "
              "CAST(2 AS INTEGER), CAST(1500.5 AS NUMERIC(15,4)), CAST(1 AS INTEGER), 'OBS', 'J', 'C', "
              "CAST(1 AS INTEGER), CAST(1 AS INTEGER), CAST(0 AS INTEGER));"
              "UPDATE CLI_ADICIONAIS SET EMAIL = 'a@b.com', SITE = '', NASCIMENTO = '1980/03/04', "
              "NOME_PAI = '', NOME_MAE = 'MARIA', DATA_CADASTRO = NULL, APELIDO = '', PROFISSAO = '', "
              "TELEFONE_RECADO = '3322-1100', CONJUGE = '', NATURALIDADE = '', DOC_UF = '', "
              "DOC_EXPEDIDOR = '' WHERE CODIGO = 7; "
              "UPDATE CLI_ENDERECOS SET ENDERECO = 'RUA A', COMPLEMENTO = '', BAIRRO = '', CEP = '', "
              "CIDADE = '', UF = 'MG', ENDERECO_ENT = '', COMPLEMENTO_ENT = '', BAIRRO_ENT = '', "
              "CEP_ENT = '', CIDADE_ENT = '', UF_ENT = '', NUMERO = '', NUMERO_ENT = '', PAIS = '', "
              "ENDERECO_COB = '', NUMERO_COB = '', COMPLEMENTO_COB = '', BAIRRO_COB = '', CEP_COB = '', "
              "CIDADE_COB = '', UF_COB = 'SP' WHERE CODIGO = 7; ");
    // The prepared form binds the same values: the apostrophe as it is, the number exact, the
    // date as a date, no date as NULL.
    EXPECT_EQ(formasComValores(c), DbScript::splitStatements(c.obterSql()));
    // chaveFormas names the kind, then the tables of the appended UPDATEs in the order they were
    // generated.
    EXPECT_EQ(c.chaveFormas(), QStringLiteral("TCliente;CLI_ADICIONAIS;CLI_ENDERECOS"));
    std::vector<QVariant> valores;
    c.valoresSql(valores);
    // The bound name is the raw text with a single apostrophe; only the written text doubles it.
    // Index 13 is LIMITE_CREDITO, the fourteenth column. It is bound as a Decimal of 15005 with
    // one decimal place, exactly 1500.5.
    EXPECT_EQ(valores[1].toString(), QStringLiteral("JOSE D'ARC"));
    EXPECT_EQ(valores[13].value<Decimal>(), (Decimal{15005, 1}));
    EXPECT_EQ(s(c.montarSelectMaxCodigo()), "select max(codigo) from CLIENTES");
    // The restart text stops after WITH; scriptFinal, seen in the groups test, appends "0; ". The
    // letter case of the generator name differs between kinds and is pinned exactly here.
    EXPECT_EQ(s(c.montarReinicioSequencia()), "ALTER SEQUENCE gen_clientes RESTART WITH ");
}

// The text shows these setter rules: BARRAS trimmed with PADRAO_BARRAS EAN13, a blank DESCRICAO
// replaced, and UND_C copied from UND_V. It also shows FATOR NULO, QTD_PARCELAS 1, ATIVO 1 and
// PRECO_REV 9.9 taken from PRECO_CONS.
TEST(TextosSql, Estoque) {
    TEstoque e;
    e.setCODIGO(3);
    e.setBARRAS(QStringLiteral(" 7891234567895 "));
    e.setNOME(QStringLiteral("CAFE"));
    e.setDESCRICAO(QStringLiteral("  "));
    e.setUND_V(QStringLiteral(" CX"));
    e.setGRUPO(2);
    e.setQTD(10);
    e.setPRECO_CUSTO(4.25);
    e.setPRECO_CONS(9.9);
    e.setPRECO_PZ_CONS(10.5);
    e.setOBS(QString());
    e.setQTD_MINIMO(1);
    e.setQTD_MAXIMO(100);
    e.setLOCALIZACAO(QStringLiteral("A1"));
    e.setDIAS_VALIDADE(30);
    e.setFATOR(QStringLiteral("X"));
    e.setATIVO(0);
    e.setQTD_PARCELAS(9);
    e.setPRECO_REV(1);

    // On the extra record, BARRAS is cut to 14 and TIPOISSQN S becomes N. ULTIMA_COMPRA is written
    // as NULL although a date was set. TRIBUTACAO comes from ST 060.
    TEstoqueAdicionais a;
    a.setCodigoPrincipal(e.CODIGO());
    a.setNCM(QStringLiteral("09012100"));
    a.setDATA_CADASTRO(QDateTime(QDate(2020, 1, 31), QTime(0, 0)));
    a.setST(QStringLiteral("060"));
    a.setICMS(18);
    a.setBARRAS(QStringLiteral("  78912345678951234  "));
    a.setNOME(QStringLiteral("CAFE"));
    a.setCODATIVIDADE(4);
    a.setULTIMA_COMPRA(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    a.setCUSTO_MEDIO(e.PRECO_CUSTO());
    a.setTIPOISSQN(QStringLiteral("S"));

    e.gerarInsert(e);
    e.gerarUpdateAdicionais(a);
    // ULTIMA_ALTERACAO is stamped with the current date, so this part of the expected text is
    // built from the clock in the same yyyy/MM/dd form.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(formasComValores(e), DbScript::splitStatements(e.obterSql()));
    EXPECT_EQ(s(e.obterSql()),
              "INSERT INTO ESTOQUE (CODIGO, BARRAS, NOME, DESCRICAO, UND_V, GRUPO, QTD, PRECO_CUSTO, "
              "PRECO_CONS, PRECO_PZ_CONS, OBS, QTD_MINIMO, QTD_MAXIMO, LOCALIZACAO, DIAS_VALIDADE, "
              "FONTE_BARRAS, PADRAO_BARRAS, UND_C, FATOR, USA_GRADE, QTD_CON, QTD_PED, QTD_OS, PRECO_REV, "
              "PRECO_PZ_REV, USA_INDICE, ATIVO, SELECIONA, QTD_PARCELAS, TIPO, USA_UF, OPERADOR, QTD_CMD, "
              "TABELA_PRECO, USA_SERIAL, QTD_PED_COMPRA) VALUES (CAST(3 AS INTEGER), '7891234567895', "
              "'CAFE', 'CONVERTIDO SEM DESCRIÇÃO', ' CX', CAST(2 AS INTEGER), CAST(10 AS NUMERIC(15,4)), "
              "CAST(4.25 AS NUMERIC(15,4)), CAST(9.9 AS NUMERIC(15,4)), CAST(10.5 AS NUMERIC(15,4)), '', "
              "CAST(1 AS NUMERIC(15,4)), CAST(100 AS NUMERIC(15,4)), 'A1', CAST(30 AS INTEGER), '', "
              "'EAN13', ' CX', 'NULO', CAST(0 AS INTEGER), CAST(0 AS NUMERIC(15,4)), "
              "CAST(0 AS NUMERIC(15,4)), CAST(0 AS NUMERIC(15,4)), CAST(9.9 AS NUMERIC(15,4)), "
              "CAST(10.5 AS NUMERIC(15,4)), CAST(0 AS INTEGER), CAST(1 AS INTEGER), CAST(0 AS INTEGER), "
              "CAST(1 AS INTEGER), CAST(0 AS INTEGER), CAST(0 AS INTEGER), CAST(0 AS INTEGER), "
              "CAST(0 AS NUMERIC(15,4)), CAST(0 AS INTEGER), CAST(0 AS INTEGER), "
              "CAST(0 AS NUMERIC(15,4)));"
              "UPDATE EST_ADICIONAIS SET NCM = '09012100', DATA_CADASTRO = '2020/01/31', ST = '060', "
              "CF = '', IPI = CAST(0 AS NUMERIC(15,4)), ICMS_RED = CAST(0 AS NUMERIC(15,4)), "
              "ICMS_SUB = CAST(0 AS NUMERIC(15,4)), ICMS = CAST(18 AS NUMERIC(15,4)), "
              "BARRAS = '78912345678951', NOME = 'CAFE', REGISTRO_MS = '', COD_ABC = '', PIS_ST = '', "
              "PIS_BASE = CAST(0 AS NUMERIC(15,4)), PIS_ALIQ = CAST(0 AS NUMERIC(15,4)), "
              "PIS_SUB_BASE = CAST(0 AS NUMERIC(15,4)), PIS_SUB_ALIQ = CAST(0 AS NUMERIC(15,4)), "
              "COFINS_ST = '', COFINS_BASE = CAST(0 AS NUMERIC(15,4)), "
              "COFINS_ALIQ = CAST(0 AS NUMERIC(15,4)), COFINS_SUB_BASE = CAST(0 AS NUMERIC(15,4)), "
              "COFINS_SUB_ALIQ = CAST(0 AS NUMERIC(15,4)), IAT = '', IPPT = '', COD_ANP = '', CSOSN = '', "
              "COMISSAO = CAST(0 AS NUMERIC(15,4)), CODATIVIDADE = CAST(4 AS INTEGER), "
              "ISSQN_ALIQ = CAST(0 AS NUMERIC(15,4)), ISSQN_BASE = CAST(0 AS NUMERIC(15,4)), "
              "ULTIMA_COMPRA = NULL, ULTIMA_VENDA = NULL, ULTIMO_PRECO = CAST(0 AS NUMERIC(15,4)), "
              "CUSTO_MEDIO = CAST(4.25 AS NUMERIC(15,4)), TRIBUTACAO = 'Substituição tributária', "
              "CONTROLADO = CAST(0 AS INTEGER), CODIGO_CONTABIL = '', COD_FORNECEDOR = '', "
              "TECNICO = CAST(0 AS INTEGER), TIPOISSQN = 'N', TIPO_UND = 'Quantia', ULTIMA_ALTERACAO = '" +
                  s(hoje) + "', TOTALIZADOR = '-1' WHERE CODIGO = 3; ");
    // These counts equal the 36 columns of the INSERT and the 43 assignments of the UPDATE above.
    EXPECT_EQ(camposDe(e, true).size(), 36);
    EXPECT_EQ(camposDe(a, true).size(), 43);
    EXPECT_EQ(s(e.montarSelectMaxCodigo()), "select max(codigo) from ESTOQUE");
    EXPECT_EQ(s(e.montarReinicioSequencia()), "ALTER SEQUENCE GEN_estoque RESTART WITH ");
    // The units script empties the unidades table and refills it with each distinct UND_V found in
    // estoque.
    EXPECT_EQ(s(TUnidades::montarScriptUnidades()),
              "delete from unidades;insert into unidades select distinct und_v, und_v from estoque;");
}

// GRUPO is written as '0007' from CODIGO whatever was assigned. CONTROLE stays empty and
// IMPRESSORA_AVANCO becomes 0 in place of 3.
TEST(TextosSql, GruposESeriais) {
    TGrupos g;
    g.setCODIGO(7);
    g.setDESCRICAO(QStringLiteral("BEBIDAS"));
    g.setGRUPO(QStringLiteral("X"));
    g.setCONTROLE(QStringLiteral("Y"));
    g.setIMPRESSORA_AVANCO(3);
    g.gerarInsert(g);
    EXPECT_EQ(formasComValores(g), DbScript::splitStatements(g.obterSql()));
    EXPECT_EQ(s(g.obterSql()),
              "INSERT INTO GRUPOS (CODIGO, DESCRICAO, GRUPO, CONTROLE, IMPRESSORA_GRUPO, "
              "IMPRESSORA_AVANCO) VALUES (CAST(7 AS INTEGER), 'BEBIDAS', '0007', '', '', "
              "CAST(0 AS INTEGER));");
    EXPECT_EQ(s(g.montarSelectMaxCodigo()), "SELECT max(codigo) from GRUPOS");
    EXPECT_EQ(s(g.montarReinicioSequencia()), "ALTER SEQUENCE GEN_grupos RESTART WITH ");
    // scriptFinal restarts the sequence at 0 and repeats the four-digit rule in the database with
    // lpad. The doubled spaces are part of the expected text.
    EXPECT_EQ(s(g.associacoes()->scriptFinal()),
              "ALTER SEQUENCE GEN_grupos RESTART WITH 0; update GRUPOS  set GRUPO  = lpad(codigo,4,'0');");
    // Five digits exceed the padding width and are kept whole.
    g.setCODIGO(12345);
    g.setGRUPO(QString());
    EXPECT_EQ(s(g.GRUPO()), "12345");

    // Like TTransportadora and TVendedor, TSeriais generates its INSERT with no argument. Its
    // scriptFinal only restarts the sequence.
    TSeriais sr;
    sr.setCODIGO(1);
    sr.setSerial(QStringLiteral("SN-01"));
    sr.setGRUPO(0);
    sr.gerarInsert();
    EXPECT_EQ(formasComValores(sr), DbScript::splitStatements(sr.obterSql()));
    EXPECT_EQ(s(sr.obterSql()),
              "INSERT INTO SERIAL (CODIGO, Serial, GRUPO) VALUES (CAST(1 AS INTEGER), 'SN-01', "
              "CAST(0 AS INTEGER));");
    EXPECT_EQ(s(sr.montarSelectMaxCodigo()), "SELECT max(codigo) from SERIAL");
    EXPECT_EQ(s(sr.montarReinicioSequencia()), "ALTER SEQUENCE GEN_SERIAL RESTART WITH ");
    EXPECT_EQ(s(sr.associacoes()->scriptFinal()), "ALTER SEQUENCE GEN_SERIAL RESTART WITH 0; ");
}

// TFornecedores keeps its 100-character NOME uncut and moves the formatted CPF typed into CNPJ
// over to the CPF column. It zeroes OPERADOR, A_PAGAR and JUROS whatever was set, and ATIVO
// becomes 1. Its extra record rewrites the recado phone "03133221100" to "(31)3322-1100".
TEST(TextosSql, Fornecedor) {
    TFornecedores f;
    f.setCODIGO(4);
    f.setNOME(QString(100, QLatin1Char('N')));
    f.setCNPJ(QStringLiteral("123.456.789-01"));
    f.setCPF(QString());
    f.setUF(QStringLiteral("SP"));
    f.setTELEFONE(QStringLiteral("3133221100"));
    f.setDIA_ACERTO(10);
    f.setATIVO(0);
    f.setOPERADOR(3);
    f.setA_PAGAR(5);
    f.setJUROS(1);
    TFornecedorAdicionais a;
    a.setCodigoPrincipal(4);
    a.setEMAIL(QStringLiteral("x@y"));
    a.setTELEFONE_RECADO(QStringLiteral("03133221100"));
    TFornecedorEnderecos e;
    e.setCodigoPrincipal(4);
    e.setUF(QStringLiteral("SP"));
    e.setNUMERO(QStringLiteral("10"));
    f.gerarInsert(f);
    f.gerarUpdateAdicionais(a);
    f.gerarUpdateEnderecos(e);
    EXPECT_EQ(formasComValores(f), DbScript::splitStatements(f.obterSql()));
    EXPECT_EQ(s(f.obterSql()),
              "INSERT INTO FORNECEDORES (CODIGO, NOME, FANTASIA, CONTATO, CNPJ, CPF, IE, RG, UF, TELEFONE, "
              "FAX, CELULAR, DIA_ACERTO, OBSERVACOES, ATIVO, OPERADOR, A_PAGAR, ATRASADO, PAGO, JUROS) "
              "VALUES (CAST(4 AS INTEGER), '" +
                  std::string(100, 'N') +
                  "', '', '', '', "
                  "'123.456.789-01', '', '', 'SP', '(31)3322-1100', '', '', CAST(10 AS INTEGER), '', "
                  "CAST(1 AS INTEGER), CAST(0 AS INTEGER), CAST(0 AS NUMERIC(15,4)), "
                  "CAST(0 AS NUMERIC(15,4)), CAST(0 AS NUMERIC(15,4)), CAST(0 AS NUMERIC(15,4)));"
                  "UPDATE FOR_ADICIONAIS SET EMAIL = 'x@y', SITE = '', TELEFONE_RECADO = '(31)3322-1100', "
                  "DATA_CADASTRO = NULL WHERE CODIGO = 4; "
                  "UPDATE FOR_ENDERECOS SET ENDERECO = '', COMPLEMENTO = '', BAIRRO = '', CEP = '', "
                  "CIDADE = '', UF = 'SP', PAIS = '', NUMERO = '10' WHERE CODIGO = 4; ");
    EXPECT_EQ(s(f.montarSelectMaxCodigo()), "SELECT max(codigo) from FORNECEDORES");
    EXPECT_EQ(s(f.montarReinicioSequencia()), "ALTER SEQUENCE gen_fornecedores RESTART WITH ");
}

// A CNPJ typed into CPF lands in CNPJ with FIS_JUR J, and the eight-digit phone gets only its
// dash.
TEST(TextosSql, Transportadora) {
    TTransportadora t;
    t.setCODIGO(2);
    t.setNOME(QStringLiteral("LEVA"));
    t.setTELEFONE(QStringLiteral("33221100"));
    t.setCNPJ(QString());
    t.setDATA_CADASTRO(QDateTime(QDate(2019, 12, 1), QTime(0, 0)));
    t.setCPF(QStringLiteral("12.345.678/0001-90"));
    t.setATIVO(0);
    t.gerarInsert();
    EXPECT_EQ(formasComValores(t), DbScript::splitStatements(t.obterSql()));
    EXPECT_EQ(s(t.obterSql()),
              "INSERT INTO TRANSPORTADORA (CODIGO, NOME, ENDERECO, CIDADE, BAIRRO, COMPLEMENTO, UF, "
              "TELEFONE, CNPJ, IE, PLACA, OBS, RESPONSAVEL, CELULAR, FAX, SITE, EMAIL, DATA_CADASTRO, CEP, "
              "UF_PLACA, CPF, RG, NUMERO, PAIS, ANTT, ATIVO, FIS_JUR) VALUES (CAST(2 AS INTEGER), 'LEVA', "
              "'', '', '', '', '', '3322-1100', '12.345.678/0001-90', '', '', '', '', '', '', '', '', "
              "'2019/12/01', '', '', '', '', '', '', '', CAST(1 AS INTEGER), 'J');");
    EXPECT_EQ(s(t.montarSelectMaxCodigo()), "select max(codigo) from TRANSPORTADORA");
    EXPECT_EQ(s(t.montarReinicioSequencia()), "ALTER SEQUENCE GEN_TRANSPORTADORA RESTART WITH ");
}

// Phones stay as typed, and the eleven digits given as CNPJ become the formatted CPF.
// TIPO_COMISSAO becomes T, RECEBER N and TOTAL_COMANDA 0. The unset DATA_CADASTRO is written as
// NULL.
TEST(TextosSql, Vendedor) {
    TVendedor v;
    v.setCODIGO(1);
    v.setNOME(QStringLiteral("ANA"));
    v.setTELEFONE(QStringLiteral("3133221100"));
    v.setCELULAR(QStringLiteral("(31)3322-1100"));
    v.setCOMISSAO(2.5);
    v.setCPF(QString());
    v.setCNPJ(QStringLiteral("12345678901"));
    v.setTIPO_COMISSAO(QStringLiteral("X"));
    v.setTOTAL_COMANDA(9);
    v.gerarInsert();
    EXPECT_EQ(formasComValores(v), DbScript::splitStatements(v.obterSql()));
    EXPECT_EQ(s(v.obterSql()),
              "INSERT INTO VENDEDOR (CODIGO, NOME, TELEFONE, CELULAR, COMISSAO, REGIAO, EMAIL, "
              "DATA_CADASTRO, RG, IE, CPF, CNPJ, TIPO_COMISSAO, RECEBER, A_PAGAR, ATRASADO, PAGO, ATIVO, "
              "OPERADOR, TOTAL_COMANDA) VALUES (CAST(1 AS INTEGER), 'ANA', '3133221100', "
              "'(31)3322-1100', CAST(2.5 AS NUMERIC(15,4)), '', '', NULL, '', '', '123.456.789-01', '', "
              "'T', 'N', CAST(0 AS NUMERIC(15,4)), CAST(0 AS NUMERIC(15,4)), CAST(0 AS NUMERIC(15,4)), "
              "CAST(1 AS INTEGER), CAST(0 AS INTEGER), CAST(0 AS NUMERIC(15,4)));");
    EXPECT_EQ(s(v.montarSelectMaxCodigo()), "select max(codigo) from VENDEDOR");
    EXPECT_EQ(s(v.montarReinicioSequencia()), "ALTER SEQUENCE GEN_VENDEDOR RESTART WITH ");
}

// These cases pin how valorSql writes a NUMERIC value. 0.1 + 0.2 comes out as 0.3, with no binary
// rounding tail. Very large and very small magnitudes use an upper-case exponent (1E20, 1E-6). A
// 15-digit whole number has no fraction, and NaN becomes 0.
TEST(TextosSql, NumerosNaFormaDoBanco) {
    struct Caso {
        double valor;
        const char* sql;
    } casos[] = {
        {1500.5, "CAST(1500.5 AS NUMERIC(15,4))"}, {1234.5, "CAST(1234.5 AS NUMERIC(15,4))"},
        {-0.25, "CAST(-0.25 AS NUMERIC(15,4))"},   {0.1 + 0.2, "CAST(0.3 AS NUMERIC(15,4))"},
        {1e20, "CAST(1E20 AS NUMERIC(15,4))"},     {0.000001, "CAST(1E-6 AS NUMERIC(15,4))"},
        {NAN, "CAST(0 AS NUMERIC(15,4))"},         {123456789012345.0, "CAST(123456789012345 AS NUMERIC(15,4))"},
    };
    TVendedor v;
    // The property descriptor is looked up by name. COMISSAO exists on TVendedor, so the index is
    // not -1 before the cast to size_t.
    const TPropriedade& comissao =
        v.propriedades()[static_cast<size_t>(v.indicePropriedade(QStringLiteral("COMISSAO")))];
    for (const Caso& c : casos) EXPECT_EQ(s(valorSql(comissao, c.valor)), c.sql);
}

TEST(SelectOrigem, UsaOConjuntoDeAssociacoesEOAgrupamentoDosGrupos) {
    TCliente c;
    c.associacoes()->adicionar(
        std::make_unique<TItemAssociacao>(QString("X"), QString("CODIGO"), QString("CLIFOR"), QString(), false, true));
    c.associacoes()->adicionar(std::make_unique<TItemAssociacao>(QString("RAZAO"), QString("NOME"), QString("CLIFOR")));
    c.associacoes()->adicionar(std::make_unique<TItemAssociacao>(QString("X"), QString("ATIVO"), QString("CLIFOR"),
                                                                 QString("1"), true, false));
    // The select opens with two spaces and '' as coringa, then adds one entry per item, with FROM
    // taken from the items' table. The item built with its final flag true writes 0 as AUTOCODIGO.
    // The item with fixed value "1" writes that value quoted, as FIXOATIVO after its field ATIVO.
    // The plain item writes CLIFOR."RAZAO".
    EXPECT_EQ(s(c.montarSelectOrigem()),
              "select  '' as coringa, 0 as AUTOCODIGO,CLIFOR.\"RAZAO\", '1' as FIXOATIVO from CLIFOR");

    TGrupos g;
    g.associacoes()->adicionar(
        std::make_unique<TItemAssociacao>(QString("GRUPO"), QString("DESCRICAO"), QString("PRODUTOS")));
    // With only a DESCRICAO item, the groups select adds a group by on that item's column.
    EXPECT_EQ(s(g.montarSelectOrigem()), "select  '' as coringa,PRODUTOS.\"GRUPO\" from PRODUTOS group by \"GRUPO\"");
    g.associacoes()->adicionar(
        std::make_unique<TItemAssociacao>(QString("COD"), QString("CODIGO"), QString("PRODUTOS")));
    // Once a CODIGO item joins, the group by is gone.
    EXPECT_EQ(s(g.montarSelectOrigem()), "select  '' as coringa,PRODUTOS.\"GRUPO\",PRODUTOS.\"COD\" from PRODUTOS");

    // A converter may lend its set; the record then answers from it.
    TAssocia emprestado;
    // emprestado is declared before v, so it outlives v. definirAssociacoes makes v answer from
    // this set, and passing nullptr returns v to its own set, which is empty.
    emprestado.adicionar(std::make_unique<TItemAssociacao>(QString("N"), QString("NOME"), QString("T")));
    TVendedor v;
    v.definirAssociacoes(&emprestado);
    EXPECT_EQ(s(v.montarSelectOrigem()), "select  '' as coringa,T.\"N\" from T");
    v.definirAssociacoes(nullptr);
    EXPECT_EQ(v.associacoes()->contar(), 0);
}

}  // namespace
