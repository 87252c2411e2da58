/*
 * Builds the property table of a stock item's fiscal sub-record and defines the three setters that
 * do more than store a value. setST turns a tax situation into a three-digit code and derives
 * TRIBUTACAO from it. setISSQN_ALIQ sets TRIBUTACAO to "ISS" when the rate is positive, so
 * whichever of the two runs last decides TRIBUTACAO. setBARRAS trims and cuts the bar code, then
 * passes both texts to anotarCorte.
 */
#include "records/UEstoqueAdicionais.h"

std::span<const TPropriedade> TEstoqueAdicionais::propriedades() const {
    // Built once, on the first call, and shared by every instance through the returned span. The
    // empty span means no base properties are joined, unlike TFornecedores, which starts from
    // TBaseClass::propriedadesBase().
    static const std::vector<TPropriedade> tabela = juntarPropriedades(
        std::span<const TPropriedade>(), {
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, NCM),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, DATA_CADASTRO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ST),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, CF),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, IPI),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ICMS_RED),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ICMS_SUB),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ICMS),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, BARRAS),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, NOME),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, REGISTRO_MS),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COD_ABC),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, PIS_ST),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, PIS_BASE),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, PIS_ALIQ),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, PIS_SUB_BASE),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, PIS_SUB_ALIQ),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COFINS_ST),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COFINS_BASE),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COFINS_ALIQ),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COFINS_SUB_BASE),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COFINS_SUB_ALIQ),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, IAT),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, IPPT),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COD_ANP),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, CSOSN),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COMISSAO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, CODATIVIDADE),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ISSQN_ALIQ),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ISSQN_BASE),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ULTIMA_COMPRA),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ULTIMA_VENDA),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ULTIMO_PRECO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, CUSTO_MEDIO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, TRIBUTACAO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, CONTROLADO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, CODIGO_CONTABIL),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, COD_FORNECEDOR),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, TECNICO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, TIPOISSQN),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, TIPO_UND),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, ULTIMA_ALTERACAO),
                                             TRANSMUTA_PROPRIEDADE(TEstoqueAdicionais, TOTALIZADOR),
                                         });
    return tabela;
}

void TEstoqueAdicionais::setST(const QString& valor) {
    ST_ = valor;
    const QString maiusculo = valor.toUpper();
    // Each test overwrites the one before: "fin" becomes "FIN", which holds F, N and I, so it ends
    // as 040 and maps to Isenção below.
    if (maiusculo.contains(QLatin1Char('F'))) ST_ = QStringLiteral("010");
    if (maiusculo.contains(QLatin1Char('N'))) ST_ = QStringLiteral("041");
    if (maiusculo.contains(QLatin1Char('I'))) ST_ = QStringLiteral("040");
    // Skips the first character and takes the next two, so "260" gives "60" and counts as
    // substitution. A text shorter than two characters gives a situation that matches no list.
    const QString situacao = ST_.mid(1, 2);
    static const QStringList substituicao{QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("60"),
                                          QStringLiteral("70")};
    static const QStringList normal{QStringLiteral("20"), QStringLiteral("00"), QStringLiteral("90")};
    static const QStringList naoIncidencia{QStringLiteral("41"), QStringLiteral("50"), QStringLiteral("51")};
    if (substituicao.contains(situacao)) {
        setTRIBUTACAO(QStringLiteral("Substituição tributária"));
    } else if (normal.contains(situacao)) {
        setTRIBUTACAO(QStringLiteral("Normal"));
    } else if (situacao == QLatin1String("40")) {
        setTRIBUTACAO(QStringLiteral("Isenção"));
    } else if (naoIncidencia.contains(situacao)) {
        setTRIBUTACAO(QStringLiteral("Não incidência"));
    } else {
        // Any situation in no list, including an empty ST, falls here: TRIBUTACAO becomes Normal
        // and the code is replaced by 000.
        setTRIBUTACAO(QStringLiteral("Normal"));
        ST_ = QStringLiteral("000");
    }
    // Only a changed code is noted. "060" stays as given and nothing is noted, while "f" becomes
    // 010 and is noted with both the given text and the new code.
    if (contandoAlteracoes() && ST_ != valor)
        anotarAlteracao(UConstantes::tabelaEstoqueAdicionais, "ST", TTipoAlteracao::SituacaoRecodificada, valor, ST_);
}

void TEstoqueAdicionais::setBARRAS(const QString& valor) {
    const QString t = valor.trimmed();
    // Keeps at most UConstantes::tamanhoBarras characters of the trimmed text. anotarCorte gets
    // the trimmed text and the kept prefix, which differ only when the cut dropped characters.
    BARRAS_ = t.left(UConstantes::tamanhoBarras);
    anotarCorte(UConstantes::tabelaEstoqueAdicionais, "BARRAS", t, BARRAS_);
}

void TEstoqueAdicionais::setISSQN_ALIQ(double valor) {
    // The rate is stored as given. A zero or negative rate leaves TRIBUTACAO as setST or an
    // earlier call left it.
    ISSQN_ALIQ_ = valor;
    if (valor > 0) setTRIBUTACAO(QStringLiteral("ISS"));
}
