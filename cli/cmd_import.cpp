// transmuta-cli import: one pass of the mapped import from an SQL database or a dBASE folder into
// a Varejo R7 database, driven by the association files of a folder. When a table's rows are
// refused the pass stops, the rejects grid goes to a CSV file and the run's state beside it;
// --retry sends the corrected file back, which is "Executar Novamente" of the wizard.

#include "cli/Commands.h"
#include "cli/Opcoes.h"
#include "mapped/UPrototipos.h"

#include "records/UAssociacoes.h"
#include "mapped/UConferenciaImportacao.h"
#include "mapped/UEnsaioImportacao.h"
#include "mapped/UImportacao.h"
#include "platform/ArquivoSeguro.h"
#include "platform/Cancelamento.h"
#include "platform/Csv.h"
#include "platform/Db.h"
#include "platform/DbRehearsal.h"
#include "platform/Esvaziamento.h"
#include "platform/Relatorio.h"
#include "platform/TravaDestino.h"
#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrade.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// The options of the command; the help text comes from them.
void definirOpcoes(TOpcoes& opcoes) {
    opcoes.adicionar(QStringLiteral("dest"), QStringLiteral("Base Varejo R7 de destino."), QStringLiteral("BASE"));
    opcoes.adicionarConexao(QStringLiteral("dest"), QStringLiteral("o destino"));
    opcoes.adicionar(QStringLiteral("source-kind"), QStringLiteral("Tipo de origem: sql ou dbase."),
                     QStringLiteral("sql|dbase"));
    opcoes.adicionar(QStringLiteral("protocol"), QStringLiteral("Protocolo da origem SQL."), QStringLiteral("P"));
    opcoes.adicionar(QStringLiteral("source"), QStringLiteral("Base de origem (SQL) ou pasta de arquivos dBASE."),
                     QStringLiteral("BASE_OU_PASTA"));
    opcoes.adicionarConexao(QStringLiteral("source"), QStringLiteral("a origem"), true);
    opcoes.adicionar(QStringLiteral("associations"), QStringLiteral("Pasta dos arquivos de associações."),
                     QStringLiteral("PASTA"));
    opcoes.adicionar(QStringLiteral("rejects"), QStringLiteral("Arquivo CSV para os rejeitados."),
                     QStringLiteral("ARQUIVO.csv"));
    opcoes.adicionar(QStringLiteral("retry"), QStringLiteral("Reenvia os rejeitados corrigidos deste arquivo CSV."),
                     QStringLiteral("ARQUIVO.csv"));
    opcoes.adicionarChave(QStringLiteral("dry-run"),
                          QStringLiteral("Ensaio: executa tudo, passa das tabelas com rejeitados e "
                                         "desfaz no fim; nada é gravado."));
    opcoes.adicionar(QStringLiteral("report"),
                     QStringLiteral("Grava a conferência da execução em ARQUIVO.csv e ARQUIVO.html."),
                     QStringLiteral("ARQUIVO.csv"));
    adicionarOpcaoSim(opcoes);
}

void validarOpcoes(const TOpcoes& opcoes) {
    if (!opcoes.posicionais().isEmpty())
        throw ErroUso(QStringLiteral("argumento inesperado: ") + opcoes.posicionais().first());
    opcoes.exigir({QStringLiteral("dest"), QStringLiteral("source-kind"), QStringLiteral("source"),
                   QStringLiteral("associations")});
    const QString tipo = opcoes.valor(QStringLiteral("source-kind"));
    if (tipo != QLatin1String("sql") && tipo != QLatin1String("dbase"))
        throw ErroUso(QStringLiteral("--source-kind deve ser sql ou dbase"));
    if (tipo == QLatin1String("sql")) opcoes.exigir({QStringLiteral("protocol")});
}

// ---- CSV (RFC 4180, UTF-8) ----------------------------------------------------------------

// Title of the last column of the rejects file: the statement each row failed on. It is there to
// be read; a retry drops it.
const QString tituloSqlFalho = QStringLiteral("SQL com falha");

QString textoCsv(const TGrade& grade, const QStringList& sqlFalho) {
    QString texto;
    for (int linha = 0; linha < grade.contarLinhas(); ++linha) {
        QStringList campos;
        for (int coluna = 0; coluna < grade.contarColunas(); ++coluna) campos << grade.celula(coluna, linha);
        campos << (linha == 0 ? tituloSqlFalho : sqlFalho.value(linha - 1));
        texto += linhaCsv(campos);
    }
    return texto;
}

void escreverCsv(const QString& caminho, const TGrade& grade, const QStringList& sqlFalho) {
    // Names, documents and phones of a shop's customers: for its owner's eyes only.
    gravarArquivo(caminho, textoCsv(grade, sqlFalho).toUtf8(), Visibilidade::Privado);
}

std::vector<QStringList> lerCsv(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) throw std::runtime_error(("não foi possível ler " + caminho).toStdString());
    const QByteArray bytes = arquivo.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        throw std::runtime_error(
            ("o arquivo de rejeitados " + caminho + " não é um CSV de texto (UTF-8)").toStdString());
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    std::vector<QStringList> linhas;
    QStringList linha;
    QString campo;
    bool aspas = false;
    bool temAlgo = false;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) {
                    campo += c;
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                campo += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            aspas = true;
            temAlgo = true;
        } else if (c == QLatin1Char(',')) {
            linha << campo;
            campo.clear();
            temAlgo = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) ++i;
            if (temAlgo || !campo.isEmpty()) {
                linha << campo;
                linhas.push_back(linha);
            }
            linha.clear();
            campo.clear();
            temAlgo = false;
        } else {
            campo += c;
            temAlgo = true;
        }
    }
    if (aspas) throw std::runtime_error(("aspas sem fechamento em " + caminho).toStdString());
    if (temAlgo || !campo.isEmpty()) {
        linha << campo;
        linhas.push_back(linha);
    }
    return linhas;
}

void csvParaGrade(std::vector<QStringList> linhas, TGrade& grade) {
    if (!linhas.empty() && linhas.front().size() > 1 && linhas.front().last().trimmed() == tituloSqlFalho) {
        const qsizetype coluna = linhas.front().size() - 1;
        for (auto& linha : linhas)
            if (linha.size() > coluna) linha.remove(coluna, linha.size() - coluna);
    }
    int colunas = 0;
    for (const auto& linha : linhas) colunas = std::max(colunas, static_cast<int>(linha.size()));
    grade.definirColunas(colunas);
    grade.definirLinhas(static_cast<int>(linhas.size()));
    grade.definirLinhasFixas(1);
    for (int r = 0; r < static_cast<int>(linhas.size()); ++r)
        for (int c = 0; c < linhas[static_cast<size_t>(r)].size(); ++c)
            grade.definirCelula(c, r, linhas[static_cast<size_t>(r)][c]);
}

// ---- run state beside the CSV ---------------------------------------------------------------

QString caminhoEstado(const QString& csv) { return csv + QStringLiteral(".estado.json"); }

// The state of a pass that a retry continues: the tables already in the destination, the table
// the rejects belong to, and whether those rejects were already written (a retry that went past
// them). It is replaced whole after each table a pass commits, so a run killed at any point is
// continued by the same command as if it had not stopped.
struct EstadoExecucao {
    QStringList convertidas;
    QString tabelaAtual;
    bool rejeitadosAplicados = false;
};

void gravarEstado(const QString& csv, const EstadoExecucao& estado) {
    QJsonArray convertidas;
    for (const QString& t : estado.convertidas) convertidas.append(t);
    QJsonObject objeto;
    objeto.insert(QStringLiteral("tabelaAtual"), estado.tabelaAtual);
    objeto.insert(QStringLiteral("convertidas"), convertidas);
    objeto.insert(QStringLiteral("rejeitadosAplicados"), estado.rejeitadosAplicados);
    gravarArquivo(caminhoEstado(csv), QJsonDocument(objeto).toJson(), Visibilidade::Privado);
}

EstadoExecucao estadoDe(const TImportacao& importacao) {
    EstadoExecucao estado;
    for (const auto& tabela : importacao.tabelas())
        if (tabela.conjunto()->convertida()) estado.convertidas << tabela.legenda;
    estado.tabelaAtual = importacao.tabelaAtual();
    return estado;
}

EstadoExecucao lerEstado(const QString& csv, TImportacao& importacao) {
    const QString caminho = caminhoEstado(csv);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(("estado da execução não encontrado: " + caminho).toStdString());
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(arquivo.readAll(), &erro);
    const QJsonObject objeto = documento.object();
    QStringList legendas;
    for (const auto& tabela : importacao.tabelas()) legendas << tabela.legenda;
    // A damaged state read as empty would apply one table's rejects to another.
    const auto danificado = [&](const QString& motivo) {
        return std::runtime_error(("estado da execução danificado em " + caminho + ": " + motivo).toStdString());
    };
    if (erro.error != QJsonParseError::NoError) throw danificado(erro.errorString());
    if (!documento.isObject() || !objeto.value(QStringLiteral("tabelaAtual")).isString() ||
        !objeto.value(QStringLiteral("convertidas")).isArray())
        throw danificado(QStringLiteral("faltam tabelaAtual ou convertidas"));
    EstadoExecucao estado;
    estado.tabelaAtual = objeto.value(QStringLiteral("tabelaAtual")).toString();
    estado.rejeitadosAplicados = objeto.value(QStringLiteral("rejeitadosAplicados")).toBool(false);
    if (!legendas.contains(estado.tabelaAtual))
        throw danificado(QStringLiteral("tabela desconhecida \"%1\"").arg(estado.tabelaAtual));
    for (const auto& v : objeto.value(QStringLiteral("convertidas")).toArray()) {
        if (!v.isString() || !legendas.contains(v.toString()))
            throw danificado(QStringLiteral("tabela convertida desconhecida"));
        estado.convertidas << v.toString();
    }
    for (const auto& tabela : importacao.tabelas())
        tabela.conjunto()->definirConvertida(estado.convertidas.contains(tabela.legenda));
    importacao.definirTabelaAtual(estado.tabelaAtual);
    return estado;
}

// ---- association files ----------------------------------------------------------------------

void verificarArquivoAssociacoes(const QFileInfo& arquivo) {
    const QString nome = QDir::toNativeSeparators(arquivo.absoluteFilePath());
    const auto falha = [&](const QString& motivo) {
        throw EAssociacao(QStringLiteral("O arquivo de associações %1 não pode ser lido: %2.").arg(nome, motivo));
    };
    struct stat info {};
    if (::stat(QFile::encodeName(arquivo.absoluteFilePath()).constData(), &info) != 0) {
        if (errno == ELOOP) falha(QStringLiteral("é um atalho que aponta para si mesmo (laço)"));
        if (arquivo.isSymLink())
            falha(QStringLiteral("é um atalho para %1, que não existe")
                      .arg(QDir::toNativeSeparators(arquivo.symLinkTarget())));
        falha(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISDIR(info.st_mode)) falha(QStringLiteral("é uma pasta"));
    if (!S_ISREG(info.st_mode)) falha(QStringLiteral("não é um arquivo comum"));
    QFile leitura(arquivo.absoluteFilePath());
    if (!leitura.open(QIODevice::ReadOnly)) falha(leitura.errorString());
}

// Every file of the folder whose name holds one of the association file names (tested in this
// order, the first found wins, case ignored) is loaded into that table's set.
int carregarAssociacoes(const QString& pasta, TPrototipos& p) {
    const QDir dir(pasta);
    if (!dir.exists()) throw std::runtime_error(("pasta de associações não encontrada: " + pasta).toStdString());
    const std::vector<std::pair<QString, TBaseClass*>> nomes = {
        {QStringLiteral("clientes"), p.cliente.get()},
        {QStringLiteral("transportadora"), p.transportadora.get()},
        {QStringLiteral("vendedor"), p.vendedor.get()},
        {QStringLiteral("grupos"), p.grupos.get()},
        {QStringLiteral("seriais"), p.seriais.get()},
        {QStringLiteral("estoque"), p.estoque.get()},
        {QStringLiteral("fornecedores"), p.fornecedores.get()}};
    int carregados = 0;
    // Every entry with such a name, whatever it is: one the run cannot read (a folder, a link to
    // nothing or to itself) is an error, never a table quietly left out.
    for (const QFileInfo& arquivo :
         dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString nome = arquivo.fileName().toLower();
        for (const auto& [tabela, prototipo] : nomes) {
            if (!nome.contains(tabela + QStringLiteral(".xml"))) continue;
            verificarArquivoAssociacoes(arquivo);
            TAssocia* conjunto = prototipo->associacoes();
            conjunto->definirCaminho(arquivo.absoluteFilePath());
            conjunto->definirTabelaDestino(tabela);
            conjunto->carregarXML();
            ++carregados;
            break;
        }
    }
    return carregados;
}

class AcompanhamentoConsole : public TProgresso {
public:
    // Called with each table the pass has committed without refusals (the stock items and the
    // serials only once their units of measure are rebuilt too).
    std::function<void(const QString& legenda)> aoConcluirTabela;

    void etapa(const QString&) override {}
    void informarTabela(const QString& legenda, int registros, int rejeitados) {
        contagens.push_back({legenda, registros, rejeitados, legenda == reenviada});
        QTextStream saida(stdout);
        if (legenda == TImportacao::legendaUnidades)
            saida << legenda << ": concluído\n";
        else
            saida << legenda << ": " << registros << " gravados, " << rejeitados << " rejeitados\n";
        saida.flush();
        if (!aoConcluirTabela) return;
        if (legenda == TImportacao::legendaUnidades) {
            aoConcluirTabela(pendente_);
            pendente_.clear();
        } else if (rejeitados == 0) {
            if (comUnidades(legenda))
                pendente_ = legenda;
            else
                aoConcluirTabela(legenda);
        }
    }
    std::function<bool(const QString&)> comUnidades;
    // What each table came to, for the conference; `reenviada` names the table a retry
    // writes the corrected rejects into.
    std::vector<TContagemTabela> contagens;
    QString reenviada;
    void mensagem(const QString& texto) override { QTextStream(stderr) << texto.simplified() << '\n'; }

private:
    QString pendente_;
};

int executar(const TOpcoes& opcoes) {
    const QDateTime inicio = QDateTime::currentDateTime();
    DbConnection destino;
    destino.setProtocol(QStringLiteral("firebird-2.0"));
    destino.setDatabase(opcoes.valor(QStringLiteral("dest")));
    opcoes.configurarConexao(QStringLiteral("dest"), destino);

    // Everything the run reads is checked before the destination is opened: the source, the
    // association files and their ties, the retry file's header.
    DbConnection origem;
    if (opcoes.valor(QStringLiteral("source-kind")) == QLatin1String("dbase")) {
        origem.setProtocol(QStringLiteral("dbase"));
    } else {
        origem.setProtocol(opcoes.valor(QStringLiteral("protocol")));
        opcoes.configurarConexao(QStringLiteral("source"), origem);
    }
    origem.setDatabase(opcoes.valor(QStringLiteral("source")));
    // SIGINT and SIGTERM also stop what either database is running for the command, the checks
    // before the pass included.
    TInterrupcao interromperOrigem(&cancelamentoDoProcesso(), [&origem] { origem.interrupt(); });
    TInterrupcao interromperDestino(&cancelamentoDoProcesso(), [&destino] { destino.interrupt(); });
    origem.connect();

    TPrototipos p;
    p.instanciarClasses();
    if (carregarAssociacoes(opcoes.valor(QStringLiteral("associations")), p) == 0)
        throw std::runtime_error("nenhum arquivo de associações na pasta");

    DbQuery consultaOrigem(&origem);
    DbQuery consultaDestino(&destino);
    DbScript processador(&destino);
    TGradeMemoria grade;
    AcompanhamentoConsole acompanhamento;
    TImportacao importacao(consultaOrigem, consultaDestino, processador, grade, acompanhamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(p));
    importacao.definirCancelamento(&cancelamentoDoProcesso());
    importacao.aoInformarTabela = [&acompanhamento](const QString& legenda, int registros, int rejeitados) {
        acompanhamento.informarTabela(legenda, registros, rejeitados);
    };

    const QString retry = opcoes.valor(QStringLiteral("retry"));
    const QString rejects = opcoes.tem(QStringLiteral("rejects")) ? opcoes.valor(QStringLiteral("rejects")) : retry;
    EstadoExecucao estado;
    if (!retry.isEmpty()) {
        TImportacao::limparGridErros(grade);
        estado = lerEstado(retry, importacao);
        if (!estado.rejeitadosAplicados) {
            const auto linhas = lerCsv(retry);
            // Without rows the pass would silently import the table from the source again.
            if (linhas.size() < 2 || linhas.front().size() < 2)
                throw std::runtime_error(
                    ("o arquivo de rejeitados " + retry + " não tem linhas para reenviar").toStdString());
            csvParaGrade(linhas, grade);
            for (const auto& tabela : importacao.tabelas())
                if (tabela.legenda == estado.tabelaAtual) TImportacao::verificarCabecalho(grade, p, tabela, retry);
        }
    }
    try {
        TImportacao::verificarOrigem(origem, importacao.tabelas());
    } catch (const DbError&) {
        if (cancelamentoDoProcesso().solicitado())
            throw ECancelado(QStringLiteral("Importação cancelada antes de começar; nada foi gravado."));
        throw;
    }

    destino.connect();
    // Only the destination is locked: runs on other destinations (a window, another command
    // line) go side by side, and two runs writing into one destination would refuse each
    // other's rows.
    const auto trava = TTravaDestino::tomar(destino, opcoes.tem(QStringLiteral("dry-run")));
    if (!opcoes.tem(QStringLiteral("dry-run"))) {
        const QStringList alvos = TImportacao::alvosEsvaziamento(
            importacao.tabelas(), retry.isEmpty(), estado.rejeitadosAplicados ? QString() : estado.tabelaAtual);
        if (!confirmarEsvaziamento(esvaziamento::texto(esvaziamento::contar(destino, alvos)),
                                   opcoes.tem(QStringLiteral("yes"))))
            throw ECancelado(
                QStringLiteral("Importação cancelada: o esvaziamento do destino não foi confirmado; "
                               "nada foi gravado."));
    }

    // Each committed table moves the state on, so the same command run again after a crash
    // continues where this one stopped.
    const QString arquivoEstado = rejects;
    acompanhamento.comUnidades = [&](const QString& legenda) {
        for (const auto& t : importacao.tabelas())
            if (t.legenda == legenda) return t.unidades;
        return false;
    };
    if (!arquivoEstado.isEmpty()) {
        acompanhamento.aoConcluirTabela = [&](const QString& legenda) {
            if (!estado.convertidas.contains(legenda)) estado.convertidas << legenda;
            if (legenda == estado.tabelaAtual || estado.tabelaAtual.isEmpty()) estado.rejeitadosAplicados = true;
            estado.tabelaAtual = legenda;
            gravarEstado(arquivoEstado, estado);
            // A hook for the tests that prove the claim above: die like a killed process.
            if (qEnvironmentVariable("TRANSMUTA_TESTE_INTERROMPER_APOS") == legenda) ::raise(SIGKILL);
        };
    }

    // A rehearsal runs the pass inside one transaction of the destination rolled back at the
    // end, and goes on past a table with rejects so one rehearsal finds the refusals of all.
    const bool ensaio = opcoes.tem(QStringLiteral("dry-run"));
    std::optional<DbRehearsal> ensaiando;
    if (ensaio) {
        ensaiando.emplace(std::vector<DbConnection*>{&destino});
        acompanhamento.aoConcluirTabela = nullptr;
    }
    if (!retry.isEmpty() && !estado.rejeitadosAplicados) acompanhamento.reenviada = estado.tabelaAtual;

    TResultadoPassagem resultado;
    if (!retry.isEmpty())
        resultado = importacao.executarImportacao();
    else
        resultado = importacao.iniciar();

    if (!importacao.erro().isEmpty()) QTextStream(stderr) << importacao.erro().simplified() << '\n';

    TRelatorio relatorio;
    QStringList sqlCriticas = importacao.sqlCriticas();
    TEnsaioImportacao ensaiado;
    if (ensaio) {
        ensaiado = prosseguirEnsaio(importacao, grade, resultado, relatorio);
        resultado = ensaiado.resultado;
        sqlCriticas = ensaiado.sqlCriticas;
    }
    conferirImportacao(destino, importacao.tabelas(), acompanhamento.contagens, relatorio);
    if (ensaiando) ensaiando->concluir();
    {
        QTextStream saida(stdout);
        saida << "Conferência:\n" << relatorio.textoConsole();
        const auto diferencas = relatorio.diferencas();
        if (resultado == TResultadoPassagem::Erro) {
            // Agreement of the counts says nothing about a run that did not end: the last lines
            // say that it failed, and what it left written.
            QStringList gravadas, naoGravadas;
            for (const auto& tabela : importacao.tabelas()) {
                const TAssocia* conjunto = tabela.conjunto();
                if (!conjunto || conjunto->contar() == 0) continue;
                (conjunto->convertida() ? gravadas : naoGravadas) << tabela.legenda;
            }
            saida << "A execução terminou com erro: " << importacao.mensagemErro().simplified() << '\n';
            if (!ensaio) {
                saida << (gravadas.isEmpty()
                              ? QStringLiteral("Nenhuma tabela foi gravada.")
                              : QStringLiteral("Tabelas gravadas: %1.").arg(gravadas.join(QStringLiteral(", "))));
                if (!naoGravadas.isEmpty())
                    saida << QStringLiteral(" Não gravadas: %1 (%2 ficou como estava antes de começar).")
                                 .arg(naoGravadas.join(QStringLiteral(", ")), importacao.tabelaAtual());
                saida << '\n';
            }
        } else {
            saida << (diferencas.empty() ? QStringLiteral("Nenhuma diferença.\n")
                                         : QStringLiteral("%1 diferença(s).\n").arg(diferencas.size()));
        }
        if (ensaio) saida << DbRehearsal::mensagemNadaGravado << '\n';
    }
    if (opcoes.tem(QStringLiteral("report"))) {
        const QDateTime fim = QDateTime::currentDateTime();
        const auto base = [](const DbConnection& c) {
            const DbParams& p = c.params();
            return TRelatorio::descreverBase(p.protocol, p.host, p.port, p.database);
        };
        relatorio.definirDescricao({
            {QStringLiteral("Tipo"), QStringLiteral("Importação por associações")},
            {QStringLiteral("Ensaio"), ensaio ? QStringLiteral("sim: nada foi gravado") : QStringLiteral("não")},
            {QStringLiteral("Origem"), base(origem)},
            {QStringLiteral("Destino"), base(destino)},
            {QStringLiteral("Início"), inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
            {QStringLiteral("Fim"), fim.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
            {QStringLiteral("Duração"), TRelatorio::descreverDuracao(inicio.secsTo(fim))},
            {QStringLiteral("Versão do programa"), QCoreApplication::applicationVersion()},
            {QStringLiteral("Término"), resultado == TResultadoPassagem::Erro ? QStringLiteral("terminou com erro")
                                        : resultado == TResultadoPassagem::ComCriticas
                                            ? QStringLiteral("com rejeitados pendentes")
                                            : QStringLiteral("concluída")},
        });
        relatorio.gravar(opcoes.valor(QStringLiteral("report")),
                         ensaio ? QStringLiteral("Ensaio da importação") : QStringLiteral("Importação"));
    }
    if (ensaio) {
        // Nothing was written, so there is nothing for a retry to continue: no state file.
        if (resultado == TResultadoPassagem::ComCriticas ||
            (resultado == TResultadoPassagem::Erro && !ensaiado.todas.empty())) {
            // Every table's rejects, one block per table: its caption on a line of its own,
            // then its grid as a retry file holds it.
            QString texto;
            for (const auto& t : ensaiado.todas) {
                if (!texto.isEmpty()) texto += QStringLiteral("\r\n");
                texto += linhaCsv({QStringLiteral("Tabela"), t.tabela});
                texto += textoCsv(*t.grade, t.sqlCriticas);
            }
            if (!rejects.isEmpty())
                gravarArquivo(rejects, texto.toUtf8(), Visibilidade::Privado);
            else
                QTextStream(stderr) << texto;
            return resultado == TResultadoPassagem::Erro ? 2 : 3;
        }
        return resultado == TResultadoPassagem::Erro ? 2 : 0;
    }

    if (resultado == TResultadoPassagem::ComCriticas) {
        if (!rejects.isEmpty()) {
            escreverCsv(rejects, grade, sqlCriticas);
            gravarEstado(rejects, estadoDe(importacao));
            QTextStream(stdout) << importacao.tabelaAtual() << ": " << grade.contarLinhas() - 1
                                << " rejeitados gravados em " << rejects << '\n';
        } else {
            // No file to keep them in: the refused rows still reach the technician.
            QTextStream(stderr) << importacao.tabelaAtual() << ": " << grade.contarLinhas() - 1
                                << " rejeitados (grave-os com --rejects ARQUIVO.csv e reenvie com"
                                   " --retry):\n"
                                << textoCsv(grade, importacao.sqlCriticas());
        }
        return 3;
    }
    if (resultado == TResultadoPassagem::Erro) return 2;
    // The run is over: no state is left for a retry.
    for (const QString& csv : {retry, opcoes.valor(QStringLiteral("rejects"))})
        if (!csv.isEmpty()) QFile::remove(caminhoEstado(csv));
    QTextStream(stdout) << "Conversão não possui críticas\n";
    return 0;
}

}  // namespace

int runImport(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("import"),
                   QStringLiteral("Uma passagem da importação por associações para uma base Varejo R7.\n"
                                  "Saída: 0 concluída, 3 rejeitados pendentes, 2 erro."));
    definirOpcoes(opcoes);
    return executarComando(opcoes, args, [&] {
        validarOpcoes(opcoes);
        return executar(opcoes);
    });
}
