#include "mapped/UConferenciaImportacao.h"

#include "platform/Db.h"
#include "records/UBaseClass.h"

#include <QRegularExpression>

namespace {

QString escalar(DbConnection& c, const QString& sql)
{
    DbQuery q(&c);
    q.setSql(sql);
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

}  // namespace

void conferirImportacao(DbConnection& destino, const std::vector<TTabelaImportacao>& tabelas,
                        const std::vector<TContagemTabela>& contagens, TRelatorio& relatorio)
{
    static const QRegularExpression sequencia(QStringLiteral("SEQUENCE\\s+(\\S+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const TContagemTabela& contagem : contagens) {
        const TTabelaImportacao* tabela = nullptr;
        for (const auto& t : tabelas)
            if (t.legenda == contagem.legenda)
                tabela = &t;
        if (!tabela || !tabela->prototipo)
            continue;  // the units of measure: rebuilt from the items, nothing to count
        const TBaseClass& prototipo = *tabela->prototipo;
        const QString detalhe =
            QStringLiteral("gravadas %1, recusadas %2").arg(contagem.gravados).arg(contagem.rejeitados);
        qint64 noDestino = 0;
        try {
            noDestino = escalar(destino, QStringLiteral("SELECT COUNT(*) FROM ") + prototipo.nomeTabela()).toLongLong();
        } catch (const DbError& e) {
            relatorio.adicionar({QStringLiteral("Tabelas"), contagem.legenda, QStringLiteral("linhas"), {}, {}, {},
                                 QStringLiteral("não foi possível contar no destino: ") + e.message().simplified()});
            continue;
        }
        if (contagem.reenvio)
            relatorio.adicionar({QStringLiteral("Tabelas"), contagem.legenda, QStringLiteral("linhas"), {},
                                 QString::number(noDestino), {},
                                 QStringLiteral("reenvio de rejeitados: ") + detalhe});
        else
            relatorio.comparar(QStringLiteral("Tabelas"), contagem.legenda, QStringLiteral("linhas"),
                               contagem.gravados + contagem.rejeitados, noDestino, detalhe);

        const auto achado = sequencia.match(prototipo.montarReinicioSequencia());
        if (!achado.hasMatch())
            continue;
        const QString gerador = achado.captured(1);
        try {
            const qint64 maior = escalar(destino, prototipo.montarSelectMaxCodigo()).toLongLong();
            const qint64 valor = escalar(destino, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)).toLongLong();
            TLinhaRelatorio linha{QStringLiteral("Geradores"), contagem.legenda, gerador, QString::number(maior),
                                  QString::number(valor), {}, QStringLiteral("maior código contra a sequência")};
            // A sequence below the highest code hands out codes already taken.
            if (valor < maior)
                linha.diferenca = QString::number(valor - maior);
            relatorio.adicionar(linha);
        } catch (const DbError& e) {
            relatorio.adicionar({QStringLiteral("Geradores"), contagem.legenda, gerador, {}, {}, {},
                                 QStringLiteral("não foi possível comparar: ") + e.message().simplified()});
        }
    }
}
