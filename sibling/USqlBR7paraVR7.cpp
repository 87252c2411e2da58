/*
 * Builds the catalog for one copy direction: the tables to copy in the chosen mode, one SELECT per
 * table, the destination tables to empty, the scripts around and after the copy, and the generator
 * lists. The constructor fixes the table list once from the mode. retornarSqlTabela maps the
 * position of a line of that list to the getter at the same position, so kCadastros, kMovimentos
 * and kFinanceiro must keep the order of kGetters. Small builders (codigoInteiro, fone, corte,
 * inteiro, como, select) compose the column expressions. One generator table feeds three line
 * lists that stay aligned row by row.
 */
#include "sibling/USqlBR7paraVR7.h"

#include <iterator>

// Balcao R7 keeps codes as zero-padded text and several facts as words; Varejo R7 wants integers
// and letters. Each SELECT reads one Balcao R7 table and names its columns after the Varejo R7
// table it fills.

namespace sqlbr7 {

// Balcao R7 keeps codes and references as text, and nothing there stops a blank, space-only or
// non-numeric one (an empty carrier, an agreement typed as a word). A bare CAST of such a text
// fails while its row is fetched, and that failure would end the whole conversion; so only a text
// of digits is cast, and any other travels as NULL. Where the destination column takes no NULL (a
// key), the destination refuses that row and the report names it, and the run goes on. Nine
// digits always fit an INTEGER.
QString codigoInteiro(const QString& coluna) {
    // The pattern must match the whole trimmed text. ' 00042 ' becomes 42, while '', '4A' and any
    // text of ten or more digits match nothing, and the CASE, having no ELSE, yields NULL for
    // them. The column text is substituted twice, in the test and in the CAST, so whatever is
    // passed appears twice in the generated SQL.
    return QStringLiteral("CASE WHEN TRIM(%1) SIMILAR TO '[0-9]{1,9}' THEN CAST(TRIM(%1) AS INTEGER) END").arg(coluna);
}

}  // namespace sqlbr7

namespace {

using sqlbr7::codigoInteiro;

// This is the separator that retornarSqlTabela counts to size the table list, and it sits between
// the two UPDATEs of the final script.
const QString kCrLf = QStringLiteral("\r\n");

// A phone longer than 14 characters carries a two-digit prefix that Varejo R7 has no room for.
QString fone(const QString& alias, const QString& coluna) {
    // The length is measured on the trimmed value, but the cut is taken from the untrimmed one. A
    // 16-character '55' followed by a 14-character number exceeds 14, so SUBSTRING FROM 3 drops
    // the '55' and keeps the rest (up to 16 characters). A value of 14 characters or fewer keeps
    // its first 14, and NULL stays NULL.
    return QStringLiteral(
               "case when (char_length(trim(%2)) > 14) then SUBSTRING(%2 FROM 3 FOR 16) "
               "else SUBSTRING(%2 FROM 1 FOR 14) end AS %1")
        .arg(alias, coluna);
}
// The single-argument overload writes the phone back under its own column name.
QString fone(const QString& coluna) { return fone(coluna, coluna); }

// Keeps at most the first n characters, so a 60-character EMAIL arrives as its first 50. Shorter
// values and NULL pass unchanged. The alias comes first and the source column second.
QString corte(const QString& alias, const QString& coluna, int n) {
    return QStringLiteral("SUBSTRING(%2 FROM 1 FOR %3) AS %1").arg(alias, coluna).arg(n);
}

// The first argument is the destination name and the second the source text. For example,
// inteiro("COD_CONVENIO", "CONVENIO") reads CONVENIO and renders 'CASE WHEN ... END AS
// COD_CONVENIO'.
QString inteiro(const QString& alias, const QString& coluna) {
    return codigoInteiro(coluna) + QStringLiteral(" AS ") + alias;
}
// The single-argument overload converts a column and keeps its name.
QString inteiro(const QString& coluna) { return inteiro(coluna, coluna); }

// Puts an arbitrary expression, such as a COALESCE fallback, under a destination column name.
QString como(const QString& alias, const QString& expressao) { return expressao + QStringLiteral(" AS ") + alias; }

// Items are joined with ', ', and de goes verbatim after FROM, so it may carry a table alias or a
// join, as the stock-extras query does. No WHERE is added, so each query reads every row of its
// source.
QString select(const QStringList& itens, const QString& de) {
    return QStringLiteral("SELECT ") + itens.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + de;
}

// A row without a state takes the state of the first emitter row. If EMITENTE is empty, the
// subquery yields NULL and the state stays NULL.
const QString kUfEmitente = QStringLiteral("COALESCE(UF, (SELECT FIRST 1 UF FROM EMITENTE))");
// Only NULL is replaced. An empty or space-only name is copied as it is.
const QString kSemNome = QStringLiteral("COALESCE(NOME,'CONVERTIDO SEM NOME')");

const QStringList kCadastros = {
    QStringLiteral("EMITENTE"),       QStringLiteral("AGENCIA"),       QStringLiteral("CONTABILISTA"),
    QStringLiteral("VENDEDOR"),       QStringLiteral("CLIENTES"),      QStringLiteral("CLI_ADICIONAIS"),
    QStringLiteral("CLI_ENDERECOS"),  QStringLiteral("CONTATOS"),      QStringLiteral("UNIDADES"),
    QStringLiteral("TABELA_PRECO"),   QStringLiteral("GRUPOS"),        QStringLiteral("ESTOQUE"),
    QStringLiteral("EST_ADICIONAIS"), QStringLiteral("SERIAL"),        QStringLiteral("TECNICOS"),
    QStringLiteral("OBJETOS"),        QStringLiteral("PRAZOS"),        QStringLiteral("FORNECEDORES"),
    QStringLiteral("FOR_ADICIONAIS"), QStringLiteral("FOR_ENDERECOS"), QStringLiteral("TRANSPORTADORA"),
    QStringLiteral("CONFIG_NFE"),     QStringLiteral("FOR_ESTOQUE"),   QStringLiteral("ESTFORNE"),
    QStringLiteral("KITS"),           QStringLiteral("KITS_PROD"),     QStringLiteral("COMPOSICAO"),
};

const QStringList kMovimentos = {
    QStringLiteral("ORCAMENTO"),
    QStringLiteral("ORC_PROD"),
    QStringLiteral("ORC_SERV"),
    QStringLiteral("ORC_REC"),
    QStringLiteral("OS"),
    QStringLiteral("OS_TRANSFERIDA"),
    QStringLiteral("OS_PROD"),
    QStringLiteral("OS_SERV"),
    QStringLiteral("PEDCOMPRA"),
    QStringLiteral("PEDC_PROD"),
    QStringLiteral("PEDC_PAG"),
    QStringLiteral("PEDVENDA"),
    QStringLiteral("PEDV_PROD"),
    QStringLiteral("PEDV_REC"),
    QStringLiteral("COMPRAS"),
    QStringLiteral("ITECOMPRAS"),
    QStringLiteral("SERCOMPRAS"),
    QStringLiteral("VENDAS_ECF"),
    QStringLiteral("ITEVENDAS_ECF"),
    QStringLiteral("VENDAS"),
    QStringLiteral("ITEVENDAS"),
    QStringLiteral("ITESERVICO"),
    QStringLiteral("VENDAS_FORMASPAG"),
    QStringLiteral("NFE_INUTILIZADAS"),
    QStringLiteral("CTRC"),
    QStringLiteral("CTRC_NOTAS"),
    QStringLiteral("EXPORTACOES"),
    QStringLiteral("EXP_NOTAS"),
};

const QStringList kFinanceiro = {
    QStringLiteral("LOTE"),    QStringLiteral("MOVIBCO"), QStringLiteral("CHEQUES"), QStringLiteral("PAGAR"),
    QStringLiteral("RECEBER"), QStringLiteral("CAIXA"),   QStringLiteral("BOLETOS"),
};

// Destination tables emptied before the copy, children before the tables they refer to. The
// tables CHEQUES, EXPORTACOES, EXP_NOTAS and VENDAS_FORMASPAG are copied too, so they are emptied
// as well: otherwise a second run would double or refuse their rows.
const QStringList kLimpar = {
    QStringLiteral("VENDAS_NFE"),
    QStringLiteral("NFE_INUTILIZADAS"),
    QStringLiteral("BOLETOS"),
    QStringLiteral("CHEQUES"),
    QStringLiteral("MOVIBCO"),
    QStringLiteral("AGENDA_ITENS"),
    QStringLiteral("AGENCIA"),
    QStringLiteral("CAIXA"),
    QStringLiteral("LOTE"),
    QStringLiteral("RECEBER"),
    QStringLiteral("PAGAR"),
    QStringLiteral("NSU_PROD"),
    QStringLiteral("NSU"),
    QStringLiteral("VENDA_SERIAIS"),
    QStringLiteral("ITESERVICO"),
    QStringLiteral("ITEVENDAS"),
    QStringLiteral("VENDAS_FORMASPAG"),
    QStringLiteral("VENDAS"),
    QStringLiteral("ITEVENDAS_ECF"),
    QStringLiteral("VENDAS_ECF"),
    QStringLiteral("VENDAS_ITENS_TMP"),
    QStringLiteral("VENDAS_TMP"),
    QStringLiteral("CTRC_NOTAS"),
    QStringLiteral("CTRC"),
    QStringLiteral("EXP_NOTAS"),
    QStringLiteral("EXPORTACOES"),
    QStringLiteral("SERCOMPRAS"),
    QStringLiteral("ITECOMPRAS"),
    QStringLiteral("COMPRAS"),
    QStringLiteral("OS_PERSONALIZADOS"),
    QStringLiteral("OS_PROD"),
    QStringLiteral("OS_SERIAIS"),
    QStringLiteral("OS_SERV"),
    QStringLiteral("OS_TRANSFERIDA"),
    QStringLiteral("OS"),
    QStringLiteral("OBJ_PERSONALIZADOS"),
    QStringLiteral("OBJETOS"),
    QStringLiteral("ORC_PROD"),
    QStringLiteral("ORC_REC"),
    QStringLiteral("ORC_SERV"),
    QStringLiteral("ORCAMENTO"),
    QStringLiteral("PEDC_PAG"),
    QStringLiteral("PEDC_PROD"),
    QStringLiteral("PEDCOMPRA"),
    QStringLiteral("PEDV_PROD"),
    QStringLiteral("PEDV_REC"),
    QStringLiteral("PEDVENDA"),
    QStringLiteral("PRAZOS"),
    QStringLiteral("CENCUSTO"),
    QStringLiteral("CONTAS"),
    QStringLiteral("CONTABILISTA"),
    QStringLiteral("CONFIG_NFE"),
    QStringLiteral("CLI_ADICIONAIS"),
    QStringLiteral("CLI_ALTERACOES"),
    QStringLiteral("CLI_ENDERECOS"),
    QStringLiteral("CLI_PERSONALIZADOS"),
    QStringLiteral("CLIENTES"),
    QStringLiteral("VENDEDOR"),
    QStringLiteral("FOR_ADICIONAIS"),
    QStringLiteral("FOR_ALTERACOES"),
    QStringLiteral("FOR_ENDERECOS"),
    QStringLiteral("FOR_ESTOQUE"),
    QStringLiteral("FOR_PERSONALIZADOS"),
    QStringLiteral("FORNECEDORES"),
    QStringLiteral("ESTFORNE"),
    QStringLiteral("COMPOSICAO"),
    QStringLiteral("KITS"),
    QStringLiteral("KITS_PROD"),
    QStringLiteral("LOTE_FARMACIA"),
    QStringLiteral("SERIAL"),
    QStringLiteral("EST_ADICIONAIS"),
    QStringLiteral("EST_CHAVES_PAF"),
    QStringLiteral("EST_PERSONALIZADOS"),
    QStringLiteral("EST_TABPRECOS"),
    QStringLiteral("ESTOQUE"),
    QStringLiteral("TECNICOS"),
    QStringLiteral("ST"),
    QStringLiteral("TABELA_PRECO"),
    QStringLiteral("TOTALIZADOR"),
    QStringLiteral("UNIDADES"),
    QStringLiteral("GRUPOS"),
    QStringLiteral("FATORES"),
    QStringLiteral("TRANSPORTADORA"),
    QStringLiteral("EMITENTE"),
    QStringLiteral("CONTATOS"),
};

// Each name becomes one 'SET GENERATOR name TO 0;' line. GEN_VENDAB and GEN_VENDAF are zeroed here
// but have no row in kGeradores, so the re-alignment lists never mention them.
const QStringList kZerar = {
    QStringLiteral("GEN_AGENDA"),
    QStringLiteral("GEN_ATEND_CATEG"),
    QStringLiteral("GEN_BICOSABAST"),
    QStringLiteral("GEN_BICOSABASTHIST"),
    QStringLiteral("GEN_BOLETOS_ID"),
    QStringLiteral("GEN_CAIXA"),
    QStringLiteral("GEN_CENCUSTO"),
    QStringLiteral("GEN_CHEQUE"),
    QStringLiteral("GEN_CLIENTES"),
    QStringLiteral("GEN_CLI_ALTERACOES"),
    QStringLiteral("GEN_COMANDA"),
    QStringLiteral("GEN_COMANDA_NUMERO"),
    QStringLiteral("GEN_COMPRA"),
    QStringLiteral("GEN_CONFIG_NOTAS"),
    QStringLiteral("GEN_CONTABILISTA"),
    QStringLiteral("GEN_CONTAS"),
    QStringLiteral("GEN_CONTATOS"),
    QStringLiteral("GEN_CTRC"),
    QStringLiteral("GEN_CUPOM"),
    QStringLiteral("GEN_ECF_ID"),
    QStringLiteral("GEN_EMPRESAS"),
    QStringLiteral("GEN_ESTOQUE"),
    QStringLiteral("GEN_FARMACIA_ENT_TRANS"),
    QStringLiteral("GEN_FARMACIA_PRODUZIDOS"),
    QStringLiteral("GEN_FARMACIA_SAI_CONS"),
    QStringLiteral("GEN_FARMACIA_SAI_PERDA"),
    QStringLiteral("GEN_FARMACIA_SAI_TRANS"),
    QStringLiteral("GEN_FORNECEDORES"),
    QStringLiteral("GEN_FOR_ALTERACOES"),
    QStringLiteral("GEN_FRENTE_FILA_CONTA_REST"),
    QStringLiteral("GEN_FRENTE_FILA_ITENS_REST"),
    QStringLiteral("GEN_FRENTE_FISCO_C2"),
    QStringLiteral("GEN_FRENTE_TMPCOMPRAS"),
    QStringLiteral("GEN_FRENTE_TMPITVENDAS"),
    QStringLiteral("GEN_FRENTE_TMPITVENDAS_II"),
    QStringLiteral("GEN_GRUPOS"),
    QStringLiteral("GEN_ITENSMESA_ID"),
    QStringLiteral("GEN_ITENS_CHEQUES_TEMP"),
    QStringLiteral("GEN_KITS"),
    QStringLiteral("GEN_KITS_PROD"),
    QStringLiteral("GEN_LMC"),
    QStringLiteral("GEN_LMC_AFERICOES_ID"),
    QStringLiteral("GEN_LMC_TURNOS_ID"),
    QStringLiteral("GEN_LOTE"),
    QStringLiteral("GEN_MEDICO"),
    QStringLiteral("GEN_MOVIBCO"),
    QStringLiteral("GEN_NFE_INUTILIZADAS"),
    QStringLiteral("GEN_NSU"),
    QStringLiteral("GEN_OBJETOS"),
    QStringLiteral("GEN_OBS_ID"),
    QStringLiteral("GEN_ORCAMENTO"),
    QStringLiteral("GEN_OS"),
    QStringLiteral("GEN_PAGAR"),
    QStringLiteral("GEN_PEDCOMPRA"),
    QStringLiteral("GEN_PEDVENDA"),
    QStringLiteral("GEN_PRAZOS"),
    QStringLiteral("GEN_PRODMESA"),
    QStringLiteral("GEN_RECEBER"),
    QStringLiteral("GEN_RESP_TECNICO"),
    QStringLiteral("GEN_RETAGUARDA_FILA_CONTA_REST"),
    QStringLiteral("GEN_RETAGUARDA_FILA_ITENS_REST"),
    QStringLiteral("GEN_SERIAL"),
    QStringLiteral("GEN_SERVICOS"),
    QStringLiteral("GEN_TABELA_PRECO"),
    QStringLiteral("GEN_TECNICOS"),
    QStringLiteral("GEN_TRANSPORTADORA"),
    QStringLiteral("GEN_USUARIOS"),
    QStringLiteral("GEN_VENDA"),
    QStringLiteral("GEN_VENDAB"),
    QStringLiteral("GEN_VENDAF"),
    QStringLiteral("GEN_VENDA_TMP"),
    QStringLiteral("GEN_VENDEDOR"),
};

// TABLE.COLUMN -> GENERATOR, in re-alignment order.
const char* const kGeradores[][3] = {
    {"AGENDA", "CODIGO", "GEN_AGENDA"},
    {"ATEND_CATEG", "CODIGO", "GEN_ATEND_CATEG"},
    {"BICOSABAST", "ID", "GEN_BICOSABAST"},
    {"BICOSABASTHIST", "ID", "GEN_BICOSABASTHIST"},
    {"BOLETOS", "CODBOLETO", "GEN_BOLETOS_ID"},
    {"CAIXA", "CODIGO", "GEN_CAIXA"},
    {"CENCUSTO", "CODIGO", "GEN_CENCUSTO"},
    {"CHEQUES", "CODIGO", "GEN_CHEQUE"},
    {"CLIENTES", "CODIGO", "GEN_CLIENTES"},
    {"CLI_ALTERACOES", "COD_CLIENTE", "GEN_CLI_ALTERACOES"},
    {"COMANDA", "CONTROLE", "GEN_COMANDA"},
    {"COMANDA", "NUMERO", "GEN_COMANDA_NUMERO"},
    {"COMPRAS", "SEQUENCIA", "GEN_COMPRA"},
    {"CONFIG_NOTAS", "CODIGO", "GEN_CONFIG_NOTAS"},
    {"CONTABILISTA", "COD_CONTABILISTA", "GEN_CONTABILISTA"},
    {"CONTAS", "CODIGO", "GEN_CONTAS"},
    {"CONTATOS", "CONTROLE", "GEN_CONTATOS"},
    {"CTRC", "CONTROLE", "GEN_CTRC"},
    {"VENDAS_ECF", "SEQUENCIA", "GEN_CUPOM"},
    {"ECF", "ID_ECF", "GEN_ECF_ID"},
    {"EMPRESAS", "CODIGO", "GEN_EMPRESAS"},
    {"ESTOQUE", "CODIGO", "GEN_ESTOQUE"},
    {"FARMACIA_ENT_TRANS", "CONTROLE", "GEN_FARMACIA_ENT_TRANS"},
    {"FARMACIA_PRODUZIDOS", "CONTROLE", "GEN_FARMACIA_PRODUZIDOS"},
    {"FARMACIA_SAI_CONS", "CONTROLE", "GEN_FARMACIA_SAI_CONS"},
    {"FARMACIA_SAI_PERDA", "CONTROLE", "GEN_FARMACIA_SAI_PERDA"},
    {"FARMACIA_SAI_TRANS", "CONTROLE", "GEN_FARMACIA_SAI_TRANS"},
    {"FORNECEDORES", "CODIGO", "GEN_FORNECEDORES"},
    {"FOR_ALTERACOES", "COD_FORNECEDOR", "GEN_FOR_ALTERACOES"},
    {"FRENTE_FILA_CONTA_REST", "ID", "GEN_FRENTE_FILA_CONTA_REST"},
    {"FRENTE_FILA_ITENS_REST", "ID", "GEN_FRENTE_FILA_ITENS_REST"},
    {"FRENTE_FISCO_C2", "ID", "GEN_FRENTE_FISCO_C2"},
    {"FRENTE_TMPCOMPRAS", "SEQUENCIA", "GEN_FRENTE_TMPCOMPRAS"},
    {"FRENTE_TMPITVENDAS", "ITEM", "GEN_FRENTE_TMPITVENDAS"},
    {"FRENTE_TMPITVENDAS_II", "ITEM", "GEN_FRENTE_TMPITVENDAS_II"},
    {"GRUPOS", "CODIGO", "GEN_GRUPOS"},
    {"FRENTE_TMPITMESA", "ID_ORIGEM", "GEN_ITENSMESA_ID"},
    {"ITENS_CHEQUES", "CONTROLE", "GEN_ITENS_CHEQUES_TEMP"},
    {"KITS", "CODIGO", "GEN_KITS"},
    {"KITS_PROD", "CODIGO", "GEN_KITS_PROD"},
    {"LMC", "CODIGO_LMC", "GEN_LMC"},
    {"LMC_AFERICOES", "CODIGO_AFERICAO", "GEN_LMC_AFERICOES_ID"},
    {"LMC_TURNOS", "CODIGO_TURNO", "GEN_LMC_TURNOS_ID"},
    {"LOTE", "CONTROLE", "GEN_LOTE"},
    {"MEDICO_PRESCRITOR", "CODIGO", "GEN_MEDICO"},
    {"MOVIBCO", "CODIGO", "GEN_MOVIBCO"},
    {"NFE_INUTILIZADAS", "CODNFEINUT", "GEN_NFE_INUTILIZADAS"},
    {"NSU", "NSU", "GEN_NSU"},
    {"OBJETOS", "CODIGO", "GEN_OBJETOS"},
    {"REST_OBSERVACOES", "ID", "GEN_OBS_ID"},
    {"ORCAMENTO", "NUMERO", "GEN_ORCAMENTO"},
    {"OS", "NUMERO", "GEN_OS"},
    {"PAGAR", "CONTROLE", "GEN_PAGAR"},
    {"PEDCOMPRA", "NUMERO", "GEN_PEDCOMPRA"},
    {"PEDVENDA", "NUMERO", "GEN_PEDVENDA"},
    {"PRAZOS", "CODIGO", "GEN_PRAZOS"},
    {"PRODMESA", "AUTOINC", "GEN_PRODMESA"},
    {"RECEBER", "CONTROLE", "GEN_RECEBER"},
    {"RESP_TECNICO", "CODIGO", "GEN_RESP_TECNICO"},
    {"RETAGUARDA_FILA_CONTA_REST", "ID", "GEN_RETAGUARDA_FILA_CONTA_REST"},
    {"RETAGUARDA_FILA_ITENS_REST", "ID", "GEN_RETAGUARDA_FILA_ITENS_REST"},
    {"SERIAL", "CODIGO", "GEN_SERIAL"},
    {"SERVICOS", "CODIGO", "GEN_SERVICOS"},
    {"TABELA_PRECO", "CODIGO", "GEN_TABELA_PRECO"},
    {"TECNICOS", "CODIGO", "GEN_TECNICOS"},
    {"TRANSPORTADORA", "CODIGO", "GEN_TRANSPORTADORA"},
    {"USUARIOS", "CODIGO", "GEN_USUARIOS"},
    {"VENDAS", "SEQUENCIA", "GEN_VENDA"},
    {"VENDAS_TMP", "SEQUENCIA", "GEN_VENDA_TMP"},
    {"VENDEDOR", "CODIGO", "GEN_VENDEDOR"},
};

QString colunaGeradores(int coluna) {
    QStringList linhas;
    // The column index must be 0, 1 or 2, because each row holds exactly three entries. Only 0, 1
    // and 2 are passed by the three callers below.
    for (const auto& g : kGeradores) linhas << QString::fromLatin1(g[coluna]);
    return juntarLinhas(linhas);
}

}  // namespace

// The table list and the clearing list are built once here. A later change of mode on the facade
// reaches the catalog only when the facade creates a new one.
TSqlBR7paraVR7::TSqlBR7paraVR7(quint8 modo) {
    QStringList tabelas = kCadastros;
    // Mode 1 appends the 28 movements after the 27 registrations, giving 55 lines. Any mode other
    // than 1 or 2 keeps only the registrations.
    if (modo == 1) tabelas << kMovimentos;
    // Mode 2 appends movements and then financial tables, 62 lines in all, which is exactly the
    // size of kGetters. Only in mode 2 is every getter reachable.
    if (modo == 2) tabelas << kMovimentos << kFinanceiro;
    tabelas_ = juntarLinhas(tabelas);
    // Every name gets '; ' appended, so 'VENDAS_NFE' becomes 'VENDAS_NFE; '. The entries keep
    // kLimpar's order, children before parents.
    for (const QString& t : kLimpar) limpar_ << t + QStringLiteral("; ");
}

// The tables are returned in the order fixed by the constructor, one per line.
QString TSqlBR7paraVR7::retornarTabelas() const { return tabelas_; }

QString TSqlBR7paraVR7::retornarSqlTabela(int indice) const {
    using Getter = QString (TSqlBR7paraVR7::*)() const;
    // The array is built once on first use. Position i holds the getter for line i of the table
    // list in mode 2, and shorter modes use only its first part.
    static const Getter kGetters[] = {
        // registrations
        &TSqlBR7paraVR7::retornarSqlEmitente,
        &TSqlBR7paraVR7::retornarSqlAgencia,
        &TSqlBR7paraVR7::retornarSqlContabilista,
        &TSqlBR7paraVR7::retornarSqlVendedor,
        &TSqlBR7paraVR7::retornarSqlClientes,
        &TSqlBR7paraVR7::retornarSqlCliAdicionais,
        &TSqlBR7paraVR7::retornarSqlCliEnderecos,
        &TSqlBR7paraVR7::retornarSqlContatos,
        &TSqlBR7paraVR7::retornarSqlUnidades,
        &TSqlBR7paraVR7::retornarSqlTabelaPreco,
        &TSqlBR7paraVR7::retornarSqlGrupos,
        &TSqlBR7paraVR7::retornarSqlEstoque,
        &TSqlBR7paraVR7::retornarSqlEstAdicionais,
        &TSqlBR7paraVR7::retornarSqlSerial,
        &TSqlBR7paraVR7::retornarSqlTecnicos,
        &TSqlBR7paraVR7::retornarSqlObjetos,
        &TSqlBR7paraVR7::retornarSqlPrazos,
        &TSqlBR7paraVR7::retornarSqlFornecedores,
        &TSqlBR7paraVR7::retornarSqlForAdicionais,
        &TSqlBR7paraVR7::retornarSqlForEnderecos,
        &TSqlBR7paraVR7::retornarSqlTransportadora,
        &TSqlBR7paraVR7::retornarSqlConfigNfe,
        &TSqlBR7paraVR7::retornarSqlForEstoque,
        &TSqlBR7paraVR7::retornarSqlEstForne,
        &TSqlBR7paraVR7::retornarSqlKits,
        &TSqlBR7paraVR7::retornarSqlKitsProd,
        &TSqlBR7paraVR7::retornarSqlComposicao,
        // movements
        &TSqlBR7paraVR7::retornarSqlOrcamento,
        &TSqlBR7paraVR7::retornarSqlOrcProd,
        &TSqlBR7paraVR7::retornarSqlOrcServ,
        &TSqlBR7paraVR7::retornarSqlOrcRec,
        &TSqlBR7paraVR7::retornarSqlOs,
        &TSqlBR7paraVR7::retornarSqlOsTransferida,
        &TSqlBR7paraVR7::retornarSqlOsProd,
        &TSqlBR7paraVR7::retornarSqlOsServ,
        &TSqlBR7paraVR7::retornarSqlPedCompra,
        &TSqlBR7paraVR7::retornarSqlPedcProd,
        &TSqlBR7paraVR7::retornarSqlPedcPag,
        &TSqlBR7paraVR7::retornarSqlPedVenda,
        &TSqlBR7paraVR7::retornarSqlPedvProd,
        &TSqlBR7paraVR7::retornarSqlPedvRec,
        &TSqlBR7paraVR7::retornarSqlCompras,
        &TSqlBR7paraVR7::retornarSqlIteCompras,
        &TSqlBR7paraVR7::retornarSqlSerCompras,
        &TSqlBR7paraVR7::retornarSqlVendasEcf,
        &TSqlBR7paraVR7::retornarSqlIteVendasEcf,
        &TSqlBR7paraVR7::retornarSqlVendas,
        &TSqlBR7paraVR7::retornarSqlIteVendas,
        &TSqlBR7paraVR7::retornarSqlIteServico,
        &TSqlBR7paraVR7::retornarSqlVendasFormasPag,
        &TSqlBR7paraVR7::retornarSqlNfeInutilizadas,
        &TSqlBR7paraVR7::retornarSqlCtrc,
        &TSqlBR7paraVR7::retornarSqlCtrcNotas,
        &TSqlBR7paraVR7::retornarSqlExportacoes,
        &TSqlBR7paraVR7::retornarSqlExpNotas,
        // financial data
        &TSqlBR7paraVR7::retornarSqlLote,
        &TSqlBR7paraVR7::retornarSqlMovibco,
        &TSqlBR7paraVR7::retornarSqlCheques,
        &TSqlBR7paraVR7::retornarSqlPagar,
        &TSqlBR7paraVR7::retornarSqlReceber,
        &TSqlBR7paraVR7::retornarSqlCaixa,
        &TSqlBR7paraVR7::retornarSqlBoletos,
    };
    // The assertion stops compilation unless there are 62 getters, the 27 registrations plus 28
    // movements plus 7 financial tables. A getter added or removed without the matching list entry
    // fails here.
    static_assert(std::size(kGetters) == 62);
    // The bound is the number of lines in the current mode, not the size of kGetters. In mode 0,
    // 27 lines joined by 26 separators give 27, so index 27 (the first movement) yields an empty
    // string even though its getter exists.
    const int linhas = tabelas_.isEmpty() ? 0 : int(tabelas_.count(kCrLf)) + 1;
    // A negative index or one beyond the mode's list returns empty text instead of reading past
    // the array.
    if (indice < 0 || indice >= linhas) return QString();
    // The call goes through the member pointer on this object; the getter is chosen purely by
    // position.
    return (this->*kGetters[indice])();
}

// The entries already end in '; ', so each line is one table name with its terminator.
QString TSqlBR7paraVR7::retornarTabelasLimpar() const { return juntarLinhas(limpar_); }

QString TSqlBR7paraVR7::retornarScriptAntesCopiar(int indice) const {
    // Inserting a customer, supplier or product makes the destination create its companion rows;
    // they are removed before the companions are copied from the source.
    switch (indice) {
    // These indices point at the companion tables that follow their parents in kCadastros. Index 5
    // (CLI_ADICIONAIS) and 6 (CLI_ENDERECOS) follow CLIENTES at 4, 12 follows ESTOQUE at 11, and
    // 18 and 19 follow FORNECEDORES at 17. Every other index gets an empty script.
    case 5: return QStringLiteral("DELETE FROM CLI_ADICIONAIS;");
    case 6: return QStringLiteral("DELETE FROM CLI_ENDERECOS;");
    case 12: return QStringLiteral("DELETE FROM EST_ADICIONAIS;");
    case 18: return QStringLiteral("DELETE FROM FOR_ADICIONAIS;");
    case 19: return QStringLiteral("DELETE FROM FOR_ENDERECOS;");
    default: return QString();
    }
}

// This direction returns an empty script after clearing, for every index.
QString TSqlBR7paraVR7::retornarScriptDepoisLimpar(int) const { return QString(); }
// Likewise, the script before clearing is empty for every index.
QString TSqlBR7paraVR7::retornarScriptAntesLimpar(int) const { return QString(); }

// Both UPDATEs of the final script look each item's sale up by these six columns.
QString TSqlBR7paraVR7::retornarBuscasScriptFinal() const {
    // The table and its six key columns are returned as a single text.
    return QStringLiteral("VENDAS(NOTA,MODELO,SERIE,SUBSERIE,ORIGEM,EMISSAO)");
}

QString TSqlBR7paraVR7::retornarScriptFinal() const {
    // Each item receives the SEQUENCIA of the sale with the same note, model, series, subseries,
    // origin and issue date. With no matching sale, the scalar subquery yields NULL. With two
    // matching sales it raises a multiple-rows error, so the six columns must identify one sale.
    // The statements run on the destination after the copy, because they read the SEQUENCIA that
    // VENDAS received there.
    return QStringLiteral(
               "UPDATE ITEVENDAS SET SEQUENCIA = (SELECT SEQUENCIA FROM VENDAS WHERE VENDAS.NOTA = "
               "ITEVENDAS.NOTA AND VENDAS.MODELO = ITEVENDAS.MODELO AND VENDAS.SERIE = ITEVENDAS.SERIE "
               "AND VENDAS.SUBSERIE = ITEVENDAS.SUBSERIE AND VENDAS.ORIGEM = ITEVENDAS.ORIGEM AND "
               "VENDAS.EMISSAO = ITEVENDAS.EMISSAO);") +
           kCrLf +
           QStringLiteral(
               "UPDATE iteservico SET SEQUENCIA = (SELECT SEQUENCIA FROM VENDAS WHERE VENDAS.NOTA = "
               "ITESERVICO.NOTA AND VENDAS.MODELO = ITESERVICO.MODELO AND VENDAS.SERIE = "
               "ITESERVICO.SERIE AND VENDAS.SUBSERIE = ITESERVICO.SUBSERIE AND VENDAS.ORIGEM = "
               "ITESERVICO.ORIGEM AND VENDAS.EMISSAO = ITESERVICO.EMISSAO);");
}

QString TSqlBR7paraVR7::retornarScriptZerarGeradores() const {
    QStringList linhas;
    // Produces lines such as 'SET GENERATOR GEN_AGENDA TO 0;', one per entry of kZerar, in that
    // order.
    for (const QString& g : kZerar) linhas << QStringLiteral("SET GENERATOR ") + g + QStringLiteral(" TO 0;");
    return juntarLinhas(linhas);
}

// The three lists have as many lines as kGeradores has rows, so a caller can pair them line by
// line.
QString TSqlBR7paraVR7::retornarTabelasGeradores() const { return colunaGeradores(0); }
QString TSqlBR7paraVR7::retornarCamposGeradores() const { return colunaGeradores(1); }
QString TSqlBR7paraVR7::retornarGeradores() const { return colunaGeradores(2); }

// ---- registrations ----

QString TSqlBR7paraVR7::retornarSqlEmitente() const {
    // The company name fills both NOME and FANTASIA, and RAMO is the constant 1. The phone columns
    // go through the prefix rule, the web address comes from HTTP cut to 50 characters, and IE is
    // cut to 19.
    return select({QStringLiteral("NOME_DA_EMPRESA AS NOME"),
                   QStringLiteral("NOME_DA_EMPRESA AS FANTASIA"),
                   QStringLiteral("LOGRADOURO AS ENDERECO"),
                   QStringLiteral("COMPLEMENTO"),
                   QStringLiteral("BAIRRO"),
                   QStringLiteral("NUMERO"),
                   QStringLiteral("CEP"),
                   QStringLiteral("CIDADE"),
                   QStringLiteral("UF"),
                   fone(QStringLiteral("TELEFONE")),
                   fone(QStringLiteral("FAX")),
                   corte(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), 50),
                   corte(QStringLiteral("SITE"), QStringLiteral("HTTP"), 50),
                   QStringLiteral("CNPJ"),
                   corte(QStringLiteral("IE"), QStringLiteral("IE"), 19),
                   QStringLiteral("PESSOA_RESPONSAVEL AS RESPONSAVEL"),
                   QStringLiteral("1 AS RAMO"),
                   corte(QStringLiteral("LOGOTIPO"), QStringLiteral("LOGOTIPO"), 100),
                   QStringLiteral("RM AS REGMUN"),
                   QStringLiteral("USA_NFE AS NFE_EMITE"),
                   QStringLiteral("CNAE"),
                   QStringLiteral("CRT")},
                  QStringLiteral("EMITENTE"));
}

// Only renames happen here (DIGCTA to DIGITOCTA, CODIGO_CEDENTE to CEDENTE, and so on); no value
// is converted.
QString TSqlBR7paraVR7::retornarSqlAgencia() const {
    return select({QStringLiteral("CONTA"),
                   QStringLiteral("DIGCTA AS DIGITOCTA"),
                   QStringLiteral("BANCO"),
                   QStringLiteral("NOME_BANCO"),
                   QStringLiteral("AGENCIA"),
                   QStringLiteral("DIGAGE AS DIGITOAG"),
                   QStringLiteral("CARTEIRA"),
                   QStringLiteral("CODIGO_CEDENTE AS CEDENTE"),
                   QStringLiteral("DIGCED AS DIGITOCED"),
                   QStringLiteral("ENDERECO"),
                   QStringLiteral("CIDADE"),
                   QStringLiteral("UF"),
                   QStringLiteral("CEP"),
                   QStringLiteral("LIMITE"),
                   QStringLiteral("NOSSONUMERO"),
                   QStringLiteral("NOSSONUMERO_INICIAL"),
                   QStringLiteral("NOSSONUMERO_FINAL"),
                   QStringLiteral("VARIACAO_CARTEIRA"),
                   QStringLiteral("EMISSOR_BOLETO"),
                   QStringLiteral("CONF_NOSSONUMERO"),
                   QStringLiteral("CONVENIO")},
                  QStringLiteral("AGENCIA"));
}

// Every column keeps its name and value, including the code, which is already numeric enough to
// need no inteiro.
QString TSqlBR7paraVR7::retornarSqlContabilista() const {
    return select(
        {QStringLiteral("COD_CONTABILISTA"), QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("CRC"),
         QStringLiteral("CNPJ"), QStringLiteral("CEP"), QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"),
         QStringLiteral("COMPLEMENTO"), QStringLiteral("BAIRRO"), QStringLiteral("FONE"), QStringLiteral("FAX"),
         QStringLiteral("EMAIL"), QStringLiteral("COD_MUN"), QStringLiteral("ATIVO")},
        QStringLiteral("CONTABILISTA"));
}

QString TSqlBR7paraVR7::retornarSqlVendedor() const {
    // TIPO_COMISSAO is always 'T'. ACERTO 'NA VENDA' becomes 'N' and 'AO RECEBER' becomes 'R'. Any
    // other text or NULL gives NULL, since that CASE has no ELSE.
    return select({inteiro(QStringLiteral("CODIGO")), QStringLiteral("NOME"), fone(QStringLiteral("TELEFONE")),
                   QStringLiteral("COMISSAO"), QStringLiteral("'T' AS TIPO_COMISSAO"),
                   QStringLiteral("CASE ACERTO WHEN 'NA VENDA' THEN 'N' WHEN 'AO RECEBER' THEN 'R' END AS RECEBER"),
                   QStringLiteral("PAGAR AS A_PAGAR"), QStringLiteral("ATRASADO"), QStringLiteral("PAGO"),
                   QStringLiteral("ATIVO"), QStringLiteral("REGIAO"), QStringLiteral("EMAIL"), QStringLiteral("RG"),
                   QStringLiteral("CPF")},
                  QStringLiteral("VENDEDOR"));
}

// The person and type words map to letters with 'F' and 'C' as fallbacks. Words are compared
// exactly, so 'física' in lower case also falls back to 'F'. The agreement text feeds two columns.
// ' 12 ' gives CONVENIO 1 and COD_CONVENIO 12, 'ABC' gives 1 and NULL, and blank or NULL gives 0
// and NULL. A NULL agreement gives 0 because the length test is then unknown and the ELSE applies.
// DESCONTO is cast to NUMERIC(15,4) before it lands in PER_CONVENIO.
QString TSqlBR7paraVR7::retornarSqlClientes() const {
    return select(
        {inteiro(QStringLiteral("CODIGO")), como(QStringLiteral("NOME"), kSemNome),
         QStringLiteral("NOME_FANTASIA AS FANTASIA"), QStringLiteral("CONTATO"), QStringLiteral("CNPJ"),
         QStringLiteral("CPF"), QStringLiteral("IE"), QStringLiteral("RG"), como(QStringLiteral("UF"), kUfEmitente),
         fone(QStringLiteral("TELEFONE")), fone(QStringLiteral("FAX")), fone(QStringLiteral("CELULAR")),
         QStringLiteral("CASE FISICA_JURIDICA WHEN 'Física' THEN 'F' WHEN 'Jurídica' THEN 'J' ELSE 'F' END AS FIS_JUR"),
         QStringLiteral("CASE TIPO WHEN 'Consumidor' THEN 'C' WHEN 'Revenda' THEN 'R' ELSE 'C' END AS TIPO"),
         inteiro(QStringLiteral("VENDEDOR")), QStringLiteral("LIMITE_CREDITO"),
         QStringLiteral("CASE WHEN CHARACTER_LENGTH(TRIM(CONVENIO)) > 0 THEN 1 ELSE 0 END AS CONVENIO"),
         // A blank agreement has no code; one typed as a word has none either.
         inteiro(QStringLiteral("COD_CONVENIO"), QStringLiteral("CONVENIO")),
         QStringLiteral("DIA_DE_ACERTO AS DIA_ACERTO"),
         QStringLiteral("CAST(DESCONTO AS NUMERIC(15,4)) AS PER_CONVENIO"),
         QStringLiteral("VALOR_A_RECEBER AS A_RECEBER"), QStringLiteral("VALOR_EM_ATRASO AS ATRASADO"),
         QStringLiteral("VALOR_JA_RECEBIDO AS RECEBIDO"), QStringLiteral("COMENTARIO AS OBSERVACOES"),
         QStringLiteral("ATIVO"), QStringLiteral("SUFRAMA"),
         QStringLiteral("DESCONTO_SUFRAMA AS USA_DESCONTO_SUFRAMA")},
        QStringLiteral("CLIENTE"));
}

// This reads the same source table as the customers query, so each customer row also feeds its
// companion row under the same converted CODIGO. TELEFONE_RECADO is filled from TELEFONE_COBRANCA
// through the phone rule. This runs at index 5, after retornarScriptAntesCopiar has emptied the
// companions the destination created.
QString TSqlBR7paraVR7::retornarSqlCliAdicionais() const {
    return select({inteiro(QStringLiteral("CODIGO")), corte(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), 50),
                   corte(QStringLiteral("SITE"), QStringLiteral("HTTP"), 50), QStringLiteral("ULTIMA_VENDA"),
                   QStringLiteral("DATA_NASC AS NASCIMENTO"),
                   fone(QStringLiteral("TELEFONE_RECADO"), QStringLiteral("TELEFONE_COBRANCA")),
                   QStringLiteral("DOC_UF"), QStringLiteral("DOC_EXPEDIDOR")},
                  QStringLiteral("CLIENTE"));
}

// The suffixes _ENTREGA and _COBRANCA become _ENT and _COB. The row is keyed by the same converted
// customer code as the customer and its extras.
QString TSqlBR7paraVR7::retornarSqlCliEnderecos() const {
    return select({inteiro(QStringLiteral("CODIGO")),
                   QStringLiteral("ENDERECO"),
                   QStringLiteral("COMPLEMENTO"),
                   QStringLiteral("BAIRRO"),
                   QStringLiteral("CEP"),
                   QStringLiteral("CIDADE"),
                   QStringLiteral("UF"),
                   QStringLiteral("ENDERECO_ENTREGA AS ENDERECO_ENT"),
                   QStringLiteral("COMPLEMENTO_ENTREGA AS COMPLEMENTO_ENT"),
                   QStringLiteral("BAIRRO_ENTREGA AS BAIRRO_ENT"),
                   QStringLiteral("CEP_ENTREGA AS CEP_ENT"),
                   QStringLiteral("CIDADE_ENTREGA AS CIDADE_ENT"),
                   QStringLiteral("UF_ENTREGA AS UF_ENT"),
                   QStringLiteral("NUMERO"),
                   QStringLiteral("NUMERO_ENTREGA AS NUMERO_ENT"),
                   QStringLiteral("PAIS"),
                   QStringLiteral("ENDERECO_COBRANCA AS ENDERECO_COB"),
                   QStringLiteral("NUMERO_COBRANCA AS NUMERO_COB"),
                   QStringLiteral("BAIRRO_COBRANCA AS BAIRRO_COB"),
                   QStringLiteral("CEP_COBRANCA AS CEP_COB"),
                   QStringLiteral("CIDADE_COBRANCA AS CIDADE_COB"),
                   QStringLiteral("UF_COBRANCA AS UF_COB")},
                  QStringLiteral("CLIENTE"));
}

// The customer code is read from CLIENTE, and ORIGEM is always 0. ASSUNTO becomes CONTATO and
// SITUACAO becomes MARCAR.
QString TSqlBR7paraVR7::retornarSqlContatos() const {
    return select({QStringLiteral("'Null' AS CONTROLE"), inteiro(QStringLiteral("CODIGO"), QStringLiteral("CLIENTE")),
                   QStringLiteral("0 AS ORIGEM"), QStringLiteral("DATA"), QStringLiteral("HORA"),
                   QStringLiteral("ASSUNTO AS CONTATO"), QStringLiteral("SITUACAO AS MARCAR")},
                  QStringLiteral("CONTATOS"));
}

// Unit code and name are copied unchanged.
QString TSqlBR7paraVR7::retornarSqlUnidades() const {
    return select({QStringLiteral("UND"), QStringLiteral("NOME")}, QStringLiteral("UNIDADES"));
}

// BASE_PRECO '0', '1' and '2' become 'C', 'U' and 'M'. Any other value, NULL included, becomes
// 'V'. CODIGO is copied without the digit check.
QString TSqlBR7paraVR7::retornarSqlTabelaPreco() const {
    return select({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("CASE BASE_PRECO WHEN '0' THEN 'C' WHEN '1' THEN 'U' WHEN '2' THEN 'M' ELSE 'V' END "
                                  "AS BASE_PRECO"),
                   QStringLiteral("IPI_COMPRA"), QStringLiteral("IPI_VENDA"), QStringLiteral("COMISSAO"),
                   QStringLiteral("OUTROS"), QStringLiteral("ICMS_COMPRA"), QStringLiteral("ICMS_VENDA"),
                   QStringLiteral("FRETE"), QStringLiteral("OPERACIONAL"), QStringLiteral("MAO_OBRA"),
                   QStringLiteral("LUCRO_CONS"), QStringLiteral("LUCRO_REV")},
                  QStringLiteral("TABELA_PRECO"));
}

// The groups are read from GRUPOS_NOVOS, and each group code goes through the digit check.
QString TSqlBR7paraVR7::retornarSqlGrupos() const {
    return select({inteiro(QStringLiteral("CODIGO")), QStringLiteral("GRUPO"), QStringLiteral("DESCRICAO")},
                  QStringLiteral("GRUPOS_NOVOS"));
}

// TIPO words map to 0, 1, 2 and 5, with 0 for anything else. The minimum and maximum quantities
// are cast to NUMERIC(15,4). VALIDADE reaches DIAS_VALIDADE through the digit check.
// CARACTERISTICA and FOTOGRAFIA are cut to 75 and 100 characters.
QString TSqlBR7paraVR7::retornarSqlEstoque() const {
    return select(
        {inteiro(QStringLiteral("CODIGO")),
         QStringLiteral("BARRAS"),
         QStringLiteral("PADRAO AS PADRAO_BARRAS"),
         QStringLiteral("FONTE AS FONTE_BARRAS"),
         como(QStringLiteral("NOME"), kSemNome),
         corte(QStringLiteral("DESCRICAO"), QStringLiteral("CARACTERISTICA"), 75),
         QStringLiteral("UND_COMPRA AS UND_C"),
         QStringLiteral("UND_VENDA AS UND_V"),
         QStringLiteral("FAT_CONVERSAO AS FATOR"),
         inteiro(QStringLiteral("GRUPO")),  // an empty group too travels as NULL
         QStringLiteral("UTILIZA_GRADE AS USA_GRADE"),
         QStringLiteral("GRADE_X"),
         QStringLiteral("GRADE_Y"),
         QStringLiteral("GRADE_CON"),
         QStringLiteral("GRADE_QUA"),
         QStringLiteral("GRADE_PEV AS GRADE_PED"),
         QStringLiteral("GRADE_OS"),
         QStringLiteral("QTD_EM_ESTOQUE AS QTD"),
         QStringLiteral("QTD_EM_CONSIGNACAO AS QTD_CON"),
         QStringLiteral("QTD_EM_PED_VENDA AS QTD_PED"),
         QStringLiteral("QTD_EM_OS AS QTD_OS"),
         QStringLiteral("PRECO_DE_CUSTO AS PRECO_CUSTO"),
         QStringLiteral("PRECO_CONSUMIDOR AS PRECO_CONS"),
         QStringLiteral("PRECO_REVENDA AS PRECO_REV"),
         QStringLiteral("INDEXADO AS USA_INDICE"),
         QStringLiteral("VENDAVEL AS ATIVO"),
         corte(QStringLiteral("IMAGEM"), QStringLiteral("FOTOGRAFIA"), 100),
         QStringLiteral("OBSERVACAO AS OBS"),
         QStringLiteral("CAST(QTD_MINIMA AS NUMERIC (15,4)) AS QTD_MINIMO"),
         QStringLiteral("CAST(QTD_MAXIMA AS NUMERIC (15,4)) AS QTD_MAXIMO"),
         QStringLiteral("CASE TIPO WHEN 'Normal' THEN 0 WHEN 'Componente' THEN 1 WHEN 'Composição' THEN 2 WHEN "
                        "'Consumo' THEN 5 ELSE 0 END AS TIPO"),
         QStringLiteral("LOCAL_ARMAZENADO AS LOCALIZACAO"),
         QStringLiteral("TABELA_PRECO"),
         QStringLiteral("UTILIZA_SERIAL AS USA_SERIAL"),
         inteiro(QStringLiteral("DIAS_VALIDADE"), QStringLiteral("VALIDADE")),
         QStringLiteral("GRADE_PEC AS GRADE_PED_COMPRA"),
         QStringLiteral("QTD_EM_PED_COMPRA AS QTD_PED_COMPRA")},
        QStringLiteral("ESTOQUE"));
}

QString TSqlBR7paraVR7::retornarSqlEstAdicionais() const {
    // This closes a subquery that picks the ICMNORMA row for the product's tax code in the state
    // of the first emitter. Each use opens '(SELECT I.column ', appends this text and then ', 0)',
    // so the two closing brackets here end the inner SELECT and the subquery, and COALESCE turns a
    // missing row into 0.
    const QString normaEmitente = QStringLiteral(
        "FROM ICMNORMA I WHERE I.CODIGO = E.COD_TRIB AND I.UF = (SELECT FIRST 1 EM.UF FROM EMITENTE EM))");
    // The LEFT JOIN keeps products without a fiscal class, with C's columns NULL. For such a
    // product, TRIBUTACAO is NULL unless it is a service, and ST is NULL because '0' || NULL is
    // NULL. With a class, '60' becomes ST '060' and TRIBUTACAO 'SUBSTITUIÇÃO TRIBUTÁRIA', while
    // unlisted situations give NULL. ICMS takes ISS for services, else the product's own rate when
    // above 0, else the norm's rate, else 0.
    return select(
        {inteiro(QStringLiteral("CODIGO"), QStringLiteral("E.CODIGO")),
         QStringLiteral("E.NCM AS NCM"),
         QStringLiteral("E.DATA_ULTIMA_COMPRA AS ULTIMA_COMPRA"),
         QStringLiteral("E.DATA_ULTIMA_VENDA AS ULTIMA_VENDA"),
         QStringLiteral("E.CUSTO_ULTIMA_COMPRA AS ULTIMO_PRECO"),
         QStringLiteral("E.CUSTO_MEDIO AS CUSTO_MEDIO"),
         QStringLiteral("CASE E.SERVICO WHEN '1' THEN 'ISS' ELSE CASE C.SIT_TRIBUTARIA WHEN '00' THEN 'NORMAL' "
                        "WHEN '20' THEN 'NORMAL' WHEN '70' THEN 'SUBSTITUIÇÃO TRIBUTÁRIA' WHEN '90' THEN 'NORMAL' "
                        "WHEN '30' THEN 'ISENÇÃO' WHEN '40' THEN 'ISENÇÃO' WHEN '50' THEN 'ISENÇÃO' WHEN '51' THEN "
                        "'ISENÇÃO' WHEN '10' THEN 'SUBSTITUIÇÃO TRIBUTÁRIA' WHEN '60' THEN 'SUBSTITUIÇÃO "
                        "TRIBUTÁRIA' WHEN '41' THEN 'NÃO INCIDÊNCIA' END END AS TRIBUTACAO"),
         QStringLiteral("CAST('0' || C.SIT_TRIBUTARIA AS CHAR(3)) AS ST"),
         QStringLiteral("C.COD_NCM AS CF"),
         QStringLiteral("PER_IPI_VENDA AS IPI"),
         QStringLiteral("COALESCE((SELECT I.REDUCAO ") + normaEmitente + QStringLiteral(", 0) AS ICMS_RED"),
         QStringLiteral("COALESCE((SELECT I.MARGEM ") + normaEmitente + QStringLiteral(", 0) AS ICMS_SUB"),
         QStringLiteral("CASE E.SERVICO WHEN '1' THEN (E.ISS) ELSE CASE WHEN COALESCE(E.ICMS,0) > 0 THEN (E.ICMS) "
                        "ELSE COALESCE((SELECT I.ALIQUOTA ") +
             normaEmitente + QStringLiteral(", 0) END END AS ICMS"),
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
         QStringLiteral("CSOSN"),
         QStringLiteral("CAST(PER_COM_VENDEDOR AS NUMERIC(15,4)) AS COMISSAO"),
         QStringLiteral("TIPOISSQN"),
         QStringLiteral("CODATIVIDADE"),
         QStringLiteral("TIPO_UND"),
         QStringLiteral("ISSQN_ALIQ"),
         QStringLiteral("ISSQN_BASE"),
         QStringLiteral("ULTIMA_ALTERACAO")},
        QStringLiteral("ESTOQUE E LEFT JOIN CLFISCAL C ON (C.CODIGO = E.COD_TRIB)"));
}

// The serials are read from SERIAIS. Only the product code goes through the digit check.
QString TSqlBR7paraVR7::retornarSqlSerial() const {
    return select({inteiro(QStringLiteral("CODIGO")), QStringLiteral("SERIAL"), QStringLiteral("GRUPO")},
                  QStringLiteral("SERIAIS"));
}

// Technicians are read from TECNICO, and both phones go through the prefix rule.
QString TSqlBR7paraVR7::retornarSqlTecnicos() const {
    return select({inteiro(QStringLiteral("CODIGO")), QStringLiteral("NOME"), QStringLiteral("ATIVO"),
                   fone(QStringLiteral("TELEFONE")), fone(QStringLiteral("CELULAR")), QStringLiteral("RG"),
                   QStringLiteral("CPF")},
                  QStringLiteral("TECNICO"));
}

// The object code and its customer code both go through the digit check. Purchase and final dates
// become the start and end of the warranty.
QString TSqlBR7paraVR7::retornarSqlObjetos() const {
    return select({inteiro(QStringLiteral("CODIGO")), inteiro(QStringLiteral("CLIENTE")), QStringLiteral("NOME"),
                   QStringLiteral("OBSERVACOES AS OBS"), QStringLiteral("IMOBILIZADO"), QStringLiteral("SETOR"),
                   QStringLiteral("DATA_COMPRA AS INI_GARANTIA"), QStringLiteral("FINAL_GARANTIA AS FIM_GARANTIA"),
                   QStringLiteral("CONTRATO"), QStringLiteral("INICIO_CONTRATO AS INI_CONTRATO"),
                   QStringLiteral("FINAL_CONTRATO AS FIM_CONTRATO"), QStringLiteral("OPERADOR"),
                   QStringLiteral("PLACA_SERIAL AS PLACA_SERIE"), QStringLiteral("MARCA"), QStringLiteral("MODELO"),
                   QStringLiteral("RENAVAM"), QStringLiteral("ANO_FABRICACAO")},
                  QStringLiteral("OBJETO"));
}

// Payment terms are read from TABPRAZO, and the code goes through the digit check.
QString TSqlBR7paraVR7::retornarSqlPrazos() const {
    return select({inteiro(QStringLiteral("CODIGO")), QStringLiteral("DESCRICAO"), QStringLiteral("PRAZO"),
                   QStringLiteral("TAXA")},
                  QStringLiteral("TABPRAZO"));
}

// The same fallbacks as for customers apply: the name placeholder, the emitter's state and the
// phone rule. TAXA_DE_MORA lands in JUROS.
QString TSqlBR7paraVR7::retornarSqlFornecedores() const {
    return select(
        {inteiro(QStringLiteral("CODIGO")), como(QStringLiteral("NOME"), kSemNome),
         QStringLiteral("NOME_FANTASIA AS FANTASIA"), QStringLiteral("CONTATO"), QStringLiteral("CNPJ"),
         QStringLiteral("CPF"), QStringLiteral("IE"), QStringLiteral("RG"), como(QStringLiteral("UF"), kUfEmitente),
         fone(QStringLiteral("TELEFONE")), fone(QStringLiteral("FAX")), fone(QStringLiteral("CELULAR")),
         QStringLiteral("VALOR_A_PAGAR AS A_PAGAR"), QStringLiteral("VALOR_EM_ATRASO AS ATRASADO"),
         QStringLiteral("VALOR_JA_PAGO AS PAGO"), QStringLiteral("TAXA_DE_MORA AS JUROS"),
         QStringLiteral("COMENTARIO AS OBSERVACOES"), QStringLiteral("ATIVO")},
        QStringLiteral("FORNECEDOR"));
}

// This is read from the same table as the suppliers query, keyed by the same converted code.
// TELEFONE_RECADO is fed from TELEFONE. It runs at index 18, after its pre-copy DELETE.
QString TSqlBR7paraVR7::retornarSqlForAdicionais() const {
    return select({inteiro(QStringLiteral("CODIGO")), corte(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), 50),
                   corte(QStringLiteral("SITE"), QStringLiteral("HTTP"), 50), QStringLiteral("ULTIMA_COMPRA"),
                   fone(QStringLiteral("TELEFONE_RECADO"), QStringLiteral("TELEFONE"))},
                  QStringLiteral("FORNECEDOR"));
}

// This runs at index 19, after FOR_ENDERECOS is emptied. Columns keep their names.
QString TSqlBR7paraVR7::retornarSqlForEnderecos() const {
    return select({inteiro(QStringLiteral("CODIGO")), QStringLiteral("ENDERECO"), QStringLiteral("COMPLEMENTO"),
                   QStringLiteral("BAIRRO"), QStringLiteral("CEP"), QStringLiteral("CIDADE"), QStringLiteral("UF"),
                   QStringLiteral("PAIS"), QStringLiteral("NUMERO")},
                  QStringLiteral("FORNECEDOR"));
}

// The name comes from RAZAO_SOCIAL, with the same placeholder when it is NULL, and the state falls
// back to the emitter's state.
QString TSqlBR7paraVR7::retornarSqlTransportadora() const {
    return select({inteiro(QStringLiteral("CODIGO")),
                   QStringLiteral("COALESCE(RAZAO_SOCIAL, 'CONVERTIDO SEM NOME') AS NOME"),
                   QStringLiteral("ENDERECO"),
                   QStringLiteral("CIDADE"),
                   QStringLiteral("BAIRRO"),
                   QStringLiteral("COMPLEMENTO"),
                   como(QStringLiteral("UF"), kUfEmitente),
                   fone(QStringLiteral("TELEFONE")),
                   QStringLiteral("CNPJ"),
                   QStringLiteral("IE"),
                   QStringLiteral("PLACA"),
                   QStringLiteral("COMENTARIO AS OBS"),
                   QStringLiteral("CONTATO AS RESPONSAVEL"),
                   corte(QStringLiteral("SITE"), QStringLiteral("HTTP"), 50),
                   corte(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), 50),
                   QStringLiteral("CEP"),
                   QStringLiteral("UF_PLACA"),
                   QStringLiteral("FIS_JUR"),
                   QStringLiteral("CPF"),
                   QStringLiteral("RG"),
                   QStringLiteral("NUMERO"),
                   QStringLiteral("PAIS"),
                   QStringLiteral("ANTT")},
                  QStringLiteral("TRANSPORTE"));
}

// Column names are split on single spaces, keeping empty parts. Two spaces in a row would insert
// an empty item and leave ', ,' in the SELECT. The names are the same on both sides, so no alias
// is needed.
static QStringList colunasConfigNfe() {
    return QStringLiteral(
               "DIR_ENVIO DIR_RETORNO DIR_ARQUIVAMENTO DIR_ERROS DIR_VALIDADOS DIR_PDF GERAR_PDF AMBIENTE "
               "TIPOEMISSAO NUMCOPIADANFE IMPRESSORA VISUALIZARIMPRESSAO CHAVE_RANDOMICA DANFE_REVENDA "
               "DANFE_PRODUTOSPORPAGINA DANFE_MARGEMINFERIOR DANFE_MARGEMSUPERIOR DANFE_MARGEMDIREITA "
               "DANFE_MARGEMESQUERDA DANFE_DECIMAISQTD DANFE_DECIMAISVALOR DANFE_EXIBIRRESUMOCANHOTO "
               "DANFE_IMPRIMIRTOTALLIQUIDO DANFE_FORMULARIOCONTINUO DANFE_MOSTRARSTATUS DANFE_EXPANDIRLOGOMARCA "
               "DANFE_IMPRIMIRDESCPORC DANFE_IDEMITENTE DANFE_VALIDADEMED DANFE_NOMEFANTASIA DANFE_CODCLIENTE "
               "DANFE_LOGO DANFE_HORA_SAIDA DANFE_TIPO EMAIL_ENVIAREMAIL EMAIL_SSL EMAIL_SMTPHOST EMAIL_SMTPPORT "
               "EMAIL_SMTPUSER EMAIL_SMTPPASSWD EMAIL_FROM EMAIL_COPIAS EMAIL_ASSUNTO EMAIL_MENSAGEM "
               "DANFE_ORIENTACAO DANFE_ESPBORDA CONTINGENCIA_DATA CONTINGENCIA_HORA CONTINGENCIA_XJUST "
               "DANFE_IMP_DET_ESPECIFICO DANFE_IMP_DESC_ITEM")
        .split(QLatin1Char(' '));
}

// The same column list is read under the same names from CONFIG_NFE.
QString TSqlBR7paraVR7::retornarSqlConfigNfe() const {
    return select(colunasConfigNfe(), QStringLiteral("CONFIG_NFE"));
}

// Both the supplier and the product codes go through the digit check, so a row with a non-numeric
// one carries NULL there.
QString TSqlBR7paraVR7::retornarSqlForEstoque() const {
    return select({inteiro(QStringLiteral("CODFORNECEDOR")), inteiro(QStringLiteral("CODESTOQUE")),
                   QStringLiteral("CODPRODUTOFORNECEDOR")},
                  QStringLiteral("FOR_ESTOQUE"));
}

// The product and supplier codes are converted, and the remaining columns are copied as they are.
QString TSqlBR7paraVR7::retornarSqlEstForne() const {
    return select({inteiro(QStringLiteral("CODIGO")), inteiro(QStringLiteral("FORNECEDOR")),
                   QStringLiteral("NOME_DO_FORNECEDOR"), QStringLiteral("SEU_CODIGO"), QStringLiteral("ULTIMA_COMPRA"),
                   QStringLiteral("ULTIMO_PRECO"), QStringLiteral("PRAZO_ENTREGA"), QStringLiteral("CONDICAO_PAGTO")},
                  QStringLiteral("ESTFORNE"));
}

// Kits are copied with their code converted.
QString TSqlBR7paraVR7::retornarSqlKits() const {
    return select({inteiro(QStringLiteral("CODIGO")), QStringLiteral("NOME"), QStringLiteral("ATIVO")},
                  QStringLiteral("KITS"));
}

// These come from ITEKITS. The kit and product codes go through the digit check, ITEM is copied
// raw, and the consumer price becomes PRECO.
QString TSqlBR7paraVR7::retornarSqlKitsProd() const {
    return select({inteiro(QStringLiteral("KIT")), QStringLiteral("ITEM"), inteiro(QStringLiteral("CODIGO")),
                   QStringLiteral("QUANTIDADE AS QTD"), QStringLiteral("CONSUMIDOR AS PRECO")},
                  QStringLiteral("ITEKITS"));
}

// Both the component code and the product code go through the digit check, and QTD is copied raw.
QString TSqlBR7paraVR7::retornarSqlComposicao() const {
    return select({QStringLiteral("QTD"), inteiro(QStringLiteral("CODIGO")), inteiro(QStringLiteral("PRODUTO"))},
                  QStringLiteral("COMPOSICAO"));
}

// This direction writes no fiscal classification.
QString TSqlBR7paraVR7::retornarSqlClassificacoes() const { return QString(); }
