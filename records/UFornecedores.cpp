/*
 * Implements the supplier record: its property table, the setters that normalise documents, phones
 * and the settlement day, and the SQL text for the highest code and the sequence restart. The CNPJ
 * and CPF setters share one routing function, so either setter may fill the other field.
 * Sub-records are handed to acrescentarUpdate with their own table name.
 */
#include "records/UFornecedores.h"

#include "records/UFornecedorAdicionais.h"
#include "records/UFornecedorEnderecos.h"
#include "records/UFuncoes.h"

std::span<const TPropriedade> TFornecedores::propriedades() const {
    // Starts from TBaseClass::propriedadesBase(), unlike the sub-records, which join theirs to an
    // empty span.
    static const std::vector<TPropriedade> tabela = juntarPropriedades(
        TBaseClass::propriedadesBase(), {
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, CODIGO),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, NOME),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, FANTASIA),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, CONTATO),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, CNPJ),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, CPF),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, IE),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, RG),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, UF),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, TELEFONE),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, FAX),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, CELULAR),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, DIA_ACERTO),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, OBSERVACOES),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, ATIVO),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, OPERADOR),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, A_PAGAR),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, ATRASADO),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, PAGO),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, JUROS),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, listaTitulosAdicionais),
                                            TRANSMUTA_PROPRIEDADE(TFornecedores, listaDadosAdicionais),
                                        });
    return tabela;
}

void TFornecedores::setCNPJ(const QString& valor) {
    // Both setters pass the same pair of fields, so a 14-digit value given as CPF lands in CNPJ_
    // and an 11-digit one given as CNPJ lands in CPF_. The column name only chooses how the change
    // is noted.
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaFornecedores, "CNPJ");
}

void TFornecedores::setCPF(const QString& valor) {
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaFornecedores, "CPF");
}

void TFornecedores::setTELEFONE(const QString& valor) {
    // Phone, fax and mobile share formatarTelefone, each noted under its own column.
    TELEFONE_ = formatarTelefone(valor, UConstantes::tabelaFornecedores, "TELEFONE");
}

void TFornecedores::setFAX(const QString& valor) {
    FAX_ = formatarTelefone(valor, UConstantes::tabelaFornecedores, "FAX");
}

void TFornecedores::setCELULAR(const QString& valor) {
    CELULAR_ = formatarTelefone(valor, UConstantes::tabelaFornecedores, "CELULAR");
}

void TFornecedores::setDIA_ACERTO(int valor) {
    // Only 0 is replaced: setDIA_ACERTO(0) stores 1 and notes the default, while any other value
    // is stored as given.
    DIA_ACERTO_ = valor == 0 ? 1 : valor;
    if (valor == 0)
        anotarAlteracao(UConstantes::tabelaFornecedores, "DIA_ACERTO", TTipoAlteracao::ValorPadrao, QStringLiteral("0"),
                        QStringLiteral("1"));
}

void TFornecedores::gerarUpdateAdicionais(const TFornecedorAdicionais& subregistro) {
    // Each call names the destination table explicitly for its sub-record.
    acrescentarUpdate(UConstantes::tabelaFornecedoresAdicionais, subregistro);
}

void TFornecedores::gerarUpdateEnderecos(const TFornecedorEnderecos& subregistro) {
    acrescentarUpdate(UConstantes::tabelaFornecedoresEnderecos, subregistro);
}

QString TFornecedores::montarSelectMaxCodigo() const {
    return QStringLiteral("SELECT max(codigo) from ") + UConstantes::tabelaFornecedores;
}

QString TFornecedores::montarReinicioSequencia() const {
    // Stops after WITH, so the restart value has to be appended to this text; the sequence name is
    // fixed here.
    return QStringLiteral("ALTER SEQUENCE gen_fornecedores RESTART WITH ");
}
