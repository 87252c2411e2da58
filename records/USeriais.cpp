/*
 * Defines the SERIAL record for the import: its property table and the SQL that names the serial
 * table and its GEN_SERIAL generator.
 */
#include "records/USeriais.h"

#include "records/UAssociacoes.h"

std::span<const TPropriedade> TSeriais::propriedades() const {
    // This is a function-local static, so it is built once and shared by every TSeriais.
    static const std::vector<TPropriedade> tabela =
        juntarPropriedades(TBaseClass::propriedadesBase(), {
                                                               TRANSMUTA_PROPRIEDADE(TSeriais, CODIGO),
                                                               TRANSMUTA_PROPRIEDADE(TSeriais, Serial),
                                                               TRANSMUTA_PROPRIEDADE(TSeriais, GRUPO),
                                                           });
    return tabela;
}

TSeriais::TSeriais() {
    associacoes()->definirScriptFinal(QStringLiteral("ALTER SEQUENCE GEN_SERIAL RESTART WITH 0; "));
}

QString TSeriais::montarSelectMaxCodigo() const {
    return QStringLiteral("SELECT max(codigo) from ") + UConstantes::tabelaSeriais;
}

// The text ends at WITH, so the starting number must be appended.
QString TSeriais::montarReinicioSequencia() const { return QStringLiteral("ALTER SEQUENCE GEN_SERIAL RESTART WITH "); }
