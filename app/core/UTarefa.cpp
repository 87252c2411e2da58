#include "app/core/UTarefa.h"

#include <QThread>

TTarefa::TTarefa(QObject* pai) : QObject(pai) {}

TTarefa::~TTarefa() { encerrar(); }

bool TTarefa::iniciar(std::function<void()> trabalho, std::function<void(std::exception_ptr)> aoTerminar) {
    if (thread_) return false;
    cancelamento_.reiniciar();
    erro_ = nullptr;
    aoTerminar_ = std::move(aoTerminar);
    thread_ = QThread::create([this, trabalho = std::move(trabalho)] {
        // Nothing leaves the thread: what the run threw is handed to aoTerminar.
        try {
            trabalho();
        } catch (...) {
            erro_ = std::current_exception();
        }
    });
    // Queued: the end comes after every action the run posted to this object.
    connect(
        thread_, &QThread::finished, this,
        [this, t = thread_] {
            if (t == thread_) concluir();
        },
        Qt::QueuedConnection);
    thread_->start();
    return true;
}

void TTarefa::naJanela(std::function<void()> acao) {
    if (QThread::currentThread() == thread())
        acao();
    else
        QMetaObject::invokeMethod(this, std::move(acao), Qt::QueuedConnection);
}

void TTarefa::concluir() {
    if (!thread_) return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const std::exception_ptr erro = erro_;
    erro_ = nullptr;
    auto aoTerminar = std::move(aoTerminar_);
    aoTerminar_ = nullptr;
    if (aoTerminar) aoTerminar(erro);
    emit terminou();
}

void TTarefa::encerrar() {
    if (!thread_) return;
    cancelamento_.solicitar();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    erro_ = nullptr;
    aoTerminar_ = nullptr;
}
