#include "app/ui/UMensagensCaixa.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>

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

TCaixaMensagem::TCaixaMensagem(Icon icone, const QString& titulo, const QString& texto, StandardButtons botoes,
                               QWidget* pai)
    : QMessageBox(icone, titulo, textoDaCaixa(texto), botoes, pai), original_(texto) {}

QString TCaixaMensagem::textoDaCaixa(const QString& texto) {
    // Short words fit any box as they are.
    static const QRegularExpression longas(QStringLiteral("[^\\s]{30,}"));
    static const QChar quebra(0x200B);  // zero-width space: a break allowed
    static const QChar junta(0x2060);   // word joiner: no break
    QString resultado;
    qsizetype desde = 0;
    auto m = longas.globalMatch(texto);
    while (m.hasNext()) {
        const auto achado = m.next();
        resultado += texto.mid(desde, achado.capturedStart() - desde);
        const QStringView palavra = achado.capturedView();
        if (!palavra.contains(QLatin1Char('/')) && !palavra.contains(QLatin1Char('\\'))) {
            resultado += palavra;
        } else {
            for (const QChar c : palavra) {
                if (c == QLatin1Char('-')) {
                    resultado += junta;
                    resultado += c;
                    resultado += junta;
                    continue;
                }
                resultado += c;
                if (c == QLatin1Char('/') || c == QLatin1Char('\\')) resultado += quebra;
            }
        }
        desde = achado.capturedEnd();
    }
    resultado += texto.mid(desde);
    return resultado;
}

void TCaixaMensagem::keyPressEvent(QKeyEvent* evento) {
    if (evento == QKeySequence::Copy) {
        QGuiApplication::clipboard()->setText(original_);
        return;
    }
    QMessageBox::keyPressEvent(evento);
}

void TMensagensCaixa::mostrarMensagem(const QString& texto) {
    TCaixaMensagem caixa(QMessageBox::NoIcon, tituloPrograma, texto, QMessageBox::Ok, janela_);
    caixa.exec();
}

void TMensagensCaixa::mostrarErro(const QString& texto) {
    TCaixaMensagem caixa(QMessageBox::Critical, tituloPrograma, texto, QMessageBox::Ok, janela_);
    caixa.exec();
}

bool TMensagensCaixa::perguntarSimNao(const QString& titulo, const QString& texto) {
    TCaixaMensagem caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, janela_);
    // Every question here stands before something that cannot be undone (emptying tables, throwing
    // corrections away, stopping a run): Enter alone must not say yes.
    caixa.setDefaultButton(QMessageBox::No);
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
