/*
 * Builds the seller's property table and the SQL for the seller's code sequence, and routes both
 * tax documents through one shared helper. Each TRANSMUTA_PROPRIEDADE entry ties a column name to
 * the matching getter and setter of TVendedor, so a new column needs an accessor pair in the
 * header as well as a line here. Both document setters hand the helper the CPF and CNPJ fields
 * together.
 */
#include "records/UVendedor.h"

#include "records/UFuncoes.h"

std::span<const TPropriedade> TVendedor::propriedades() const {
    // Built once, on the first call, and kept for the rest of the run. The returned span points
    // into this static vector, so it stays valid after the call returns. There are twenty entries
    // of its own here, and each needs accessors of the same name.
    static const std::vector<TPropriedade> tabela =
        juntarPropriedades(TBaseClass::propriedadesBase(), {
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, CODIGO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, NOME),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, TELEFONE),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, CELULAR),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, COMISSAO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, REGIAO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, EMAIL),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, DATA_CADASTRO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, RG),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, IE),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, CPF),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, CNPJ),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, TIPO_COMISSAO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, RECEBER),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, A_PAGAR),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, ATRASADO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, PAGO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, ATIVO),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, OPERADOR),
                                                               TRANSMUTA_PROPRIEDADE(TVendedor, TOTAL_COMANDA),
                                                           });
    return tabela;
}

// Both CPF_ and CNPJ_ are passed, so the value can end up in either field. This setter and setCNPJ
// differ only in the label they pass.
void TVendedor::setCPF(const QString& valor) {
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaVendedor, "CPF");
}

void TVendedor::setCNPJ(const QString& valor) {
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaVendedor, "CNPJ");
}

// Over an empty table, SQL max yields one row holding NULL, not zero.
QString TVendedor::montarSelectMaxCodigo() const {
    return QStringLiteral("select max(codigo) from ") + UConstantes::tabelaVendedor;
}

// Returns only the head of the statement, ending in "WITH ". The caller must append the restart
// value before it is a valid statement.
QString TVendedor::montarReinicioSequencia() const {
    return QStringLiteral("ALTER SEQUENCE GEN_VENDEDOR RESTART WITH ");
}
