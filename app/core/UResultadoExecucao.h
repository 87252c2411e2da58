#pragma once

// What the technician learns after a run, real or rehearsed: the conference of the run as the
// page "Resultado" shows it, and the figures of an import gathered over the passes of one run.

#include "mapped/UConferenciaImportacao.h"
#include "platform/Relatorio.h"

#include <QString>
#include <QStringList>

#include <vector>

class TMensagens;

// The counts an import run told per table, over "&Iniciar" and every "&Executar Novamente" that
// followed it: a retry's written rows add to the table's, and its refusals replace the table's,
// so the conference compares the source's rows with what the destination holds at the end.
class TContagensImportacao {
public:
    // `reenvio`: the rows were the corrected rejects of the table's earlier pass.
    void informar(const QString& legenda, qint64 gravados, qint64 rejeitados, bool reenvio);
    void limpar() { contagens_.clear(); }
    const std::vector<TContagemTabela>& contagens() const { return contagens_; }

private:
    std::vector<TContagemTabela> contagens_;
};

class TResultadoExecucao {
public:
    static const QStringList cabecalho;  // the seven columns, as the saved file has them

    TResultadoExecucao() = default;
    TResultadoExecucao(TRelatorio relatorio, bool importacao, bool ensaio);

    // No run has produced a conference yet.
    bool vazio() const { return !existe_; }
    bool ensaio() const { return ensaio_; }
    // "Importação", "Ensaio da importação", "Conversão entre produtos", "Ensaio da conversão
    // entre produtos": the page's heading and the saved page's title.
    const QString& titulo() const { return titulo_; }
    // "Nenhuma diferença." or "N diferença(s).", as the command line ends its conference; a
    // conference without lines says that nothing was compared, never that nothing differs, and
    // one of a run that ended in an error or a cancel (avisoFim) says that it did not end.
    QString resumo() const;
    // How the run ended when not by itself ("A conversão terminou com erro em Clientes."): the
    // conference then shows only what arrived before that.
    void definirAvisoFim(const QString& aviso) { avisoFim_ = aviso; }
    const QString& avisoFim() const { return avisoFim_; }
    // The end's note, then for a rehearsal that nothing was written; empty for a real run that
    // ended by itself.
    QString aviso() const;

    const TRelatorio& relatorio() const { return relatorio_; }
    int contarLinhas() const { return static_cast<int>(relatorio_.linhas().size()); }
    // The seven cells of a line, in the order of `cabecalho`.
    QStringList celulas(int linha) const;
    // The line's two figures disagree (or could not be compared).
    bool comDiferenca(int linha) const;

    // The name the save dialog offers: in `pasta` (the user's home when it is not a folder here),
    // the kind of run and the moment.
    QString arquivoSugerido(const QString& pasta) const;
    // "Salvar relatório...": asks where, writes the CSV and the HTML page beside it and says
    // where they went; a file that cannot be written is told in an error box that names it.
    // Answers the CSV written, or empty (cancelled or failed).
    QString salvar(TMensagens& mensagens, const QString& pasta) const;

private:
    TRelatorio relatorio_;
    QString titulo_;
    QString avisoFim_;
    bool ensaio_ = false;
    bool existe_ = false;
};
