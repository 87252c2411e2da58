#pragma once

#include <QString>
#include <QStringList>

#include "platform/Progresso.h"

#include <functional>

class TCancelamento;
class TDM;
class TGrade;
class TRelatorio;

// The product-to-product run as the wizard drives it: the engine with the mode and direction of
// the first two pages on the data module's queries and script processors, and its report turned
// into the rejects grid.
class TExecucaoConversao {
public:
    static inline const QString tituloErros = QStringLiteral("Erros encontrados durante a conversão.");

    // Where the run tells its steps, the rows of each table, the position of the whole run (the
    // engine's share, then the conference's) and the engine's messages. Called on the thread
    // that runs executar(). Unset: silent.
    TProgresso* progresso = nullptr;
    // Given to the engine: a cancel stops it between tables or batches (ECancelado).
    TCancelamento* cancelamento = nullptr;
    // A rehearsal: the run goes inside a transaction of each database (this direction may write
    // into its source too) that is rolled back at its end, with the generators put back.
    bool ensaio = false;
    // When given, receives the conference of the run (counted before a rehearsal is undone, so
    // it shows what the run would leave), also when the engine failed midway. A conference that
    // cannot be made is a line of its own, never an empty report that reads as no difference.
    TRelatorio* relatorio = nullptr;

    // executarConversao: `tipo` 0 or 1, `modo` 0 to 2. Answers true when the report had lines,
    // which are then in `grade`. Errors the engine does not handle itself reach the caller.
    bool executar(TDM& dm, int tipo, int modo, TGrade& grade);
    // What a run of this direction (`tipo`) and `modo` empties in the destination before copying.
    static QStringList alvosEsvaziamento(int tipo, int modo);
    // A message of the engine (a source table that could not be opened) stopped the last run.
    bool interrompida() const { return interrompida_; }

    // Puts the report's lines under the header "Críticas" in a two-column grid (the second one
    // pixel wide, so the grid counts as holding rejects). A report of blanks and line breaks
    // leaves the grid alone and answers false.
    static bool preencherGrade(const QString& relatorio, TGrade& grade);

    // The position at which the conference starts: the engine's run takes the bar up to it.
    static constexpr int posicaoConferencia = 92;

private:
    bool interrompida_ = false;
};
