/*
 * Keeps one converter chosen by number and passes each import step to it. definirTipo must come
 * before any step: every forwarding method goes through atual, which throws std::logic_error while
 * no converter is set. That includes after a number criar does not know.
 */
#include "mapped/UConverter.h"

#include "mapped/UConverterCliente.h"
#include "mapped/UConverterEstoque.h"
#include "mapped/UConverterFornecedores.h"
#include "mapped/UConverterGrupos.h"
#include "mapped/UConverterSeriais.h"
#include "mapped/UConverterTransportadora.h"
#include "mapped/UConverterVendedor.h"

#include <stdexcept>

std::unique_ptr<TConverterClass> TConverter::criar(quint8 numero) {
    switch (numero) {
    case 0: return std::make_unique<TConverterCliente>();
    case 1: return std::make_unique<TConverterEstoque>();
    case 2: return std::make_unique<TConverterTransportadora>();
    case 3: return std::make_unique<TConverterVendedor>();
    case 4: return std::make_unique<TConverterGrupos>();
    case 5: return std::make_unique<TConverterFornecedores>();
    case 6: return std::make_unique<TConverterSeriais>();
    default: return nullptr;
    }
}

// The old converter, with its source, processor and association, is destroyed. tipo_ records the
// number even when criar returned nullptr.
void TConverter::definirTipo(quint8 numero) {
    converterAtual_ = criar(numero);
    tipo_ = numero;
}

// Throws instead of returning a null reference, so a step run before definirTipo fails loudly.
TConverterClass& TConverter::atual() const {
    if (!converterAtual_) throw std::logic_error("conversor sem tipo definido");
    return *converterAtual_;
}

void TConverter::definirFonte(DbQuery* fonte) { atual().definirFonte(fonte); }
void TConverter::definirProcessador(DbScript* processador) { atual().definirProcessador(processador); }
void TConverter::definirAssociacao(TAssocia* associacao) { atual().definirAssociacao(associacao); }
void TConverter::prepararDestino() { atual().prepararDestino(); }
std::unique_ptr<TListas> TConverter::importarFonte(const std::function<void(int)>& aposLote, int* lidos) {
    return atual().importarFonte(aposLote, lidos);
}
std::unique_ptr<TListas> TConverter::lerOrigem() { return atual().lerOrigem(); }
void TConverter::gravarEmLotes(const TListas& registros) { atual().gravarEmLotes(registros); }
std::unique_ptr<TListas> TConverter::gravarUmAUm(const TListas& registros) { return atual().gravarUmAUm(registros); }
std::unique_ptr<TListas> TConverter::gravarComCriticas(const TListas& registros) {
    return atual().gravarComCriticas(registros);
}
std::unique_ptr<TListas> TConverter::lerGridCriticas(const TGrade& grade) { return atual().lerGridCriticas(grade); }
