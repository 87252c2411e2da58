#include "cli/Commands.h"

#include "platform/Db.h"
#include "sibling/UConverterQuorvix.h"

#include <QTextStream>

#include <cstdio>
#include <memory>

// transmuta-cli sibling: one product-to-product conversion between two Firebird databases, the
// way the wizard runs it, with the report and a summary per table on stderr.

namespace {

int uso() {
    QTextStream(stderr)
        << "uso: transmuta-cli sibling --direction 0|1 --mode 0|1|2 --source BASE --dest BASE\n"
           "       [--source-host H --source-user U --source-password W]\n"
           "       [--dest-host H --dest-user U --dest-password W]\n"
           "  direção 0: Varejo R7 -> Balcao R7; 1: Balcao R7 -> Varejo R7\n"
           "  modo 0: cadastros; 1: + movimentação; 2: + movimentação e financeiro\n"
           "  sem host, o arquivo é aberto pelo motor embutido\n";
    return 2;
}

void escreverErro(const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// "host" or "host/port".
void definirServidor(DbConnection& c, const QString& host) {
    const qsizetype barra = host.indexOf(QLatin1Char('/'));
    if (barra < 0) {
        c.setHost(host);
        return;
    }
    c.setHost(host.left(barra));
    c.setPort(host.mid(barra + 1).toInt());
}

}  // namespace

int runSibling(const QStringList& args) {
    QString direcao, modo, origem, destino;
    QString hostOrigem, usuarioOrigem = QStringLiteral("SYSDBA"), senhaOrigem;
    QString hostDestino, usuarioDestino = QStringLiteral("SYSDBA"), senhaDestino;
    const struct {
        const char* nome;
        QString* valor;
    } opcoes[] = {{"--direction", &direcao},        {"--mode", &modo},
                  {"--source", &origem},            {"--dest", &destino},
                  {"--source-host", &hostOrigem},   {"--source-user", &usuarioOrigem},
                  {"--source-password", &senhaOrigem}, {"--dest-host", &hostDestino},
                  {"--dest-user", &usuarioDestino}, {"--dest-password", &senhaDestino}};
    for (int i = 0; i < args.size(); ++i) {
        bool conhecida = false;
        for (const auto& o : opcoes)
            if (args[i] == QLatin1String(o.nome) && i + 1 < args.size()) {
                *o.valor = args[++i];
                conhecida = true;
                break;
            }
        if (!conhecida) {
            // Only the option's name is echoed: its value may be a password.
            escreverErro(QStringLiteral("transmuta-cli sibling: opção inválida ou sem valor: %1\n").arg(args[i]));
            return uso();
        }
    }
    bool okDirecao = false, okModo = false;
    const int nDirecao = direcao.toInt(&okDirecao);
    const int nModo = modo.toInt(&okModo);
    if (!okDirecao || (nDirecao != 0 && nDirecao != 1) || !okModo || nModo < 0 || nModo > 2 || origem.isEmpty() ||
        destino.isEmpty())
        return uso();

    DbConnection conexaoOrigem;
    DbConnection conexaoDestino;
    const auto configurar = [](DbConnection& c, const QString& base, const QString& host, const QString& usuario,
                               const QString& senha) {
        c.setDatabase(base);
        if (!host.isEmpty()) definirServidor(c, host);
        c.setUser(usuario);
        c.setPassword(senha);
    };
    configurar(conexaoOrigem, origem, hostOrigem, usuarioOrigem, senhaOrigem);
    configurar(conexaoDestino, destino, hostDestino, usuarioDestino, senhaDestino);
    try {
        conexaoDestino.connect();
    } catch (const DbError& e) {
        escreverErro(QStringLiteral("Erro ao abrir o destino: %1\n").arg(e.message()));
        return 2;
    }
    try {
        conexaoOrigem.connect();
    } catch (const DbError& e) {
        escreverErro(QStringLiteral("Erro ao abrir a origem: %1\n").arg(e.message()));
        return 2;
    }

    DbQuery queryOrigem(&conexaoOrigem);
    DbQuery queryDestino(&conexaoDestino);
    DbScript processorOrigem(&conexaoOrigem);
    DbScript processorDestino(&conexaoDestino);
    TConverterQuorvix motor;
    motor.definirModo(quint8(nModo));
    motor.definirSistema(quint8(nDirecao));
    motor.setQueryOrigem(&queryOrigem);
    motor.setQueryDestino(&queryDestino);
    motor.setProcessorOrigem(&processorOrigem);
    motor.setProcessorDestino(&processorDestino);
    bool interrompida = false;
    motor.aoMostrarMensagem = [&](const QString& mensagem) {
        escreverErro(mensagem + QLatin1Char('\n'));
        interrompida = true;
    };
    // What the run repaired at its start (left by an interrupted run) is said, and the run goes on.
    motor.aoInformar = [](const QString& mensagem) { escreverErro(mensagem + QLatin1Char('\n')); };

    QString erros;
    int codigo = 0;
    try {
        motor.converter(erros);
    } catch (const std::exception& e) {
        escreverErro(QStringLiteral("Erro durante a conversão: %1\n").arg(mensagemDoErro(e)));
        codigo = 2;
    }
    if (!erros.trimmed().isEmpty()) escreverErro(erros.endsWith(QLatin1Char('\n')) ? erros : erros + QLatin1Char('\n'));
    for (const TResumoTabela& t : motor.resumo())
        escreverErro(QStringLiteral("%1: lidas %2, gravadas %3, recusadas %4\n")
                         .arg(t.tabela)
                         .arg(t.lidas)
                         .arg(t.gravadas)
                         .arg(t.recusadas));
    if (codigo == 0 && interrompida) codigo = 2;
    if (codigo == 0 && !erros.trimmed().isEmpty()) codigo = 3;
    return codigo;
}
