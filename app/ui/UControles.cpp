#include "app/ui/UControles.h"

#include "app/core/UMensagens.h"
#include "records/UAssociacoes.h"
#include "platform/Db.h"

namespace controles {

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int largura, int altura) {
    auto* r = new QLabel(texto, pai);
    const QSize dica = r->sizeHint();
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
    QLabel* r = rotulo(pai, texto, x, 0);
    r->move(x, y - r->height() - 3);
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
    try {
        acao();
    } catch (const std::exception& erro) {
        mensagens.mostrarErro(mensagemDoErro(erro));
    }
}

}  // namespace controles
