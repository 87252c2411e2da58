/*
 * The wizard window. Its seven pages sit in a tab widget whose tab bar is hidden, so only "Voltar"
 * and "Próximo" move between them, and TNavegacao decides the target page, the button states and
 * the heading. "Iniciar" and "Simular" start either an import pass by associations or a
 * product-to-product conversion. Each run copies the rejects grid and its settings into a state
 * object held by std::shared_ptr, works on TTarefa's thread, reports through TProgressoJanela, and
 * finishes in a completion handler on the window's thread. comecarPassagem and terminarPassagem
 * bracket every run, and tratarFim and definirFim record how it ended. concluirPassagem then shows
 * any held message, emits passagemTerminada and closes the window if a close was waiting for the
 * run.
 */
#include "app/ui/UPrincipal.h"

#include "app/core/UConexao.h"
#include "app/core/UDM.h"
#include "app/core/UExecucaoConversao.h"
#include "mapped/UPrototipos.h"
#include "mapped/UConferenciaImportacao.h"
#include "mapped/UEnsaioImportacao.h"
#include "mapped/UImportacao.h"
#include "platform/DbRehearsal.h"
#include "platform/Esvaziamento.h"
#include "platform/TravaDestino.h"
#include "platform/UConfiguracoes.h"
#include "platform/Relatorio.h"
#include "platform/Versao.h"
#include "app/core/UMensagens.h"
#include "app/core/UNavegacao.h"
#include "app/ui/UControles.h"
#include "app/ui/UMensagensCaixa.h"
#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaResultado.h"
#include "app/ui/UPaginaSelecao.h"
#include "app/ui/UPaginaSistema.h"

#include "app/core/UCopiaGrade.h"
#include "app/core/UTarefa.h"
#include "records/UBaseClass.h"
#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>

namespace {

// The header's left picture: the program's name on a band.
QPixmap figuraEsquerda() {
    // Drawn at the same 193×65 size as img1's geometry. The band's gradient runs left to right,
    // from opaque to fully transparent.
    QPixmap figura(193, 65);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient faixa(0, 0, 193, 0);
    faixa.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    faixa.setColorAt(1, QColor(0x1f, 0x4e, 0x79, 0));
    p.setBrush(faixa);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 6, 190, 30), 6, 6);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(20);
    fonte.setBold(true);
    p.setFont(fonte);
    p.setPen(Qt::white);
    // The text box starts 10 px inside the 190 px band and keeps the band's 30 px height, so the
    // name is centred vertically on it.
    p.drawText(QRectF(10, 6, 180, 30), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Transmuta"));
    return figura;
}

// The header's right picture: two arrows, one base into the other.
QPixmap figuraDireita() {
    QPixmap figura(68, 55);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    // The upper stroke runs from x 8 to the tip at (56, 18), with two short head strokes meeting
    // there. The green one below mirrors it and points left from x 60 to its tip at (12, 38).
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(8, 18, 56, 18);
    p.drawLine(46, 9, 56, 18);
    p.drawLine(46, 27, 56, 18);
    p.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(60, 38, 12, 38);
    p.drawLine(22, 29, 12, 38);
    p.drawLine(22, 47, 12, 38);
    return figura;
}

// How a run that an error ended is told where the no-rejects text would stand.
QString textoErroEm(const QString& onde) {
    // With onde "clientes" the text reads "...terminou com erro em clientes."; an empty onde, as
    // when no table was reached, gives the sentence without a place.
    return onde.isEmpty() ? QStringLiteral("A conversão terminou com erro.")
                          : QStringLiteral("A conversão terminou com erro em %1.").arg(onde);
}

}  // namespace

// Qt's SQL connections (the SQLite, PostgreSQL and MySQL sources) belong to the thread that opened
// them: such a source is closed here, opened again on the run's thread for the run, closed there
// at its end and opened again here afterwards. Firebird and dBASE sources cross threads as they are.
struct TFonteDaPassagem {
    DbConnection* conexao = nullptr;
    bool reabrir = false;

    // reabrir is true only for a non-null connection that is already connected and is neither
    // Firebird nor the "dbase" protocol, which is compared without case. When it is false, all
    // four steps below do nothing.
    explicit TFonteDaPassagem(DbConnection* c)
        : conexao(c),
          reabrir(c && c->isConnected() && !c->isFirebird() &&
                  c->protocol().compare(QStringLiteral("dbase"), Qt::CaseInsensitive) != 0) {}
    // On the window's thread, before the run starts, so the run's thread can open its own
    // connection.
    void antes() const {
        if (reabrir) conexao->disconnect();
    }
    // On the run's thread, first thing in the run's work.
    void abrirNaPassagem() const {
        if (reabrir) conexao->connect();
    }
    // On the run's thread, on both its normal and its throwing exit, so the connection is closed
    // before the window opens it again.
    void fecharNaPassagem() const {
        if (reabrir) conexao->disconnect();
    }
    // On the window's thread in the completion handler. A failure to reconnect is swallowed so
    // that it cannot hide the run's own outcome.
    void depois() const {
        if (!reabrir) return;
        try {
            conexao->connect();
        } catch (const std::exception&) {
            // The next connection test opens it again.
        }
    }
};

// What a run (an import pass, a product-to-product run) tells the window. The run works on its
// own thread: every word for the window travels through the run's naJanela() and is acted upon
// on the window's thread, in order. A cancel asked makes the window stop listening: the label
// says "Cancelando..." until the run has stopped.
class TProgressoJanela : public TProgresso {
public:
    // Holds plain pointers: the destructor ends the task before the window's members go away, so
    // both outlive any run that still reports.
    TProgressoJanela(TPrincipal& janela, TTarefa& tarefa) : janela_(&janela), tarefa_(&tarefa) {}

    // Called on the run's thread. A text such as "Convertendo estoque (3 de 7)" stores "estoque"
    // in tabela, the place named if the run ends with an error. Texts of any other shape leave
    // tabela unchanged.
    void etapa(const QString& texto) override {
        static const QRegularExpression copia(QStringLiteral("^Convertendo (\\S+) \\(\\d+ de \\d+\\)$"));
        if (const auto m = copia.match(texto); m.hasMatch()) tabela = m.captured(1);
        // aoAndamento is called right here on the run's thread, not through naJanela.
        if (janela_->aoAndamento) janela_->aoAndamento(texto);
        TPrincipal* j = janela_;
        TTarefa* t = tarefa_;
        // The pointers and text are copied into the lambda because it runs later on the window's
        // thread. It does nothing once a cancel is asked, so the "Cancelando..." label is not
        // overwritten.
        tarefa_->naJanela([j, t, texto] {
            if (t->cancelada()) return;
            j->tsProgresso->exibirEtapa(texto);
        });
    }
    // Same path as etapa: counts reach the progress page in posting order and stop once a cancel
    // is asked.
    void linhas(qint64 feitas, qint64 esperadas) override {
        TPrincipal* j = janela_;
        TTarefa* t = tarefa_;
        tarefa_->naJanela([j, t, feitas, esperadas] {
            if (t->cancelada()) return;
            j->tsProgresso->exibirLinhas(feitas, esperadas);
        });
    }
    // Unlike etapa and linhas, the bar position is not checked against a cancel, so it keeps
    // moving while the run winds down.
    void posicao(int percentual) override {
        TPrincipal* j = janela_;
        tarefa_->naJanela([j, percentual] { j->tsProgresso->pbProgresso->setValue(percentual); });
    }
    // Messages are shown even after a cancel, through the window's message sink.
    void mensagem(const QString& texto) override {
        TPrincipal* j = janela_;
        tarefa_->naJanela([j, texto] { j->mensagens().mostrarMensagem(texto); });
    }

    // The table a product-to-product run is copying, or copied last: written by the run, read
    // after it.
    QString tabela;

private:
    TPrincipal* janela_;
    TTarefa* tarefa_;
};

TPrincipal::TPrincipal(TMensagens* mensagens, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      prototipos_(std::make_unique<TPrototipos>()),
      tarefa_(new TTarefa(this)),
      config_(TConfigArquivo::doPrograma()) {
    // A message sink may be passed in. Otherwise the window owns a TMensagensCaixa parented to
    // itself, and mensagens_ points to whichever one is in use for the window's whole life.
    if (mensagens) {
        mensagens_ = mensagens;
    } else {
        mensagensProprias_ = std::make_unique<TMensagensCaixa>(this);
        mensagens_ = mensagensProprias_.get();
    }

    // The window's title carries the project version.
    setWindowTitle(QStringLiteral("Quorvix Zoridevuro - Transmuta ") + versaoProjeto());
    // It opens at the size its pages are drawn for, and grows: the grids and lists take the room.
    resize(larguraInicial, alturaInicial);
    // The initial size is also the minimum, and TAncoras measures growth from it.
    setMinimumSize(larguraInicial, alturaInicial);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPointSize(8);
    setFont(fonte);

    img1 = new QLabel(this);
    img1->setGeometry(8, -2, 193, 65);
    img1->setPixmap(figuraEsquerda());
    img2 = new QLabel(this);
    img2->setGeometry(681, 8, 68, 55);
    img2->setAlignment(Qt::AlignCenter);
    img2->setScaledContents(false);
    img2->setPixmap(figuraDireita());
    lblstatus = controles::rotulo(this, QString(), 8, 38, 761, 19);
    controles::fonteTitulo(lblstatus);

    // The tab widget spans y 63 to 425, so it overlaps the buttons placed at y 396.
    PageAssistente = new QTabWidget(this);
    PageAssistente->setGeometry(8, 63, 756, 362);
    tsSistema = new TPaginaSistema;
    tsModoConversao = new TPaginaModoConversao;
    tsconfigurabase = new TPaginaConfiguraBase(*mensagens_, estado);
    tsSelecaoFormatacao = new TPaginaSelecaoFormatacao(*this);
    tsProgresso = new TPaginaProgresso;
    tsCriticas = new TPaginaCriticas;
    tsResultado = new TPaginaResultado;
    // This order fixes each page's tab index. It must match the page constants used in this file
    // (pgSistema, pgConfiguraBase, pgProgresso, pgCriticas, pgResultado) and the titles
    // TNavegacao::tituloPagina(i) gives for each index.
    const QList<QWidget*> paginas = {tsSistema,   tsModoConversao, tsconfigurabase, tsSelecaoFormatacao,
                                     tsProgresso, tsCriticas,      tsResultado};
    for (int i = 0; i < paginas.size(); ++i) PageAssistente->addTab(paginas.at(i), TNavegacao::tituloPagina(i));

    btnVoltar = controles::botao(this, QStringLiteral("<< &Voltar"), 593, 396, 75, 25);
    btnProximo = controles::botao(this, QStringLiteral("&Próximo >>"), 674, 396, 75, 25);
    // The buttons were created before the tab widget's pages were filled and lie inside its area,
    // so raising them keeps them drawn and clickable on top.
    btnVoltar->raise();
    btnProximo->raise();

    // Runs after every page exists, because it reaches into the pages' child widgets.
    ancorarControles();

    // Every handler below runs through protegido, so an exception from it reaches the window's
    // message sink instead of the event loop. Only the cancel button is connected directly.
    connect(PageAssistente, &QTabWidget::currentChanged, this,
            [this](int indice) { protegido([this, indice] { paginaMostrada(indice); }); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { protegido([this] { btnProximoClick(); }); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { protegido([this] { btnVoltarClick(); }); });
    connect(tsProgresso->btnIniciar, &QPushButton::clicked, this, [this] { protegido([this] { btnIniciarClick(); }); });
    connect(tsProgresso->btnSimular, &QPushButton::clicked, this, [this] { protegido([this] { btnSimularClick(); }); });
    connect(tsCriticas->btnTentarNovamente, &QPushButton::clicked, this,
            [this] { protegido([this] { btnTentarNovamenteClick(); }); });
    connect(tsCriticas->btnResultado, &QPushButton::clicked, this,
            [this] { protegido([this] { btnResultadoClick(); }); });
    connect(tsProgresso->btnResultado, &QPushButton::clicked, this,
            [this] { protegido([this] { btnResultadoClick(); }); });
    connect(tsResultado->btnSalvar, &QPushButton::clicked, this,
            [this] { protegido([this] { btnSalvarRelatorioClick(); }); });
    connect(tsProgresso->btnCancelar, &QPushButton::clicked, this, [this] { pedirCancelamento(); });
}

// Registers each control that has to follow the window's growth with the flags for its edges or
// size. Controls left out keep their drawn geometry.
void TPrincipal::ancorarControles() {
    using controles::TAncoras;
    ancoras_ = new TAncoras(this, QSize(larguraInicial, alturaInicial));
    TAncoras& a = *ancoras_;
    a.ancorar(lblstatus, TAncoras::Largura);
    a.ancorar(img2, TAncoras::Direita);
    a.ancorar(PageAssistente, TAncoras::Largura | TAncoras::Altura);
    for (QWidget* b : {static_cast<QWidget*>(btnVoltar), static_cast<QWidget*>(btnProximo)})
        a.ancorar(b, TAncoras::Direita | TAncoras::Abaixo);

    TPaginaProgresso& p = *tsProgresso;
    for (QWidget* w :
         std::initializer_list<QWidget*>{p.lblOrigem, p.lblDestino, p.lblAndamento, p.pbProgresso, p.pbTabelas})
        a.ancorar(w, TAncoras::Largura);
    for (QWidget* w : std::initializer_list<QWidget*>{p.btnIniciar, p.btnSimular, p.btnCancelar, p.btnPausa})
        a.ancorar(w, TAncoras::Direita | TAncoras::Abaixo);
    a.ancorar(p.btnResultado, TAncoras::Abaixo);

    TPaginaCriticas& c = *tsCriticas;
    a.ancorar(c.lblTabelaCritica, TAncoras::Largura);
    a.ancorar(c.gridCriticas, TAncoras::Largura | TAncoras::Altura);
    a.ancorar(c.lblInfo, TAncoras::Abaixo);
    for (QWidget* w : std::initializer_list<QWidget*>{c.btnTentarNovamente, c.btnResultado})
        a.ancorar(w, TAncoras::Direita | TAncoras::Abaixo);

    TPaginaResultado& r = *tsResultado;
    a.ancorar(r.lblTitulo, TAncoras::Largura);
    a.ancorar(r.lblAviso, TAncoras::Largura);
    a.ancorar(r.gridResultado, TAncoras::Largura | TAncoras::Altura);
    a.ancorar(r.lblResumo, TAncoras::Abaixo);
    a.ancorar(r.btnSalvar, TAncoras::Direita | TAncoras::Abaixo);
    // The result page keeps the same anchors object.
    r.ancoras = ancoras_;

    TPaginaSelecaoFormatacao& s = *tsSelecaoFormatacao;
    // The selection page's groups and field lists only grow taller, while the conference box below
    // them takes both extra width and height.
    for (QWidget* w :
         std::initializer_list<QWidget*>{s.grpOrigem, s.grpDestino, s.listaOrigemCampos, s.listaDestinoCampos})
        a.ancorar(w, TAncoras::Altura);
    a.ancorar(s.grpConferencia, TAncoras::Largura | TAncoras::Altura);
    a.ancorar(s.listaConferencia, TAncoras::Largura | TAncoras::Altura);
    for (QWidget* w : std::initializer_list<QWidget*>{s.btnImportar, s.btnSalvar, s.btnSugerir, s.btnPrevia})
        a.ancorar(w, TAncoras::Abaixo);
}

// The run works on the prototypes and the data module: it ends before they do.
TPrincipal::~TPrincipal() { tarefa_->encerrar(); }

// True from tarefa_->iniciar until its completion handler has run.
bool TPrincipal::passagemEmCurso() const { return tarefa_->emAndamento(); }

// Does nothing with no run or a second time, so the dialog paths below can all call it. The task
// is flagged, Cancel is disabled, and the label shows the waiting state until the completion
// handler runs.
void TPrincipal::cancelarPassagem() {
    if (!tarefa_->emAndamento() || tarefa_->cancelada()) return;
    tarefa_->cancelar();
    tsProgresso->btnCancelar->setEnabled(false);
    tsProgresso->lblAndamento->setText(QStringLiteral("Cancelando..."));
    tsProgresso->lblAndamento->show();
}

// Asks first; Escape and the Cancel button both end up here.
void TPrincipal::pedirCancelamento() {
    if (!tarefa_->emAndamento() || tarefa_->cancelada()) return;
    if (!mensagens_->perguntarSimNao(QStringLiteral("Confirmação"),
                                     QStringLiteral("Deseja cancelar a conversão? A tabela em andamento volta a ficar "
                                                    "como estava antes de começar.")))
        return;
    // The run may have ended while the question was open.
    cancelarPassagem();
}

void TPrincipal::encerrarPassagem() { tarefa_->encerrar(); }

// With a run going, the close is only recorded: concluirPassagem closes the window once the run
// has rolled back. Without a run it closes at once.
void TPrincipal::fecharAposCancelar() {
    if (tarefa_->emAndamento()) {
        fecharAoTerminar_ = true;
        cancelarPassagem();
        return;
    }
    close();
}

// Escape means "cancel" only while a run is going. Otherwise the event goes on to QWidget as
// usual.
void TPrincipal::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && tarefa_->emAndamento()) {
        pedirCancelamento();
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// Saves the enabled states of both navigation buttons so terminarPassagem puts back exactly what
// was there. It also resets the end to Normal and stamps the start that the report's duration is
// measured from.
void TPrincipal::comecarPassagem() {
    voltarAntes_ = btnVoltar->isEnabled();
    proximoAntes_ = btnProximo->isEnabled();
    btnVoltar->setEnabled(false);
    btnProximo->setEnabled(false);
    definirFim(TFim::Normal, QString());
    inicioPassagem_ = QDateTime::currentDateTime();
    // The bar keeps the last run's end until the next one starts.
    tsProgresso->pbProgresso->setValue(0);
    tsProgresso->btnSimular->hide();
    // The page changes only by the run until it ends; the end shows the new conference.
    tsProgresso->btnResultado->hide();
    tsCriticas->btnResultado->hide();
    tsProgresso->btnCancelar->setEnabled(true);
    tsProgresso->btnCancelar->show();
}

// The counterpart of comecarPassagem, called first in each completion handler. It restores the
// buttons saved there and shows "Simular" again.
void TPrincipal::terminarPassagem() {
    tsProgresso->btnCancelar->hide();
    tsProgresso->btnSimular->show();
    tsProgresso->pbTabelas->hide();
    btnVoltar->setEnabled(voltarAntes_);
    btnProximo->setEnabled(proximoAntes_);
}

// The kind of end and its warning text are kept together: the report's "Término" row and the
// rejects page both read avisoFim_ whenever fim_ is not Normal.
void TPrincipal::definirFim(TFim fim, const QString& aviso) {
    fim_ = fim;
    avisoFim_ = aviso;
}

// Returns true only for a run that completed. A cancel keeps the run's message, with the
// nothing-written note added for a rehearsal, to be shown by concluirPassagem. An error puts
// "terminou com erro em <onde>" in the label and keeps the error text. Both of those paths refresh
// the rejects page and return false.
bool TPrincipal::tratarFim(const TDesfecho& desfecho, const QString& onde, bool ensaio) {
    if (desfecho.concluida()) return true;
    if (desfecho.cancelada()) {
        definirFim(TFim::Cancelada, QStringLiteral("Conversão cancelada"));
        tsProgresso->lblAndamento->setText(QStringLiteral("Conversão cancelada"));
        mensagemFinal_ = desfecho.mensagem;
        if (ensaio) mensagemFinal_ += QStringLiteral("\n\n") + DbRehearsal::mensagemNadaGravado;
        tsProgresso->lblAndamento->show();
    } else {
        definirFim(TFim::Erro, textoErroEm(onde));
        tsProgresso->lblAndamento->setText(avisoFim_);
        erroFinal_ = desfecho.mensagem;
    }
    exibirCriticas();
    return false;
}

// Keeps handler errors on the same message sink the rest of the window uses.
void TPrincipal::protegido(const std::function<void()>& acao) { controles::protegido(*mensagens_, acao); }

void TPrincipal::definirPadroesOrigem(const QString& usuario, const QString& senha) {
    tsconfigurabase->definirPadroesOrigem(usuario, senha);
}

int TPrincipal::tipoConversao() const { return tsSistema->tipoConversao(); }

// Spontaneous shows, sent by the window system (such as a restore from minimized), are skipped.
// The window is centred and FormShow runs only for shows the program asks for.
void TPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (evento->spontaneous()) return;
    // Moving by the difference between the screen's free area centre and the window's own centre
    // puts the window's centre on the screen's.
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    protegido([this] { FormShow(); });
}

// A close during a run is always refused for now. After a yes, it is recorded and the run is
// cancelled, and concluirPassagem closes the window later.
void TPrincipal::closeEvent(QCloseEvent* evento) {
    if (tarefa_->emAndamento()) {
        // The window closes once the run has stopped and rolled back what it had open.
        evento->ignore();
        // A close is already waiting for the run, so the question is not asked twice.
        if (fecharAoTerminar_) return;
        if (!mensagens_->perguntarSimNao(
                QStringLiteral("Confirmação"),
                QStringLiteral("Uma conversão está em andamento. Deseja cancelá-la e fechar o programa?")))
            return;
        fecharAoTerminar_ = true;
        cancelarPassagem();
        return;
    }
    // Only a close with no run saves the paths and the wizard state.
    protegido([this] { FormClose(); });
    evento->accept();
}

// The tab bar is hidden so that pages change only through the buttons and the run.
void TPrincipal::FormShow() {
    PageAssistente->tabBar()->hide();
    PageAssistente->setCurrentIndex(pgSistema);
    // AjustarGuias works from the current page with no direction. It may move the page to its own
    // choice and sets the buttons and heading; the following call puts the first page back.
    AjustarGuias(QString());
    PageAssistente->setCurrentIndex(pgSistema);

    // The source and destination paths saved at the last close.
    const TCaminhosConfig caminhos = config_.ler();
    tsconfigurabase->edlDiretorioOrigem->setText(caminhos.origem);
    tsconfigurabase->edlDiretorioDestino->setText(caminhos.destino);
    restaurarEstado();
}

// Restores what guardarEstado kept. A saved source type outside the group's range, as from a
// changed option list, is ignored. rgTipoOrigemClick applies the type as a click would.
void TPrincipal::restaurarEstado() {
    const TEstadoAssistente estadoSalvo = TEstadoAssistente::carregar();
    if (estadoSalvo.tipoOrigem >= 0 && estadoSalvo.tipoOrigem < tsconfigurabase->rgTipoOrigem->contar()) {
        tsconfigurabase->rgTipoOrigem->definirItemIndex(estadoSalvo.tipoOrigem);
        tsconfigurabase->rgTipoOrigemClick();
    }
    if (!estadoSalvo.protocolo.isEmpty()) {
        // A protocol that is not among the items is put in the box as text instead of being
        // dropped.
        const int indice = tsconfigurabase->cbbProtocolo->findText(estadoSalvo.protocolo);
        if (indice >= 0)
            tsconfigurabase->cbbProtocolo->setCurrentIndex(indice);
        else
            tsconfigurabase->cbbProtocolo->setCurrentText(estadoSalvo.protocolo);
    }
    // An empty saved folder leaves the page's own default.
    if (!estadoSalvo.pastaAssociacoes.isEmpty())
        tsSelecaoFormatacao->definirPastaAssociacoes(estadoSalvo.pastaAssociacoes);
}

void TPrincipal::guardarEstado() {
    TEstadoAssistente e;
    e.tipoOrigem = tsconfigurabase->tipoOrigem();
    e.protocolo = tsconfigurabase->cbbProtocolo->currentText().trimmed();
    e.pastaAssociacoes = tsSelecaoFormatacao->pastaAssociacoes();
    e.salvar();
}

// The two saves are tried separately, so a failure writing the paths still lets the wizard state
// be saved. Each failure is shown, and the window closes anyway.
void TPrincipal::FormClose() {
    detruirClasses();
    const TCaminhosConfig caminhos{tsconfigurabase->edlDiretorioOrigem->text(),
                                   tsconfigurabase->edlDiretorioDestino->text()};
    // A path that cannot be kept is said out loud; the window closes all the same.
    try {
        config_.gravar(caminhos);
    } catch (const std::exception& erro) {
        mensagens_->mostrarErro(mensagemDoErro(erro));
    }
    try {
        guardarEstado();
    } catch (const std::exception& erro) {
        mensagens_->mostrarErro(mensagemDoErro(erro));
    }
}

void TPrincipal::btnProximoClick() {
    // From the base configuration page, "Próximo" moves on only once both databases connected; on
    // failure the page stays for the user to correct.
    if (paginaAtiva() == pgConfiguraBase && !conectarBases()) return;
    PageAssistente->setCurrentIndex(TNavegacao::paginaSeguinte(paginaAtiva()));
    AjustarGuias(TNavegacao::proximo);
}

void TPrincipal::btnVoltarClick() {
    PageAssistente->setCurrentIndex(TNavegacao::paginaAnterior(paginaAtiva()));
    AjustarGuias(TNavegacao::anterior);
}

// TNavegacao computes the page, button states and heading from the current page, the conversion
// type and the direction. Entering the association page also rebuilds its lists through
// prepararAoEntrar.
void TPrincipal::AjustarGuias(const QString& direcao) {
    const TEstadoGuias estado = TNavegacao::ajustarGuias(paginaAtiva(), tipoConversao(), direcao);
    if (estado.pagina != paginaAtiva()) PageAssistente->setCurrentIndex(estado.pagina);
    if (estado.prepararAssociacao) tsSelecaoFormatacao->prepararAoEntrar();
    btnVoltar->setEnabled(estado.voltarHabilitado);
    btnProximo->setEnabled(estado.proximoHabilitado);
    lblstatus->setText(estado.titulo);
}

// The data module must exist before any connection. The page's fields are written back with
// whatever conectarBases filled in, on success as well as failure.
bool TPrincipal::conectarBases() {
    if (!dm_) throw std::logic_error("o módulo de dados não foi criado");
    TDadosConexao dados = tsconfigurabase->dadosConexao();
    TConexao conexao(*dm_, *mensagens_);
    const bool ok = conexao.conectarBases(dados);
    tsconfigurabase->aplicarResultado(dados);
    return ok;
}

void TPrincipal::paginaMostrada(int indice) {
    switch (indice) {
    case pgConfiguraBase: tsconfigurabaseShow(); break;
    case pgProgresso: tsProgressoShow(); break;
    case pgCriticas:
        // Reached by a run's end as well as by the buttons: the heading follows the page.
        lblstatus->setText(TNavegacao::tituloPagina(pgCriticas));
        tsCriticasShow();
        break;
    case pgResultado: lblstatus->setText(TNavegacao::tituloPagina(pgResultado)); break;
    default: break;
    }
}

void TPrincipal::tsconfigurabaseShow() { tsconfigurabase->tsconfigurabaseShow(tipoConversao()); }

// A conference made on other source or destination paths is dropped, so "Ver resultado"
// disappears. The paths are compared as the text caminhosAtuais builds.
void TPrincipal::tsProgressoShow() {
    // The conference of a run on other databases is not this run's: "Ver resultado" goes.
    if (!resultado_.vazio() && caminhosDoResultado_ != caminhosAtuais()) definirResultado({});
    tsProgresso->lblOrigem->setText(tsconfigurabase->edlDiretorioOrigem->text());
    tsProgresso->lblDestino->setText(tsconfigurabase->edlDiretorioDestino->text());
    tsProgresso->lblOrigem->adjustSize();
    tsProgresso->lblDestino->adjustSize();
    // During a run the connections are the run's.
    if (dm_ && !tarefa_->emAndamento() && !dm_->ZConexaoDestino.database().trimmed().isEmpty() &&
        !dm_->ZConexaoDestino.isConnected())
        dm_->ZConexaoDestino.connect();
}

void TPrincipal::tsCriticasShow() { exibirCriticas(); }

// The rejects page gets whether this is an import, the table its rejects belong to, and the end
// warning only when the run did not end normally.
void TPrincipal::exibirCriticas() {
    tsCriticas->exibirCriticas(tipoConversao() == tcOutrosArquivos, estado.tabelaAtual,
                               fim_ == TFim::Normal ? QString() : avisoFim_);
}

void TPrincipal::limparGridErros() { tsCriticas->limparGridErros(); }

void TPrincipal::btnIniciarClick() { iniciarExecucao(false); }

void TPrincipal::btnSimularClick() { iniciarExecucao(true); }

// Does nothing while a run is going. Rejects still pending from an import are thrown away only
// after a yes, with a question that differs for a rehearsal. A real start also confirms the
// emptying of the destination tables.
void TPrincipal::iniciarExecucao(bool ensaio) {
    if (tarefa_->emAndamento()) return;
    // Starting over empties the destination tables again and throws the grid away; a rehearsal
    // leaves the destination alone but fills the grid with its own rejects.
    if (criticasDeImportacao_ && tsCriticas->possuiCriticas() &&
        !mensagens_->perguntarSimNao(
            QStringLiteral("Confirmação"),
            ensaio ? QStringLiteral("Há críticas pendentes de \"%1\". Simular não altera as bases, mas "
                                    "descarta as correções feitas na grade. Deseja simular?")
                         .arg(estado.tabelaAtual)
                   : QStringLiteral("Há críticas pendentes de \"%1\". Iniciar novamente esvazia as tabelas de "
                                    "destino e descarta as correções feitas na grade. Deseja iniciar novamente?")
                         .arg(estado.tabelaAtual)))
        return;
    if (!ensaio && !confirmarEsvaziamento()) return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    tsProgresso->btnIniciar->setEnabled(false);
    btnVoltar->setEnabled(false);
    btnProximo->setEnabled(false);
    // Handed to the run as its completion step, and also called with false if starting throws. It
    // re-enables "Voltar" and "Iniciar" and restores the cursor. Only a run that reached its end
    // (paraCriticas true) moves to the page TNavegacao picks from rejects, end and conference.
    const auto fim = [this](bool paraCriticas) {
        btnVoltar->setEnabled(true);
        tsProgresso->btnIniciar->setEnabled(true);
        QApplication::restoreOverrideCursor();
        if (!paraCriticas) return;
        // The rejects page is set up (and the bar emptied) even when the conference is shown
        // instead: one step back reaches it as it would have been.
        exibirCriticas();
        PageAssistente->setCurrentIndex(
            TNavegacao::paginaAoTerminar(tsCriticas->possuiCriticas(), fim_ == TFim::Normal, !resultado_.vazio()));
    };
    // Every earlier result is cleared first: rejects grid, pending flag, counts, conference. Any
    // throw while starting undoes the busy state and goes on to protegido.
    try {
        limparGridErros();
        criticasDeImportacao_ = false;
        contagens_.limpar();
        tsCriticas->definirEnsaio(ensaio);
        definirResultado({});
        if (tipoConversao() == tcOutrosArquivos)
            passarImportacao(Passagem::Nova, fim, ensaio);
        else
            executarConversao(fim, ensaio);
    } catch (...) {
        fim(false);
        throw;
    }
}

// Counts the rows that the chosen run would delete. An empty text means nothing would be lost, so
// no question is asked. A destination that cannot be opened here also returns true, and the run
// then reports its own error.
bool TPrincipal::confirmarEsvaziamento() {
    if (!dm_) return true;
    DbConnection& destino = dm_->ZConexaoDestino;
    try {
        if (!destino.isConnected()) destino.connect();
    } catch (const DbError&) {
        // The run opens it again and tells its own error.
        return true;
    }
    QStringList alvos;
    if (tipoConversao() == tcOutrosArquivos) {
        // tabelasPadrao reads the prototypes, so they are created before the targets are listed.
        prototipos_->instanciarClasses();
        alvos = TImportacao::alvosEsvaziamento(TImportacao::tabelasPadrao(*prototipos_), true);
    } else {
        alvos = TExecucaoConversao::alvosEsvaziamento(tipoConversao(), tsModoConversao->modo());
    }
    // The busy cursor is restored on both the normal path and the throwing path of the count.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QString texto;
    try {
        texto = esvaziamento::texto(esvaziamento::contar(destino, alvos));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return texto.isEmpty() ||
           mensagens_->perguntarSimNao(esvaziamento::titulo, texto + QStringLiteral("\n\nDeseja continuar?"));
}

// A key of both paths: a result made on other databases no longer matches it.
QString TPrincipal::caminhosAtuais() const {
    return tsconfigurabase->edlDiretorioOrigem->text() + QLatin1Char('\n') +
           tsconfigurabase->edlDiretorioDestino->text();
}

// Every change of result stamps the current paths and shows the "Ver resultado" buttons only for a
// non-empty result. Passing {} is how earlier results are cleared.
void TPrincipal::definirResultado(TResultadoExecucao resultado) {
    resultado_ = std::move(resultado);
    caminhosDoResultado_ = caminhosAtuais();
    tsResultado->exibir(resultado_);
    tsCriticas->btnResultado->setVisible(!resultado_.vazio());
    tsProgresso->btnResultado->setVisible(!resultado_.vazio());
}

// The report's heading rows, in display order. The direction and mode rows appear only for a
// product-to-product run, and a mode outside 0–2 is written as its number. A dBASE import names
// the source folder instead of a connection.
std::vector<std::pair<QString, QString>> TPrincipal::descricaoExecucao(bool importacao, bool ensaio) const {
    static const QString modos[] = {QStringLiteral("cadastros"), QStringLiteral("cadastros e movimentação"),
                                    QStringLiteral("cadastros, movimentação e financeiro")};
    const QDateTime fim = QDateTime::currentDateTime();
    const auto base = [](const DbConnection& c) {
        const DbParams& p = c.params();
        return TRelatorio::descreverBase(p.protocol, p.host, p.port, p.database);
    };
    std::vector<std::pair<QString, QString>> d;
    d.emplace_back(QStringLiteral("Tipo"), importacao ? QStringLiteral("Importação por associações")
                                                      : QStringLiteral("Conversão entre produtos"));
    if (!importacao) {
        d.emplace_back(QStringLiteral("Direção"), tipoConversao() == 0 ? QStringLiteral("Varejo R7 → Balcao R7")
                                                                       : QStringLiteral("Balcao R7 → Varejo R7"));
        const int modo = tsModoConversao->modo();
        d.emplace_back(QStringLiteral("Modo"), modo >= 0 && modo < 3 ? modos[modo] : QString::number(modo));
    }
    d.emplace_back(QStringLiteral("Ensaio"), ensaio ? QStringLiteral("sim: nada foi gravado") : QStringLiteral("não"));
    if (dm_) {
        const bool dbase = importacao && tsconfigurabase->tipoOrigem() == toDBase;
        d.emplace_back(QStringLiteral("Origem"),
                       dbase ? TRelatorio::descreverBase(QStringLiteral("dbase"), {}, 0,
                                                         tsconfigurabase->edlDiretorioOrigem->text())
                             : base(dm_->ZConexaoOrigem));
        d.emplace_back(QStringLiteral("Destino"), base(dm_->ZConexaoDestino));
    }
    // The duration is the seconds between inicioPassagem_ and now: a start at 10:00:00 and an end
    // at 10:02:05 give 125.
    d.emplace_back(QStringLiteral("Início"), inicioPassagem_.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    d.emplace_back(QStringLiteral("Fim"), fim.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    d.emplace_back(QStringLiteral("Duração"), TRelatorio::descreverDuracao(inicioPassagem_.secsTo(fim)));
    d.emplace_back(QStringLiteral("Versão do programa"), QCoreApplication::applicationVersion());
    // A run that ended with an error shows its own warning text here.
    d.emplace_back(QStringLiteral("Término"), fim_ == TFim::Normal      ? QStringLiteral("concluída")
                                              : fim_ == TFim::Cancelada ? QStringLiteral("cancelada")
                                                                        : avisoFim_);
    return d;
}

// Adds the heading rows to the run's report and carries the end warning when the run did not end
// normally.
TResultadoExecucao TPrincipal::conferencia(TRelatorio relatorio, bool importacao, bool ensaio) const {
    relatorio.definirDescricao(descricaoExecucao(importacao, ensaio));
    TResultadoExecucao resultado(std::move(relatorio), importacao, ensaio);
    if (fim_ != TFim::Normal) resultado.definirAvisoFim(avisoFim_);
    return resultado;
}

// The button is visible only with a result, and the check covers a stale click.
void TPrincipal::btnResultadoClick() {
    if (!resultado_.vazio()) PageAssistente->setCurrentIndex(pgResultado);
}

void TPrincipal::btnSalvarRelatorioClick() {
    if (resultado_.vazio()) return;
    // Offered beside the destination, when it is a file of this machine.
    const QString destino = tsconfigurabase->edlDiretorioDestino->text().trimmed();
    // The save dialog opens in the destination's folder. With no destination, no folder is
    // suggested.
    resultado_.salvar(*mensagens_, destino.isEmpty() ? QString() : QFileInfo(destino).absolutePath());
}

// What a product-to-product run works on: the window's grid copied, the engine's driver, the
// conference. Shared by the run's thread and the window's, one after the other.
struct TPrincipal::TEstadoConversao {
    TExecucaoConversao execucao;
    TGradeMemoria grade;
    std::unique_ptr<TProgressoJanela> progresso;
    // The value executar returned: true when the run left rejects in its grid.
    bool comCriticas = false;
    TRelatorio relatorio;
    // Whether the report can be shown: always after a completed run, and after a failed one only
    // if rows were already written.
    bool conferida = false;
};

// The state is shared by the two lambdas through std::shared_ptr, so it lives until the completion
// handler has run. The order matters: the source is closed here by fonte.antes after
// comecarPassagem, and only then does the run open it on its own thread.
void TPrincipal::executarConversao(std::function<void(bool)> depois, bool ensaio) {
    if (!dm_) throw std::logic_error("o módulo de dados não foi criado");
    if (tarefa_->emAndamento()) return;
    auto e = prepararConversao(ensaio);
    // The type and mode are read from the widgets here, because the run's thread must not touch
    // them.
    const int tipo = tipoConversao();
    const int modo = tsModoConversao->modo();
    TDM* dm = dm_;
    const TFonteDaPassagem fonte(&dm_->ZConexaoOrigem);
    comecarPassagem();
    fonte.antes();
    tarefa_->iniciar([e, dm, tipo, modo, fonte] { converterNaPassagem(*e, *dm, tipo, modo, fonte); },
                     [this, e, depois, fonte, ensaio](const TDesfecho& desfecho) {
                         fonte.depois();
                         terminarConversao(*e, desfecho, ensaio, depois);
                     });
}

// The run works on a copy of the rejects grid. The driver's report, progress and cancel pointers
// all point into the same state object, so they stay valid as long as it does.
std::shared_ptr<TPrincipal::TEstadoConversao> TPrincipal::prepararConversao(bool ensaio) {
    auto e = std::make_shared<TEstadoConversao>();
    copiarGrade(tsCriticas->grade, e->grade);
    e->progresso = std::make_unique<TProgressoJanela>(*this, *tarefa_);
    e->execucao.ensaio = ensaio;
    e->execucao.relatorio = &e->relatorio;
    e->execucao.progresso = e->progresso.get();
    e->execucao.cancelamento = tarefa_->cancelamento();
    return e;
}

// On the run's thread.
void TPrincipal::converterNaPassagem(TEstadoConversao& e, TDM& dm, int tipo, int modo, const TFonteDaPassagem& fonte) {
    // Opens the source on the run's thread. Both exits close it again before the completion
    // handler reopens it on the window's thread.
    fonte.abrirNaPassagem();
    try {
        e.comCriticas = e.execucao.executar(dm, tipo, modo, e.grade);
    } catch (...) {
        // A failed run still offers its conference when the report already holds rows.
        e.conferida = !e.relatorio.vazio();
        fonte.fecharNaPassagem();
        throw;
    }
    e.conferida = true;
    fonte.fecharNaPassagem();
}

void TPrincipal::terminarConversao(TEstadoConversao& e, const TDesfecho& desfecho, bool ensaio,
                                   const std::function<void(bool)>& depois) {
    // The run's grid replaces the window's, rejects included, before anything else reads it.
    copiarGrade(e.grade, tsCriticas->grade);
    terminarPassagem();
    bool paraCriticas = true;
    // The label is hidden only on completion; cancel and error texts stay on it.
    if (desfecho.concluida()) tsProgresso->lblAndamento->hide();
    const QString onde = e.progresso->tabela;
    if (!tratarFim(desfecho, onde, ensaio)) {
        paraCriticas = false;
    } else {
        // A run that returned normally but stopped early is told as an error at the table it was
        // on.
        if (e.execucao.interrompida()) definirFim(TFim::Erro, textoErroEm(onde));
        if (e.comCriticas) {
            // The rejects page is titled with the conversion's error heading and no longer with an
            // import table.
            estado.tabelaAtual = TExecucaoConversao::tituloErros;
            lblstatus->setText(QStringLiteral("Críticas"));
        }
    }
    // After a completed rehearsal the label says nothing was written.
    if (ensaio && desfecho.concluida()) {
        tsProgresso->lblAndamento->setText(DbRehearsal::mensagemNadaGravado);
        tsProgresso->lblAndamento->show();
    }
    definirResultado(e.conferida ? conferencia(std::move(e.relatorio), false, ensaio) : TResultadoExecucao());
    // paraCriticas is false after a cancel or error, so the page does not move on.
    if (depois) depois(paraCriticas);
    concluirPassagem();
}

// A fresh pass: the grid, counts and conference were already cleared by iniciarExecucao.
void TPrincipal::iniciarImportacao() { passarImportacao(Passagem::Nova); }

// A repeated pass sends the corrected rejects and carries the counts so far.
void TPrincipal::executarImportacao() { passarImportacao(Passagem::Repetida); }

// After a rehearsal, "Tentar novamente" does nothing.
void TPrincipal::btnTentarNovamenteClick() {
    // What a rehearsal refused was never written: there is nothing to send again.
    if (tsCriticas->ensaio()) return;
    executarImportacao();
}

// What an import pass works on: a copy of the grid (the user's corrections included), which the
// window takes back when the pass has ended, its own references to the prototypes, the run's
// counts so far and the table whose corrected rejects this pass sends.
struct TPrincipal::TEstadoImportacao {
    // Held in the order cliente, transportadora, vendedor, grupos, fornecedores, estoque, seriais,
    // filled by prepararImportacao. The shared pointers keep them alive for the pass.
    std::shared_ptr<TBaseClass> prototipos[7];
    TGradeMemoria grade;
    std::unique_ptr<TProgressoJanela> progresso;
    std::unique_ptr<TImportacao> importacao;
    // Starts as Erro, so a pass that throws before setting it still counts as an error.
    TResultadoPassagem resultado = TResultadoPassagem::Erro;
    TContagensImportacao contagens;
    // Set only on a repeated pass with rejects pending. A count for this table is marked as a
    // resend.
    QString reenviada;
    TRelatorio relatorio;
    bool conferida = false;
};

// Requires the data module and ignores a second start. The prototypes are created before the state
// takes its references to them.
void TPrincipal::passarImportacao(Passagem tipo, std::function<void(bool)> depois, bool ensaio) {
    if (!dm_) throw std::logic_error("o módulo de dados não foi criado");
    // A second pass cannot start while one runs.
    if (tarefa_->emAndamento()) return;
    prototipos_->instanciarClasses();
    DbQuery* origem = escolherOrigemImportacao();
    auto e = prepararImportacao(tipo, *origem);

    // The start of the pass, here: the rejects page for the grid as it is, the label shown,
    // "&Iniciar" and "&Executar Novamente" off.
    comecarPassagem();
    // The rejects page is refreshed before the run starts and shows the grid as it stands.
    // "Iniciar" and "Tentar novamente" stay off until terminarImportacao.
    exibirCriticas();
    tsProgresso->lblAndamento->show();
    tsProgresso->btnIniciar->setEnabled(false);
    tsCriticas->btnTentarNovamente->setEnabled(false);
    // The source's connection decides whether it is moved to the run's thread, so a dBASE source
    // is left where it is.
    const TFonteDaPassagem fonte(origem->connection());
    DbConnection* destino = &dm_->ZConexaoDestino;
    fonte.antes();
    tarefa_->iniciar([e, tipo, fonte, destino, ensaio] { importarNaPassagem(*e, tipo, *destino, fonte, ensaio); },
                     [this, e, depois, tipo, fonte, ensaio](const TDesfecho& desfecho) {
                         fonte.depois();
                         terminarImportacao(*e, desfecho, tipo, ensaio, depois);
                     });
}

// A dBASE source reads through DbfQuery once garantirDBase has run; any other source reads through
// zQueryOrigem. The data module's dsOrigem is pointed at the one chosen.
DbQuery* TPrincipal::escolherOrigemImportacao() {
    DbQuery* origem = &dm_->zQueryOrigem;
    if (tsconfigurabase->tipoOrigem() == toDBase) {
        dm_->garantirDBase();
        origem = &dm_->DbfQuery;
    }
    dm_->dsOrigem = origem;
    return origem;
}

std::shared_ptr<TPrincipal::TEstadoImportacao> TPrincipal::prepararImportacao(Passagem tipo, DbQuery& origem) {
    auto e = std::make_shared<TEstadoImportacao>();
    const TPrototipos& p = *prototipos_;
    e->prototipos[0] = p.cliente;
    e->prototipos[1] = p.transportadora;
    e->prototipos[2] = p.vendedor;
    e->prototipos[3] = p.grupos;
    e->prototipos[4] = p.fornecedores;
    e->prototipos[5] = p.estoque;
    e->prototipos[6] = p.seriais;
    copiarGrade(tsCriticas->grade, e->grade);
    e->progresso = std::make_unique<TProgressoJanela>(*this, *tarefa_);
    // A repeated pass goes on from the run's counts so far. It marks the current table as resent
    // only when its rejects are still in the grid.
    if (tipo == Passagem::Repetida) {
        e->contagens = contagens_;
        if (tsCriticas->possuiCriticas()) e->reenviada = estado.tabelaAtual;
    }
    e->importacao =
        std::make_unique<TImportacao>(origem, dm_->ZQueryDestino, dm_->ZSQLProcessorDestino, e->grade, *e->progresso);
    // The callback is stored in e->importacao, which e owns. Capturing e itself would make the
    // state own a pointer to itself and never be freed, so a raw pointer is used.
    TEstadoImportacao* bruto = e.get();
    e->importacao->aoInformarTabela = [bruto](const QString& legenda, int registros, int rejeitados) {
        bruto->contagens.informar(legenda, registros, rejeitados, legenda == bruto->reenviada);
    };
    TTarefa* tarefa = tarefa_;
    // When the pass starts reading the source, the window moves to the progress page, on its own
    // thread.
    e->importacao->aoImportarDaOrigem = [this, tarefa](const QString&) {
        tarefa->naJanela([this] { PageAssistente->setCurrentIndex(pgProgresso); });
    };
    e->importacao->definirTabelas(TImportacao::tabelasPadrao(*prototipos_));
    e->importacao->definirTabelaAtual(estado.tabelaAtual);
    e->importacao->definirCancelamento(tarefa_->cancelamento());
    return e;
}

// On the run's thread.
void TPrincipal::importarNaPassagem(TEstadoImportacao& e, Passagem tipo, DbConnection& destino,
                                    const TFonteDaPassagem& fonte, bool ensaio) {
    // Opens the source on this thread; both exits of the block close it again.
    fonte.abrirNaPassagem();
    try {
        // One run per destination: a second one, from here or another machine, is refused
        // before anything is written.
        const auto trava = TTravaDestino::tomar(destino, ensaio);
        // The destination lock taken just above is held until this block ends. The rehearsal
        // wrapper exists only for a simulation, and concluir is reached only when nothing threw.
        std::optional<DbRehearsal> ensaiando;
        if (ensaio) ensaiando.emplace(std::vector<DbConnection*>{&destino});
        // A fresh pass starts from the first table; a repeated pass sends the grid's corrected
        // rejects first.
        e.resultado = tipo == Passagem::Nova ? e.importacao->iniciar() : e.importacao->executarImportacao();
        // For a rehearsal, the result that prosseguirEnsaio returns replaces the pass's own.
        if (ensaio) e.resultado = prosseguirEnsaio(*e.importacao, e.grade, e.resultado, e.relatorio).resultado;
        // Counted before a rehearsal is undone, so it shows what the run would leave.
        try {
            // A failed conference query does not fail the pass. It becomes one report row with "?"
            // and the simplified database message.
            conferirImportacao(destino, e.importacao->tabelas(), e.contagens.contagens(), e.relatorio);
        } catch (const DbError& erro) {
            e.relatorio.adicionar(
                {QStringLiteral("Conferência"),
                 {},
                 {},
                 {},
                 {},
                 QStringLiteral("?"),
                 QStringLiteral("não foi possível conferir a importação: ") + erro.message().simplified()});
        }
        e.conferida = true;
        if (ensaiando) ensaiando->concluir();
    } catch (...) {
        fonte.fecharNaPassagem();
        throw;
    }
    fonte.fecharNaPassagem();
}

void TPrincipal::terminarImportacao(TEstadoImportacao& e, const TDesfecho& desfecho, Passagem tipo, bool ensaio,
                                    const std::function<void(bool)>& depois) {
    copiarGrade(e.grade, tsCriticas->grade);
    // A rehearsal's rejects were never written: nothing waits to be sent again.
    criticasDeImportacao_ = !ensaio && tsCriticas->possuiCriticas();
    // A rehearsal's counts are dropped so a later real retry does not add to them.
    if (ensaio)
        contagens_.limpar();
    else
        contagens_ = e.contagens;
    // The import's current table becomes the window's table, and the rejects page and the next
    // pass use it.
    estado.tabelaAtual = TEstadoFormulario::limitar(e.importacao->tabelaAtual());
    tsProgresso->btnIniciar->setEnabled(true);
    tsCriticas->btnTentarNovamente->setEnabled(true);
    terminarPassagem();
    // semErro begins as "completed". It turns to an error end when the pass said Erro, and to a
    // false semErro when the import kept an error text, which concluirPassagem shows.
    bool semErro = tratarFim(desfecho, estado.tabelaAtual, ensaio);
    if (semErro && e.resultado == TResultadoPassagem::Erro) definirFim(TFim::Erro, textoErroEm(estado.tabelaAtual));
    // An error, not a message, ended the pass: told once the window shows the outcome.
    if (semErro && !e.importacao->erro().isEmpty()) {
        semErro = false;
        erroFinal_ = e.importacao->erro();
    }
    // The conference is shown only for a completed pass whose counts were taken.
    definirResultado(e.conferida && desfecho.concluida() ? conferencia(std::move(e.relatorio), true, ensaio)
                                                         : TResultadoExecucao());
    if (ensaio && desfecho.concluida()) {
        tsProgresso->lblAndamento->setText(DbRehearsal::mensagemNadaGravado);
        tsProgresso->lblAndamento->show();
    }
    exibirCriticas();
    // A retry that went on to a later table left the rejects page; new rejects of that
    // table bring the user back to them.
    if (tipo == Passagem::Repetida && tsCriticas->possuiCriticas()) PageAssistente->setCurrentIndex(pgCriticas);
    // A retry that dealt with the last rejects shows what the whole run came to.
    else if (tipo == Passagem::Repetida && semErro)
        PageAssistente->setCurrentIndex(TNavegacao::paginaAoTerminar(false, fim_ == TFim::Normal, !resultado_.vazio()));
    // semErro is false after a cancel or an error, so the page stays where the pass left it.
    if (depois) depois(semErro);
    // Runs last, once the grid, the buttons and the page all show the outcome.
    concluirPassagem();
}

// A cancel flag with a Normal or error end and no message means the run passed its last stopping
// point and finished. The user is told that instead of hearing nothing.
void TPrincipal::concluirPassagem() {
    // A cancel asked after the run's last safe point: the run went to its end, and says so.
    if (tarefa_->cancelada() && fim_ != TFim::Cancelada && mensagemFinal_.isEmpty() && erroFinal_.isEmpty())
        mensagemFinal_ = QStringLiteral(
            "O cancelamento chegou depois do último ponto em que a "
            "conversão podia parar: ela foi até o fim.");
    // Told once the window shows the outcome, the buttons back.
    const QString mensagem = std::exchange(mensagemFinal_, QString());
    // Both texts are taken and cleared, so each is shown once. The message is skipped when the
    // window is about to close, but an error is always shown.
    const QString erro = std::exchange(erroFinal_, QString());
    if (!mensagem.isEmpty() && !fecharAoTerminar_) mensagens_->mostrarMensagem(mensagem);
    if (!erro.isEmpty()) mensagens_->mostrarErro(erro);
    // Sent after every run, whatever its outcome.
    emit passagemTerminada();
    if (fecharAoTerminar_) {
        fecharAoTerminar_ = false;
        // The close is posted to the event loop so it happens after this completion handler
        // returns. closeEvent then finds no run and saves the state through FormClose.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// These forward to the association page, which owns the prototypes' lists.
void TPrincipal::instanciarClasses() { tsSelecaoFormatacao->instanciarClasses(); }
void TPrincipal::detruirClasses() { tsSelecaoFormatacao->detruirClasses(); }
void TPrincipal::CarregarListaTabelasOrigem() { tsSelecaoFormatacao->CarregarListaTabelasOrigem(); }
void TPrincipal::carregarListas(const QString& tabela) { tsSelecaoFormatacao->carregarListas(tabela); }
void TPrincipal::CarregarListaCamposOrigem() { tsSelecaoFormatacao->CarregarListaCamposOrigem(); }
