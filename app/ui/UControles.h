#pragma once

#include <QHash>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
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

// Controls placed by pixel that follow their page when it grows: a grid takes the new room, a
// button keeps its distance from the right and bottom edges. The page's size when the first
// control is tied is its starting size; each control keeps, for what it is tied by, the
// position or size it had then (or was last given through definirBase).
class TAncoras : public QObject {
public:
    enum Modo { Largura = 1, Altura = 2, Direita = 4, Abaixo = 8 };
    explicit TAncoras(QWidget* pagina, QSize base = {});
    void ancorar(QWidget* controle, int modos);
    // A control moved or resized by its page (the result table when a note shows): the new
    // place counts for the starting size.
    void definirBase(QWidget* controle, const QRect& geometria);
    void aplicar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Ancora {
        QPointer<QWidget> controle;
        int modos = 0;
        QRect base;
    };
    QWidget* pagina_;
    QSize base_;
    QList<Ancora> ancoras_;
};

}  // namespace controles
