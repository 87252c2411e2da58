#pragma once

// Stock items: ESTOQUE with their fiscal data (EST_ADICIONAIS). A stock item finds its group in
// the destination's GRUPOS, by code or by description.

#include "mapped/UConverterClass.h"
#include "records/UEstoque.h"

#include <optional>

class TConverterEstoque : public TConverterDe<TEstoque> {
public:
    QString scriptLimpeza() const override;
    std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) override;

    // The code of the destination group the row's GRUPO column names (by code when it reads as a
    // number other than 0, otherwise by description); nothing when untied or not found.
    std::optional<int> buscarGrupo(const DbQuery& campos);

private:
    // Answers of the lookups made so far, by their SQL text: thousands of items name the same
    // few groups, and GRUPOS does not change while a converter imports the stock.
    QHash<QString, std::optional<int>> gruposBuscados_;
};
