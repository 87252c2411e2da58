#include "app/ui/UMensagensCaixa.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The caption of the simple and error boxes: the program's title.
const QString tituloPrograma = QStringLiteral("Transmuta");

// Where a dialog opens: the folder of the path its field holds, or the user's home.
QString pastaInicial(const QString& caminho) {
    const QString texto = caminho.trimmed();
    if (!texto.isEmpty()) {
        const QFileInfo info(texto);
        if (info.isDir()) return info.absoluteFilePath();
        if (info.exists() || QFileInfo(info.absolutePath()).isDir()) return info.absoluteFilePath();
    }
    return QDir::homePath();
}

}  // namespace

void TMensagensCaixa::mostrarMensagem(const QString& texto) {
    QMessageBox caixa(QMessageBox::NoIcon, tituloPrograma, texto, QMessageBox::Ok, janela_);
    caixa.exec();
}

void TMensagensCaixa::mostrarErro(const QString& texto) {
    QMessageBox caixa(QMessageBox::Critical, tituloPrograma, texto, QMessageBox::Ok, janela_);
    caixa.exec();
}

bool TMensagensCaixa::perguntarSimNao(const QString& titulo, const QString& texto) {
    QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, janela_);
    return caixa.exec() == QMessageBox::Yes;
}

QString TMensagensCaixa::escolherArquivo(const QString& inicio) {
    return QFileDialog::getOpenFileName(janela_, QString(), pastaInicial(inicio));
}

QString TMensagensCaixa::escolherPasta(const QString& titulo, const QString& inicio) {
    return QFileDialog::getExistingDirectory(janela_, titulo, pastaInicial(inicio));
}

QString TMensagensCaixa::escolherArquivoGravar(const QString& titulo, const QString& sugestao) {
    return QFileDialog::getSaveFileName(janela_, titulo, sugestao, QStringLiteral("Planilha CSV (*.csv)"));
}
