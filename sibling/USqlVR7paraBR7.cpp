/*
 * Builds the catalog that copies a Varejo R7 database into Balcao R7: each SELECT reads the source
 * and pads, trims or renames its columns to fit the destination table. The constructor uses the
 * mode to fix which prefix of one fixed table order is copied. retornarSqlTabela maps a position
 * in that list to the getter at the same position of a single array, so the word lists and the
 * array must keep the same order. The emptying list, the stock-trigger scripts, the final script
 * and the three generator answers all come from constant word lists below, so their lines match by
 * position.
 */
#include "sibling/USqlVR7paraBR7.h"

#include <iterator>

// Varejo R7 keeps codes as integers and splits customers, suppliers and stock over companion
// tables; Balcao R7 wants zero-padded text codes, one row per registration and words where Varejo
// R7 has letters. Each SELECT reads Varejo R7 and names its columns after the Balcao R7 table.

namespace {

// The separator juntarLinhas puts between lines; retornarSqlTabela counts it to learn how many
// tables the current list holds.
const QString kCrLf = QStringLiteral("\r\n");

// Builds "LPAD(coluna,n,'0') AS alias": the two-string arg fills %1 with alias and %2 with coluna,
// then arg(n) fills %3. The first argument is the destination name and the second the source
// expression, so pad("CODIGO", "CLIENTES.CODIGO", 5) gives LPAD(CLIENTES.CODIGO,5,'0') AS CODIGO,
// and source code 42 comes out as '00042'.
QString pad(const QString& alias, const QString& coluna, int n) {
    return QStringLiteral("LPAD(%2,%3,'0') AS %1").arg(alias, coluna).arg(n);
}
// Short form for a column that keeps its name: pad("VENDEDOR", 3) reads VENDEDOR, names it
// VENDEDOR, and turns 7 into '007'.
QString pad(const QString& coluna, int n) { return pad(coluna, coluna, n); }

// Builds "SUBSTRING(coluna FROM 1 FOR n) AS alias" in the same way, keeping at most the first n
// characters so a longer source text fits a narrower destination; corte("NOME_DA_EMPRESA", "NOME",
// 40) reads NOME and names the result NOME_DA_EMPRESA.
QString corte(const QString& alias, const QString& coluna, int n) {
    return QStringLiteral("SUBSTRING(%2 FROM 1 FOR %3) AS %1").arg(alias, coluna).arg(n);
}
// Short form, as with pad: the column is read and named alike.
QString corte(const QString& coluna, int n) { return corte(coluna, coluna, n); }

// Joins the items with ", " after SELECT and pastes de after FROM unchanged, so de may carry
// joins, a WHERE or a GROUP BY, as the client, contact and classification queries do.
QString select(const QStringList& itens, const QString& de) {
    return QStringLiteral("SELECT ") + itens.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + de;
}

// Splits on single blanks. The adjacent literals of each list below are glued together by the
// compiler, so every line but the last must end in a blank, or its last word and the next line's
// first would fuse into one name; a doubled blank would yield an empty item.
QStringList palavras(const char* texto) { return QString::fromLatin1(texto).split(QLatin1Char(' ')); }

// Registrations, copied in every mode: 22 names in the order of the first block of
// retornarSqlTabela's array.
const QStringList kCadastros = palavras(
    "EMITENTE AGENCIA CONTABILISTA VENDEDOR CLIENTE CONTATOS UNIDADES TABELA_PRECO GRUPOS_NOVOS "
    "ESTOQUE SERIAIS TECNICO OBJETO TABPRAZO FORNECEDOR TRANSPORTE CONFIG_NFE FOR_ESTOQUE ESTFORNE "
    "KITS ITEKITS COMPOSICAO");
// Movements, added for modes 1 and 2: 29 names that follow the registrations in the order of the
// array's second block.
const QStringList kMovimentos = palavras(
    "ORCAMENTO PROORCAMENTO SERVIORCAMENTO RECORCAMENTO CHAMADO CHAMADO_TRANSFERIDOS PECASCHA "
    "SERVICHA PEDCOMPRA PROPEDCOMPRA PAGPEDCOMPRA PEDVENDA PROPEDVENDA RECPEDVENDA COMPRAS "
    "ITECOMPRAS SERIAIS_COMPRA VENDAS_ECF ITEVENDAS_ECF VENDAS ITEVENDAS ITESERVICO VENDAS_FORMASPAG "
    "NFE_INUTILIZADAS CTRC CTRC_NOTAS EXPORTACOES EXP_NOTAS VENDAS_NFE");
// Financial data, added only for mode 2: 7 names that close the list in the order of the array's
// last block.
const QStringList kFinanceiro = palavras("LOTCAIXA MOVIBCO CHEQUES PAGAR RECEBER CAIXA BOLETOS");

// BOLETOS and CHEQUES are copied too, so they are emptied as well: otherwise a second run would
// double or refuse their rows.
const QStringList kLimpar = palavras(
    "VENDAS_NFE BOLETOS CHEQUES MOVIBCO AGENCIA LOTCAIXA PAGAR RECEBER CAIXA ITECOMPRAS COMPRAS "
    "PROORCAMENTO SERVIORCAMENTO RECORCAMENTO ORCAMENTO PROPEDCOMPRA PAGPEDCOMPRA PEDCOMPRA ITESERVICO "
    "ITESERVICO_ECF ITEVENDAS ITEVENDAS_ECF RECPEDVENDA PROPEDVENDA PEDVENDA CTRC_NOTAS CTRC ITEKITS "
    "KITS RECCHAMADO SERVICHA PECASCHA CHAMADO_TRANSFERIDOS CHAMADO OBJETO VENDAS_FORMASPAG "
    "NFE_INUTILIZADAS VENDAS VENDAS_ECF SERIAIS_COMPRA SERIAIS_VENDA SERIAIS NSU NSU_PROD COMPOSICAO "
    "FOR_ESTOQUE ESTFORNE EST_TABPRECOS EXP_NOTAS EXPORTACOES CONFIG_NFE CONTATOS CLIENTE CONTABILISTA "
    "EMITENTE EST_CHAVES_PAF ESTOQUE CLFISCAL ICMNORMA FORNECEDOR GRUPOS_NOVOS TABELA_PRECO TABPRAZO "
    "TECNICO TRANSPORTE UNIDADES VENDEDOR");

// Balcao R7 keeps a supplier '00000' under which sellers' commissions are entered.
const QString kFornecedorVendedores = QStringLiteral(
    "FORNECEDOR;INSERT INTO FORNECEDOR (CODIGO, NOME, ATIVO, NOME_FANTASIA) VALUES ('00000', "
    "'Vendedores', 1, 'Utilizado para lançamento de comissões');");

// Triggers of the Balcao R7 stock that would act on every deleted product.
const QStringList kGatilhosEstoque =
    palavras("BI_ESTOQUE_CODIGO AIUD_ESTOQUE AI_ESTOQUE_CUSTO ESTOQUE_AU BD_ESTOQUE_SERIES AD_ESTOQUE");

// Generators that retornarScriptZerarGeradores sets to zero, one statement each, in this order.
const QStringList kZerar = palavras(
    "CARGOS_CODIGO_GEN CTINDIRETOM13_ID_GEN CUSTOINDC_CODIGO_GEN CUSTOINDT_ID_GEN CUSTOIND_CODIGO_GEN "
    "CUSTOMOD_ID_GEN CUSTOMOI_ID_GEN CUSTO_PADRAO_CODIGO_GEN CUSTO_PRODUTO_CODIGO_GEN "
    "DIAS_JORNADA_CODIGO_GEN ENCARGOS_CODIGO_GEN FASESPRODUTO_CODIGO_GEN FASES_CODIGO_GEN "
    "FASES_ORDEM_PRODUCAO_CODIGO_GEN FERIADOS_CODIGO_GEN FUNCIONARIOS_CODIGO_GEN GEN_AUDITORIA_ID "
    "GEN_BOLETOS_ID GEN_CHEQUE GEN_CHEQUE_ALINEAS GEN_CLIENTE GEN_CLI_ALTERACOES GEN_CONTAS GEN_CTRC "
    "GEN_ECF_ID GEN_ENTREGA_CONTROLE GEN_ESTOQUE GEN_FORNECEDOR GEN_FOR_ALTERACOES GEN_GRUPOS "
    "GEN_NFE_INUTILIZADAS GEN_O GEN_OBJ GEN_PC GEN_PV GEN_RECEBER GEN_S GEN_SRV GEN_T GEN_TEC "
    "GEN_USUARIOS2 GEN_V GRUPO_PROD_CODIGO_GEN ITEM_ORDEM_PRODUCAO_CODIGO_GEN JORNADA_CODIGO_GEN "
    "LOTES_PRODUCAO_CODIGO_GEN MATPRIMA_CODIGO_GEN NSU_GEN ORDEM_PRODUCAO_CODIGO_GEN "
    "ORDEM_PRODUCAO_CODIGO_GEN1 PRODUTO_CODIGO_GEN PROGRAMA_ORDEM_CODIGO_GEN SETORES_CODIGO_GEN");

// TABLE.COLUMN.GENERATOR, in re-alignment order.
const QStringList kGeradores = palavras(
    "CARGOS.CODIGO.CARGOS_CODIGO_GEN CUSTOINDC.CODIGO.CUSTOINDC_CODIGO_GEN CUSTOINDT.ID.CUSTOINDT_ID_GEN "
    "CUSTOIND.CODIGO.CUSTOIND_CODIGO_GEN CUSTOMOD.ID.CUSTOMOD_ID_GEN "
    "CUSTO_PADRAO.CODIGO.CUSTO_PADRAO_CODIGO_GEN CUSTO_PRODUTO.CODIGO.CUSTO_PRODUTO_CODIGO_GEN "
    "DIAS.CODIGO.DIAS_JORNADA_CODIGO_GEN ENCARGOS.CODIGO.ENCARGOS_CODIGO_GEN "
    "FASESPRODUTO.CODIGO.FASESPRODUTO_CODIGO_GEN FASES.CODIGO.FASES_CODIGO_GEN "
    "FASES_ORDEM_PRODUCAO.CODIGO.FASES_ORDEM_PRODUCAO_CODIGO_GEN FERIADOS.CODIGO.FERIADOS_CODIGO_GEN "
    "FUNCIONARIOS.CODIGO.FUNCIONARIOS_CODIGO_GEN AUDITORIA.ID.GEN_AUDITORIA_ID "
    "BOLETOS.CODBOLETO.GEN_BOLETOS_ID CHEQUES.CODIGO.GEN_CHEQUE CHEQUE_ALINEAS.ID.GEN_CHEQUE_ALINEAS "
    "CLIENTE.CODIGO.GEN_CLIENTE CLI_ALTERACOES.COD_ALTERACAO.GEN_CLI_ALTERACOES CONTAS.CODIGO.GEN_CONTAS "
    "CTRC.CONTROLE.GEN_CTRC ECF.ID_ECF.GEN_ECF_ID ENTREGA_CONTROLE.ID.GEN_ENTREGA_CONTROLE "
    "ESTOQUE.CODIGO.GEN_ESTOQUE FORNECEDOR.CODIGO.GEN_FORNECEDOR "
    "FOR_ALTERACOES.COD_ALTERACAO.GEN_FOR_ALTERACOES GRUPOS_NOVOS.CODIGO.GEN_GRUPOS "
    "NFE_INUTILIZADAS.CODNFEINUT.GEN_NFE_INUTILIZADAS ORCAMENTO.NUMERO.GEN_O OBJETO.CODIGO.GEN_OBJ "
    "PEDCOMPRA.NUMERO.GEN_PC PEDVENDA.NUMERO.GEN_PV RECEBER.CONTROLE.GEN_RECEBER CHAMADO.NUMERO.GEN_S "
    "SERVICO.CODIGO.GEN_SRV TRANSPORTE.CODIGO.GEN_T TECNICO.CODIGO.GEN_TEC USUARIOS2.CODIGO.GEN_USUARIOS2 "
    "VENDEDOR.CODIGO.GEN_V GRUPO_PROD.CODIGO.GRUPO_PROD_CODIGO_GEN "
    "ITEM_ORDEM_PRODUCAO.CODIGO.ITEM_ORDEM_PRODUCAO_CODIGO_GEN JORNADA.CODIGO.JORNADA_CODIGO_GEN "
    "LOTES_PRODUCAO.CODIGO.LOTES_PRODUCAO_CODIGO_GEN MATPRIMA.COD_MATPRIMA.MATPRIMA_CODIGO_GEN "
    "NSU.NSU.NSU_GEN ORDEM_PRODUCAO.CODIGO.ORDEM_PRODUCAO_CODIGO_GEN1 "
    "PROGRAMA_ORDEM.CODIGO.PROGRAMA_ORDEM_CODIGO_GEN SETORES.CODIGO.SETORES_CODIGO_GEN");

// Takes one dot-separated field of every kGeradores entry: 0 gives the table, 1 the column and 2
// the generator, so "BOLETOS.CODBOLETO.GEN_BOLETOS_ID" yields BOLETOS, CODBOLETO and
// GEN_BOLETOS_ID. Each entry must hold exactly three fields for the three answers to line up.
QString colunaGeradores(int coluna) {
    QStringList linhas;
    for (const QString& g : kGeradores) linhas << g.section(QLatin1Char('.'), coluna, coluna);
    return juntarLinhas(linhas);
}

// Writes one "ALTER TRIGGER name state;" line per stock trigger, in kGatilhosEstoque order; estado
// is passed as INACTIVE or ACTIVE.
QString gatilhos(const QString& estado) {
    QStringList linhas;
    for (const QString& g : kGatilhosEstoque)
        linhas << QStringLiteral("ALTER TRIGGER ") + g + QLatin1Char(' ') + estado + QLatin1Char(';');
    return juntarLinhas(linhas);
}

}  // namespace

// Mode 1 adds movements (51 tables) and mode 2 adds movements and financial data (58). Mode 0, or
// any value other than 1 and 2, keeps the 22 registrations only. Each test checks one exact value,
// so mode 2 appends the movements once.
TSqlVR7paraBR7::TSqlVR7paraBR7(quint8 modo) {
    QStringList tabelas = kCadastros;
    if (modo == 1) tabelas << kMovimentos;
    if (modo == 2) tabelas << kMovimentos << kFinanceiro;
    // Joined once here; retornarTabelas hands it out as it is, and retornarSqlTabela counts its
    // line breaks.
    tabelas_ = juntarLinhas(tabelas);
    // limpar_ keeps kLimpar's order and count, so a position in the emptying list is also a
    // position in kLimpar, which the trigger scripts rely on. Every entry but FORNECEDOR becomes
    // "TABLE; ". FORNECEDOR carries the insert of the commission supplier, so "DELETE FROM " plus
    // that entry empties the table and re-creates row '00000' in one step.
    for (const QString& t : kLimpar)
        limpar_ << (t == QLatin1String("FORNECEDOR") ? kFornecedorVendedores : t + QStringLiteral("; "));
}

QString TSqlVR7paraBR7::retornarTabelas() const { return tabelas_; }

// Position i of the table list and element i of the array below name the same table: each mode's
// list is a prefix of registrations, then movements, then financial data, and the array repeats
// that order. Reordering only one side would pair a table with another table's SELECT.
QString TSqlVR7paraBR7::retornarSqlTabela(int indice) const {
    using Getter = QString (TSqlVR7paraBR7::*)() const;
    // Static, so the member pointers are built once; calling through a member function pointer
    // still dispatches virtually.
    static const Getter kGetters[] = {
        // registrations
        &TSqlVR7paraBR7::retornarSqlEmitente,
        &TSqlVR7paraBR7::retornarSqlAgencia,
        &TSqlVR7paraBR7::retornarSqlContabilista,
        &TSqlVR7paraBR7::retornarSqlVendedor,
        &TSqlVR7paraBR7::retornarSqlClientes,
        &TSqlVR7paraBR7::retornarSqlContatos,
        &TSqlVR7paraBR7::retornarSqlUnidades,
        &TSqlVR7paraBR7::retornarSqlTabelaPreco,
        &TSqlVR7paraBR7::retornarSqlGrupos,
        &TSqlVR7paraBR7::retornarSqlEstoque,
        &TSqlVR7paraBR7::retornarSqlSerial,
        &TSqlVR7paraBR7::retornarSqlTecnicos,
        &TSqlVR7paraBR7::retornarSqlObjetos,
        &TSqlVR7paraBR7::retornarSqlPrazos,
        &TSqlVR7paraBR7::retornarSqlFornecedores,
        &TSqlVR7paraBR7::retornarSqlTransportadora,
        &TSqlVR7paraBR7::retornarSqlConfigNfe,
        &TSqlVR7paraBR7::retornarSqlForEstoque,
        &TSqlVR7paraBR7::retornarSqlEstForne,
        &TSqlVR7paraBR7::retornarSqlKits,
        &TSqlVR7paraBR7::retornarSqlKitsProd,
        &TSqlVR7paraBR7::retornarSqlComposicao,
        // movements
        &TSqlVR7paraBR7::retornarSqlOrcamento,
        &TSqlVR7paraBR7::retornarSqlOrcProd,
        &TSqlVR7paraBR7::retornarSqlOrcServ,
        &TSqlVR7paraBR7::retornarSqlOrcRec,
        &TSqlVR7paraBR7::retornarSqlOs,
        &TSqlVR7paraBR7::retornarSqlOsTransferida,
        &TSqlVR7paraBR7::retornarSqlOsProd,
        &TSqlVR7paraBR7::retornarSqlOsServ,
        &TSqlVR7paraBR7::retornarSqlPedCompra,
        &TSqlVR7paraBR7::retornarSqlPedcProd,
        &TSqlVR7paraBR7::retornarSqlPedcPag,
        &TSqlVR7paraBR7::retornarSqlPedVenda,
        &TSqlVR7paraBR7::retornarSqlPedvProd,
        &TSqlVR7paraBR7::retornarSqlPedvRec,
        &TSqlVR7paraBR7::retornarSqlCompras,
        &TSqlVR7paraBR7::retornarSqlIteCompras,
        &TSqlVR7paraBR7::retornarSqlSerCompras,
        &TSqlVR7paraBR7::retornarSqlVendasEcf,
        &TSqlVR7paraBR7::retornarSqlIteVendasEcf,
        &TSqlVR7paraBR7::retornarSqlVendas,
        &TSqlVR7paraBR7::retornarSqlIteVendas,
        &TSqlVR7paraBR7::retornarSqlIteServico,
        &TSqlVR7paraBR7::retornarSqlVendasFormasPag,
        &TSqlVR7paraBR7::retornarSqlNfeInutilizadas,
        &TSqlVR7paraBR7::retornarSqlCtrc,
        &TSqlVR7paraBR7::retornarSqlCtrcNotas,
        &TSqlVR7paraBR7::retornarSqlExportacoes,
        &TSqlVR7paraBR7::retornarSqlExpNotas,
        &TSqlVR7paraBR7::retornarSqlVendasNfe,
        // financial data
        &TSqlVR7paraBR7::retornarSqlLote,
        &TSqlVR7paraBR7::retornarSqlMovibco,
        &TSqlVR7paraBR7::retornarSqlCheques,
        &TSqlVR7paraBR7::retornarSqlPagar,
        &TSqlVR7paraBR7::retornarSqlReceber,
        &TSqlVR7paraBR7::retornarSqlCaixa,
        &TSqlVR7paraBR7::retornarSqlBoletos,
    };
    // Pins the array to 22 + 29 + 7 entries, the length of the mode-2 list.
    static_assert(std::size(kGetters) == 58);
    // Counts the tables of the current mode: 21 separators in mode 0 give 22 lines. An empty list
    // gives 0 instead of the 1 that the count plus one would give.
    const int linhas = tabelas_.isEmpty() ? 0 : int(tabelas_.count(kCrLf)) + 1;
    // A negative index, or one past this mode's list (22 or more in mode 0), answers empty instead
    // of running the SELECT of a table the mode does not copy.
    if (indice < 0 || indice >= linhas) return QString();
    // Calls the chosen getter on this object, so an override in a derived class is the one that
    // runs.
    return (this->*kGetters[indice])();
}

// Rebuilt on each call from the entries the constructor fixed.
QString TSqlVR7paraBR7::retornarTabelasLimpar() const { return juntarLinhas(limpar_); }

// No script runs before copying any table, whatever the position.
QString TSqlVR7paraBR7::retornarScriptAntesCopiar(int) const { return QString(); }

// The stock's triggers are switched off around the DELETE of the stock itself, and on again right
// after it, so every one of them is active when the emptying ends.
QString TSqlVR7paraBR7::retornarScriptAntesLimpar(int indice) const {
    // indexOf matches the whole entry, so only the position of ESTOQUE itself, not names such as
    // EST_CHAVES_PAF, receives the INACTIVE script; every other position answers empty.
    return indice == kLimpar.indexOf(QStringLiteral("ESTOQUE")) ? gatilhos(QStringLiteral("INACTIVE")) : QString();
}

QString TSqlVR7paraBR7::retornarScriptDepoisLimpar(int indice) const {
    // Uses the same position test as the INACTIVE script, so both scripts wrap the same single
    // entry.
    return indice == kLimpar.indexOf(QStringLiteral("ESTOQUE")) ? gatilhos(QStringLiteral("ACTIVE")) : QString();
}

QString TSqlVR7paraBR7::retornarScriptFinal() const {
    // Runs after the copy. The first statement gives each sold item the COD_TRIB of the stock row
    // with the same CODIGO, which the stock query filled from COD_ANP or '001'; an item with no
    // such row gets NULL from the subquery. The other two statements put a dot after the first
    // digit of each CFOP: '5102' becomes '5' || '.' || '102' = '5.102'.
    return juntarLinhas({QStringLiteral("UPDATE ITEVENDAS SET COD_TRIB = (SELECT COD_TRIB FROM ESTOQUE WHERE "
                                        "ESTOQUE.CODIGO = ITEVENDAS.CODIGO);"),
                         QStringLiteral("UPDATE ITECOMPRAS SET CFOP = SUBSTRING(CFOP FROM 1 FOR 1) || '.' || "
                                        "SUBSTRING(CFOP FROM 2 FOR 3);"),
                         QStringLiteral("UPDATE ITEVENDAS SET CFOP = SUBSTRING(CFOP FROM 1 FOR 1) || '.' || "
                                        "SUBSTRING(CFOP FROM 2 FOR 3);")});
}

QString TSqlVR7paraBR7::retornarScriptZerarGeradores() const {
    QStringList linhas;
    // One "SET GENERATOR name TO 0;" line per kZerar entry, in list order.
    for (const QString& g : kZerar) linhas << QStringLiteral("SET GENERATOR ") + g + QStringLiteral(" TO 0;");
    return juntarLinhas(linhas);
}

// Tables, columns and generators come back as three parallel lists: line n of each belongs to
// entry n of kGeradores, so one line reads CHEQUES, CODIGO and GEN_CHEQUE across the three
// answers.
QString TSqlVR7paraBR7::retornarTabelasGeradores() const { return colunaGeradores(0); }
QString TSqlVR7paraBR7::retornarCamposGeradores() const { return colunaGeradores(1); }
QString TSqlVR7paraBR7::retornarGeradores() const { return colunaGeradores(2); }

// ---- registrations ----

QString TSqlVR7paraBR7::retornarSqlEmitente() const {
    // corte's first argument is the destination name, so NOME is read and named NOME_DA_EMPRESA,
    // ENDERECO becomes LOGRADOURO and RESPONSAVEL becomes PESSOA_RESPONSAVEL, each cut to its
    // width. RAMO letters become words ('C' gives 'COMÉRCIO'); a letter other than C, F or P
    // matches no WHEN, and with no ELSE it yields NULL.
    return select({corte(QStringLiteral("NOME_DA_EMPRESA"), QStringLiteral("NOME"), 40),
                   corte(QStringLiteral("LOGRADOURO"), QStringLiteral("ENDERECO"), 40),
                   corte(QStringLiteral("COMPLEMENTO"), 40),
                   corte(QStringLiteral("BAIRRO"), 40),
                   corte(QStringLiteral("NUMERO"), 5),
                   QStringLiteral("CEP"),
                   corte(QStringLiteral("CIDADE"), 40),
                   QStringLiteral("UF"),
                   QStringLiteral("TELEFONE"),
                   QStringLiteral("FAX"),
                   QStringLiteral("EMAIL"),
                   QStringLiteral("SITE AS HTTP"),
                   QStringLiteral("CNPJ"),
                   QStringLiteral("IE"),
                   QStringLiteral("REGMUN AS RM"),
                   corte(QStringLiteral("PESSOA_RESPONSAVEL"), QStringLiteral("RESPONSAVEL"), 28),
                   QStringLiteral("CASE RAMO WHEN 'C' THEN 'COMÉRCIO' WHEN 'F' THEN 'FARMÁCIA' WHEN 'P' THEN 'POSTO' "
                                  "END AS RAMO_DE_ATIVIDADE"),
                   QStringLiteral("LOGOTIPO"),
                   QStringLiteral("NFE_EMITE AS USA_NFE"),
                   QStringLiteral("CNAE"),
                   QStringLiteral("CRT")},
                  QStringLiteral("EMITENTE"));
}

QString TSqlVR7paraBR7::retornarSqlAgencia() const {
    // Account fields keep their values. A NULL CARTEIRA becomes '1', the three balances start at 0
    // instead of being carried over, ENDERECO is cut to 40 characters and CIDADE to 25.
    return select({QStringLiteral("CONTA"),
                   QStringLiteral("DIGITOCTA AS DIGCTA"),
                   QStringLiteral("BANCO"),
                   QStringLiteral("AGENCIA"),
                   QStringLiteral("DIGITOAG AS DIGAGE"),
                   QStringLiteral("NOME_BANCO"),
                   QStringLiteral("COALESCE(CARTEIRA,'1') AS CARTEIRA"),
                   QStringLiteral("CEDENTE AS CODIGO_CEDENTE"),
                   QStringLiteral("DIGITOCED AS DIGCED"),
                   corte(QStringLiteral("ENDERECO"), 40),
                   corte(QStringLiteral("CIDADE"), 25),
                   QStringLiteral("UF"),
                   QStringLiteral("CEP"),
                   QStringLiteral("LIMITE"),
                   QStringLiteral("0 AS SALDO_TALAO"),
                   QStringLiteral("0 AS SALDO_BANCO"),
                   QStringLiteral("0 AS SALDO_REAL"),
                   QStringLiteral("NOSSONUMERO"),
                   QStringLiteral("NOSSONUMERO_INICIAL"),
                   QStringLiteral("NOSSONUMERO_FINAL"),
                   QStringLiteral("CONVENIO"),
                   QStringLiteral("CONF_NOSSONUMERO"),
                   QStringLiteral("EMISSOR_BOLETO"),
                   QStringLiteral("VARIACAO_CARTEIRA")},
                  QStringLiteral("AGENCIA"));
}

QString TSqlVR7paraBR7::retornarSqlContabilista() const {
    // Every column passes under its own name and unchanged, so each name must exist as written in
    // the source CONTABILISTA.
    return select(palavras("COD_CONTABILISTA NOME CPF CRC CNPJ CEP ENDERECO NUMERO COMPLEMENTO BAIRRO FONE FAX "
                           "EMAIL COD_MUN ATIVO"),
                  QStringLiteral("CONTABILISTA"));
}

QString TSqlVR7paraBR7::retornarSqlVendedor() const {
    // Seller codes become three digits (7 gives '007'), the width the client query uses for its
    // VENDEDOR column, so the reference still matches. RECEBER 'N' or 'R' becomes the ACERTO
    // wording; any other value, NULL included, yields NULL.
    return select(
        {pad(QStringLiteral("CODIGO"), 3), corte(QStringLiteral("NOME"), 40), corte(QStringLiteral("REGIAO"), 30),
         QStringLiteral("TELEFONE"), QStringLiteral("RG"), QStringLiteral("CPF"),
         QStringLiteral("CASE RECEBER WHEN 'N' THEN 'NA VENDA' WHEN 'R' THEN 'AO RECEBER' END AS ACERTO"),
         QStringLiteral("PAGO"), QStringLiteral("A_PAGAR AS PAGAR"), QStringLiteral("ATRASADO"),
         QStringLiteral("COMISSAO"), QStringLiteral("ATIVO"), QStringLiteral("EMAIL")},
        QStringLiteral("VENDEDOR"));
}

QString TSqlVR7paraBR7::retornarSqlClientes() const {
    // The two LEFT JOINs keep every client, even one with no companion rows, whose columns then
    // read NULL; a client with two rows in one companion table comes out once per row. CODIGO is
    // qualified because the ON clauses show all three tables carry it. A NULL name becomes the
    // placeholder, a NULL ATIVO becomes 1, and a NULL UF takes the UF of the first EMITENTE row.
    // Codes become five digits; COD_CONVENIO is padded to five and named CONVENIO.
    return select(
        {pad(QStringLiteral("CODIGO"), QStringLiteral("CLIENTES.CODIGO"), 5),
         QStringLiteral("COALESCE(NOME,'CONVERTIDO SEM NOME') AS NOME"),
         QStringLiteral("ULTIMA_VENDA"),
         QStringLiteral("NASCIMENTO AS DATA_NASC"),
         QStringLiteral("COALESCE(ATIVO, 1) AS ATIVO"),
         QStringLiteral("FANTASIA AS NOME_FANTASIA"),
         QStringLiteral("CNPJ"),
         QStringLiteral("COALESCE(CLIENTES.UF, (SELECT FIRST 1 UF FROM EMITENTE)) AS UF"),
         QStringLiteral("IE"),
         corte(QStringLiteral("CONTATO"), 35),
         QStringLiteral("RG"),
         QStringLiteral("CPF"),
         pad(QStringLiteral("VENDEDOR"), 3),
         corte(QStringLiteral("ENDERECO"), 40),
         corte(QStringLiteral("CIDADE"), 35),
         corte(QStringLiteral("COMPLEMENTO"), 40),
         corte(QStringLiteral("PAIS"), 35),
         QStringLiteral("CEP"),
         QStringLiteral("TELEFONE"),
         QStringLiteral("FAX"),
         QStringLiteral("CELULAR"),
         QStringLiteral("CASE TIPO WHEN 'C' THEN 'Consumidor' WHEN 'R' THEN 'Revenda' END AS TIPO"),
         QStringLiteral("CASE FIS_JUR WHEN 'F' THEN 'Física' WHEN 'J' THEN 'Jurídica' END AS FISICA_JURIDICA"),
         QStringLiteral("SITE AS HTTP"),
         QStringLiteral("EMAIL"),
         QStringLiteral("OBSERVACOES AS COMENTARIO"),
         corte(QStringLiteral("ENDERECO_ENTREGA"), QStringLiteral("ENDERECO_ENT"), 40),
         corte(QStringLiteral("COMPLEMENTO_ENTREGA"), QStringLiteral("COMPLEMENTO_ENT"), 40),
         corte(QStringLiteral("CIDADE_ENTREGA"), QStringLiteral("CIDADE_ENT"), 35),
         QStringLiteral("CEP_ENT AS CEP_ENTREGA"),
         QStringLiteral("UF_ENT AS UF_ENTREGA"),
         corte(QStringLiteral("ENDERECO_COBRANCA"), QStringLiteral("ENDERECO_COB"), 40),
         corte(QStringLiteral("COMPLEMENTO_COBRANCA"), QStringLiteral("COMPLEMENTO_COB"), 40),
         corte(QStringLiteral("CIDADE_COBRANCA"), QStringLiteral("CIDADE_COB"), 35),
         QStringLiteral("CEP_COB AS CEP_COBRANCA"),
         QStringLiteral("UF_COB AS UF_COBRANCA"),
         QStringLiteral("LIMITE_CREDITO"),
         QStringLiteral("DIA_ACERTO AS DIA_DE_ACERTO"),
         QStringLiteral("A_RECEBER AS VALOR_A_RECEBER"),
         QStringLiteral("RECEBIDO AS VALOR_JA_RECEBIDO"),
         QStringLiteral("ATRASADO AS VALOR_EM_ATRASO"),
         pad(QStringLiteral("CONVENIO"), QStringLiteral("COD_CONVENIO"), 5),
         QStringLiteral("NUMERO"),
         QStringLiteral("NUMERO_ENT AS NUMERO_ENTREGA"),
         QStringLiteral("NUMERO_COB AS NUMERO_COBRANCA"),
         corte(QStringLiteral("BAIRRO"), 40),
         corte(QStringLiteral("BAIRRO_COBRANCA"), QStringLiteral("BAIRRO_COB"), 40),
         corte(QStringLiteral("BAIRRO_ENTREGA"), QStringLiteral("BAIRRO_ENT"), 40),
         QStringLiteral("SUFRAMA"),
         QStringLiteral("USA_DESCONTO_SUFRAMA AS DESCONTO_SUFRAMA"),
         QStringLiteral("DOC_UF"),
         QStringLiteral("DOC_EXPEDIDOR")},
        QStringLiteral("CLIENTES LEFT JOIN CLI_ADICIONAIS ON (CLIENTES.CODIGO = CLI_ADICIONAIS.CODIGO) LEFT JOIN "
                       "CLI_ENDERECOS ON (CLIENTES.CODIGO = CLI_ENDERECOS.CODIGO)"));
}

QString TSqlVR7paraBR7::retornarSqlContatos() const {
    // Only rows with ORIGEM = 0 are read. The source CODIGO is padded to five digits, the width of
    // client codes, and named CLIENTE.
    return select({pad(QStringLiteral("CLIENTE"), QStringLiteral("CODIGO"), 5), QStringLiteral("DATA"),
                   QStringLiteral("HORA"), QStringLiteral("MARCAR AS SITUACAO"), QStringLiteral("CONTATO AS ASSUNTO")},
                  QStringLiteral("CONTATOS WHERE ORIGEM = 0"));
}

QString TSqlVR7paraBR7::retornarSqlUnidades() const {
    // Both columns are copied as they stand.
    return select({QStringLiteral("UND"), QStringLiteral("NOME")}, QStringLiteral("UNIDADES"));
}

QString TSqlVR7paraBR7::retornarSqlTabelaPreco() const {
    // BASE_PRECO letters become digit texts: 'C' gives '0', 'U' '1' and 'M' '2'. Unlike the other
    // CASEs in this file, the ELSE turns any other value, NULL included, into '0'.
    return select({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("CASE BASE_PRECO WHEN 'C' THEN '0' WHEN 'U' THEN '1' WHEN 'M' THEN '2' ELSE '0' END "
                                  "AS BASE_PRECO"),
                   QStringLiteral("IPI_COMPRA"), QStringLiteral("IPI_VENDA"), QStringLiteral("COMISSAO"),
                   QStringLiteral("OUTROS"), QStringLiteral("ICMS_COMPRA"), QStringLiteral("ICMS_VENDA"),
                   QStringLiteral("FRETE"), QStringLiteral("OPERACIONAL"), QStringLiteral("MAO_OBRA"),
                   QStringLiteral("LUCRO_CONS"), QStringLiteral("LUCRO_REV")},
                  QStringLiteral("TABELA_PRECO"));
}

QString TSqlVR7paraBR7::retornarSqlGrupos() const {
    // Group codes become four digits, the same width as the LPAD(GRUPO,4,'0') the stock query
    // applies to its references.
    return select({pad(QStringLiteral("CODIGO"), 4), QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO")},
                  QStringLiteral("GRUPOS"));
}

// Product codes become eight digits, the width used by every query here that refers to a product:
// SERIAL, FOR_ESTOQUE, ESTFORNE, KITS_PROD and COMPOSICAO.
QString TSqlVR7paraBR7::retornarSqlEstoque() const {
    // A NULL or empty name gets the placeholder. GRUPO 7 gives '0007', while 0, a negative value
    // or NULL yields NULL because the CASE has no ELSE. A NULL FATOR becomes '' and a NULL
    // ULTIMA_ALTERACAO becomes the current date. TIPO 0, 3 and 4 all become 'Normal', 1
    // 'Componente', 2 'Composição' and 5 'Consumo'; any other value yields NULL. When TRIBUTACAO
    // is 'ISS', the ICMS rate is also written as ISS and SERVICO is 1; otherwise both are 0.
    return select(
        {pad(QStringLiteral("CODIGO"), QStringLiteral("ESTOQUE.CODIGO"), 8),
         QStringLiteral("ESTOQUE.BARRAS AS BARRAS"),
         QStringLiteral("PADRAO_BARRAS AS PADRAO"),
         QStringLiteral("FONTE_BARRAS AS FONTE"),
         QStringLiteral(
             "case coalesce(ESTOQUE.NOME,'') when '' then 'CONVERTIDO SEM NOME' else ESTOQUE.NOME end AS NOME"),
         QStringLiteral("CASE WHEN GRUPO > 0 THEN LPAD(GRUPO,4,'0') END AS GRUPO"),
         QStringLiteral("COALESCE(COD_ANP, '001') AS COD_TRIB"),
         QStringLiteral("coalesce(ATIVO,1) AS VENDAVEL"),
         QStringLiteral("DESCRICAO AS CARACTERISTICA"),
         QStringLiteral("UND_C AS UND_COMPRA"),
         QStringLiteral("UND_V AS UND_VENDA"),
         QStringLiteral("CASE WHEN COALESCE(FATOR, 'NULO') = 'NULO' THEN '' ELSE FATOR END AS FAT_CONVERSAO"),
         corte(QStringLiteral("LOCAL_ARMAZENADO"), QStringLiteral("LOCALIZACAO"), 15),
         QStringLiteral("IMAGEM AS FOTOGRAFIA"),
         QStringLiteral("ULTIMA_COMPRA AS DATA_ULTIMA_COMPRA"),
         QStringLiteral("ULTIMA_VENDA AS DATA_ULTIMA_VENDA"),
         QStringLiteral("OBS AS OBSERVACAO"),
         QStringLiteral("coalesce(SELECIONA,0) AS SELECIONAR"),
         QStringLiteral("coalesce(USA_GRADE,0) AS UTILIZA_GRADE"),
         QStringLiteral("GRADE_X"),
         QStringLiteral("GRADE_Y"),
         QStringLiteral("GRADE_PED_COMPRA AS GRADE_PEC"),
         QStringLiteral("GRADE_PED AS GRADE_PEV"),
         QStringLiteral("PRECO_CONS AS PRECO_CONSUMIDOR"),
         QStringLiteral("PRECO_REV AS PRECO_REVENDA"),
         QStringLiteral("PRECO_CUSTO AS PRECO_DE_CUSTO"),
         QStringLiteral("ULTIMO_PRECO AS CUSTO_ULTIMA_COMPRA"),
         QStringLiteral("CUSTO_MEDIO"),
         QStringLiteral("coalesce(USA_INDICE,0) AS INDEXADO"),
         QStringLiteral("GRADE_QUA"),
         QStringLiteral("GRADE_CON"),
         pad(QStringLiteral("VALIDADE"), QStringLiteral("DIAS_VALIDADE"), 3),
         QStringLiteral("USA_SERIAL AS UTILIZA_SERIAL"),
         QStringLiteral("PIS_ST"),
         QStringLiteral("PIS_BASE"),
         QStringLiteral("PIS_ALIQ"),
         QStringLiteral("PIS_SUB_BASE"),
         QStringLiteral("PIS_SUB_ALIQ"),
         QStringLiteral("COFINS_ST"),
         QStringLiteral("COFINS_BASE"),
         QStringLiteral("COFINS_ALIQ"),
         QStringLiteral("COFINS_SUB_BASE"),
         QStringLiteral("COFINS_SUB_ALIQ"),
         QStringLiteral("IAT"),
         QStringLiteral("IPPT"),
         QStringLiteral("NCM"),
         QStringLiteral("QTD AS QTD_EM_ESTOQUE"),
         QStringLiteral("QTD_CON AS QTD_EM_CONSIGNACAO"),
         QStringLiteral("QTD_PED_COMPRA AS QTD_EM_PED_COMPRA"),
         QStringLiteral("QTD_PED AS QTD_EM_PED_VENDA"),
         QStringLiteral("QTD_MINIMO AS QTD_MINIMA"),
         QStringLiteral("QTD_MAXIMO AS QTD_MAXIMA"),
         QStringLiteral("IPI AS PER_IPI_VENDA"),
         QStringLiteral("COMISSAO AS PER_COM_VENDEDOR"),
         QStringLiteral("QTD_OS AS QTD_EM_OS"),
         QStringLiteral("GRADE_OS"),
         QStringLiteral("CASE TIPO WHEN 0 THEN 'Normal' WHEN 1 THEN 'Componente' WHEN 2 THEN 'Composição' WHEN 3 THEN "
                        "'Normal' WHEN 4 THEN 'Normal' WHEN 5 THEN 'Consumo' END AS TIPO"),
         QStringLiteral("TABELA_PRECO"),
         QStringLiteral("CASE WHEN TRIBUTACAO = 'ISS' THEN ICMS ELSE 0 END AS ISS"),
         QStringLiteral("CASE WHEN TRIBUTACAO = 'ISS' THEN 1 ELSE 0 END AS SERVICO"),
         QStringLiteral("ICMS"),
         QStringLiteral("CSOSN"),
         QStringLiteral("ISSQN_ALIQ"),
         QStringLiteral("ISSQN_BASE"),
         QStringLiteral("TIPOISSQN"),
         QStringLiteral("CODATIVIDADE"),
         QStringLiteral("TIPO_UND"),
         QStringLiteral("coalesce(ULTIMA_ALTERACAO,current_date) AS ULTIMA_ALTERACAO")},
        QStringLiteral("ESTOQUE LEFT JOIN EST_ADICIONAIS ON (ESTOQUE.CODIGO = EST_ADICIONAIS.CODIGO)"));
}

QString TSqlVR7paraBR7::retornarSqlSerial() const {
    // Product codes are padded to eight digits, as in the stock query, so each serial still points
    // at its product.
    return select({pad(QStringLiteral("CODIGO"), 8), QStringLiteral("SERIAL"), QStringLiteral("GRUPO")},
                  QStringLiteral("SERIAL"));
}

QString TSqlVR7paraBR7::retornarSqlTecnicos() const {
    // Three-digit codes, with names cut to 40 characters.
    return select({pad(QStringLiteral("CODIGO"), 3), corte(QStringLiteral("NOME"), 40), QStringLiteral("ATIVO"),
                   QStringLiteral("RG"), QStringLiteral("CPF"), QStringLiteral("TELEFONE"), QStringLiteral("CELULAR"),
                   QStringLiteral("OPERADOR")},
                  QStringLiteral("TECNICOS"));
}

QString TSqlVR7paraBR7::retornarSqlObjetos() const {
    // Object and client codes become five digits. NOME comes from a correlated subquery into
    // CLIENTES, which yields NULL when it finds no row, while the object's own NOME is renamed
    // DESCRICAO. PLACA_SERIE is read, cut to 30 and named PLACA_SERIAL.
    return select(
        {pad(QStringLiteral("CODIGO"), 5), pad(QStringLiteral("CLIENTE"), 5),
         QStringLiteral("(SELECT NOME FROM CLIENTES WHERE CODIGO = OBJETOS.CODIGO) AS NOME"),
         QStringLiteral("IMOBILIZADO"), QStringLiteral("SETOR"), QStringLiteral("INI_GARANTIA AS DATA_COMPRA"),
         QStringLiteral("FIM_GARANTIA AS FINAL_GARANTIA"), QStringLiteral("CONTRATO"),
         QStringLiteral("INI_CONTRATO AS INICIO_CONTRATO"), QStringLiteral("FIM_CONTRATO AS FINAL_CONTRATO"),
         QStringLiteral("OBS AS OBSERVACOES"), corte(QStringLiteral("PLACA_SERIAL"), QStringLiteral("PLACA_SERIE"), 30),
         QStringLiteral("NOME AS DESCRICAO"), QStringLiteral("OPERADOR"), QStringLiteral("MARCA"),
         QStringLiteral("MODELO"), QStringLiteral("RENAVAM"), QStringLiteral("ANO_FABRICACAO")},
        QStringLiteral("OBJETOS"));
}

QString TSqlVR7paraBR7::retornarSqlPrazos() const {
    // Three-digit codes; description, term and rate pass as they are.
    return select({pad(QStringLiteral("CODIGO"), 3), QStringLiteral("DESCRICAO"), QStringLiteral("PRAZO"),
                   QStringLiteral("TAXA")},
                  QStringLiteral("PRAZOS"));
}

QString TSqlVR7paraBR7::retornarSqlFornecedores() const {
    // Built like the client query: the LEFT JOINs keep suppliers without companion rows,
    // FORNECEDORES.CODIGO is qualified because all three tables carry it, codes become five
    // digits, a NULL name gets the placeholder, and a NULL UF takes the first EMITENTE row's.
    // These five-digit codes are the ones FOR_ESTOQUE and ESTFORNE refer to.
    return select(
        {pad(QStringLiteral("CODIGO"), QStringLiteral("FORNECEDORES.CODIGO"), 5),
         QStringLiteral("COALESCE(NOME,'CONVERTIDO SEM NOME') AS NOME"),
         QStringLiteral("ULTIMA_COMPRA"),
         QStringLiteral("ATIVO"),
         QStringLiteral("FANTASIA AS NOME_FANTASIA"),
         QStringLiteral("CNPJ"),
         QStringLiteral("COALESCE(FORNECEDORES.UF, (SELECT FIRST 1 UF FROM EMITENTE)) AS UF"),
         QStringLiteral("IE"),
         corte(QStringLiteral("CONTATO"), 35),
         QStringLiteral("RG"),
         QStringLiteral("CPF"),
         corte(QStringLiteral("ENDERECO"), 40),
         corte(QStringLiteral("CIDADE"), 35),
         corte(QStringLiteral("COMPLEMENTO"), 40),
         corte(QStringLiteral("PAIS"), 35),
         QStringLiteral("CEP"),
         QStringLiteral("TELEFONE"),
         QStringLiteral("FAX"),
         QStringLiteral("CELULAR"),
         QStringLiteral("SITE AS HTTP"),
         QStringLiteral("EMAIL"),
         QStringLiteral("OBSERVACOES AS COMENTARIO"),
         QStringLiteral("A_PAGAR AS VALOR_A_PAGAR"),
         QStringLiteral("PAGO AS VALOR_JA_PAGO"),
         QStringLiteral("ATRASADO AS VALOR_EM_ATRASO"),
         QStringLiteral("JUROS AS TAXA_DE_MORA"),
         corte(QStringLiteral("BAIRRO"), 40),
         QStringLiteral("NUMERO")},
        QStringLiteral("FORNECEDORES LEFT JOIN FOR_ADICIONAIS ON (FORNECEDORES.CODIGO = FOR_ADICIONAIS.CODIGO) LEFT "
                       "JOIN FOR_ENDERECOS ON (FORNECEDORES.CODIGO = FOR_ENDERECOS.CODIGO)"));
}

QString TSqlVR7paraBR7::retornarSqlTransportadora() const {
    // COALESCE wraps the SUBSTRING because the SUBSTRING of a NULL name is NULL, so a missing name
    // still gets the placeholder. RESPONSAVEL is read, cut to 35 and named CONTATO, and a NULL UF
    // takes the first EMITENTE row's.
    return select({pad(QStringLiteral("CODIGO"), 5),
                   QStringLiteral("COALESCE(SUBSTRING(NOME FROM 1 FOR 40), 'CONVERTIDO SEM NOME') AS RAZAO_SOCIAL"),
                   corte(QStringLiteral("ENDERECO"), 40),
                   corte(QStringLiteral("CIDADE"), 35),
                   QStringLiteral("COALESCE(UF, (SELECT FIRST 1 UF FROM EMITENTE)) AS UF"),
                   QStringLiteral("TELEFONE"),
                   QStringLiteral("CNPJ"),
                   QStringLiteral("IE"),
                   QStringLiteral("PLACA"),
                   QStringLiteral("UF_PLACA"),
                   QStringLiteral("FIS_JUR"),
                   QStringLiteral("CPF"),
                   QStringLiteral("RG"),
                   QStringLiteral("OBS AS COMENTARIO"),
                   QStringLiteral("NUMERO"),
                   corte(QStringLiteral("BAIRRO"), 40),
                   corte(QStringLiteral("COMPLEMENTO"), 40),
                   corte(QStringLiteral("CONTATO"), QStringLiteral("RESPONSAVEL"), 35),
                   corte(QStringLiteral("PAIS"), 40),
                   QStringLiteral("CEP"),
                   QStringLiteral("SITE AS HTTP"),
                   QStringLiteral("EMAIL"),
                   QStringLiteral("ANTT")},
                  QStringLiteral("TRANSPORTADORA"));
}

QString TSqlVR7paraBR7::retornarSqlConfigNfe() const {
    // Every setting passes under its own name, so each must exist as written in the source
    // CONFIG_NFE.
    return select(palavras("DIR_ENVIO DIR_RETORNO DIR_ARQUIVAMENTO DIR_ERROS DIR_VALIDADOS DIR_PDF GERAR_PDF AMBIENTE "
                           "TIPOEMISSAO NUMCOPIADANFE IMPRESSORA VISUALIZARIMPRESSAO CHAVE_RANDOMICA DANFE_REVENDA "
                           "DANFE_PRODUTOSPORPAGINA DANFE_MARGEMINFERIOR DANFE_MARGEMSUPERIOR DANFE_MARGEMDIREITA "
                           "DANFE_MARGEMESQUERDA DANFE_DECIMAISQTD DANFE_DECIMAISVALOR DANFE_EXIBIRRESUMOCANHOTO "
                           "DANFE_IMPRIMIRTOTALLIQUIDO DANFE_FORMULARIOCONTINUO DANFE_MOSTRARSTATUS "
                           "DANFE_EXPANDIRLOGOMARCA DANFE_IMPRIMIRDESCPORC DANFE_IDEMITENTE DANFE_VALIDADEMED "
                           "DANFE_NOMEFANTASIA DANFE_CODCLIENTE DANFE_LOGO DANFE_HORA_SAIDA DANFE_TIPO "
                           "EMAIL_ENVIAREMAIL EMAIL_SSL EMAIL_SMTPHOST EMAIL_SMTPPORT EMAIL_SMTPUSER EMAIL_SMTPPASSWD "
                           "EMAIL_FROM EMAIL_COPIAS EMAIL_ASSUNTO EMAIL_MENSAGEM DANFE_ORIENTACAO DANFE_ESPBORDA "
                           "CONTINGENCIA_DATA CONTINGENCIA_HORA CONTINGENCIA_XJUST DANFE_IMP_DET_ESPECIFICO "
                           "DANFE_IMP_DESC_ITEM"),
                  QStringLiteral("CONFIG_NFE"));
}

QString TSqlVR7paraBR7::retornarSqlForEstoque() const {
    // Supplier codes become five digits and product codes eight, the widths of FORNECEDOR and
    // ESTOQUE, so the links survive the padding: supplier 12 and product 345 become '00012' and
    // '00000345'.
    return select({pad(QStringLiteral("CODFORNECEDOR"), 5), pad(QStringLiteral("CODESTOQUE"), 8),
                   QStringLiteral("CODPRODUTOFORNECEDOR")},
                  QStringLiteral("FOR_ESTOQUE"));
}

QString TSqlVR7paraBR7::retornarSqlEstForne() const {
    // Same widths: the product CODIGO takes eight digits and FORNECEDOR five. The supplier's name
    // travels as stored in ESTFORNE, not looked up again.
    return select({pad(QStringLiteral("CODIGO"), 8), pad(QStringLiteral("FORNECEDOR"), 5),
                   QStringLiteral("NOME_DO_FORNECEDOR"), QStringLiteral("SEU_CODIGO"), QStringLiteral("ULTIMA_COMPRA"),
                   QStringLiteral("ULTIMO_PRECO"), QStringLiteral("PRAZO_ENTREGA"), QStringLiteral("CONDICAO_PAGTO")},
                  QStringLiteral("ESTFORNE"));
}

QString TSqlVR7paraBR7::retornarSqlKits() const {
    // Five-digit kit codes, with names cut to 50 characters.
    return select({pad(QStringLiteral("CODIGO"), 5), corte(QStringLiteral("NOME"), 50), QStringLiteral("ATIVO")},
                  QStringLiteral("KITS"));
}

QString TSqlVR7paraBR7::retornarSqlKitsProd() const {
    // KIT keeps the five-digit kit width and CODIGO the eight-digit product width. The single
    // source PRECO fills both the consumer and the reseller price.
    return select({pad(QStringLiteral("KIT"), 5), QStringLiteral("ITEM"), pad(QStringLiteral("CODIGO"), 8),
                   QStringLiteral("QTD AS QUANTIDADE"), QStringLiteral("PRECO AS CONSUMIDOR"),
                   QStringLiteral("PRECO AS REVENDA")},
                  QStringLiteral("KITS_PROD"));
}

QString TSqlVR7paraBR7::retornarSqlComposicao() const {
    // Both CODIGO and PRODUTO are padded to eight digits because both refer to stock products.
    return select({QStringLiteral("QTD"), pad(QStringLiteral("CODIGO"), 8), pad(QStringLiteral("PRODUTO"), 8)},
                  QStringLiteral("COMPOSICAO"));
}

// Varejo R7 companion tables: this direction reads them through the joins above.
QString TSqlVR7paraBR7::retornarSqlEstAdicionais() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlCliAdicionais() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlCliEnderecos() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlForAdicionais() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlForEnderecos() const { return QString(); }

// This getter is not in retornarSqlTabela's array, so copying the table list never runs it; it
// answers only when called by name.
QString TSqlVR7paraBR7::retornarSqlClassificacoes() const {
    // Gives one row per distinct CF, ST and ICMS set of EST_ADICIONAIS. ST splits into origin and
    // situation: '060' gives ORIGEM '0', SIT_TRIBUTARIA '60' and TRIB_SUBSTITUICAO 1, and '070'
    // sets both TRIB_SUBSTITUICAO and TRIB_REDUCAO. A NULL or empty ST falls back to '0' and '00',
    // and every row takes the first EMITENTE row's UF.
    return select(
        {QStringLiteral("EA.CF AS COD_NCM"),
         QStringLiteral("CASE WHEN COALESCE(SUBSTRING(EA.ST FROM 1 FOR 1), '0') = '' THEN '0' ELSE "
                        "COALESCE(SUBSTRING(EA.ST FROM 1 FOR 1), '0') END AS ORIGEM"),
         QStringLiteral("CASE WHEN COALESCE(SUBSTRING(EA.ST FROM 2 FOR 2), '00') = '' THEN '00' ELSE "
                        "COALESCE(SUBSTRING(EA.ST FROM 2 FOR 2), '00') END AS SIT_TRIBUTARIA"),
         QStringLiteral("'0' AS COD_FEDERAL"),
         QStringLiteral("CASE EA.ST WHEN '000' THEN 1 WHEN '090' THEN 1 ELSE 0 END AS TRIB_NORMAL"),
         QStringLiteral("CASE EA.ST WHEN '010' THEN 1 WHEN '030' THEN 1 WHEN '060' THEN 1 WHEN '070' THEN 1 ELSE 0 "
                        "END AS TRIB_SUBSTITUICAO"),
         QStringLiteral("CASE EA.ST WHEN '020' THEN 1 WHEN '070' THEN 1 ELSE 0 END AS TRIB_REDUCAO"),
         QStringLiteral("0 AS NAO_INC_SUB_FISICA"), QStringLiteral("EA.ICMS AS ALIQ"), QStringLiteral("EA.ICMS_RED"),
         QStringLiteral("EA.ICMS_SUB"), QStringLiteral("(SELECT FIRST 1 UF FROM EMITENTE) AS UF")},
        QStringLiteral("EST_ADICIONAIS EA GROUP BY EA.CF, EA.ST, EA.ICMS, EA.ICMS_RED, EA.ICMS_SUB"));
}
