/*
 * Runs one conversion into the destination. The destination is locked first. The engine is wired
 * to the data module's queries and scripts and run, inside a rehearsal over both connections when
 * ensaio is set. When a report is wanted the result is reconciled into it. The engine's criticism
 * text then becomes the rejects grid. Progress from the engine is scaled into
 * 0..posicaoConferencia when a report follows, leaving the rest of the bar for the reconciliation.
 */
#include "app/core/UExecucaoConversao.h"

#include "app/core/UDM.h"
#include "platform/Cancelamento.h"
#include "platform/DbRehearsal.h"
#include "platform/Relatorio.h"
#include "platform/TravaDestino.h"
#include "records/UGrade.h"
#include "sibling/UConverterQuorvix.h"
#include "sibling/UReconciliacao.h"

#include <QRegularExpression>

#include <exception>
#include <optional>
#include <vector>

namespace {

// The engine's progress with its positions scaled into the share of the bar it owns.
class TProgressoDoMotor : public TProgresso {
public:
    TProgressoDoMotor(TProgresso& destino, int fim) : destino_(destino), fim_(fim) {}
    void etapa(const QString& texto) override { destino_.etapa(texto); }
    void linhas(qint64 feitas, qint64 esperadas) override { destino_.linhas(feitas, esperadas); }
    // Integer scaling: with fim_ 100 positions pass unchanged, and a fim_ of 60 would turn 50 into
    // 30.
    void posicao(int percentual) override { destino_.posicao(percentual * fim_ / 100); }
    void mensagem(const QString& texto) override { destino_.mensagem(texto); }
    bool cancelamentoSolicitado() const override { return destino_.cancelamentoSolicitado(); }

private:
    TProgresso& destino_;
    int fim_;
};

}  // namespace

bool TExecucaoConversao::executar(TDM& dm, int tipo, int modo, TGrade& grade) {
    // Reset first so that a run failing early does not report the previous run's interruption.
    interrompida_ = false;
    const auto posicao = [this](int p) {
        if (progresso) progresso->posicao(p);
    };
    posicao(0);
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
    std::optional<TProgressoDoMotor> doMotor;
    if (progresso) {
        // The engine owns the whole bar unless a reconciliation follows.
        doMotor.emplace(*progresso, relatorio ? posicaoConferencia : 100);
        motor.definirProgresso(&*doMotor);
    }
    motor.definirCancelamento(cancelamento);
    std::optional<DbRehearsal> ensaiando;
    if (ensaio) ensaiando.emplace(std::vector<DbConnection*>{&dm.ZConexaoOrigem, &dm.ZConexaoDestino});
    QString criticas;
    std::exception_ptr falha;
    try {
        motor.converter(criticas);
    } catch (const ECancelado&) {
        throw;  // the rehearsal, if any, is undone on the way out
    } catch (...) {
        // Any other failure is held so that the reconciliation and the rehearsal's conclusion
        // still run; it is rethrown afterwards.
        falha = std::current_exception();
    }
    // Read even after a failure, so the caller knows whether the engine stopped partway.
    interrompida_ = motor.interrompida();
    if (relatorio) {
        if (progresso) {
            progresso->etapa(reconciliacao::textoConferindo);
            progresso->posicao(posicaoConferencia);
        }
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
    // The bar reaches 100 only when the conversion did not fail.
    posicao(100);
    return preencherGrade(criticas, grade);
}

QStringList TExecucaoConversao::alvosEsvaziamento(int tipo, int modo) {
    TConverterQuorvix motor;
    motor.definirModo(static_cast<quint8>(modo));
    motor.definirSistema(static_cast<quint8>(tipo));
    return motor.alvosEsvaziamento();
}

// Answers false and leaves the grid as it is when the text is empty or only whitespace.
bool TExecucaoConversao::preencherGrade(const QString& relatorio, TGrade& grade) {
    static const QRegularExpression brancos(QStringLiteral("^[\\s]*$"));
    if (brancos.match(relatorio).hasMatch()) return false;
    QStringList linhas = relatorio.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Any line ending splits, and one trailing empty line is dropped, so "a\r\nb\r\n" gives two
    // lines.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();

    // The header goes into the first empty cell of column 0: row 0 of the emptied grid.
    int cabecalho = 0;
    while (cabecalho < grade.contarLinhas() && !grade.celula(0, cabecalho).isEmpty()) ++cabecalho;
    // When column 0 has no empty cell, the header overwrites row 0.
    if (cabecalho >= grade.contarLinhas()) cabecalho = 0;
    grade.definirCelula(0, cabecalho, QStringLiteral("Críticas"));
    grade.definirLinhasFixas(1);
    grade.definirColunas(2);
    // One fixed header row plus one row per line, e.g. two lines give three rows, with criticisms
    // in rows 1 and 2.
    grade.definirLinhas(static_cast<int>(linhas.size()) + 1);
    for (int i = 0; i < linhas.size(); ++i) grade.definirCelula(0, i + 1, linhas.at(i));
    grade.definirLarguraColuna(0, 800);
    grade.definirLarguraColuna(1, 1);
    return true;
}
