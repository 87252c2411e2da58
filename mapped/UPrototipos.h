#pragma once

// The record prototypes of the wizard: one object of each destination record class. They are the
// catalogs of destination fields shown on the association page, seven of them own the association
// sets the technician builds, and the main ones render the per-table statements of the import.
//
// The references are shared: an import pass that keeps copies of them keeps the objects alive
// even if the window clears its references while the pass is still processing window messages.

#include <QString>

#include <memory>
#include <vector>

class TAssocia;
class TBaseClass;
class TCliente;
class TClienteAdicionais;
class TClienteEnderecos;
class TEstoque;
class TEstoqueAdicionais;
class TFornecedorAdicionais;
class TFornecedorEnderecos;
class TFornecedores;
class TGrupos;
class TRegistro;
class TSeriais;
class TTransportadora;
class TUnidades;
class TVendedor;

class TPrototipos {
public:
    TPrototipos();
    ~TPrototipos();
    TPrototipos(const TPrototipos&) = delete;
    TPrototipos& operator=(const TPrototipos&) = delete;

    // Creates each of the twelve prototypes (all but unidades) that does not exist yet; an
    // existing one, and the association set it holds, is left untouched.
    void instanciarClasses();
    // Clears all thirteen references. Objects still held elsewhere live on.
    void detruirClasses();

    // The association set of a destination table of the association page ("Clientes",
    // "Estoque", ...; case ignored); nullptr for another name or before instanciarClasses.
    TAssocia* conjuntoDe(const QString& tabela) const;
    // The prototypes whose published properties are the destination fields of that table: the
    // main one first, then its further ones. Empty for another name or before instanciarClasses.
    std::vector<const TRegistro*> registrosDe(const QString& tabela) const;
    // The main prototype of that table; nullptr as above.
    std::shared_ptr<TBaseClass> principalDe(const QString& tabela) const;

    std::shared_ptr<TCliente> cliente;
    std::shared_ptr<TClienteAdicionais> clienteAdicionais;
    std::shared_ptr<TClienteEnderecos> clienteEnderecos;
    std::shared_ptr<TVendedor> vendedor;
    std::shared_ptr<TTransportadora> transportadora;
    std::shared_ptr<TEstoque> estoque;
    // Made and freed by the unit-of-measure step of a run; instanciarClasses leaves it alone.
    std::shared_ptr<TUnidades> unidades;
    std::shared_ptr<TEstoqueAdicionais> estoqueAdicionais;
    std::shared_ptr<TGrupos> grupos;
    std::shared_ptr<TSeriais> seriais;
    std::shared_ptr<TFornecedores> fornecedores;
    std::shared_ptr<TFornecedorAdicionais> fornecedorAdicionais;
    std::shared_ptr<TFornecedorEnderecos> fornecedorEnderecos;
};
