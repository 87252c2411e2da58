// The engine's errors a technician meets, provoked on real databases and read in the program's
// words: the sentence names the table, the column and the value, and the engine's text follows;
// a database that cannot be opened is named with what is wrong with it.

#include "platform/Db.h"
#include "platform/ErrosMotor.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <functional>

namespace {

// The message of the error `acao` raises (empty when it raises none).
QString erroDe(const std::function<void()>& acao) {
    // Only DbError is caught, so any other exception escapes and fails the test. The text returned
    // is mensagemDoErro's, not the raw message.
    try {
        acao();
    } catch (const DbError& e) {
        return mensagemDoErro(e);
    }
    return {};
}

struct Caso {
    const char* nome;
    const char* sql;
    const char* frase;  // the sentence the program says
};

TEST(ErrosMotor, TheEngineRefusalsOfARowAreToldWithTableColumnAndValue) {
    testsupport::TempDir pasta;
    // CLIENTES has a primary key on CODIGO, a foreign key GRUPO into GRUPOS, a NOT NULL NOME of 10
    // characters and a NUMERIC(4,2) LIMITE. Its one row (12, ANA, group 1) is what the cases
    // collide with.
    auto db = testsupport::createFirebird(pasta.file(QStringLiteral("erros.fdb")));
    testsupport::runScript(*db, QStringLiteral("CREATE TABLE GRUPOS (CODIGO INTEGER NOT NULL PRIMARY KEY);"
                                               "CREATE TABLE CLIENTES (CODIGO INTEGER NOT NULL, NOME VARCHAR(10) "
                                               "NOT NULL, GRUPO INTEGER, LIMITE NUMERIC(4,2), "
                                               "CONSTRAINT PK_CLIENTES PRIMARY KEY (CODIGO), "
                                               "CONSTRAINT FK_CLIENTES_GRUPO FOREIGN KEY (GRUPO) REFERENCES GRUPOS);"
                                               "INSERT INTO GRUPOS VALUES (1);"
                                               "INSERT INTO CLIENTES VALUES (12, 'ANA', 1, 0);"));
    // Code 12 is repeated and group 7 is absent. Deleting GRUPOS hits ANA's reference. 'UM NOME
    // LONGO DEMAIS' has 20 characters against 10, 123456 is above NUMERIC(4,2)'s 99.99, and 'doze'
    // is not an integer.
    const Caso casos[] = {
        {"primary key", "INSERT INTO CLIENTES VALUES (12, 'BETO', NULL, 0)",
         "Código 12 repetido em Clientes: já existe um registro com esse código"},
        {"foreign key", "INSERT INTO CLIENTES VALUES (13, 'BETO', 7, 0)",
         "Grupo 7 de Clientes não existe no cadastro a que se refere"},
        {"foreign key on delete", "DELETE FROM GRUPOS",
         "O registro não pode ser removido: há registros de Clientes que se referem a ele"},
        {"not null", "INSERT INTO CLIENTES VALUES (14, NULL, NULL, 0)", "Nome de Clientes não pode ficar vazio"},
        {"string too long", "INSERT INTO CLIENTES VALUES (15, 'UM NOME LONGO DEMAIS', NULL, 0)",
         "Texto longo demais: a coluna de destino aceita 10 caracteres e o valor tem 20"},
        {"numeric overflow", "INSERT INTO CLIENTES VALUES (16, 'CAIO', NULL, 123456)",
         "Número grande demais para a coluna de destino"},
        {"conversion", "INSERT INTO CLIENTES VALUES ('doze', 'DORA', NULL, 0)",
         "O valor \"doze\" não é do tipo da coluna de destino (número ou data)"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString mensagem = erroDe([&] { db->execute(QString::fromUtf8(caso.sql)); });
        ASSERT_FALSE(mensagem.isEmpty());
        // The sentence must be followed at once by " (texto do banco: ", so the engine's text is
        // appended to the sentence, not replacing it.
        EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(caso.frase) + QStringLiteral(" (texto do banco: ")))
            << mensagem.toStdString();
        // The engine's own text stays, for support; told once, it is not told again.
        EXPECT_TRUE(mensagem.contains(QStringLiteral("texto do banco:")));
        EXPECT_EQ(traduzirErroMotor(mensagem), mensagem);
    }
}

TEST(ErrosMotor, ALockHeldByAnotherAttachmentIsToldAsSuch) {
    testsupport::TempDir pasta;
    const QString caminho = pasta.file(QStringLiteral("trava.fdb"));
    auto db = testsupport::createFirebird(caminho);
    testsupport::runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);"
                                               "INSERT INTO T VALUES (1);"));
    // A second attachment updates the only row in a transaction it does not commit, so the first
    // attachment's update of that row meets its lock.
    auto outra = testsupport::openFirebird(caminho);
    outra->startTransaction();
    outra->execute(QStringLiteral("UPDATE T SET ID = 1"));
    const QString mensagem = erroDe([&] { db->execute(QStringLiteral("UPDATE T SET ID = 2")); });
    // The rollback comes only after the conflicting update has failed, so the lock is held while
    // it runs.
    outra->rollback();
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Outro programa ou usuário está alterando os mesmos registros")))
        << mensagem.toStdString();
}

TEST(ErrosMotor, AFileThatIsMissingAFolderOrNoDatabaseIsNamed) {
    testsupport::TempDir pasta;
    QFile texto(pasta.file(QStringLiteral("texto.fdb")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' make a file that exists and ends in .fdb but holds no database.
    texto.write(QByteArray(8192, 'x'));
    texto.close();
    // Each case must name the path in quotes and the reason, followed by " (" and the engine's
    // detail.
    const struct {
        QString caminho;
        QString frase;
    } casos[] = {
        {pasta.file(QStringLiteral("nada.fdb")), QStringLiteral("o arquivo não existe")},
        {pasta.path(), QStringLiteral("o caminho é uma pasta, não um arquivo de base")},
        {texto.fileName(), QStringLiteral("não é uma base Firebird")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caminho.toStdString());
        DbConnection c;
        c.setProtocol(QStringLiteral("firebird-2.0"));
        c.setDatabase(caso.caminho);
        const QString mensagem = erroDe([&] { c.connect(); });
        ASSERT_FALSE(mensagem.isEmpty());
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Não foi possível abrir a base \"%1\": ").arg(caso.caminho)))
            << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(caso.frase + QStringLiteral(" ("))) << mensagem.toStdString();
        // Worded once: the translation leaves the connection's own sentence alone.
        EXPECT_FALSE(mensagem.contains(QStringLiteral("texto do banco"))) << mensagem.toStdString();
    }
}

TEST(ErrosMotor, AServerThatRefusesTheConnectionOrThePasswordIsNamed) {
    // This test runs only against a server named in TRANSMUTA_FB_SERVER, with the password from
    // TRANSMUTA_FB_PASSWORD.
    const QString servidor = qEnvironmentVariable("TRANSMUTA_FB_SERVER");
    if (servidor.isEmpty()) GTEST_SKIP() << "TRANSMUTA_FB_SERVER not set";
    testsupport::TempDir pasta;
    const QString caminho = pasta.file(QStringLiteral("servidor.fdb"));
    // The database is created and disconnected at once; only its path is used below.
    testsupport::createFirebird(caminho)->disconnect();
    {
        DbConnection c;
        c.setProtocol(QStringLiteral("firebird-2.0"));
        c.setHost(servidor);
        // Port 1 is expected to refuse the connection, which must be told as a server that does
        // not answer.
        c.setPort(1);
        c.setUser(QStringLiteral("SYSDBA"));
        c.setPassword(qEnvironmentVariable("TRANSMUTA_FB_PASSWORD"));
        c.setDatabase(caminho);
        const QString mensagem = erroDe([&] { c.connect(); });
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Não foi possível abrir a base")) &&
                    mensagem.contains(QStringLiteral("o servidor não responde (")))
            << mensagem.toStdString();
    }
    {
        DbConnection c;
        c.setProtocol(QStringLiteral("firebird-2.0"));
        c.setHost(servidor);
        // Port 3050 with a wrong password must be told as a refused user or password.
        c.setPort(3050);
        c.setUser(QStringLiteral("SYSDBA"));
        c.setPassword(QStringLiteral("nao-e-a-senha"));
        c.setDatabase(caminho);
        const QString mensagem = erroDe([&] { c.connect(); });
        EXPECT_TRUE(mensagem.contains(QStringLiteral(": usuário ou senha recusados ("))) << mensagem.toStdString();
    }
}

// Texts the engine did not write, or written by another engine the program does not read, pass
// through untouched.
TEST(ErrosMotor, OtherTextsPassUntouched) {
    // An empty QString and an error text from another engine must come back exactly as given.
    for (const QString& texto : {QStringLiteral("Erro ao cadastrar unidades de medida"), QString(),
                                 QStringLiteral("ERROR: relation \"x\" does not exist")})
        EXPECT_EQ(traduzirErroMotor(texto), texto);
}

}  // namespace
