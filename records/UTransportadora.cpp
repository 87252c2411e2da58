/*
 * Defines the TRANSPORTADORA record for the import. The phone setters pass values through
 * formatarTelefone, which notes any reformatting in the account of changes. The CPF and CNPJ
 * setters both send a document to whichever column its digit count decides, then rederive FIS_JUR
 * from whether a CNPJ is stored. The remaining SQL names the carrier table and its generator.
 */
#include "records/UTransportadora.h"

#include "records/UFuncoes.h"

std::span<const TPropriedade> TTransportadora::propriedades() const {
    // Built once on first call and shared by every TTransportadora.
    static const std::vector<TPropriedade> tabela = juntarPropriedades(
        TBaseClass::propriedadesBase(),
        {
            TRANSMUTA_PROPRIEDADE(TTransportadora, CODIGO),      TRANSMUTA_PROPRIEDADE(TTransportadora, NOME),
            TRANSMUTA_PROPRIEDADE(TTransportadora, ENDERECO),    TRANSMUTA_PROPRIEDADE(TTransportadora, CIDADE),
            TRANSMUTA_PROPRIEDADE(TTransportadora, BAIRRO),      TRANSMUTA_PROPRIEDADE(TTransportadora, COMPLEMENTO),
            TRANSMUTA_PROPRIEDADE(TTransportadora, UF),          TRANSMUTA_PROPRIEDADE(TTransportadora, TELEFONE),
            TRANSMUTA_PROPRIEDADE(TTransportadora, CNPJ),        TRANSMUTA_PROPRIEDADE(TTransportadora, IE),
            TRANSMUTA_PROPRIEDADE(TTransportadora, PLACA),       TRANSMUTA_PROPRIEDADE(TTransportadora, OBS),
            TRANSMUTA_PROPRIEDADE(TTransportadora, RESPONSAVEL), TRANSMUTA_PROPRIEDADE(TTransportadora, CELULAR),
            TRANSMUTA_PROPRIEDADE(TTransportadora, FAX),         TRANSMUTA_PROPRIEDADE(TTransportadora, SITE),
            TRANSMUTA_PROPRIEDADE(TTransportadora, EMAIL),       TRANSMUTA_PROPRIEDADE(TTransportadora, DATA_CADASTRO),
            TRANSMUTA_PROPRIEDADE(TTransportadora, CEP),         TRANSMUTA_PROPRIEDADE(TTransportadora, UF_PLACA),
            TRANSMUTA_PROPRIEDADE(TTransportadora, CPF),         TRANSMUTA_PROPRIEDADE(TTransportadora, RG),
            TRANSMUTA_PROPRIEDADE(TTransportadora, NUMERO),      TRANSMUTA_PROPRIEDADE(TTransportadora, PAIS),
            TRANSMUTA_PROPRIEDADE(TTransportadora, ANTT),        TRANSMUTA_PROPRIEDADE(TTransportadora, ATIVO),
            TRANSMUTA_PROPRIEDADE(TTransportadora, FIS_JUR),
        });
    return tabela;
}

void TTransportadora::setTELEFONE(const QString& valor) {
    TELEFONE_ = formatarTelefone(valor, UConstantes::tabelaTransportadora, "TELEFONE");
}

void TTransportadora::setCNPJ(const QString& valor) {
    // Writes CPF_ or CNPJ_ according to the digit count, whatever column is named; "CNPJ" only
    // labels the note.
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaTransportadora, "CNPJ");
    atualizarFisJur();
}

void TTransportadora::setCELULAR(const QString& valor) {
    CELULAR_ = formatarTelefone(valor, UConstantes::tabelaTransportadora, "CELULAR");
}

void TTransportadora::setFAX(const QString& valor) {
    FAX_ = formatarTelefone(valor, UConstantes::tabelaTransportadora, "FAX");
}

void TTransportadora::setCPF(const QString& valor) {
    // Uses the same routing as setCNPJ; only the column named in the account differs.
    guardarDocumento(valor, CPF_, CNPJ_, UConstantes::tabelaTransportadora, "CPF");
    atualizarFisJur();
}

// Any non-empty text is kept without a check, so whichever runs last, this or a document setter,
// decides the stored value.
void TTransportadora::setFIS_JUR(const QString& valor) { FIS_JUR_ = valor.isEmpty() ? QStringLiteral("F") : valor; }

void TTransportadora::atualizarFisJur() {
    // A stored CNPJ makes a company; anything else a person.
    const bool eraEmpresa = FIS_JUR_ == QLatin1String("J");
    // eraEmpresa is read before this overwrite. Example: with FIS_JUR at F and a 14-digit CNPJ
    // then stored, FIS_JUR becomes J and a FisJurDerivado note records the CNPJ and J. A change
    // from J back to F, or J staying J, writes no note.
    setFIS_JUR(CNPJ_.isEmpty() ? QStringLiteral("F") : QStringLiteral("J"));
    if (!eraEmpresa && !CNPJ_.isEmpty())
        anotarAlteracao(UConstantes::tabelaTransportadora, "FIS_JUR", TTipoAlteracao::FisJurDerivado, CNPJ_, FIS_JUR_);
}

QString TTransportadora::montarSelectMaxCodigo() const {
    return QStringLiteral("select max(codigo) from ") + UConstantes::tabelaTransportadora;
}

QString TTransportadora::montarReinicioSequencia() const {
    return QStringLiteral("ALTER SEQUENCE GEN_TRANSPORTADORA RESTART WITH ");
}
