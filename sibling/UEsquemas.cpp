/*
 * Builds the databases of the two sibling products from SQL schema files and fills them with
 * sample rows. pastaEsquemas finds the folder of those files, arquivosEsquema gives each product's
 * files in running order, and aplicarEsquema runs that list on a connection. criarBase ties them
 * together: it creates a fresh database file, connects to it, applies the schema and hands the
 * open connection to the caller. popularBalcao and popularVarejo insert into the tables the schema
 * defines, so they need a connection whose schema is already applied. Each sends its whole batch
 * through executar as a single transaction.
 */
#include "sibling/UEsquemas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace esquemas {

QString pastaEsquemas(const QString& pastaPrograma) {
    const QDir programa(pastaPrograma);
    // The last two entries are fixed when the program is built, through the macros
    // TRANSMUTA_SCHEMA_DIR and TRANSMUTA_ESQUEMAS_INSTALADOS. The first two depend only on where
    // the executable sits.
    const QStringList candidatas{
        programa.filePath(QStringLiteral("schemas")),
        QDir::cleanPath(programa.filePath(QStringLiteral("../share/transmuta/schemas"))),
        QStringLiteral(TRANSMUTA_SCHEMA_DIR),
        QStringLiteral(TRANSMUTA_ESQUEMAS_INSTALADOS),
    };
    // Only existence is tested here, not readability. A folder accepted by this test can still
    // fail later in aplicarEsquema if one of its files does not open.
    for (const QString& pasta : candidatas)
        if (QFile::exists(pasta + QStringLiteral("/balcao_cadastros.sql"))) return pasta;
    // None has them: the error names the project's folder, as a build tree would hold it.
    return QStringLiteral(TRANSMUTA_SCHEMA_DIR);
}

QString pastaEsquemas() {
    // applicationDirPath needs a QCoreApplication object. A process without one, such as a test
    // that creates no application, therefore goes straight to the build-time project folder
    // without probing the other candidates.
    if (QCoreApplication::instance()) return pastaEsquemas(QCoreApplication::applicationDirPath());
    return QStringLiteral(TRANSMUTA_SCHEMA_DIR);
}

// Any product other than Balcao gets the three Varejo files. aplicarEsquema runs a list in exactly
// this order and commits each file before the next one starts, so the registrations file always
// runs first.
QStringList arquivosEsquema(Produto produto) {
    if (produto == Produto::Balcao)
        return {QStringLiteral("balcao_cadastros.sql"), QStringLiteral("balcao_movimentos.sql")};
    return {QStringLiteral("varejo_cadastros.sql"), QStringLiteral("varejo_outros.sql"),
            QStringLiteral("varejo_movimentos.sql")};
}

// Each file is read whole, run as a script and committed. If a later file fails, the files before
// it stay applied in the database. The error thrown then starts with the failing file's name,
// followed by the engine's message.
void aplicarEsquema(DbConnection& conexao, Produto produto) {
    const QDir pasta(pastaEsquemas());
    for (const QString& nome : arquivosEsquema(produto)) {
        QFile arquivo(pasta.filePath(nome));
        // A file that cannot be opened, whether missing or unreadable, stops the run and reports
        // its full path. Files already run remain committed.
        if (!arquivo.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Arquivo de esquema não encontrado: ") + arquivo.fileName());
        DbScript script(&conexao);
        // The whole file is decoded as UTF-8 before the script sees it, so the accented text in
        // the schema files must be stored in UTF-8 to arrive intact.
        script.setScript(QString::fromUtf8(arquivo.readAll()));
        // One transaction per file: a commit per definition would cost a forced write each.
        DbTransaction transacao(conexao);
        // Only DbError is caught and rewrapped; any other exception leaves the loop unchanged.
        try {
            script.execute();
            // The commit is reached only after every statement of the file has run, so a file
            // counts as applied only as a whole.
            transacao.commit();
        } catch (const DbError& e) {
            // The rewrap keeps the original SQL text and both error codes and only prefixes the
            // message, for example with "balcao_movimentos.sql: ". Callers can therefore still
            // test the codes of the failing statement.
            throw DbError(nome + QStringLiteral(": ") + e.message(), e.sql(), e.sqlCode(), e.gdsCode());
        }
    }
}

// The caller receives sole ownership of a connection that is already open and has the schema
// applied. A DbError from creation, connection or schema passes straight out, and nothing here
// removes the file when a later step fails.
std::unique_ptr<DbConnection> criarBase(Produto produto, const QString& caminho) {
    // Firebird refuses to create a database over an existing file, so any earlier copy is deleted
    // first and each call starts from an empty database.
    if (QFile::exists(caminho)) QFile::remove(caminho);
    DbParams p;
    p.database = caminho;
    // SYSDBA is the Firebird administrator account, so it owns the new database and has the rights
    // to run every definition in the schema files.
    p.user = QStringLiteral("SYSDBA");
    DbConnection::createFirebirdDatabase(p);
    auto conexao = std::make_unique<DbConnection>();
    // The parameters used for creation are copied into the connection, so connect opens the file
    // that was just created, as the same user.
    conexao->params() = p;
    conexao->connect();
    // The schema is applied through this same connection, so the caller gets a database with all
    // of its tables, ready for the populate functions.
    aplicarEsquema(*conexao, produto);
    return conexao;
}

namespace {

// Runs the commands in list order inside one transaction and commits only after the last one
// succeeds. The first failing command throws out of the loop before the commit, so no part of the
// batch is committed by this function.
void executar(DbConnection& c, const QStringList& comandos) {
    DbTransaction transacao(c);
    for (const QString& sql : comandos) c.execute(sql);
    transacao.commit();
}

}  // namespace

// Rows chosen to show the conversion's cases: missing names and states, person and customer
// types as words, phones with a two-digit prefix, blank and non-numeric agreements, empty and
// missing groups, padded codes, a service item, exact decimals and accented texts.
void popularBalcao(DbConnection& c) {
    // Rows are listed so that each seller, unit, group, fiscal code, customer, kit and product a
    // later row cites is inserted before it. For example, customer 00001 names seller 001, and the
    // compositions and kit items name products already present. ICMNORMA holds code 002 twice, for
    // SP and RJ, so one fiscal code carries a rate per state. Customer 00003 pairs the unknown
    // type X with the agreement ABC and is inactive, and product ' 0000042' keeps its leading
    // space.
    executar(
        c,
        {
            QStringLiteral(
                "INSERT INTO EMITENTE (NOME_DA_EMPRESA, LOGRADOURO, COMPLEMENTO, BAIRRO, NUMERO, CEP, CIDADE, UF, "
                "TELEFONE, FAX, EMAIL, HTTP, CNPJ, IE, RM, PESSOA_RESPONSAVEL, RAMO_DE_ATIVIDADE, LOGOTIPO, USA_NFE, "
                "CNAE, CRT) VALUES ('PADARIA SÃO JOÃO LTDA', 'RUA DAS FLORES', 'LOJA 2', 'CENTRO', '120', "
                "'01001-000', 'SÃO PAULO', 'SP', '551133334444', '(11)3333-4445', 'contato@saojoao.com.br', "
                "'www.saojoao.com.br', '12.345.678/0001-90', '123.456.789.110', '998877', 'MARIA JOSÉ', "
                "'COMÉRCIO', 'C:\\logo.bmp', 1, '4721102', 1)"),
            QStringLiteral(
                "INSERT INTO AGENCIA (CONTA, DIGCTA, BANCO, NOME_BANCO, AGENCIA, DIGAGE, CARTEIRA, CODIGO_CEDENTE, "
                "DIGCED, ENDERECO, CIDADE, UF, CEP, LIMITE, NOSSONUMERO, CONVENIO) VALUES ('12345', '6', '001', "
                "'BANCO DO BRASIL', '1234', '5', '17', '998877', '1', 'AV. PAULISTA, 1000', 'SÃO PAULO', 'SP', "
                "'01310-100', 5000.00, '100', '123456')"),
            QStringLiteral("INSERT INTO CONTABILISTA (COD_CONTABILISTA, NOME, CPF, CRC, FONE, EMAIL, ATIVO) VALUES "
                           "(3, 'CONTADOR ANTÔNIO', '11122233344', 'SP-123456', '551140041234', "
                           "'antonio.contador.de.muitas.empresas@escritorio.com.br', 1)"),
            QStringLiteral(
                "INSERT INTO VENDEDOR (CODIGO, NOME, TELEFONE, COMISSAO, ACERTO, PAGAR, ATRASADO, PAGO, ATIVO, "
                "REGIAO, EMAIL) VALUES ('001', 'CARLOS VENDAS', '5511988887777', 2.5, 'NA VENDA', 10.5, 0, 100, 1, "
                "'ZONA SUL', 'carlos@saojoao.com.br')"),
            QStringLiteral(
                "INSERT INTO VENDEDOR (CODIGO, NOME, ACERTO, ATIVO) VALUES ('002', 'BEATRIZ', 'AO RECEBER', 1)"),
            QStringLiteral(
                "INSERT INTO CLIENTE (CODIGO, NOME, NOME_FANTASIA, CONTATO, CPF, UF, TELEFONE, CELULAR, "
                "FISICA_JURIDICA, TIPO, VENDEDOR, LIMITE_CREDITO, CONVENIO, DIA_DE_ACERTO, DESCONTO, "
                "VALOR_A_RECEBER, ATIVO, EMAIL, HTTP, DATA_NASC, TELEFONE_COBRANCA, ENDERECO, BAIRRO, CEP, CIDADE, "
                "NUMERO, ENDERECO_ENTREGA, CIDADE_ENTREGA) VALUES ('00001', 'ANA JOSÉ DA SILVA', 'ANA', "
                "'PRÓPRIA', '12345678901', 'SP', '1133334444', '55(11)98765-4321', 'Física', 'Consumidor', "
                "'001', 1500.00, '00007', 10, 2.5, 1234.56, 1, "
                "'ana.jose.da.silva.endereco.comprido@provedor.com.br', 'www.ana.com', "
                "'1980-05-17', '551133330000', 'RUA A', 'CENTRO', '01001-001', 'SÃO PAULO', '10', 'RUA B', "
                "'OSASCO')"),
            QStringLiteral(
                "INSERT INTO CLIENTE (CODIGO, NOME, CNPJ, UF, TELEFONE, FISICA_JURIDICA, TIPO, CONVENIO, ATIVO) "
                "VALUES ('00002', NULL, '98.765.432/0001-10', NULL, '(11)3333-2222', 'Jurídica', 'Revenda', "
                "'   ', 1)"),
            QStringLiteral(
                "INSERT INTO CLIENTE (CODIGO, NOME, UF, FISICA_JURIDICA, TIPO, CONVENIO, ATIVO) VALUES ('00003', "
                "'CLIENTE SEM TIPO', 'RJ', NULL, 'X', 'ABC', 0)"),
            QStringLiteral("INSERT INTO CLIENTE (CODIGO, NOME, UF, CONVENIO, ATIVO, VENDEDOR) VALUES ('00004', "
                           "'CLIENTE SEM CONVÊNIO', 'MG', NULL, 1, '002')"),
            QStringLiteral(
                "INSERT INTO CONTATOS (CLIENTE, DATA, HORA, SITUACAO, ASSUNTO) VALUES ('00001', '2024-03-01', "
                "'10:30:00', 'ABERTO', 'LIGAR PARA OFERECER PROMOÇÃO')"),
            QStringLiteral(
                "INSERT INTO CONTATOS (CLIENTE, DATA, HORA, SITUACAO, ASSUNTO) VALUES ('00002', '2024-03-02', "
                "'00:00:00', 'FECHADO', 'VISITA')"),
            QStringLiteral("INSERT INTO UNIDADES (UND, NOME) VALUES ('UN', 'UNIDADE')"),
            QStringLiteral("INSERT INTO UNIDADES (UND, NOME) VALUES ('KG', 'QUILOGRAMA')"),
            QStringLiteral(
                "INSERT INTO TABELA_PRECO (CODIGO, DESCRICAO, BASE_PRECO, LUCRO_CONS) VALUES (1, 'VAREJO', '1', 30)"),
            QStringLiteral(
                "INSERT INTO TABELA_PRECO (CODIGO, DESCRICAO, BASE_PRECO, LUCRO_CONS) VALUES (2, 'ATACADO', 'X', 15)"),
            QStringLiteral(
                "INSERT INTO GRUPOS_NOVOS (CODIGO, GRUPO, DESCRICAO) VALUES ('0001', 'PAES', 'PÃES E BOLOS')"),
            QStringLiteral("INSERT INTO GRUPOS_NOVOS (CODIGO, GRUPO, DESCRICAO) VALUES ('0002', 'BEBIDAS', 'BEBIDAS')"),
            QStringLiteral(
                "INSERT INTO CLFISCAL (CODIGO, COD_NCM, ORIGEM, SIT_TRIBUTARIA, COD_FEDERAL, TRIB_NORMAL) VALUES "
                "('001', '19052090', '0', '00', '0', 1)"),
            QStringLiteral(
                "INSERT INTO CLFISCAL (CODIGO, COD_NCM, ORIGEM, SIT_TRIBUTARIA, COD_FEDERAL, TRIB_SUBSTITUICAO) "
                "VALUES ('002', '22021000', '0', '60', '0', 1)"),
            QStringLiteral("INSERT INTO ICMNORMA (CODIGO, UF, ALIQUOTA, REDUCAO, MARGEM, ALIQI) VALUES ('001', 'SP', "
                           "18, 0, 0, 0)"),
            QStringLiteral(
                "INSERT INTO ICMNORMA (CODIGO, UF, ALIQUOTA, REDUCAO, MARGEM, ALIQI) VALUES ('002', 'SP', 17, "
                "12.5, 35.5, 0)"),
            QStringLiteral("INSERT INTO ICMNORMA (CODIGO, UF, ALIQUOTA, REDUCAO, MARGEM, ALIQI) VALUES ('002', 'RJ', "
                           "20, 0, 0, 0)"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, BARRAS, NOME, GRUPO, COD_TRIB, VENDAVEL, CARACTERISTICA, UND_VENDA, "
                "PRECO_DE_CUSTO, PRECO_CONSUMIDOR, QTD_EM_ESTOQUE, TIPO, SERVICO, ICMS, QTD_MINIMA, PER_COM_VENDEDOR, "
                "VALIDADE, NCM, UTILIZA_SERIAL) VALUES ('00000001', '7891234567895', 'PÃO FRANCÊS', '0001', '001', 1, "
                "'PÃO DE SAL', 'KG', 1.0005, 14.9900, 12.345, 'Normal', '0', 0, 1.5, 3, '002', '19052090', 1)"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, NOME, GRUPO, COD_TRIB, VENDAVEL, UND_VENDA, PRECO_CONSUMIDOR, TIPO, "
                "SERVICO, ICMS) VALUES ('00000002', NULL, '', '002', 1, 'UN', 5.5, 'Composição', '0', 0)"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, NOME, GRUPO, COD_TRIB, VENDAVEL, PRECO_CONSUMIDOR, TIPO, SERVICO, ISS) "
                "VALUES ('00000003', 'ENTREGA EM DOMICÍLIO', NULL, NULL, 1, 8, 'Serviço', '1', 5)"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, NOME, GRUPO, COD_TRIB, VENDAVEL, PRECO_CONSUMIDOR, TIPO, SERVICO, ICMS) "
                "VALUES (' 0000042', 'REFRIGERANTE 2L', '0002', '002', 1, 9.99, 'Consumo', '0', 12)"),
            QStringLiteral("INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES ('00000001', 'SN-0001', 1)"),
            QStringLiteral(
                "INSERT INTO TECNICO (CODIGO, NOME, ATIVO, TELEFONE, CELULAR) VALUES ('001', 'PEDRO TÉCNICO', 1, "
                "'551144445555', '(11)91234-5678')"),
            QStringLiteral(
                "INSERT INTO OBJETO (CODIGO, CLIENTE, NOME, DATA_COMPRA, PLACA_SERIAL) VALUES ('00001', '00001', "
                "'FORNO ELÉTRICO', '2023-01-10', 'ABC-1234')"),
            QStringLiteral(
                "INSERT INTO TABPRAZO (CODIGO, DESCRICAO, PRAZO, TAXA) VALUES ('001', '30/60/90', '30/60/90', 1.99)"),
            QStringLiteral(
                "INSERT INTO FORNECEDOR (CODIGO, NOME, NOME_FANTASIA, CNPJ, UF, TELEFONE, EMAIL, HTTP, ULTIMA_COMPRA, "
                "ENDERECO, CIDADE, VALOR_A_PAGAR, TAXA_DE_MORA, ATIVO) VALUES ('00001', 'MOINHO PAULISTA S/A', "
                "'MOINHO', '11.222.333/0001-44', 'SP', '55(11)4002-8922', 'vendas@moinho.com.br', 'www.moinho.com.br', "
                "'2024-02-20', 'ESTRADA DO MOINHO, KM 5', 'JUNDIAÍ', 800.25, 0.33, 1)"),
            QStringLiteral("INSERT INTO FORNECEDOR (CODIGO, NOME, UF, ATIVO) VALUES ('00002', NULL, NULL, 1)"),
            QStringLiteral(
                "INSERT INTO TRANSPORTE (CODIGO, RAZAO_SOCIAL, UF, TELEFONE, CNPJ, PLACA, FIS_JUR, HTTP) VALUES "
                "('00001', NULL, NULL, '551130304040', '33.444.555/0001-66', 'XYZ-9876', 'J', "
                "'www.transportadora-com-endereco-de-site-comprido.com.br')"),
            QStringLiteral("INSERT INTO CONFIG_NFE (DIR_ENVIO, AMBIENTE, DANFE_MARGEMINFERIOR, EMAIL_SMTPPORT, "
                           "CONTINGENCIA_DATA) VALUES ('C:\\NFE\\ENVIO', 2, 0.8, 587, NULL)"),
            QStringLiteral("INSERT INTO FOR_ESTOQUE (CODFORNECEDOR, CODESTOQUE, CODPRODUTOFORNECEDOR) VALUES ('00001', "
                           "'00000001', 'FAR-001')"),
            QStringLiteral(
                "INSERT INTO ESTFORNE (CODIGO, FORNECEDOR, NOME_DO_FORNECEDOR, SEU_CODIGO, ULTIMO_PRECO) VALUES "
                "('00000001', '00001', 'MOINHO PAULISTA S/A', 'FAR-001', 0.9876)"),
            QStringLiteral("INSERT INTO KITS (CODIGO, NOME, ATIVO) VALUES ('00001', 'CAFÉ DA MANHÃ', 1)"),
            QStringLiteral(
                "INSERT INTO ITEKITS (KIT, ITEM, CODIGO, QUANTIDADE, CONSUMIDOR, REVENDA) VALUES ('00001', 1, "
                "'00000001', 0.5, 7.49, 6.99)"),
            QStringLiteral("INSERT INTO COMPOSICAO (QTD, CODIGO, PRODUTO) VALUES (2, '00000002', '00000001')"),
        });
}

// Rows chosen to show the conversion's cases: codes that become padded texts, letters that
// become words, a product without group, one named by an empty text, one without companion row,
// contacts of another origin and the fiscal data that turn into classifications.
void popularVarejo(DbConnection& c) {
    // The companion tables CLI_ADICIONAIS, CLI_ENDERECOS, EST_ADICIONAIS and FOR_ENDERECOS are
    // touched only by UPDATE and DELETE. An UPDATE that matches no row changes nothing and raises
    // no error, so these statements fill only the rows the schema has already created. Customer 43
    // has a NULL ATIVO. Product 8 has FATOR given as the text '12' and cites group 0, which no
    // GRUPOS row holds. Contact 2 has ORIGEM 1 and cites code 1, which is no customer.
    executar(
        c,
        {
            QStringLiteral(
                "INSERT INTO EMITENTE (NOME, FANTASIA, ENDERECO, NUMERO, CIDADE, UF, CNPJ, RESPONSAVEL, RAMO, "
                "NFE_EMITE, CRT) VALUES ('MERCADINHO BOA ESPERANÇA COMÉRCIO DE ALIMENTOS LTDA', 'BOA ESPERANÇA', "
                "'AVENIDA PRESIDENTE GETÚLIO VARGAS DE ALMEIDA', '12345', 'RIO DE JANEIRO', 'RJ', "
                "'55.666.777/0001-88', 'RESPONSÁVEL COM UM NOME BEM MAIS LONGO', 'C', 1, 1)"),
            QStringLiteral(
                "INSERT INTO AGENCIA (CONTA, DIGITOCTA, BANCO, NOME_BANCO, AGENCIA, CARTEIRA, ENDERECO, CIDADE) "
                "VALUES ('55555', '1', '341', 'ITAÚ', '0123', NULL, 'RUA DO OUVIDOR', 'RIO DE JANEIRO')"),
            QStringLiteral(
                "INSERT INTO CONTABILISTA (COD_CONTABILISTA, NOME, ATIVO) VALUES (5, 'ESCRITÓRIO CONTÁBIL', 1)"),
            QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME, REGIAO, RECEBER, A_PAGAR, COMISSAO, ATIVO) VALUES (1, "
                           "'JOÃO', 'CENTRO', 'R', 12.34, 1.5, 1)"),
            QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME, RECEBER, ATIVO) VALUES (12, 'LUÍSA', 'N', 1)"),
            QStringLiteral(
                "INSERT INTO CLIENTES (CODIGO, NOME, FANTASIA, CONTATO, CPF, UF, TELEFONE, FIS_JUR, TIPO, VENDEDOR, "
                "LIMITE_CREDITO, COD_CONVENIO, A_RECEBER, ATIVO) VALUES (42, 'JOSÉ DAS COUVES', 'ZÉ', "
                "'CONTATO COM UM NOME QUE PASSA DOS TRINTA E CINCO', '98765432100', 'RJ', '(21)2222-3333', 'F', "
                "'R', 1, 250.75, 7, 99.99, 1)"),
            QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, UF, FIS_JUR, TIPO, ATIVO) VALUES (43, NULL, NULL, 'J', "
                           "'C', NULL)"),
            QStringLiteral(
                "INSERT INTO CLIENTES (CODIGO, NOME, UF, FIS_JUR, TIPO, ATIVO) VALUES (44, 'SEM TIPO', 'SP', NULL, "
                "'X', 1)"),
            QStringLiteral(
                "UPDATE CLI_ADICIONAIS SET EMAIL = 'jose@couves.com', NASCIMENTO = '1975-12-01' WHERE CODIGO = 42"),
            QStringLiteral(
                "UPDATE CLI_ENDERECOS SET ENDERECO = 'RUA VISCONDE DE PIRAJÁ, 550, APARTAMENTO 1201, BLOCO B', "
                "CIDADE = 'RIO DE JANEIRO', BAIRRO = 'IPANEMA', CIDADE_ENT = 'NITERÓI' WHERE CODIGO = 42"),
            QStringLiteral("DELETE FROM CLI_ADICIONAIS WHERE CODIGO = 44"),
            QStringLiteral("DELETE FROM CLI_ENDERECOS WHERE CODIGO = 44"),
            QStringLiteral(
                "INSERT INTO CONTATOS (CONTROLE, CODIGO, ORIGEM, DATA, HORA, CONTATO, MARCAR) VALUES (1, 42, 0, "
                "'2024-04-01', '09:15:00', 'RETORNAR LIGAÇÃO', 'S')"),
            QStringLiteral(
                "INSERT INTO CONTATOS (CONTROLE, CODIGO, ORIGEM, DATA, CONTATO) VALUES (2, 1, 1, '2024-04-02', "
                "'CONTATO DE FORNECEDOR')"),
            QStringLiteral("INSERT INTO UNIDADES (UND, NOME) VALUES ('UN', 'UNIDADE')"),
            QStringLiteral("INSERT INTO UNIDADES (UND, NOME) VALUES ('CX', 'CAIXA')"),
            QStringLiteral("INSERT INTO TABELA_PRECO (CODIGO, DESCRICAO, BASE_PRECO) VALUES (1, 'PADRÃO', 'U')"),
            QStringLiteral("INSERT INTO TABELA_PRECO (CODIGO, DESCRICAO, BASE_PRECO) VALUES (2, 'VENDA', 'V')"),
            QStringLiteral("INSERT INTO GRUPOS (CODIGO, GRUPO, DESCRICAO) VALUES (3, 'LATIC', 'LATICÍNIOS')"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, BARRAS, NOME, DESCRICAO, UND_V, GRUPO, QTD, PRECO_CUSTO, PRECO_CONS, "
                "FATOR, LOCALIZACAO, TIPO, ATIVO, DIAS_VALIDADE) VALUES (7, '7890000000007', 'LEITE INTEGRAL 1L', "
                "'LEITE UHT', 'UN', 3, 48.5, 3.1234, 5.49, NULL, 'CORREDOR 3, PRATELEIRA 7', 1, 1, 30)"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, NOME, UND_V, GRUPO, PRECO_CONS, TIPO, ATIVO, FATOR) VALUES (8, '', "
                "'UN', 0, 10, 5, NULL, '12')"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, NOME, UND_V, GRUPO, PRECO_CONS, TIPO, ATIVO) VALUES (9, 'QUEIJO "
                "MINAS', 'UN', NULL, 22.9, 9, 1)"),
            QStringLiteral(
                "INSERT INTO ESTOQUE (CODIGO, NOME, UND_V, GRUPO, PRECO_CONS, TIPO, ATIVO) VALUES (10, 'SACOLA', "
                "'UN', 3, 0.1, 0, 1)"),
            QStringLiteral(
                "UPDATE EST_ADICIONAIS SET ST = '000', CF = '04012010', ICMS = 18, ICMS_RED = 0, ICMS_SUB = 0, "
                "NCM = '04012010', TRIBUTACAO = 'NORMAL', ULTIMA_COMPRA = '2024-01-05' WHERE CODIGO = 7"),
            QStringLiteral(
                "UPDATE EST_ADICIONAIS SET ST = '060', CF = '04061010', ICMS = 17, ICMS_RED = 0, ICMS_SUB = 7.5, "
                "TRIBUTACAO = 'SUBSTITUIÇÃO TRIBUTÁRIA' WHERE CODIGO IN (8, 9)"),
            QStringLiteral("DELETE FROM EST_ADICIONAIS WHERE CODIGO = 10"),
            QStringLiteral("INSERT INTO SERIAL (CODIGO, SERIAL, GRUPO) VALUES (7, 'LOTE-2024-001', 3)"),
            QStringLiteral(
                "INSERT INTO TECNICOS (CODIGO, NOME, ATIVO, TELEFONE) VALUES (2, 'TÉCNICO DE REFRIGERAÇÃO', 1, "
                "'(21)99999-0000')"),
            QStringLiteral("INSERT INTO OBJETOS (CODIGO, CLIENTE, NOME, PLACA_SERIE, INI_GARANTIA) VALUES (42, 42, "
                           "'FREEZER HORIZONTAL', 'SERIE-0000000000000000000000000000000001', '2023-06-01')"),
            QStringLiteral("INSERT INTO PRAZOS (CODIGO, DESCRICAO, PRAZO, TAXA) VALUES (4, '28 DIAS', '28', 0)"),
            QStringLiteral(
                "INSERT INTO FORNECEDORES (CODIGO, NOME, FANTASIA, CNPJ, UF, TELEFONE, A_PAGAR, JUROS, ATIVO) "
                "VALUES (5, 'LATICÍNIOS SERRA AZUL', 'SERRA AZUL', '77.888.999/0001-00', NULL, '(32)3333-1111', "
                "1500.5, 0.0333, 1)"),
            QStringLiteral(
                "UPDATE FOR_ENDERECOS SET CIDADE = 'JUIZ DE FORA', BAIRRO = 'DISTRITO INDUSTRIAL' WHERE CODIGO = 5"),
            QStringLiteral("INSERT INTO TRANSPORTADORA (CODIGO, NOME, UF, CNPJ, FIS_JUR) VALUES (6, NULL, 'RJ', "
                           "'12.121.212/0001-21', 'J')"),
            QStringLiteral("INSERT INTO CONFIG_NFE (DIR_ENVIO, AMBIENTE, EMAIL_SMTPPORT) VALUES ('D:\\NFE', 1, 465)"),
            QStringLiteral(
                "INSERT INTO FOR_ESTOQUE (CODFORNECEDOR, CODESTOQUE, CODPRODUTOFORNECEDOR) VALUES (5, 7, 'SA-7')"),
            QStringLiteral("INSERT INTO ESTFORNE (CODIGO, FORNECEDOR, NOME_DO_FORNECEDOR, ULTIMO_PRECO) VALUES (7, 5, "
                           "'LATICÍNIOS SERRA AZUL', 3.1234)"),
            QStringLiteral(
                "INSERT INTO KITS (CODIGO, NOME, ATIVO) VALUES (1, 'CESTA DE LATICÍNIOS COM NOME QUE PASSA DE "
                "CINQUENTA', 1)"),
            QStringLiteral("INSERT INTO KITS_PROD (KIT, ITEM, CODIGO, QTD, PRECO) VALUES (1, 1, 7, 2, 5.25)"),
            QStringLiteral("INSERT INTO COMPOSICAO (QTD, CODIGO, PRODUTO) VALUES (1, 10, 7)"),
        });
}

}  // namespace esquemas
