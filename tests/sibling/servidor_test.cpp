// The product-to-product run with both databases opened through the Firebird server, where the
// source's rows come many per round trip and the destination's travel in blocks, against the
// same run on the embedded engine: the same destination, sequences included, and the same report
// of refused rows, in each direction, in mode 2.

#include "sibling/UConverterQuorvix.h"
#include "sibling/USql.h"
#include "tests/sibling/movimentos_fixture.h"
#include "tests/support/TestSupport.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kCrLf = QStringLiteral("\r\n");

std::unique_ptr<DbConnection> abrir(const QString& arquivo, bool peloServidor) {
    if (!peloServidor) return testsupport::openFirebird(arquivo);
    auto c = std::make_unique<DbConnection>();
    c->setHost(qEnvironmentVariable("TRANSMUTA_FB_SERVER"));
    c->setUser(QStringLiteral("SYSDBA"));
    c->setPassword(qEnvironmentVariable("TRANSMUTA_FB_PASSWORD"));
    c->setDatabase(arquivo);
    c->connect();
    return c;
}

struct Resultado {
    QString erros;
    QStringList mensagens;
    QStringList destino;
    QStringList geradores;
    std::unique_ptr<DbError> falha;  // what stopped the run, if anything did
    int seriais = -1;                // rows of SERIAL after a run that stopped
};

// Rows of registrations besides the fixture's, enough for many blocks, one of them refused by
// the destination's key (it repeats the code of the row before it under another serial).
void acrescentarSeriais(DbConnection& origem) {
    DbTransaction t(origem);
    DbScript s(&origem);
    s.setScript(QStringLiteral("INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES (:CODIGO, :SERIAL, :GRUPO);"));
    for (int k = 0; k < 1500; ++k) {
        s.setParam(0, QStringLiteral("%1").arg(k == 700 ? 1699 : 1000 + k, 8, 10, QLatin1Char('0')));
        s.setParam(1, QStringLiteral("SN-%1").arg(k));
        s.setParam(2, k % 3 ? QVariant(qint64(k % 3)) : QVariant());
        s.execute();
    }
    t.commit();
}

// What the run does at each batch of rows it writes (a test's way into the middle of a table).
using AoProgredir = std::function<void(const QString& etapa, qint64 lotes)>;

Resultado converter(int direcao, bool peloServidor, const AoProgredir& aoProgredir = {},
                    QString* destinoUsado = nullptr) {
    testsupport::TempDir dir;
    const bool paraVarejo = direcao == 1;
    const QString caminhoOrigem = dir.file(QStringLiteral("origem.fdb"));
    const QString caminhoDestino = dir.file(QStringLiteral("destino.fdb"));
    if (destinoUsado) *destinoUsado = caminhoDestino;
    movfix::copiarBase(paraVarejo ? movfix::Produto::Balcao : movfix::Produto::Varejo, true, caminhoOrigem);
    movfix::copiarBase(paraVarejo ? movfix::Produto::Varejo : movfix::Produto::Balcao, false, caminhoDestino);
    if (paraVarejo) {
        auto o = testsupport::openFirebird(caminhoOrigem);
        acrescentarSeriais(*o);
    }
    Resultado r;
    {
        auto o = abrir(caminhoOrigem, peloServidor);
        auto d = abrir(caminhoDestino, peloServidor);
        DbQuery queryOrigem(o.get());
        DbQuery queryDestino(d.get());
        DbScript processorOrigem(o.get());
        DbScript processorDestino(d.get());
        TConverterQuorvix conversor;
        conversor.definirModo(2);
        conversor.definirSistema(quint8(direcao));
        conversor.setQueryOrigem(&queryOrigem);
        conversor.setQueryDestino(&queryDestino);
        conversor.setProcessorOrigem(&processorOrigem);
        conversor.setProcessorDestino(&processorDestino);
        struct Progresso : TProgresso {
            void etapa(const QString& texto) override {
                atual = texto;
                lotes = 0;
            }
            // Asked at every batch of rows of a table.
            bool cancelamentoSolicitado() const override {
                if (aoProgredir) aoProgredir(atual, ++lotes);
                return false;
            }
            void mensagem(const QString& texto) override { mensagens << texto; }
            QString atual;
            mutable qint64 lotes = 0;
            QStringList mensagens;
            AoProgredir aoProgredir;
        } progresso;
        progresso.aoProgredir = aoProgredir;
        conversor.definirProgresso(&progresso);
        try {
            conversor.converter(r.erros);
        } catch (const DbError& e) {
            r.falha = std::make_unique<DbError>(e);
            r.seriais = testsupport::count(*abrir(caminhoDestino, peloServidor), QStringLiteral("SERIAL"));
        }
        r.mensagens = progresso.mensagens;
    }
    if (r.falha) return r;
    auto d = testsupport::openFirebird(caminhoDestino);
    TSql sql;
    sql.definirModo(2);
    sql.definirSistema(quint8(direcao));
    r.destino = movfix::retrato(*d, sql.retornarTabelas().split(kCrLf, Qt::SkipEmptyParts));
    for (const QString& g :
         movfix::coluna(*d, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                           "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
        r.geradores << g + QLatin1Char('=') +
                           testsupport::scalar(*d, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g));
    return r;
}

class PeloServidor : public ::testing::TestWithParam<int> {};

TEST_P(PeloServidor, DaOMesmoDestinoEORelatorioDoMotorEmbutido) {
    if (qEnvironmentVariable("TRANSMUTA_FB_SERVER").isEmpty())
        GTEST_SKIP() << "no Firebird server started for the tests";
    const int direcao = GetParam();
    Resultado embutido, servidor;
    ASSERT_DB(embutido = converter(direcao, false));
    ASSERT_DB(servidor = converter(direcao, true));
    EXPECT_TRUE(embutido.mensagens.isEmpty()) << embutido.mensagens.join('\n').toStdString();
    if (direcao == 1) {
        EXPECT_TRUE(embutido.erros.contains(QStringLiteral("CODIGO: 1699"))) << embutido.erros.toStdString();
    }
    EXPECT_EQ(servidor.mensagens, embutido.mensagens);
    EXPECT_EQ(servidor.erros, embutido.erros);
    EXPECT_EQ(servidor.geradores, embutido.geradores);
    ASSERT_EQ(servidor.destino.size(), embutido.destino.size());
    for (qsizetype i = 0; i < embutido.destino.size(); ++i) EXPECT_EQ(servidor.destino[i], embutido.destino[i]);
}

// The destination's attachment ended by the server's administrator while a table is written: the
// run stops with a failure of the database (the command line's exit 2), never with refused rows,
// and the table it was writing keeps what it had before the run.
TEST(PeloServidorConexaoPerdida, ParaARodadaEDeixaATabelaComoEstava) {
    if (qEnvironmentVariable("TRANSMUTA_FB_SERVER").isEmpty())
        GTEST_SKIP() << "no Firebird server started for the tests";
    std::unique_ptr<DbConnection> administrador;
    QString alvo;
    bool cortada = false;
    Resultado r;
    ASSERT_DB(r = converter(
                  1, true,
                  [&](const QString& etapa, qint64 lotes) {
                      if (cortada || !etapa.contains(QStringLiteral("SERIAL")) || lotes < 2) return;
                      administrador = abrir(alvo, true);
                      // Every attachment of the destination but the administrator's own.
                      administrador->execute(
                          QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                         "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
                      cortada = true;
                  },
                  &alvo));
    EXPECT_TRUE(cortada);
    ASSERT_TRUE(r.falha) << "the run ended although its connection was lost";
    EXPECT_TRUE(r.falha->isResourceFailure()) << r.falha->message().toStdString();
    EXPECT_FALSE(r.erros.contains(QStringLiteral("SERIAL"))) << r.erros.toStdString();
    EXPECT_EQ(r.seriais, 0);
}

INSTANTIATE_TEST_SUITE_P(Direcoes, PeloServidor, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "ParaVarejo" : "ParaBalcao"; });

}  // namespace
