#pragma once

// A request to stop a long piece of work, made from another thread (the window's "Cancelar", a
// signal to the command line) and honoured by the work itself at its next safe point: between
// batches, between tables. Work that honours it throws ECancelado after rolling back what it has
// open, so a cancel is never mistaken for a failure nor for a success.
//
// A statement already running in the database engine has no safe point of its own: while a run
// uses a connection it registers an interruption (TInterrupcao) that stops the running statement,
// which then fails with the engine's "operation was cancelled" and the work takes the cancel path.

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

class TCancelamento {
public:
    // Asks for the stop and interrupts what the registered connections are running. Any thread
    // may call it, but never a signal handler (the interruptions call the database library).
    void solicitar() {
        solicitado_.store(true, std::memory_order_relaxed);
        std::lock_guard trava(mutex_);
        for (auto& [numero, interromper] : interrupcoes_) {
            (void)numero;
            try {
                interromper();
            } catch (...) {
                // Nothing running, or the connection going away: the safe points still see the flag.
            }
        }
    }
    bool solicitado() const { return solicitado_.load(std::memory_order_relaxed); }
    void reiniciar() { solicitado_.store(false, std::memory_order_relaxed); }

    // An action that stops what a connection is running, until removerInterrupcao(number). Once
    // removal returns the action is never called again, so the connection may then go away.
    int registrarInterrupcao(std::function<void()> interromper) {
        std::lock_guard trava(mutex_);
        interrupcoes_.emplace(++ultima_, std::move(interromper));
        return ultima_;
    }
    void removerInterrupcao(int numero) {
        std::lock_guard trava(mutex_);
        interrupcoes_.erase(numero);
    }

private:
    std::atomic<bool> solicitado_{false};
    std::mutex mutex_;
    std::map<int, std::function<void()>> interrupcoes_;
    int ultima_ = 0;
};

// An interruption registered for a scope; a null cancel registers nothing.
class TInterrupcao {
public:
    TInterrupcao(TCancelamento* cancelamento, std::function<void()> interromper) : cancelamento_(cancelamento) {
        if (cancelamento_ && interromper) numero_ = cancelamento_->registrarInterrupcao(std::move(interromper));
    }
    ~TInterrupcao() {
        if (cancelamento_ && numero_) cancelamento_->removerInterrupcao(numero_);
    }
    TInterrupcao(const TInterrupcao&) = delete;
    TInterrupcao& operator=(const TInterrupcao&) = delete;

private:
    TCancelamento* cancelamento_;
    int numero_ = 0;
};

// Thrown by work that stopped at a safe point because a cancel was asked. `mensagem()` says
// where it stopped, in the technician's words.
class ECancelado : public std::runtime_error {
public:
    explicit ECancelado(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};
