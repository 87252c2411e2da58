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
// conversion's, and `ratio server/embedded` and `ratio lan/embedded`, with the round trips the
// relay saw per row written. The server password comes
// from TRANSMUTA_FB_PASSWORD; the server must be able to open files in the work folder.
//
// With `--loja SALES` the run is a whole shop in mode 2 instead: the registrations and, over them,
// SALES sales with their items, payments, receivables, cash-book and cash-lot rows, a purchase
// with items and a payable every ten sales, a quote and an order with items and installments
// every five; the bare loop (mode 0 only) is left out and `ratio to gbak` compares the engine
// with the backup and restore of that whole source.
//
// Usage: bench-sibling [--server HOST[/PORT]] [--lan MS] [--loja SALES] [customers] [products]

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

// A shop's movements over the generated registrations, as a shop has them: per sale its items,
// payment, receivables, cash-book and cash-lot rows; per ten sales a purchase with items and a
// payable; per five sales a quote and an order, each with items and installments. Codes refer to
// registrations that exist, so the joined SELECTs keep every row.
void gerarMovimentos(DbConnection& c, int vendas, int clientes, int produtos) {
    c.startTransaction();
    c.execute(QStringLiteral("INSERT INTO FORNECEDOR (CODIGO, NOME, UF) VALUES ('00001', 'FORNECEDOR UM', 'SP')"));
    const auto cliente = [&](int i) {
        return QStringLiteral("%1").arg(i % std::min(clientes, 99999) + 1, 5, 10, QLatin1Char('0'));
    };
    const auto produto = [&](int i) { return QStringLiteral("%1").arg(i % produtos + 1, 8, 10, QLatin1Char('0')); };
    const auto numero = [](int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); };
    const auto valor = [](qint64 centavos) { return QVariant::fromValue(Decimal{centavos * 100, 4}); };
    const auto script = [&](const char* texto) {
        auto s = std::make_unique<DbScript>(&c);
        s->setScript(QString::fromUtf8(texto));
        return s;
    };
    auto venda = script(
        "INSERT INTO VENDAS (NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_EMISSAO, HORA_SAIDA, CFOP, NATUREZA, "
        "CLIENTE, VENDEDOR, FRETE_CONTA_2, VALOR_TOT_PRO, VALOR_TOT_NOTA, CANCELADA) VALUES (:NOTA, '01', '001', "
        "'01', '00', :DATA, :HORA, '5.102', 'VENDA', :CLIENTE, '001', '1-EMITENTE', :TOTAL, :TOTAL2, :CANCELADA)");
    auto item = script(
        "INSERT INTO ITEVENDAS (NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_EMISSAO, ITEM, CODIGO, CFOP, QTD, "
        "VALOR_UNITARIO, VALOR_TOTAL, CANCELADA) VALUES (:NOTA, '01', '001', '01', '00', :DATA, :ITEM, :CODIGO, "
        "'5.102', :QTD, :UNITARIO, :TOTAL, 0)");
    auto forma = script(
        "INSERT INTO VENDAS_FORMASPAG (NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA, DESCRICAO, VALOR, CANCELADO) "
        "VALUES (:NOTA, '01', '001', '01', '00', :DATA, 'DINHEIRO', :VALOR, 0)");
    auto receber = script(
        "INSERT INTO RECEBER (NUMERO, ORDEM, CLI_FOR, DESCRICAO, EMISSAO, VALOR, VENCIMENTO, NOME_CLI_FOR, FIXO, "
        "ESPECIE, NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, CONTROLE) VALUES (:NUMERO, :ORDEM, :CLIENTE, :DESCRICAO, "
        ":EMISSAO, :VALOR, :VENCIMENTO, 'CLIENTE', 0, 'BOLETO', :NOTA, 'RR', 'RRR', 'RR', :ORIGEM, :CONTROLE)");
    auto caixa = script(
        "INSERT INTO CAIXA (DATA, HORA, HISTORICO, ORIGEM, DOCUMENTO, ENTRADA, SAIDA, SALDO) VALUES (:DATA, "
        ":HORA, :HISTORICO, :ORIGEM, :DOCUMENTO, :ENTRADA, 0, :SALDO)");
    auto lote = script(
        "INSERT INTO LOTCAIXA (ORIGEM, DOCUMENTO, ORDEM, CLI_FOR, DATA, HORA, ES, VALOR, SELECIONA) VALUES "
        "(:ORIGEM, :DOCUMENTO, 'V', :CLIENTE, :DATA, :HORA, 'E', :VALOR, 0)");
    auto compra = script(
        "INSERT INTO COMPRAS (NOTA, DATA_EMISSAO, FORNECEDOR, NOME, HORA_SAIDA, MODELO, SERIE, SUBSERIE, "
        "NATUREZA, CFOP, VALOR_TOT_PRO, VALOR_TOT_NOTA, PARA_COMERCIALIZACAO) VALUES (:NOTA, :DATA, '00001', "
        "'FORNECEDOR UM', '08:00:00', '01', '001', '01', 'COMPRA', '1.102', :TOTAL, :TOTAL2, 1)");
    auto itemCompra = script(
        "INSERT INTO ITECOMPRAS (NOTA, DATA_EMISSAO, FORNECEDOR, ITEM, CODIGO, CFOP, QTD, VALOR_UNITARIO, "
        "VALOR_TOTAL) VALUES (:NOTA, :DATA, '00001', :ITEM, :CODIGO, '1.102', :QTD, :UNITARIO, :TOTAL)");
    auto pagar = script(
        "INSERT INTO PAGAR (NUMERO, ORDEM, CLI_FOR, DESCRICAO, EMISSAO, VALOR, VENCIMENTO, NOME_CLI_FOR, ESPECIE, "
        "NOTA, MODELO, SERIE, SUBSERIE) VALUES (:NUMERO, '1', '00001', 'COMPRA', :EMISSAO, :VALOR, :VENCIMENTO, "
        "'FORNECEDOR UM', 'BOLETO', :NOTA, 'PP', 'PPP', 'PP')");
    auto orcamento = script(
        "INSERT INTO ORCAMENTO (NUMERO, CLIENTE, NOME, DATA_EMISSAO, DATA_VALIDADE, VALOR_TOT_PRO, VALOR_TOTAL, "
        "VENDEDOR, SITUACAO) VALUES (:NUMERO, :CLIENTE, 'CLIENTE', :DATA, :VALIDADE, :TOTAL, :TOTAL2, '001', "
        ":SITUACAO)");
    auto itemOrcamento = script(
        "INSERT INTO PROORCAMENTO (NUMERO, ITEM, CODIGO, QTD, VALOR_UNITARIO, VALOR_TOTAL) VALUES (:NUMERO, "
        ":ITEM, :CODIGO, :QTD, :UNITARIO, :TOTAL)");
    auto recOrcamento = script(
        "INSERT INTO RECORCAMENTO (NUMERO, ORDEM, VENCIMENTO, VALOR, ESPECIE, FIXO) VALUES (:NUMERO, '1', "
        ":VENCIMENTO, :VALOR, 'BOLETO', 0)");
    auto pedido = script(
        "INSERT INTO PEDVENDA (NUMERO, CLIENTE, NOME, ORCAMENTO, DATA_EMISSAO, DATA_ENTREGA, VALOR_TOT_PRO, "
        "VALOR_TOTAL, VENDEDOR, SITUACAO, STATUS) VALUES (:NUMERO, :CLIENTE, 'CLIENTE', :ORCAMENTO, :DATA, "
        ":ENTREGA, :TOTAL, :TOTAL2, '001', 'Aberto', 'P')");
    auto itemPedido = script(
        "INSERT INTO PROPEDVENDA (NUMERO, ITEM, CODIGO, QTD_PED, VALOR_UNITARIO, VALOR_TOTAL, TAB_PRECO) VALUES "
        "(:NUMERO, :ITEM, :CODIGO, :QTD, :UNITARIO, :TOTAL, 'PRECO_CONS')");
    auto recPedido = script(
        "INSERT INTO RECPEDVENDA (NUMERO, ORDEM, VENCIMENTO, VALOR, ESPECIE, FIXO) VALUES (:NUMERO, '1', "
        ":VENCIMENTO, :VALOR, 'CARNE', 0)");
    const auto executar = [](DbScript& s, const QVariantList& valores) {
        for (int k = 0; k < valores.size(); ++k) s.setParam(k, valores[k]);
        s.execute();
    };
    qint64 saldo = 0;
    for (int i = 1; i <= vendas; ++i) {
        const QString nota = numero(i);
        const QDate data = QDate(2023, 1, 1).addDays(i % 700);
        const QTime hora = QTime(8, 0).addSecs((i * 37) % 36000);
        const QDateTime emissao(data, hora);
        qint64 total = 0;
        for (int k = 1; k <= 3; ++k) {
            const qint64 unitario = 100 + (i * k) % 9000;
            total += unitario * k;
            executar(*item, {nota, data, k, produto(i * 3 + k), valor(k), valor(unitario), valor(unitario * k)});
        }
        const QString cli = cliente(i);
        executar(*venda, {nota, data, hora, cli, valor(total), valor(total), i % 50 == 0 ? 1 : 0});
        executar(*forma, {nota, data, valor(total)});
        const QString origem = QStringLiteral("FAT%1A").arg(nota);
        for (int k = 1; k <= 2; ++k)
            executar(*receber,
                     {nota, QString::number(k), cli, QStringLiteral("VENDA ") + nota, emissao, valor(total / 2),
                      QDateTime(data.addDays(30 * k), QTime(0, 0)), nota, origem, qint64(i) * 2 + k});
        saldo += total;
        executar(*caixa, {data, hora, QStringLiteral("RECEBIMENTO DA VENDA ") + nota, origem, nota, valor(total),
                          valor(saldo)});
        executar(*lote, {origem, nota, cli, data, hora, valor(total)});
        if (i % 10 == 0) {
            const QString n = numero(i / 10);
            qint64 totalCompra = 0;
            for (int k = 1; k <= 3; ++k) {
                const qint64 unitario = 50 + (i + k) % 5000;
                totalCompra += unitario * 10;
                executar(*itemCompra, {n, data, k, produto(i + k), valor(10), valor(unitario), valor(unitario * 10)});
            }
            executar(*compra, {n, data, valor(totalCompra), valor(totalCompra)});
            executar(*pagar, {n, emissao, valor(totalCompra), QDateTime(data.addDays(30), QTime(0, 0)), n});
        }
        if (i % 5 == 0) {
            const QString n = numero(i / 5);
            for (int k = 1; k <= 2; ++k) {
                executar(*itemOrcamento, {n, k, produto(i + k), valor(k), valor(250), valor(250 * k)});
                executar(*itemPedido, {n, k, produto(i + 2 * k), valor(k), valor(300), valor(300 * k)});
            }
            executar(*orcamento, {n, cli, data, data.addDays(30), valor(750), valor(750),
                                  i % 15 == 0 ? QStringLiteral("Cancelado") : QStringLiteral("Aberto")});
            executar(*recOrcamento, {n, QDateTime(data.addDays(30), QTime(0, 0)), valor(750)});
            executar(*pedido, {n, cli, n, data, data.addDays(5), valor(900), valor(900)});
            executar(*recPedido, {n, QDateTime(data.addDays(30), QTime(0, 0)), valor(900)});
        }
    }
    c.commit();
}

// Rows of every table of the database: what gbak backs up and restores.
qint64 linhasDaBase(DbConnection& c) {
    DbQuery q(&c);
    q.setSql(
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                       "AND RDB$VIEW_BLR IS NULL"));
    QStringList tabelas;
    for (q.open(); !q.eof(); q.next()) tabelas << q.field(0).asString();
    q.close();
    qint64 total = 0;
    for (const QString& t : tabelas) total += c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toLongLong();
    return total;
}

struct Medida {
    qint64 linhas = 0;
    qint64 ms = 0;
    qint64 msConferencia = 0;  // the conference every run ends with, apart
    double porSegundo() const { return ms > 0 ? double(linhas) * 1000.0 / double(ms) : 0.0; }
};

Medida converter(DbConnection& origem, DbConnection& destino, int modo) {
    DbQuery qo(&origem), qd(&destino);
    DbScript so(&origem), sd(&destino);
    TConverterQuorvix motor;
    motor.definirModo(quint8(modo));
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
    int loja = 0;
    for (int i = 1; i < app.arguments().size(); ++i) {
        const QString a = app.arguments()[i];
        if (a == QLatin1String("--server") && i + 1 < app.arguments().size()) {
            const QStringList partes = app.arguments()[++i].split(QLatin1Char('/'));
            host = partes.value(0);
            if (partes.size() > 1) porta = partes[1].toInt();
        } else if (a == QLatin1String("--lan") && i + 1 < app.arguments().size()) {
            lanMs = app.arguments()[++i].toDouble();
        } else if (a == QLatin1String("--loja") && i + 1 < app.arguments().size()) {
            loja = app.arguments()[++i].toInt();
        } else {
            args << a;
        }
    }
    const int clientes = args.size() > 0 ? args[0].toInt() : 200000;
    const int produtos = args.size() > 1 ? args[1].toInt() : 200000;
    // The whole shop goes in mode 2; the registrations alone in mode 0.
    const int modo = loja > 0 ? 2 : 0;
    QTemporaryDir pasta;
    try {
        QElapsedTimer t;
        t.start();
        auto origem = esquemas::criarBase(esquemas::Produto::Balcao, pasta.filePath(QStringLiteral("balcao.fdb")));
        gerarBalcao(*origem, clientes, produtos);
        if (loja > 0) gerarMovimentos(*origem, loja, clientes, produtos);
        const qint64 linhasOrigem = loja > 0 ? linhasDaBase(*origem) : qint64(clientes) + produtos + 5;
        out << "origem gerada: " << clientes << " clientes, " << produtos << " produtos";
        if (loja > 0) out << ", " << loja << " vendas com seus movimentos (" << linhasOrigem << " linhas)";
        out << " em " << t.elapsed() << " ms\n";
        out.flush();
        origem->disconnect();
        Medida copiaGbak;
        for (int rodada = 1; rodada <= 2; ++rodada) {
            const Medida g = gbak(pasta.filePath(QStringLiteral("balcao.fdb")), pasta.path(), linhasOrigem);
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
            sql.definirModo(quint8(modo));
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
            Medida l;
            if (modo == 0) {
                destino->disconnect();
                destino = esquemas::criarBase(esquemas::Produto::Varejo,
                                              pasta.filePath(QStringLiteral("laco%1.fdb").arg(rodada)));
                l = lacoSimples(*origem, *destino, true);
                out << "laço simples (" << rodada << "): " << l.linhas << " linhas em " << l.ms << " ms, "
                    << qint64(l.porSegundo()) << " linhas/s\n";
                out.flush();
            }
            destino->disconnect();
            destino = esquemas::criarBase(esquemas::Produto::Varejo,
                                          pasta.filePath(QStringLiteral("motor%1.fdb").arg(rodada)));
            const Medida c = converter(*origem, *destino, modo);
            out << "conversão (" << rodada << "): " << c.linhas << " linhas em " << c.ms << " ms, "
                << qint64(c.porSegundo()) << " linhas/s; conferência depois: " << c.msConferencia << " ms (+"
                << QString::number(100.0 * double(c.msConferencia) / double(std::max<qint64>(1, c.ms)), 'f', 1)
                << "% da conversão)\n";
            out.flush();
            if (modo == 0 && (laco.ms == 0 || l.ms < laco.ms)) laco = l;
            if (conversao.ms == 0 || c.ms < conversao.ms) conversao = c;
        }
        if (modo == 0) {
            destino->disconnect();
            destino = esquemas::criarBase(esquemas::Produto::Varejo, pasta.filePath(QStringLiteral("unica.fdb")));
            const Medida unica = lacoSimples(*origem, *destino, false);
            out << "laço simples numa só transação: " << unica.linhas << " linhas em " << unica.ms << " ms, "
                << qint64(unica.porSegundo()) << " linhas/s (razão "
                << QString::number(conversao.porSegundo() / unica.porSegundo(), 'f', 3) << ")\n";
        }
        if (modo == 0) out << "melhor laço simples: " << qint64(laco.porSegundo()) << " linhas/s; ";
        out << "melhor conversão: " << qint64(conversao.porSegundo())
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
                return converter(*origem, *destino, modo);
            };
            const Medida servidor = pelaRede(QStringLiteral("servidor.fdb"), host, porta);
            out << "conversão pelo servidor " << host << "/" << porta << ": " << servidor.linhas << " linhas em "
                << servidor.ms << " ms, " << qint64(servidor.porSegundo()) << " linhas/s\n";
            out << "ratio server/embedded "
                << QString::number(servidor.porSegundo() / std::max(1.0, conversao.porSegundo()), 'f', 3) << "\n";
            if (rele) {
                rele->idasEVoltas();
                const Medida lan = pelaRede(QStringLiteral("lan.fdb"), QStringLiteral("127.0.0.1"), rele->porta());
                const long idasEVoltas = rele->idasEVoltas();
                out << "conversão pelo relé (" << lanMs << " ms em cada sentido): " << lan.linhas << " linhas em "
                    << lan.ms << " ms, " << qint64(lan.porSegundo()) << " linhas/s, " << idasEVoltas
                    << " idas e voltas ("
                    << QString::number(double(idasEVoltas) / std::max<qint64>(lan.linhas, 1), 'f', 3)
                    << " por linha)\n";
                out << "ratio lan/embedded "
                    << QString::number(lan.porSegundo() / std::max(1.0, conversao.porSegundo()), 'f', 3) << "\n";
            }
            destino->disconnect();
        }
        out << "memória de pico: " << memoriaPico() << "\n";
        if (modo == 0) {
            const double razao = laco.porSegundo() > 0 ? conversao.porSegundo() / laco.porSegundo() : 0.0;
            out << "ratio " << QString::number(razao, 'f', 3) << "\n";
        }
    } catch (const DbError& e) {
        out << "erro: " << e.message() << "\n";
        return 2;
    }
    return 0;
}
