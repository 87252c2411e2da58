/*
 * Keeps per-table import counts over the passes of one run, and wraps a finished run's conference
 * for the "Resultado" page. The wrapper gives a title by the kind of run, a one-line summary, the
 * note on how the run ended, the seven cells of each line, and saving through TMensagens as a CSV
 * with an HTML page beside it.
 */
#include "app/core/UResultadoExecucao.h"

#include "app/core/UMensagens.h"
#include "platform/ArquivoSeguro.h"
#include "platform/DbRehearsal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void TContagensImportacao::informar(const QString& legenda, qint64 gravados, qint64 rejeitados, bool reenvio) {
    // A retry looks for the latest entry of its table. If a first pass wrote 90 and refused 10, a
    // retry that writes 8 and refuses 2 leaves 98 written and 2 refused.
    if (reenvio) {
        for (auto it = contagens_.rbegin(); it != contagens_.rend(); ++it) {
            if (it->legenda != legenda) continue;
            it->gravados += gravados;
            it->rejeitados = rejeitados;
            return;
        }
    } else {
        // A table imported afresh starts its account again (a pass that went over it anew).
        for (auto it = contagens_.begin(); it != contagens_.end(); ++it)
            if (it->legenda == legenda) {
                // Every path leaves at most one entry per table, so removing the first match is
                // enough; the table's new account then goes to the end of the list.
                contagens_.erase(it);
                break;
            }
    }
    // A retry without the table's first pass (not in this window's memory): only what it sent.
    contagens_.push_back({legenda, gravados, rejeitados, reenvio});
}

const QStringList TResultadoExecucao::cabecalho = {
    QStringLiteral("Seção"),   QStringLiteral("Tabela"),    QStringLiteral("Item"),   QStringLiteral("Origem"),
    QStringLiteral("Destino"), QStringLiteral("Diferença"), QStringLiteral("Detalhe")};

// existe_ set here is what tells a real conference from the default-built empty one.
TResultadoExecucao::TResultadoExecucao(TRelatorio relatorio, bool importacao, bool ensaio)
    : relatorio_(std::move(relatorio)), ensaio_(ensaio), existe_(true) {
    if (importacao)
        titulo_ = ensaio ? QStringLiteral("Ensaio da importação") : QStringLiteral("Importação");
    else
        titulo_ =
            ensaio ? QStringLiteral("Ensaio da conversão entre produtos") : QStringLiteral("Conversão entre produtos");
}

QString TResultadoExecucao::resumo() const {
    // Agreement of what arrived before an error or a cancel says nothing of the run as a whole.
    if (!avisoFim_.isEmpty())
        return QStringLiteral("A execução não terminou: a conferência mostra só o que foi feito.");
    // The note on an unfinished run is checked first. Then a report without lines, and then the
    // count: three differing lines give "3 diferença(s).".
    if (relatorio_.vazio()) return QStringLiteral("Nenhuma tabela foi conferida.");
    const auto diferencas = relatorio_.diferencas();
    return diferencas.empty() ? QStringLiteral("Nenhuma diferença.")
                              : QStringLiteral("%1 diferença(s).").arg(diferencas.size());
}

QString TResultadoExecucao::aviso() const {
    QStringList partes;
    if (!avisoFim_.isEmpty()) partes << avisoFim_;
    if (ensaio_) partes << DbRehearsal::mensagemNadaGravado;
    // Empty when the run ended by itself and was not a rehearsal.
    return partes.join(QLatin1Char(' '));
}

QStringList TResultadoExecucao::celulas(int linha) const {
    // An index outside the report gives an empty list rather than failing.
    if (linha < 0 || linha >= contarLinhas()) return {};
    const TLinhaRelatorio& l = relatorio_.linhas()[static_cast<size_t>(linha)];
    return {l.secao, l.tabela, l.item, l.origem, l.destino, l.diferenca, l.detalhe};
}

bool TResultadoExecucao::comDiferenca(int linha) const {
    return linha >= 0 && linha < contarLinhas() && !relatorio_.linhas()[static_cast<size_t>(linha)].diferenca.isEmpty();
}

QString TResultadoExecucao::arquivoSugerido(const QString& pasta) const {
    const QString base = QFileInfo(pasta).isDir() ? pasta : QDir::homePath();
    // The kind follows the title, so both rehearsal titles give "ensaio" and both real ones
    // "conferencia", followed by the moment as yyyyMMdd-HHmm.
    const QString tipo =
        titulo_.startsWith(QStringLiteral("Ensaio")) ? QStringLiteral("ensaio") : QStringLiteral("conferencia");
    return QDir(base).filePath(
        QStringLiteral("%1-%2.csv").arg(tipo, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"))));
}

QString TResultadoExecucao::salvar(TMensagens& mensagens, const QString& pasta) const {
    QString arquivo = mensagens.escolherArquivoGravar(QStringLiteral("Salvar relatório"), arquivoSugerido(pasta));
    // A blank answer, spaces included, counts as cancelled.
    if (arquivo.trimmed().isEmpty()) return {};
    // ".csv" is added only when the name has no suffix: "conf" becomes "conf.csv", while
    // "conf.txt" is kept.
    if (QFileInfo(arquivo).suffix().isEmpty()) arquivo += QStringLiteral(".csv");
    try {
        relatorio_.gravar(arquivo, titulo_);
    } catch (const EArquivo& e) {
        mensagens.mostrarErro(e.mensagem());
        return {};
    }
    mensagens.mostrarMensagem(
        QStringLiteral("Relatório gravado em %1 e %2.")
            .arg(QDir::toNativeSeparators(arquivo), QDir::toNativeSeparators(TRelatorio::caminhoHtml(arquivo))));
    return arquivo;
}
