#include "platform/DbBackend.h"

namespace db_detail {

std::unique_ptr<Backend> makeDbaseBackend() {
    throw DbError(QStringLiteral("Leitura de arquivos DBase indisponível."));
}

}  // namespace db_detail
