#include "mapped/UImportacao.h"
#include "mapped/UPrototipos.h"

#include "platform/Dbf.h"

#include "records/UAssociacoes.h"
#include "mapped/UConverter.h"
#include "platform/Cancelamento.h"
#include "platform/Db.h"
#include "records/UBaseClass.h"
#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UFuncoes.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UUnidades.h"
#include "records/UVendedor.h"

#include <stdexcept>

const QString TImportacao::legendaUnidades = QStringLiteral("Unidades de Medida");

namespace {

const QString textoConvertendo = QStringLiteral("Convertendo ");
const QString textoConcluido = QStringLiteral("Concluído ");

// An error that ends the pass and the run with a message of its own.
class ErroPassagem : public std::runtime_error {
public:
    explicit ErroPassagem(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem)
    {
    }
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

}  // namespace

TAssocia* TTabelaImportacao::conjunto() const { return prototipo ? prototipo->associacoes() : nullptr; }

TImportacao::TImportacao(DbQuery& consultaOrigem, DbQuery& consultaDestino,
                         DbScript& processadorDestino, TGrade& grade,
                         TAcompanhamentoImportacao& acompanhamento)
    : origem_(consultaOrigem),
      destino_(consultaDestino),
      processador_(processadorDestino),
      grade_(grade),
      acompanhamento_(acompanhamento)
{
}

std::vector<TTabelaImportacao> TImportacao::tabelasPadrao(const TPrototipos& p)
{
    return {
        {QStringLiteral("Clientes"), 0, false, p.cliente.get()},
        {QStringLiteral("Transportadoras"), 2, false, p.transportadora.get()},
        {QStringLiteral("Vendedores"), 3, false, p.vendedor.get()},
        {QStringLiteral("Grupos"), 4, false, p.grupos.get()},
        {QStringLiteral("Fornecedores"), 5, false, p.fornecedores.get()},
        {QStringLiteral("Estoque"), 1, true, p.estoque.get()},
        {QStringLiteral("Seriais"), 6, true, p.seriais.get()},
    };
}

bool TImportacao::criticasPendentes() const { return grade_.contarColunas() >= 2; }

void TImportacao::limparGridErros(TGrade& grade)
{
    for (int linha = 0; linha < grade.contarLinhas(); ++linha)
        for (int coluna = 0; coluna < grade.contarColunas(); ++coluna)
            grade.definirCelula(coluna, linha, QString());
    grade.definirLinhasFixas(1);
    grade.definirLinhas(2);
    grade.definirColunas(1);
}

void TImportacao::andamento(const QString& texto)
{
    acompanhamento_.exibirAndamento(texto);
    acompanhamento_.processarMensagens();
}

void TImportacao::progresso(int posicao)
{
    acompanhamento_.definirProgresso(posicao);
    acompanhamento_.processarMensagens();
}

TResultadoPassagem TImportacao::iniciar()
{
    limparGridErros(grade_);
    for (const auto& tabela : tabelas_)
        if (TAssocia* conjunto = tabela.conjunto())
            conjunto->definirConvertida(false);
    return executarImportacao();
}

TResultadoPassagem TImportacao::executarImportacao()
{
    TConverter conversor;
    mensagemErro_.clear();
    acompanhamento_.exibirCriticas();
    acompanhamento_.definirProgresso(0);
    acompanhamento_.iniciarPassagem();

    TResultadoPassagem resultado = TResultadoPassagem::SemCriticas;
    try {
        for (const auto& tabela : tabelas_) {
            TAssocia* conjunto = tabela.conjunto();
            if (!conjunto || conjunto->contar() == 0 || conjunto->convertida())
                continue;
            if (cancelamento_ && cancelamento_->solicitado()) {
                QStringList concluidas;
                for (const auto& t : tabelas_)
                    if (t.conjunto() && t.conjunto()->contar() > 0 && t.conjunto()->convertida())
                        concluidas << t.legenda;
                throw ECancelado(QStringLiteral("Importação cancelada antes de %1. Tabelas concluídas: %2.")
                                     .arg(tabela.legenda,
                                          concluidas.isEmpty() ? QStringLiteral("nenhuma")
                                                               : concluidas.join(QStringLiteral(", "))));
            }
            if (importarTabela(tabela, conversor) == Passo::Parar) {
                resultado = criticasPendentes() ? TResultadoPassagem::ComCriticas
                                                : TResultadoPassagem::Erro;
                break;
            }
        }
    } catch (const ECancelado&) {
        acompanhamento_.encerrarPassagem();
        acompanhamento_.exibirCriticas();
        acompanhamento_.definirProgresso(0);
        throw;
    } catch (const std::exception& e) {
        mensagemErro_ = mensagemDoErro(e);
        acompanhamento_.mostrarErro(mensagemErro_);
        resultado = TResultadoPassagem::Erro;
    }

    acompanhamento_.encerrarPassagem();
    acompanhamento_.exibirCriticas();
    acompanhamento_.definirProgresso(0);
    return resultado;
}

TImportacao::Passo TImportacao::importarTabela(const TTabelaImportacao& tabela,
                                               TConverter& conversor)
{
    TAssocia* conjunto = tabela.conjunto();
    TBaseClass& prototipo = *tabela.prototipo;
    tabelaAtual_ = tabela.legenda;
    andamento(textoConvertendo + tabela.legenda);

    std::unique_ptr<TListas> registros;
    std::unique_ptr<TListas> rejeitados;
    if (!criticasPendentes()) {
        acompanhamento_.ativarPaginaProgresso();
        conversor.definirTipo(tabela.tipo);
        try {
            origem_.close();
            origem_.setSql(prototipo.montarSelectOrigem());
            origem_.open();
        } catch (const std::exception& e) {
            mensagemErro_ = QStringLiteral("Erro ao abrir tabela origem, verifique: %1")
                                .arg(QStringLiteral("\r\n\r\n") + mensagemDoErro(e));
            acompanhamento_.mostrarMensagem(mensagemErro_);
            return Passo::Parar;
        }
        conversor.definirFonte(&origem_);
        conversor.definirProcessador(&processador_);
        if (!conversor.prepararDestino() && tabela.tipo == 0)
            throw ErroPassagem(QStringLiteral("Erro ao tentar limpar tabelas destino de clientes"));
        progresso(10);
        conjunto->definirConsulta(&destino_);
        conversor.definirAssociacao(conjunto);
        registros = conversor.lerOrigem();
        avisarValoresIlegiveis();
        progresso(50);
        // Batches of 500 in one transaction each; a refused batch is written again record by
        // record inside it, which leaves the outcome of the one-at-a-time pass.
        rejeitados = conversor.gravarComCriticas(*registros);
        if (rejeitados->contar() == 0)
            acompanhamento_.exibirAndamento(textoConcluido + tabela.legenda);
        else
            progresso(80);
    } else {
        conversor.definirTipo(tabela.tipo);
        conversor.definirProcessador(&processador_);
        // The set keeps the query of the pass that produced the rejects; a retry in another
        // process (the command line) has none yet, and it is the same destination query.
        conjunto->definirConsulta(&destino_);
        conversor.definirAssociacao(conjunto);
        registros = conversor.lerGridCriticas(grade_);
        rejeitados = conversor.gravarUmAUm(*registros);
    }
    progresso(90);

    // The table's own sequence follows the highest code now in the destination.
    destino_.close();
    destino_.setSql(prototipo.montarSelectMaxCodigo());
    destino_.open();
    const int maior = destino_.eof() ? 0 : lerInteiro(destino_.fieldByName(QStringLiteral("max")));
    destino_.close();
    destino_.setSql(prototipo.montarReinicioSequencia() + QString::number(maior));
    destino_.execSql();

    acompanhamento_.informarTabela(tabela.legenda, registros->contar() - rejeitados->contar(),
                                   rejeitados->contar());
    if (rejeitados->contar() > 0) {
        preencherGridErros(rejeitados->obterLista(), grade_);
        return Passo::Parar;
    }
    conjunto->definirConvertida(true);
    limparGridErros(grade_);
    if (tabela.unidades)
        cadastrarUnidades();
    return Passo::Continuar;
}

void TImportacao::cadastrarUnidades()
{
    TUnidades unidades;
    tabelaAtual_ = legendaUnidades;
    andamento(textoConvertendo + legendaUnidades);
    progresso(10);
    try {
        processador_.setScript(unidades.montarScriptUnidades());
        progresso(50);
        processador_.execute();
        acompanhamento_.exibirAndamento(textoConcluido + legendaUnidades);
    } catch (const std::exception& e) {
        throw ErroPassagem(QStringLiteral("Erro ao cadastrar unidades de medida: ") + mensagemDoErro(e));
    }
    acompanhamento_.informarTabela(legendaUnidades, 0, 0);
}

void TImportacao::avisarValoresIlegiveis()
{
    // The dBASE reader leaves a value it cannot read (a damaged memo block, a date that is no
    // date) empty and carries on; the technician must hear which ones before trusting the rows.
    if (!origem_.connection()) return;
    const QStringList avisos = dbfWarnings(*origem_.connection());
    if (avisos.isEmpty()) return;
    constexpr int limite = 20;
    QString texto = QStringLiteral("Valores ilegíveis na origem ficaram vazios:\r\n") +
                    avisos.mid(0, limite).join(QStringLiteral("\r\n"));
    if (avisos.size() > limite)
        texto += QStringLiteral("\r\n... e mais %1.").arg(avisos.size() - limite);
    acompanhamento_.mostrarMensagem(texto);
}
