/*
 * Runs one product-to-product conversion between two Firebird databases and reports what it left.
 * Options are parsed and range-checked first, then the destination is opened and locked before the
 * source is opened, so a second run is refused before any source work. The conversion engine is
 * wired to a query and a script object on each connection. A real run must confirm the
 * destination's emptying; a rehearsal wraps both databases in a DbRehearsal that is concluded only
 * after reconciliation has counted the rows. Per-table summaries go to stderr, the reconciliation
 * to stdout, and an optional report is written; exit is 0, 2 for any failure or interruption, 3
 * for refusals.
 */
#include "cli/Commands.h"
#include "cli/Opcoes.h"

#include "platform/ArquivoSeguro.h"
#include "platform/Db.h"
#include "platform/DbRehearsal.h"
#include "platform/Esvaziamento.h"
#include "platform/Relatorio.h"
#include "platform/TravaDestino.h"
#include "sibling/UConverterQuorvix.h"
#include "sibling/UReconciliacao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The run's steps and messages on stderr, one line each; rows are not told (a line per few
// hundred rows would bury the messages).
// The last message is kept: when the engine says a message stopped the run, the last lines
// repeat it.
class ProgressoConsole : public TProgresso {
public:
    void etapa(const QString& texto) override { escreverErro(texto + QLatin1Char('\n')); }
    void mensagem(const QString& texto) override {
        escreverErro(texto + QLatin1Char('\n'));
        // Overwritten on every message, so after an interrupted run it holds the most recent one,
        // which runSibling takes as the run's error text.
        ultimaMensagem = texto;
    }
    QString ultimaMensagem;
};

}  // namespace

// transmuta-cli sibling: one product-to-product conversion between two Firebird databases, the
// way the wizard runs it, with the report and a summary per table on stderr.

int runSibling(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("sibling"),
                   QStringLiteral("Uma conversão entre produtos, como o assistente a executa.\n"
                                  "  direção 0: Varejo R7 -> Balcao R7; 1: Balcao R7 -> Varejo R7\n"
                                  "  modo 0: cadastros; 1: + movimentação; 2: + movimentação e financeiro"));
    // Values arrive as text and are checked after parsing: "--mode 3" converts fine but fails the
    // range test and ends with usage help and exit 2.
    opcoes.adicionar(QStringLiteral("direction"), QStringLiteral("Direção: 0 ou 1."), QStringLiteral("0|1"));
    opcoes.adicionar(QStringLiteral("mode"), QStringLiteral("Modo: 0, 1 ou 2."), QStringLiteral("0|1|2"));
    opcoes.adicionar(QStringLiteral("source"), QStringLiteral("Base de origem."), QStringLiteral("BASE"));
    opcoes.adicionar(QStringLiteral("dest"), QStringLiteral("Base de destino."), QStringLiteral("BASE"));
    // The connection options registered for each side are applied to its DbConnection by
    // configurarConexao, after the database name has been set on it.
    opcoes.adicionarConexao(QStringLiteral("source"), QStringLiteral("a origem"));
    opcoes.adicionarConexao(QStringLiteral("dest"), QStringLiteral("o destino"));
    opcoes.adicionarChave(QStringLiteral("dry-run"),
                          QStringLiteral("Ensaio: executa tudo e desfaz no fim; nada é gravado."));
    opcoes.adicionar(QStringLiteral("report"),
                     QStringLiteral("Grava a conferência da execução em ARQUIVO.csv e ARQUIVO.html."),
                     QStringLiteral("ARQUIVO.csv"));
    // The emptying confirmation below reads opcoes.tem("yes") to decide whether to skip its
    // prompt.
    adicionarOpcaoSim(opcoes);

    DbConnection conexaoOrigem;
    DbConnection conexaoDestino;
    int nDirecao = 0;
    int nModo = 0;
    try {
        // A false return ends the command with 0 before anything is connected.
        if (!opcoes.ler(args)) return 0;
        opcoes.exigir(
            {QStringLiteral("direction"), QStringLiteral("mode"), QStringLiteral("source"), QStringLiteral("dest")});
        bool okDirecao = false, okModo = false;
        // toInt leaves the ok flag false for non-numeric text, so "--direction x" is rejected the
        // same way as "--direction 5".
        nDirecao = opcoes.valor(QStringLiteral("direction")).toInt(&okDirecao);
        nModo = opcoes.valor(QStringLiteral("mode")).toInt(&okModo);
        if (!okDirecao || (nDirecao != 0 && nDirecao != 1))
            throw ErroUso(QStringLiteral("--direction deve ser 0 ou 1"));
        if (!okModo || nModo < 0 || nModo > 2) throw ErroUso(QStringLiteral("--mode deve ser 0, 1 ou 2"));
        conexaoOrigem.setDatabase(opcoes.valor(QStringLiteral("source")));
        conexaoDestino.setDatabase(opcoes.valor(QStringLiteral("dest")));
        opcoes.configurarConexao(QStringLiteral("source"), conexaoOrigem);
        opcoes.configurarConexao(QStringLiteral("dest"), conexaoDestino);
    } catch (const ErroUso& e) {
        // Only what the parser says is echoed: an option's value may be a password.
        escreverErro(QStringLiteral("transmuta-cli sibling: %1\n").arg(e.texto()));
        escreverErro(opcoes.ajuda());
        // Usage errors print only the parser's message and the help, then exit 2 without touching
        // either database.
        return 2;
    }
    std::unique_ptr<TTravaDestino> trava;
    try {
        // The destination is opened before the source so the lock is held before the source is
        // read; the rehearsal flag is passed to tomar along with the connection.
        conexaoDestino.connect();
        // Two runs writing into one destination would refuse each other's rows.
        trava = TTravaDestino::tomar(conexaoDestino, opcoes.tem(QStringLiteral("dry-run")));
    } catch (const DbError& e) {
        escreverErro(QStringLiteral("Erro ao abrir o destino: %1\n").arg(e.message()));
        return 2;
    }
    try {
        // The lock stays held until trava is destroyed, which happens on every return path below.
        conexaoOrigem.connect();
    } catch (const DbError& e) {
        escreverErro(QStringLiteral("Erro ao abrir a origem: %1\n").arg(e.message()));
        return 2;
    }

    DbQuery queryOrigem(&conexaoOrigem);
    DbQuery queryDestino(&conexaoDestino);
    DbScript processorOrigem(&conexaoOrigem);
    DbScript processorDestino(&conexaoDestino);
    // The engine only receives pointers; the queries, scripts and connections are locals of this
    // function and outlive every engine call made here.
    TConverterQuorvix motor;
    motor.definirCancelamento(&cancelamentoDoProcesso());
    motor.definirModo(quint8(nModo));
    motor.definirSistema(quint8(nDirecao));
    motor.setQueryOrigem(&queryOrigem);
    motor.setQueryDestino(&queryDestino);
    motor.setProcessorOrigem(&processorOrigem);
    motor.setProcessorDestino(&processorDestino);
    // Only real runs ask: the rows in the engine's emptying targets are counted on the destination
    // and shown; declining returns 2 before the conversion starts.
    if (!opcoes.tem(QStringLiteral("dry-run"))) {
        try {
            if (!confirmarEsvaziamento(
                    esvaziamento::texto(esvaziamento::contar(conexaoDestino, motor.alvosEsvaziamento())),
                    opcoes.tem(QStringLiteral("yes")))) {
                escreverErro(
                    QStringLiteral("Conversão cancelada: o esvaziamento do destino não foi confirmado; nada "
                                   "foi gravado.\n"));
                return 2;
            }
        } catch (const DbError& e) {
            escreverErro(QStringLiteral("Erro ao abrir o destino: %1\n").arg(e.message()));
            return 2;
        }
    }
    QString erroDaExecucao;
    ProgressoConsole progresso;
    motor.definirProgresso(&progresso);

    // A rehearsal runs everything inside transactions of both databases that are rolled back at
    // the end (the Varejo R7 -> Balcao R7 direction also writes into its source).
    const bool ensaio = opcoes.tem(QStringLiteral("dry-run"));
    std::optional<DbRehearsal> ensaiando;
    QString erros;
    int codigo = 0;
    TRelatorio relatorio;
    const QDateTime inicio = QDateTime::currentDateTime();
    try {
        // Started inside the try so a failure to open the rehearsal is caught below as a DbError
        // and still gets the summary and report.
        if (ensaio) ensaiando.emplace(std::vector<DbConnection*>{&conexaoOrigem, &conexaoDestino});
        try {
            // Rejected rows are described in erros rather than thrown; an interruption is detected
            // afterwards and takes its text from the last progress message.
            motor.converter(erros);
            if (motor.interrompida()) erroDaExecucao = progresso.ultimaMensagem;
        } catch (const ECancelado& e) {
            escreverErro(e.mensagem() + QLatin1Char('\n'));
            return 2;
        } catch (const std::exception& e) {
            erroDaExecucao = mensagemDoErro(e);
            escreverErro(QStringLiteral("Erro durante a conversão: %1\n").arg(erroDaExecucao));
            codigo = 2;
        }
        // Counted before a rehearsal is undone, so it shows what the run would leave.
        escreverErro(reconciliacao::textoConferindo + QLatin1Char('\n'));
        reconciliacao::conversao(conexaoOrigem, conexaoDestino, motor, relatorio);
        // concluir runs only after the reconciliation, so the counts describe the rehearsal's
        // writes.
        if (ensaiando) ensaiando->concluir();
    } catch (const DbError& e) {
        escreverErro(QStringLiteral("Erro ao conferir a conversão: %1\n").arg(e.message()));
        // An earlier conversion error is kept; the reconciliation failure only becomes the run's
        // error when there was none.
        if (erroDaExecucao.isEmpty()) erroDaExecucao = QStringLiteral("a conferência falhou: ") + e.message();
        codigo = 2;
    }
    // The refusals text is printed with exactly one trailing newline.
    if (!erros.trimmed().isEmpty()) escreverErro(erros.endsWith(QLatin1Char('\n')) ? erros : erros + QLatin1Char('\n'));
    for (const TResumoTabela& t : motor.resumo())
        escreverErro(QStringLiteral("%1: lidas %2, gravadas %3, recusadas %4\n")
                         .arg(t.tabela)
                         .arg(t.lidas)
                         .arg(t.gravadas)
                         .arg(t.recusadas));
    {
        QTextStream saida(stdout);
        saida << "Conferência:\n" << relatorio.textoConsole();
        const auto diferencas = relatorio.diferencas();
        // Any non-empty erroDaExecucao, from an exception, an interruption or a failed
        // reconciliation, replaces the difference count with the failure lines.
        if (!erroDaExecucao.isEmpty()) {
            // Agreement of the counts says nothing about a run that did not end: the last lines
            // say that it failed, and what it left written.
            QStringList concluidas;
            for (const TResumoTabela& t : motor.resumo())
                if (t.concluida) concluidas << t.tabela;
            saida << "A execução terminou com erro: " << erroDaExecucao.simplified() << '\n';
            // A rehearsal writes nothing, so listing concluded tables would mislead there.
            if (!ensaio)
                saida << (concluidas.isEmpty()
                              ? QStringLiteral("Nenhuma tabela foi concluída.")
                              : QStringLiteral("Tabelas concluídas: %1.").arg(concluidas.join(QStringLiteral(", "))))
                      << " As demais não foram gravadas.\n";
        } else {
            saida << (diferencas.empty() ? QStringLiteral("Nenhuma diferença.\n")
                                         : QStringLiteral("%1 diferença(s).\n").arg(diferencas.size()));
        }
        if (ensaio) saida << DbRehearsal::mensagemNadaGravado << '\n';
    }
    if (opcoes.tem(QStringLiteral("report"))) {
        // Indexed by nModo, which the option checks restrict to 0, 1 or 2.
        static const QString modos[] = {QStringLiteral("cadastros"), QStringLiteral("cadastros e movimentação"),
                                        QStringLiteral("cadastros, movimentação e financeiro")};
        const QDateTime fim = QDateTime::currentDateTime();
        const auto base = [](const DbConnection& c) {
            const DbParams& p = c.params();
            return TRelatorio::descreverBase(p.protocol, p.host, p.port, p.database);
        };
        relatorio.definirDescricao({
            {QStringLiteral("Tipo"), QStringLiteral("Conversão entre produtos")},
            {QStringLiteral("Direção"),
             nDirecao == 0 ? QStringLiteral("Varejo R7 → Balcao R7") : QStringLiteral("Balcao R7 → Varejo R7")},
            {QStringLiteral("Modo"), modos[nModo]},
            {QStringLiteral("Ensaio"), ensaio ? QStringLiteral("sim: nada foi gravado") : QStringLiteral("não")},
            {QStringLiteral("Origem"), base(conexaoOrigem)},
            {QStringLiteral("Destino"), base(conexaoDestino)},
            {QStringLiteral("Início"), inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
            {QStringLiteral("Fim"), fim.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
            {QStringLiteral("Duração"), TRelatorio::descreverDuracao(inicio.secsTo(fim))},
            {QStringLiteral("Versão do programa"), QCoreApplication::applicationVersion()},
            {QStringLiteral("Término"), codigo != 0 || motor.interrompida() ? QStringLiteral("terminou com erro")
                                        : erros.trimmed().isEmpty()         ? QStringLiteral("concluída")
                                                                            : QStringLiteral("concluída com recusas")},
        });
        try {
            relatorio.gravar(opcoes.valor(QStringLiteral("report")),
                             ensaio ? QStringLiteral("Ensaio da conversão entre produtos")
                                    : QStringLiteral("Conversão entre produtos"));
        } catch (const EArquivo& e) {
            escreverErro(e.mensagem() + QLatin1Char('\n'));
            return 2;
        }
    }
    // An interruption that threw nothing still exits 2; a run whose only problem is refusals exits
    // 3, e.g. a clean conversion with one rejected row.
    if (codigo == 0 && motor.interrompida()) codigo = 2;
    if (codigo == 0 && !erros.trimmed().isEmpty()) codigo = 3;
    return codigo;
}
