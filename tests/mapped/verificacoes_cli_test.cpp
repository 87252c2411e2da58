// transmuta-cli import checks what it reads before it writes, and ends honestly: association
// files it cannot read and ties to columns the source lacks stop it before the destination is
// touched; a retry file whose header is not its table's grid is refused before anything is sent;
// a refused stock row sent back unedited is the same row; a run that failed says so in its last
// lines; a rehearsal's rejects file holds every table's rejects.

#include "tests/mapped/import_fixture.h"

#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UVendedor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace importfixture;
using testsupport::runProgram;

namespace {

// Returns an empty string when the file cannot be opened, so a missing rejects file compares as
// empty instead of failing here.
QString lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Truncates first, so a shorter retry file leaves no tail of the longer content before it. A
// failed open only returns from this helper, and the calling test goes on.
void escreverArquivo(const QString& caminho, const QString& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo.toUtf8());
}

// Products (two with descriptions too long for the column) and customers, tied to the stock
// items and the customers; the command that imports them.
struct Loja {
    // Source and destination databases plus their folder; the databases are closed once setup has
    // been written.
    Bases b;
    // The folder where the association XML files are written; it is passed to the command.
    QString regras;
    // The CSV that --rejects writes and --retry reads back.
    QString rejeitos;
    // The base import arguments; each run adds its own options after them.
    QStringList comando;

    // colunaNome lets a test tie the stock NOME to a source column that does not exist. Products 2
    // and 3 get the 210-character description. Product 2 also has an empty unit, and product 3 an
    // empty barcode.
    explicit Loja(const QString& colunaNome = QStringLiteral("NOME")) {
        b.naOrigem(QStringLiteral("CREATE TABLE PRODUTOS (ID INTEGER, BAR VARCHAR(20), NOME VARCHAR(60), DESCR "
                                  "VARCHAR(300), UND VARCHAR(6));"
                                  "INSERT INTO PRODUTOS VALUES (1, '7891234567895', 'CANETA', 'AZUL', 'UN');"
                                  "INSERT INTO PRODUTOS VALUES (2, '123', 'LAPIS', '%1', '');"
                                  "INSERT INTO PRODUTOS VALUES (3, '', 'BORRACHA', '%1', 'CX');"
                                  "CREATE TABLE CAD (ID INTEGER, NOME VARCHAR(60));"
                                  "INSERT INTO CAD VALUES (1, 'ANA');")
                       .arg(QString(210, QLatin1Char('D'))));
        regras = b.pasta() + QStringLiteral("/regras");
        QDir().mkpath(regras);
        // Each record type's prototype supplies its associations. The stock ties are later found
        // in the rules folder as estoque.xml.
        TCliente cliente;
        salvar(cliente, QStringLiteral("Clientes"), QStringLiteral("CAD"),
               {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")),
                coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
        TEstoque estoque;
        salvar(estoque, QStringLiteral("estoque"), QStringLiteral("PRODUTOS"),
               {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")),
                coluna(QStringLiteral("BARRAS"), QStringLiteral("BAR")), coluna(QStringLiteral("NOME"), colunaNome),
                coluna(QStringLiteral("DESCRICAO"), QStringLiteral("DESCR")),
                coluna(QStringLiteral("UND_V"), QStringLiteral("UND"))});
        rejeitos = b.pasta() + QStringLiteral("/rejeitos.csv");
        comando = argumentosImportar(b.caminhoDestino(), b.caminhoOrigem(), regras);
        // Closed after all setup is written; destino() and the tests reopen the databases through
        // their own connections.
        b.fechar();
    }

    // Ties the prototype's associations to the source table, then sets the folder and the
    // destination table before salvarXML writes the file.
    void salvar(TBaseClass& prototipo, const QString& nome, const QString& tabela, const std::vector<Laco>& lacos) {
        associar(*prototipo.associacoes(), tabela, lacos);
        prototipo.associacoes()->definirCaminho(regras);
        prototipo.associacoes()->definirTabelaDestino(nome);
        prototipo.associacoes()->salvarXML();
    }

    int executar(const QStringList& extra, QString* saida, QString* erro) {
        // Returns the program's exit code. In the tests, 0 means every row was written, 3 means a
        // run with refused rows, and 2 means a run that stopped.
        return runProgram(testsupport::cliPath(), comando + extra, saida, erro);
    }

    // Rows of the registration tables and whether the run's lock table was ever made.
    QStringList destino() {
        // Row counts of four tables, plus whether TRANSMUTA_EXECUCAO exists as a relation (0 or
        // 1). Equal snapshots before and after a run show that nothing was emptied or written and
        // no lock table was made.
        auto c = testsupport::openFirebird(b.caminhoDestino());
        QStringList linhas;
        for (const char* tabela : {"CLIENTES", "ESTOQUE", "EST_ADICIONAIS", "UNIDADES"}) {
            linhas << QString::fromLatin1(tabela) + QLatin1Char('=') +
                          QString::number(testsupport::count(*c, QString::fromLatin1(tabela)));
        }
        linhas << QStringLiteral("trava=") +
                      testsupport::scalar(*c, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                             "RDB$RELATION_NAME = 'TRANSMUTA_EXECUCAO'"));
        return linhas;
    }
};

// estoque.xml is made unreadable in three ways: replaced by a folder, a link to a missing
// sumiu.xml, or a link to itself. Each must exit 2, name the path and the reason, skip the Nenhuma
// diferença line, and leave the destination as it was.
TEST(VerificacoesCli, AssociationFilesTheRunCannotReadOrWhoseTiesAreMissingStopItBeforeTheDestination) {
    struct Caso {
        const char* nome;
        std::function<void(Loja&, const QString& estoque)> preparar;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"a folder", [](Loja&, const QString& e) { QFile::remove(e), QDir().mkpath(e); }, {"é uma pasta"}},
        {"a link to nothing",
         [](Loja& l, const QString& e) {
             // The saved file is removed first, because symlink fails when the link path already
             // exists.
             QFile::remove(e);
             ASSERT_EQ(::symlink(QFile::encodeName(l.b.pasta() + QStringLiteral("/sumiu.xml")).constData(),
                                 QFile::encodeName(e).constData()),
                       0);
         },
         {"sumiu.xml", "não existe"}},
        {"a link to itself",
         [](Loja&, const QString& e) {
             QFile::remove(e);
             // The link's target is the link itself, so following it never reaches a file.
             ASSERT_EQ(::symlink(QFile::encodeName(e).constData(), QFile::encodeName(e).constData()), 0);
         },
         {"laço"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh Loja for each case, so no case sees databases a previous case touched.
        Loja l;
        const QString estoque = l.regras + QStringLiteral("/estoque.xml");
        caso.preparar(l, estoque);
        // Snapshot taken after the damage but before the run, so only the run's own effects are
        // compared.
        const QStringList antes = l.destino();
        QString saida, erro;
        EXPECT_EQ(l.executar({}, &saida, &erro), 2) << saida.toStdString();
        EXPECT_TRUE(erro.contains(estoque)) << erro.toStdString();
        for (const QString& parte : caso.esperado) EXPECT_TRUE(erro.contains(parte)) << erro.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("Nenhuma diferença"))) << saida.toStdString();
        EXPECT_EQ(l.destino(), antes);
    }

    // A tie to a column the source does not have: named with its file and its tie, found before
    // the customers (an earlier table) are emptied and before the lock table is made.
    Loja l(QStringLiteral("NAO_EXISTE"));
    const QStringList antes = l.destino();
    QString saida, erro;
    // Customers come before stock, yet the snapshot must stay equal, so the missing column is
    // found before any table is processed.
    EXPECT_EQ(l.executar({}, &saida, &erro), 2) << saida.toStdString();
    EXPECT_TRUE(erro.contains(l.regras + QStringLiteral("/estoque.xml"))) << erro.toStdString();
    // The error must name both the destination column and the source column that is missing.
    EXPECT_TRUE(erro.contains(QStringLiteral("NOME")) && erro.contains(QStringLiteral("NAO_EXISTE")))
        << erro.toStdString();
    EXPECT_EQ(l.destino(), antes);
}

TEST(VerificacoesCli, ARefusedStockRowSentBackUneditedIsTheSameRowAndCorrectedIsWritten) {
    Loja l;
    QString saida, erro;
    // The first run writes product 1 and refuses products 2 and 3, whose descriptions are too
    // long, exiting 3.
    ASSERT_EQ(l.executar({QStringLiteral("--rejects"), l.rejeitos}, &saida, &erro), 3) << erro.toStdString();
    const QString primeiro = lerArquivo(l.rejeitos);
    ASSERT_TRUE(primeiro.contains(QStringLiteral("DDDD"))) << primeiro.toStdString();

    // Unedited: the same two rows come back refused for the same reason, cell for cell.
    ASSERT_EQ(l.executar({QStringLiteral("--retry"), l.rejeitos}, &saida, &erro), 3) << erro.toStdString();
    // The whole file text must match, so the retry reproduces the same rows, reasons and cells.
    EXPECT_EQ(lerArquivo(l.rejeitos), primeiro);

    // The two descriptions shortened, nothing else touched: both written as typed.
    QString corrigido = primeiro;
    // Every run of 210 D's is replaced, including those in any other text of the file, such as
    // each row's SQL.
    corrigido.replace(QString(210, QLatin1Char('D')), QStringLiteral("CURTA"));
    escreverArquivo(l.rejeitos, corrigido);
    ASSERT_EQ(l.executar({QStringLiteral("--retry"), l.rejeitos}, &saida, &erro), 0) << erro.toStdString();
    auto c = testsupport::openFirebird(l.b.caminhoDestino());
    // Products 2 and 3, now with short descriptions.
    EXPECT_EQ(testsupport::scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE DESCRICAO = 'CURTA'")),
              QStringLiteral("2"));
    // Product 2's source unit is empty; after the retry its row must hold UN.
    EXPECT_EQ(testsupport::scalar(*c, QStringLiteral("SELECT UND_V FROM ESTOQUE WHERE CODIGO = 2")),
              QStringLiteral("UN"));
    // All three products, one from the first run and two from the retry, must have an
    // EST_ADICIONAIS row with these values.
    EXPECT_EQ(testsupport::scalar(*c, QStringLiteral("SELECT COUNT(*) FROM EST_ADICIONAIS WHERE ST = '000' AND "
                                                     "TRIBUTACAO = 'Normal' AND NCM = '' AND CF = '' AND "
                                                     "COALESCE(CSOSN, '') = ''")),
              QStringLiteral("3"));
}

TEST(VerificacoesCli, ARetryFileWhoseHeaderIsNotItsTablesGridIsRefusedBeforeAnythingIsSent) {
    Loja l;
    QString saida, erro;
    ASSERT_EQ(l.executar({QStringLiteral("--rejects"), l.rejeitos}, &saida, &erro), 3) << erro.toStdString();
    const QString bom = lerArquivo(l.rejeitos);
    // fim points at the first CRLF, so bom.mid(fim) keeps that line break and every data row after
    // the header.
    const qsizetype fim = bom.indexOf(QStringLiteral("\r\n"));
    const QString cabecalho = bom.left(fim);
    // Each case changes the header one way: NOME renamed, LOCALIZACAO dropped, or EXTRA added
    // after Erro. coluna is the name the error must mention.
    const struct {
        const char* caso;
        QString cabecalho;
        const char* coluna;
    } casos[] = {
        {"renamed", QString(cabecalho).replace(QStringLiteral(",NOME,"), QStringLiteral(",NOMEF,")), "NOMEF"},
        {"missing", QString(cabecalho).replace(QStringLiteral(",LOCALIZACAO,"), QStringLiteral(",")), "LOCALIZACAO"},
        {"unknown", QString(cabecalho).replace(QStringLiteral("Erro,"), QStringLiteral("Erro,EXTRA,")), "EXTRA"},
    };
    // One snapshot for all cases, since no refused retry may change the destination.
    auto antes = l.destino();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Guards that the replace matched; otherwise the case would retry with the untouched
        // header.
        ASSERT_NE(caso.cabecalho, cabecalho);
        // Only the header line changes; the data rows stay as the first run wrote them.
        escreverArquivo(l.rejeitos, caso.cabecalho + bom.mid(fim));
        EXPECT_EQ(l.executar({QStringLiteral("--retry"), l.rejeitos}, &saida, &erro), 2) << saida.toStdString();
        EXPECT_TRUE(erro.contains(l.rejeitos)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromLatin1(caso.coluna))) << erro.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("Nenhuma diferença"))) << saida.toStdString();
        EXPECT_EQ(l.destino(), antes);
    }
}

TEST(VerificacoesCli, AFailedRunSaysSoInItsLastLinesAndARehearsalKeepsEveryTablesRejects) {
    {
        Loja l;
        QString saida, erro;
        // A dry run with --rejects still writes the rejects file and exits 3.
        ASSERT_EQ(l.executar({QStringLiteral("--dry-run"), QStringLiteral("--rejects"), l.rejeitos}, &saida, &erro), 3)
            << erro.toStdString();
        const QString texto = lerArquivo(l.rejeitos);
        EXPECT_TRUE(texto.contains(QStringLiteral("Tabela,Estoque"))) << texto.toStdString();
        // Two refused rows, each carrying the 210-character description twice.
        EXPECT_EQ(texto.count(QString(210, QLatin1Char('D'))), 2 * 2) << texto.toStdString();  // cell and SQL
    }
    {
        // Rejects in two tables: one block each.
        Loja l;
        {
            auto c = testsupport::openFirebird(l.b.caminhoDestino());
            // The check refuses ANA, the only customer, so Clientes also gets a block in the
            // rejects file.
            testsupport::runScript(*c, QStringLiteral("ALTER TABLE CLIENTES ADD CONSTRAINT TESTE_RECUSA CHECK "
                                                      "(NOME <> 'ANA');"));
        }
        QString saida, erro;
        ASSERT_EQ(l.executar({QStringLiteral("--dry-run"), QStringLiteral("--rejects"), l.rejeitos}, &saida, &erro), 3)
            << erro.toStdString();
        const QString texto = lerArquivo(l.rejeitos);
        EXPECT_TRUE(texto.contains(QStringLiteral("Tabela,Clientes"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Tabela,Estoque"))) << texto.toStdString();
    }
    {
        // The units of measure cannot be rebuilt: the pass ends in an error after the stock items.
        Loja l;
        {
            auto c = testsupport::openFirebird(l.b.caminhoDestino());
            testsupport::runScript(*c, QStringLiteral("DROP TABLE UNIDADES;"));
        }
        const QString origem = l.b.caminhoOrigem();
        {
            auto c = testsupport::openFirebird(origem);
            // With every description short, no stock row is refused for length.
            testsupport::runScript(*c, QStringLiteral("UPDATE PRODUTOS SET DESCR = 'CURTA';"));
        }
        QString saida, erro;
        EXPECT_EQ(l.executar({}, &saida, &erro), 2) << saida.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("Nenhuma diferença"))) << saida.toStdString();
        // trimmed drops the trailing line break, so the last element is the final line of text.
        const QStringList linhas = saida.trimmed().split(QLatin1Char('\n'));
        ASSERT_GE(linhas.size(), 2);
        EXPECT_TRUE(linhas[linhas.size() - 2].startsWith(QStringLiteral("A execução terminou com erro: ")))
            << saida.toStdString();
        EXPECT_TRUE(linhas.last().contains(QStringLiteral("Clientes"))) << saida.toStdString();
    }
}

}  // namespace
