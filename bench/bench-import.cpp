// Mapped import of 100,000 customers with both sub-records from a Firebird source into an
// embedded Firebird destination built from the project's schema: once clean, once with 0.3% of the
// rows planted to be refused, and a bare loop that executes the same rendered statements in one
// transaction. Prints rows per second and peak memory; the last line is `ratio R`, the import
// rate with refused rows divided by the bare-loop rate.
//
// usage: bench-import [rows] [work folder]

#include "records/UAssociacoes.h"
#include "mapped/UPrototipos.h"
#include "mapped/UConverter.h"
#include "mapped/UImportacao.h"
#include "platform/Db.h"
#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrade.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

QTextStream saida(stdout);

QString schemaPath()
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(
        QStringLiteral("../schemas/varejo_cadastros.sql"));
}

// Peak resident memory in kB since the last reset.
long picoMemoriaKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void zerarPicoMemoria()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

std::unique_ptr<DbConnection> criarBase(const QString& caminho)
{
    DbParams p;
    p.database = caminho;
    p.user = QStringLiteral("SYSDBA");
    DbConnection::createFirebirdDatabase(p);
    auto c = std::make_unique<DbConnection>();
    c->setDatabase(caminho);
    c->setUser(QStringLiteral("SYSDBA"));
    c->connect();
    return c;
}

void executar(DbConnection& c, const QString& script)
{
    DbScript s(&c);
    s.setScript(script);
    s.execute();
}

// Source table `tabela` with `n` customers; every row whose number is a multiple of `cada`
// (0: none) carries a state too long for the destination.
void criarOrigem(DbConnection& c, const QString& tabela, int n, int cada)
{
    executar(c, QStringLiteral(
                    "CREATE TABLE %1 (COD INTEGER, NOME VARCHAR(60), FANTASIA VARCHAR(60), "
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

void associarClientes(TAssocia& conjunto, const QString& tabela)
{
    conjunto.limpar();
    auto laco = [&](const char* destino, const char* origem) {
        conjunto.adicionar(std::make_unique<TItemAssociacao>(
            QString::fromLatin1(origem), QString::fromLatin1(destino), tabela));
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

class Silencioso : public TAcompanhamentoImportacao {
public:
    void exibirAndamento(const QString&) override {}
    void definirProgresso(int) override {}
    void mostrarMensagem(const QString& t) override { saida << "mensagem: " << t << Qt::endl; }
    void mostrarErro(const QString& t) override { saida << "erro: " << t << Qt::endl; }
};

struct Medida {
    double segundos = 0;
    long memoriaKb = 0;
    int rejeitados = 0;
};

// One pass of the import with customers only, from source table `tabela`.
Medida importar(DbConnection& origem, DbConnection& destino, const QString& tabela)
{
    TPrototipos prototipos;
    prototipos.instanciarClasses();
    associarClientes(*prototipos.cliente->associacoes(), tabela);
    DbQuery consultaOrigem(&origem);
    DbQuery consultaDestino(&destino);
    DbScript processador(&destino);
    TGradeMemoria grade;
    Silencioso acompanhamento;
    TImportacao importacao(consultaOrigem, consultaDestino, processador, grade, acompanhamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
    zerarPicoMemoria();
    QElapsedTimer relogio;
    relogio.start();
    const TResultadoPassagem resultado = importacao.iniciar();
    Medida m;
    m.segundos = relogio.nsecsElapsed() / 1e9;
    m.memoriaKb = picoMemoriaKb();
    m.rejeitados = resultado == TResultadoPassagem::ComCriticas ? grade.contarLinhas() - 1 : 0;
    if (resultado == TResultadoPassagem::Erro)
        saida << "a passagem terminou com erro: " << importacao.mensagemErro() << Qt::endl;
    return m;
}

// The same rendered statements, executed one record at a time in one transaction.
Medida lacoSimples(DbConnection& origem, DbConnection& destino, const QString& tabela)
{
    TCliente cliente;
    associarClientes(*cliente.associacoes(), tabela);
    DbQuery consultaOrigem(&origem);
    DbQuery consultaDestino(&destino);
    DbScript processador(&destino);
    TConverter conversor;
    conversor.definirTipo(0);
    consultaOrigem.setSql(cliente.montarSelectOrigem());
    consultaOrigem.open();
    conversor.definirFonte(&consultaOrigem);
    conversor.definirProcessador(&processador);
    conversor.prepararDestino();
    cliente.associacoes()->definirConsulta(&consultaDestino);
    conversor.definirAssociacao(cliente.associacoes());
    const auto registros = conversor.lerOrigem();
    QStringList textos;
    for (const auto& r : registros->obterLista())
        textos << conversor.converterAtual()->textoInsercao(*r);
    executar(destino, TConverterClass::textoRemoverSequencia);

    zerarPicoMemoria();
    QElapsedTimer relogio;
    relogio.start();
    destino.startTransaction();
    for (const QString& texto : textos) {
        processador.setScript(texto);
        processador.execute();
    }
    destino.commit();
    Medida m;
    m.segundos = relogio.nsecsElapsed() / 1e9;
    m.memoriaKb = picoMemoriaKb();
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir temporaria;
    const QString pasta = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporaria.path();
    QDir().mkpath(pasta);
    const QString caminhoOrigem = pasta + QStringLiteral("/bench_origem.fdb");
    const QString caminhoDestino = pasta + QStringLiteral("/bench_destino.fdb");
    QFile::remove(caminhoOrigem);
    QFile::remove(caminhoDestino);

    try {
        auto origem = criarBase(caminhoOrigem);
        // 0.3% of the rows refused: one row in 333.
        criarOrigem(*origem, QStringLiteral("CLI_LIMPA"), linhas, 0);
        criarOrigem(*origem, QStringLiteral("CLI_RUIM"), linhas, 333);
        auto destino = criarBase(caminhoDestino);
        QFile schema(schemaPath());
        if (!schema.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("schema not found: ") + schemaPath());
        executar(*destino, QString::fromUtf8(schema.readAll()));

        saida << "rows " << linhas << Qt::endl;
        const Medida laco = lacoSimples(*origem, *destino, QStringLiteral("CLI_LIMPA"));
        const Medida limpa = importar(*origem, *destino, QStringLiteral("CLI_LIMPA"));
        const Medida ruim = importar(*origem, *destino, QStringLiteral("CLI_RUIM"));
        auto taxa = [&](const Medida& m) { return linhas / m.segundos; };
        saida << QStringLiteral("bare loop, one transaction: %1 rows/s, peak %2 kB")
                     .arg(taxa(laco), 0, 'f', 0)
                     .arg(laco.memoriaKb)
              << Qt::endl;
        saida << QStringLiteral("import, clean: %1 rows/s, peak %2 kB, %3 refused, ratio %4")
                     .arg(taxa(limpa), 0, 'f', 0)
                     .arg(limpa.memoriaKb)
                     .arg(limpa.rejeitados)
                     .arg(taxa(limpa) / taxa(laco), 0, 'f', 2)
              << Qt::endl;
        saida << QStringLiteral("import, 0.3% refused: %1 rows/s, peak %2 kB, %3 refused")
                     .arg(taxa(ruim), 0, 'f', 0)
                     .arg(ruim.memoriaKb)
                     .arg(ruim.rejeitados)
              << Qt::endl;
        destino->disconnect();
        origem->disconnect();
        saida << QStringLiteral("ratio %1").arg(taxa(ruim) / taxa(laco), 0, 'f', 2) << Qt::endl;
    } catch (const DbError& e) {
        saida << "error: " << e.message() << Qt::endl;
        return 2;
    }
    return 0;
}
