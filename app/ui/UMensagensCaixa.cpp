#include "app/ui/UMensagensCaixa.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void TMensagensCaixa::mostrarMensagem(const QString& texto) {
    QMessageBox caixa(QMessageBox::NoIcon, QApplication::applicationDisplayName(), texto,
                      QMessageBox::Ok, janela_);
    caixa.exec();
}

void TMensagensCaixa::mostrarErro(const QString& texto) {
    QMessageBox caixa(QMessageBox::Critical, QApplication::applicationDisplayName(), texto,
                      QMessageBox::Ok, janela_);
    caixa.exec();
}

bool TMensagensCaixa::perguntarSimNao(const QString& titulo, const QString& texto) {
    QMessageBox caixa(QMessageBox::Information, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                      janela_);
    return caixa.exec() == QMessageBox::Yes;
}

QString TMensagensCaixa::escolherArquivo() {
    return QFileDialog::getOpenFileName(janela_);
}

QString TMensagensCaixa::escolherPasta(const QString& titulo) {
    return QFileDialog::getExistingDirectory(janela_, titulo);
}
