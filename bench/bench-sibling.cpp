// Speed of the product-to-product engine: a generated Balcao R7 database of 200,000 customers
// and 200,000 products converted into Varejo R7 (registrations), against a bare loop that copies
// the same rows through the same SELECTs with one prepared INSERT per table and one transaction
// per table, committed like the engine's. Prints rows per second of both and ends with `ratio R`
// (engine rate / bare-loop rate). For information it also times the bare loop with a single
// transaction for all tables (with forced writes, committing per table costs by itself), and
// Firebird's own bulk copy: gbak backup + restore of the same source, printed as `ratio to gbak`
// (engine rows written per second / gbak rows restored per second). Peak memory of the process
// is printed last but one.
//
// With `--server HOST[/PORT]` the engine also writes a fresh destination opened through that
// Firebird server, and with `--lan MS` through a relay of its own in front of the server that
// holds every chunk MS milliseconds each way; it prints their rows per second beside the embedded
// conversion's, and `ratio server/embedded` and `ratio lan/embedded`. The server password comes
// from TRANSMUTA_FB_PASSWORD; the server must be able to open files in the work folder.
//
// Usage: bench-sibling [--server HOST[/PORT]] [--lan MS] [customers] [products]

#include "platform/Relatorio.h"
#include "sibling/UConverterQuorvix.h"
#include "sibling/UReconciliacao.h"
#include "sibling/UEsquemas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "Retransmissor.h"

namespace {

QTextStream out(stdout);

void gerarBalcao(DbConnection& c, int clientes, int produtos) {
    c.startTransaction();
    c.execute(QStringLiteral("INSERT INTO EMITENTE (NOME_DA_EMPRESA, UF) VALUES ('EMPRESA DE TESTE', 'SP')"));
    c.execute(QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME, ACERTO) VALUES ('001', 'VENDEDOR', 'NA VENDA')"));
    c.execute(QStringLiteral("INSERT INTO GRUPOS_NOVOS (CODIGO, GRUPO, DESCRICAO) VALUES ('0001', 'G1', 'GRUPO 1')"));
    c.execute(QStringLiteral(
        "INSERT INTO CLFISCAL (CODIGO, COD_NCM, ORIGEM, SIT_TRIBUTARIA) VALUES ('001', '19052090', '0', '00')"));
    c.execute(
        QStringLiteral("INSERT INTO ICMNORMA (CODIGO, UF, ALIQUOTA, REDUCAO, MARGEM) VALUES ('001', 'SP', 18, 0, 0)"));
    DbScript cliente(&c);
    cliente.setScript(QStringLiteral(
        "INSERT INTO CLIENTE (CODIGO, NOME, CPF, UF, TELEFONE, CELULAR, FISICA_JURIDICA, TIPO, VENDEDOR, "
        "LIMITE_CREDITO, CONVENIO, DESCONTO, VALOR_A_RECEBER, ATIVO, EMAIL, DATA_NASC, ENDERECO, BAIRRO, CEP, CIDADE, "
        "NUMERO) VALUES (:CODIGO, :NOME, :CPF, 'SP', :TELEFONE, :CELULAR, :FJ, :TIPO, '001', :LIMITE, :CONVENIO, 1.5, "
        ":RECEBER, 1, :EMAIL, :NASC, :ENDERECO, 'CENTRO', '01001-000', 'SÃO PAULO', :NUMERO);"));
    for (int i = 1; i <= clientes; ++i) {
        const QString n = QString::number(i);
        cliente.setParam(0, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        cliente.setParam(1, QStringLiteral("CLIENTE NÚMERO ") + n);
        cliente.setParam(2, QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')));
        cliente.setParam(3, QStringLiteral("(11)3333-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        cliente.setParam(4, QStringLiteral("55(11)9%1-0000").arg(i % 10000, 4, 10, QLatin1Char('0')));
        cliente.setParam(5, i % 3 ? QStringLiteral("Física") : QStringLiteral("Jurídica"));
        cliente.setParam(6, i % 5 ? QStringLiteral("Consumidor") : QStringLiteral("Revenda"));
        cliente.setParam(7, QVariant::fromValue(Decimal{qint64(i % 1000) * 100, 2}));
        cliente.setParam(8, i % 7 ? QVariant() : QVariant(QStringLiteral("00007")));
        cliente.setParam(9, QVariant::fromValue(Decimal{qint64(i % 5000) * 37, 2}));
        cliente.setParam(10, QStringLiteral("cliente%1@exemplo.com.br").arg(i));
        cliente.setParam(11, QDate(1950, 1, 1).addDays(i % 20000));
        cliente.setParam(12, QStringLiteral("RUA %1").arg(i % 500));
        cliente.setParam(13, QString::number(i % 2000));
        cliente.execute();
    }
    DbScript produto(&c);
    produto.setScript(QStringLiteral(
        "INSERT INTO ESTOQUE (CODIGO, BARRAS, NOME, GRUPO, COD_TRIB, VENDAVEL, UND_VENDA, PRECO_DE_CUSTO, "
        "PRECO_CONSUMIDOR, QTD_EM_ESTOQUE, TIPO, SERVICO, ICMS, NCM, ULTIMA_ALTERACAO) VALUES (:CODIGO, :BARRAS, "
        ":NOME, "
        ":GRUPO, '001', 1, 'UN', :CUSTO, :PRECO, :QTD, 'Normal', '0', 0, '19052090', :DATA);"));
    for (int i = 1; i <= produtos; ++i) {
        produto.setParam(0, QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
        produto.setParam(1, QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        produto.setParam(2, QStringLiteral("PRODUTO %1").arg(i));
        produto.setParam(3, i % 4 ? QVariant(QStringLiteral("0001")) : QVariant(QString()));
        produto.setParam(4, QVariant::fromValue(Decimal{qint64(i % 9000) * 11 + 5, 4}));
        produto.setParam(5, QVariant::fromValue(Decimal{qint64(i % 9000) * 17 + 9, 4}));
        produto.setParam(6, QVariant::fromValue(Decimal{qint64(i % 300) * 1000, 4}));
        produto.setParam(7, QDate(2024, 1, 1).addDays(i % 365));
        produto.execute();
    }
    c.commit();
}

struct Medida {
    qint64 linhas = 0;
    qint64 ms = 0;
    qint64 msConferencia = 0;  // the conference every run ends with, apart
    double porSegundo() const { return ms > 0 ? double(linhas) * 1000.0 / double(ms) : 0.0; }
};

Medida converter(DbConnection& origem, DbConnection& destino) {
    DbQuery qo(&origem), qd(&destino);
    DbScript so(&origem), sd(&destino);
    TConverterQuorvix motor;
    motor.definirModo(0);
    motor.definirSistema(1);
    motor.setQueryOrigem(&qo);
    motor.setQueryDestino(&qd);
    motor.setProcessorOrigem(&so);
    motor.setProcessorDestino(&sd);
    QString erros;
    QElapsedTimer t;
    t.start();
    motor.converter(erros);
    Medida m;
    m.ms = t.elapsed();
    for (const auto& r : motor.resumo()) m.linhas += r.gravadas;
    if (!erros.isEmpty()) out << "recusas: " << erros.left(400) << "\n";
    TRelatorio relatorio;
    t.restart();
    reconciliacao::conversao(origem, destino, motor, relatorio);
    m.msConferencia = t.elapsed();
    if (!relatorio.diferencas().empty()) out << "conferência com diferenças: " << relatorio.diferencas().size() << "\n";
    return m;
}

// The same SELECTs, scripts and INSERTs without the engine, on an empty destination, raw values:
// one transaction per table, or one for all.
Medida lacoSimples(DbConnection& origem, DbConnection& destino, bool transacaoPorTabela) {
    TSql sql;
    sql.definirModo(0);
    sql.definirSistema(1);
    const QStringList tabelas = sql.retornarTabelas().split(QStringLiteral("\r\n"));
    Medida m;
    QElapsedTimer t;
    t.start();
    destino.startTransaction();
    for (int i = 0; i < tabelas.size(); ++i) {
        DbQuery q(&origem);
        q.setSql(sql.retornarSqlTabela(i));
        q.open();
        if (transacaoPorTabela && i > 0) {
            destino.commit();
            destino.startTransaction();
        }
        const QString antes = sql.retornarScriptAntesCopiar(i);
        if (!antes.isEmpty()) destino.execute(antes.chopped(1));
        const QStringList nomes = q.fieldNames();
        DbScript insert(&destino);
        insert.setScript(QStringLiteral("INSERT INTO ") + tabelas[i] + QLatin1Char('(') + nomes.join(QLatin1Char(',')) +
                         QStringLiteral(") VALUES (:") + nomes.join(QStringLiteral(", :")) + QStringLiteral(");"));
        const int n = int(nomes.size());
        for (; !q.eof(); q.next()) {
            for (int j = 0; j < n; ++j) insert.setParam(j, q.rawValue(j));
            insert.execute();
            ++m.linhas;
        }
    }
    destino.commit();
    m.ms = t.elapsed();
    return m;
}

// gbak backup and restore of the source file through the embedded engine (the file must not be
// open in this process).
Medida gbak(const QString& origem, const QString& pasta, qint64 linhas) {
    const QString copia = pasta + QStringLiteral("/origem.fbk");
    const QString restaurada = pasta + QStringLiteral("/restaurada.fdb");
    QFile::remove(copia);
    QFile::remove(restaurada);
    QElapsedTimer t;
    t.start();
    for (const QStringList& args : {QStringList{"-b", "-user", "SYSDBA", origem, copia},
                                    QStringList{"-c", "-user", "SYSDBA", copia, restaurada}}) {
        QProcess p;
        p.start(QStringLiteral("gbak"), args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            throw DbError(QStringLiteral("gbak falhou: ") + QString::fromLocal8Bit(p.readAllStandardError()));
    }
    Medida m;
    m.ms = t.elapsed();
    m.linhas = linhas;
    QFile::remove(copia);
    QFile::remove(restaurada);
    return m;
}

QString memoriaPico() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return QString::fromLatin1(l.mid(6).trimmed());
    return QStringLiteral("?");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args;
    QString host;
    int porta = 3050;
    double lanMs = 0;
    for (int i = 1; i < app.arguments().size(); ++i) {
        const QString a = app.arguments()[i];
        if (a == QLatin1String("--server") && i + 1 < app.arguments().size()) {
            const QStringList partes = app.arguments()[++i].split(QLatin1Char('/'));
            host = partes.value(0);
            if (partes.size() > 1) porta = partes[1].toInt();
        } else if (a == QLatin1String("--lan") && i + 1 < app.arguments().size()) {
            lanMs = app.arguments()[++i].toDouble();
        } else {
            args << a;
        }
    }
    const int clientes = args.size() > 0 ? args[0].toInt() : 200000;
    const int produtos = args.size() > 1 ? args[1].toInt() : 200000;
    QTemporaryDir pasta;
    try {
        QElapsedTimer t;
        t.start();
        auto origem = esquemas::criarBase(esquemas::Produto::Balcao, pasta.filePath(QStringLiteral("balcao.fdb")));
        gerarBalcao(*origem, clientes, produtos);
        out << "origem gerada: " << clientes << " clientes, " << produtos << " produtos em " << t.elapsed() << " ms\n";
        out.flush();
        origem->disconnect();
        Medida copiaGbak;
        for (int rodada = 1; rodada <= 2; ++rodada) {
            const Medida g =
                gbak(pasta.filePath(QStringLiteral("balcao.fdb")), pasta.path(), qint64(clientes) + produtos + 5);
            out << "gbak backup + restore (" << rodada << "): " << g.linhas << " linhas em " << g.ms << " ms, "
                << qint64(g.porSegundo()) << " linhas/s\n";
            out.flush();
            if (copiaGbak.ms == 0 || g.ms < copiaGbak.ms) copiaGbak = g;
        }
        origem->connect();
        auto destino = esquemas::criarBase(esquemas::Produto::Varejo, pasta.filePath(QStringLiteral("varejo.fdb")));
        out.flush();

        // Every SELECT read once before timing: the first reading of freshly written rows costs
        // the source database work that neither measured loop should carry.
        {
            TSql sql;
            sql.definirModo(0);
            sql.definirSistema(1);
            const int n = int(sql.retornarTabelas().split(QStringLiteral("\r\n")).size());
            for (int i = 0; i < n; ++i) {
                DbQuery q(origem.get());
                q.setSql(sql.retornarSqlTabela(i));
                for (q.open(); !q.eof(); q.next()) {}
            }
        }
        // Two rounds, each on fresh destinations, the bare loop and the engine alternating; the
        // best time of each counts, which keeps the other work of a shared machine out of the
        // ratio as far as it can be.
        Medida laco, conversao;
        for (int rodada = 1; rodada <= 2; ++rodada) {
            destino->disconnect();
            destino = esquemas::criarBase(esquemas::Produto::Varejo,
                                          pasta.filePath(QStringLiteral("laco%1.fdb").arg(rodada)));
            const Medida l = lacoSimples(*origem, *destino, true);
            out << "laço simples (" << rodada << "): " << l.linhas << " linhas em " << l.ms << " ms, "
                << qint64(l.porSegundo()) << " linhas/s\n";
            out.flush();
            destino->disconnect();
            destino = esquemas::criarBase(esquemas::Produto::Varejo,
                                          pasta.filePath(QStringLiteral("motor%1.fdb").arg(rodada)));
            const Medida c = converter(*origem, *destino);
            out << "conversão (" << rodada << "): " << c.linhas << " linhas em " << c.ms << " ms, "
                << qint64(c.porSegundo()) << " linhas/s; conferência depois: " << c.msConferencia << " ms (+"
                << QString::number(100.0 * double(c.msConferencia) / double(std::max<qint64>(1, c.ms)), 'f', 1)
                << "% da conversão)\n";
            out.flush();
            if (laco.ms == 0 || l.ms < laco.ms) laco = l;
            if (conversao.ms == 0 || c.ms < conversao.ms) conversao = c;
        }
        destino->disconnect();
        destino = esquemas::criarBase(esquemas::Produto::Varejo, pasta.filePath(QStringLiteral("unica.fdb")));
        const Medida unica = lacoSimples(*origem, *destino, false);
        out << "laço simples numa só transação: " << unica.linhas << " linhas em " << unica.ms << " ms, "
            << qint64(unica.porSegundo()) << " linhas/s (razão "
            << QString::number(conversao.porSegundo() / unica.porSegundo(), 'f', 3) << ")\n";
        out << "melhor laço simples: " << qint64(laco.porSegundo())
            << " linhas/s; melhor conversão: " << qint64(conversao.porSegundo())
            << " linhas/s; melhor gbak: " << qint64(copiaGbak.porSegundo()) << " linhas/s\n";
        out << "ratio to gbak " << QString::number(conversao.porSegundo() / copiaGbak.porSegundo(), 'f', 3) << "\n";
        if (!host.isEmpty()) {
            // The destination created by the embedded engine, then opened only through the server.
            std::unique_ptr<Retransmissor> rele;
            if (lanMs > 0) rele = std::make_unique<Retransmissor>(host, porta, lanMs);
            const auto pelaRede = [&](const QString& nome, const QString& h, int p) {
                destino->disconnect();
                esquemas::criarBase(esquemas::Produto::Varejo, pasta.filePath(nome))->disconnect();
                destino = std::make_unique<DbConnection>();
                destino->setDatabase(pasta.filePath(nome));
                destino->setUser(QStringLiteral("SYSDBA"));
                destino->setPassword(qEnvironmentVariable("TRANSMUTA_FB_PASSWORD"));
                destino->setHost(h);
                destino->setPort(p);
                destino->connect();
                return converter(*origem, *destino);
            };
            const Medida servidor = pelaRede(QStringLiteral("servidor.fdb"), host, porta);
            out << "conversão pelo servidor " << host << "/" << porta << ": " << servidor.linhas << " linhas em "
                << servidor.ms << " ms, " << qint64(servidor.porSegundo()) << " linhas/s\n";
            out << "ratio server/embedded "
                << QString::number(servidor.porSegundo() / std::max(1.0, conversao.porSegundo()), 'f', 3) << "\n";
            if (rele) {
                const Medida lan = pelaRede(QStringLiteral("lan.fdb"), QStringLiteral("127.0.0.1"), rele->porta());
                out << "conversão pelo relé (" << lanMs << " ms em cada sentido): " << lan.linhas << " linhas em "
                    << lan.ms << " ms, " << qint64(lan.porSegundo()) << " linhas/s\n";
                out << "ratio lan/embedded "
                    << QString::number(lan.porSegundo() / std::max(1.0, conversao.porSegundo()), 'f', 3) << "\n";
            }
            destino->disconnect();
        }
        out << "memória de pico: " << memoriaPico() << "\n";
        const double razao = laco.porSegundo() > 0 ? conversao.porSegundo() / laco.porSegundo() : 0.0;
        out << "ratio " << QString::number(razao, 'f', 3) << "\n";
    } catch (const DbError& e) {
        out << "erro: " << e.message() << "\n";
        return 2;
    }
    return 0;
}
