#include "cli/Commands.h"
#include "cli/cmd_demo.h"

#include "platform/Cancelamento.h"
#include "platform/VersaoPrograma.h"

#include <QCoreApplication>
#include <QTextStream>

#include <ibase.h>

#include <atomic>
#include <csignal>
#include <signal.h>

namespace {

TCancelamento cancelamento;

// Only a lock-free atomic store and the restoring of the default action: both are safe in a
// signal handler.
extern "C" void aoSinal(int sinal) {
    cancelamento.solicitar();
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigaction(sinal, &padrao, nullptr);
}

// SA_RESTART: a read or write of the database library that the signal interrupts goes on
// instead of failing; the work sees the request at its next safe point.
// Firebird's client library watches SIGINT and SIGTERM too and, left alone, shuts every attachment
// down at once ("connection shutdown" in the middle of a table). It asks its shutdown callbacks
// first: this one refuses a shutdown that a signal started and turns it into our cancel.
int aoDesligarFirebird(const int motivo, const int, void*) {
    if (motivo == fb_shutrsn_signal) {
        cancelamento.solicitar();
        return 1;  // refused
    }
    return 0;
}

void instalarSinais() {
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
    static_assert(std::atomic<bool>::is_always_lock_free);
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
