#include "sibling/UConverterQuorvix.h"

#include "platform/SqlTexto.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <exception>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Rows between two looks at a cancel request.
constexpr int kLinhasPorLote = 256;
const QDate kDataZero(1899, 12, 30);

// A failure of the database or the machine stops the run; one about the data does not.
void relancarSeFalhaDeRecurso(const DbError& e) {
    if (e.isResourceFailure()) throw e;
}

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
    case FieldCategory::Integer: return tipo == QMetaType::LongLong ? v : QVariant::fromValue<qint64>(v.toLongLong());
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
    default: break;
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

TConverterQuorvix::TConverterQuorvix(TCancelamento* cancelamento) : cancelamento_(cancelamento) {}

void TConverterQuorvix::definirModo(quint8 modo) {
    modo_ = modo;
    sql_.definirModo(modo);
}

void TConverterQuorvix::definirSistema(quint8 sistema) {
    sistema_ = sistema;
    sql_.definirSistema(sistema);
}

void TConverterQuorvix::executarEm(DbScript* processor, const QString& texto) {
    if (texto.trimmed().isEmpty()) return;
    // A script of many statements (the generators) would commit each one with a forced write;
    // one transaction per script keeps what automatic commit would keep (the statements before
    // a failing one stay done) at the cost of one commit.
    std::optional<DbTransaction> transacao;
    DbConnection* conexao = processor->connection();
    if (conexao && conexao->isConnected()) transacao.emplace(*conexao, DbTransaction::Mode::Join);
    processor->clear();
    processor->addScript(texto);
    try {
        processor->execute();
    } catch (const DbError& e) {
        if (e.isResourceFailure()) throw;
        // The statements before the failing one stay done.
        if (transacao) transacao->commit();
        throw;
    }
    if (transacao) transacao->commit();
}

void TConverterQuorvix::executarScript(const QString& texto) { executarEm(processorDestino_, texto); }
void TConverterQuorvix::executarScriptOrigem(const QString& texto) { executarEm(processorOrigem_, texto); }

void TConverterQuorvix::executarTolerando(const QString& texto) {
    try {
        executarScript(texto);
    } catch (const DbError& e) {
        relancarSeFalhaDeRecurso(e);
    }
}

void TConverterQuorvix::verificarCancelamento() const {
    if (!(cancelamento_ && cancelamento_->solicitado()) && !(progresso_ && progresso_->cancelamentoSolicitado()))
        return;
    QStringList concluidas;
    for (const TResumoTabela& t : resumo_)
        if (t.concluida) concluidas << t.tabela;
    QString texto =
        concluidas.isEmpty()
            ? QStringLiteral("Conversão cancelada antes de concluir alguma tabela.")
            : QStringLiteral("Conversão cancelada. Tabelas concluídas: %1.").arg(concluidas.join(QStringLiteral(", ")));
    // The open table's transaction rolls back on the way out.
    if (!tabelaAberta_.isEmpty())
        texto += QStringLiteral(" A tabela %1 ficou como estava antes de começar.").arg(tabelaAberta_);
    throw ECancelado(texto);
}

void TConverterQuorvix::informar(const QString& texto) {
    if (progresso_) progresso_->mensagem(texto);
}

void TConverterQuorvix::iniciarEtapa(const QString& etapa, int posicao) {
    if (!progresso_) return;
    progresso_->etapa(etapa);
    progresso_->posicao(posicao);
}

namespace {

// The run's position: the emptying and the counting take the first steps, the tables share
// what lies between by their rows, the final script and the generators the last ones.
constexpr int kInicioTabelas = 5;
constexpr int kFimTabelas = 90;
constexpr int kPosicaoScriptFinal = 90;
constexpr int kPosicaoGeradores = 95;
// A table's fixed cost (its script, its indexes, its commit) in rows: an empty table still
// moves the bar a little.
constexpr qint64 kPesoFixoTabela = 200;
// How often the rows of a big table are told.
constexpr qint64 kIntervaloAvisoMs = 200;

}  // namespace

void TConverterQuorvix::contarOrigem(const QStringList& tabelas) {
    linhasOrigem_.assign(size_t(tabelas.size()), -1);
    pesoTotal_ = 0;
    DbConnection* origem = queryOrigem_ ? queryOrigem_->connection() : nullptr;
    for (int i = 0; i < tabelas.size(); ++i) {
        if (origem && progresso_) {
            try {
                DbQuery contagem(origem);
                contagem.setSql(QStringLiteral("SELECT COUNT(*) FROM (") + sql_.retornarSqlTabela(i) +
                                QStringLiteral(") TRANSMUTA_CONTAGEM"));
                contagem.open();
                if (!contagem.eof()) linhasOrigem_[size_t(i)] = contagem.field(0).asString().toLongLong();
                contagem.close();
            } catch (const DbError& e) {
                relancarSeFalhaDeRecurso(e);
            }
        }
        pesoTotal_ += std::max<qint64>(linhasOrigem_[size_t(i)], 0) + kPesoFixoTabela;
        verificarCancelamento();
    }
}

int TConverterQuorvix::posicaoDaTabela(int i, qint64 feitas) const {
    if (pesoTotal_ <= 0 || i < 0) return kInicioTabelas;
    if (size_t(i) >= linhasOrigem_.size()) return kFimTabelas;
    qint64 antes = 0;
    for (int k = 0; k < i; ++k) antes += std::max<qint64>(linhasOrigem_[size_t(k)], 0) + kPesoFixoTabela;
    const qint64 esperadas = std::max<qint64>(linhasOrigem_[size_t(i)], 0);
    const qint64 desta = std::min(feitas, esperadas);
    const double fracao = double(antes + desta) / double(pesoTotal_);
    return kInicioTabelas + int(fracao * (kFimTabelas - kInicioTabelas));
}

void TConverterQuorvix::informarLinhas(qint64 feitas, bool agora) {
    if (!progresso_) return;
    if (!agora && ultimoAviso_.isValid() && ultimoAviso_.elapsed() < kIntervaloAvisoMs) return;
    ultimoAviso_.start();
    const qint64 esperadas =
        indiceAberto_ >= 0 && size_t(indiceAberto_) < linhasOrigem_.size() ? linhasOrigem_[size_t(indiceAberto_)] : -1;
    progresso_->linhas(feitas, esperadas);
    progresso_->posicao(posicaoDaTabela(indiceAberto_, feitas));
}

void TConverterQuorvix::converter(QString& erros) {
    erros.clear();
    resumo_.clear();
    naoEsvaziadas_.clear();
    reparos_.clear();
    tabelaAberta_.clear();
    interrompida_ = false;
    linhasOrigem_.clear();
    pesoTotal_ = 0;
    indiceAberto_ = -1;
    // A cancel also stops the statement either side is running (the final script, an emptying
    // DELETE, a long SELECT), which then fails with the engine's cancel error: the cancel path.
    const auto interrupcao = [this](DbConnection* conexao) -> std::function<void()> {
        if (!conexao) return {};
        return [conexao] { conexao->interrupt(); };
    };
    DbConnection* destino = processorDestino_ ? processorDestino_->connection() : nullptr;
    DbConnection* origem = queryOrigem_ ? queryOrigem_->connection() : nullptr;
    TInterrupcao interromperDestino(cancelamento_, interrupcao(destino));
    TInterrupcao interromperOrigem(cancelamento_, origem != destino ? interrupcao(origem) : nullptr);
    try {
        converterInterno(erros);
    } catch (const DbError&) {
        verificarCancelamento();
        throw;
    }
    verificarCancelamento();
}

void TConverterQuorvix::converterInterno(QString& erros) {
    const QStringList tabelas = linhasDe(sql_.retornarTabelas());
    iniciarEtapa(QStringLiteral("Esvaziando o destino"), 0);
    repararDestino();
    limparDestino(erros);
    if (sistema_ == 0) converterClassificacoes(erros);
    iniciarEtapa(QStringLiteral("Contando as linhas da origem"), kInicioTabelas / 2);
    contarOrigem(tabelas);

    for (int i = 0; i < tabelas.size(); ++i) {
        const QString& tabela = tabelas[i];
        verificarCancelamento();
        indiceAberto_ = i;
        if (progresso_) {
            progresso_->etapa(QStringLiteral("Convertendo %1 (%2 de %3)").arg(tabela).arg(i + 1).arg(tabelas.size()));
            informarLinhas(0, true);
        }
        tabelaAberta_ = tabela;
        verificarCancelamento();
        queryOrigem_->close();
        queryOrigem_->clearSql();
        queryOrigem_->setSql(sql_.retornarSqlTabela(i));
        DbConnection* origem = queryOrigem_->connection();
        DbConnection* destino = processorDestino_->connection();
        // Whether the source opened; a failure of the database or the machine stops the run as
        // an error, any other shows its message and stops the run quietly.
        const auto abrir = [&](const std::function<void()>& abertura) {
            try {
                abertura();
                return true;
            } catch (const DbError& e) {
                relancarSeFalhaDeRecurso(e);
                interrompida_ = true;
                informar(
                    QStringLiteral("Erro ao abrir tabela \"%1\" de origem: %2").arg(tabela, kCrLf + mensagemDoErro(e)));
                return false;
            }
        };
        const auto abrirConsulta = [&] {
            return abrir([&] {
                queryOrigem_->open();
                queryOrigem_->first();
            });
        };
        // Between two Firebird databases the rows travel from message to message, read on a
        // thread of their own; any other pair goes value by value through the query.
        std::unique_ptr<DbTableCopy> copia;
        if (copiaDireta_ && origem && destino && DbTableCopy::available(*origem, *destino)) {
            if (!abrir([&] {
                    copia = std::make_unique<DbTableCopy>(*origem, queryOrigem_->sql(), *destino, regrasDaCopia());
                }))
                return;
        } else if (!abrirConsulta()) {
            return;
        }
        TIndicesSuspensos suspensos(*this, tabela);
        // The table's script and its rows run in one transaction of the destination, committed
        // when the table ends: with forced writes a commit per row would cost a disk flush each,
        // and a refused row is undone alone by the server's statement-level undo.
        std::optional<DbTransaction> transacao;
        if (destino) transacao.emplace(*destino, DbTransaction::Mode::Join);
        try {
            executarTolerando(sql_.retornarScriptAntesCopiar(i));
            if (copia && !copiarDireto(tabela, *copia, erros)) {
                // A column pair the direct copy does not take: the table goes value by value.
                copia.reset();
                if (!abrirConsulta()) return;
                erros += copiarTabela(tabela);
            } else if (!copia) {
                erros += copiarTabela(tabela);
            }
        } catch (const DbError& e) {
            // A failure of the database or the machine, or a cancel, leaves the table as it was
            // (the transaction rolls back on the way out); a row that cannot be read keeps the
            // rows written before it, as a commit per row would have.
            if (!e.isResourceFailure()) {
                try {
                    if (transacao) transacao->commit();
                } catch (const DbError&) {}
            }
            throw;
        }
        if (transacao) transacao->commit();
        tabelaAberta_.clear();
        if (!resumo_.empty()) {
            resumo_.back().concluida = true;
            informarLinhas(resumo_.back().lidas, true);
        }
        if (progresso_) progresso_->posicao(posicaoDaTabela(i + 1, 0));
    }
    indiceAberto_ = -1;

    iniciarEtapa(QStringLiteral("Executando o script final"), kPosicaoScriptFinal);
    executarScriptFinal();
    iniciarEtapa(QStringLiteral("Ajustando os geradores"), kPosicaoGeradores);
    executarTolerando(montarScriptGeradores());
    if (progresso_) progresso_->posicao(100);
}

// ---- the destination after an interrupted run ----

namespace {

const QString kMarcaIndice = QStringLiteral("Transmuta: inativo durante a cópia");
const QString kPrefixoIndiceTemporario = QStringLiteral("TRANSMUTA_TMP_");

QStringList coluna(DbConnection& c, const QString& sql) {
    DbQuery q(&c);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) out << q.field(0).asString().trimmed();
    return out;
}

}  // namespace

// What a run stopped by a crash or a kill leaves in the destination: a trigger the catalog turns
// off around an emptying, an index left inactive for a copy, a temporary index of the final
// script. Each is put back the way a finished run leaves it, and said.
void TConverterQuorvix::repararDestino() {
    DbConnection* destino = processorDestino_->connection();
    if (!destino || !destino->isConnected() || !destino->isFirebird()) return;
    QStringList feitos;
    // A repair the destination refuses is said and left for the technician; the run goes on.
    const auto reparar = [&](const QString& script, const QString& feito, const QString& objeto) {
        try {
            executarScript(script);
            feitos << feito;
        } catch (const DbError& e) {
            relancarSeFalhaDeRecurso(e);
            feitos << QStringLiteral("%1 não pôde ser reparado (%2)")
                          .arg(objeto, e.message().section(QLatin1Char('\n'), 0, 0));
        }
    };
    QStringList gatilhos;
    static const QRegularExpression ativar(QStringLiteral("ALTER\\s+TRIGGER\\s+(\\w+)\\s+ACTIVE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const int entradas = int(linhasDe(sql_.retornarTabelasLimpar()).size());
    for (int k = 0; k < entradas; ++k) {
        auto m = ativar.globalMatch(sql_.retornarScriptDepoisLimpar(k));
        while (m.hasNext()) {
            const QString nome = m.next().captured(1).toUpper();
            if (!gatilhos.contains(nome)) gatilhos << nome;
        }
    }
    for (const QString& nome : gatilhos) {
        const QStringList inativo = coluna(
            *destino,
            QStringLiteral(
                "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = %1 AND RDB$TRIGGER_INACTIVE = 1")
                .arg(sqlLiteral(nome)));
        if (inativo.isEmpty()) continue;
        reparar(QStringLiteral("ALTER TRIGGER ") + sqlIdentifier(nome) + QStringLiteral(" ACTIVE;"),
                QStringLiteral("gatilho %1 estava inativo e foi reativado").arg(nome),
                QStringLiteral("gatilho ") + nome);
    }
    for (const QString& nome :
         coluna(*destino, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1 AND "
                                         "CAST(RDB$DESCRIPTION AS VARCHAR(100)) = %1")
                              .arg(sqlLiteral(kMarcaIndice)))) {
        reparar(QStringLiteral("ALTER INDEX ") + sqlIdentifier(nome) + QStringLiteral(" ACTIVE;") +
                    QStringLiteral("COMMENT ON INDEX ") + sqlIdentifier(nome) + QStringLiteral(" IS NULL;"),
                QStringLiteral("índice %1 estava inativo e foi reativado").arg(nome), QStringLiteral("índice ") + nome);
    }
    for (const QString& nome :
         coluna(*destino, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH %1")
                              .arg(sqlLiteral(kPrefixoIndiceTemporario)))) {
        reparar(QStringLiteral("DROP INDEX ") + sqlIdentifier(nome) + QStringLiteral(";"),
                QStringLiteral("índice temporário %1 foi removido").arg(nome),
                QStringLiteral("índice temporário ") + nome);
    }
    if (feitos.isEmpty()) return;
    reparos_ = feitos;
    informar(QStringLiteral("O destino guardava restos de uma conversão interrompida; reparado: ") +
             feitos.join(QStringLiteral("; ")) + QLatin1Char('.'));
}

// Ordinary indexes (neither unique nor behind a constraint, and without a description of their
// own) of the table about to be filled are made inactive and active again once its rows are in:
// rebuilding an index once costs less than keeping it up row by row. Each carries a mark while
// inactive, so a run that dies in between leaves something the next run recognises.
TConverterQuorvix::TIndicesSuspensos::TIndicesSuspensos(TConverterQuorvix& motor, const QString& tabela)
    : motor_(motor) {
    DbConnection* destino = motor.processorDestino_->connection();
    if (!destino || !destino->isConnected() || !destino->isFirebird() || destino->inTransaction()) return;
    QStringList nomes;
    try {
        nomes = coluna(
            *destino,
            QStringLiteral(
                "SELECT I.RDB$INDEX_NAME FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = %1 "
                "AND COALESCE(I.RDB$UNIQUE_FLAG, 0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
                "AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$DESCRIPTION IS NULL "
                "AND I.RDB$INDEX_NAME NOT STARTING WITH %2 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)")
                .arg(sqlLiteral(tabela.trimmed().toUpper()), sqlLiteral(kPrefixoIndiceTemporario)));
        if (nomes.isEmpty()) return;
        QString script;
        for (const QString& n : nomes)
            script += QStringLiteral("ALTER INDEX ") + sqlIdentifier(n) + QStringLiteral(" INACTIVE;") +
                      QStringLiteral("COMMENT ON INDEX ") + sqlIdentifier(n) + QStringLiteral(" IS ") +
                      sqlLiteral(kMarcaIndice) + QStringLiteral(";");
        DbTransaction transacao(*destino);
        motor.processorDestino_->clear();
        motor.processorDestino_->addScript(script);
        motor.processorDestino_->execute();
        transacao.commit();
        nomes_ = nomes;
    } catch (const DbError& e) {
        // An index in use elsewhere stays active: the copy only runs slower.
        relancarSeFalhaDeRecurso(e);
    }
}

TConverterQuorvix::TIndicesSuspensos::~TIndicesSuspensos() {
    if (nomes_.isEmpty()) return;
    DbConnection* destino = motor_.processorDestino_->connection();
    try {
        if (!destino || !destino->isConnected()) return;
        QString script;
        for (const QString& n : nomes_)
            script += QStringLiteral("ALTER INDEX ") + sqlIdentifier(n) + QStringLiteral(" ACTIVE;") +
                      QStringLiteral("COMMENT ON INDEX ") + sqlIdentifier(n) + QStringLiteral(" IS NULL;");
        DbTransaction transacao(*destino, DbTransaction::Mode::Join);
        DbScript ativar(destino);
        ativar.setScript(script);
        ativar.execute();
        transacao.commit();
    } catch (const std::exception&) {
        // Leaving a scope must not throw; the mark lets the next run activate them.
    }
}

// The final script's UPDATEs look rows up by columns the catalog names; without an index on
// them each lookup reads the whole table. A temporary index is created where none covers them
// and dropped after the script, whatever its outcome.
namespace {

// "UPDATE T SET C = (SELECT X FROM S WHERE S.a = T.a AND ...)" as one block that joins the two
// tables, with the same outcome: C of every row first emptied (the subquery's NULL where no row
// matches), then each matched row given its value, and the whole statement undone with
// "multiple rows in singleton select" when a row matches more than one. The engine matches the
// rows with a hash join instead of looking each one up through an index: in a rehearsal's
// single transaction the temporary index of the real run is not usable before a commit, and
// each lookup would read the whole table. Any other statement comes back unchanged.
QString comoJuncao(const QString& comando) {
    static const QRegularExpression forma(
        QStringLiteral("^\\s*UPDATE\\s+(\\w+)\\s+SET\\s+(\\w+)\\s*=\\s*\\(\\s*SELECT\\s+(\\w+)\\s+FROM\\s+(\\w+)"
                       "\\s+WHERE\\s+(.+)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression igualdade(QStringLiteral("^\\s*(\\w+)\\.(\\w+)\\s*=\\s*(\\w+)\\.(\\w+)\\s*$"));
    static const QRegularExpression e(QStringLiteral("\\s+AND\\s+"), QRegularExpression::CaseInsensitiveOption);
    const auto m = forma.match(comando);
    if (!m.hasMatch()) return comando;
    const QString alvo = m.captured(1);
    const QString coluna = m.captured(2);
    const QString valor = m.captured(3);
    const QString fonte = m.captured(4);
    const auto mesma = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    QStringList chavesFonte, condicoes;
    for (const QString& parte : m.captured(5).split(e)) {
        const auto c = igualdade.match(parte);
        if (!c.hasMatch()) return comando;
        QString colunaFonte, colunaAlvo;
        if (mesma(c.captured(1), fonte) && mesma(c.captured(3), alvo)) {
            colunaFonte = c.captured(2);
            colunaAlvo = c.captured(4);
        } else if (mesma(c.captured(1), alvo) && mesma(c.captured(3), fonte)) {
            colunaFonte = c.captured(4);
            colunaAlvo = c.captured(2);
        } else {
            return comando;
        }
        chavesFonte << colunaFonte;
        condicoes << QStringLiteral("F.%1 = A.%2").arg(colunaFonte, colunaAlvo);
    }
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE CHAVE CHAR(8) CHARACTER SET OCTETS; DECLARE VALOR TYPE OF COLUMN %1.%2; "
               "DECLARE N INTEGER; BEGIN UPDATE %1 SET %2 = NULL; "
               "FOR SELECT A.RDB$DB_KEY, F.VALOR, F.N FROM %1 A JOIN (SELECT %5, MAX(%3) AS VALOR, COUNT(*) AS N "
               "FROM %4 GROUP BY %5) F ON %6 INTO :CHAVE, :VALOR, :N DO BEGIN "
               "IF (N > 1) THEN VALOR = (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE); "
               "UPDATE %1 SET %2 = :VALOR WHERE RDB$DB_KEY = :CHAVE; END END")
        .arg(alvo, coluna, valor, fonte, chavesFonte.join(QStringLiteral(", ")),
             condicoes.join(QStringLiteral(" AND ")));
}

}  // namespace

QString TConverterQuorvix::scriptFinalDoEnsaio(const QString& script) {
    if (script.trimmed().isEmpty()) return script;
    QString juntado = QStringLiteral("SET TERM ^ ;\n");
    for (const QString& comando : DbScript::splitStatements(script))
        juntado += comoJuncao(comando) + QStringLiteral("^\n");
    return juntado;
}

void TConverterQuorvix::executarScriptFinal() {
    QString script = sql_.retornarScriptFinal();
    DbConnection* destino = processorDestino_->connection();
    const bool ensaio = destino && destino->isConnected() && destino->inRehearsal();
    if (ensaio) script = scriptFinalDoEnsaio(script);
    QStringList temporarios;
    const auto remover = [&] {
        for (const QString& nome : temporarios) {
            try {
                DbTransaction transacao(*destino);
                destino->execute(QStringLiteral("DROP INDEX ") + sqlIdentifier(nome));
                transacao.commit();
            } catch (const DbError&) {
                // Dropped at the start of the next run.
            }
        }
    };
    try {
        if (!ensaio && destino && destino->isConnected() && destino->isFirebird() && !script.trimmed().isEmpty())
            temporarios = criarIndicesDeApoio(*destino);
        executarTolerando(script);
    } catch (...) {
        remover();
        throw;
    }
    remover();
}

QStringList TConverterQuorvix::criarIndicesDeApoio(DbConnection& destino) {
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\w+)\\s*\\(([^)]*)\\)\\s*$"));
    QStringList criados;
    for (const QString& busca : linhasDe(sql_.retornarBuscasScriptFinal())) {
        const auto m = forma.match(busca);
        if (!m.hasMatch()) continue;
        const QString tabela = m.captured(1).toUpper();
        QStringList colunas;
        for (const QString& c : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            colunas << c.trimmed().toUpper();
        if (colunas.isEmpty() || indiceCobre(destino, tabela, colunas)) continue;
        const QString nome = (kPrefixoIndiceTemporario + tabela).left(31);
        DbTransaction transacao(destino);
        destino.execute(QStringLiteral("CREATE INDEX ") + sqlIdentifier(nome) + QStringLiteral(" ON ") +
                        sqlIdentifier(tabela) + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                        QLatin1Char(')'));
        transacao.commit();
        criados << nome;
    }
    return criados;
}

// An active index whose leading columns are exactly the looked-up ones, in any order.
bool TConverterQuorvix::indiceCobre(DbConnection& destino, const QString& tabela, const QStringList& colunas) {
    DbQuery q(&destino);
    q.setSql(QStringLiteral("SELECT S.RDB$INDEX_NAME, S.RDB$FIELD_NAME FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON "
                            "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = %1 AND "
                            "COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
                            "ORDER BY S.RDB$INDEX_NAME, S.RDB$FIELD_POSITION")
                 .arg(sqlLiteral(tabela)));
    q.open();
    QMap<QString, QStringList> segmentos;
    for (; !q.eof(); q.next()) segmentos[q.field(0).asString().trimmed()] << q.field(1).asString().trimmed();
    const QSet<QString> procuradas(colunas.begin(), colunas.end());
    for (const QStringList& s : std::as_const(segmentos)) {
        if (s.size() < colunas.size()) continue;
        const QStringList primeiras = s.mid(0, colunas.size());
        if (QSet<QString>(primeiras.begin(), primeiras.end()) == procuradas) return true;
    }
    return false;
}

// The statements around an emptying (the catalog turns the stock's triggers off around its
// DELETE) take effect only when committed, so the ones before the DELETE commit on their own;
// the DELETE and the statements after it (which turn the triggers back on) commit together, so
// no DELETE is ever kept with the triggers left off. A DELETE that fails is undone with its
// statements after it, which then run alone: the destination ends as it started.
bool TConverterQuorvix::esvaziarEntrada(int k, const QString& entrada, QString& mensagem) {
    executarTolerando(sql_.retornarScriptAntesLimpar(k));
    const QString depois = sql_.retornarScriptDepoisLimpar(k);
    DbConnection* destino = processorDestino_->connection();
    std::optional<DbTransaction> transacao;
    try {
        if (destino && destino->isConnected()) transacao.emplace(*destino);
        executarScript(QStringLiteral("DELETE FROM ") + entrada);
        executarScript(depois);
        if (transacao) transacao->commit();
        return true;
    } catch (const DbError& e) {
        if (transacao) {
            try {
                transacao->rollback();
            } catch (const DbError&) {}
        }
        if (e.isResourceFailure()) {
            try {
                executarScript(depois);
            } catch (const DbError&) {}
            throw;
        }
        mensagem = e.message();
        executarTolerando(depois);
        return false;
    }
}

QStringList TConverterQuorvix::alvosEsvaziamento() const {
    QStringList alvos;
    for (const QString& entrada : linhasDe(sql_.retornarTabelasLimpar())) {
        const QString alvo = entrada.section(QLatin1Char(';'), 0, 0).trimmed();
        if (!alvo.isEmpty()) alvos << alvo;
    }
    return alvos;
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
            QString mensagem;
            if (!esvaziarEntrada(k, lista[k], mensagem)) {
                falhas << k;
                mensagensPassada << mensagem;
            }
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
    executarTolerando(sql_.retornarScriptZerarGeradores());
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

static QString codigoClassificacao(qint32 numero) { return QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0')); }

static QString numerico(const Decimal& d) {
    return QStringLiteral("CAST(") + TConverterQuorvix::formatarMoeda(d) + QStringLiteral(" AS NUMERIC(15,4))");
}

void TConverterQuorvix::inserirClassificacao(const TClassificacaoFiscal& c) {
    executarScript(
        QStringLiteral("INSERT INTO CLFISCAL(CODIGO, COD_NCM, ORIGEM, SIT_TRIBUTARIA, COD_FEDERAL, TRIB_NORMAL, "
                       "TRIB_SUBSTITUICAO, TRIB_REDUCAO, NAO_INC_SUB_FISICA) VALUES ") +
        QStringLiteral("( ") + sqlLiteral(codigoClassificacao(c.CODIGO)) + QStringLiteral(", ") +
        sqlLiteral(c.COD_NCM) + QStringLiteral(", ") + sqlLiteral(c.ORIGEM) + QStringLiteral(", ") +
        sqlLiteral(c.SIT_TRIBUTARIA) + QStringLiteral(", ") + sqlLiteral(c.COD_FEDERAL) + QStringLiteral(", ") +
        QString::number(c.TRIB_NORMAL) + QStringLiteral(", ") + QString::number(c.TRIB_SUBSTITUICAO) +
        QStringLiteral(", ") + QString::number(c.TRIB_REDUCAO) + QStringLiteral(", ") +
        QString::number(c.NAO_INC_SUB_FISICA) + QStringLiteral(");"));
}

void TConverterQuorvix::inserirIcmNorma(const TClassificacaoFiscal& c) {
    executarScript(QStringLiteral("INSERT INTO ICMNORMA( CODIGO, UF, ALIQUOTA, REDUCAO, MARGEM, ALIQI) VALUES ") +
                   QStringLiteral("(") + sqlLiteral(codigoClassificacao(c.CODIGO)) + QStringLiteral(", ") +
                   sqlLiteral(c.UF) + QStringLiteral(", ") + numerico(c.ALIQ) + QStringLiteral(", ") +
                   numerico(c.ICMS_RED) + QStringLiteral(", ") + numerico(c.ICMS_SUB) + QStringLiteral(", ") +
                   QStringLiteral("CAST(0 AS NUMERIC(15,4))") + QStringLiteral(");"));
}

void TConverterQuorvix::atualizarCodigoAnp(const TClassificacaoFiscal& c) {
    executarScriptOrigem(QStringLiteral("UPDATE EST_ADICIONAIS SET COD_ANP = ") +
                         sqlLiteral(codigoClassificacao(c.CODIGO)) + QStringLiteral(" WHERE EST_ADICIONAIS.ST = ") +
                         sqlLiteral(c.ORIGEM + c.SIT_TRIBUTARIA) + QStringLiteral(" AND EST_ADICIONAIS.ICMS = ") +
                         numerico(c.ALIQ) + QStringLiteral(" AND EST_ADICIONAIS.ICMS_RED = ") + numerico(c.ICMS_RED) +
                         QStringLiteral(" AND EST_ADICIONAIS.ICMS_SUB = ") + numerico(c.ICMS_SUB) +
                         QStringLiteral(";"));
}

void TConverterQuorvix::gravarClassificacoes(QString& erros) {
    QString linhas;
    qint32 numero = 1;
    queryOrigem_->first();
    while (!queryOrigem_->eof()) {
        const TClassificacaoFiscal c = lerClassificacao(numero);
        // A row that cannot be written is given up after one turn; retrying it with ever new
        // numbers could go on forever.
        try {
            inserirClassificacao(c);
            inserirIcmNorma(c);
            atualizarCodigoAnp(c);
        } catch (const DbError& e) {
            relancarSeFalhaDeRecurso(e);
            const auto item = [&](const QString& campo, const QString& valor) {
                return QStringLiteral(" Registro: ") + campo + QStringLiteral(": ") + valor +
                       QStringLiteral(" -> Erro: ") + e.message();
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
                if (const auto* erro = dynamic_cast<const DbError*>(&e)) relancarSeFalhaDeRecurso(*erro);
                ++resumo.recusadas;
                const QString mensagem = mensagemDoErro(e);
                QString linha;
                for (int j = 0; j < 2 && j < campos; ++j)
                    linha += QStringLiteral(" Registro: ") + nomes[j] + QStringLiteral(": ") +
                             queryOrigem_->field(j).asString() + QStringLiteral(" -> Erro: ") + mensagem;
                linhas += linha + kCrLf;
            }
            queryOrigem_->next();
            if (resumo.lidas % kLinhasPorLote == 0) {
                verificarCancelamento();
                informarLinhas(resumo.lidas);
            }
        }
    } catch (...) {
        resumo_.push_back(resumo);
        throw;
    }
    resumo_.push_back(resumo);
    if (!linhas.trimmed().isEmpty()) return tabela + kCrLf + linhas;
    return linhas;
}

DbCopyRules TConverterQuorvix::regrasDaCopia() {
    DbCopyRules r;
    r.emptyTextAsNull = true;
    r.textAsNull = QByteArrayLiteral("Null");
    r.zeroDateAsNull = true;
    r.midnightAsNull = true;
    r.wholeNumbersAndLogicalsAsText = true;
    r.refusalColumns = 2;
    return r;
}

bool TConverterQuorvix::copiarDireto(const QString& tabela, DbTableCopy& copia, QString& erros) {
    const QStringList nomes = copia.fieldNames();
    QStringList marcas;
    for (qsizetype j = 0; j < nomes.size(); ++j) marcas << QStringLiteral("?");
    TResumoTabela resumo;
    resumo.tabela = tabela;
    resumo.direta = true;
    if (copia.eof()) {
        resumo_.push_back(resumo);
        return true;
    }
    try {
        if (!copia.prepare(QStringLiteral("INSERT INTO ") + tabela + QLatin1Char('(') + nomes.join(QLatin1Char(',')) +
                           QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")")))
            return false;
    } catch (const DbError& e) {
        // An INSERT the destination cannot prepare refuses every row, each with the server's
        // message: the value-by-value copy reports them as it always did.
        if (e.isResourceFailure()) throw;
        return false;
    }
    QString linhas;
    try {
        resumo.lidas = copia.run(
            [&](const QStringList& textos, const DbError& e) {
                relancarSeFalhaDeRecurso(e);
                ++resumo.recusadas;
                const QString mensagem = mensagemDoErro(e);
                QString linha;
                for (qsizetype j = 0; j < textos.size() && j < nomes.size(); ++j)
                    linha += QStringLiteral(" Registro: ") + nomes[j] + QStringLiteral(": ") + textos[j] +
                             QStringLiteral(" -> Erro: ") + mensagem;
                linhas += linha + kCrLf;
            },
            [this](qint64 linhas) {
                verificarCancelamento();
                informarLinhas(linhas);
            },
            kLinhasPorLote);
    } catch (...) {
        resumo_.push_back(resumo);
        throw;
    }
    resumo.gravadas = resumo.lidas - resumo.recusadas;
    resumo_.push_back(resumo);
    if (!linhas.trimmed().isEmpty()) erros += tabela + kCrLf + linhas;
    return true;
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
        script += QStringLiteral("SET GENERATOR ") + geradores.value(k) + QStringLiteral(" TO ") + QString::number(n) +
                  QLatin1Char(';') + kCrLf;
    }
    queryDestino_->close();
    return script;
}
