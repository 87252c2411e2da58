#pragma once

// The rest of a rehearsal of an import pass. A real pass stops at the first table whose rows the
// destination refuses; a rehearsal writes nothing, so it goes on past each such table and one
// rehearsal finds the refusals of every table. The command line (--dry-run) and the wizard
// ("&Simular") both call it after the rehearsal's first pass.

#include "mapped/UImportacao.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGrade;
class TRelatorio;

struct TEnsaioImportacao {
    // ComCriticas when any table refused rows; Erro when a later pass ended in an error (the
    // first table's rejects still stand); otherwise the first pass's outcome.
    TResultadoPassagem resultado = TResultadoPassagem::SemCriticas;
    // The first table with refused rows (empty when none) and the statements they failed on.
    QString tabelaCriticas;
    QStringList sqlCriticas;
    // Every table that refused rows, in the order of the pass: its caption, its rejects grid
    // and the statements its rows failed on.
    struct TCriticasTabela {
        QString tabela;
        std::shared_ptr<TGrade> grade;
        QStringList sqlCriticas;
    };
    std::vector<TCriticasTabela> todas;
};

// `primeira` is what the first pass answered. Each table with refusals gets its refused rows as
// "Rejeitados" lines of `relatorio` and is passed over for the next pass. At the end the grid,
// the current table and the sets' converted marks are put back as the first pass left them: what
// a real run would leave for its retry. A cancel (ECancelado) leaves through the caller.
TEnsaioImportacao prosseguirEnsaio(TImportacao& importacao, TGrade& grade, TResultadoPassagem primeira,
                                   TRelatorio& relatorio);

// The refused rows of one table as lines of the report: the message and the row's code.
void acrescentarCriticas(const QString& tabela, const TGrade& grade, TRelatorio& relatorio);
