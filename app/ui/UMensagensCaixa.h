#pragma once

#include "app/core/UMensagens.h"

#include <QMessageBox>

class QWidget;

// A message box for the wizard's texts. A long path in them breaks only after its separators:
// Qt would also break it after each hyphen, which reads as a word cut in two. Ctrl+C copies the
// text as it was given, without the invisible marks that steer the breaking.
class TCaixaMensagem : public QMessageBox {
public:
    TCaixaMensagem(Icon icone, const QString& titulo, const QString& texto, StandardButtons botoes,
                   QWidget* pai = nullptr);

    // The text as the box lays it out: in every long word holding a path separator, a line may
    // break after each separator and nowhere else.
    static QString textoDaCaixa(const QString& texto);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QString original_;
};

// The wizard's answers to TMensagens: message boxes and file dialogs over the main window.
class TMensagensCaixa : public TMensagens {
public:
    explicit TMensagensCaixa(QWidget* janela = nullptr) : janela_(janela) {}
    void definirJanela(QWidget* janela) { janela_ = janela; }

    void mostrarMensagem(const QString& texto) override;
    void mostrarErro(const QString& texto) override;
    bool perguntarSimNao(const QString& titulo, const QString& texto) override;
    QString escolherArquivo(const QString& inicio = {}) override;
    QString escolherPasta(const QString& titulo, const QString& inicio = {}) override;
    QString escolherArquivoGravar(const QString& titulo, const QString& sugestao) override;

private:
    QWidget* janela_;
};
