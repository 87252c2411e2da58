// Registrations converted end to end in both directions, on populated sample databases.

#include "tests/sibling/cadastros_fixture.h"

using namespace cadfix;

namespace {

// Decodes each literal as UTF-8, so expected values with accents compare exactly with the text the
// fixture's queries return.
QStringList L(std::initializer_list<const char*> v) {
    QStringList out;
    for (const char* s : v) out << QString::fromUtf8(s);
    return out;
}

// Every row of every copied table, as text, in a fixed order: two runs can be compared.
QStringList retrato(DbConnection& c, const QString& tabelas) {
    // tabelas is a CRLF-separated list, the shape TSql::retornarTabelas returns. Each table
    // becomes one entry, "TABLE:" followed by its rows, with fields joined by | and NULL shown as
    // <NULL>.
    QStringList out;
    for (const QString& t : tabelas.split(QStringLiteral("\r\n"))) {
        DbQuery q(&c);
        q.setSql(QStringLiteral("SELECT * FROM ") + t);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            QStringList campos;
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << (q.field(i).isNull() ? QStringLiteral("<NULL>") : q.field(i).asString());
            linhas << campos.join(QLatin1Char('|'));
        }
        // SELECT * has no ORDER BY, so the rows are sorted to make two snapshots comparable
        // regardless of the order the server returns.
        linhas.sort();
        out << t + QLatin1Char(':') + linhas.join(QLatin1Char('\n'));
    }
    return out;
}

}  // namespace

TEST(Conversao, BalcaoParaVarejoModo0) {
    std::unique_ptr<Par> par;
    // criarPar(1) builds a Balcao source and Varejo destination pair, as the test name reads;
    // converter runs mode 0 on it.
    ASSERT_DB(par = criarPar(1));
    Execucao r;
    ASSERT_DB(r = converter(*par, 0));
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    EXPECT_TRUE(r.mensagens.isEmpty());
    // The count of tables the run started for this direction and mode; it changes whenever that
    // table list changes.
    EXPECT_EQ(r.tabelasIniciadas.size(), 27);
    DbConnection& d = *par->destino;

    // Customers: missing name and state, person and customer types, phones, agreements.
    EXPECT_EQ(valores(d, "SELECT NOME FROM CLIENTES ORDER BY CODIGO"),
              L({"ANA JOSÉ DA SILVA", "CONVERTIDO SEM NOME", "CLIENTE SEM TIPO", "CLIENTE SEM CONVÊNIO"}));
    // A customer without a state still gets one, as the second row's SP shows.
    EXPECT_EQ(valores(d, "SELECT UF FROM CLIENTES ORDER BY CODIGO"), L({"SP", "SP", "RJ", "MG"}));
    // Concatenating the two one-letter columns checks both per customer in one list.
    EXPECT_EQ(valores(d, "SELECT FIS_JUR || TIPO FROM CLIENTES ORDER BY CODIGO"), L({"FC", "JR", "FC", "FC"}));
    EXPECT_EQ(valores(d, "SELECT CONVENIO FROM CLIENTES ORDER BY CODIGO"), L({"1", "0", "1", "0"}));
    // A blank or non-numeric agreement has no code (and does not stop the run).
    EXPECT_EQ(valores(d, "SELECT COD_CONVENIO FROM CLIENTES ORDER BY CODIGO"), L({"7", "<NULL>", "<NULL>", "<NULL>"}));
    // Amounts come back at four decimals: 2.5000 and 1234.5600.
    EXPECT_EQ(linha(d, "SELECT TELEFONE, CELULAR, VENDEDOR, PER_CONVENIO, A_RECEBER FROM CLIENTES WHERE CODIGO = 1"),
              L({"1133334444", "(11)98765-4321", "1", "2.5000", "1234.5600"}));
    EXPECT_EQ(valores(d, "SELECT TELEFONE FROM CLIENTES WHERE CODIGO = 2"), L({"(11)3333-2222"}));
    // Only customers with a seller code keep one; the others get NULL.
    EXPECT_EQ(valores(d, "SELECT VENDEDOR FROM CLIENTES ORDER BY CODIGO"), L({"1", "<NULL>", "<NULL>", "2"}));
    EXPECT_EQ(linha(d, "SELECT EMAIL, TELEFONE_RECADO, NASCIMENTO FROM CLI_ADICIONAIS WHERE CODIGO = 1"),
              L({"ana.jose.da.silva.endereco.comprido@provedor.com.b", "551133330000", "17/05/1980"}));
    EXPECT_EQ(testsupport::count(d, "CLI_ADICIONAIS"), 4);
    EXPECT_EQ(linha(d, "SELECT ENDERECO, CIDADE, ENDERECO_ENT, CIDADE_ENT FROM CLI_ENDERECOS WHERE CODIGO = 1"),
              L({"RUA A", "SÃO PAULO", "RUA B", "OSASCO"}));

    // Contacts: the key comes from the destination's generator, a midnight time travels as NULL.
    EXPECT_EQ(valores(d, "SELECT CONTROLE || '/' || CODIGO || '/' || ORIGEM FROM CONTATOS ORDER BY CONTROLE"),
              L({"1/1/0", "2/2/0"}));
    EXPECT_EQ(valores(d, "SELECT HORA FROM CONTATOS ORDER BY CONTROLE"), L({"10:30:00", "<NULL>"}));

    // Stock: padded code, empty and missing groups as NULL, exact decimals, words to numbers.
    EXPECT_EQ(valores(d, "SELECT CODIGO FROM ESTOQUE ORDER BY CODIGO"), L({"1", "2", "3", "42"}));
    EXPECT_EQ(valores(d, "SELECT GRUPO FROM ESTOQUE ORDER BY CODIGO"), L({"1", "<NULL>", "<NULL>", "2"}));
    EXPECT_EQ(valores(d, "SELECT TIPO FROM ESTOQUE ORDER BY CODIGO"), L({"0", "2", "0", "5"}));
    EXPECT_EQ(valores(d, "SELECT NOME FROM ESTOQUE WHERE CODIGO = 2"), L({"CONVERTIDO SEM NOME"}));
    // 1.0005 survives with all four decimals, so no floating-point rounding took place.
    EXPECT_EQ(
        linha(d, "SELECT PRECO_CUSTO, PRECO_CONS, QTD, QTD_MINIMO, DIAS_VALIDADE, UND_V FROM ESTOQUE WHERE CODIGO = 1"),
        L({"1.0005", "14.9900", "12.3450", "1.5000", "2", "KG"}));
    EXPECT_EQ(valores(d, "SELECT TRIBUTACAO FROM EST_ADICIONAIS ORDER BY CODIGO"),
              L({"NORMAL", "SUBSTITUIÇÃO TRIBUTÁRIA", "ISS", "SUBSTITUIÇÃO TRIBUTÁRIA"}));
    EXPECT_EQ(valores(d, "SELECT ST || '/' || CF FROM EST_ADICIONAIS WHERE CODIGO IN (1, 2) ORDER BY CODIGO"),
              L({"000/19052090", "060/22021000"}));
    // ICMS: the item's own rate, else the state norm of the issuer's state, a service's ISS.
    EXPECT_EQ(valores(d, "SELECT ICMS FROM EST_ADICIONAIS ORDER BY CODIGO"),
              L({"18.0000", "17.0000", "5.0000", "12.0000"}));
    EXPECT_EQ(linha(d, "SELECT ICMS_RED, ICMS_SUB, COMISSAO FROM EST_ADICIONAIS WHERE CODIGO = 2"),
              L({"12.5000", "35.5000", "<NULL>"}));
    EXPECT_EQ(valores(d, "SELECT COMISSAO FROM EST_ADICIONAIS WHERE CODIGO = 1"), L({"3.0000"}));

    // Suppliers, carriers, sellers, price tables, kits.
    EXPECT_EQ(valores(d, "SELECT NOME || '/' || UF FROM FORNECEDORES ORDER BY CODIGO"),
              L({"MOINHO PAULISTA S/A/SP", "CONVERTIDO SEM NOME/SP"}));
    EXPECT_EQ(valores(d, "SELECT TELEFONE_RECADO FROM FOR_ADICIONAIS WHERE CODIGO = 1"), L({"(11)4002-8922"}));
    EXPECT_EQ(valores(d, "SELECT CIDADE FROM FOR_ENDERECOS WHERE CODIGO = 1"), L({"JUNDIAÍ"}));
    // CHAR_LENGTH shows the site was cut to 50 characters.
    EXPECT_EQ(linha(d, "SELECT NOME, UF, CHAR_LENGTH(SITE) FROM TRANSPORTADORA"),
              L({"CONVERTIDO SEM NOME", "SP", "50"}));
    EXPECT_EQ(valores(d, "SELECT RECEBER || TIPO_COMISSAO FROM VENDEDOR ORDER BY CODIGO"), L({"NT", "RT"}));
    EXPECT_EQ(valores(d, "SELECT BASE_PRECO FROM TABELA_PRECO ORDER BY CODIGO"), L({"U", "V"}));
    EXPECT_EQ(linha(d, "SELECT KIT, CODIGO, QTD, PRECO FROM KITS_PROD"), L({"1", "1", "0.5000", "7.4900"}));
    EXPECT_EQ(linha(d, "SELECT NOME, RAMO, UF FROM EMITENTE"), L({"PADARIA SÃO JOÃO LTDA", "1", "SP"}));
    EXPECT_EQ(linha(d, "SELECT CLIENTE, NOME, INI_GARANTIA FROM OBJETOS"), L({"1", "FORNO ELÉTRICO", "10/01/2023"}));

    // Nothing is written into the source in this direction.
    EXPECT_EQ(valores(*par->origem, "SELECT COUNT(*) FROM CLFISCAL"), L({"2"}));
}

TEST(Conversao, VarejoParaBalcaoModo0) {
    std::unique_ptr<Par> par;
    // Direction 0 is the reverse, Varejo to Balcao, with 22 tables started.
    ASSERT_DB(par = criarPar(0));
    Execucao r;
    ASSERT_DB(r = converter(*par, 0));
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    EXPECT_EQ(r.tabelasIniciadas.size(), 22);
    DbConnection& d = *par->destino;
    DbConnection& o = *par->origem;

    // Customers: padded codes, letters to words, cuts, companions joined back.
    EXPECT_EQ(valores(d, "SELECT CODIGO FROM CLIENTE ORDER BY CODIGO"), L({"00042", "00043", "00044"}));
    // Text is cut to each column's width: the contact name to 35 characters, the address ending at
    // APARTAMENTO. The credit limit keeps two decimals.
    EXPECT_EQ(linha(d,
                    "SELECT NOME, TIPO, FISICA_JURIDICA, VENDEDOR, CONVENIO, CONTATO, ENDERECO, CIDADE, "
                    "CIDADE_ENTREGA, EMAIL, DATA_NASC, LIMITE_CREDITO FROM CLIENTE WHERE CODIGO = '00042'"),
              L({"JOSÉ DAS COUVES", "Revenda", "Física", "001", "00007", "CONTATO COM UM NOME QUE PASSA DOS T",
                 "RUA VISCONDE DE PIRAJÁ, 550, APARTAMENTO", "RIO DE JANEIRO", "NITERÓI", "jose@couves.com",
                 "01/12/1975", "250.75"}));
    EXPECT_EQ(linha(d, "SELECT NOME, UF, ATIVO, TIPO, FISICA_JURIDICA FROM CLIENTE WHERE CODIGO = '00043'"),
              L({"CONVERTIDO SEM NOME", "RJ", "1", "Consumidor", "Jurídica"}));
    // Without companion rows the customer is still copied; unknown letters give NULL words.
    EXPECT_EQ(linha(d, "SELECT NOME, TIPO, FISICA_JURIDICA, ENDERECO FROM CLIENTE WHERE CODIGO = '00044'"),
              L({"SEM TIPO", "<NULL>", "<NULL>", "<NULL>"}));
    // Only contacts of origin 0.
    EXPECT_EQ(valores(d, "SELECT CLIENTE || '/' || ASSUNTO FROM CONTATOS"), L({"00042/RETORNAR LIGAÇÃO"}));

    // Stock: padded codes and groups, missing groups NULL, names, types, exact decimals.
    EXPECT_EQ(valores(d, "SELECT CODIGO FROM ESTOQUE ORDER BY CODIGO"),
              L({"00000007", "00000008", "00000009", "00000010"}));
    EXPECT_EQ(valores(d, "SELECT GRUPO FROM ESTOQUE ORDER BY CODIGO"), L({"0003", "<NULL>", "<NULL>", "0003"}));
    EXPECT_EQ(valores(d, "SELECT TIPO FROM ESTOQUE ORDER BY CODIGO"), L({"Componente", "Consumo", "<NULL>", "Normal"}));
    EXPECT_EQ(valores(d, "SELECT NOME FROM ESTOQUE WHERE CODIGO = '00000008'"), L({"CONVERTIDO SEM NOME"}));
    // The storage location is cut at its column width, and FAT_CONVERSAO is NULL here while
    // product 8 below carries 12.
    EXPECT_EQ(linha(d,
                    "SELECT PRECO_DE_CUSTO, LOCAL_ARMAZENADO, FAT_CONVERSAO, VALIDADE, VENDAVEL, ICMS, SERVICO "
                    "FROM ESTOQUE WHERE CODIGO = '00000007'"),
              L({"3.1234", "CORREDOR 3, PRA", "<NULL>", "030", "1", "18.0000", "0"}));
    EXPECT_EQ(linha(d, "SELECT FAT_CONVERSAO, VENDAVEL FROM ESTOQUE WHERE CODIGO = '00000008'"), L({"12", "1"}));

    // Fiscal classifications: one per distinct combination, codes written back into the source
    // and picked up by the stock; a product without fiscal row takes '001'.
    EXPECT_EQ(testsupport::count(d, "CLFISCAL"), 2);
    // Which combination gets 001 and which 002 is not fixed, so the codes are read back from the
    // source and compared as a set.
    const QString codigoNormal = valores(o, "SELECT COD_ANP FROM EST_ADICIONAIS WHERE CODIGO = 7").value(0);
    const QString codigoSubst = valores(o, "SELECT COD_ANP FROM EST_ADICIONAIS WHERE CODIGO = 8").value(0);
    EXPECT_EQ(QSet<QString>({codigoNormal, codigoSubst}), QSet<QString>({"001", "002"}));
    // Product 9 shares product 8's combination, so it must receive the same code rather than a
    // third one.
    EXPECT_EQ(valores(o, "SELECT COD_ANP FROM EST_ADICIONAIS WHERE CODIGO = 9"), QStringList{codigoSubst});
    // The stock's COD_TRIB must follow the written-back codes; product 10 has no fiscal row and
    // takes 001.
    EXPECT_EQ(valores(d, "SELECT COD_TRIB FROM ESTOQUE ORDER BY CODIGO"),
              (QStringList{codigoNormal, codigoSubst, codigoSubst, "001"}));
    EXPECT_EQ(linha(d,
                    "SELECT COD_NCM, ORIGEM, SIT_TRIBUTARIA, COD_FEDERAL, TRIB_NORMAL, TRIB_SUBSTITUICAO, TRIB_REDUCAO "
                    "FROM CLFISCAL WHERE CODIGO = '" +
                        codigoSubst + "'"),
              L({"04061010", "0", "60", "0", "0", "1", "0"}));
    EXPECT_EQ(
        linha(d, "SELECT UF, ALIQUOTA, REDUCAO, MARGEM, ALIQI FROM ICMNORMA WHERE CODIGO = '" + codigoSubst + "'"),
        L({"RJ", "17.0000", "0.0000", "7.5000", "0.0000"}));

    // Suppliers: the commissions supplier once, then the copied one.
    EXPECT_EQ(valores(d, "SELECT CODIGO || '/' || NOME FROM FORNECEDOR ORDER BY CODIGO"),
              L({"00000/Vendedores", "00005/LATICÍNIOS SERRA AZUL"}));
    EXPECT_EQ(linha(d, "SELECT UF, CIDADE, BAIRRO, TAXA_DE_MORA FROM FORNECEDOR WHERE CODIGO = '00005'"),
              L({"RJ", "JUIZ DE FORA", "DISTRITO INDUSTRIAL", "0.0333"}));
    // Others.
    EXPECT_EQ(linha(d, "SELECT NOME_DA_EMPRESA, NUMERO, PESSOA_RESPONSAVEL, RAMO_DE_ATIVIDADE FROM EMITENTE"),
              L({"MERCADINHO BOA ESPERANÇA COMÉRCIO DE ALI", "12345", "RESPONSÁVEL COM UM NOME BEM", "COMÉRCIO"}));
    EXPECT_EQ(linha(d, "SELECT CARTEIRA, SALDO_TALAO, SALDO_BANCO, SALDO_REAL FROM AGENCIA"),
              L({"1", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(valores(d, "SELECT CODIGO || '/' || ACERTO FROM VENDEDOR ORDER BY CODIGO"),
              L({"001/AO RECEBER", "012/NA VENDA"}));
    EXPECT_EQ(linha(d, "SELECT RAZAO_SOCIAL, UF FROM TRANSPORTE"), L({"CONVERTIDO SEM NOME", "RJ"}));
    // The serial arrives padded to 30 characters.
    EXPECT_EQ(linha(d, "SELECT CODIGO, CLIENTE, NOME, DESCRICAO, PLACA_SERIAL FROM OBJETO"),
              L({"00042", "00042", "JOSÉ DAS COUVES", "FREEZER HORIZONTAL", "SERIE-000000000000000000000000"}));
    EXPECT_EQ(linha(d, "SELECT KIT, CODIGO, QUANTIDADE, CONSUMIDOR, REVENDA FROM ITEKITS"),
              L({"00001", "00000007", "2.0000", "5.2500", "5.2500"}));
    // The kit name is cut to 50 characters.
    EXPECT_EQ(valores(d, "SELECT CHAR_LENGTH(NOME) FROM KITS"), L({"50"}));
    EXPECT_EQ(valores(d, "SELECT CODIGO FROM GRUPOS_NOVOS"), L({"0003"}));
    EXPECT_EQ(valores(d, "SELECT CODIGO || '/' || GRUPO FROM SERIAIS"), L({"00000007/3"}));
}

// A second run empties the destination first and ends with the same rows; the stock's triggers
// are off while the stock is deleted and all active at the end.
TEST(Conversao, DuasExecucoesDaoOMesmoDestino) {
    // Both directions times three modes makes six cases; each gets a fresh pair, so no case
    // inherits another's destination.
    for (int direcao : {1, 0}) {
        for (int modo : {0, 1, 2}) {
            SCOPED_TRACE(QStringLiteral("direção %1 modo %2").arg(direcao).arg(modo).toStdString());
            std::unique_ptr<Par> par;
            ASSERT_DB(par = criarPar(direcao));
            Execucao r;
            ASSERT_DB(r = converter(*par, modo));
            ASSERT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
            // TSql set to the same mode and direction yields exactly the tables this run copies,
            // so the snapshot covers those tables and no others.
            TSql sql;
            sql.definirModo(quint8(modo));
            sql.definirSistema(quint8(direcao));
            const QStringList primeira = retrato(*par->destino, sql.retornarTabelas());
            // The second run goes to the same pair, so it must first empty what the first run
            // wrote.
            ASSERT_DB(r = converter(*par, modo));
            EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
            EXPECT_EQ(retrato(*par->destino, sql.retornarTabelas()), primeira);
            // Checked only in direction 0 and only through effects: no ESTOQUE trigger is left
            // inactive, and no history row of event E was written during the deletion.
            if (direcao == 0) {
                EXPECT_EQ(
                    testsupport::scalar(*par->destino,
                                        "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'ESTOQUE' AND "
                                        "RDB$TRIGGER_INACTIVE = 1"),
                    "0");
                EXPECT_EQ(
                    testsupport::scalar(*par->destino, "SELECT COUNT(*) FROM ESTOQUE_HISTORICO WHERE EVENTO = 'E'"),
                    "0");
            }
        }
    }
}

// Tables that a direction copies but that the emptying once left out: a second run must not
// double their rows (or refuse them all).
TEST(Conversao, TabelasCopiadasSaoEsvaziadasAntesDeNovaExecucao) {
    // One case per direction: the rows planted in the source and the destination tables they land
    // in, one row each.
    const struct {
        int direcao;
        const char* linhasOrigem;
        QStringList tabelas;
    } casos[] = {
        {1,
         "INSERT INTO CHEQUES (CODIGO, BANCO, AGENCIA, CONTA, CHEQUE, DATA, VALOR, SITUACAO) VALUES "
         "(1, '001', '1234', '5678', '000123', '2024-05-01', 150.5, 'A COMPENSAR');"
         "INSERT INTO EXPORTACOES (NRDECLARACAO, DATADECLARACAO, OBS) VALUES ('123', '2024-01-01', 'EXPORTAÇÃO');"
         "INSERT INTO EXP_NOTAS (NRDECLARACAO, NOTA, CLIENTE, TOTAL) VALUES ('123', '10', '00001', '99.5');"
         "INSERT INTO VENDAS_FORMASPAG (NOTA, DESCRICAO, VALOR) VALUES ('10', 'DINHEIRO', '20');",
         {"CHEQUES", "EXPORTACOES", "EXP_NOTAS", "VENDAS_FORMASPAG"}},
        {0,
         "INSERT INTO CHEQUES (CODIGO, BANCO, VALOR, DATA) VALUES (1, '001', 10, '2024-05-01');"
         "INSERT INTO BOLETOS (CODBOLETO, SACADO_NOME, VALORDOCUMENTO) VALUES (1, 'JOSÉ DAS COUVES', 10);",
         {"CHEQUES", "BOLETOS"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.direcao);
        std::unique_ptr<Par> par;
        ASSERT_DB(par = criarPar(caso.direcao));
        // Planted before the first run, so the first run copies them and the second must empty
        // them first.
        ASSERT_DB(testsupport::runScript(*par->origem, QString::fromUtf8(caso.linhasOrigem)));
        Execucao r;
        // Mode 2 is used for both runs.
        ASSERT_DB(r = converter(*par, 2));
        ASSERT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
        const QStringList primeira = retrato(*par->destino, caso.tabelas.join(QStringLiteral("\r\n")));
        // Exactly one row per table after the first run: the planted rows were copied once.
        for (const QString& t : caso.tabelas) EXPECT_EQ(testsupport::count(*par->destino, t), 1) << t.toStdString();
        ASSERT_DB(r = converter(*par, 2));
        EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
        // With no errors and an equal snapshot, the second run neither doubled the rows nor had
        // them refused as duplicates.
        EXPECT_EQ(retrato(*par->destino, caso.tabelas.join(QStringLiteral("\r\n"))), primeira);
    }
}
