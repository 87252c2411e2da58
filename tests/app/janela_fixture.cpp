#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaSistema.h"
#include "app/ui/UPaginaSelecao.h"
#include "platform/Esvaziamento.h"
#include "sibling/UEsquemas.h"
#include "records/UGrade.h"
#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

void TMensagensTeste::mostrarMensagem(const QString& texto) {
    // Each dialog is logged in ditas with a prefix naming its kind, so a failing assertion can
    // print the whole sequence; the typed lists keep the bare text.
    ditas << QStringLiteral("msg: ") + texto;
    mensagens << texto;
}

void TMensagensTeste::mostrarErro(const QString& texto) {
    ditas << QStringLiteral("erro: ") + texto;
    erros << texto;
}

bool TMensagensTeste::perguntarSimNao(const QString& titulo, const QString& texto) {
    ditas << QStringLiteral("pergunta: ") + titulo + QStringLiteral(" | ") + texto;
    // Questions with the emptying title are answered by the esvaziar flag and take nothing from
    // respostas; any other question takes the next queued answer, and once the queue is empty
    // every answer is No.
    if (titulo == esvaziamento::titulo) return esvaziar;
    return respostas.isEmpty() ? false : respostas.takeFirst();
}

QString TMensagensTeste::escolherArquivo(const QString& inicio) {
    inicios << inicio;
    // Queued file names are handed out in order; once they run out the answer is an empty string.
    return arquivos.isEmpty() ? QString() : arquivos.takeFirst();
}

QString TMensagensTeste::escolherPasta(const QString& titulo, const QString& inicio) {
    inicios << inicio;
    ditas << QStringLiteral("pasta: ") + titulo;
    return pastas.isEmpty() ? QString() : pastas.takeFirst();
}

QString TMensagensTeste::escolherArquivoGravar(const QString& titulo, const QString& sugestao) {
    ditas << QStringLiteral("gravar: ") + titulo + QStringLiteral(" | ") + sugestao;
    return arquivosGravar.isEmpty() ? QString() : arquivosGravar.takeFirst();
}

QStringList TMensagensTeste::outras() const {
    QStringList restantes;
    for (const QString& dita : ditas)
        if (!dita.startsWith(QStringLiteral("pergunta: ") + esvaziamento::titulo)) restantes << dita;
    return restantes;
}

// Only the logs are cleared; queued answers, inicios and esvaziar stay as set.
void TMensagensTeste::limpar() {
    ditas.clear();
    mensagens.clear();
    erros.clear();
}

JanelaTeste::JanelaTeste(const QString& pastaPrograma, const QString& pastaUsuario) {
    // The program's own settings must not come from the machine running the tests.
    qputenv("TRANSMUTA_SETTINGS", pastas_.file(QStringLiteral("nenhum.ini")).toUtf8());
    // An empty argument puts the program folder at the temporary folder itself, and an empty user
    // folder becomes its "usuario" entry.
    pastaPrograma_ = pastaPrograma.isEmpty() ? pastas_.path() : pastaPrograma;
    janela_ = std::make_unique<TPrincipal>(&mensagens_);
    dm_ = std::make_unique<TDM>();
    dm_->ZConexaoDestino.setHost(QString());
    janela_->definirDM(dm_.get());
    janela_->definirConfig(TConfigArquivo(
        pastaPrograma_, pastaUsuario.isEmpty() ? pastas_.file(QStringLiteral("usuario")) : pastaUsuario));
}

JanelaTeste::~JanelaTeste() {
    // The window goes first, since it was handed a raw pointer to the data module.
    janela_.reset();
    dm_.reset();
}

void JanelaTeste::mostrar() {
    janela_->show();
    // processEvents lets show and layout events land before the test reads widget state.
    QApplication::processEvents();
}

void JanelaTeste::fechar() {
    janela_->close();
    QApplication::processEvents();
}

void JanelaTeste::avancar() { QTest::mouseClick(janela_->btnProximo, Qt::LeftButton); }

void JanelaTeste::voltar() { QTest::mouseClick(janela_->btnVoltar, Qt::LeftButton); }

void JanelaTeste::escolherTipo(int tipo) {
    QRadioButton* item = janela_->tsSistema->rgSistemas->botao(tipo);
    // The click lands 6 px from the left at half height, a point inside the button whatever its
    // width.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
}

void JanelaTeste::esperarPassagem() {
    // Polls for up to five minutes; a run still going then throws instead of hanging the test.
    if (!QTest::qWaitFor([this] { return !janela_->passagemEmCurso(); }, 300000))
        throw std::runtime_error("the run did not end");
    // One more pass delivers the updates queued as the run ended.
    QApplication::processEvents();
}

void JanelaTeste::definirCaminhos(const QString& origem, const QString& destino) {
    janela_->tsconfigurabase->edlDiretorioOrigem->setText(origem);
    janela_->tsconfigurabase->edlDiretorioDestino->setText(destino);
}

void JanelaTeste::entrarComOrigemSql(const QString& protocolo, const QString& origem, const QString& destino) {
    mostrar();
    avancar();
    // setEditText types into the protocol combo, so any protocol name can be given.
    janela_->tsconfigurabase->cbbProtocolo->setEditText(protocolo);
    definirCaminhos(origem, destino);
    avancar();
}

void JanelaTeste::entrarEntreProdutos(int tipo, const QString& origem, const QString& destino) {
    mostrar();
    escolherTipo(tipo);
    // Two clicks on Próximo move from the type page to the connection page whose password and
    // paths are filled next.
    avancar();
    avancar();
    // The Firebird password comes from TRANSMUTA_FB_PASSWORD, or a fixed default when it is unset
    // or empty.
    janela_->tsconfigurabase->edlsenha->setText(ambiente("TRANSMUTA_FB_PASSWORD", "plumtrove"));
    definirCaminhos(origem, destino);
    avancar();
}

void criarParProdutos(const QString& origem, const QString& destino) {
    // The source is populated and both bases disconnected, so no connection from here is left open
    // when the window opens them.
    auto o = esquemas::criarBase(esquemas::Produto::Balcao, origem);
    esquemas::popularBalcao(*o);
    o->disconnect();
    esquemas::criarBase(esquemas::Produto::Varejo, destino)->disconnect();
}

QString criarBaseFirebird(const QString& caminho) {
    testsupport::createFirebird(caminho);
    return caminho;
}

QString criarBaseSqlite(const QString& caminho, const QString& script) {
    // The layer opens existing SQLite files only; the file is made here.
    const QString nome = QStringLiteral("criarBaseSqlite");
    {
        // A named connection keeps it apart from the default one; the inner block ends every
        // QSqlDatabase copy before removeDatabase, which Qt needs to drop it without warnings.
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        banco.setDatabaseName(caminho);
        if (!banco.open()) throw DbError(banco.lastError().text());
        // An empty script creates a default clientes table.
        const QString texto =
            script.isEmpty() ? QStringLiteral("CREATE TABLE clientes (codigo INTEGER, nome VARCHAR(60))") : script;
        // Statements are split and run one by one; the first failing one throws DbError carrying
        // its own text.
        for (const QString& comando : DbScript::splitStatements(texto)) {
            QSqlQuery q(banco);
            if (!q.exec(comando)) throw DbError(q.lastError().text(), comando);
        }
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return caminho;
}

namespace {

// Built once by the static in criarDestinoVarejoApp and kept in a QTemporaryDir, which is removed
// when the static is destroyed at exit.
struct ModeloVarejoApp {
    QTemporaryDir dir;
    QString arquivo;
    ModeloVarejoApp() {
        arquivo = dir.filePath(QStringLiteral("modelo_varejo.fdb"));
        auto c = testsupport::createFirebird(arquivo);
        testsupport::runScriptFile(*c, QStringLiteral("varejo_cadastros.sql"));
        c->disconnect();
        // No disk flush at every commit: the record-by-record writes stay quick.
        testsupport::runProgram(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), arquivo,
                                                         QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    }
};

// Little-endian 16 bits: 97 gives bytes 0x61, 0x00; bits above the sixteenth are dropped.
QByteArray le16(int v) {
    QByteArray b(2, 0);
    b[0] = static_cast<char>(v & 0xff);
    b[1] = static_cast<char>((v >> 8) & 0xff);
    return b;
}

}  // namespace

QString criarDestinoVarejoApp(const QString& caminho) {
    static ModeloVarejoApp modelo;
    // QFile::copy refuses an existing target, so each call needs a fresh path.
    if (!QFile::copy(modelo.arquivo, caminho)) throw DbError(QStringLiteral("cannot copy ") + modelo.arquivo);
    // The copy is made readable and writable by its owner so the run can write to it.
    QFile(caminho).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return caminho;
}

void gravarDbf(const QString& caminho, const std::vector<CampoDbf>& campos, const std::vector<QStringList>& linhas,
               bool indiceDeProducao) {
    // One byte per record ahead of the fields holds the ' ' written before each row: fields of 10
    // and 8 give 19.
    int tamanhoRegistro = 1;
    for (const CampoDbf& c : campos) tamanhoRegistro += c.tamanho;
    // 32 bytes of header, 32 per field descriptor and one '\r' terminator: two fields give 97.
    const int tamanhoCabecalho = 32 + 32 * static_cast<int>(campos.size()) + 1;
    QByteArray b(32, 0);
    b[0] = 0x03;
    b[1] = 124;
    b[2] = 1;
    b[3] = 1;
    const quint32 n = static_cast<quint32>(linhas.size());
    // Row count, low byte first, in bytes 4 to 7.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((n >> (8 * i)) & 0xff);
    b.replace(8, 2, le16(tamanhoCabecalho));
    b.replace(10, 2, le16(tamanhoRegistro));
    b[28] = indiceDeProducao ? 1 : 0;
    b[29] = 0x03;  // Windows ANSI
    for (const CampoDbf& c : campos) {
        QByteArray d(32, 0);
        // Name, type letter and width fill the descriptor; the width is a single byte, so it must
        // stay below 256.
        d.replace(0, c.nome.size(), c.nome);
        d[11] = c.tipo;
        d[16] = static_cast<char>(c.tamanho);
        b += d;
    }
    b += '\r';
    for (const QStringList& linha : linhas) {
        b += ' ';
        for (size_t i = 0; i < campos.size(); ++i) {
            // Values are Latin-1, cut to the field width; N fields are padded on the left and
            // others on the right, so "7" in a 3-wide N field becomes "  7".
            QByteArray v = linha.value(static_cast<int>(i)).toLatin1().left(campos[i].tamanho);
            const QByteArray brancos(campos[i].tamanho - v.size(), ' ');
            b += campos[i].tipo == 'N' ? brancos + v : v + brancos;
        }
    }
    b += '\x1a';
    QFile f(caminho);
    // A short write counts as a failure just like a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        throw DbError(QStringLiteral("cannot write ") + caminho);
}

QStringList linhasFirebird(const QString& arquivo, const QString& sql) {
    auto c = testsupport::openFirebird(arquivo);
    DbQuery q(c.get());
    q.setSql(sql);
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next()) {
        QStringList colunas;
        // Each column is trimmed of padding and the row joined with '|', as in "1|ANA|SP".
        for (int i = 0; i < q.fieldCount(); ++i) colunas << q.field(i).asString().trimmed();
        linhas << colunas.join(QLatin1Char('|'));
    }
    q.close();
    c->disconnect();
    return linhas;
}

void clicarItem(QListWidget* lista, const QString& texto) {
    const QList<QListWidgetItem*> achados = lista->findItems(texto, Qt::MatchExactly);
    if (achados.isEmpty()) throw std::runtime_error(("no item " + texto).toStdString());
    // setCurrentItem selects without a mouse event; the first exact match wins, and no match
    // throws.
    lista->setCurrentItem(achados.first());
}

QStringList itensDe(const QListWidget* lista) {
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i) itens << lista->item(i)->text();
    return itens;
}

void clicar(QAbstractButton* botao) { QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(5, 5)); }

QString ambiente(const char* nome, const char* padrao) {
    const QString v = qEnvironmentVariable(nome);
    // An empty variable counts as unset and yields the default.
    return v.isEmpty() ? QString::fromLatin1(padrao) : v;
}

void ligar(TPaginaSelecaoFormatacao& s, const QString& destino, const QString& origem) {
    clicarItem(s.listaOrigemCampos, origem);
    clicarItem(s.listaDestinoCampos, destino);
    // rbnenhum is chosen before associating, so the pair is tied with that option instead of
    // auto-numbering.
    clicar(s.rbnenhum);
    clicar(s.btnAssociar);
}

void numerar(TPaginaSelecaoFormatacao& s) {
    // Same steps the tests use inline to auto-number CODIGO.
    clicarItem(s.listaDestinoCampos, QStringLiteral("CODIGO"));
    clicar(s.rbauto);
    clicar(s.btnAssociar);
}

int colunaDaGrade(const TGrade& grade, const QString& titulo) {
    // Cells are addressed column first, with the titles in row 0; answers -1 when no title
    // matches.
    for (int c = 0; c < grade.contarColunas(); ++c)
        if (grade.celula(c, 0) == titulo) return c;
    return -1;
}

QStringList celulasDaGrade(const TGrade& grade) {
    QStringList celulas;
    for (int r = 0; r < grade.contarLinhas(); ++r)
        for (int c = 0; c < grade.contarColunas(); ++c)
            celulas << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(grade.celula(c, r));
    return celulas;
}
