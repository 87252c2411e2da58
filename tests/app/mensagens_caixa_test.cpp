// A message box holding a long path: laid out by Qt's own line breaker at many widths, the path
// breaks only after its separators, never at a hyphen inside a name; Ctrl+C copies the text as
// it was given.

#include "app/ui/UMensagensCaixa.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString caminho =
    QStringLiteral("/tmp/transmuta-demo-20261215/lojas/filial-centro-sao-paulo-2026/dados/VAREJO_R7_LOJA_CENTRO.FDB");
const QString texto = QStringLiteral("Erro ao abrir a base de destino %1: o arquivo não existe.").arg(caminho);

// The characters each line ends with, the text laid out as a word-wrapped label lays it out.
QStringList finsDeLinha(const QString& t, const QFont& fonte, int largura) {
    QTextLayout layout(t, fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(opcao);
    layout.beginLayout();
    QStringList fins;
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(largura);
        QString conteudo = t.mid(linha.textStart(), linha.textLength());
        conteudo.remove(QChar(0x200B)).remove(QChar(0x2060));
        fins << conteudo.trimmed().right(1);
    }
    layout.endLayout();
    return fins;
}

TEST(MensagensCaixa, UmCaminhoLongoQuebraSoDepoisDosSeparadores) {
    const QString mostrado = TCaixaMensagem::textoDaCaixa(texto);
    EXPECT_EQ(QString(mostrado).remove(QChar(0x200B)).remove(QChar(0x2060)), texto);

    const QFont fonte = QApplication::font();
    bool cortadoNoHifen = false;
    for (int largura = 150; largura <= 600; largura += 25) {
        // As given, Qt breaks the path after a hyphen at some widths: the cut the technician saw.
        cortadoNoHifen = cortadoNoHifen || finsDeLinha(texto, fonte, largura).contains(QStringLiteral("-"));
        for (const QString& fim : finsDeLinha(mostrado, fonte, largura))
            EXPECT_NE(fim, QStringLiteral("-")) << "largura " << largura;
    }
    EXPECT_TRUE(cortadoNoHifen);

    // Words without a separator, and short texts, are left as they are.
    for (const QString& outro :
         {QStringLiteral("Código 12 repetido em Clientes: já existe um cliente com esse código."),
          QStringLiteral("violation_of_PRIMARY_or_UNIQUE_KEY_constraint_PK_CLIENTES"),
          QStringLiteral("Pasta /srv/a-b."), QString()})
        EXPECT_EQ(TCaixaMensagem::textoDaCaixa(outro), outro);
}

TEST(MensagensCaixa, CtrlCCopiaOTextoComoFoiDado) {
    TCaixaMensagem caixa(QMessageBox::Critical, QStringLiteral("Transmuta"), texto, QMessageBox::Ok);
    caixa.show();
    QApplication::processEvents();
    QTest::keyClick(&caixa, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), texto);
    caixa.hide();
}

// Every yes/no question stands before something that cannot be undone: Enter alone says no.
TEST(MensagensCaixa, EnterNumaPerguntaRespondeNao) {
    TMensagensCaixa mensagens;
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, [&enter] {
        if (QWidget* caixa = QApplication::activeModalWidget()) {
            enter.stop();
            QTest::keyClick(caixa, Qt::Key_Return);
        }
    });
    enter.start(20);
    EXPECT_FALSE(mensagens.perguntarSimNao(QStringLiteral("Esvaziar tabelas do destino"),
                                           QStringLiteral("Antes de gravar, serão apagados 3 registros do destino: "
                                                          "CLIENTES (3).\n\nDeseja continuar?")));
    EXPECT_FALSE(enter.isActive()) << "the question was never shown";
}

}  // namespace
