// transmuta-cli config: shows and changes the program's own settings (the destination
// connection the wizard opens, the source defaults, the dBASE code page). The file is written by
// the program, readable by its owner only, whenever a value changes; passwords are never shown.

#include "cli/Commands.h"
#include "cli/Opcoes.h"

#include "platform/UConfiguracoes.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// Every option takes a value. The new passwords are named only by a file option; a password given
// on the command line is not accepted. Because QCommandLineParser reports an option given as
// --dest-host "" as set, an empty value clears a setting.
void definirOpcoes(TOpcoes& opcoes) {
    opcoes.adicionar(QStringLiteral("file"),
                     QStringLiteral("Arquivo de configurações (padrão: o do usuário, ou TRANSMUTA_SETTINGS)."),
                     QStringLiteral("ARQUIVO"));
    opcoes.adicionar(QStringLiteral("dest-host"),
                     QStringLiteral("Servidor do destino; \"\" para abrir o arquivo pelo motor embutido."),
                     QStringLiteral("H"));
    opcoes.adicionar(QStringLiteral("dest-port"), QStringLiteral("Porta do servidor do destino."), QStringLiteral("N"));
    opcoes.adicionar(QStringLiteral("dest-user"), QStringLiteral("Usuário do destino."), QStringLiteral("U"));
    opcoes.adicionar(QStringLiteral("dest-password-file"),
                     QStringLiteral("Arquivo cuja primeira linha é a nova senha do destino "
                                    "(ou a variável TRANSMUTA_DEST_PASSWORD)."),
                     QStringLiteral("ARQUIVO"));
    opcoes.adicionar(QStringLiteral("source-user"), QStringLiteral("Usuário padrão das origens."), QStringLiteral("U"));
    opcoes.adicionar(QStringLiteral("source-password-file"),
                     QStringLiteral("Arquivo cuja primeira linha é a nova senha padrão das origens "
                                    "(ou a variável TRANSMUTA_SOURCE_PASSWORD)."),
                     QStringLiteral("ARQUIVO"));
    opcoes.adicionar(QStringLiteral("dbase-codepage"),
                     QStringLiteral("Página de código forçada nas pastas dBASE (cp850, cp1252, ...; \"\" "
                                    "para reconhecer pelos bytes)."),
                     QStringLiteral("P"));
}

// Loads the file and lays over it only the options that were given. It writes the file only when a
// field really changed, then prints a summary. With no options at all it just shows the current
// settings and returns 0.
int executar(const TOpcoes& opcoes) {
    if (!opcoes.posicionais().isEmpty())
        throw ErroUso(QStringLiteral("argumento inesperado: ") + opcoes.posicionais().first());
    const QString arquivo =
        opcoes.tem(QStringLiteral("file")) ? opcoes.valor(QStringLiteral("file")) : TConfiguracoes::arquivoPadrao();
    TConfiguracoes c = TConfiguracoes::carregar(arquivo);
    // An untouched copy, compared field by field below to decide whether the file must be written.
    const TConfiguracoes antes = c;

    // A present option replaces the field even when its value is empty. For example, --dest-host
    // "" clears the host, and the summary then reads "motor embutido".
    const auto texto = [&](const char* nome, QString& campo) {
        if (opcoes.tem(QLatin1String(nome))) campo = opcoes.valor(QLatin1String(nome));
    };
    texto("dest-host", c.hostDestino);
    texto("dest-user", c.usuarioDestino);
    texto("source-user", c.usuarioOrigem);
    texto("dbase-codepage", c.paginaCodigoDBase);
    // "abc" fails toInt, and "0" and "70000" fall outside 1..65535. Each throws ErroUso, which
    // executarComando turns into the message, the help and exit 2.
    if (opcoes.tem(QStringLiteral("dest-port"))) {
        bool ok = false;
        const int porta = opcoes.valor(QStringLiteral("dest-port")).toInt(&ok);
        if (!ok || porta <= 0 || porta > 65535)
            throw ErroUso(QStringLiteral("--dest-port deve ser um número de porta"));
        c.portaDestino = porta;
    }
    // A new password only from a file or the environment: never from the process list.
    for (const auto& [prefixo, campo] :
         {std::pair{QStringLiteral("dest"), &c.senhaDestino}, std::pair{QStringLiteral("source"), &c.senhaOrigem}}) {
        // The prefix is upper-cased into the variable name: "dest" gives TRANSMUTA_DEST_PASSWORD
        // and "source" gives TRANSMUTA_SOURCE_PASSWORD.
        const QByteArray variavel = "TRANSMUTA_" + prefixo.toUpper().toLatin1() + "_PASSWORD";
        // The password is read only when its file option or its variable is present, and with
        // `perguntar` false, so no prompt is shown. Otherwise the stored password stays as it was.
        if (opcoes.tem(prefixo + QStringLiteral("-password-file")) || qEnvironmentVariableIsSet(variavel.constData()))
            *campo = opcoes.senha(prefixo, false);
    }

    // The per-folder code pages cannot be set by this command and are not compared. Giving a field
    // its current value leaves `mudou` false and the file untouched.
    const bool mudou = c.usuarioDestino != antes.usuarioDestino || c.senhaDestino != antes.senhaDestino ||
                       c.hostDestino != antes.hostDestino || c.portaDestino != antes.portaDestino ||
                       c.usuarioOrigem != antes.usuarioOrigem || c.senhaOrigem != antes.senhaOrigem ||
                       c.paginaCodigoDBase != antes.paginaCodigoDBase;
    QTextStream saida(stdout);
    const QString nome = QDir::toNativeSeparators(arquivo);
    if (mudou) {
        c.salvar(arquivo);
        saida << "gravado " << nome << '\n';
    }
    // The permission check runs on every call, even when nothing was written. It goes to stderr so
    // that stdout carries only the summary.
    const QString aviso = TConfiguracoes::avisoPermissoes(arquivo);
    if (!aviso.isEmpty()) escreverErro(QStringLiteral("aviso: ") + aviso + QLatin1Char('\n'));
    // Passwords are reduced to whether they are empty.
    const auto senha = [](const QString& s) {
        return s.isEmpty() ? QStringLiteral("(vazia)") : QStringLiteral("(definida)");
    };
    // QFile::exists is tested after any save, so the "ainda não gravado" note appears only when
    // nothing changed and no file exists yet.
    saida << "arquivo: " << nome << (QFile::exists(arquivo) ? "" : " (ainda não gravado; valores padrão)") << '\n'
          << "destino: usuário " << c.usuarioDestino << ", senha " << senha(c.senhaDestino) << ", "
          << (c.hostDestino.isEmpty() ? QStringLiteral("motor embutido")
                                      : QStringLiteral("servidor %1 porta %2").arg(c.hostDestino).arg(c.portaDestino))
          << '\n'
          << "origem: usuário " << c.usuarioOrigem << ", senha " << senha(c.senhaOrigem) << '\n'
          << "dBASE: página de código "
          << (c.paginaCodigoDBase.isEmpty() ? QStringLiteral("reconhecida pelos bytes") : c.paginaCodigoDBase) << ", "
          << c.paginasCodigoPorPasta.size() << " pasta(s) com página própria\n";
    // Every failure leaves by an exception, so this path always answers 0.
    return 0;
}

}  // namespace

int runConfig(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("config"),
                   QStringLiteral("Mostra as configurações do programa (a conexão de destino do assistente,\n"
                                  "os padrões das origens, a página de código dBASE) e grava as que mudarem.\n"
                                  "Senhas nunca são mostradas. Saída: 0 concluída, 2 erro."));
    definirOpcoes(opcoes);
    return executarComando(opcoes, args, [&] { return executar(opcoes); });
}
