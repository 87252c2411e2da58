/*
 * Parses a subcommand's command line with QCommandLineParser and turns its outcome into the
 * process exit code. executarComando builds the "transmuta-cli COMANDO: " prefix, lets
 * TOpcoes::ler parse (a help request prints and yields 0), runs the work, and maps each known
 * exception to one prefixed stderr line and exit code 2. TOpcoes records every valued option and
 * switch it adds in definidas_, so senha and configurarConexao only query options the command
 * defined. adicionarConexao adds the host, port, user and password options under one prefix, which
 * configurarConexao later reads back into a DbConnection.
 */
#include "cli/Opcoes.h"

#include "platform/ArquivoSeguro.h"
#include "platform/Cancelamento.h"
#include "platform/Db.h"
#include "records/UAssociacoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

// Writes the raw UTF-8 bytes and flushes at once, so a message appears before a prompt reads stdin
// or the process exits.
void escreverErro(const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Usage errors also append the help text, while other errors show only their message; every
// failure returns 2, and a help request returns 0 without running trabalho.
int executarComando(TOpcoes& opcoes, const QStringList& args, const std::function<int()>& trabalho) {
    const QString prefixo = QStringLiteral("transmuta-cli %1: ").arg(opcoes.comando());
    const auto falha = [&](const QString& mensagem) {
        escreverErro(prefixo + mensagem + QLatin1Char('\n'));
        return 2;
    };
    try {
        if (!opcoes.ler(args)) return 0;
        return trabalho();
    } catch (const ErroUso& e) {
        // Only what the parser says is echoed: an option's value may be a password.
        escreverErro(prefixo + e.texto() + QLatin1Char('\n') + opcoes.ajuda());
        return 2;
    } catch (const ECancelado& e) {
        return falha(e.mensagem());
    } catch (const DbError& e) {
        // simplified() folds a multi-line driver message into the single prefixed line.
        return falha(e.message().simplified());
    } catch (const EAssociacao& e) {
        return falha(e.mensagem());
    } catch (const EArquivo& e) {
        return falha(e.mensagem());
    } catch (const std::exception& e) {
        return falha(QString::fromUtf8(e.what()));
    }
}

TOpcoes::TOpcoes(const QString& comando, const QString& descricao) : comando_(comando) {
    parser_.setApplicationDescription(descricao);
    // ParseAsLongOptions makes "-user" act as "--user" instead of being split into single-letter
    // flags.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda.")));
}

void TOpcoes::adicionar(const QString& nome, const QString& descricao, const QString& valor, const QString& padrao) {
    // With no value name given, the help shows VALOR as the placeholder.
    QCommandLineOption opcao(nome, descricao, valor.isEmpty() ? QStringLiteral("VALOR") : valor);
    if (!padrao.isEmpty()) opcao.setDefaultValue(padrao);
    parser_.addOption(opcao);
    // Positionals are not recorded here; asking QCommandLineParser about a name it was never given
    // only prints a warning, so callers check definidas_ first.
    definidas_ << nome;
}

void TOpcoes::adicionarChave(const QString& nome, const QString& descricao) {
    parser_.addOption(QCommandLineOption(nome, descricao));
    definidas_ << nome;
}

void TOpcoes::adicionarPosicional(const QString& nome, const QString& descricao) {
    parser_.addPositionalArgument(nome, descricao);
}

// For a prefix such as "src" this adds --src-host, optionally --src-port, --src-user (default
// SYSDBA), --src-password-file and --src-password, whose help points to TRANSMUTA_SRC_PASSWORD.
void TOpcoes::adicionarConexao(const QString& prefixo, const QString& rotulo, bool comPorta) {
    adicionar(prefixo + QStringLiteral("-host"),
              QStringLiteral("Servidor d%1 (\"host\" ou \"host/porta\"); sem ele, o arquivo é "
                             "aberto pelo motor embutido.")
                  .arg(rotulo),
              QStringLiteral("H"));
    if (comPorta)
        adicionar(prefixo + QStringLiteral("-port"), QStringLiteral("Porta do servidor d%1.").arg(rotulo),
                  QStringLiteral("N"));
    adicionar(prefixo + QStringLiteral("-user"), QStringLiteral("Usuário d%1.").arg(rotulo), QStringLiteral("U"),
              QStringLiteral("SYSDBA"));
    adicionar(prefixo + QStringLiteral("-password-file"),
              QStringLiteral("Arquivo cuja primeira linha é a senha d%1.").arg(rotulo), QStringLiteral("ARQUIVO"));
    adicionar(prefixo + QStringLiteral("-password"),
              QStringLiteral("Senha d%1 (visível na lista de processos; prefira %2-password-file "
                             "ou TRANSMUTA_%3_PASSWORD).")
                  .arg(rotulo, QStringLiteral("--") + prefixo, prefixo.toUpper()),
              QStringLiteral("W"));
}

QString TOpcoes::ajuda() const {
    // Qt's help speaks English and names the executable's path; the program speaks Portuguese
    // and its commands are "transmuta-cli COMANDO".
    QStringList linhas = parser_.helpText().split(QLatin1Char('\n'));
    if (!linhas.isEmpty()) {
        // The text after " [options]" (10 characters) keeps the positional argument names; if that
        // marker is absent, only the fixed Portuguese usage line remains.
        const qsizetype colchete = linhas.first().indexOf(QLatin1String(" [options]"));
        QString resto = colchete >= 0 ? linhas.first().mid(colchete + 10) : QString();
        linhas.first() = QStringLiteral("uso: transmuta-cli %1 [opções]%2").arg(comando_, resto);
    }
    for (QString& linha : linhas) {
        if (linha == QLatin1String("Options:"))
            linha = QStringLiteral("Opções:");
        else if (linha == QLatin1String("Arguments:"))
            linha = QStringLiteral("Argumentos:");
    }
    return linhas.join(QLatin1Char('\n'));
}

bool TOpcoes::ler(const QStringList& args) {
    QStringList todos = args;
    // parse takes the first element as the program name, so a label is put in front and the real
    // arguments start at index 1.
    todos.prepend(QStringLiteral("transmuta-cli ") + comando_);
    if (!parser_.parse(todos)) {
        QString texto = parser_.errorText();
        // The plural is replaced first; otherwise "Unknown options" would become "Opção
        // desconhecidas".
        texto.replace(QLatin1String("Unknown options"), QStringLiteral("Opções desconhecidas"));
        texto.replace(QLatin1String("Unknown option"), QStringLiteral("Opção desconhecida"));
        texto.replace(QLatin1String("Missing value after"), QStringLiteral("Falta o valor de"));
        throw ErroUso(texto);
    }
    if (parser_.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << ajuda();
        return false;
    }
    return true;
}

void TOpcoes::exigir(const QStringList& nomes) const {
    // An option given with an empty value, such as --src-host=, counts as missing too.
    for (const QString& nome : nomes)
        if (!parser_.isSet(nome) || parser_.value(nome).isEmpty()) throw ErroUso(QStringLiteral("falta --") + nome);
}

namespace {

QString perguntarSenha(const QString& pergunta) {
    escreverErro(pergunta);
    termios antes{};
    // Echo is turned off only when stdin is a terminal and is restored after one line; TCSAFLUSH
    // also drops input typed before the prompt.
    const bool terminal = ::tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        termios sem = antes;
        sem.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem);
    }
    QTextStream entrada(stdin);
    const QString linha = entrada.readLine();
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    // Ends the prompt line, since the user's Enter was not echoed.
    escreverErro(QStringLiteral("\n"));
    return linha;
}

}  // namespace

bool confirmarEsvaziamento(const QString& texto, bool sim) {
    // Empty text means no table with records will be emptied, so nothing is asked.
    if (texto.isEmpty()) return true;
    escreverErro(texto + QLatin1Char('\n'));
    // With --yes or a non-interactive stdin the run goes on, but the warning has already been
    // printed.
    if (sim || !::isatty(STDIN_FILENO)) return true;
    escreverErro(QStringLiteral("Continuar? (s/N) "));
    const QString resposta = QTextStream(stdin).readLine().trimmed().toLower();
    // Only "s" or "sim" in any case confirms; an empty answer declines.
    return resposta == QLatin1String("s") || resposta == QLatin1String("sim");
}

void adicionarOpcaoSim(TOpcoes& opcoes) {
    opcoes.adicionarChave(QStringLiteral("yes"),
                          QStringLiteral("Responde sim à pergunta feita antes de esvaziar tabelas do destino "
                                         "que têm registros."));
}

// Sources are tried in order: password file, TRANSMUTA_<PREFIX>_PASSWORD, the --<prefix>-password
// option, then a no-echo prompt if perguntar is set and stdin is a terminal; otherwise the result
// is empty.
QString TOpcoes::senha(const QString& prefixo, bool perguntar) const {
    const QString arquivo = prefixo + QStringLiteral("-password-file");
    if (definidas_.contains(arquivo) && parser_.isSet(arquivo)) {
        QFile f(parser_.value(arquivo));
        if (!f.open(QIODevice::ReadOnly))
            throw ErroUso(
                QStringLiteral("não foi possível ler o arquivo de senha %1: %2").arg(f.fileName(), f.errorString()));
        // Only the first line is read, and trailing CR and LF are stripped so Windows line ends
        // stay out of the password.
        QString linha = QString::fromUtf8(f.readLine());
        while (linha.endsWith(QLatin1Char('\n')) || linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        // Told like the settings file that holds a password: the run goes on.
        if (f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
            escreverErro(QStringLiteral("aviso: o arquivo de senha %1 pode ser lido por outros usuários desta "
                                        "máquina. Deixe-o legível só pelo dono (chmod 600 %1).\n")
                             .arg(QDir::toNativeSeparators(QFileInfo(f.fileName()).absoluteFilePath())));
        return linha;
    }
    // For prefix "src" the variable is TRANSMUTA_SRC_PASSWORD.
    const QByteArray variavel = "TRANSMUTA_" + prefixo.toUpper().toLatin1() + "_PASSWORD";
    // A set but empty variable still wins and yields an empty password.
    if (qEnvironmentVariableIsSet(variavel.constData())) return qEnvironmentVariable(variavel.constData());
    const QString opcao = prefixo + QStringLiteral("-password");
    if (definidas_.contains(opcao) && parser_.isSet(opcao)) {
        escreverErro(QStringLiteral("aviso: --%1 fica visível na lista de processos; prefira "
                                    "--%1-file ou a variável %2\n")
                         .arg(opcao, QString::fromLatin1(variavel)));
        return parser_.value(opcao);
    }
    if (perguntar && ::isatty(STDIN_FILENO)) return perguntarSenha(QStringLiteral("Senha de %1: ").arg(prefixo));
    return {};
}

void TOpcoes::configurarConexao(const QString& prefixo, DbConnection& conexao) const {
    const QString host = valor(prefixo + QStringLiteral("-host"));
    // A host written "srv/3050" splits into host "srv" and port 3050; without a slash the port
    // stays as the connection had it.
    const qsizetype barra = host.indexOf(QLatin1Char('/'));
    if (barra < 0) {
        conexao.setHost(host);
    } else {
        conexao.setHost(host.left(barra));
        conexao.setPort(host.mid(barra + 1).toInt());
    }
    const QString porta = prefixo + QStringLiteral("-port");
    // --<prefix>-port is applied after any port given in the host, so it wins when both are set,
    // and it must lie within 1 to 65535.
    if (definidas_.contains(porta) && tem(porta)) {
        bool ok = false;
        const int n = valor(porta).toInt(&ok);
        if (!ok || n <= 0 || n > 65535) throw ErroUso(QStringLiteral("--%1 deve ser um número de porta").arg(porta));
        conexao.setPort(n);
    }
    conexao.setUser(valor(prefixo + QStringLiteral("-user")));
    // The embedded engine checks no password; a server does, so only then is it asked for.
    conexao.setPassword(senha(prefixo, !host.isEmpty()));
}
