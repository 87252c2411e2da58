#pragma once

// The options of one subcommand, read by QCommandLineParser, with --help, and the passwords of
// its connections taken from a file, the environment or a prompt rather than from the process
// list.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class DbConnection;

// A command line that cannot be run: the message goes to stderr with the usage, exit 2.
class ErroUso : public std::runtime_error {
public:
    explicit ErroUso(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

class TOpcoes {
public:
    // `comando` is the subcommand's name ("import"); `descricao` heads its --help.
    TOpcoes(const QString& comando, const QString& descricao);

    void adicionar(const QString& nome, const QString& descricao, const QString& valor = {},
                   const QString& padrao = {});
    void adicionarChave(const QString& nome, const QString& descricao);  // without a value
    void adicionarPosicional(const QString& nome, const QString& descricao);
    // --PREFIX-host, --PREFIX-user, --PREFIX-password, --PREFIX-password-file (and
    // --PREFIX-port when `comPorta`).
    void adicionarConexao(const QString& prefixo, const QString& rotulo, bool comPorta = false);

    // Reads the arguments (without the subcommand). Answers false when --help was asked (the
    // help is printed, exit 0). Throws ErroUso for an unknown option or a missing value.
    bool ler(const QStringList& args);
    void exigir(const QStringList& nomes) const;  // ErroUso naming the first one absent

    bool tem(const QString& nome) const { return parser_.isSet(nome); }
    QString valor(const QString& nome) const { return parser_.value(nome); }
    QStringList posicionais() const { return parser_.positionalArguments(); }
    QString ajuda() const;
    const QString& comando() const { return comando_; }

    // The connection options of `prefixo` applied to `conexao` (host "H" or "H/PORT", port,
    // user, password). The password comes from --PREFIX-password-file, then
    // TRANSMUTA_<PREFIX>_PASSWORD, then --PREFIX-password (with a warning: every local user can
    // read it in the process list), then a prompt without echo when a host is given and a
    // terminal is attached.
    void configurarConexao(const QString& prefixo, DbConnection& conexao) const;
    QString senha(const QString& prefixo, bool perguntar) const;

private:
    QString comando_;
    QCommandLineParser parser_;
    QStringList definidas_;
};

// Before a real run empties destination tables that hold rows: `texto` (what would be deleted)
// goes to stderr. With `sim` (--yes) or without a terminal on stdin the run goes on, as scripts
// expect; on a terminal the user is asked, and only "s" or "sim" goes on.
bool confirmarEsvaziamento(const QString& texto, bool sim);

// The option --yes of the commands that empty destination tables.
void adicionarOpcaoSim(TOpcoes& opcoes);

// Writes text to stderr as UTF-8, whatever the locale.
void escreverErro(const QString& texto);

// Reads the options and runs one subcommand's work; every error it throws becomes one line on
// stderr, "transmuta-cli COMANDO: message" (the help after a usage error), and exit code 2.
// --help prints the help and answers 0.
int executarComando(TOpcoes& opcoes, const QStringList& args, const std::function<int()>& trabalho);
