#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <exception>
#include <functional>

class TMensagens;

// Small builders for controls placed by pixel, as every page of the wizard is laid out.
namespace controles {

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int largura = -1, int altura = -1);
QPushButton* botao(QWidget* pai, const QString& texto, int x, int y, int largura, int altura);
// An edit with its caption just above it, the way the connection page shows its fields.
QLineEdit* edicaoRotulada(QWidget* pai, const QString& texto, int x, int y, int largura, int altura,
                          QLabel** rotuloCriado = nullptr);
// A bold caption of `pontos` points, centred in its box.
void fonteTitulo(QLabel* rotulo, int pontos = 12);

// Runs an event handler; an error that leaves it is shown in an error box, and the window goes
// on working.
void protegido(TMensagens& mensagens, const std::function<void()>& acao);

}  // namespace controles
