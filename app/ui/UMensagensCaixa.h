#pragma once

#include "app/core/UMensagens.h"

class QWidget;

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
