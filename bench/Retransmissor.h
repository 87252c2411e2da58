#pragma once

// A relay that stands for a LAN between the program and a Firebird server: it listens on
// 127.0.0.1 and forwards every connection to the server, holding each chunk of bytes a fixed time
// in each direction before passing it on. The delay is kept with the monotonic clock on threads
// of its own (one per direction of each connection), so it stays close to what is asked. The
// traffic never leaves the loopback.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class Retransmissor {
public:
    Retransmissor(const QString& host, int porta, double atrasoMs)
        : host_(host.toStdString()),
          porta_(porta),
          atraso_(std::chrono::nanoseconds(static_cast<long long>(atrasoMs * 1e6))) {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int sim = 1;
        ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = 0;
        if (::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(escuta_, 16) != 0)
            throw std::runtime_error("relay: cannot listen on 127.0.0.1");
        socklen_t tamanho = sizeof endereco;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        portaLocal_ = ntohs(endereco.sin_port);
        aceitador_ = std::thread([this] { aceitar(); });
    }

    ~Retransmissor() {
        ::shutdown(escuta_, SHUT_RDWR);
        ::close(escuta_);
        if (aceitador_.joinable()) aceitador_.join();
        {
            std::lock_guard trava(mutex_);
            for (int s : soquetes_) ::shutdown(s, SHUT_RDWR);
        }
        for (auto& fio : fios_) fio.join();
        for (int s : soquetes_) ::close(s);
    }

    Retransmissor(const Retransmissor&) = delete;
    Retransmissor& operator=(const Retransmissor&) = delete;

    // The port the relay listens on, on 127.0.0.1.
    int porta() const { return portaLocal_; }

    // Chunks the server sent back since the last call: the client waits for each answer (a
    // request may leave in several chunks, an answer of these programs in one), so per row
    // written it counts the round trips a LAN would add.
    long idasEVoltas() { return idasEVoltas_.exchange(0); }

private:
    struct Pedaco {
        std::chrono::steady_clock::time_point devido;
        std::vector<char> bytes;  // empty: the sender closed its side
    };

    int conectarServidor() const {
        addrinfo dica{};
        dica.ai_family = AF_INET;
        dica.ai_socktype = SOCK_STREAM;
        addrinfo* lista = nullptr;
        if (::getaddrinfo(host_.c_str(), std::to_string(porta_).c_str(), &dica, &lista) != 0 || !lista) return -1;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const int r = ::connect(s, lista->ai_addr, lista->ai_addrlen);
        ::freeaddrinfo(lista);
        if (r != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }

    static void semAtrasoDeNagle(int s) {
        int sim = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
    }

    void aceitar() {
        for (;;) {
            const int cliente = ::accept(escuta_, nullptr, nullptr);
            if (cliente < 0) return;
            const int servidor = conectarServidor();
            if (servidor < 0) {
                ::close(cliente);
                continue;
            }
            semAtrasoDeNagle(cliente);
            semAtrasoDeNagle(servidor);
            std::lock_guard trava(mutex_);
            soquetes_.push_back(cliente);
            soquetes_.push_back(servidor);
            encaminhar(cliente, servidor, nullptr);
            encaminhar(servidor, cliente, &idasEVoltas_);
        }
    }

    // One direction of a connection: a thread reads and stamps each chunk, another sends it
    // when its time comes.
    void encaminhar(int de, int para, std::atomic<long>* contador) {
        struct Fila {
            std::mutex mutex;
            std::condition_variable mudou;
            std::deque<Pedaco> pedacos;
        };
        auto fila = std::make_shared<Fila>();
        const auto atraso = atraso_;
        fios_.emplace_back([de, fila, atraso, contador] {
            std::vector<char> buffer(65536);
            for (;;) {
                const ssize_t n = ::recv(de, buffer.data(), buffer.size(), 0);
                if (n > 0 && contador) ++*contador;
                Pedaco p{std::chrono::steady_clock::now() + atraso, {}};
                if (n > 0) p.bytes.assign(buffer.data(), buffer.data() + n);
                {
                    std::lock_guard trava(fila->mutex);
                    fila->pedacos.push_back(std::move(p));
                }
                fila->mudou.notify_one();
                if (n <= 0) return;
            }
        });
        fios_.emplace_back([para, fila] {
            for (;;) {
                Pedaco p;
                {
                    std::unique_lock trava(fila->mutex);
                    fila->mudou.wait(trava, [&] { return !fila->pedacos.empty(); });
                    p = std::move(fila->pedacos.front());
                    fila->pedacos.pop_front();
                }
                // Sleep most of the wait, then spin: a sleep wakes up to tens of microseconds
                // late, which would add to every round trip.
                const auto margem = std::chrono::microseconds(100);
                if (p.devido - std::chrono::steady_clock::now() > margem)
                    std::this_thread::sleep_until(p.devido - margem);
                while (std::chrono::steady_clock::now() < p.devido) {}
                if (p.bytes.empty()) {
                    ::shutdown(para, SHUT_WR);
                    return;
                }
                size_t enviado = 0;
                while (enviado < p.bytes.size()) {
                    const ssize_t n = ::send(para, p.bytes.data() + enviado, p.bytes.size() - enviado, MSG_NOSIGNAL);
                    if (n <= 0) return;
                    enviado += size_t(n);
                }
            }
        });
    }

    std::string host_;
    int porta_;
    std::chrono::nanoseconds atraso_;
    int escuta_ = -1;
    int portaLocal_ = 0;
    std::thread aceitador_;
    std::mutex mutex_;
    std::vector<int> soquetes_;
    std::vector<std::thread> fios_;
    std::atomic<long> idasEVoltas_{0};
};
