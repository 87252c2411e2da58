#pragma once

// A run of the wizard (an import pass, a product-to-product run) on a thread of its own, so the
// window keeps repainting and answering while it works. The run never touches a widget: what it
// has to tell the window it hands to naJanela(), which runs it on the window's thread in the
// order it was handed, before the end of the run is announced.

#include "platform/Cancelamento.h"

#include <QObject>
#include <QString>

#include <functional>

class QThread;

// How a run ended, told to the window as a value.
struct TDesfecho {
    enum class Tipo { Concluida, Cancelada, Erro };
    Tipo tipo = Tipo::Concluida;
    // The cancel's text (where the run stopped) or the error's, in the technician's words.
    QString mensagem;

    bool concluida() const { return tipo == Tipo::Concluida; }
    bool cancelada() const { return tipo == Tipo::Cancelada; }
    bool erro() const { return tipo == Tipo::Erro; }
};

class TTarefa : public QObject {
    Q_OBJECT
public:
    explicit TTarefa(QObject* pai = nullptr);
    // A run still going is asked to stop and waited for: the objects it works on die after it.
    ~TTarefa() override;

    bool emAndamento() const { return thread_ != nullptr; }

    // Starts `trabalho` on a new thread. When it has returned (or thrown), `aoTerminar` runs on
    // this object's thread with how it ended, after everything the run handed to naJanela().
    // Refused (false) while another run is going.
    bool iniciar(std::function<void()> trabalho, std::function<void(const TDesfecho& desfecho)> aoTerminar);

    // Asks the run to stop at its next safe point; the run sees it through cancelamento().
    void cancelar() { cancelamento_.solicitar(); }
    bool cancelada() const { return cancelamento_.solicitado(); }
    TCancelamento* cancelamento() { return &cancelamento_; }

    // From the run's thread (or this one): `acao` runs on this object's thread.
    void naJanela(std::function<void()> acao);

    // Asks the run to stop and waits for its thread, at most `limiteMs` milliseconds (negative:
    // as long as it takes); `aoTerminar` is not run. False when the run was still going at the
    // limit: it is then left to end by itself (its end is no longer announced) and a new run
    // may start.
    bool encerrar(int limiteMs = -1);

signals:
    void terminou();

private:
    void concluir(quint64 geracao, const TDesfecho& desfecho);

    QThread* thread_ = nullptr;
    // Which run thread_ is: a run's end that arrives after another run started is not its own.
    quint64 geracao_ = 0;
    TCancelamento cancelamento_;
    std::function<void(const TDesfecho&)> aoTerminar_;
};
