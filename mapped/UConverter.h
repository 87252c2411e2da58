#pragma once

// The facade through which the import run drives one converter: it creates the kind chosen by
// number and forwards the steps to it.
//
//   0 customers, 1 stock items, 2 carriers, 3 sellers, 4 groups, 5 suppliers, 6 serials.

#include "mapped/UConverterClass.h"

#include <memory>

class TConverter {
public:
    TConverter() = default;

    // Replaces the current converter by a new one of kind `numero` (none for other numbers);
    // the new converter has no source, processor or association set yet.
    void definirTipo(quint8 numero);
    quint8 tipo() const { return tipo_; }
    TConverterClass* converterAtual() const { return converterAtual_.get(); }

    void definirFonte(DbQuery* fonte);
    void definirProcessador(DbScript* processador);
    void definirAssociacao(TAssocia* associacao);

    void prepararDestino();
    std::unique_ptr<TListas> importarFonte(const std::function<void(int)>& aposLote = {}, int* lidos = nullptr);
    std::unique_ptr<TListas> lerOrigem();
    void gravarEmLotes(const TListas& registros);
    std::unique_ptr<TListas> gravarUmAUm(const TListas& registros);
    std::unique_ptr<TListas> gravarComCriticas(const TListas& registros);
    std::unique_ptr<TListas> lerGridCriticas(const TGrade& grade);

    // A converter of the kind, or nullptr for any other number.
    static std::unique_ptr<TConverterClass> criar(quint8 numero);

private:
    TConverterClass& atual() const;

    std::unique_ptr<TConverterClass> converterAtual_;
    quint8 tipo_ = 0;
};
