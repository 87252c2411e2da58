#include "app/core/UExecucaoConversao.h"

#include "app/core/UDM.h"
#include "records/UGrade.h"
#include "sibling/UConverterQuorvix.h"

#include <QRegularExpression>

bool TExecucaoConversao::executar(TDM& dm, int tipo, int modo, TGrade& grade) {
    const auto posicao = [this](int p) {
        if (progresso)
            progresso(p);
    };
    posicao(10);
    TConverterQuorvix motor;
    motor.definirModo(static_cast<quint8>(modo));
    motor.definirSistema(static_cast<quint8>(tipo));
    motor.setQueryOrigem(&dm.zQueryOrigem);
    motor.setQueryDestino(&dm.ZQueryDestino);
    motor.setProcessorOrigem(&dm.zsqlProcessorOrigem);
    motor.setProcessorDestino(&dm.ZSQLProcessorDestino);
    if (mensagem)
        motor.aoMostrarMensagem = mensagem;
    if (tabela)
        motor.aoIniciarTabela = tabela;
    motor.definirCancelamento(cancelamento);
    posicao(50);
    QString relatorio;
    motor.converter(relatorio);
    posicao(100);
    return preencherGrade(relatorio, grade);
}

bool TExecucaoConversao::preencherGrade(const QString& relatorio, TGrade& grade) {
    static const QRegularExpression brancos(QStringLiteral("^[\\s]*$"));
    if (brancos.match(relatorio).hasMatch())
        return false;
    QStringList linhas = relatorio.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();

    // The header goes into the first empty cell of column 0: row 0 of the emptied grid.
    int cabecalho = 0;
    while (cabecalho < grade.contarLinhas() && !grade.celula(0, cabecalho).isEmpty())
        ++cabecalho;
    if (cabecalho >= grade.contarLinhas())
        cabecalho = 0;
    grade.definirCelula(0, cabecalho, QStringLiteral("Críticas"));
    grade.definirLinhasFixas(1);
    grade.definirColunas(2);
    grade.definirLinhas(static_cast<int>(linhas.size()) + 1);
    for (int i = 0; i < linhas.size(); ++i)
        grade.definirCelula(0, i + 1, linhas.at(i));
    grade.definirLarguraColuna(0, 800);
    grade.definirLarguraColuna(1, 1);
    return true;
}
