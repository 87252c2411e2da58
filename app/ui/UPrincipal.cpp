#include "app/ui/UPrincipal.h"

#include "app/core/UConexao.h"
#include "app/core/UDM.h"
#include "app/core/UExecucaoConversao.h"
#include "mapped/UPrototipos.h"
#include "mapped/UImportacao.h"
#include "app/core/UMensagens.h"
#include "app/core/UNavegacao.h"
#include "app/ui/UControles.h"
#include "app/ui/UMensagensCaixa.h"
#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "app/ui/UPaginaSistema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>

namespace {

// The header's left picture: the program's name on a band.
QPixmap figuraEsquerda() {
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
    p.drawText(QRectF(10, 6, 180, 30), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Transmuta"));
    return figura;
}

// The header's right picture: two arrows, one base into the other.
QPixmap figuraDireita() {
    QPixmap figura(68, 55);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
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

}  // namespace

// What an import pass tells the window: label, bar, buttons, pages and messages. Pending window
// messages are processed where the pass says so, which is how the labels repaint on one thread.
class TAcompanhamentoJanela : public TAcompanhamentoImportacao {
public:
    TAcompanhamentoJanela(TPrincipal& janela, TImportacao*& importacao)
        : janela_(janela), importacao_(importacao) {}

    void exibirAndamento(const QString& texto) override {
        janela_.tsProgresso->lblAndamento->setText(texto);
    }
    void definirProgresso(int posicao) override { janela_.tsProgresso->pbProgresso->setValue(posicao); }
    void processarMensagens() override { QApplication::processEvents(); }
    void iniciarPassagem() override {
        janela_.tsProgresso->lblAndamento->show();
        janela_.tsProgresso->btnIniciar->setEnabled(false);
        janela_.tsCriticas->btnTentarNovamente->setEnabled(false);
    }
    void encerrarPassagem() override {
        janela_.tsProgresso->btnIniciar->setEnabled(true);
        janela_.tsCriticas->btnTentarNovamente->setEnabled(true);
    }
    void exibirCriticas() override {
        if (importacao_)
            janela_.estado.tabelaAtual = TEstadoFormulario::limitar(importacao_->tabelaAtual());
        janela_.exibirCriticas();
    }
    void ativarPaginaProgresso() override { janela_.PageAssistente->setCurrentIndex(pgProgresso); }
    void mostrarMensagem(const QString& texto) override { janela_.mensagens().mostrarMensagem(texto); }
    void mostrarErro(const QString& texto) override {
        houveErro = true;
        janela_.mensagens().mostrarErro(texto);
    }

    // An error, not a message, ended the pass: the run ends where it is.
    bool houveErro = false;

private:
    TPrincipal& janela_;
    TImportacao*& importacao_;
};

TPrincipal::TPrincipal(TMensagens* mensagens, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      prototipos_(std::make_unique<TPrototipos>()),
      config_(TConfigArquivo::doPrograma()) {
    if (mensagens) {
        mensagens_ = mensagens;
    } else {
        mensagensProprias_ = std::make_unique<TMensagensCaixa>(this);
        mensagens_ = mensagensProprias_.get();
    }

    setWindowTitle(QStringLiteral("Quorvix Zoridevuro - Transmuta 1.3"));
    setFixedSize(777, 429);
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

    PageAssistente = new QTabWidget(this);
    PageAssistente->setGeometry(8, 63, 756, 362);
    tsSistema = new TPaginaSistema;
    tsModoConversao = new TPaginaModoConversao;
    tsconfigurabase = new TPaginaConfiguraBase(*mensagens_, estado);
    tsSelecaoFormatacao = new TPaginaSelecaoFormatacao(*this);
    tsProgresso = new TPaginaProgresso;
    tsCriticas = new TPaginaCriticas;
    const QList<QWidget*> paginas = {tsSistema,           tsModoConversao, tsconfigurabase,
                                     tsSelecaoFormatacao, tsProgresso,     tsCriticas};
    for (int i = 0; i < paginas.size(); ++i)
        PageAssistente->addTab(paginas.at(i), TNavegacao::tituloPagina(i));

    btnVoltar = controles::botao(this, QStringLiteral("<< &Voltar"), 593, 396, 75, 25);
    btnProximo = controles::botao(this, QStringLiteral("&Próximo >>"), 674, 396, 75, 25);
    btnVoltar->raise();
    btnProximo->raise();

    connect(PageAssistente, &QTabWidget::currentChanged, this,
            [this](int indice) { protegido([this, indice] { paginaMostrada(indice); }); });
    connect(btnProximo, &QPushButton::clicked, this,
            [this] { protegido([this] { btnProximoClick(); }); });
    connect(btnVoltar, &QPushButton::clicked, this,
            [this] { protegido([this] { btnVoltarClick(); }); });
    connect(tsProgresso->btnIniciar, &QPushButton::clicked, this,
            [this] { protegido([this] { btnIniciarClick(); }); });
    connect(tsCriticas->btnTentarNovamente, &QPushButton::clicked, this,
            [this] { protegido([this] { btnTentarNovamenteClick(); }); });
}

TPrincipal::~TPrincipal() = default;

void TPrincipal::protegido(const std::function<void()>& acao) {
    controles::protegido(*mensagens_, acao);
}

void TPrincipal::definirPadroesOrigem(const QString& usuario, const QString& senha) {
    tsconfigurabase->definirPadroesOrigem(usuario, senha);
}

int TPrincipal::tipoConversao() const { return tsSistema->tipoConversao(); }

void TPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (evento->spontaneous())
        return;
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    protegido([this] { FormShow(); });
}

void TPrincipal::closeEvent(QCloseEvent* evento) {
    protegido([this] { FormClose(); });
    evento->accept();
}

void TPrincipal::FormShow() {
    PageAssistente->tabBar()->hide();
    PageAssistente->setCurrentIndex(pgSistema);
    AjustarGuias(QString());
    PageAssistente->setCurrentIndex(pgSistema);

    const TCaminhosConfig caminhos = config_.ler();
    tsconfigurabase->edlDiretorioOrigem->setText(caminhos.origem);
    tsconfigurabase->edlDiretorioDestino->setText(caminhos.destino);
}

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
}

void TPrincipal::btnProximoClick() {
    if (paginaAtiva() == pgConfiguraBase && !conectarBases())
        return;
    PageAssistente->setCurrentIndex(TNavegacao::paginaSeguinte(paginaAtiva()));
    AjustarGuias(TNavegacao::proximo);
}

void TPrincipal::btnVoltarClick() {
    PageAssistente->setCurrentIndex(TNavegacao::paginaAnterior(paginaAtiva()));
    AjustarGuias(TNavegacao::anterior);
}

void TPrincipal::AjustarGuias(const QString& direcao) {
    const TEstadoGuias estado = TNavegacao::ajustarGuias(paginaAtiva(), tipoConversao(), direcao);
    if (estado.pagina != paginaAtiva())
        PageAssistente->setCurrentIndex(estado.pagina);
    if (estado.prepararAssociacao)
        tsSelecaoFormatacao->prepararAoEntrar();
    btnVoltar->setEnabled(estado.voltarHabilitado);
    btnProximo->setEnabled(estado.proximoHabilitado);
    lblstatus->setText(estado.titulo);
}

bool TPrincipal::conectarBases() {
    if (!dm_)
        throw std::logic_error("o módulo de dados não foi criado");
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
    case pgCriticas: tsCriticasShow(); break;
    default: break;
    }
}

void TPrincipal::tsconfigurabaseShow() { tsconfigurabase->tsconfigurabaseShow(tipoConversao()); }

void TPrincipal::tsProgressoShow() {
    tsProgresso->lblOrigem->setText(tsconfigurabase->edlDiretorioOrigem->text());
    tsProgresso->lblDestino->setText(tsconfigurabase->edlDiretorioDestino->text());
    tsProgresso->lblOrigem->adjustSize();
    tsProgresso->lblDestino->adjustSize();
    if (dm_ && !dm_->ZConexaoDestino.database().trimmed().isEmpty() &&
        !dm_->ZConexaoDestino.isConnected())
        dm_->ZConexaoDestino.connect();
}

void TPrincipal::tsCriticasShow() { exibirCriticas(); }

void TPrincipal::exibirCriticas() {
    tsCriticas->exibirCriticas(tipoConversao() == tcOutrosArquivos, estado.tabelaAtual);
    tsProgresso->pbProgresso->setValue(0);
}

void TPrincipal::limparGridErros() { tsCriticas->limparGridErros(); }

void TPrincipal::btnIniciarClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tsProgresso->btnIniciar->setEnabled(false);
    btnVoltar->setEnabled(false);
    btnProximo->setEnabled(false);
    struct Final {
        TPrincipal* p;
        ~Final() {
            p->btnVoltar->setEnabled(true);
            p->tsProgresso->btnIniciar->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } final{this};

    limparGridErros();
    if (tipoConversao() == tcOutrosArquivos) {
        if (!passarImportacao(Passagem::Nova))
            return;
    } else {
        executarConversao();
    }
    PageAssistente->setCurrentIndex(pgCriticas);
}

void TPrincipal::executarConversao() {
    if (!dm_)
        throw std::logic_error("o módulo de dados não foi criado");
    TExecucaoConversao execucao;
    execucao.progresso = [this](int posicao) {
        tsProgresso->pbProgresso->setValue(posicao);
        tsProgresso->pbProgresso->repaint();
    };
    // The engine runs without processing window messages; the table's name is painted
    // directly so the user sees where it is.
    execucao.tabela = [this](const QString& tabela) {
        tsProgresso->lblAndamento->setText(QStringLiteral("Convertendo ") + tabela);
        tsProgresso->lblAndamento->show();
        tsProgresso->lblAndamento->repaint();
    };
    execucao.mensagem = [this](const QString& texto) { mensagens_->mostrarMensagem(texto); };
    const bool comCriticas =
        execucao.executar(*dm_, tipoConversao(), tsModoConversao->modo(), tsCriticas->grade);
    tsProgresso->lblAndamento->hide();
    if (comCriticas) {
        estado.tabelaAtual = TExecucaoConversao::tituloErros;
        lblstatus->setText(QStringLiteral("Críticas"));
    }
}

void TPrincipal::iniciarImportacao() { passarImportacao(Passagem::Nova); }

void TPrincipal::executarImportacao() { passarImportacao(Passagem::Repetida); }

void TPrincipal::btnTentarNovamenteClick() { executarImportacao(); }

bool TPrincipal::passarImportacao(Passagem tipo) {
    if (!dm_)
        throw std::logic_error("o módulo de dados não foi criado");
    // A second pass cannot start while one is processing window messages.
    if (importando_)
        return false;
    prototipos_->instanciarClasses();
    // The pass keeps its own references, so closing the window during the pass does not take
    // the prototypes away from it.
    const auto cliente = prototipos_->cliente;
    const auto transportadora = prototipos_->transportadora;
    const auto vendedor = prototipos_->vendedor;
    const auto grupos = prototipos_->grupos;
    const auto fornecedores = prototipos_->fornecedores;
    const auto estoque = prototipos_->estoque;
    const auto seriais = prototipos_->seriais;

    DbQuery* origem = &dm_->zQueryOrigem;
    if (tsconfigurabase->tipoOrigem() == toDBase) {
        dm_->garantirDBase();
        origem = &dm_->DbfQuery;
    }
    dm_->dsOrigem = origem;

    TImportacao* atual = nullptr;
    TAcompanhamentoJanela acompanhamento(*this, atual);
    TImportacao importacao(*origem, dm_->ZQueryDestino, dm_->ZSQLProcessorDestino,
                           tsCriticas->grade, acompanhamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(*prototipos_));
    importacao.definirTabelaAtual(estado.tabelaAtual);
    atual = &importacao;
    importando_ = true;
    struct Fim {
        bool& importando;
        ~Fim() { importando = false; }
    } fim{importando_};
    if (tipo == Passagem::Nova)
        importacao.iniciar();
    else
        importacao.executarImportacao();
    estado.tabelaAtual = TEstadoFormulario::limitar(importacao.tabelaAtual());
    return !acompanhamento.houveErro;
}

void TPrincipal::instanciarClasses() { tsSelecaoFormatacao->instanciarClasses(); }
void TPrincipal::detruirClasses() { tsSelecaoFormatacao->detruirClasses(); }
void TPrincipal::CarregarListaTabelasOrigem() { tsSelecaoFormatacao->CarregarListaTabelasOrigem(); }
void TPrincipal::carregarListas(const QString& tabela) { tsSelecaoFormatacao->carregarListas(tabela); }
void TPrincipal::CarregarListaCamposOrigem() { tsSelecaoFormatacao->CarregarListaCamposOrigem(); }
