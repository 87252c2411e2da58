#include "app/core/UTarefa.h"

#include "platform/Db.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>

TTarefa::TTarefa(QObject* pai) : QObject(pai) {}

TTarefa::~TTarefa() { encerrar(); }

bool TTarefa::iniciar(std::function<void()> trabalho, std::function<void(const TDesfecho&)> aoTerminar) {
    if (thread_) return false;
    cancelamento_.reiniciar();
    aoTerminar_ = std::move(aoTerminar);
    const quint64 geracao = ++geracao_;
    // Shared with the thread: a run left to end by itself may outlive this object.
    auto resultado = std::make_shared<TDesfecho>();
    thread_ = QThread::create([resultado, trabalho = std::move(trabalho)] {
        // Nothing leaves the thread: how the run ended is handed to aoTerminar as a value.
        TDesfecho desfecho;
        try {
            trabalho();
        } catch (const ECancelado& e) {
            desfecho = {TDesfecho::Tipo::Cancelada, e.mensagem()};
        } catch (const std::exception& e) {
            desfecho = {TDesfecho::Tipo::Erro, mensagemDoErro(e)};
        } catch (...) {
            desfecho = {TDesfecho::Tipo::Erro, QStringLiteral("Erro desconhecido.")};
        }
        *resultado = desfecho;
    });
    // Queued: the end comes after every action the run posted to this object.
    connect(
        thread_, &QThread::finished, this, [this, geracao, resultado] { concluir(geracao, *resultado); },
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

void TTarefa::concluir(quint64 geracao, const TDesfecho& desfecho) {
    if (!thread_ || geracao != geracao_) return;
    // Finished already: the wait only joins the thread.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    auto aoTerminar = std::move(aoTerminar_);
    aoTerminar_ = nullptr;
    if (aoTerminar) aoTerminar(desfecho);
    emit terminou();
}

bool TTarefa::encerrar(int limiteMs) {
    if (!thread_) return true;
    cancelamento_.solicitar();
    const bool terminou =
        thread_->wait(limiteMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limiteMs));
    // Whatever happens, this run's end is no longer this object's business.
    ++geracao_;
    aoTerminar_ = nullptr;
    if (terminou) {
        delete thread_;
    } else {
        QThread* solto = thread_;
        connect(solto, &QThread::finished, solto, &QObject::deleteLater);
        if (solto->isFinished()) solto->deleteLater();
    }
    thread_ = nullptr;
    return terminou;
}
