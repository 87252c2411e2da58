#pragma once

// A request to stop a long piece of work, made from another thread (the window's "Cancelar", a
// signal to the command line) and honoured by the work itself at its next safe point: between
// batches, between tables. Work that honours it throws ECancelado after rolling back what it has
// open, so a cancel is never mistaken for a failure nor for a success.

#include <QString>

#include <atomic>
#include <stdexcept>

class TCancelamento {
public:
    void solicitar() { solicitado_.store(true, std::memory_order_relaxed); }
    bool solicitado() const { return solicitado_.load(std::memory_order_relaxed); }
    void reiniciar() { solicitado_.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> solicitado_{false};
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
