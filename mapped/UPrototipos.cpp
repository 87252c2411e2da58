/*
 * Owns the record prototypes of the mapped import and finds them by association-page table name,
 * ignoring case. instanciarClasses creates the main and sub-record prototypes still missing, then
 * gives each main table's association set the property names of all its records as its valid
 * fields. principalDe, conjuntoDe and registrosDe answer by name, with null or an empty list for
 * any other name, and detruirClasses drops every prototype.
 */
#include "mapped/UPrototipos.h"

#include "records/UAssociacoes.h"

#include "records/UCliente.h"
#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"
#include "records/UEstoque.h"
#include "records/UEstoqueAdicionais.h"
#include "records/UFornecedorAdicionais.h"
#include "records/UFornecedorEnderecos.h"
#include "records/UFornecedores.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UUnidades.h"
#include "records/UVendedor.h"

namespace {

template <typename T>
void criarSeFaltar(std::shared_ptr<T>& referencia) {
    // An existing instance is kept, so a second call leaves existing prototypes and their
    // association sets untouched.
    if (!referencia) referencia = std::make_shared<T>();
}

bool mesmaTabela(const QString& tabela, const char* nome) {
    return tabela.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0;
}

}  // namespace

TPrototipos::TPrototipos() = default;
TPrototipos::~TPrototipos() = default;

void TPrototipos::instanciarClasses() {
    criarSeFaltar(cliente);
    criarSeFaltar(clienteAdicionais);
    criarSeFaltar(clienteEnderecos);
    criarSeFaltar(estoque);
    criarSeFaltar(estoqueAdicionais);
    criarSeFaltar(seriais);
    criarSeFaltar(transportadora);
    criarSeFaltar(vendedor);
    criarSeFaltar(grupos);
    criarSeFaltar(fornecedores);
    criarSeFaltar(fornecedorAdicionais);
    criarSeFaltar(fornecedorEnderecos);
    // A file tying a field its table does not have would otherwise be loaded and the column
    // silently left out of the import.
    for (const char* tabela :
         {"Clientes", "Transportadora", "Vendedor", "Grupos", "Estoque", "Seriais", "Fornecedores"}) {
        const QString nome = QString::fromLatin1(tabela);
        QStringList campos;
        // Collects the names of the main record and its sub-records, so a tie to a sub-record's
        // field also counts as valid.
        for (const TRegistro* registro : registrosDe(nome))
            for (const TPropriedade& p : registro->propriedades()) campos << QString::fromLatin1(p.nome);
        conjuntoDe(nome)->definirCamposValidos(campos);
    }
}

void TPrototipos::detruirClasses() {
    cliente.reset();
    clienteAdicionais.reset();
    clienteEnderecos.reset();
    vendedor.reset();
    transportadora.reset();
    estoque.reset();
    unidades.reset();
    estoqueAdicionais.reset();
    grupos.reset();
    seriais.reset();
    fornecedores.reset();
    fornecedorAdicionais.reset();
    fornecedorEnderecos.reset();
}

// The names are the association page's singular ones, so a caption such as "Transportadoras" from
// tabelasPadrao matches nothing and returns null.
std::shared_ptr<TBaseClass> TPrototipos::principalDe(const QString& tabela) const {
    if (mesmaTabela(tabela, "Clientes")) return cliente;
    if (mesmaTabela(tabela, "Transportadora")) return transportadora;
    if (mesmaTabela(tabela, "Vendedor")) return vendedor;
    if (mesmaTabela(tabela, "Grupos")) return grupos;
    if (mesmaTabela(tabela, "Estoque")) return estoque;
    if (mesmaTabela(tabela, "Seriais")) return seriais;
    if (mesmaTabela(tabela, "Fornecedores")) return fornecedores;
    return nullptr;
}

TAssocia* TPrototipos::conjuntoDe(const QString& tabela) const {
    const std::shared_ptr<TBaseClass> principal = principalDe(tabela);
    return principal ? principal->associacoes() : nullptr;
}

// The main record comes first, then its sub-records, with null prototypes skipped;
// verificarCabecalho builds the grid's expected columns in this order.
std::vector<const TRegistro*> TPrototipos::registrosDe(const QString& tabela) const {
    std::vector<const TRegistro*> registros;
    const auto juntar = [&registros](const TRegistro* r) {
        if (r) registros.push_back(r);
    };
    juntar(principalDe(tabela).get());
    if (mesmaTabela(tabela, "Clientes")) {
        juntar(clienteAdicionais.get());
        juntar(clienteEnderecos.get());
    } else if (mesmaTabela(tabela, "Estoque")) {
        juntar(estoqueAdicionais.get());
    } else if (mesmaTabela(tabela, "Fornecedores")) {
        juntar(fornecedorAdicionais.get());
        juntar(fornecedorEnderecos.get());
    }
    return registros;
}
