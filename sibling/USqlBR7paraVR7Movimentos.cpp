/*
 * Builds, as SQL text, the SELECTs that copy the movement and financial tables from Balcao R7 into
 * Varejo R7; the conversion happens inside the database as it reads each row, not in C++. Each
 * method returns one fixed statement whose %n slots QString::arg fills with fragments from
 * codigoInteiro for code columns and from the local cfopItem for item CFOPs. Several methods take
 * no fragments and return their statement as written. No method reads members or keeps state, so
 * the getters can be called in any order and as often as needed.
 */
#include "sibling/USqlBR7paraVR7.h"

// Movements and financial SELECTs of the direction Balcao R7 -> Varejo R7. Each reads one Balcao R7
// table and names its columns after the Varejo R7 columns they fill: codes kept as zero-padded
// text become integers, status words and installment numbers take the Varejo R7 forms.

namespace sqlbr7 {
// Defined with the registrations: a Balcao R7 text code as an integer, NULL when it holds no number.
QString codigoInteiro(const QString& coluna);
}  // namespace sqlbr7

namespace {

using sqlbr7::codigoInteiro;

// Item CFOPs travel as the integer code Varejo R7 keeps, whichever way Balcao R7 stored them:
// '5.405', '5405' and '5,405' all give 5405. An empty or NULL CFOP gives the default code itself
// (1102 for purchases, 5102 for sales and services): a text such as '5.102' stored into the
// integer column would arrive as 5. A CFOP in no such form is no code: it travels as NULL instead
// of stopping the whole run while its row is fetched.
QString cfopItem(int padrao) {
    // There is no ELSE branch: a value that misses both WHENs makes the CASE yield NULL. SIMILAR
    // TO must match the whole trimmed text, so '5.405' and '5405' pass while '54.05' (separator in
    // the wrong place) and '54050' (five digits) give NULL. padrao goes in through arg(int) as a
    // bare integer, so both branches yield integers.
    return QStringLiteral(
               "CASE WHEN COALESCE(CFOP, '') = '' THEN %1 "
               "WHEN TRIM(CFOP) SIMILAR TO '[0-9][.,]?[0-9]{3}' "
               "THEN CAST(REPLACE(REPLACE(TRIM(CFOP), '.', ''), ',', '') AS INTEGER) END")
        .arg(padrao);
}

}  // namespace

// Position 27: ORCAMENTO.
QString TSqlBR7paraVR7::retornarSqlOrcamento() const {
    // The five codigoInteiro fragments fill %1 to %5 in the order they appear. SITUACAO keeps
    // every value except 'Cancelado', which becomes 'Cancela'; a NULL SITUACAO matches no WHEN and
    // passes through the ELSE as NULL.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, DATA_EMISSAO AS EMISSAO, "
               "%2 AS CLIENTE, DATA_VALIDADE AS VALIDADE, "
               "VALOR_TOT_PRO AS TOT_PRODUTOS, VALOR_TOT_SER AS TOT_SERVICOS, VALOR_TOTAL AS TOTAL, "
               "VALOR_IPI AS TOT_IPI, %3 AS TRANSP_1, "
               "%4 AS TRANSP_2, VALOR_SEGURO AS TOT_SEGURO, "
               "OUTRAS_DESPESAS AS TOT_OUTRAS, VALOR_FRETE AS TOT_FRETE, "
               "%5 AS VENDEDOR, "
               "CASE SITUACAO WHEN 'Cancelado' THEN 'Cancela' ELSE SITUACAO END AS SITUACAO, "
               "DESCONTOS AS DESCONTO, OBSERVACOES AS OBS FROM ORCAMENTO")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CLIENTE")),
             codigoInteiro(QStringLiteral("TRANSPORTADORA_1")), codigoInteiro(QStringLiteral("TRANSPORTADORA_2")),
             codigoInteiro(QStringLiteral("VENDEDOR")));
}

// Position 28: ORC_PROD.
QString TSqlBR7paraVR7::retornarSqlOrcProd() const {
    // The Balcao R7 table name differs from the Varejo R7 one: quote items come from PROORCAMENTO.
    // NUMERO and CODIGO are converted, while ITEM and the grade columns pass as stored.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, ITEM, %2 AS CODIGO, "
               "BARRAS, QTD, VALOR_UNITARIO AS PRECO, VALOR_IPI AS IPI, GRADE_X, GRADE_Y, GRADE_QUA, "
               "GRADE_VENDIDA, DESCONTO, ACRESCIMO, VALOR_TOTAL AS TOTAL FROM PROORCAMENTO")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CODIGO")));
}

// Position 29: ORC_SERV.
QString TSqlBR7paraVR7::retornarSqlOrcServ() const {
    return QStringLiteral(
               "SELECT %1 AS NUMERO, ITEM, %2 AS CODIGO, QTD, "
               "QTD_UND, VALOR_UNITARIO AS PRECO, TOTAL, DESCONTO, ACRESCIMO, OBSERVACOES AS OBS, "
               "UND FROM SERVIORCAMENTO")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CODIGO")));
}

// Position 30: ORC_REC.
QString TSqlBR7paraVR7::retornarSqlOrcRec() const {
    // ORDEM gains a 'P' prefix, so installment 1 becomes 'P1'; a NULL ORDEM makes the
    // concatenation NULL. The purchase-order, sales-order, payable and receivable installments
    // below use the same prefixing.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, 'P'||ORDEM AS ORDEM, VENCIMENTO, VALOR, "
               "ESPECIE, FIXO FROM RECORCAMENTO")
        .arg(codigoInteiro(QStringLiteral("NUMERO")));
}

// Position 31: OS.
QString TSqlBR7paraVR7::retornarSqlOs() const {
    // Service orders come from CHAMADO. DATA_SER and HORA_SER land in DATA_TER and HORA_TER, and
    // every row gets PRIORIDADE 1. OBJETO and ORCAMENTO are converted as codes too, so a
    // non-numeric value in either becomes NULL.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, DATA_REC, HORA_REC, DATA_PRE, HORA_PRE, "
               "DATA_SER AS DATA_TER, HORA_SER AS HORA_TER, DATA_ENT, HORA_ENT, ATENDIMENTO, CATEGORIA, "
               "OBSERVACOES AS OBS, %2 AS CLIENTE, SITUACAO, "
               "TOTAL_SERVICO AS TOT_SERVICOS, TOTAL_PECAS AS TOT_PRODUTOS, FRETE AS TOT_FRETE, DESCONTO, "
               "ACRESCIMO, %3 AS OBJETO, %4 AS ORCAMENTO, "
               "1 AS PRIORIDADE, TOTAL_ORDEM AS TOTAL, DEFEITO, DIAGNOSTICO, TRANSFERENCIAS FROM CHAMADO")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CLIENTE")),
             codigoInteiro(QStringLiteral("OBJETO")), codigoInteiro(QStringLiteral("ORCAMENTO")));
}

// Position 32: OS_TRANSFERIDA.
QString TSqlBR7paraVR7::retornarSqlOsTransferida() const {
    // The value read from NUMERO_NOVO is written to NUMERO_ANTERIOR, while NUMERO_ATUAL keeps its
    // name; both are converted to integers.
    return QStringLiteral(
               "SELECT %1 AS NUMERO_ATUAL, "
               "%2 AS NUMERO_ANTERIOR FROM CHAMADO_TRANSFERIDOS")
        .arg(codigoInteiro(QStringLiteral("NUMERO_ATUAL")), codigoInteiro(QStringLiteral("NUMERO_NOVO")));
}

// Position 33: OS_PROD.
QString TSqlBR7paraVR7::retornarSqlOsProd() const {
    // QUANTIA becomes QTD and SERIE becomes SERIAL; TAB_PRECO fills TABELA_PRECO as stored.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, ITEM, %2 AS CODIGO, "
               "BARRAS, QUANTIA AS QTD, VALOR_UNITARIO AS PRECO, TOTAL, GRADE_QUA, GRADE_X, GRADE_Y, "
               "GRADE_VENDIDA, SERIE AS SERIAL, DESCONTO, ACRESCIMO, "
               "TAB_PRECO AS TABELA_PRECO FROM PECASCHA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CODIGO")));
}

// Position 34: OS_SERV.
QString TSqlBR7paraVR7::retornarSqlOsServ() const {
    // Three fragments fill %1 to %3. The technician code is converted here, while ITESERVICO below
    // copies TECNICO as stored.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, ITEM, %2 AS CODIGO, "
               "%3 AS TECNICO, QTD, QTD_UND, VALOR_UNITARIO AS PRECO, TOTAL, "
               "OBSERVACOES AS OBS, DESCONTO, ACRESCIMO, TAB_PRECO AS TABELA_PRECO FROM SERVICHA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CODIGO")),
             codigoInteiro(QStringLiteral("TECNICO")));
}

// Position 35: PEDCOMPRA.
QString TSqlBR7paraVR7::retornarSqlPedCompra() const {
    // Two status words change: 'Cancelado' becomes 'Cancela' and 'Recebido' becomes 'Entregue'.
    // Any other value, NULL included, passes unchanged. Only NUMERO and FORNECEDOR go through
    // codigoInteiro.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, DATA_EMISSAO, DATA_ENTREGA, "
               "%2 AS FORNECEDOR, OBSERVACOES AS OBS, "
               "VALOR_TOT_PRO AS TOT_PRODUTOS, VALOR_SEGURO AS TOT_SEGURO, VALOR_FRETE AS TOT_FRETE, "
               "OUTRAS_DESPESAS AS TOT_OUTRAS, VALOR_IPI AS TOT_IPI, DESCONTOS AS DESCONTO, "
               "VALOR_TOTAL AS TOTAL, "
               "CASE SITUACAO WHEN 'Cancelado' THEN 'Cancela' WHEN 'Recebido' THEN 'Entregue' ELSE "
               "SITUACAO END AS SITUACAO FROM PEDCOMPRA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("FORNECEDOR")));
}

// Position 36: PEDC_PROD.
QString TSqlBR7paraVR7::retornarSqlPedcProd() const {
    // QTD_PED keeps its name here, unlike sales-order items, where it becomes QTD. GRADE_QUA_PED
    // becomes GRADE_COMPRADA.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, ITEM, %2 AS CODIGO, "
               "BARRAS, QTD_PED, VALOR_UNITARIO AS PRECO, VALOR_IPI AS IPI, DESCONTO, ACRESCIMO, "
               "VALOR_TOTAL AS TOTAL, GRADE_X, GRADE_Y, GRADE_QUA_PED AS GRADE_COMPRADA FROM PROPEDCOMPRA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CODIGO")));
}

// Position 37: PEDC_PAG.
QString TSqlBR7paraVR7::retornarSqlPedcPag() const {
    // Unlike ORC_REC and PEDV_REC, no ESPECIE column is read.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, 'P'||ORDEM AS ORDEM, VENCIMENTO, VALOR, "
               "FIXO FROM PAGPEDCOMPRA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")));
}

// Position 38: PEDVENDA. An order drawn from several quotes says 'VÁRIOS' where the quote number
// goes: no number, so no quote.
QString TSqlBR7paraVR7::retornarSqlPedVenda() const {
    // Six fragments fill %1 to %6 in text order. Passing ORCAMENTO through codigoInteiro is what
    // turns the 'VÁRIOS' marker into NULL. STATUS is copied as stored, alongside the remapped
    // SITUACAO.
    return QStringLiteral(
               "SELECT %1 AS NUMERO, DATA_EMISSAO AS EMISSAO, "
               "%2 AS CLIENTE, DATA_ENTREGA AS ENTREGA, "
               "%3 AS ORCAMENTO, OBSERVACOES AS OBS, VALOR_TOT_PRO AS TOT_PRODUTOS, VALOR_TOTAL AS TOTAL, "
               "VALOR_IPI AS TOT_IPI, %4 AS TRANSP_1, "
               "%5 AS TRANSP_2, VALOR_SEGURO AS TOT_SEGURO, "
               "OUTRAS_DESPESAS AS TOT_OUTRAS, VALOR_FRETE AS TOT_FRETE, "
               "%6 AS VENDEDOR, "
               "CASE SITUACAO WHEN 'Cancelado' THEN 'Cancela' ELSE SITUACAO END AS SITUACAO, "
               "DESCONTOS AS DESCONTO, STATUS FROM PEDVENDA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CLIENTE")),
             codigoInteiro(QStringLiteral("ORCAMENTO")), codigoInteiro(QStringLiteral("TRANSPORTADORA_1")),
             codigoInteiro(QStringLiteral("TRANSPORTADORA_2")), codigoInteiro(QStringLiteral("VENDEDOR")));
}

// Position 39: PEDV_PROD.
QString TSqlBR7paraVR7::retornarSqlPedvProd() const {
    return QStringLiteral(
               "SELECT %1 AS NUMERO, ITEM, %2 AS CODIGO, "
               "BARRAS, QTD_PED AS QTD, VALOR_UNITARIO AS PRECO, VALOR_IPI AS IPI, DESCONTO, ACRESCIMO, "
               "VALOR_TOTAL AS TOTAL, GRADE_X, GRADE_Y, GRADE_VENDIDA, "
               "TAB_PRECO AS TABELA_PRECO FROM PROPEDVENDA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")), codigoInteiro(QStringLiteral("CODIGO")));
}

// Position 40: PEDV_REC.
QString TSqlBR7paraVR7::retornarSqlPedvRec() const {
    return QStringLiteral(
               "SELECT %1 AS NUMERO, 'P'||ORDEM AS ORDEM, VENCIMENTO, VALOR, "
               "ESPECIE, FIXO FROM RECPEDVENDA")
        .arg(codigoInteiro(QStringLiteral("NUMERO")));
}

// Position 41: COMPRAS.
QString TSqlBR7paraVR7::retornarSqlCompras() const {
    // The header CFOP stays text in its dotted form. An empty CFOP becomes '1.102', but for a NULL
    // one the test CFOP = '' is unknown, so it falls to the ELSE and stays NULL. PEDIDO fills
    // IMPORTADOS, and three codes fill %1 to %3.
    return QStringLiteral(
               "SELECT NOTA, MODELO, SERIE, SUBSERIE, DATA_EMISSAO AS EMISSAO, "
               "%1 AS FORNECEDOR, HORA_SAIDA AS HORA, "
               "CASE WHEN CFOP = '' THEN '1.102' ELSE CFOP END AS CFOPS, OBSERVACOES AS OBS, NATUREZA, "
               "PARA_COMERCIALIZACAO AS COMERCIALIZACAO, BASE_CAL_ICMS AS BASE_ICMS, "
               "VALOR_ICMS AS TOT_ICMS, BASE_CAL_ICMS_SUB AS BASE_ICMS_SUB, "
               "VALOR_ICMS_SUB AS TOT_ICMS_SUB, VALOR_ICMS_FRETE AS TOT_ICMS_FRETE, "
               "VALOR_TOT_PRO AS TOT_PRODUTOS, VALOR_FRETE AS TOT_FRETE, VALOR_SEGURO AS TOT_SEGURO, "
               "OUTRAS_DESPESAS AS TOT_OUTRAS, DESCONTOS AS DESCONTO, VALOR_IPI AS TOT_IPI, "
               "VALOR_TOT_NOTA AS TOTAL, %2 AS TRANSP_1, "
               "%3 AS TRANSP_2, FRETE_CONTA_1 AS FRETE_1, "
               "FRETE_CONTA_2 AS FRETE_2, PEDIDO AS IMPORTADOS, VALOR_PIS AS TOT_PIS, "
               "VALOR_COFINS AS TOT_COFINS, VALOR_PIS_SUB AS TOT_PIS_SUB, "
               "VALOR_COFINS_SUB AS TOT_COFINS_SUB FROM COMPRAS")
        .arg(codigoInteiro(QStringLiteral("FORNECEDOR")), codigoInteiro(QStringLiteral("TRANSPORTADORA_1")),
             codigoInteiro(QStringLiteral("TRANSPORTADORA_2")));
}

// Position 42: ITECOMPRAS.
QString TSqlBR7paraVR7::retornarSqlIteCompras() const {
    // %3 takes cfopItem(1102), so an item with no CFOP gets the integer 1102, while the note
    // header above keeps '1.102' as text.
    return QStringLiteral(
               "SELECT NOTA, DATA_EMISSAO AS EMISSAO, %1 AS FORNECEDOR, ITEM, "
               "%2 AS CODIGO, BARRAS, "
               "%3 AS CFOP, "
               "ST, CF, QTD, GRADE_X, GRADE_Y, GRADE_QUA, VALOR_UNITARIO AS PRECO, "
               "VALOR_TOTAL AS TOTAL, ALIQ_ICMS AS ICMS, ALIQ_IPI AS IPI, BASE_CAL_ICMS AS BASE_ICMS, "
               "VALOR_IPI AS TOT_IPI, ACRESCIMO, DESCONTO, FIXOU_ICM AS FIXOU, "
               "BASE_CAL_ICMS_SUB AS BASE_ICMS_SUB, VALOR_ICMS_SUB AS TOT_ICMS_SUB, "
               "REDUCAO AS REDUCAO_ICMS FROM ITECOMPRAS")
        .arg(codigoInteiro(QStringLiteral("FORNECEDOR")), codigoInteiro(QStringLiteral("CODIGO")), cfopItem(1102));
}

// Position 43: SERCOMPRAS.
QString TSqlBR7paraVR7::retornarSqlSerCompras() const {
    // Purchase serials come from SERIAIS_COMPRA; only FORNECEDOR and CODIGO are converted.
    return QStringLiteral(
               "SELECT NOTA, DATA_EMISSAO AS EMISSAO, %1 AS FORNECEDOR, "
               "%2 AS CODIGO, ITEM, SERIAL FROM SERIAIS_COMPRA")
        .arg(codigoInteiro(QStringLiteral("FORNECEDOR")), codigoInteiro(QStringLiteral("CODIGO")));
}

// Position 44: VENDAS_ECF.
QString TSqlBR7paraVR7::retornarSqlVendasEcf() const {
    // NOTA becomes CUPOM, and the converted ORIGEM code fills N_CAIXA. CANCELADA becomes CANCELADO
    // as stored.
    return QStringLiteral(
               "SELECT NOTA AS CUPOM, %1 AS N_CAIXA, DATA_EMISSAO AS DATA, "
               "HORA_SAIDA AS HORA, %2 AS CLIENTE, "
               "%3 AS VENDEDOR, COMISSAO, ACRESCIMOS AS ACRESCIMO, "
               "DESCONTOS AS DESCONTO, VALOR_ISS AS TOT_ISS, VALOR_LIQ_SER AS TOT_SERVICOS, "
               "VALOR_ICMS AS TOT_ICMS, VALOR_TOT_PRO AS TOT_PRODUTOS, VALOR_TOT_NOTA AS TOT_VENDA, "
               "CANCELADA AS CANCELADO, OBSERVACOES AS OBS FROM VENDAS_ECF")
        .arg(codigoInteiro(QStringLiteral("ORIGEM")), codigoInteiro(QStringLiteral("CLIENTE")),
             codigoInteiro(QStringLiteral("VENDEDOR")));
}

// Position 45: ITEVENDAS_ECF.
QString TSqlBR7paraVR7::retornarSqlIteVendasEcf() const {
    // SUBSTRING keeps the first 3 characters of ST and the first 40 of SERIES, so a longer value
    // is cut rather than passed whole. Every row gets TIPO 0.
    return QStringLiteral(
               "SELECT NOTA AS CUPOM, DATA_EMISSAO AS DATA, ITEM, %1 AS CODIGO, "
               "BARRAS, NOME AS DESCRICAO, QTD, VALOR_UNITARIO AS PRECO, "
               "SUBSTRING(ST FROM 1 FOR 3) AS TRIBUTACAO, ALIQ_ICMS AS ICMS, UND, GRADE_X, GRADE_Y, "
               "GRADE_QUA, GRADE_VENDIDA, SUBSTRING(SERIES FROM 1 FOR 40) AS SERIAL, DESCONTO, ACRESCIMO, "
               "VALOR_TOTAL AS TOTAL, CANCELADA AS CANCELADO, 0 AS TIPO FROM ITEVENDAS_ECF")
        .arg(codigoInteiro(QStringLiteral("CODIGO")));
}

// Position 46: VENDAS.
QString TSqlBR7paraVR7::retornarSqlVendas() const {
    // Unlike COMPRAS, both an empty and a NULL CFOP become '5.102' here: the COALESCE covers the
    // NULL that CFOP = '' cannot catch. Some source columns are read twice: HORA_SAIDA as HORA and
    // as itself, VALOR_TOT_PRO as BASE_IPI and TOT_PRODUTOS, and ANEXA_ST as ANEXA_ICMS_SUB and as
    // itself. FRETE_CONTA_2 keeps only its first character while FRETE_CONTA_1 passes whole.
    // NF_REF is converted into NF_REFERENCIADA.
    return QStringLiteral(
               "SELECT NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_EMISSAO AS EMISSAO, "
               "HORA_SAIDA AS HORA, ENTRADA, SAIDA, "
               "CASE WHEN CFOP = '' THEN '5.102' ELSE COALESCE(CFOP,'5.102') END AS CFOPS, NATUREZA, "
               "%1 AS CLIENTE, IMPORTACOES, DATA_SAIDA, HORA_SAIDA, "
               "OBSERVACOES AS OBS, ADICIONAIS, %2 AS TRANSP_1, "
               "%3 AS TRANSP_2, %4 AS VENDEDOR, "
               "QUANTIDADE, ESPECIE, MARCA, PESO_BRUTO AS PBRUTO, PESO_LIQUIDO AS PLIQUIDO, "
               "FRETE_CONTA_1 AS FRETE_1, SUBSTRING(FRETE_CONTA_2 FROM 1 FOR 1) AS FRETE_2, "
               "ANEXA_ST AS ANEXA_ICMS_SUB, COMISSAO, DESCONTOS AS DESCONTO, ACRESCIMOS AS ACRESCIMO, "
               "PER_ICMS_FRETE AS ICMS_FRETE, BASE_CAL_ICMS AS BASE_ICMS, "
               "BASE_CAL_ICMS_SUB AS BASE_ICMS_SUB, VALOR_TOT_PRO AS BASE_IPI, VALOR_ICMS AS TOT_ICMS, "
               "VALOR_ICMS_SUB AS TOT_ICMS_SUB, VALOR_IPI AS TOT_IPI, VALOR_LIQ_SER AS TOT_SERVICOS, "
               "VALOR_ISS AS TOT_ISS, VALOR_TOT_PRO AS TOT_PRODUTOS, VALOR_IRRF AS TOT_IRRF, "
               "VALOR_PIS AS TOT_PIS, VALOR_COFINS AS TOT_COFINS, VALOR_CS AS TOT_CS, "
               "VALOR_TOT_SER AS TOT_SER_BRUTO, VALOR_SEGURO AS TOT_SEGURO, "
               "OUTRAS_DESPESAS AS TOT_OUTRAS, VALOR_FRETE AS TOT_FRETE, CANCELADA AS CANCELADO, "
               "VALOR_TOT_NOTA AS TOTAL, NSU, DATA_IMPRESSAO, HORA_IMPRESSAO, "
               "VALOR_ICMS_FRETE AS TOT_ICMS_FRETE, ANEXA_ST, TOTALIZA_CFOP, NFE_FLDE, NFE_STATUS, "
               "TOT_IMPORTACAO, %5 AS NF_REFERENCIADA, PLACATRA1 AS PLACA_TRANSP1, "
               "PLACATRA2 AS PLACA_TRANSP2, ANTTTRA1 AS ANTT_TRANSP1, ANTTTRA2 AS ANTT_TRANSP2, "
               "VALOR_ICMS_OUTRAS AS TOT_ICMS_OUTRAS_DESP, VALOR_ICMS_SEGURO AS TOT_ICMS_SEGURO, "
               "IE_SUBSTITUTO FROM VENDAS")
        .arg(codigoInteiro(QStringLiteral("CLIENTE")), codigoInteiro(QStringLiteral("TRANSPORTADORA_1")),
             codigoInteiro(QStringLiteral("TRANSPORTADORA_2")), codigoInteiro(QStringLiteral("VENDEDOR")),
             codigoInteiro(QStringLiteral("NF_REF")));
}

// Position 47: ITEVENDAS.
QString TSqlBR7paraVR7::retornarSqlIteVendas() const {
    // QString::arg binds by placeholder number, not by text position: %3 comes before %2 in the
    // text, yet the arguments bind %1 to the item code, %2 to ESTOQUE.GRUPO and %3 to
    // cfopItem(5102). The inner JOIN compares the stored codes before any conversion and drops an
    // item whose CODIGO has no ESTOQUE row. Columns prefixed with ITEVENDAS. take the item's value
    // rather than the stock one.
    return QStringLiteral(
               "SELECT NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_EMISSAO AS EMISSAO, ITEM, "
               "%1 AS CODIGO, ITEVENDAS.BARRAS AS BARRAS, "
               "%3 AS CFOP, "
               "ST, CF, UND, QTD, ITEVENDAS.GRADE_X AS GRADE_X, "
               "ITEVENDAS.GRADE_Y AS GRADE_Y, ITEVENDAS.GRADE_QUA AS GRADE_QUA, GRADE_VENDIDA, "
               "VALOR_UNITARIO AS PRECO, DESCONTO, ACRESCIMO, VALOR_TOTAL AS TOTAL, ALIQ_IPI AS IPI, "
               "VALOR_IPI AS TOT_IPI, BASE_CAL_ICMS_SUB AS BASE_ICMS_SUB, VALOR_ICMS_SUB AS TOT_ICMS_SUB, "
               "BASE_CAL_ICMS AS BASE_ICMS, ALIQ_ICMS AS ICMS, VALOR_ICMS AS TOT_ICMS, "
               "SUBSTRING(SERIES FROM 1 FOR 40) AS SERIAL, CANCELADA AS CANCELADO, 0 AS SEQUENCIA, "
               "VALOR_TOT_PRO AS BASE_IPI, REDUCAO AS ICMS_RED, MARGEM AS ICMS_SUB, "
               "ITEVENDAS.PRECO_DE_CUSTO AS PRECO_CUSTO, ITEVENDAS.PIS_ST AS PIS_ST, "
               "ITEVENDAS.PIS_BASE AS PIS_BASE, ITEVENDAS.PIS_ALIQ AS PIS_ALIQ, TOT_PIS, "
               "ITEVENDAS.PIS_SUB_BASE AS PIS_SUB_BASE, ITEVENDAS.PIS_SUB_ALIQ AS PIS_SUB_ALIQ, "
               "TOT_PIS_SUB, ITEVENDAS.COFINS_ST AS COFINS_ST, ITEVENDAS.COFINS_BASE AS COFINS_BASE, "
               "ITEVENDAS.COFINS_ALIQ AS COFINS_ALIQ, TOT_COFINS, "
               "ITEVENDAS.COFINS_SUB_BASE AS COFINS_SUB_BASE, "
               "ITEVENDAS.COFINS_SUB_ALIQ AS COFINS_SUB_ALIQ, TOT_COFINS_SUB, OBS, "
               "%2 AS GRUPO, "
               "TAB_PRECO AS TABELA_PRECO FROM ITEVENDAS JOIN ESTOQUE ON (ITEVENDAS.CODIGO = "
               "ESTOQUE.CODIGO)")
        .arg(codigoInteiro(QStringLiteral("ITEVENDAS.CODIGO")), codigoInteiro(QStringLiteral("ESTOQUE.GRUPO")),
             cfopItem(5102));
}

// Position 48: ITESERVICO.
QString TSqlBR7paraVR7::retornarSqlIteServico() const {
    // Service items take DATA_SAIDA as EMISSAO and cfopItem(5102) as CFOP. TECNICO is copied as
    // stored, and every row gets SEQUENCIA 0.
    return QStringLiteral(
               "SELECT NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_SAIDA AS EMISSAO, ITEM, "
               "%1 AS CODIGO, "
               "%2 AS CFOP, "
               "UND, QTD_UND, VALOR_UNITARIO AS PRECO, DESCONTO, ACRESCIMO, "
               "VALOR_ISS AS ISS, VALOR_IRRF AS IRRF, VALOR_TOTAL AS TOTAL, CANCELADA AS CANCELADO, "
               "TECNICO, OBSERVACOES AS OBS, QTD, TIPOISSQN, ISSQN_ALIQ, ISSQN_BASE, TOT_ISSQN, PIS_ST, "
               "PIS_BASE, PIS_ALIQ, TOT_PIS, PIS_SUB_BASE, PIS_SUB_ALIQ, TOT_PIS_SUB, COFINS_ST, "
               "COFINS_BASE, COFINS_ALIQ, TOT_COFINS, COFINS_SUB_BASE, COFINS_SUB_ALIQ, TOT_COFINS_SUB, "
               "0 AS SEQUENCIA FROM ITESERVICO")
        .arg(codigoInteiro(QStringLiteral("CODIGO")), cfopItem(5102));
}

// Position 49: VENDAS_FORMASPAG.
QString TSqlBR7paraVR7::retornarSqlVendasFormasPag() const {
    // The column names already match, so the statement is returned as written with no arg call;
    // the same holds for the other statements below that take no fragments.
    return QStringLiteral(
        "SELECT NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA, DESCRICAO, VALOR, "
        "CANCELADO FROM VENDAS_FORMASPAG");
}

// Position 50: NFE_INUTILIZADAS.
QString TSqlBR7paraVR7::retornarSqlNfeInutilizadas() const {
    return QStringLiteral(
        "SELECT CODNFEINUT, NUMNFINI, NUMNFFIM, JUSTIFICATIVA, DATA, HORA, CODSTATUS, DESCSTATUS, "
        "PROTOCOLOINUT, MODELO, SERIE, ANO FROM NFE_INUTILIZADAS");
}

// Position 51: CTRC.
QString TSqlBR7paraVR7::retornarSqlCtrc() const {
    // FORNECEDOR and CFOP are copied as stored: neither passes through codigoInteiro or cfopItem
    // here.
    return QStringLiteral(
        "SELECT CTRC, MODELO, SERIE, SUBSERIE, EMISSAO, TIPO, FORNECEDOR, CFOP, TOTAL, BASE_ICMS, "
        "TOT_ICMS, TOT_ISENTA, TOT_OUTRAS, MODALIDADEFRETE, SITUACAO, CONTROLE, OPERADOR, CHV_CTE, "
        "DT_A_P, TP_CTE, CHV_CTE_REF, VL_DESC, VL_SERV, CST_ICMS, ALIQ_ICMS FROM CTRC");
}

// Position 52: CTRC_NOTAS.
QString TSqlBR7paraVR7::retornarSqlCtrcNotas() const {
    return QStringLiteral(
        "SELECT CTRC, FORNECEDOR, MODELO_CTRC, SERIE_CTRC, SUBSERIE_CTRC, EMISSAO_CTRC, "
        "EMISSAO_NF, NOTA_NF, MODELO_NF, SERIE_NF, SUBSERIE_NF, TOTAL_NF, SEQUENCIA, "
        "CONTROLE_CTRC FROM CTRC_NOTAS");
}

// Position 53: EXPORTACOES.
QString TSqlBR7paraVR7::retornarSqlExportacoes() const {
    return QStringLiteral(
        "SELECT NRDECLARACAO, DATADECLARACAO, NATUREZA, NRREGISTRO, DATAREGISTRO, NRCONEMBARQUE, "
        "DATACONEMBARQUE, TIPOCONEMBARQUE, DESCTIPOCONEMBARQUE, PAIS, DESCPAIS, DATAAVERBACAO, "
        "OBS, IND_DOC FROM EXPORTACOES");
}

// Position 54: EXP_NOTAS.
QString TSqlBR7paraVR7::retornarSqlExpNotas() const {
    // Only CLIENTE is converted; DATA_EMISSAO becomes EMISSAO.
    return QStringLiteral(
               "SELECT NRDECLARACAO, NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_EMISSAO AS EMISSAO, "
               "%1 AS CLIENTE, TOTAL FROM EXP_NOTAS")
        .arg(codigoInteiro(QStringLiteral("CLIENTE")));
}

// Position 55: LOTE.
QString TSqlBR7paraVR7::retornarSqlLote() const {
    // Batch entries come from LOTCAIXA, and the converted CLI_FOR code fills CODIGO.
    return QStringLiteral(
               "SELECT DATA, HORA, %1 AS CODIGO, ES, VALOR, SELECIONA, "
               "ORIGEM FROM LOTCAIXA")
        .arg(codigoInteiro(QStringLiteral("CLI_FOR")));
}

// Position 56: MOVIBCO.
QString TSqlBR7paraVR7::retornarSqlMovibco() const {
    // The inner JOIN keeps only movements whose CONTA has a matching AGENCIA row, and BANCO is
    // taken from that row. A NULL bank or transaction identifier is replaced by the fixed text
    // 'Ident. banco' or 'Ident. trans.', and BANCO falls back to '0'.
    return QStringLiteral(
        "SELECT COALESCE(MOVIBCO.CONTA,'0') AS CONTA, COALESCE(AGENCIA.BANCO,'0') AS BANCO, "
        "EMISSAO, COALESCE(IDEBCO,'Ident. banco') AS IDEBCO, "
        "COALESCE(IDETRA,'Ident. trans.') AS IDETRA, VALOR, HISTORICO, PREDATADO, COMPENSADO, "
        "NOMINAL, MOVIBCO.SALDO_TALAO AS STALAO, MOVIBCO.SALDO_BANCO AS SBANCO, "
        "MOVIBCO.SALDO_REAL AS SREAL, "
        "RECEBER FROM MOVIBCO JOIN AGENCIA ON (AGENCIA.CONTA = MOVIBCO.CONTA)");
}

// Position 57: CHEQUES.
QString TSqlBR7paraVR7::retornarSqlCheques() const {
    // SITUACAO is cut to its first 10 characters. Every row gets the same CODIGO literal, and the
    // other columns pass as stored.
    return QStringLiteral(
        "SELECT 'Null' AS CODIGO, BANCO, AGENCIA, CONTA, CHEQUE, DATA, PRE_DATADO, VALOR, "
        "OBSERVACAO, SUBSTRING(SITUACAO FROM 1 FOR 10) AS SITUACAO FROM CHEQUES");
}

// Position 58: PAGAR.
QString TSqlBR7paraVR7::retornarSqlPagar() const {
    // Payables are marked TIPO 'F' and receivables below 'C', and both take their CODIGO from
    // CLI_FOR. CAST(... AS DATE) keeps only the date part, so a timestamp EMISSAO or VENCIMENTO
    // loses its time of day.
    return QStringLiteral(
               "SELECT NUMERO, 'P'||ORDEM AS ORDEM, %1 AS CODIGO, 'F' AS TIPO, "
               "MODELO, SERIE, SUBSERIE, DESCRICAO AS HISTORICO, CAST(EMISSAO AS DATE) AS EMISSAO, "
               "CAST(VENCIMENTO AS DATE) AS VENCIMENTO, VALOR, PAGAMENTO, VALOR_PAGO, ACRESCIMO, "
               "DESCONTO, ESPECIE FROM PAGAR")
        .arg(codigoInteiro(QStringLiteral("CLI_FOR")));
}

// Position 59: RECEBER.
QString TSqlBR7paraVR7::retornarSqlReceber() const {
    // PAGAMENTO lands in RECEBIMENTO and BANCO in AG_CONTA. Unlike PAGAR, this statement also
    // reads ORIGEM, FIXO and CONTROLE.
    return QStringLiteral(
               "SELECT NUMERO, 'P'||ORDEM AS ORDEM, %1 AS CODIGO, 'C' AS TIPO, "
               "MODELO, SERIE, SUBSERIE, ORIGEM, DESCRICAO AS HISTORICO, "
               "CAST(EMISSAO AS DATE) AS EMISSAO, CAST(VENCIMENTO AS DATE) AS VENCIMENTO, VALOR, "
               "PAGAMENTO AS RECEBIMENTO, VALOR_RECEBIDO, ACRESCIMO, DESCONTO, FIXO, CONTROLE, ESPECIE, "
               "BANCO AS AG_CONTA FROM RECEBER")
        .arg(codigoInteiro(QStringLiteral("CLI_FOR")));
}

// Position 60: CAIXA.
QString TSqlBR7paraVR7::retornarSqlCaixa() const {
    // HISTORICO keeps only its first 50 characters; the other cash columns pass as stored.
    return QStringLiteral(
        "SELECT DATA, HORA, DOCUMENTO, ENTRADA, SAIDA, SALDO, ORIGEM, "
        "SUBSTRING(HISTORICO FROM 1 FOR 50) AS HISTORICO FROM CAIXA");
}

// Position 61: BOLETOS.
QString TSqlBR7paraVR7::retornarSqlBoletos() const {
    // Bank slips are copied column for column under their own names, with no conversion.
    return QStringLiteral(
        "SELECT CODSEQRECEBER, CODBOLETO, CEDENTE_NOME, CEDENTE_NUMEROCPFCGC, CARTEIRA, CONVENIO, "
        "BANCO_CODIGO, CODIGOAGENCIA, DIGITOAGENCIA, NUMEROCONTA, DIGITOCONTA, EMISSAOBOLETO, "
        "SACADO_NOME, SACADO_NUMEROCPFCGC, SACADO_RUA, SACADO_COMPLEMENTO, SACADO_BAIRRO, "
        "SACADO_CEP, SACADO_CIDADE, SACADO_ESTADO, NUMERODOCUMENTO, NOSSONUMERO, DATADOCUMENTO, "
        "DATAPROCESSAMENTO, DATAVENCIMENTO, VALORDOCUMENTO, CODIGOCEDENTE, DIGITOCODIGOCEDENTE, "
        "LOCALPAGAMENTO, VALORMORAJUROS, DATAMORAJUROS, DATAPROTESTO, ACEITEDOCUMENTO, BOL_OBS1, "
        "BOL_OBS2, BOL_OBS3, BOL_OBS4, BOL_OBS5, TIPOOCORRENCIA, OCORRENCIAORIGINAL, "
        "MOTIVOREJEICAOCOMANDO, DATARECEBIMENTO, DATAOCORRENCIA, DATACREDITO, "
        "VALORDESPESACOBRANCA, VALOROUTRASDESPESAS, VALOROUTROSCREDITOS, DATAREMESSA, "
        "LINHADIGITAVEL, CODBAIXA, SEQ_REMESSA, STATUS, NOSSONUMERO_BOL, "
        "VALORMORAMULTA FROM BOLETOS");
}
