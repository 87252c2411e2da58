#include "cli/TabelaAccess.h"

#include "platform/AccessReader.h"
#include "platform/Csv.h"

#include <QLocale>

namespace {

QString textoCsv(const QVariant& v) {
    if (!v.isValid()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
        return v.toString();
    }
}

}  // namespace

int tabelaAccess(const QString& arquivo, const QString& tabela, bool listarTabelas, qint64 amostra, QTextStream& saida,
                 QTextStream& erros) {
    try {
        const AccessArquivo access(arquivo);
        if (listarTabelas) {
            for (const QString& nome : access.tabelas()) saida << nome << "\n";
            saida.flush();
            return 0;
        }
        if (tabela.isEmpty()) {
            erros << "transmuta-cli table: informe --table NOME para o arquivo " << arquivo
                  << "; tabelas: " << access.tabelas().join(QStringLiteral(", ")) << "\n";
            return 2;
        }
        const auto leitor = access.abrirTabela(tabela);
        QStringList cabecalho;
        for (const AccessColuna& c : leitor->colunas()) cabecalho << c.nome;
        saida << linhaCsv(cabecalho);
        std::vector<QVariant> linha;
        QString texto;
        for (qint64 escritas = 0; (amostra < 0 || escritas < amostra) && leitor->proxima(linha); ++escritas) {
            texto.clear();
            for (size_t i = 0; i < linha.size(); ++i) {
                if (i) texto += QLatin1Char(',');
                texto += campoCsv(textoCsv(linha[i]));
            }
            texto += QLatin1String("\r\n");
            saida << texto;
        }
        saida.flush();
    } catch (const DbError& e) {
        saida.flush();
        erros << "transmuta-cli table: " << e.message() << "\n";
        erros.flush();
        return 2;
    }
    return 0;
}
