/*
 * Lists only the base properties and builds a script that refills unidades with the distinct stock
 * units.
 */
#include "records/UUnidades.h"

std::span<const TPropriedade> TUnidades::propriedades() const {
    static const std::vector<TPropriedade> tabela = juntarPropriedades(TBaseClass::propriedadesBase(), {});
    return tabela;
}

QString TUnidades::montarScriptUnidades() {
    return QStringLiteral("delete from unidades;insert into unidades select distinct und_v, und_v from estoque;");
}
