#include "app/ui/UPrincipal.h"

#include "app/core/UConexao.h"
#include "app/core/UDM.h"
#include "app/core/UExecucaoConversao.h"
#include "mapped/UPrototipos.h"
#include "mapped/UConferenciaImportacao.h"
#include "mapped/UEnsaioImportacao.h"
#include "mapped/UImportacao.h"
#include "platform/Ensaio.h"
#include "platform/TravaDestino.h"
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
#include <QFileInfo>
#include <QKeyEvent>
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
    p.drawText(QRectF(10, 6, 180, 30), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Transmuta"));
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

// How a run that an error ended is told where the no-rejects text would stand.
QString textoErroEm(const QString& onde) {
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

    explicit TFonteDaPassagem(DbConnection* c)
        : conexao(c),
          reabrir(c && c->isConnected() && !c->isFirebird() &&
                  c->protocol().compare(QStringLiteral("dbase"), Qt::CaseInsensitive) != 0) {}
    void antes() const {
        if (reabrir) conexao->disconnect();
    }
    void abrirNaPassagem() const {
        if (reabrir) conexao->connect();
    }
    void fecharNaPassagem() const {
        if (reabrir) conexao->disconnect();
    }
    void depois() const {
        if (!reabrir) return;
        try {
            conexao->connect();
        } catch (const std::exception&) {
            // The next connection test opens it again.
        }
    }
};

// What an import pass tells the window. The pass runs on the run's thread: every word for the
// window travels through the run's naJanela() and is acted upon on the window's thread, in order.
// The start and end of the pass, and the rejects page, the window sets up itself around the run.
class TAcompanhamentoJanela : public TAcompanhamentoImportacao {
public:
    TAcompanhamentoJanela(TPrincipal& janela, TTarefa& tarefa) : janela_(janela), tarefa_(tarefa) {}

    void exibirAndamento(const QString& texto) override {
        if (janela_.aoAndamento) janela_.aoAndamento(texto);
        TPrincipal* j = &janela_;
        tarefa_.naJanela([j, texto] { j->tsProgresso->lblAndamento->setText(texto); });
    }
    void definirProgresso(int posicao) override {
        TPrincipal* j = &janela_;
        tarefa_.naJanela([j, posicao] { j->tsProgresso->pbProgresso->setValue(posicao); });
    }
    void ativarPaginaProgresso() override {
        TPrincipal* j = &janela_;
        tarefa_.naJanela([j] { j->PageAssistente->setCurrentIndex(pgProgresso); });
    }
    void mostrarMensagem(const QString& texto) override {
        TPrincipal* j = &janela_;
        tarefa_.naJanela([j, texto] { j->mensagens().mostrarMensagem(texto); });
    }
    void mostrarErro(const QString& texto) override {
        houveErro = true;
        TPrincipal* j = &janela_;
        tarefa_.naJanela([j, texto] { j->mensagens().mostrarErro(texto); });
    }

    void informarTabela(const QString& legenda, int registros, int rejeitados) override {
        if (aoInformarTabela) aoInformarTabela(legenda, registros, rejeitados);
    }

    // An error, not a message, ended the pass: the run ends where it is. Read after the run.
    std::atomic<bool> houveErro{false};
    // Called on the run's thread with what each table came to.
    std::function<void(const QString&, int, int)> aoInformarTabela;

private:
    TPrincipal& janela_;
    TTarefa& tarefa_;
};

TPrincipal::TPrincipal(TMensagens* mensagens, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint),
      prototipos_(std::make_unique<TPrototipos>()),
      tarefa_(new TTarefa(this)),
      config_(TConfigArquivo::doPrograma()) {
    if (mensagens) {
        mensagens_ = mensagens;
    } else {
        mensagensProprias_ = std::make_unique<TMensagensCaixa>(this);
        mensagens_ = mensagensProprias_.get();
    }

    setWindowTitle(QStringLiteral("Quorvix Zoridevuro - Transmuta ") + versaoProjeto());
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
    tsResultado = new TPaginaResultado;
    const QList<QWidget*> paginas = {tsSistema,   tsModoConversao, tsconfigurabase, tsSelecaoFormatacao,
                                     tsProgresso, tsCriticas,      tsResultado};
    for (int i = 0; i < paginas.size(); ++i) PageAssistente->addTab(paginas.at(i), TNavegacao::tituloPagina(i));

    btnVoltar = controles::botao(this, QStringLiteral("<< &Voltar"), 593, 396, 75, 25);
    btnProximo = controles::botao(this, QStringLiteral("&Próximo >>"), 674, 396, 75, 25);
    btnVoltar->raise();
    btnProximo->raise();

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
    connect(tsProgresso->btnCancelar, &QPushButton::clicked, this, [this] { cancelarPassagem(); });
}

// The run works on the prototypes and the data module: it ends before they do.
TPrincipal::~TPrincipal() { tarefa_->encerrar(); }

bool TPrincipal::passagemEmCurso() const { return tarefa_->emAndamento(); }

void TPrincipal::cancelarPassagem() {
    if (!tarefa_->emAndamento() || tarefa_->cancelada()) return;
    tarefa_->cancelar();
    tsProgresso->btnCancelar->setEnabled(false);
    tsProgresso->lblAndamento->setText(QStringLiteral("Cancelando..."));
    tsProgresso->lblAndamento->show();
}

void TPrincipal::encerrarPassagem() { tarefa_->encerrar(); }

void TPrincipal::fecharAposCancelar() {
    if (tarefa_->emAndamento()) {
        fecharAoTerminar_ = true;
        cancelarPassagem();
        return;
    }
    close();
}

void TPrincipal::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && tarefa_->emAndamento()) {
        cancelarPassagem();
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TPrincipal::comecarPassagem() {
    voltarAntes_ = btnVoltar->isEnabled();
    proximoAntes_ = btnProximo->isEnabled();
    btnVoltar->setEnabled(false);
    btnProximo->setEnabled(false);
    definirFim(TFim::Normal, QString());
    tsProgresso->btnSimular->hide();
    // The page changes only by the run until it ends; the end shows the new conference.
    tsProgresso->btnResultado->hide();
    tsCriticas->btnResultado->hide();
    tsProgresso->btnCancelar->setEnabled(true);
    tsProgresso->btnCancelar->show();
}

void TPrincipal::terminarPassagem() {
    tsProgresso->btnCancelar->hide();
    tsProgresso->btnSimular->show();
    tsProgresso->pbTabelas->hide();
    btnVoltar->setEnabled(voltarAntes_);
    btnProximo->setEnabled(proximoAntes_);
}

void TPrincipal::definirFim(TFim fim, const QString& aviso) {
    fim_ = fim;
    avisoFim_ = aviso;
}

bool TPrincipal::tratarFimComErro(std::exception_ptr erro, const QString& onde, bool ensaio) {
    if (!erro) return true;
    try {
        std::rethrow_exception(erro);
    } catch (const ECancelado& e) {
        definirFim(TFim::Cancelada, QStringLiteral("Conversão cancelada"));
        tsProgresso->lblAndamento->setText(QStringLiteral("Conversão cancelada"));
        tsProgresso->lblAndamento->show();
        exibirCriticas();
        mensagemFinal_ = e.mensagem();
        if (ensaio) mensagemFinal_ += QStringLiteral("\n\n") + TEnsaio::mensagemNadaGravado;
    } catch (const std::exception& e) {
        definirFim(TFim::Erro, textoErroEm(onde));
        tsProgresso->lblAndamento->setText(avisoFim_);
        exibirCriticas();
        erroFinal_ = mensagemDoErro(e);
    } catch (...) {
        definirFim(TFim::Erro, textoErroEm(onde));
        tsProgresso->lblAndamento->setText(avisoFim_);
        exibirCriticas();
        erroFinal_ = QStringLiteral("Erro desconhecido.");
    }
    return false;
}

void TPrincipal::protegido(const std::function<void()>& acao) { controles::protegido(*mensagens_, acao); }

void TPrincipal::definirPadroesOrigem(const QString& usuario, const QString& senha) {
    tsconfigurabase->definirPadroesOrigem(usuario, senha);
}

int TPrincipal::tipoConversao() const { return tsSistema->tipoConversao(); }

void TPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (evento->spontaneous()) return;
    if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    protegido([this] { FormShow(); });
}

void TPrincipal::closeEvent(QCloseEvent* evento) {
    if (tarefa_->emAndamento()) {
        // The window closes once the run has stopped and rolled back what it had open.
        evento->ignore();
        if (fecharAoTerminar_) return;
        if (!mensagens_->perguntarSimNao(
                QStringLiteral("Confirmação"),
                QStringLiteral("Uma conversão está em andamento. Deseja cancelá-la e fechar o programa?")))
            return;
        fecharAoTerminar_ = true;
        cancelarPassagem();
        return;
    }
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
    if (paginaAtiva() == pgConfiguraBase && !conectarBases()) return;
    PageAssistente->setCurrentIndex(TNavegacao::paginaSeguinte(paginaAtiva()));
    AjustarGuias(TNavegacao::proximo);
}

void TPrincipal::btnVoltarClick() {
    PageAssistente->setCurrentIndex(TNavegacao::paginaAnterior(paginaAtiva()));
    AjustarGuias(TNavegacao::anterior);
}

void TPrincipal::AjustarGuias(const QString& direcao) {
    const TEstadoGuias estado = TNavegacao::ajustarGuias(paginaAtiva(), tipoConversao(), direcao);
    if (estado.pagina != paginaAtiva()) PageAssistente->setCurrentIndex(estado.pagina);
    if (estado.prepararAssociacao) tsSelecaoFormatacao->prepararAoEntrar();
    btnVoltar->setEnabled(estado.voltarHabilitado);
    btnProximo->setEnabled(estado.proximoHabilitado);
    lblstatus->setText(estado.titulo);
}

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
    case pgCriticas: tsCriticasShow(); break;
    case pgResultado: lblstatus->setText(TNavegacao::tituloPagina(pgResultado)); break;
    default: break;
    }
}

void TPrincipal::tsconfigurabaseShow() { tsconfigurabase->tsconfigurabaseShow(tipoConversao()); }

void TPrincipal::tsProgressoShow() {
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

void TPrincipal::exibirCriticas() {
    tsCriticas->exibirCriticas(tipoConversao() == tcOutrosArquivos, estado.tabelaAtual,
                               fim_ == TFim::Normal ? QString() : avisoFim_);
    tsProgresso->pbProgresso->setValue(0);
}

void TPrincipal::limparGridErros() { tsCriticas->limparGridErros(); }

void TPrincipal::btnIniciarClick() { iniciarExecucao(false); }

void TPrincipal::btnSimularClick() { iniciarExecucao(true); }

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
    QApplication::setOverrideCursor(Qt::BusyCursor);
    tsProgresso->btnIniciar->setEnabled(false);
    btnVoltar->setEnabled(false);
    btnProximo->setEnabled(false);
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

void TPrincipal::definirResultado(TResultadoExecucao resultado) {
    resultado_ = std::move(resultado);
    tsResultado->exibir(resultado_);
    tsCriticas->btnResultado->setVisible(!resultado_.vazio());
    tsProgresso->btnResultado->setVisible(!resultado_.vazio());
}

TResultadoExecucao TPrincipal::conferencia(TRelatorio relatorio, bool importacao, bool ensaio) const {
    TResultadoExecucao resultado(std::move(relatorio), importacao, ensaio);
    if (fim_ != TFim::Normal) resultado.definirAvisoFim(avisoFim_);
    return resultado;
}

void TPrincipal::btnResultadoClick() {
    if (!resultado_.vazio()) PageAssistente->setCurrentIndex(pgResultado);
}

void TPrincipal::btnSalvarRelatorioClick() {
    if (resultado_.vazio()) return;
    // Offered beside the destination, when it is a file of this machine.
    const QString destino = tsconfigurabase->edlDiretorioDestino->text().trimmed();
    resultado_.salvar(*mensagens_, destino.isEmpty() ? QString() : QFileInfo(destino).absolutePath());
}

void TPrincipal::executarConversao(std::function<void(bool)> depois, bool ensaio) {
    if (!dm_) throw std::logic_error("o módulo de dados não foi criado");
    if (tarefa_->emAndamento()) return;
    struct Estado {
        TExecucaoConversao execucao;
        TGradeMemoria grade;
        QString tabela;  // where the engine is: written by the run, read after it
        std::atomic<bool> houveMensagem{false};
        bool comCriticas = false;
        TRelatorio relatorio;
        bool conferida = false;
    };
    auto e = std::make_shared<Estado>();
    copiarGrade(tsCriticas->grade, e->grade);
    e->execucao.ensaio = ensaio;
    e->execucao.relatorio = &e->relatorio;
    TTarefa* tarefa = tarefa_;
    e->execucao.progresso = [this, tarefa](int posicao) {
        tarefa->naJanela([this, posicao] { tsProgresso->pbProgresso->setValue(posicao); });
    };
    Estado* bruto = e.get();
    e->execucao.tabela = [this, tarefa, bruto](const QString& tabela, int posicao, int total) {
        bruto->tabela = tabela;
        const QString texto = QStringLiteral("Convertendo %1 (%2 de %3)").arg(tabela).arg(posicao + 1).arg(total);
        if (aoAndamento) aoAndamento(texto);
        tarefa->naJanela([this, texto, posicao, total] {
            if (tarefa_->cancelada()) return;
            tsProgresso->lblAndamento->setText(texto);
            tsProgresso->lblAndamento->show();
            tsProgresso->pbTabelas->setRange(0, total);
            tsProgresso->pbTabelas->setValue(posicao);
            tsProgresso->pbTabelas->show();
        });
    };
    // After the last table the label names the step the run is in, the tables' bar stays full.
    e->execucao.etapa = [this, tarefa](const QString& etapa) {
        if (aoAndamento) aoAndamento(etapa);
        tarefa->naJanela([this, etapa] {
            if (tarefa_->cancelada()) return;
            tsProgresso->lblAndamento->setText(etapa);
            tsProgresso->lblAndamento->show();
            tsProgresso->pbTabelas->setValue(tsProgresso->pbTabelas->maximum());
        });
    };
    e->execucao.mensagem = [this, tarefa, bruto](const QString& texto) {
        bruto->houveMensagem = true;
        tarefa->naJanela([this, texto] { mensagens_->mostrarMensagem(texto); });
    };
    e->execucao.cancelamento = tarefa_->cancelamento();
    const int tipo = tipoConversao();
    const int modo = tsModoConversao->modo();
    TDM* dm = dm_;
    const TFonteDaPassagem fonte(&dm_->ZConexaoOrigem);
    comecarPassagem();
    fonte.antes();
    tarefa_->iniciar(
        [e, dm, tipo, modo, fonte] {
            fonte.abrirNaPassagem();
            try {
                e->comCriticas = e->execucao.executar(*dm, tipo, modo, e->grade);
            } catch (...) {
                e->conferida = !e->relatorio.vazio();
                fonte.fecharNaPassagem();
                throw;
            }
            e->conferida = true;
            fonte.fecharNaPassagem();
        },
        [this, e, depois, fonte, ensaio](std::exception_ptr erro) {
            fonte.depois();
            copiarGrade(e->grade, tsCriticas->grade);
            terminarPassagem();
            bool paraCriticas = true;
            if (!erro) tsProgresso->lblAndamento->hide();
            if (!tratarFimComErro(erro, e->tabela, ensaio)) {
                paraCriticas = false;
            } else {
                if (e->houveMensagem) definirFim(TFim::Erro, textoErroEm(e->tabela));
                if (e->comCriticas) {
                    estado.tabelaAtual = TExecucaoConversao::tituloErros;
                    lblstatus->setText(QStringLiteral("Críticas"));
                }
            }
            if (ensaio && !erro) {
                tsProgresso->lblAndamento->setText(TEnsaio::mensagemNadaGravado);
                tsProgresso->lblAndamento->show();
            }
            definirResultado(e->conferida ? conferencia(std::move(e->relatorio), false, ensaio) : TResultadoExecucao());
            if (depois) depois(paraCriticas);
            concluirPassagem();
        });
}

void TPrincipal::iniciarImportacao() { passarImportacao(Passagem::Nova); }

void TPrincipal::executarImportacao() { passarImportacao(Passagem::Repetida); }

void TPrincipal::btnTentarNovamenteClick() {
    // What a rehearsal refused was never written: there is nothing to send again.
    if (tsCriticas->ensaio()) return;
    executarImportacao();
}

void TPrincipal::passarImportacao(Passagem tipo, std::function<void(bool)> depois, bool ensaio) {
    if (!dm_) throw std::logic_error("o módulo de dados não foi criado");
    // A second pass cannot start while one runs.
    if (tarefa_->emAndamento()) return;
    prototipos_->instanciarClasses();

    DbQuery* origem = &dm_->zQueryOrigem;
    if (tsconfigurabase->tipoOrigem() == toDBase) {
        dm_->garantirDBase();
        origem = &dm_->DbfQuery;
    }
    dm_->dsOrigem = origem;

    // The pass works on a copy of the grid (the user's corrections included) and the window
    // takes the copy back when the pass has ended. The pass keeps its own references to the
    // prototypes.
    struct Estado {
        std::shared_ptr<TBaseClass> prototipos[7];
        TGradeMemoria grade;
        std::unique_ptr<TAcompanhamentoJanela> acompanhamento;
        std::unique_ptr<TImportacao> importacao;
        TResultadoPassagem resultado = TResultadoPassagem::Erro;
        // The run's counts so far and the table whose corrected rejects this pass sends.
        TContagensImportacao contagens;
        QString reenviada;
        TRelatorio relatorio;
        bool conferida = false;
    };
    auto e = std::make_shared<Estado>();
    const TPrototipos& p = *prototipos_;
    e->prototipos[0] = p.cliente;
    e->prototipos[1] = p.transportadora;
    e->prototipos[2] = p.vendedor;
    e->prototipos[3] = p.grupos;
    e->prototipos[4] = p.fornecedores;
    e->prototipos[5] = p.estoque;
    e->prototipos[6] = p.seriais;
    copiarGrade(tsCriticas->grade, e->grade);
    e->acompanhamento = std::make_unique<TAcompanhamentoJanela>(*this, *tarefa_);
    if (tipo == Passagem::Repetida) {
        e->contagens = contagens_;
        if (tsCriticas->possuiCriticas()) e->reenviada = estado.tabelaAtual;
    }
    Estado* bruto = e.get();
    e->acompanhamento->aoInformarTabela = [bruto](const QString& legenda, int registros, int rejeitados) {
        bruto->contagens.informar(legenda, registros, rejeitados, legenda == bruto->reenviada);
    };
    e->importacao = std::make_unique<TImportacao>(*origem, dm_->ZQueryDestino, dm_->ZSQLProcessorDestino, e->grade,
                                                  *e->acompanhamento);
    e->importacao->definirTabelas(TImportacao::tabelasPadrao(*prototipos_));
    e->importacao->definirTabelaAtual(estado.tabelaAtual);
    e->importacao->definirCancelamento(tarefa_->cancelamento());

    // The start of the pass, here: the rejects page for the grid as it is, the label shown,
    // "&Iniciar" and "&Executar Novamente" off.
    comecarPassagem();
    exibirCriticas();
    tsProgresso->lblAndamento->show();
    tsProgresso->btnIniciar->setEnabled(false);
    tsCriticas->btnTentarNovamente->setEnabled(false);
    const TFonteDaPassagem fonte(origem->connection());
    DbConnection* destino = &dm_->ZConexaoDestino;
    fonte.antes();
    tarefa_->iniciar(
        [e, tipo, fonte, destino, ensaio] {
            fonte.abrirNaPassagem();
            try {
                // One run per destination: a second one, from here or another machine, is refused
                // before anything is written.
                const auto trava = TTravaDestino::tomar(*destino, ensaio);
                std::optional<TEnsaio> ensaiando;
                if (ensaio) ensaiando.emplace(std::vector<DbConnection*>{destino});
                e->resultado = tipo == Passagem::Nova ? e->importacao->iniciar() : e->importacao->executarImportacao();
                if (ensaio)
                    e->resultado = prosseguirEnsaio(*e->importacao, e->grade, e->resultado, e->relatorio).resultado;
                // Counted before a rehearsal is undone, so it shows what the run would leave.
                try {
                    conferirImportacao(*destino, e->importacao->tabelas(), e->contagens.contagens(), e->relatorio);
                } catch (const DbError& erro) {
                    e->relatorio.adicionar(
                        {QStringLiteral("Conferência"),
                         {},
                         {},
                         {},
                         {},
                         QStringLiteral("?"),
                         QStringLiteral("não foi possível conferir a importação: ") + erro.message().simplified()});
                }
                e->conferida = true;
                if (ensaiando) ensaiando->concluir();
            } catch (...) {
                fonte.fecharNaPassagem();
                throw;
            }
            fonte.fecharNaPassagem();
        },
        [this, e, depois, tipo, fonte, ensaio](std::exception_ptr erro) {
            fonte.depois();
            copiarGrade(e->grade, tsCriticas->grade);
            // A rehearsal's rejects were never written: nothing waits to be sent again.
            criticasDeImportacao_ = !ensaio && tsCriticas->possuiCriticas();
            if (ensaio)
                contagens_.limpar();
            else
                contagens_ = e->contagens;
            estado.tabelaAtual = TEstadoFormulario::limitar(e->importacao->tabelaAtual());
            tsProgresso->btnIniciar->setEnabled(true);
            tsCriticas->btnTentarNovamente->setEnabled(true);
            terminarPassagem();
            bool semErro = tratarFimComErro(erro, estado.tabelaAtual, ensaio);
            if (semErro && e->resultado == TResultadoPassagem::Erro)
                definirFim(TFim::Erro, textoErroEm(estado.tabelaAtual));
            if (semErro && e->acompanhamento->houveErro) semErro = false;
            definirResultado(e->conferida && !erro ? conferencia(std::move(e->relatorio), true, ensaio)
                                                   : TResultadoExecucao());
            if (ensaio && !erro) {
                tsProgresso->lblAndamento->setText(TEnsaio::mensagemNadaGravado);
                tsProgresso->lblAndamento->show();
            }
            exibirCriticas();
            // A retry that went on to a later table left the rejects page; new rejects of that
            // table bring the user back to them.
            if (tipo == Passagem::Repetida && tsCriticas->possuiCriticas()) PageAssistente->setCurrentIndex(pgCriticas);
            // A retry that dealt with the last rejects shows what the whole run came to.
            else if (tipo == Passagem::Repetida && semErro)
                PageAssistente->setCurrentIndex(
                    TNavegacao::paginaAoTerminar(false, fim_ == TFim::Normal, !resultado_.vazio()));
            if (depois) depois(semErro);
            concluirPassagem();
        });
}

void TPrincipal::concluirPassagem() {
    // A cancel asked after the run's last safe point: the run went to its end, and says so.
    if (tarefa_->cancelada() && fim_ != TFim::Cancelada && mensagemFinal_.isEmpty() && erroFinal_.isEmpty())
        mensagemFinal_ = QStringLiteral(
            "O cancelamento chegou depois do último ponto em que a "
            "conversão podia parar: ela foi até o fim.");
    // Told once the window shows the outcome, the buttons back.
    const QString mensagem = std::exchange(mensagemFinal_, QString());
    const QString erro = std::exchange(erroFinal_, QString());
    if (!mensagem.isEmpty() && !fecharAoTerminar_) mensagens_->mostrarMensagem(mensagem);
    if (!erro.isEmpty()) mensagens_->mostrarErro(erro);
    emit passagemTerminada();
    if (fecharAoTerminar_) {
        fecharAoTerminar_ = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TPrincipal::instanciarClasses() { tsSelecaoFormatacao->instanciarClasses(); }
void TPrincipal::detruirClasses() { tsSelecaoFormatacao->detruirClasses(); }
void TPrincipal::CarregarListaTabelasOrigem() { tsSelecaoFormatacao->CarregarListaTabelasOrigem(); }
void TPrincipal::carregarListas(const QString& tabela) { tsSelecaoFormatacao->carregarListas(tabela); }
void TPrincipal::CarregarListaCamposOrigem() { tsSelecaoFormatacao->CarregarListaCamposOrigem(); }
