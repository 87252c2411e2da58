#pragma once

// A run of the wizard (an import pass, a product-to-product run) on a thread of its own, so the
// window keeps repainting and answering while it works. The run never touches a widget: what it
// has to tell the window it hands to naJanela(), which runs it on the window's thread in the
// order it was handed, before the end of the run is announced.

#include "platform/Cancelamento.h"

#include <QObject>

#include <exception>
#include <functional>

class QThread;

class TTarefa : public QObject {
    Q_OBJECT
public:
    explicit TTarefa(QObject* pai = nullptr);
    // A run still going is asked to stop and waited for: the objects it works on die after it.
    ~TTarefa() override;

    bool emAndamento() const { return thread_ != nullptr; }

    // Starts `trabalho` on a new thread. When it has returned (or thrown), `aoTerminar` runs on
    // this object's thread with what it threw (null when nothing), after everything the run
    // handed to naJanela(). Refused (false) while another run is going.
    bool iniciar(std::function<void()> trabalho, std::function<void(std::exception_ptr erro)> aoTerminar);

    // Asks the run to stop at its next safe point; the run sees it through cancelamento().
    void cancelar() { cancelamento_.solicitar(); }
    bool cancelada() const { return cancelamento_.solicitado(); }
    TCancelamento* cancelamento() { return &cancelamento_; }

    // From the run's thread (or this one): `acao` runs on this object's thread.
    void naJanela(std::function<void()> acao);

    // Asks the run to stop and blocks until its thread has ended; `aoTerminar` is not run.
    void encerrar();

signals:
    void terminou();

private:
    void concluir();

    QThread* thread_ = nullptr;
    TCancelamento cancelamento_;
    std::exception_ptr erro_;
    std::function<void(std::exception_ptr)> aoTerminar_;
};
