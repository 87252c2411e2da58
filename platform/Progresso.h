#pragma once

// What a long run (an import pass, a product-to-product run) tells whoever watches it: the
// window, the command line, a benchmark. Each implements it once; the run calls it on its own
// thread, so an implementation that shows things elsewhere hands them over itself.

#include <QString>

class TProgresso {
public:
    virtual ~TProgresso() = default;

    // A step of the run starts (a table, the final script): the text a label shows for it.
    virtual void etapa(const QString& texto) = 0;
    // Rows of the step under way done so far, of those expected (`esperadas` < 0: not known).
    virtual void linhas(qint64 feitas, qint64 esperadas) {
        (void)feitas;
        (void)esperadas;
    }
    // Where the whole run is, 0 to 100.
    virtual void posicao(int percentual) { (void)percentual; }
    // A message the technician must read (the run goes on, or stops, as the run decides).
    virtual void mensagem(const QString& texto) = 0;
    // Asked at every safe point besides the run's own cancel: true stops the run there.
    virtual bool cancelamentoSolicitado() const { return false; }
};
