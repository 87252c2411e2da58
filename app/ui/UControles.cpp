/*
 * Builds labels, buttons and captioned edits at fixed pixel positions, turns a std::exception
 * thrown by an event handler into an error box, and keeps tied controls in step with their page.
 * TAncoras watches its page's resize events and, on each one, recomputes every tied control from
 * the geometry recorded when it was tied, so repeated resizes never pile up. Controls are held
 * through QPointer, so one deleted after being tied is skipped.
 */
#include "app/ui/UControles.h"

#include <QEvent>

#include <algorithm>

#include "app/core/UMensagens.h"
#include "records/UAssociacoes.h"
#include "platform/Db.h"

namespace controles {

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int largura, int altura) {
    auto* r = new QLabel(texto, pai);
    const QSize dica = r->sizeHint();
    // A negative width or height takes the label's own size hint, so a caption gets just the room
    // its text needs.
    r->setGeometry(x, y, largura < 0 ? dica.width() : largura, altura < 0 ? dica.height() : altura);
    return r;
}

QPushButton* botao(QWidget* pai, const QString& texto, int x, int y, int largura, int altura) {
    auto* b = new QPushButton(texto, pai);
    b->setGeometry(x, y, largura, altura);
    return b;
}

QLineEdit* edicaoRotulada(QWidget* pai, const QString& texto, int x, int y, int largura, int altura,
                          QLabel** rotuloCriado) {
    auto* e = new QLineEdit(pai);
    e->setGeometry(x, y, largura, altura);
    // The caption is first made at y 0 only to learn its height. It is then moved so its bottom
    // sits 3 pixels above the edit: a 16-pixel caption over an edit at y 34 lands at y 15.
    QLabel* r = rotulo(pai, texto, x, 0);
    r->move(x, y - r->height() - 3);
    // A shortcut marked in the caption moves focus to the edit.
    r->setBuddy(e);
    if (rotuloCriado) *rotuloCriado = r;
    return e;
}

void fonteTitulo(QLabel* rotulo, int pontos) {
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    fonte.setPointSize(pontos);
    rotulo->setFont(fonte);
    rotulo->setAlignment(Qt::AlignCenter);
}

void protegido(TMensagens& mensagens, const std::function<void()>& acao) {
    // Only std::exception is caught; anything else thrown still leaves the handler.
    try {
        acao();
    } catch (const std::exception& erro) {
        mensagens.mostrarErro(mensagemDoErro(erro));
    }
}

TAncoras::TAncoras(QWidget* pagina, QSize base) : QObject(pagina), pagina_(pagina), base_(base) {
    pagina->installEventFilter(this);
}

void TAncoras::ancorar(QWidget* controle, int modos) {
    // The first control tied without a base size fixes the starting size as the page's current
    // size.
    if (!base_.isValid()) base_ = pagina_->size();
    ancoras_.append({controle, modos, controle->geometry()});
}

void TAncoras::definirBase(QWidget* controle, const QRect& geometria) {
    for (Ancora& a : ancoras_)
        if (a.controle == controle) a.base = geometria;
    controle->setGeometry(geometria);
    aplicar();
}

void TAncoras::aplicar() {
    if (!base_.isValid()) return;
    // Growth is measured from the starting size and never goes below zero, so a page shrunk below
    // it leaves controls at their base geometry. With a base width of 700 and a page of 900, dl is
    // 200: a Direita control at x 600 moves to 800, and a Largura control 300 wide becomes 500.
    const int dl = std::max(0, pagina_->width() - base_.width());
    const int da = std::max(0, pagina_->height() - base_.height());
    for (const Ancora& a : ancoras_) {
        if (!a.controle) continue;
        QRect g = a.controle->geometry();
        if (a.modos & Largura) g.setWidth(a.base.width() + dl);
        if (a.modos & Altura) g.setHeight(a.base.height() + da);
        if (a.modos & Direita) g.moveLeft(a.base.x() + dl);
        if (a.modos & Abaixo) g.moveTop(a.base.y() + da);
        a.controle->setGeometry(g);
    }
}

bool TAncoras::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == pagina_ && evento->type() == QEvent::Resize) aplicar();
    // The base filter's answer is passed on, so the resize still reaches the page itself.
    return QObject::eventFilter(objeto, evento);
}

}  // namespace controles
