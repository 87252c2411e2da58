#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaSistema.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

void TMensagensTeste::mostrarMensagem(const QString& texto) {
    ditas << QStringLiteral("msg: ") + texto;
    mensagens << texto;
}

void TMensagensTeste::mostrarErro(const QString& texto) {
    ditas << QStringLiteral("erro: ") + texto;
    erros << texto;
}

bool TMensagensTeste::perguntarSimNao(const QString& titulo, const QString& texto) {
    ditas << QStringLiteral("pergunta: ") + titulo + QStringLiteral(" | ") + texto;
    return respostas.isEmpty() ? false : respostas.takeFirst();
}

QString TMensagensTeste::escolherArquivo() {
    return arquivos.isEmpty() ? QString() : arquivos.takeFirst();
}

QString TMensagensTeste::escolherPasta(const QString& titulo) {
    ditas << QStringLiteral("pasta: ") + titulo;
    return pastas.isEmpty() ? QString() : pastas.takeFirst();
}

void TMensagensTeste::limpar() {
    ditas.clear();
    mensagens.clear();
    erros.clear();
}

JanelaTeste::JanelaTeste(const QString& pastaPrograma, const QString& pastaUsuario) {
    // The program's own settings must not come from the machine running the tests.
    qputenv("TRANSMUTA_SETTINGS", pastas_.file(QStringLiteral("nenhum.ini")).toUtf8());
    pastaPrograma_ = pastaPrograma.isEmpty() ? pastas_.path() : pastaPrograma;
    janela_ = std::make_unique<TPrincipal>(&mensagens_);
    dm_ = std::make_unique<TDM>();
    dm_->ZConexaoDestino.setHost(QString());
    janela_->definirDM(dm_.get());
    janela_->definirConfig(TConfigArquivo(
        pastaPrograma_,
        pastaUsuario.isEmpty() ? pastas_.file(QStringLiteral("usuario")) : pastaUsuario));
}

JanelaTeste::~JanelaTeste() {
    janela_.reset();
    dm_.reset();
}

void JanelaTeste::mostrar() {
    janela_->show();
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
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
}

void JanelaTeste::definirCaminhos(const QString& origem, const QString& destino) {
    janela_->tsconfigurabase->edlDiretorioOrigem->setText(origem);
    janela_->tsconfigurabase->edlDiretorioDestino->setText(destino);
}

QString criarBaseFirebird(const QString& caminho) {
    testsupport::createFirebird(caminho);
    return caminho;
}

QString criarBaseSqlite(const QString& caminho, const QString& script) {
    // The layer opens existing SQLite files only; the file is made here.
    const QString nome = QStringLiteral("criarBaseSqlite");
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        banco.setDatabaseName(caminho);
        if (!banco.open())
            throw DbError(banco.lastError().text());
        const QString texto = script.isEmpty()
                                  ? QStringLiteral("CREATE TABLE clientes (codigo INTEGER, nome VARCHAR(60))")
                                  : script;
        for (const QString& comando : DbScript::splitStatements(texto)) {
            QSqlQuery q(banco);
            if (!q.exec(comando))
                throw DbError(q.lastError().text(), comando);
        }
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return caminho;
}
