/*
 * Builds one stock item and its fiscal data from a source row, and finds the item's group in the
 * destination's GRUPOS. Each lookup is cached, so a distinct group is queried only once.
 */
#include "mapped/UConverterEstoque.h"

#include "records/UAssociacoes.h"
#include "platform/SqlTexto.h"
#include "platform/Db.h"
#include "records/UEstoqueAdicionais.h"
#include "records/UFuncoes.h"

// Empties UNIDADES, then the fiscal data, then ESTOQUE, in that order.
QString TConverterEstoque::scriptLimpeza() const {
    return QStringLiteral("DELETE FROM UNIDADES;DELETE FROM EST_ADICIONAIS;DELETE FROM ESTOQUE;");
}

std::optional<int> TConverterEstoque::buscarGrupo(const DbQuery& campos) {
    const QString coluna = obterAssociacao()->obterCampoOrigem(QStringLiteral("GRUPO"));
    // A GRUPO tied to the column named coringa (in any case) gets no lookup and no group.
    if (coluna.compare(QLatin1String("coringa"), Qt::CaseInsensitive) == 0) return std::nullopt;
    const DbField campo = campos.field(indiceCampo(campos, QStringLiteral("GRUPO")));
    const QString texto = lerTexto(campo);
    bool numero = false;
    const int valor = texto.toInt(&numero);

    // The query takes no parameters: the code goes in as digits, the description as a quoted
    // literal.
    QString sql;
    // A text such as 12 is looked up by code. A 0, an empty cell or a plain text is looked up by
    // its trimmed description, so a group coded 0 is never matched by code.
    if (numero && valor != 0)
        sql = QStringLiteral("select codigo from grupos where codigo = ") + QString::number(lerInteiro(campo));
    else
        sql = QStringLiteral("select codigo from grupos where trim(descricao) = trim(") + sqlLiteral(texto) +
              QLatin1Char(')');

    // The key is the SQL text, so a code and a description that name the same group are two
    // entries. An answer of not found is cached too and is not asked again.
    const auto buscado = gruposBuscados_.constFind(sql);
    if (buscado != gruposBuscados_.cend()) return *buscado;

    // The lock lasts until the function returns and covers the query and the cache insertion,
    // because the writing thread may be using the destination.
    auto uso = usarDestino();
    DbQuery* consulta = obterAssociacao()->obterConsulta();
    consulta->setSql(sql);
    consulta->open();
    std::optional<int> codigo;
    // Only the first matching row counts; with no row the answer is nothing.
    if (!consulta->eof()) codigo = lerInteiro(consulta->fieldByName(QStringLiteral("codigo")));
    consulta->close();
    gruposBuscados_.insert(sql, codigo);
    return codigo;
}

std::shared_ptr<TBaseClass> TConverterEstoque::criarRegistro(const DbQuery& campos) {
    auto item = std::make_shared<TEstoque>();
    TEstoqueAdicionais adicionais;

    // The code is set first because the fiscal data take it as their main code.
    item->setCODIGO(lerCodigo(campos));
    preencher(*item, campos, {"BARRAS", "NOME", "DESCRICAO", "UND_V"});
    // When no group is found, GRUPO keeps the value a new record starts with.
    if (const auto grupo = buscarGrupo(campos)) item->setGRUPO(*grupo);
    preencher(*item, campos,
              {"QTD", "PRECO_CUSTO", "PRECO_CONS", "PRECO_PZ_CONS", "OBS", "QTD_MINIMO", "QTD_MAXIMO", "LOCALIZACAO",
               "DIAS_VALIDADE", "FATOR", "ATIVO"});

    // BARRAS and NOME of the fiscal data come from the same ties as the item's own (from the
    // grid, each from its own cell).
    adicionais.setCodigoPrincipal(item->CODIGO());
    preencher(adicionais, campos,
              {"NCM",
               "DATA_CADASTRO",
               "ST",
               "CF",
               "IPI",
               "ICMS_RED",
               "ICMS_SUB",
               "ICMS",
               "BARRAS",
               "NOME",
               "REGISTRO_MS",
               "COD_ABC",
               "PIS_ST",
               "PIS_BASE",
               "PIS_ALIQ",
               "PIS_SUB_BASE",
               "PIS_SUB_ALIQ",
               "COFINS_ST",
               "COFINS_BASE",
               "COFINS_ALIQ",
               "COFINS_SUB_BASE",
               "COFINS_SUB_ALIQ",
               "IAT",
               "IPPT",
               "COD_ANP",
               "CSOSN",
               "COMISSAO",
               "CODATIVIDADE",
               "ISSQN_ALIQ",
               "ISSQN_BASE"});
    // The average cost starts as the item's cost; sent back from the grid it is its own cell.
    if (lendoGrade())
        preencher(adicionais, campos, {"CUSTO_MEDIO"});
    else
        adicionais.setCUSTO_MEDIO(item->PRECO_CUSTO());

    item->gerarInsert();
    item->gerarUpdateAdicionais(adicionais);
    preencherListasAdicionais(*item, {&adicionais});
    return item;
}
