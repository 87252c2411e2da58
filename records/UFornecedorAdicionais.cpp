/*
 * Lists the four columns of a supplier's additional data for propriedades() and normalises the
 * message phone.
 */
#include "records/UFornecedorAdicionais.h"

#include "records/UFuncoes.h"

std::span<const TPropriedade> TFornecedorAdicionais::propriedades() const {
    static const std::vector<TPropriedade> tabela = juntarPropriedades(
        std::span<const TPropriedade>(), {
                                             TRANSMUTA_PROPRIEDADE(TFornecedorAdicionais, EMAIL),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorAdicionais, SITE),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorAdicionais, TELEFONE_RECADO),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorAdicionais, DATA_CADASTRO),
                                         });
    return tabela;
}

void TFornecedorAdicionais::setTELEFONE_RECADO(const QString& valor) {
    // The overload taking table and column also notes the change while alterations are being
    // counted. The stored text may end up empty.
    TELEFONE_RECADO_ = formatarTelefone(valor, UConstantes::tabelaFornecedoresAdicionais, "TELEFONE_RECADO");
}
