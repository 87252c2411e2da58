#include "cli/Commands.h"
#include "cli/cmd_demo.h"

#include "platform/Cancelamento.h"
#include "platform/VersaoPrograma.h"

#include <QCoreApplication>
#include <QTextStream>

#include <ibase.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

TCancelamento cancelamento;

// A signal handler may not call the database library, and a cancel now interrupts the statement
// the engine is running: the handler only writes a byte into a pipe, and a thread of its own
// reads it and asks for the cancel.
int tuboSinais[2] = {-1, -1};

void avisarSinal() {
    const char byte = 1;
    const ssize_t escrito = ::write(tuboSinais[1], &byte, 1);
    (void)escrito;
}

// Only a write to a pipe and the restoring of the default action: both are safe in a signal
// handler. A second signal ends the program at once.
extern "C" void aoSinal(int sinal) {
    const int erroAntes = errno;
    avisarSinal();
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigaction(sinal, &padrao, nullptr);
    errno = erroAntes;
}

// SA_RESTART: a read or write of the database library that the signal interrupts goes on
// instead of failing; the cancel interrupts the running statement itself.
// Firebird's client library watches SIGINT and SIGTERM too and, left alone, shuts every attachment
// down at once ("connection shutdown" in the middle of a table). It asks its shutdown callbacks
// first: this one refuses a shutdown that a signal started and turns it into our cancel.
int aoDesligarFirebird(const int motivo, const int, void*) {
    if (motivo == fb_shutrsn_signal) {
        avisarSinal();
        return 1;  // refused
    }
    return 0;
}

void instalarSinais() {
    if (::pipe2(tuboSinais, O_CLOEXEC) == 0) {
        std::thread([] {
            for (;;) {
                char byte = 0;
                const ssize_t lido = ::read(tuboSinais[0], &byte, 1);
                if (lido < 0 && errno == EINTR) continue;
                if (lido <= 0) return;
                cancelamento.solicitar();
            }
        }).detach();
    }
    ISC_STATUS_ARRAY situacao;
    fb_shutdown_callback(situacao, aoDesligarFirebird, fb_shut_confirmation, nullptr);
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
}

}  // namespace

TCancelamento& cancelamentoDoProcesso() { return cancelamento; }

int main(int argc, char** argv) {
    instalarSinais();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(versaoPrograma());
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("dbf")) return runDbf(args);
    if (command == QLatin1String("table")) return runTable(args);
    if (command == QLatin1String("import")) return runImport(args);
    if (command == QLatin1String("sibling")) return runSibling(args);
    if (command == QLatin1String("suggest")) return runSuggest(args);
    if (command == QLatin1String("demo")) return runDemo(args);
    if (command == QLatin1String("config")) return runConfig(args);
    const char* const comandos =
        "uso: transmuta-cli COMANDO [opções]   (transmuta-cli COMANDO --help para as opções)\n"
        "  import   importação por associações para uma base Varejo R7\n"
        "  sibling  conversão entre os produtos Varejo R7 e Balcao R7\n"
        "  suggest  associações sugeridas pelos nomes das colunas, gravadas em arquivo\n"
        "  dbf      um arquivo dBASE (ou um SELECT sobre uma pasta) como CSV\n"
        "  table    uma tabela de uma origem em arquivo (.DBF, .DB, .mdb/.accdb) como CSV\n"
        "  demo     bases de demonstração\n"
        "  config   configurações do programa (conexão de destino do assistente)\n"
        "transmuta-cli --version mostra a versão do programa\n";
    if (command == QLatin1String("--version")) {
        QTextStream(stdout) << "transmuta-cli " << QCoreApplication::applicationVersion() << "\n";
        return 0;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream(stdout) << comandos;
        return 0;
    }
    QTextStream(stderr) << comandos;
    return 2;
}
