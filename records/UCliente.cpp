/*
 * Holds the out-of-line members of the customer record: its property table, the setters that cut,
 * reformat or default incoming values before storing them, and the builders of the SQL texts for
 * the code maximum and the sequence restart. Setters report an altered value through anotarCorte
 * or anotarAlteracao, giving the CLIENTES table, the field name, the value received and the value
 * kept. Some fields depend on others. CPF and CNPJ share one routing helper and both recompute
 * FIS_JUR, and LIMITE_CREDITO rewrites CONCEDER_CREDITO. A later direct set of the dependent field
 * therefore overrides the derived value.
 */
#include "records/UCliente.h"

#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"
#include "records/UFuncoes.h"

std::span<const TPropriedade> TCliente::propriedades() const {
    // A function-local static is initialised only once, so this table is built on the first call.
    // The returned span views this vector and stays valid for the rest of the program. The
    // base-class properties are joined with this list, so a new field needs an entry here as well
    // as its getter and setter.
    static const std::vector<TPropriedade> tabela =
        juntarPropriedades(TBaseClass::propriedadesBase(), {
                                                               TRANSMUTA_PROPRIEDADE(TCliente, CODIGO),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, NOME),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, FANTASIA),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, CONTATO),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, CNPJ),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, CPF),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, IE),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, RG),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, UF),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, TELEFONE),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, FAX),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, CELULAR),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, VENDEDOR),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, LIMITE_CREDITO),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, DIA_ACERTO),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, OBSERVACOES),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, FIS_JUR),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, TIPO),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, CONCEDER_CREDITO),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, ATIVO),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, OPERADOR),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, listaTitulosAdicionais),
                                                               TRANSMUTA_PROPRIEDADE(TCliente, listaDadosAdicionais),
                                                           });
    return tabela;
}

void TCliente::setNOME(const QString& valor) {
    // QString::left keeps the whole text when it is not longer than the limit, so only inputs over
    // 75 characters change. An 80-character name keeps its first 75.
    NOME_ = valor.left(UConstantes::tamanhoNomeCliente);
    anotarCorte(UConstantes::tabelaClientes, "NOME", valor, NOME_);
}

void TCliente::setFANTASIA(const QString& valor) {
    FANTASIA_ = valor.left(UConstantes::tamanhoFantasiaCliente);
    anotarCorte(UConstantes::tabelaClientes, "FANTASIA", valor, FANTASIA_);
}

void TCliente::setCONTATO(const QString& valor) {
    CONTATO_ = valor.left(UConstantes::tamanhoContatoCliente);
    anotarCorte(UConstantes::tabelaClientes, "CONTATO", valor, CONTATO_);
}

void TCliente::setCNPJ(const QString& valor) {
    // Both document setters hand the helper references to CPF_ and CNPJ_, so the value can land in
    // either field whichever setter received it. FIS_JUR is then recomputed from CNPJ_.
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaClientes, "CNPJ");
    atualizarFisJur();
}

void TCliente::setCPF(const QString& valor) {
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaClientes, "CPF");
    atualizarFisJur();
}

void TCliente::setTELEFONE(const QString& valor) {
    TELEFONE_ = formatarTelefone(valor, UConstantes::tabelaClientes, "TELEFONE");
}

void TCliente::setFAX(const QString& valor) { FAX_ = formatarTelefone(valor, UConstantes::tabelaClientes, "FAX"); }

void TCliente::setCELULAR(const QString& valor) {
    CELULAR_ = formatarTelefone(valor, UConstantes::tabelaClientes, "CELULAR");
}

void TCliente::setLIMITE_CREDITO(double valor) {
    LIMITE_CREDITO_ = valor;
    // Example: a limit of 500.0 gives 1, while 0 or -10 gives 0.
    setCONCEDER_CREDITO(valor > 0 ? 1 : 0);
}

void TCliente::setDIA_ACERTO(int valor) {
    // Only 0 is replaced; any other value, negative ones included, is stored unchanged.
    DIA_ACERTO_ = valor == 0 ? 1 : valor;
    if (valor == 0)
        anotarAlteracao(UConstantes::tabelaClientes, "DIA_ACERTO", TTipoAlteracao::ValorPadrao, QStringLiteral("0"),
                        QStringLiteral("1"));
}

void TCliente::setFIS_JUR(const QString& valor) { FIS_JUR_ = valor.isEmpty() ? QStringLiteral("F") : valor; }

void TCliente::atualizarFisJur() {
    // A stored CNPJ makes a company; anything else a person.
    const bool eraEmpresa = FIS_JUR_ == QLatin1String("J");
    setFIS_JUR(CNPJ_.isEmpty() ? QStringLiteral("F") : QStringLiteral("J"));
    // Example: a fresh record has an empty FIS_JUR_. Storing a CNPJ turns it into J and reports
    // the CNPJ against the new J. Going from J back to F when CNPJ_ empties is not reported.
    if (!eraEmpresa && !CNPJ_.isEmpty())
        anotarAlteracao(UConstantes::tabelaClientes, "FIS_JUR", TTipoAlteracao::FisJurDerivado, CNPJ_, FIS_JUR_);
}

void TCliente::gerarUpdateAdicionais(const TClienteAdicionais& subregistro) {
    acrescentarUpdate(UConstantes::tabelaClientesAdicionais, subregistro);
}

void TCliente::gerarUpdateEnderecos(const TClienteEnderecos& subregistro) {
    acrescentarUpdate(UConstantes::tabelaClientesEnderecos, subregistro);
}

QString TCliente::montarSelectMaxCodigo() const {
    return QStringLiteral("select max(codigo) from ") + UConstantes::tabelaClientes;
}

QString TCliente::montarReinicioSequencia() const {
    // The text stops after RESTART WITH, so the caller must append the starting value before
    // running it.
    return QStringLiteral("ALTER SEQUENCE gen_clientes RESTART WITH ");
}
