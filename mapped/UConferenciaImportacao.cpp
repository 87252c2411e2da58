/*
 * Checks an import pass against the destination and writes the findings into a TRelatorio. For
 * each table the pass reported, the destination's row count is compared with the rows written plus
 * refused. Where the table has a sequence, its current value is compared with the highest code.
 * The changes each association set counted are then added as "Alterações" lines. A query that
 * fails adds a line with "?" and the engine's message instead of stopping the check.
 */
#include "mapped/UConferenciaImportacao.h"

#include "platform/Db.h"
#include "records/UAlteracoes.h"
#include "records/UAssociacoes.h"
#include "records/UBaseClass.h"

#include <set>

namespace {

// Puts the example values between double quotes, so an empty or blank value still shows as "" in
// the report.
QString citar(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

// One line per column and kind of change: how many written values the rules changed, and the
// first examples. No difference is shown: the rules did what they are for.
void relatarAlteracoes(const TAlteracoes& alteracoes, TRelatorio& relatorio) {
    // One report line per count, in the order alteracoes.contagens() gives them.
    for (const TAlteracoes::Contagem& c : alteracoes.contagens()) {
        QStringList exemplos;
        for (const auto& e : c.exemplos)
            exemplos << QStringLiteral("%1 → %2 (código %3)").arg(citar(e.origem), citar(e.gravado)).arg(e.codigo);
        QString detalhe = exemplos.join(QStringLiteral("; "));
        // Refused rows are only counted, never given as examples; the singular and plural
        // sentences differ only in wording.
        if (c.recusadas > 0) {
            if (!detalhe.isEmpty()) detalhe += QStringLiteral("; ");
            detalhe +=
                c.recusadas == 1
                    ? QStringLiteral("além de 1 em linha recusada pelo destino, não gravada")
                    : QStringLiteral("além de %1 em linhas recusadas pelo destino, não gravadas").arg(c.recusadas);
        }
        // The count of written changed values goes in the fifth slot, where the other sections put
        // the destination's figure. The expected and difference slots stay empty, so the line
        // never shows as a mismatch.
        relatorio.adicionar({QStringLiteral("Alterações"),
                             c.tabela,
                             c.coluna + QStringLiteral(": ") + descreverAlteracao(c.tipo),
                             {},
                             QString::number(c.gravadas),
                             {},
                             detalhe});
    }
}

}  // namespace

void conferirImportacao(DbConnection& destino, const std::vector<TTabelaImportacao>& tabelas,
                        const std::vector<TContagemTabela>& contagens, TRelatorio& relatorio) {
    for (const TContagemTabela& contagem : contagens) {
        // The inner loop has no break, so if two tables share a legenda the last one wins.
        const TTabelaImportacao* tabela = nullptr;
        for (const auto& t : tabelas)
            if (t.legenda == contagem.legenda) tabela = &t;
        if (!tabela || !tabela->prototipo) continue;  // the units of measure: rebuilt from the items, nothing to count
        const TBaseClass& prototipo = *tabela->prototipo;
        const QString detalhe =
            QStringLiteral("gravadas %1, recusadas %2").arg(contagem.gravados).arg(contagem.rejeitados);
        // If the count fails, the table's line carries "?" and the sequence check is skipped with
        // it.
        qint64 noDestino = 0;
        try {
            noDestino = destino.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + prototipo.nomeTabela()).toLongLong();
        } catch (const DbError& e) {
            relatorio.adicionar({QStringLiteral("Tabelas"),
                                 contagem.legenda,
                                 QStringLiteral("linhas"),
                                 {},
                                 {},
                                 QStringLiteral("?"),
                                 QStringLiteral("não foi possível contar no destino: ") + e.message().simplified()});
            continue;
        }
        // A re-run wrote only the corrected rejects, so the rows read cannot match the whole
        // table: only the destination's count is shown, with no comparison.
        if (contagem.reenvio)
            relatorio.adicionar({QStringLiteral("Tabelas"),
                                 contagem.legenda,
                                 QStringLiteral("linhas"),
                                 {},
                                 QString::number(noDestino),
                                 {},
                                 QStringLiteral("reenvio de rejeitados: ") + detalhe});
        else
            relatorio.comparar(QStringLiteral("Tabelas"), contagem.legenda, QStringLiteral("linhas"),
                               contagem.gravados + contagem.rejeitados, noDestino, detalhe);

        const QString gerador = prototipo.nomeSequencia();
        if (gerador.isEmpty()) continue;
        try {
            const qint64 maior = destino.scalar(prototipo.montarSelectMaxCodigo()).toLongLong();
            // GEN_ID with a step of 0 reads the sequence's current value without moving it.
            const qint64 valor =
                destino.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)).toLongLong();
            // For example, highest code 100 and sequence at 90 give a difference of -10; a
            // sequence at or above the highest code leaves the difference empty.
            TLinhaRelatorio linha{QStringLiteral("Geradores"),
                                  contagem.legenda,
                                  gerador,
                                  QString::number(maior),
                                  QString::number(valor),
                                  {},
                                  QStringLiteral("maior código contra a sequência")};
            // A sequence below the highest code hands out codes already taken.
            if (valor < maior) linha.diferenca = QString::number(valor - maior);
            relatorio.adicionar(linha);
        } catch (const DbError& e) {
            relatorio.adicionar({QStringLiteral("Geradores"),
                                 contagem.legenda,
                                 gerador,
                                 {},
                                 {},
                                 QStringLiteral("?"),
                                 QStringLiteral("não foi possível comparar: ") + e.message().simplified()});
        }
    }

    // After the figures, what the rules changed on the way, table by table as the pass told them.
    std::set<const TAssocia*> relatados;
    // Several tables can share one association set; the set records what was already reported, so
    // each set's changes appear once, in the order of the counts.
    for (const TContagemTabela& contagem : contagens)
        for (const auto& t : tabelas)
            if (t.legenda == contagem.legenda)
                if (const TAssocia* conjunto = t.conjunto(); conjunto && relatados.insert(conjunto).second)
                    relatarAlteracoes(conjunto->alteracoes(), relatorio);
}
