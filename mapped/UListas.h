#pragma once

// The list of records that the import steps hand to each other. Records are shared: the list of
// rejects holds the very records of the list it was made from, and a record lives as long as any
// list still holds it.

#include <memory>
#include <vector>

class TBaseClass;

class TListas {
public:
    using Registro = std::shared_ptr<TBaseClass>;

    TListas() = default;

    void adicionar(Registro registro) { lista_.push_back(std::move(registro)); }
    const std::vector<Registro>& obterLista() const { return lista_; }
    int contar() const { return static_cast<int>(lista_.size()); }
    const Registro& item(int posicao) const { return lista_.at(static_cast<size_t>(posicao)); }

private:
    std::vector<Registro> lista_;
};
