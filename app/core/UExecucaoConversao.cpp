#include "app/core/UExecucaoConversao.h"

#include "app/core/UDM.h"
#include "platform/Cancelamento.h"
#include "platform/Ensaio.h"
#include "platform/Relatorio.h"
#include "platform/TravaDestino.h"
#include "records/UGrade.h"
#include "sibling/UConverterQuorvix.h"
#include "sibling/UReconciliacao.h"

#include <QRegularExpression>

#include <exception>
#include <optional>
#include <vector>

bool TExecucaoConversao::executar(TDM& dm, int tipo, int modo, TGrade& grade) {
    const auto posicao = [this](int p) {
        if (progresso) progresso(p);
    };
    posicao(10);
    // Two runs writing into one destination would refuse each other's rows; a second one, from
    // this machine or another, is refused here before anything is touched.
    const auto trava = TTravaDestino::tomar(dm.ZConexaoDestino, ensaio);
    TConverterQuorvix motor;
    motor.definirModo(static_cast<quint8>(modo));
    motor.definirSistema(static_cast<quint8>(tipo));
    motor.setQueryOrigem(&dm.zQueryOrigem);
    motor.setQueryDestino(&dm.ZQueryDestino);
    motor.setProcessorOrigem(&dm.zsqlProcessorOrigem);
    motor.setProcessorDestino(&dm.ZSQLProcessorDestino);
    if (mensagem) motor.aoMostrarMensagem = mensagem;
    if (tabela) motor.aoIniciarTabela = tabela;
    if (etapa) motor.aoIniciarEtapa = etapa;
    motor.definirCancelamento(cancelamento);
    posicao(50);
    std::optional<TEnsaio> ensaiando;
    if (ensaio) ensaiando.emplace(std::vector<DbConnection*>{&dm.ZConexaoOrigem, &dm.ZConexaoDestino});
    QString criticas;
    std::exception_ptr falha;
    try {
        motor.converter(criticas);
    } catch (const ECancelado&) {
        throw;  // the rehearsal, if any, is undone on the way out
    } catch (...) {
        falha = std::current_exception();
    }
    if (relatorio) {
        if (etapa) etapa(reconciliacao::textoConferindo);
        try {
            reconciliacao::conversao(dm.ZConexaoOrigem, dm.ZConexaoDestino, motor, *relatorio);
        } catch (const DbError& e) {
            relatorio->adicionar(
                {QStringLiteral("Conferência"),
                 {},
                 {},
                 {},
                 {},
                 QStringLiteral("?"),
                 QStringLiteral("não foi possível conferir a conversão: ") + e.message().simplified()});
        }
    }
    if (ensaiando) ensaiando->concluir();
    if (falha) std::rethrow_exception(falha);
    posicao(100);
    return preencherGrade(criticas, grade);
}

bool TExecucaoConversao::preencherGrade(const QString& relatorio, TGrade& grade) {
    static const QRegularExpression brancos(QStringLiteral("^[\\s]*$"));
    if (brancos.match(relatorio).hasMatch()) return false;
    QStringList linhas = relatorio.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();

    // The header goes into the first empty cell of column 0: row 0 of the emptied grid.
    int cabecalho = 0;
    while (cabecalho < grade.contarLinhas() && !grade.celula(0, cabecalho).isEmpty()) ++cabecalho;
    if (cabecalho >= grade.contarLinhas()) cabecalho = 0;
    grade.definirCelula(0, cabecalho, QStringLiteral("Críticas"));
    grade.definirLinhasFixas(1);
    grade.definirColunas(2);
    grade.definirLinhas(static_cast<int>(linhas.size()) + 1);
    for (int i = 0; i < linhas.size(); ++i) grade.definirCelula(0, i + 1, linhas.at(i));
    grade.definirLarguraColuna(0, 800);
    grade.definirLarguraColuna(1, 1);
    return true;
}
