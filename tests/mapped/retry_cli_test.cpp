// transmuta-cli import as a technician meets it on a bad day: a retry killed half-way and run
// again, damaged or empty retry files, a rejects file that cannot be written, and what the files
// it writes let other users read.

#include "tests/mapped/import_fixture.h"

#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UVendedor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace importfixture;
using testsupport::runProgram;

namespace {

QString lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Opens with Truncate, so each call replaces the whole file. A failed open is a fatal assertion,
// and it returns only from this helper, not from the test that called it.
void escreverArquivo(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// A source of three customers (one refused: its state is three letters long), tied to the
// customers, the sellers and the stock items, and the command line that imports it.
struct Cenario {
    // Holds the source and destination databases and the scratch folder that every path of the
    // scenario lives under.
    Bases b;
    QString regras;
    // Path of the rejects CSV. The ".original" copy and the ".estado.json" run state sit next to
    // it under the same name plus a suffix.
    QString rejeitos;
    // Base argument list without any rejects, retry or report option; each run appends its own
    // through executar.
    QStringList comando;

    Cenario() {
        // Row 2's 'SPX' fits the source's VARCHAR(5) but is the state the customers rule refuses.
        // Row 1's doubled quote stores ANA D'ARC, so a quote passes through the rows and the
        // rejects file.
        b.naOrigem(
            QStringLiteral("CREATE TABLE CAD (ID INTEGER, NOME VARCHAR(60), UF VARCHAR(5), GRP VARCHAR(20), "
                           "UND VARCHAR(5));"
                           "INSERT INTO CAD VALUES (1, 'ANA D''ARC', 'SP', 'BEBIDAS', 'CX');"
                           "INSERT INTO CAD VALUES (2, 'BETO', 'SPX', 'LIMPEZA', 'UN');"
                           "INSERT INTO CAD VALUES (3, 'CAIO', 'MG', 'BEBIDAS', 'CX');"));
        regras = b.pasta() + QStringLiteral("/regras");
        QDir().mkpath(regras);
        const QString t = QStringLiteral("CAD");
        // The code and name ties are shared by all three rules, so every table keys its rows on
        // the same ID.
        const auto cod = coluna(QStringLiteral("CODIGO"), QStringLiteral("ID"));
        const auto nome = coluna(QStringLiteral("NOME"), QStringLiteral("NOME"));
        TCliente cliente;
        // Only the customers rule ties UF, so 'SPX' refuses a row in the customers table alone;
        // sellers and stock never read that column.
        salvar(cliente, QStringLiteral("Clientes"), t, {cod, nome, coluna(QStringLiteral("UF"), QStringLiteral("UF"))});
        TVendedor vendedor;
        salvar(vendedor, QStringLiteral("vendedor"), t, {cod, nome});
        TEstoque estoque;
        salvar(estoque, QStringLiteral("estoque"), t,
               {cod, nome, coluna(QStringLiteral("GRUPO"), QStringLiteral("GRP")),
                coluna(QStringLiteral("UND_V"), QStringLiteral("UND"))});
        rejeitos = b.pasta() + QStringLiteral("/rejeitos.csv");
        comando = argumentosImportar(b.caminhoDestino(), b.caminhoOrigem(), regras);
        // Closed last, after every path has been taken from b, and before any run of the program.
        b.fechar();
    }

    // The path and destination table name are set on the associations before salvarXML, so they
    // are part of what it saves for the program to read from regras.
    void salvar(TBaseClass& prototipo, const QString& nome, const QString& tabela, const std::vector<Laco>& lacos) {
        associar(*prototipo.associacoes(), tabela, lacos);
        prototipo.associacoes()->definirCaminho(regras);
        prototipo.associacoes()->definirTabelaDestino(nome);
        prototipo.associacoes()->salvarXML();
    }

    // Returns the program's exit code. In these tests 0 means no refusals, 3 means rows were
    // refused, 2 means an error, and -3 is seen when the interruption hook kills the run. saida
    // and erro may be left null.
    int executar(const QStringList& extra, QString* saida = nullptr, QString* erro = nullptr) {
        return runProgram(testsupport::cliPath(), comando + extra, saida, erro);
    }

    // First run stops on the refused customer; its state is corrected in the rejects file.
    void rejeitarECorrigir() {
        QString saida, erro;
        ASSERT_EQ(executar({QStringLiteral("--rejects"), rejeitos}, &saida, &erro), 3)
            << saida.toStdString() << erro.toStdString();
        QString csv = lerArquivo(rejeitos);
        // Keeps the unedited rejects as ".original", because a later retry rewrites the rejects
        // file and rejeitadosDoCsv still needs the customers' refusal.
        escreverArquivo(rejeitos + QStringLiteral(".original"), csv.toUtf8());
        // The state is matched between commas, so the replacement touches a whole cell equal to
        // SPX and never a longer text that merely contains it.
        ASSERT_TRUE(csv.contains(QStringLiteral(",SPX,"))) << csv.toStdString();
        csv.replace(QStringLiteral(",SPX,"), QStringLiteral(",SP,"));
        escreverArquivo(rejeitos, csv.toUtf8());
    }

    // Every row of the tables the run writes and every generator's value, as text.
    QStringList conteudoDoDestino() {
        auto c = testsupport::openFirebird(b.caminhoDestino());
        QStringList linhas;
        for (const char* tabela : {"CLIENTES", "VENDEDOR", "ESTOQUE", "GRUPOS", "UNIDADES"}) {
            DbQuery q(c.get());
            // ORDER BY 1 gives each table a stable row order, so two destinations filled by
            // different run histories compare line by line.
            q.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(tabela)));
            q.open();
            for (; !q.eof(); q.next()) {
                QStringList campos{QString::fromLatin1(tabela)};
                // Each row becomes "TABLE|field|field|…", so a row that differs anywhere, or a
                // missing or extra row, changes the list.
                for (int i = 0; i < q.fieldCount(); ++i) campos << q.field(i).asString();
                linhas << campos.join(QLatin1Char('|'));
            }
        }
        DbQuery g(c.get());
        g.setSql(
            QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        g.open();
        QStringList nomes;
        for (; !g.eof(); g.next()) nomes << g.field(0).asString();
        // GEN_ID with step 0 reads a generator's current value without advancing it. This makes
        // ids consumed by an interrupted run show up as a difference even when the table rows
        // match.
        for (const QString& nome : nomes)
            linhas << nome + QLatin1Char('=') +
                          testsupport::scalar(*c, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(nome));
        return linhas;
    }
};

TEST(RetryCli, ARetryKilledAfterATableEndsLikeAnUninterruptedOneWhenRunAgain) {
    // The reference: a scenario refused, corrected and retried once without interruption, whose
    // destination every interrupted case must equal.
    Cenario inteiro;
    inteiro.rejeitarECorrigir();
    QString saida, erro;
    ASSERT_EQ(inteiro.executar({QStringLiteral("--retry"), inteiro.rejeitos}, &saida, &erro), 0)
        << saida.toStdString() << erro.toStdString();

    // A fresh scenario per table named in the hook, so each interruption starts from its own
    // untouched databases and rejects file.
    for (const char* morte : {"Clientes", "Vendedores", "Estoque"}) {
        SCOPED_TRACE(morte);
        Cenario interrompido;
        interrompido.rejeitarECorrigir();
        qputenv("TRANSMUTA_TESTE_INTERROMPER_APOS", morte);
        const int codigo = interrompido.executar({QStringLiteral("--retry"), interrompido.rejeitos}, &saida, &erro);
        // Unset at once so the second run of the same command is not killed too.
        qunsetenv("TRANSMUTA_TESTE_INTERROMPER_APOS");
        ASSERT_EQ(codigo, -3) << "the hook did not kill the run: " << saida.toStdString();
        // The same command again, as the technician would type it.
        ASSERT_EQ(interrompido.executar({QStringLiteral("--retry"), interrompido.rejeitos}, &saida, &erro), 0)
            << saida.toStdString() << erro.toStdString();
        EXPECT_TRUE(saida.contains(QStringLiteral("Conversão não possui críticas")));
        EXPECT_FALSE(saida.contains(QStringLiteral("rejeitados gravados")));
        EXPECT_EQ(interrompido.conteudoDoDestino(), inteiro.conteudoDoDestino());
        // A retry that completes leaves no run state behind, even when the retry before it was
        // killed.
        EXPECT_FALSE(QFile::exists(interrompido.rejeitos + QStringLiteral(".estado.json")));
    }
}

// The rejects section of a conference file: "table|code|message" per refused row.
QStringList rejeitadosDoRelatorio(const QString& arquivo) {
    QStringList r;
    // Keeps only the report's "Rejeitados," lines. Field 1 is the table and field 2 the code;
    // fields 3 to 5 are skipped. The message is rejoined from field 6 on, since it may hold
    // commas. Example: Rejeitados,T,C,x,y,z,"a, b" gives T|C|a, b.
    for (const QString& linha : lerArquivo(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (linha.startsWith(QStringLiteral("Rejeitados,"))) {
            const QStringList c = linha.split(QLatin1Char(','));
            r << QStringList{c.value(1), c.value(2), c.mid(6).join(QLatin1Char(',')).remove(QLatin1Char('"'))}.join(
                QLatin1Char('|'));
        }
    return r;
}

// The rows of a rejects file as "table|code|message", the code read from its CODIGO column.
QStringList rejeitadosDoCsv(const QString& tabela, const QString& arquivo) {
    const QStringList linhas = lerArquivo(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList r;
    if (linhas.isEmpty()) return r;
    // Position of CODIGO in the header, where the message is column 0. For a header
    // MSG,CODIGO,NOME this is 1.
    const int codigo = linhas[0].split(QLatin1Char(',')).indexOf(QStringLiteral("CODIGO"));
    for (const QString& linha : linhas.mid(1)) {
        // The message is the first field, quoted; the code follows the closing quote.
        const bool aspas = linha.startsWith(QLatin1Char('"'));
        // For a quoted message, fim lands on the comma after the closing quote; otherwise it lands
        // on the first comma. For "x, y",2,BETO, fim is the comma before 2.
        const int fim = aspas ? linha.indexOf(QStringLiteral("\","), 1) + 1 : linha.indexOf(QLatin1Char(','));
        const QString mensagem = linha.left(fim).remove(QLatin1Char('"')).simplified();
        const QStringList resto = linha.mid(fim + 1).split(QLatin1Char(','));
        // resto starts after the message column, so CODIGO sits one place earlier: in the example,
        // value(0) is "2". An absent CODIGO gives index -2, and value() turns that into an empty
        // code.
        r << QStringList{tabela, QStringLiteral("código ") + resto.value(codigo - 1), mensagem}.join(QLatin1Char('|'));
    }
    return r;
}

TEST(RetryCli, ARehearsalFindsTheRejectsOfEveryTableAndWritesNothing) {
    Cenario c;
    {
        auto destino = testsupport::openFirebird(c.b.caminhoDestino());
        // A check on sellers refuses CAIO, so two tables refuse a row each: customers refuse
        // BETO's state, and sellers refuse CAIO.
        testsupport::runScript(
            *destino, QStringLiteral("ALTER TABLE VENDEDOR ADD CONSTRAINT TESTE_RECUSA CHECK (NOME <> 'CAIO');"));
    }
    const QStringList antes = c.conteudoDoDestino();
    const QString relatorio = c.b.pasta() + QStringLiteral("/ensaio.csv");
    QString saida, erro;
    // A dry run still exits 3 for the refusals it finds, and it lists them in the report.
    ASSERT_EQ(c.executar({QStringLiteral("--dry-run"), QStringLiteral("--report"), relatorio}, &saida, &erro), 3)
        << saida.toStdString() << erro.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("nada foi gravado"))) << saida.toStdString();
    EXPECT_EQ(c.conteudoDoDestino(), antes);
    EXPECT_FALSE(QFile::exists(c.rejeitos + QStringLiteral(".estado.json")));
    const QStringList ensaiados = rejeitadosDoRelatorio(relatorio);
    // One refusal per table, in table order: customers first, then sellers. The two comparisons
    // below rely on that order.
    ASSERT_EQ(ensaiados.size(), 2) << ensaiados.join(QLatin1Char('\n')).toStdString();

    // The real run stops on the customers; their correction goes on to the sellers.
    c.rejeitarECorrigir();
    const QStringList clientes = rejeitadosDoCsv(QStringLiteral("Clientes"), c.rejeitos + QStringLiteral(".original"));
    ASSERT_EQ(clientes.size(), 1);
    EXPECT_TRUE(clientes[0].startsWith(QStringLiteral("Clientes|código 2|"))) << clientes[0].toStdString();
    EXPECT_EQ(ensaiados[0].toStdString(), clientes[0].toStdString());
    // With the customer corrected, the retry runs on to the sellers and stops there. It rewrites
    // the rejects file with the seller row.
    ASSERT_EQ(c.executar({QStringLiteral("--retry"), c.rejeitos}, &saida, &erro), 3) << erro.toStdString();
    const QStringList vendedores = rejeitadosDoCsv(QStringLiteral("Vendedores"), c.rejeitos);
    ASSERT_EQ(vendedores.size(), 1);
    EXPECT_EQ(ensaiados[1].toStdString(), vendedores[0].toStdString());
}

TEST(RetryCli, BadRetryFilesAreErrorsThatNameTheFile) {
    Cenario c;
    c.rejeitarECorrigir();
    const QString estado = c.rejeitos + QStringLiteral(".estado.json");
    const QByteArray estadoBom = lerArquivo(estado).toUtf8();
    const QByteArray csvBom = lerArquivo(c.rejeitos).toUtf8();
    // The header line with its CRLF. If the CSV had no CRLF, indexOf gives -1 and only the first
    // byte would be kept.
    const QByteArray cabecalho = csvBom.left(csvBom.indexOf("\r\n") + 2);
    const struct {
        const char* caso;
        QByteArray csv;
        QByteArray estado;
        const char* mensagem;
    } casos[] = {
        {"empty csv", "", estadoBom, "não tem linhas para reenviar"},
        {"header only", cabecalho, estadoBom, "não tem linhas para reenviar"},
        {"binary csv", QByteArray("\x00\x01\xff\xfe", 4) + csvBom, estadoBom, "não é um CSV de texto"},
        {"damaged state", csvBom, "{\"tabelaAtual\": ", "estado da execução danificado"},
        {"state of another table", csvBom, "{\"tabelaAtual\": \"Outra\", \"convertidas\": []}",
         "estado da execução danificado"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Both files are rewritten on every case, so each case sees only its own damage.
        escreverArquivo(c.rejeitos, caso.csv);
        escreverArquivo(estado, caso.estado);
        QString saida, erro;
        EXPECT_EQ(c.executar({QStringLiteral("--retry"), c.rejeitos}, &saida, &erro), 2);
        EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.mensagem))) << erro.toStdString();
        // Every message must carry the rejects path, so the technician knows which file to look
        // at.
        EXPECT_TRUE(erro.contains(c.rejeitos)) << erro.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("gravados"))) << saida.toStdString();
    }
}

TEST(RetryCli, ARejectsFileThatCannotBeWrittenIsAnErrorNotASuccess) {
    Cenario c;
    // A "folder" that is a file: no user, root included, can create anything under it.
    const QString arquivo = c.b.pasta() + QStringLiteral("/nao-e-pasta");
    // The target's parent is a regular file, so creating r.csv under it fails for any user.
    escreverArquivo(arquivo, "x");
    QString saida, erro;
    EXPECT_EQ(c.executar({QStringLiteral("--rejects"), arquivo + QStringLiteral("/r.csv")}, &saida, &erro), 2);
    EXPECT_TRUE(erro.contains(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("rejeitados gravados"))) << saida.toStdString();

    // A full disk, where the test may make a small one.
    const QString pequeno = c.b.pasta() + QStringLiteral("/cheio");
    QDir().mkpath(pequeno);
    // Mounting needs privileges the test may lack; without them the full-disk half is skipped,
    // while the first half has already run.
    if (::mount("tmpfs", pequeno.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no small filesystem can be mounted here";
    // 15 KiB of filler fills nearly all of the 16 KiB filesystem, leaving too little room for the
    // rejects file.
    escreverArquivo(pequeno + QStringLiteral("/enche"), QByteArray(15 * 1024, 'x'));
    const int codigo = c.executar({QStringLiteral("--rejects"), pequeno + QStringLiteral("/r.csv")}, &saida, &erro);
    // Checked before unmounting, since after the unmount the path shows the empty folder
    // underneath instead.
    const bool existe = QFile::exists(pequeno + QStringLiteral("/r.csv"));
    ::umount(pequeno.toLocal8Bit().constData());
    EXPECT_EQ(codigo, 2) << saida.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("rejeitados gravados"))) << saida.toStdString();
    // A failed write must leave no partial rejects file behind.
    EXPECT_FALSE(existe);
}

TEST(RetryCli, TheRejectsAndTheStateAreReadableByTheirOwnerOnly) {
    Cenario c;
    c.rejeitarECorrigir();
    for (const QString& arquivo : {c.rejeitos, c.rejeitos + QStringLiteral(".estado.json")}) {
        const QFileDevice::Permissions p = QFileInfo(arquivo).permissions();
        EXPECT_TRUE(p.testFlag(QFileDevice::ReadOwner)) << arquivo.toStdString();
        // None of group or other read or write may be set, whatever the process umask would allow.
        EXPECT_FALSE(
            p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << arquivo.toStdString();
    }
}

TEST(RetryCli, PasswordsComeFromAFileOrTheEnvironmentAndAnOptionIsWarnedAbout) {
    Cenario c;
    const QString senha = c.b.pasta() + QStringLiteral("/senha");
    escreverArquivo(senha, "segredo\n");
    const QStringList rejeitos{QStringLiteral("--rejects"), c.rejeitos};
    QString saida, erro;
    // The embedded engine checks no password, so each way must be accepted and only the option
    // warned about.
    QFile::setPermissions(senha, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Exit 3 because the customer is still refused; the password options do not change the
    // outcome.
    EXPECT_EQ(c.executar(rejeitos + QStringList{QStringLiteral("--dest-password-file"), senha}, &saida, &erro), 3);
    EXPECT_FALSE(erro.contains(QStringLiteral("lista de processos"))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("outros usuários"))) << erro.toStdString();
    // A password file other users can read is warned about, by name, and still used.
    QFile::setPermissions(senha, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(c.executar(rejeitos + QStringList{QStringLiteral("--dest-password-file"), senha}, &saida, &erro), 3);
    // The warning names the file but never echoes its contents, checked just below.
    EXPECT_TRUE(erro.contains(QStringLiteral("o arquivo de senha %1 pode ser lido por outros usuários").arg(senha)))
        << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("segredo")));
    EXPECT_EQ(
        c.executar(rejeitos + QStringList{QStringLiteral("--dest-password"), QStringLiteral("segredo")}, &saida, &erro),
        3);
    EXPECT_TRUE(erro.contains(QStringLiteral("--dest-password fica visível na lista de processos")))
        << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("segredo")));
    // A missing password file is an error, exit 2, and not a silent fallback to no password.
    EXPECT_EQ(c.executar(rejeitos + QStringList{QStringLiteral("--dest-password-file"),
                                                c.b.pasta() + QStringLiteral("/nenhum")},
                         &saida, &erro),
              2);
    EXPECT_TRUE(erro.contains(QStringLiteral("arquivo de senha"))) << erro.toStdString();

    // Each subcommand's help exits 0 and begins with a usage line naming that subcommand.
    for (const char* comando : {"import", "sibling", "demo", "dbf"}) {
        SCOPED_TRACE(comando);
        EXPECT_EQ(
            runProgram(testsupport::cliPath(), {QString::fromLatin1(comando), QStringLiteral("--help")}, &saida, &erro),
            0);
        EXPECT_TRUE(saida.startsWith(QStringLiteral("uso: transmuta-cli ") + QString::fromLatin1(comando)))
            << saida.toStdString();
    }
}

}  // namespace
