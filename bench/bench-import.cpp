// Mapped import of customers with both sub-records from a Firebird source into an embedded
// Firebird destination built from the project's schema, against Firebird's own ceiling: a bare
// loop of the same three statements (INSERT INTO CLIENTES and the UPDATEs of CLI_ADICIONAIS and
// CLI_ENDERECOS) prepared once and bound per row, in one transaction, on the same schema.
//
// For 100,000 and 1,000,000 customers it prints the rows per second and the peak resident memory
// of the bare loop, of the import of a clean source and of the import of a source with 0.3% of
// its rows planted to be refused. Each measurement runs in a child process of its own on a fresh
// copy of the empty destination, so its peak memory is its own. The last line is `ratio R`: the
// import with refused rows divided by the bare loop, at 100,000. At that size each measurement
// runs three times, in turns, and keeps its fastest run.
//
// The account of changes (what the rules changed on the way, counted per column) runs on every
// value of every row. Its cost is also measured apart from the destination's noise: the
// conversion alone (source rows read into records, nothing written), with the account closed
// and open, alternately, best of three each, in one process.
//
// With `--server HOST[/PORT]` it also writes the import with refused rows (20,000 customers)
// through that Firebird server, and with `--lan MS` through a relay of its own in front of the
// server that holds every chunk MS milliseconds each way (it prints the round trip the relay
// really adds, and the round trips the last run through it took). Embedded, server and relay
// runs take turns, best of three each, and it prints their rows per second,
// `ratio server/embedded` and `ratio lan/embedded`. The server must be
// able to open files in the work folder.
//
// usage: bench-import [--quick] [--paths-only] [--server HOST[/PORT]] [--lan MS] [work folder]
//        (--quick skips the 1,000,000 size; --paths-only stops after the three ways)

#include "records/UAssociacoes.h"
#include "mapped/UPrototipos.h"
#include "mapped/UImportacao.h"
#include "mapped/UConverter.h"
#include "platform/Db.h"
#include "records/UCliente.h"
#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"
#include "records/UGrade.h"

#include "Retransmissor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

QTextStream saida(stdout);

QString caminhoSchema() {
    // The build names the project's schema folder; the compiler may record this file's path
    // relative to the build folder, so that is only a fallback.
    const QStringList candidatos{
        QStringLiteral(TRANSMUTA_SCHEMA_DIR "/varejo_cadastros.sql"),
        QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../schemas/varejo_cadastros.sql")),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../schemas/varejo_cadastros.sql"),
        QDir::currentPath() + QStringLiteral("/schemas/varejo_cadastros.sql"),
    };
    for (const QString& c : candidatos)
        if (QFileInfo::exists(c)) return c;
    throw DbError(QStringLiteral("schema not found: ") + candidatos.join(QStringLiteral(", ")));
}

// Where the destination is reached: the embedded engine (no host) or a server.
struct Servidor {
    QString host;
    int porta = 3050;
    QString senha;
};

std::unique_ptr<DbConnection> abrir(const QString& caminho, const Servidor& servidor = {}) {
    auto c = std::make_unique<DbConnection>();
    c->setDatabase(caminho);
    c->setUser(QStringLiteral("SYSDBA"));
    if (!servidor.host.isEmpty()) {
        c->setHost(servidor.host);
        c->setPort(servidor.porta);
        c->setPassword(servidor.senha);
    }
    c->connect();
    return c;
}

std::unique_ptr<DbConnection> criarBase(const QString& caminho) {
    DbParams p;
    p.database = caminho;
    p.user = QStringLiteral("SYSDBA");
    DbConnection::createFirebirdDatabase(p);
    return abrir(caminho);
}

void executar(DbConnection& c, const QString& script) {
    DbScript s(&c);
    s.setScript(script);
    s.execute();
}

// Source table `tabela` with `n` customers; every row whose number is a multiple of `cada`
// (0: none) carries a state too long for the destination.
void criarOrigem(DbConnection& c, const QString& tabela, int n, int cada) {
    executar(c, QStringLiteral("CREATE TABLE %1 (COD INTEGER, NOME VARCHAR(60), FANTASIA VARCHAR(60), "
                               "DOC VARCHAR(20), UF VARCHAR(5), FONE VARCHAR(20), LIMITE NUMERIC(15,2), "
                               "EMAIL VARCHAR(50), NASC DATE, PAI VARCHAR(60), RUA VARCHAR(60), "
                               "BAIRRO VARCHAR(40), CIDADE VARCHAR(40), CEP VARCHAR(10), NUM VARCHAR(10));"
                               "SET TERM ^ ;"
                               "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %2) DO BEGIN "
                               "INSERT INTO %1 VALUES (:i, 'CLIENTE NUMERO ' || :i, 'FANTASIA ' || :i, "
                               "LPAD(:i, 11, '0'), CASE WHEN %3 > 0 AND MOD(:i, %3) = 0 THEN 'SPX' ELSE 'SP' "
                               "END, '31' || LPAD(:i, 8, '0'), MOD(:i, 1000), 'cliente' || :i || '@exemplo.com', "
                               "DATEADD(MOD(:i, 20000) DAY TO DATE '1950-01-01'), 'PAI DO CLIENTE ' || :i, "
                               "'RUA DAS FLORES ' || :i, 'CENTRO', 'BELO HORIZONTE', '30110-000', MOD(:i, 9999)); "
                               "i = i + 1; END END^"
                               "SET TERM ; ^")
                    .arg(tabela)
                    .arg(n)
                    .arg(cada));
}

void associarClientes(TAssocia& conjunto, const QString& tabela) {
    conjunto.limpar();
    auto laco = [&](const char* destino, const char* origem) {
        conjunto.adicionar(
            std::make_unique<TItemAssociacao>(QString::fromLatin1(origem), QString::fromLatin1(destino), tabela));
    };
    laco("CODIGO", "COD");
    laco("NOME", "NOME");
    laco("FANTASIA", "FANTASIA");
    laco("CPF", "DOC");
    laco("UF", "UF");
    laco("TELEFONE", "FONE");
    laco("LIMITE_CREDITO", "LIMITE");
    laco("EMAIL", "EMAIL");
    laco("NASCIMENTO", "NASC");
    laco("NOME_PAI", "PAI");
    laco("ENDERECO", "RUA");
    laco("BAIRRO", "BAIRRO");
    laco("CIDADE", "CIDADE");
    laco("CEP", "CEP");
    laco("NUMERO", "NUM");
}

class Silencioso : public TProgresso {
public:
    void etapa(const QString&) override {}
    void mensagem(const QString& t) override { saida << "mensagem: " << t << Qt::endl; }
};

struct Medida {
    double segundos = -1;
    long memoriaKb = 0;
    int rejeitados = 0;
    // The conversion alone: `segundos` without the account of changes, these with it.
    double segundosComConta = -1;
    qint64 alteradas = 0;
};

long picoMemoriaKb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// Runs `trabalho` in a child process (the embedded engine is never started in the parent, so
// each child starts from the same small footprint) and answers what it measured.
Medida emFilho(const std::function<Medida()>& trabalho) {
    int canal[2];
    if (pipe(canal) != 0) return {};
    saida.flush();
    std::fflush(stdout);
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        Medida m;
        try {
            m = trabalho();
            m.memoriaKb = picoMemoriaKb();
        } catch (const std::exception& e) {
            saida << "error: " << mensagemDoErro(e) << Qt::endl;
            m.segundos = -1;
        }
        saida.flush();
        const ssize_t escrito = write(canal[1], &m, sizeof m);
        (void)escrito;
        close(canal[1]);
        _exit(0);
    }
    close(canal[1]);
    Medida m;
    if (read(canal[0], &m, sizeof m) != ssize_t(sizeof m)) m.segundos = -1;
    close(canal[0]);
    int estado = 0;
    waitpid(filho, &estado, 0);
    return m;
}

// Keeps in `melhor` (0 seconds: no run yet) the faster of the two runs and the higher of their
// peaks; a failed run (negative seconds) fails the measurement.
void manterMelhor(Medida& melhor, const Medida& nova) {
    if (melhor.segundos < 0) return;
    if (nova.segundos < 0) {
        melhor.segundos = -1;
        return;
    }
    const long pico = std::max(melhor.memoriaKb, nova.memoriaKb);
    if (melhor.segundos == 0 || nova.segundos < melhor.segundos) melhor = nova;
    melhor.memoriaKb = pico;
}

// One pass of the import with customers only, from source table `tabela`.
Medida importar(const QString& caminhoOrigem, const QString& caminhoDestino, const QString& tabela,
                const Servidor& servidor = {}) {
    auto origem = abrir(caminhoOrigem);
    auto destino = abrir(caminhoDestino, servidor);
    TPrototipos prototipos;
    prototipos.instanciarClasses();
    associarClientes(*prototipos.cliente->associacoes(), tabela);
    DbQuery consultaOrigem(origem.get());
    DbQuery consultaDestino(destino.get());
    DbScript processador(destino.get());
    TGradeMemoria grade;
    Silencioso acompanhamento;
    TImportacao importacao(consultaOrigem, consultaDestino, processador, grade, acompanhamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
    QElapsedTimer relogio;
    relogio.start();
    const TResultadoPassagem resultado = importacao.iniciar();
    Medida m;
    m.segundos = relogio.nsecsElapsed() / 1e9;
    m.rejeitados = resultado == TResultadoPassagem::ComCriticas ? grade.contarLinhas() - 1 : 0;
    if (resultado == TResultadoPassagem::Erro)
        throw DbError(QStringLiteral("a passagem terminou com erro: ") + importacao.erro());
    return m;
}

// The customer conversion of `tabela` without writing: each row read into records through the
// kind's converter, with the account of changes closed, or open as the import opens it.
Medida converterSomente(const QString& caminhoOrigem, const QString& tabela) {
    auto origem = abrir(caminhoOrigem);
    TCliente prototipo;
    associarClientes(*prototipo.associacoes(), tabela);
    auto conversor = TConverter::criar(0);
    conversor->definirAssociacao(prototipo.associacoes());
    DbQuery consulta(origem.get());
    consulta.setSql(prototipo.montarSelectOrigem());
    conversor->definirFonte(&consulta);
    TAlteracoes& conta = prototipo.associacoes()->alteracoes();

    auto passar = [&](bool contando) {
        conta.limpar();
        consulta.close();
        consulta.open();
        std::vector<TListas::Registro> lote;
        lote.reserve(TConverterClass::tamanhoLote);
        QElapsedTimer relogio;
        relogio.start();
        while (!consulta.eof()) {
            lote.push_back(contando ? conversor->criarRegistroContado(consulta) : conversor->criarRegistro(consulta));
            consulta.next();
            if (static_cast<int>(lote.size()) == TConverterClass::tamanhoLote || consulta.eof()) {
                if (contando) conversor->contarAlteracoes(lote);
                lote.clear();
            }
        }
        return relogio.nsecsElapsed() / 1e9;
    };
    Medida m;
    for (int vez = 0; vez < 3; ++vez) {
        const double sem = passar(false);
        const double com = passar(true);
        if (m.segundos < 0 || sem < m.segundos) m.segundos = sem;
        if (m.segundosComConta < 0 || com < m.segundosComConta) m.segundosComConta = com;
    }
    for (const auto& contagem : conta.contagens()) m.alteradas += contagem.gravadas;
    return m;
}

// Firebird's ceiling for these rows: the customer's three statements prepared once and bound
// per row with values of the same shape and sizes as the source's, one transaction.
Medida lacoPreparado(const QString& caminhoDestino, int linhas) {
    auto destino = abrir(caminhoDestino);
    TCliente cliente;
    TClienteAdicionais adicionais;
    TClienteEnderecos enderecos;
    cliente.setDIA_ACERTO(0);
    cliente.setCPF(QStringLiteral("00000000001"));
    cliente.gerarInsert();
    cliente.gerarUpdateAdicionais(adicionais);
    cliente.gerarUpdateEnderecos(enderecos);
    std::vector<std::unique_ptr<DbScript>> comandos;
    std::vector<int> parametros;
    for (const QString& forma : cliente.formasSql()) {
        comandos.push_back(std::make_unique<DbScript>(destino.get()));
        comandos.back()->setScript(forma);
        parametros.push_back(comandos.back()->paramCount());
    }
    std::vector<QVariant> valores;
    cliente.valoresSql(valores);
    const int insercao = parametros[0];
    const int adicionaisInicio = insercao;
    const int enderecosInicio = insercao + parametros[1];

    QElapsedTimer relogio;
    relogio.start();
    DbTransaction transacao(*destino);
    for (int i = 1; i <= linhas; ++i) {
        const QString n = QString::number(i);
        valores[0] = qint64(i);                                                       // CODIGO
        valores[1] = QStringLiteral("CLIENTE NUMERO ") + n;                           // NOME
        valores[2] = QStringLiteral("FANTASIA ") + n;                                 // FANTASIA
        valores[5] = n.rightJustified(14, QLatin1Char('0'));                          // CPF
        valores[8] = QStringLiteral("SP");                                            // UF
        valores[9] = QStringLiteral("(31)") + n.rightJustified(9, QLatin1Char('0'));  // TELEFONE
        valores[13] = QVariant::fromValue(Decimal{qint64(i % 1000), 0});              // LIMITE_CREDITO
        valores[size_t(adicionaisInicio)] = QStringLiteral("cliente") + n + QStringLiteral("@exemplo.com");
        valores[size_t(adicionaisInicio + 2)] = QDate(1950, 1, 1).addDays(i % 20000);
        valores[size_t(adicionaisInicio + 3)] = QStringLiteral("PAI DO CLIENTE ") + n;
        valores[size_t(enderecosInicio - 1)] = qint64(i);  // WHERE CODIGO
        valores[size_t(enderecosInicio)] = QStringLiteral("RUA DAS FLORES ") + n;
        valores[size_t(enderecosInicio + 2)] = QStringLiteral("CENTRO");
        valores[size_t(enderecosInicio + 3)] = QStringLiteral("30110-000");
        valores[size_t(enderecosInicio + 4)] = QStringLiteral("BELO HORIZONTE");
        valores[size_t(enderecosInicio + 5)] = QStringLiteral("SP");
        valores[size_t(enderecosInicio + 12)] = QString::number(i % 9999);
        valores.back() = qint64(i);  // WHERE CODIGO
        size_t posicao = 0;
        for (size_t k = 0; k < comandos.size(); ++k) {
            for (int p = 0; p < parametros[k]; ++p) comandos[k]->setParam(p, valores[posicao++]);
            comandos[k]->execute();
        }
    }
    transacao.commit();
    Medida m;
    m.segundos = relogio.nsecsElapsed() / 1e9;
    return m;
}

void copiar(const QString& de, const QString& para) {
    QFile::remove(para);
    if (!QFile::copy(de, para)) throw DbError(QStringLiteral("cannot copy ") + de);
    QFile(para).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString texto(const Medida& m, int linhas) {
    if (m.segundos <= 0) return QStringLiteral("failed");
    return QStringLiteral("%1 rows/s, peak %2 MB")
        .arg(linhas / m.segundos, 0, 'f', 0)
        .arg(m.memoriaKb / 1024.0, 0, 'f', 1);
}

// A statement prepared once and executed `vezes` times inside one transaction (one round trip
// each) through `servidor`: seconds per execution.
double idaEVolta(const QString& caminho, const Servidor& servidor, int vezes) {
    auto c = abrir(caminho, servidor);
    DbTransaction transacao(*c);
    DbScript nada(c.get());
    nada.setScript(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = :c"));
    nada.setParam(0, qint64(-1));
    nada.execute();
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < vezes; ++i) nada.execute();
    return relogio.nsecsElapsed() / 1e9 / vezes;
}

// The import with refused rows embedded, through the server and through the relay, in turns.
int compararCaminhos(const QString& pasta, const QString& modeloDestino, const Servidor& servidor, double lanMs) {
    const int linhas = 20000;
    const QString origem = pasta + QStringLiteral("/bench_origem_rede.fdb");
    const QString destino = pasta + QStringLiteral("/bench_destino_rede.fdb");
    QFile::remove(origem);
    Medida fonte = emFilho([&] {
        auto o = criarBase(origem);
        criarOrigem(*o, QStringLiteral("CLI_RUIM"), linhas, 333);
        return Medida{0, 0, 0, -1, 0};
    });
    if (fonte.segundos < 0) return 2;
    std::unique_ptr<Retransmissor> rele;
    Servidor pelaLan = servidor;
    if (lanMs > 0) {
        rele = std::make_unique<Retransmissor>(servidor.host, servidor.porta, lanMs);
        pelaLan.host = QStringLiteral("127.0.0.1");
        pelaLan.porta = rele->porta();
    }
    Medida embutido{0}, rede{0}, lan{0};
    long idasEVoltas = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        copiar(modeloDestino, destino);
        manterMelhor(embutido, emFilho([&] { return importar(origem, destino, QStringLiteral("CLI_RUIM")); }));
        copiar(modeloDestino, destino);
        manterMelhor(rede, emFilho([&] { return importar(origem, destino, QStringLiteral("CLI_RUIM"), servidor); }));
        if (rele) {
            copiar(modeloDestino, destino);
            rele->idasEVoltas();
            manterMelhor(lan, emFilho([&] { return importar(origem, destino, QStringLiteral("CLI_RUIM"), pelaLan); }));
            idasEVoltas = rele->idasEVoltas();
        }
    }
    saida << "rows " << linhas << ", 0.3% refused, destination reached three ways (best of three, in turns)"
          << Qt::endl;
    saida << "  embedded: " << texto(embutido, linhas) << QStringLiteral(", %1 refused").arg(embutido.rejeitados)
          << Qt::endl;
    saida << "  through the server " << servidor.host << "/" << servidor.porta << ": " << texto(rede, linhas)
          << QStringLiteral(", %1 refused").arg(rede.rejeitados) << Qt::endl;
    if (embutido.segundos > 0 && rede.segundos > 0)
        saida << QStringLiteral("ratio server/embedded %1").arg(embutido.segundos / rede.segundos, 0, 'f', 2)
              << Qt::endl;
    if (rele) {
        copiar(modeloDestino, destino);
        Medida rtt = emFilho([&] {
            Medida m;
            m.segundos = idaEVolta(destino, servidor, 300);
            m.segundosComConta = idaEVolta(destino, pelaLan, 300);
            return m;
        });
        saida << "  through the relay (" << lanMs << " ms each way";
        if (rtt.segundos > 0)
            saida << QStringLiteral(", adds %1 ms a round trip")
                         .arg((rtt.segundosComConta - rtt.segundos) * 1000, 0, 'f', 2);
        saida << "): " << texto(lan, linhas) << QStringLiteral(", %1 refused").arg(lan.rejeitados)
              << QStringLiteral(", %1 round trips (%2 a row)")
                     .arg(idasEVoltas)
                     .arg(double(idasEVoltas) / linhas, 0, 'f', 3)
              << Qt::endl;
        if (embutido.segundos > 0 && lan.segundos > 0)
            saida << QStringLiteral("ratio lan/embedded %1").arg(embutido.segundos / lan.segundos, 0, 'f', 3)
                  << Qt::endl;
    }
    QFile::remove(origem);
    QFile::remove(destino);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool rapido = false;
    bool soCaminhos = false;
    QString pastaDada;
    Servidor servidor;
    double lanMs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--quick")) {
            rapido = true;
        } else if (a == QLatin1String("--paths-only")) {
            soCaminhos = true;
        } else if (a == QLatin1String("--server") && i + 1 < argc) {
            const QStringList partes = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('/'));
            servidor.host = partes.value(0);
            if (partes.size() > 1) servidor.porta = partes[1].toInt();
        } else if (a == QLatin1String("--lan") && i + 1 < argc) {
            lanMs = QString::fromLocal8Bit(argv[++i]).toDouble();
        } else {
            pastaDada = a;
        }
    }
    // The server's password comes from the environment, never from the command line.
    servidor.senha = qEnvironmentVariable("TRANSMUTA_FB_PASSWORD");
    if (lanMs > 0 && servidor.host.isEmpty()) {
        saida << "--lan needs --server" << Qt::endl;
        return 2;
    }
    QTemporaryDir temporaria;
    const QString pasta = pastaDada.isEmpty() ? temporaria.path() : pastaDada;
    QDir().mkpath(pasta);

    double razao = -1;
    std::vector<int> tamanhos{100000};
    if (!rapido) tamanhos.push_back(1000000);
    long picoMenor = 0;
    try {
        const QString schema = caminhoSchema();
        const QString modeloDestino = pasta + QStringLiteral("/bench_modelo.fdb");
        const QString destino = pasta + QStringLiteral("/bench_destino.fdb");
        QFile::remove(modeloDestino);
        Medida criado = emFilho([&] {
            auto d = criarBase(modeloDestino);
            QFile arquivo(schema);
            if (!arquivo.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("schema not readable: ") + schema);
            executar(*d, QString::fromUtf8(arquivo.readAll()));
            return Medida{0, 0, 0, -1, 0};
        });
        if (criado.segundos < 0) return 2;
        if (!servidor.host.isEmpty() && compararCaminhos(pasta, modeloDestino, servidor, lanMs) != 0) return 2;
        if (soCaminhos) return 0;

        for (int linhas : tamanhos) {
            const QString origem = pasta + QStringLiteral("/bench_origem_%1.fdb").arg(linhas);
            QFile::remove(origem);
            Medida fonte = emFilho([&] {
                auto o = criarBase(origem);
                criarOrigem(*o, QStringLiteral("CLI_LIMPA"), linhas, 0);
                // 0.3% of the rows refused: one row in 333.
                criarOrigem(*o, QStringLiteral("CLI_RUIM"), linhas, 333);
                return Medida{0, 0, 0, -1, 0};
            });
            if (fonte.segundos < 0) return 2;

            // On a shared machine a neighbour's burst can slow any one run: at the size the ratio
            // is taken from, the three measurements take turns, three rounds, and each keeps its
            // fastest run (and its highest peak of memory).
            const int rodadas = linhas == 100000 ? 3 : 1;
            Medida laco{0}, limpa{0}, ruim{0};  // no run yet
            for (int rodada = 0; rodada < rodadas; ++rodada) {
                copiar(modeloDestino, destino);
                manterMelhor(laco, emFilho([&] { return lacoPreparado(destino, linhas); }));
                copiar(modeloDestino, destino);
                manterMelhor(limpa, emFilho([&] { return importar(origem, destino, QStringLiteral("CLI_LIMPA")); }));
                copiar(modeloDestino, destino);
                manterMelhor(ruim, emFilho([&] { return importar(origem, destino, QStringLiteral("CLI_RUIM")); }));
            }
            Medida conversao;
            if (linhas == 100000)
                conversao = emFilho([&] { return converterSomente(origem, QStringLiteral("CLI_LIMPA")); });
            QFile::remove(origem);

            saida << "rows " << linhas << Qt::endl;
            saida << "  bare prepared loop, one transaction: " << texto(laco, linhas) << Qt::endl;
            saida << "  import, clean: " << texto(limpa, linhas) << QStringLiteral(", %1 refused").arg(limpa.rejeitados)
                  << Qt::endl;
            saida << "  import, 0.3% refused: " << texto(ruim, linhas)
                  << QStringLiteral(", %1 refused").arg(ruim.rejeitados) << Qt::endl;
            if (laco.segundos > 0 && ruim.segundos > 0 && limpa.segundos > 0) {
                saida << QStringLiteral("  import/bare: clean %1, refused %2")
                             .arg(laco.segundos / limpa.segundos, 0, 'f', 2)
                             .arg(laco.segundos / ruim.segundos, 0, 'f', 2)
                      << Qt::endl;
                if (conversao.segundos > 0 && conversao.segundosComConta > 0) {
                    const double custo = conversao.segundosComConta - conversao.segundos;
                    saida << QStringLiteral(
                                 "  conversion only: %1 rows/s without the account of changes, "
                                 "%2 rows/s with it (%3 values changed)")
                                 .arg(linhas / conversao.segundos, 0, 'f', 0)
                                 .arg(linhas / conversao.segundosComConta, 0, 'f', 0)
                                 .arg(conversao.alteradas)
                          << Qt::endl;
                    const auto porCento = [](double fracao) {
                        return (fracao >= 0 ? QStringLiteral("+") : QString()) + QString::number(100 * fracao, 'f', 1) +
                               QLatin1Char('%');
                    };
                    saida << QStringLiteral("  account of changes: %1 of the conversion, %2 of the clean import")
                                 .arg(porCento(custo / conversao.segundos), porCento(custo / limpa.segundos))
                          << Qt::endl;
                }
                if (linhas == 100000) {
                    razao = laco.segundos / ruim.segundos;
                    picoMenor = std::max(limpa.memoriaKb, ruim.memoriaKb);
                } else if (picoMenor > 0) {
                    saida << QStringLiteral("  import peak memory / peak at 100000: %1")
                                 .arg(double(std::max(limpa.memoriaKb, ruim.memoriaKb)) / picoMenor, 0, 'f', 2)
                          << Qt::endl;
                }
            }
        }
        QFile::remove(modeloDestino);
        QFile::remove(destino);
    } catch (const std::exception& e) {
        saida << "error: " << mensagemDoErro(e) << Qt::endl;
        return 2;
    }
    saida << QStringLiteral("ratio %1").arg(razao, 0, 'f', 2) << Qt::endl;
    return razao > 0 ? 0 : 2;
}
