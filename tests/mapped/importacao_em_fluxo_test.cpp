// A table larger than several batches streamed through the import from a dBASE folder and from an
// SQL source; cancelling a pass between batches; an error of the database that stops the pass
// instead of refusing records; an error on either side of the writing while the next batches are
// being converted beside it.

#include "tests/mapped/import_fixture.h"
#include "mapped/UPrototipos.h"

#include "platform/Cancelamento.h"
#include "records/UCliente.h"
#include "records/UGrade.h"
#include "records/UVendedor.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace importfixture;

namespace {

constexpr int totalLinhas = 1700;  // four batches, the last one of 200
constexpr int linhaRecusada = 1650;

// CLI.DBF (dBASE III, no memo): COD N(6), NOME C(30), UF C(3); row `linhaRecusada` carries a
// state too long for the destination.
void escreverDbf(const QString& pasta) {
    struct Campo {
        const char* nome;
        char tipo;
        int tamanho;
    };
    const Campo campos[] = {{"COD", 'N', 6}, {"NOME", 'C', 30}, {"UF", 'C', 3}};
    const int tamanhoRegistro = 1 + 6 + 30 + 3;
    QByteArray dbf(32, '\0');
    dbf[0] = char(0x03);
    dbf[1] = 124;
    dbf[2] = 1;
    dbf[3] = 1;
    qToLittleEndian<quint32>(totalLinhas, dbf.data() + 4);
    qToLittleEndian<quint16>(quint16(32 + 32 * 3 + 1), dbf.data() + 8);
    qToLittleEndian<quint16>(quint16(tamanhoRegistro), dbf.data() + 10);
    for (const Campo& c : campos) {
        QByteArray d(32, '\0');
        std::memcpy(d.data(), c.nome, std::strlen(c.nome));
        d[11] = c.tipo;
        d[16] = char(c.tamanho);
        dbf += d;
    }
    dbf += '\r';
    for (int i = 1; i <= totalLinhas; ++i) {
        dbf += ' ';
        dbf += QByteArray::number(i).rightJustified(6, ' ');
        dbf += (QByteArray("CLIENTE ") + QByteArray::number(i)).leftJustified(30, ' ');
        dbf += QByteArray(i == linhaRecusada ? "SPX" : "SP ");
    }
    dbf += char(0x1A);
    QFile f(QDir(pasta).filePath(QStringLiteral("CLI.DBF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dbf);
}

void escreverOrigemSql(Bases& b) {
    b.naOrigem(QStringLiteral("CREATE TABLE CLI (COD INTEGER, NOME VARCHAR(30), UF VARCHAR(3));"
                              "SET TERM ^ ;"
                              "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                              "INSERT INTO CLI VALUES (:i, 'CLIENTE ' || :i, CASE WHEN :i = %2 THEN 'SPX' "
                              "ELSE 'SP' END); i = i + 1; END END^"
                              "SET TERM ; ^")
                   .arg(totalLinhas)
                   .arg(linhaRecusada));
}

// Counts what the pass tells between batches.
class AcompanhamentoLotes : public Acompanhamento {
public:
    void etapa(const QString& texto) override {
        Acompanhamento::etapa(texto);
        if (texto.startsWith(QStringLiteral("Convertendo "))) legenda = texto.mid(12);
    }
    void linhas(qint64 feitas, qint64 esperadas) override {
        (void)esperadas;
        gravados << legenda + QLatin1Char(':') + QString::number(feitas);
        if (cancelarEm == legenda && cancelamento) cancelamento->solicitar();
    }
    QString legenda;
    QStringList gravados;
    QString cancelarEm;
    TCancelamento* cancelamento = nullptr;
};

TEST(ImportacaoEmFluxo, SeveralBatchesFromDBaseAndSqlWithARefusalInTheLastBatch) {
    for (const bool dbase : {true, false}) {
        SCOPED_TRACE(dbase ? "dBASE" : "SQL");
        Bases b;
        testsupport::TempDir pasta;
        DbConnection conexaoDbase;
        std::unique_ptr<DbQuery> consultaDbase;
        QString tabela = QStringLiteral("CLI");
        if (dbase) {
            escreverDbf(pasta.path());
            conexaoDbase.setProtocol(QStringLiteral("dbase"));
            conexaoDbase.setDatabase(pasta.path());
            ASSERT_DB(conexaoDbase.connect());
            consultaDbase = std::make_unique<DbQuery>(&conexaoDbase);
            tabela = QStringLiteral("CLI.DBF");
        } else {
            escreverOrigemSql(b);
        }
        DbQuery& origem = dbase ? *consultaDbase : b.consultaOrigem();

        TPrototipos prototipos;
        prototipos.instanciarClasses();
        TGradeMemoria grade;
        AcompanhamentoLotes acompanhamento;
        TImportacao importacao(origem, b.consultaDestino(), b.processador(), grade, acompanhamento);
        importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
        associar(*prototipos.cliente->associacoes(), tabela,
                 {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                  coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
                  coluna(QStringLiteral("UF"), QStringLiteral("UF"))});

        ASSERT_EQ(importacao.iniciar(), TResultadoPassagem::ComCriticas)
            << (QStringList{importacao.erro()} + acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(b.contar(QStringLiteral("CLIENTES")), totalLinhas - 1);
        EXPECT_EQ(b.valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = %1").arg(linhaRecusada)),
                  QStringLiteral("0"));
        EXPECT_EQ(b.valor(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = %1").arg(totalLinhas)),
                  QStringLiteral("CLIENTE %1").arg(totalLinhas));
        ASSERT_EQ(grade.contarLinhas(), 2);
        EXPECT_EQ(grade.celula(1, 1), QString::number(linhaRecusada));
        EXPECT_EQ(importacao.sqlCriticas().size(), 1);
        EXPECT_TRUE(importacao.sqlCriticas().value(0).contains(QStringLiteral("'SPX'")));

        // Told between batches, not after the last one; the bar moves between its fixed
        // positions and never goes back.
        EXPECT_EQ(acompanhamento.gravados, (QStringList{QStringLiteral("Clientes:500"), QStringLiteral("Clientes:1000"),
                                                        QStringLiteral("Clientes:1500")}));
        QList<int> barra;
        for (const QString& e : acompanhamento.eventos)
            if (e.startsWith(QStringLiteral("bar:"))) barra << e.mid(4).toInt();
        const QList<int> fixas{0, 10, 50, 80, 90, 0};
        QList<int> entre;
        for (int posicao : barra)
            if (posicao > 10 && posicao < 50) entre << posicao;
        EXPECT_FALSE(entre.isEmpty()) << acompanhamento.eventos.join(' ').toStdString();
        EXPECT_TRUE(std::is_sorted(entre.begin(), entre.end()));
        QList<int> semEntre = barra;
        semEntre.removeIf([](int p) { return p > 10 && p < 50; });
        EXPECT_EQ(semEntre, fixas) << acompanhamento.eventos.join(' ').toStdString();
    }
}

// Customers done; sellers cancelled after their second batch: the sellers already in the
// destination stay exactly as they were, the customers stay written.
TEST(ImportacaoEmFluxo, ACancelRollsBackTheTableItInterruptedAndKeepsTheOnesDone) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE CLI (NOME VARCHAR(30));"
                       "INSERT INTO CLI VALUES ('ANA');"
                       "INSERT INTO CLI VALUES ('BETO');"
                       "CREATE TABLE VEND (NOME VARCHAR(30));"
                       "SET TERM ^ ;"
                       "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 1600) DO BEGIN "
                       "INSERT INTO VEND VALUES ('VENDEDOR ' || :i); i = i + 1; END END^"
                       "SET TERM ; ^"));
    ASSERT_DB(testsupport::runScript(b.destino(),
                                     QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) VALUES (71, 'ANTIGO');"
                                                    "INSERT INTO VENDEDOR (CODIGO, NOME) VALUES (72, 'VELHO');")));
    const QStringList vendedoresAntes = b.linhas(QStringLiteral("SELECT * FROM VENDEDOR ORDER BY CODIGO"));

    TPrototipos prototipos;
    prototipos.instanciarClasses();
    TGradeMemoria grade;
    AcompanhamentoLotes acompanhamento;
    TCancelamento cancelamento;
    acompanhamento.cancelamento = &cancelamento;
    acompanhamento.cancelarEm = QStringLiteral("Vendedores");
    TImportacao importacao(b.consultaOrigem(), b.consultaDestino(), b.processador(), grade, acompanhamento,
                           &cancelamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
    associar(*prototipos.cliente->associacoes(), QStringLiteral("CLI"),
             {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
    associar(*prototipos.vendedor->associacoes(), QStringLiteral("VEND"),
             {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});

    try {
        importacao.iniciar();
        FAIL() << "the pass was not cancelled";
    } catch (const ECancelado& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Importação cancelada. Tabelas concluídas: Clientes. A tabela "
                                               "Vendedores ficou como estava antes de começar."));
    }
    EXPECT_EQ(acompanhamento.gravados, QStringList{QStringLiteral("Vendedores:500")});
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1|ANA"), QStringLiteral("2|BETO")}));
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT * FROM VENDEDOR ORDER BY CODIGO")), vendedoresAntes);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                     "RDB$GENERATOR_NAME = 'GEN_TRANSMUTA'")),
              QStringLiteral("0"));
    EXPECT_TRUE(prototipos.cliente->associacoes()->convertida());
    EXPECT_FALSE(prototipos.vendedor->associacoes()->convertida());
    EXPECT_EQ(grade.contarColunas(), 1);
    EXPECT_EQ(acompanhamento.eventos.last(), QStringLiteral("bar:0"));
    EXPECT_FALSE(b.destino().inTransaction());

    // The same run goes on from the interrupted table once the cancel is withdrawn.
    cancelamento.reiniciar();
    acompanhamento.cancelarEm.clear();
    ASSERT_EQ(importacao.executarImportacao(), TResultadoPassagem::SemCriticas)
        << (QStringList{importacao.erro()} + acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.contar(QStringLiteral("VENDEDOR")), 1600);
    EXPECT_EQ(b.contar(QStringLiteral("CLIENTES")), 2);
}

// Another attachment holds uncommitted rows the import must write over: the database answers
// with a lock conflict, which is no fault of the record. The pass ends as an error, nothing is
// claimed refused, and the table is left as it was.
TEST(ImportacaoEmFluxo, ALockConflictStopsThePassAsAnErrorWithNothingRefused) {
    struct Caso {
        const char* nome;
        const char* bloqueio;  // run by the other attachment, left uncommitted
    };
    // A key the other transaction is inserting is no lock conflict: the destination refuses it
    // as a duplicate, which the record's correction can mend, so it is a reject like any other.
    const Caso casos[] = {
        // met by the emptying of the table (a row the other transaction is changing)
        {"changed row", "UPDATE VENDEDOR SET NOME = 'MUDANDO' WHERE CODIGO = 71"},
        {"deleted row", "DELETE FROM VENDEDOR WHERE CODIGO = 71"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Bases b;
        b.naOrigem(
            QStringLiteral("CREATE TABLE VEND (COD INTEGER, NOME VARCHAR(30));"
                           "SET TERM ^ ;"
                           "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 1600) DO BEGIN "
                           "INSERT INTO VEND VALUES (:i, 'VENDEDOR ' || :i); i = i + 1; END END^"
                           "SET TERM ; ^"));
        ASSERT_DB(testsupport::runScript(b.destino(),
                                         QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) VALUES (71, 'ANTIGO');")));
        const QStringList antes = b.linhas(QStringLiteral("SELECT * FROM VENDEDOR ORDER BY CODIGO"));

        auto outra = testsupport::openFirebird(b.caminhoDestino());
        outra->startTransaction();
        ASSERT_DB(outra->execute(QString::fromLatin1(caso.bloqueio)));

        TPrototipos prototipos;
        prototipos.instanciarClasses();
        TGradeMemoria grade;
        Acompanhamento acompanhamento;
        TImportacao importacao(b.consultaOrigem(), b.consultaDestino(), b.processador(), grade, acompanhamento);
        importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
        associar(*prototipos.vendedor->associacoes(), QStringLiteral("VEND"),
                 {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                  coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});

        EXPECT_EQ(importacao.iniciar(), TResultadoPassagem::Erro)
            << grade.celula(0, grade.contarLinhas() - 1).toStdString();
        ASSERT_FALSE(importacao.erro().isEmpty());
        EXPECT_TRUE(importacao.erro().contains(QStringLiteral("lock"), Qt::CaseInsensitive) ||
                    importacao.erro().contains(QStringLiteral("deadlock"), Qt::CaseInsensitive))
            << importacao.erro().toStdString();
        EXPECT_EQ(grade.contarColunas(), 1);
        EXPECT_TRUE(importacao.sqlCriticas().isEmpty());
        EXPECT_FALSE(prototipos.vendedor->associacoes()->convertida());
        EXPECT_FALSE(b.destino().inTransaction());
        outra->rollback();
        outra->disconnect();
        EXPECT_EQ(b.linhas(QStringLiteral("SELECT * FROM VENDEDOR ORDER BY CODIGO")), antes);
    }
}

// The source is read and converted while earlier batches are written: a row the source cannot
// give, or a write the database stops, ends the table as if each batch had waited for the one
// before. The batches before the fault are told, the table is rolled back to what it was, the
// error is the pass's, nothing is claimed refused, and nothing is left running.
TEST(ImportacaoEmFluxo, AFaultOnEitherSideOfTheWritingEndsTheTableAsItWas) {
    struct Caso {
        const char* nome;
        const char* origem;   // VEND as the source gives it
        const char* destino;  // run on the destination before the pass
        const char* outra;    // run by another attachment, left uncommitted
        const char* erro;     // in the pass's error
    };
    const Caso casos[] = {
        {"source row 1400 cannot be computed",
         "CREATE VIEW VEND (COD, NOME) AS SELECT COD, 'VENDEDOR ' || (100 / (COD - 1400)) FROM VEND_BASE", "", "",
         "divi"},
        {"writing row 1200 meets a lock", "CREATE VIEW VEND (COD, NOME) AS SELECT COD, NOME FROM VEND_BASE",
         "CREATE TABLE TRAVA (ID INTEGER);"
         "INSERT INTO TRAVA VALUES (1);"
         "SET TERM ^ ;"
         "CREATE TRIGGER VENDEDOR_TRAVA FOR VENDEDOR AFTER INSERT AS BEGIN "
         "IF (NEW.CODIGO = 1200) THEN UPDATE TRAVA SET ID = 2; END^"
         "SET TERM ; ^",
         "UPDATE TRAVA SET ID = 3", "lock"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Bases b;
        b.naOrigem(QStringLiteral("CREATE TABLE VEND_BASE (COD INTEGER, NOME VARCHAR(30));"
                                  "SET TERM ^ ;"
                                  "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 1700) DO BEGIN "
                                  "INSERT INTO VEND_BASE VALUES (:i, 'VENDEDOR ' || :i); i = i + 1; END END^"
                                  "SET TERM ; ^") +
                   QString::fromLatin1(caso.origem) + QLatin1Char(';'));
        ASSERT_DB(testsupport::runScript(b.destino(), QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) "
                                                                     "VALUES (71, 'ANTIGO');") +
                                                          QString::fromLatin1(caso.destino)));
        const QStringList antes = b.linhas(QStringLiteral("SELECT * FROM VENDEDOR ORDER BY CODIGO"));
        std::unique_ptr<DbConnection> outra;
        if (*caso.outra) {
            outra = testsupport::openFirebird(b.caminhoDestino());
            outra->startTransaction();
            ASSERT_DB(outra->execute(QString::fromLatin1(caso.outra)));
        }

        TPrototipos prototipos;
        prototipos.instanciarClasses();
        TGradeMemoria grade;
        AcompanhamentoLotes acompanhamento;
        TImportacao importacao(b.consultaOrigem(), b.consultaDestino(), b.processador(), grade, acompanhamento);
        importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
        associar(*prototipos.vendedor->associacoes(), QStringLiteral("VEND"),
                 {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                  coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});

        EXPECT_EQ(importacao.iniciar(), TResultadoPassagem::Erro);
        ASSERT_FALSE(importacao.erro().isEmpty()) << acompanhamento.mensagens.join('\n').toStdString();
        EXPECT_TRUE(importacao.erro().contains(QString::fromLatin1(caso.erro), Qt::CaseInsensitive))
            << importacao.erro().toStdString();
        EXPECT_EQ(acompanhamento.gravados,
                  (QStringList{QStringLiteral("Vendedores:500"), QStringLiteral("Vendedores:1000")}));
        EXPECT_EQ(grade.contarColunas(), 1);
        EXPECT_TRUE(importacao.sqlCriticas().isEmpty());
        EXPECT_FALSE(prototipos.vendedor->associacoes()->convertida());
        EXPECT_FALSE(b.destino().inTransaction());
        if (outra) {
            outra->rollback();
            outra->disconnect();
        }
        EXPECT_EQ(b.linhas(QStringLiteral("SELECT * FROM VENDEDOR ORDER BY CODIGO")), antes);
        EXPECT_EQ(b.valor(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                         "RDB$GENERATOR_NAME = 'GEN_TRANSMUTA'")),
                  QStringLiteral("0"));

        // The same pass runs whole once the fault is gone: the destination answers as before.
        if (!outra) continue;
        ASSERT_EQ(importacao.executarImportacao(), TResultadoPassagem::SemCriticas)
            << QStringList{importacao.erro()}.join('\n').toStdString();
        EXPECT_EQ(b.contar(QStringLiteral("VENDEDOR")), 1700);
    }
}

}  // namespace
