#include "mapped/UConverterGrupos.h"

QString TConverterGrupos::scriptLimpeza() const { return QStringLiteral("DELETE FROM GRUPOS;"); }

std::shared_ptr<TBaseClass> TConverterGrupos::criarRegistro(const DbQuery& campos) {
    auto grupo = std::make_shared<TGrupos>();
    grupo->setCODIGO(lerCodigo(campos));
    // GRUPO comes after the code: its setter writes the final code with four digits.
    preencher(*grupo, campos, {"DESCRICAO", "GRUPO"});
    grupo->gerarInsert();
    return grupo;
}
