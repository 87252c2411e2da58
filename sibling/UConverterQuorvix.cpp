#include "sibling/UConverterQuorvix.h"

#include "platform/SqlTexto.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <exception>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QDate kDataZero(1899, 12, 30);

QStringList linhasDe(const QString& texto) {
    if (texto.isEmpty()) return {};
    return texto.split(kCrLf);
}

// The value of column `j` of the current source row as an INSERT parameter. Empty texts, the text
// "Null", the zero date and a time of exactly midnight travel as NULL, as do NULLs of every type
// (a product without group must not point at group 0). Exact numbers travel as Decimal and
// texts unchanged; 64-bit integers travel as their digits.
}  // namespace

QVariant TConverterQuorvix::valorParametro(const DbQuery& q, int j) {
    const QVariant& v = q.rawValue(j);
    if (!v.isValid() || v.isNull()) return QVariant();
    const int tipo = v.typeId();
    switch (q.column(j).category) {
    case FieldCategory::Integer:
        return tipo == QMetaType::LongLong ? v : QVariant::fromValue<qint64>(v.toLongLong());
    case FieldCategory::Decimal: return v;  // Decimal for exact columns, double for floating ones
    case FieldCategory::Date: {
        const QDate d = tipo == QMetaType::QDate ? v.toDate() : q.field(j).asDate();
        return d == kDataZero ? QVariant() : QVariant(d);
    }
    case FieldCategory::Time: {
        const QTime t = tipo == QMetaType::QTime ? v.toTime() : q.field(j).asTime();
        return t == QTime(0, 0) ? QVariant() : QVariant(t);
    }
    case FieldCategory::DateTime: {
        const QDateTime dt = tipo == QMetaType::QDateTime ? v.toDateTime() : q.field(j).asDateTime();
        return dt == QDateTime(kDataZero, QTime(0, 0)) ? QVariant() : QVariant(dt);
    }
    default:
        break;
    }
    // Binary contents keep their bytes.
    if (tipo == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    const QString texto = tipo == QMetaType::QString ? v.toString() : q.field(j).asString();
    if (texto.isEmpty() || texto == QLatin1String("Null")) return QVariant();
    return tipo == QMetaType::QString ? v : QVariant(texto);
}

TConverterQuorvix::TConverterQuorvix() = default;

void TConverterQuorvix::definirModo(quint8 modo) {
    modo_ = modo;
    sql_.definirModo(modo);
}

void TConverterQuorvix::definirSistema(quint8 sistema) {
    sistema_ = sistema;
    sql_.definirSistema(sistema);
}

bool TConverterQuorvix::executarEm(DbScript* processor, const QString& texto) {
    if (texto.trimmed().isEmpty()) return true;
    // A script of many statements (the generators) would commit each one with a forced write;
    // one transaction per script keeps what automatic commit would keep (the statements before
    // a failing one stay done) at the cost of one commit.
    bool ok = true;
    std::optional<DbTransaction> transacao;
    DbConnection* conexao = processor->connection();
    try {
        if (conexao && conexao->isConnected())
            transacao.emplace(*conexao, DbTransaction::Mode::Join);
        processor->clear();
        processor->addScript(texto);
        processor->execute();
    } catch (const std::exception& e) {
        ultimoErro_ = mensagemDoErro(e);
        ok = false;
    }
    try {
        if (transacao) transacao->commit();
    } catch (const std::exception& e) {
        ultimoErro_ = mensagemDoErro(e);
        ok = false;
    }
    return ok;
}

bool TConverterQuorvix::executarScript(const QString& texto) { return executarEm(processorDestino_, texto); }
bool TConverterQuorvix::executarScriptOrigem(const QString& texto) { return executarEm(processorOrigem_, texto); }

void TConverterQuorvix::converter(QString& erros) {
    erros.clear();
    resumo_.clear();
    naoEsvaziadas_.clear();
    converterInterno(erros);
}

void TConverterQuorvix::converterInterno(QString& erros) {
    const QStringList tabelas = linhasDe(sql_.retornarTabelas());
    limparDestino(erros);
    if (sistema_ == 0) converterClassificacoes(erros);

    const auto cancelada = [&](int i, bool interrompida) {
        const QString concluidas =
            i == 0 ? QStringLiteral("nenhuma") : tabelas.mid(0, i).join(QStringLiteral(", "));
        if (interrompida)
            return ECancelado(QStringLiteral("Conversão cancelada. Tabelas concluídas: %1. A tabela %2 "
                                             "ficou como estava antes de começar.")
                                  .arg(concluidas, tabelas[i]));
        return ECancelado(QStringLiteral("Conversão cancelada antes da tabela %2. Tabelas concluídas: %1.")
                              .arg(concluidas, tabelas[i]));
    };
    for (int i = 0; i < tabelas.size(); ++i) {
        const QString& tabela = tabelas[i];
        if (cancelamento_ && cancelamento_->solicitado()) throw cancelada(i, false);
        if (aoIniciarTabela) aoIniciarTabela(tabela, i, int(tabelas.size()));
        queryOrigem_->close();
        queryOrigem_->clearSql();
        queryOrigem_->setSql(sql_.retornarSqlTabela(i));
        try {
            queryOrigem_->open();
        } catch (const std::exception& e) {
            if (aoMostrarMensagem)
                aoMostrarMensagem(QStringLiteral("Erro ao abrir tabela \"%1\" de origem: %2")
                                      .arg(tabela, kCrLf + mensagemDoErro(e)));
            return;
        }
        queryOrigem_->first();
        // The table's script and its rows run in one transaction of the destination, committed
        // when the table ends: with forced writes a commit per row would cost a disk flush each,
        // and a refused row is undone alone by the server's statement-level undo.
        DbConnection* destino = processorDestino_->connection();
        std::optional<DbTransaction> transacao;
        if (destino) transacao.emplace(*destino, DbTransaction::Mode::Join);
        try {
            executarScript(sql_.retornarScriptAntesCopiar(i));
            erros += copiarTabela(tabela);
        } catch (const ECancelado&) {
            // The table's transaction rolls back on the way out: it stays as it was.
            throw cancelada(i, true);
        } catch (...) {
            // The rows written so far stay, as they would have with a commit per row.
            try {
                if (transacao) transacao->commit();
            } catch (...) {
            }
            throw;
        }
        if (transacao) transacao->commit();
    }

    executarScript(sql_.retornarScriptFinal());
    executarScript(montarScriptGeradores());
}

void TConverterQuorvix::limparDestino(QString& erros) {
    const QStringList lista = linhasDe(sql_.retornarTabelasLimpar());
    QList<int> falhasAnteriores;
    QList<int> pendentes;
    QStringList mensagens;
    // A DELETE refused because a later entry still refers to its rows succeeds in a later pass.
    // A pass that fails on exactly the entries of the one before can change nothing more, so the
    // emptying stops there and names the entries that stay filled.
    for (int passada = 0; passada <= lista.size() + 1; ++passada) {
        QList<int> falhas;
        QStringList mensagensPassada;
        for (int k = 0; k < lista.size(); ++k) {
            executarScript(sql_.retornarScriptAntesLimpar(k));
            if (!executarScript(QStringLiteral("DELETE FROM ") + lista[k])) {
                falhas << k;
                mensagensPassada << ultimoErro_;
            }
            executarScript(sql_.retornarScriptDepoisLimpar(k));
        }
        pendentes = falhas;
        mensagens = mensagensPassada;
        if (falhas.isEmpty() || (passada > 0 && falhas == falhasAnteriores)) break;
        falhasAnteriores = falhas;
    }
    if (!pendentes.isEmpty()) {
        erros += QStringLiteral("Esvaziamento do destino") + kCrLf;
        for (int n = 0; n < pendentes.size(); ++n) {
            const QString tabela = lista[pendentes[n]].section(QLatin1Char(';'), 0, 0).trimmed();
            naoEsvaziadas_ << tabela;
            erros += QStringLiteral(" Tabela: ") + tabela + QStringLiteral(" -> Erro: ") + mensagens.value(n) + kCrLf;
        }
    }
    executarScript(sql_.retornarScriptZerarGeradores());
}

// ---- fiscal classifications (Varejo R7 -> Balcao R7) ----

void TConverterQuorvix::converterClassificacoes(QString& erros) {
    if (existemClassificacoes()) gravarClassificacoes(erros);
    queryOrigem_->close();
}

bool TConverterQuorvix::existemClassificacoes() {
    queryOrigem_->close();
    queryOrigem_->setSql(sql_.retornarSqlClassificacoes());
    queryOrigem_->open();
    return !queryOrigem_->eof();
}

QString TConverterQuorvix::formatarMoeda(const Decimal& valor) {
    QString t = valor.toString();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t.replace(QLatin1Char(','), QLatin1Char('.'));
}

TClassificacaoFiscal TConverterQuorvix::lerClassificacao(qint32 codigo) const {
    const DbQuery& q = *queryOrigem_;
    TClassificacaoFiscal c;
    c.CODIGO = codigo;
    c.COD_NCM = q.fieldByName(QStringLiteral("COD_NCM")).asString();
    c.ORIGEM = q.fieldByName(QStringLiteral("ORIGEM")).asString();
    c.SIT_TRIBUTARIA = q.fieldByName(QStringLiteral("SIT_TRIBUTARIA")).asString();
    c.COD_FEDERAL = q.fieldByName(QStringLiteral("COD_FEDERAL")).asString();
    c.TRIB_NORMAL = qint16(q.fieldByName(QStringLiteral("TRIB_NORMAL")).asInt());
    c.TRIB_SUBSTITUICAO = qint16(q.fieldByName(QStringLiteral("TRIB_SUBSTITUICAO")).asInt());
    c.TRIB_REDUCAO = qint16(q.fieldByName(QStringLiteral("TRIB_REDUCAO")).asInt());
    c.NAO_INC_SUB_FISICA = qint16(q.fieldByName(QStringLiteral("NAO_INC_SUB_FISICA")).asInt());
    c.UF = q.fieldByName(QStringLiteral("UF")).asString();
    c.ALIQ = q.fieldByName(QStringLiteral("ALIQ")).asDecimal().rescaled(4);
    c.ICMS_RED = q.fieldByName(QStringLiteral("ICMS_RED")).asDecimal().rescaled(4);
    c.ICMS_SUB = q.fieldByName(QStringLiteral("ICMS_SUB")).asDecimal().rescaled(4);
    return c;
}

static QString codigoClassificacao(qint32 numero) {
    return QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0'));
}

static QString numerico(const Decimal& d) {
    return QStringLiteral("CAST(") + TConverterQuorvix::formatarMoeda(d) + QStringLiteral(" AS NUMERIC(15,4))");
}

bool TConverterQuorvix::inserirClassificacao(const TClassificacaoFiscal& c) {
    return executarScript(
        QStringLiteral("INSERT INTO CLFISCAL(CODIGO, COD_NCM, ORIGEM, SIT_TRIBUTARIA, COD_FEDERAL, TRIB_NORMAL, "
                       "TRIB_SUBSTITUICAO, TRIB_REDUCAO, NAO_INC_SUB_FISICA) VALUES ") +
        QStringLiteral("( ") + sqlLiteral(codigoClassificacao(c.CODIGO)) + QStringLiteral(", ") + sqlLiteral(c.COD_NCM) +
        QStringLiteral(", ") + sqlLiteral(c.ORIGEM) + QStringLiteral(", ") + sqlLiteral(c.SIT_TRIBUTARIA) +
        QStringLiteral(", ") + sqlLiteral(c.COD_FEDERAL) + QStringLiteral(", ") + QString::number(c.TRIB_NORMAL) +
        QStringLiteral(", ") + QString::number(c.TRIB_SUBSTITUICAO) + QStringLiteral(", ") +
        QString::number(c.TRIB_REDUCAO) + QStringLiteral(", ") + QString::number(c.NAO_INC_SUB_FISICA) +
        QStringLiteral(");"));
}

bool TConverterQuorvix::inserirIcmNorma(const TClassificacaoFiscal& c) {
    return executarScript(QStringLiteral("INSERT INTO ICMNORMA( CODIGO, UF, ALIQUOTA, REDUCAO, MARGEM, ALIQI) VALUES ") +
                          QStringLiteral("(") + sqlLiteral(codigoClassificacao(c.CODIGO)) + QStringLiteral(", ") +
                          sqlLiteral(c.UF) + QStringLiteral(", ") + numerico(c.ALIQ) + QStringLiteral(", ") +
                          numerico(c.ICMS_RED) + QStringLiteral(", ") + numerico(c.ICMS_SUB) +
                          QStringLiteral(", ") + QStringLiteral("CAST(0 AS NUMERIC(15,4))") + QStringLiteral(");"));
}

bool TConverterQuorvix::atualizarCodigoAnp(const TClassificacaoFiscal& c) {
    return executarScriptOrigem(
        QStringLiteral("UPDATE EST_ADICIONAIS SET COD_ANP = ") + sqlLiteral(codigoClassificacao(c.CODIGO)) +
        QStringLiteral(" WHERE EST_ADICIONAIS.ST = ") + sqlLiteral(c.ORIGEM + c.SIT_TRIBUTARIA) +
        QStringLiteral(" AND EST_ADICIONAIS.ICMS = ") + numerico(c.ALIQ) +
        QStringLiteral(" AND EST_ADICIONAIS.ICMS_RED = ") + numerico(c.ICMS_RED) +
        QStringLiteral(" AND EST_ADICIONAIS.ICMS_SUB = ") + numerico(c.ICMS_SUB) + QStringLiteral(";"));
}

void TConverterQuorvix::gravarClassificacoes(QString& erros) {
    QString linhas;
    qint32 numero = 1;
    queryOrigem_->first();
    while (!queryOrigem_->eof()) {
        const TClassificacaoFiscal c = lerClassificacao(numero);
        const bool gravada = inserirClassificacao(c) && inserirIcmNorma(c) && atualizarCodigoAnp(c);
        // A row that cannot be written is given up after one turn; retrying it with ever new
        // numbers could go on forever.
        if (!gravada) {
            const auto item = [&](const QString& campo, const QString& valor) {
                return QStringLiteral(" Registro: ") + campo + QStringLiteral(": ") + valor +
                       QStringLiteral(" -> Erro: ") + ultimoErro_;
            };
            linhas += item(QStringLiteral("CODIGO"), codigoClassificacao(c.CODIGO)) +
                      item(QStringLiteral("COD_NCM"), c.COD_NCM) + kCrLf;
        }
        queryOrigem_->next();
        ++numero;
    }
    if (!linhas.trimmed().isEmpty()) erros += QStringLiteral("CLFISCAL") + kCrLf + linhas;
}

// ---- copy ----

QString TConverterQuorvix::copiarTabela(const QString& tabela) {
    TResumoTabela resumo;
    resumo.tabela = tabela;
    const QStringList nomes = queryOrigem_->fieldNames();
    processorDestino_->clear();
    processorDestino_->addScript(QStringLiteral("INSERT INTO ") + tabela + QLatin1Char('(') +
                                 nomes.join(QLatin1Char(',')) + QStringLiteral(") VALUES (:") +
                                 nomes.join(QStringLiteral(", :")) + QStringLiteral(");"));
    const int parametros = processorDestino_->paramCount();
    const int campos = int(nomes.size());
    QString linhas;

    try {
        while (!queryOrigem_->eof()) {
            ++resumo.lidas;
            for (int j = 0; j < campos && j < parametros; ++j)
                processorDestino_->setParam(j, valorParametro(*queryOrigem_, j));
            try {
                processorDestino_->execute();
                ++resumo.gravadas;
            } catch (const std::exception& e) {
                ++resumo.recusadas;
                const QString mensagem = mensagemDoErro(e);
                QString linha;
                for (int j = 0; j < 2 && j < campos; ++j)
                    linha += QStringLiteral(" Registro: ") + nomes[j] + QStringLiteral(": ") +
                             queryOrigem_->field(j).asString() + QStringLiteral(" -> Erro: ") + mensagem;
                linhas += linha + kCrLf;
            }
            queryOrigem_->next();
            if (cancelamento_ && resumo.lidas % 500 == 0 && cancelamento_->solicitado())
                throw ECancelado(tabela);
        }
    } catch (...) {
        resumo_.push_back(resumo);
        throw;
    }
    resumo_.push_back(resumo);
    if (!linhas.trimmed().isEmpty()) return tabela + kCrLf + linhas;
    return linhas;
}

QString TConverterQuorvix::montarScriptGeradores() {
    const QStringList tabelas = linhasDe(sql_.retornarTabelasGeradores());
    const QStringList campos = linhasDe(sql_.retornarCamposGeradores());
    const QStringList geradores = linhasDe(sql_.retornarGeradores());
    QString script;
    for (int k = 0; k < tabelas.size(); ++k) {
        queryDestino_->close();
        queryDestino_->clearSql();
        queryDestino_->addSql(QStringLiteral("SELECT COALESCE(MAX(cast(") + campos.value(k) +
                              QStringLiteral(" as integer) ), 0) "));
        queryDestino_->addSql(QStringLiteral(" AS MAXIMOGERADOR FROM ") + tabelas[k] + QStringLiteral(" "));
        queryDestino_->open();
        const qint64 n = queryDestino_->fieldByName(QStringLiteral("MAXIMOGERADOR")).asInt64();
        script += QStringLiteral("SET GENERATOR ") + geradores.value(k) + QStringLiteral(" TO ") +
                  QString::number(n) + QLatin1Char(';') + kCrLf;
    }
    queryDestino_->close();
    return script;
}
