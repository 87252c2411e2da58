/*
 * Holds the out-of-line members of the stock item record: its property table, setters that trim,
 * cut or default incoming text, and the SQL texts for the code maximum and the sequence restart.
 * An altered value is reported through anotarCorte or anotarAlteracao with the ESTOQUE table and
 * the field name. BARRAS drives PADRAO_BARRAS. Setting the bar code after the standard replaces
 * the standard, while setting the standard afterwards keeps the new one.
 */
#include "records/UEstoque.h"

#include "records/UEstoqueAdicionais.h"

std::span<const TPropriedade> TEstoque::propriedades() const {
    // Built once, on the first call, from the TBaseClass base properties plus this list. The
    // returned span views the static vector and stays valid for the program's life.
    static const std::vector<TPropriedade> tabela =
        juntarPropriedades(TBaseClass::propriedadesBase(), {
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, CODIGO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, BARRAS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, NOME),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, DESCRICAO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, UND_V),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, GRUPO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, PRECO_CUSTO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, PRECO_CONS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, PRECO_PZ_CONS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, OBS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_MINIMO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_MAXIMO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, LOCALIZACAO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, DIAS_VALIDADE),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, FONTE_BARRAS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, PADRAO_BARRAS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, UND_C),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, FATOR),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, USA_GRADE),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_CON),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_PED),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_OS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, PRECO_REV),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, PRECO_PZ_REV),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, USA_INDICE),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, ATIVO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, SELECIONA),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_PARCELAS),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, TIPO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, USA_UF),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, OPERADOR),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_CMD),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, TABELA_PRECO),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, USA_SERIAL),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, QTD_PED_COMPRA),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, listaTitulosAdicionais),
                                                               TRANSMUTA_PROPRIEDADE(TEstoque, listaDadosAdicionais),
                                                           });
    return tabela;
}

// Example: " 7891234567895 " trims to 13 characters and gives EAN13. A 12-character code gives
// Outro. A 20-character code keeps its first 14 characters and also gives Outro.
void TEstoque::setBARRAS(const QString& valor) {
    // Surrounding spaces are removed before both the cut and the length test.
    const QString t = valor.trimmed();
    BARRAS_ = t.left(UConstantes::tamanhoBarras);
    // Receives the trimmed text rather than the raw input alongside the stored code, so the two
    // differ only when the 14-character cut removed something.
    anotarCorte(UConstantes::tabelaEstoque, "BARRAS", t, BARRAS_);
    // The standard follows the length of the code before the cut.
    if (t.size() == 8)
        setPADRAO_BARRAS(QStringLiteral("EAN8"));
    else if (t.size() == 13)
        setPADRAO_BARRAS(QStringLiteral("EAN13"));
    else
        setPADRAO_BARRAS(QStringLiteral("Outro"));
}

void TEstoque::setDESCRICAO(const QString& valor) {
    // Text made only of whitespace counts as empty. Non-blank text is kept untrimmed, so "  caneta
    // " is stored with its spaces.
    if (!valor.trimmed().isEmpty()) {
        DESCRICAO_ = valor;
        return;
    }
    // The placeholder replaces an empty or blank description, and the original input is reported
    // as the old value.
    DESCRICAO_ = QStringLiteral("CONVERTIDO SEM DESCRIÇÃO");
    anotarAlteracao(UConstantes::tabelaEstoque, "DESCRICAO", TTipoAlteracao::ValorPadrao, valor, DESCRICAO_);
}

void TEstoque::setUND_V(const QString& valor) {
    // Same rule as DESCRICAO: blank input falls back to UN and is reported, and anything else is
    // stored as given.
    if (!valor.trimmed().isEmpty()) {
        UND_V_ = valor;
        return;
    }
    UND_V_ = QStringLiteral("UN");
    anotarAlteracao(UConstantes::tabelaEstoque, "UND_V", TTipoAlteracao::ValorPadrao, valor, UND_V_);
}

void TEstoque::setPADRAO_BARRAS(const QString& valor) {
    // Only the empty string is replaced by Outro. Any other text, including one that setBARRAS
    // would not produce, is stored as is.
    PADRAO_BARRAS_ = valor.isEmpty() ? QStringLiteral("Outro") : valor;
}

void TEstoque::gerarUpdateAdicionais(const TEstoqueAdicionais& subregistro) {
    acrescentarUpdate(UConstantes::tabelaEstoqueAdicionais, subregistro);
}

QString TEstoque::montarSelectMaxCodigo() const {
    return QStringLiteral("select max(codigo) from ") + UConstantes::tabelaEstoque;
}

// Like the customer version, the text ends after RESTART WITH and needs the starting value
// appended by the caller.
QString TEstoque::montarReinicioSequencia() const { return QStringLiteral("ALTER SEQUENCE GEN_estoque RESTART WITH "); }
