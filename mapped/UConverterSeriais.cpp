/*
 * Builds one serial record: the code, the Serial field and a group fixed at 0, then its rendered
 * statement.
 */
#include "mapped/UConverterSeriais.h"

QString TConverterSeriais::scriptLimpeza() const { return QStringLiteral("DELETE FROM SERIAL;"); }

std::shared_ptr<TBaseClass> TConverterSeriais::criarRegistro(const DbQuery& campos) {
    auto serial = std::make_shared<TSeriais>();
    serial->setCODIGO(lerCodigo(campos));
    preencher(*serial, campos, {"Serial"});
    serial->setGRUPO(0);
    serial->gerarInsert();
    return serial;
}
