#pragma once

// One fiscal classification of the Varejo R7 stock, as the check query yields it; the engine turns
// each into a Balcao R7 classification row.

#include "platform/Decimal.h"

#include <QString>

struct TClassificacaoFiscal {
    qint32 CODIGO = 0;  // running number, from 1
    QString COD_NCM;
    QString ORIGEM;
    QString SIT_TRIBUTARIA;
    QString COD_FEDERAL;
    qint16 TRIB_NORMAL = 0;
    qint16 TRIB_SUBSTITUICAO = 0;
    qint16 TRIB_REDUCAO = 0;
    qint16 NAO_INC_SUB_FISICA = 0;
    QString UF;
    // Currency values: four decimals, exact.
    Decimal ALIQ{0, 4};
    Decimal ICMS_RED{0, 4};
    Decimal ICMS_SUB{0, 4};
};
