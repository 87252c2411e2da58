// transmuta-cli import: one pass of the mapped import from an SQL database or a dBASE folder into
// a Varejo R7 database, driven by the association files of a folder. When a table's rows are
// refused the pass stops, the rejects grid goes to a CSV file and the run's state beside it;
// --retry sends the corrected file back, which is "Executar Novamente" of the wizard.

#include "cli/Commands.h"
#include "mapped/UPrototipos.h"

#include "records/UAssociacoes.h"
#include "mapped/UImportacao.h"
#include "platform/Db.h"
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
#include <QSaveFile>
#include <QTextStream>

#include <stdexcept>

namespace {

class ErroUso : public std::runtime_error {
public:
    explicit ErroUso(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

const char* const uso =
    "uso: transmuta-cli import --dest DB [--dest-host H --dest-user U --dest-password W]\n"
    "       --source-kind sql|dbase --protocol P --source DB_OR_PATH\n"
    "       [--source-host H --source-port N --source-user U --source-password W]\n"
    "       --associations PASTA [--rejects ARQUIVO.csv] [--retry ARQUIVO.csv]\n";

QHash<QString, QString> lerOpcoes(const QStringList& args)
{
    static const QStringList conhecidas = {
        QStringLiteral("dest"),          QStringLiteral("dest-host"),
        QStringLiteral("dest-user"),     QStringLiteral("dest-password"),
        QStringLiteral("source-kind"),   QStringLiteral("protocol"),
        QStringLiteral("source"),        QStringLiteral("source-host"),
        QStringLiteral("source-port"),   QStringLiteral("source-user"),
        QStringLiteral("source-password"), QStringLiteral("associations"),
        QStringLiteral("rejects"),       QStringLiteral("retry")};
    QHash<QString, QString> opcoes;
    for (int i = 0; i < args.size(); ++i) {
        QString nome = args[i];
        QString valor;
        if (!nome.startsWith(QLatin1String("--")))
            throw ErroUso(QStringLiteral("argumento inesperado: ") + nome);
        nome = nome.mid(2);
        const int igual = nome.indexOf(QLatin1Char('='));
        if (igual >= 0) {
            valor = nome.mid(igual + 1);
            nome = nome.left(igual);
        } else {
            if (i + 1 >= args.size())
                throw ErroUso(QStringLiteral("falta o valor de --") + nome);
            valor = args[++i];
        }
        if (!conhecidas.contains(nome))
            throw ErroUso(QStringLiteral("opção desconhecida: --") + nome);
        opcoes.insert(nome, valor);
    }
    for (const char* obrigatoria : {"dest", "source-kind", "source", "associations"})
        if (!opcoes.contains(QString::fromLatin1(obrigatoria)))
            throw ErroUso(QStringLiteral("falta --") + QString::fromLatin1(obrigatoria));
    const QString tipo = opcoes.value(QStringLiteral("source-kind"));
    if (tipo != QLatin1String("sql") && tipo != QLatin1String("dbase"))
        throw ErroUso(QStringLiteral("--source-kind deve ser sql ou dbase"));
    if (tipo == QLatin1String("sql") && !opcoes.contains(QStringLiteral("protocol")))
        throw ErroUso(QStringLiteral("falta --protocol"));
    return opcoes;
}

// ---- CSV (RFC 4180, UTF-8) ----------------------------------------------------------------

QString campoCsv(const QString& valor)
{
    if (!valor.contains(QLatin1Char(',')) && !valor.contains(QLatin1Char('"'))
        && !valor.contains(QLatin1Char('\n')) && !valor.contains(QLatin1Char('\r')))
        return valor;
    QString texto = valor;
    texto.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// Title of the last column of the rejects file: the statement each row failed on. It is there to
// be read; a retry drops it.
const QString tituloSqlFalho = QStringLiteral("SQL com falha");

QString textoCsv(const TGrade& grade, const QStringList& sqlFalho)
{
    QString texto;
    for (int linha = 0; linha < grade.contarLinhas(); ++linha) {
        QStringList campos;
        for (int coluna = 0; coluna < grade.contarColunas(); ++coluna)
            campos << campoCsv(grade.celula(coluna, linha));
        campos << campoCsv(linha == 0 ? tituloSqlFalho : sqlFalho.value(linha - 1));
        texto += campos.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return texto;
}

void escreverCsv(const QString& caminho, const TGrade& grade, const QStringList& sqlFalho)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error(("não foi possível gravar " + caminho).toStdString());
    arquivo.write(textoCsv(grade, sqlFalho).toUtf8());
    if (!arquivo.commit())
        throw std::runtime_error(("não foi possível gravar " + caminho).toStdString());
}

std::vector<QStringList> lerCsv(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(("não foi possível ler " + caminho).toStdString());
    QString texto = QString::fromUtf8(arquivo.readAll());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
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
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n'))
                ++i;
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
    if (aspas)
        throw std::runtime_error(("aspas sem fechamento em " + caminho).toStdString());
    if (temAlgo || !campo.isEmpty()) {
        linha << campo;
        linhas.push_back(linha);
    }
    return linhas;
}

void csvParaGrade(std::vector<QStringList> linhas, TGrade& grade)
{
    if (!linhas.empty() && linhas.front().size() > 1
        && linhas.front().last().trimmed() == tituloSqlFalho) {
        const qsizetype coluna = linhas.front().size() - 1;
        for (auto& linha : linhas)
            if (linha.size() > coluna)
                linha.remove(coluna, linha.size() - coluna);
    }
    int colunas = 0;
    for (const auto& linha : linhas)
        colunas = std::max(colunas, static_cast<int>(linha.size()));
    grade.definirColunas(colunas);
    grade.definirLinhas(static_cast<int>(linhas.size()));
    grade.definirLinhasFixas(1);
    for (int r = 0; r < static_cast<int>(linhas.size()); ++r)
        for (int c = 0; c < linhas[static_cast<size_t>(r)].size(); ++c)
            grade.definirCelula(c, r, linhas[static_cast<size_t>(r)][c]);
}

// ---- run state beside the CSV ---------------------------------------------------------------

QString caminhoEstado(const QString& csv) { return csv + QStringLiteral(".estado.json"); }

void gravarEstado(const QString& csv, const TImportacao& importacao)
{
    QJsonArray convertidas;
    for (const auto& tabela : importacao.tabelas())
        if (tabela.conjunto()->convertida())
            convertidas.append(tabela.legenda);
    QJsonObject estado;
    estado.insert(QStringLiteral("tabelaAtual"), importacao.tabelaAtual());
    estado.insert(QStringLiteral("convertidas"), convertidas);
    QSaveFile arquivo(caminhoEstado(csv));
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error(("não foi possível gravar " + caminhoEstado(csv)).toStdString());
    arquivo.write(QJsonDocument(estado).toJson());
    if (!arquivo.commit())
        throw std::runtime_error(("não foi possível gravar " + caminhoEstado(csv)).toStdString());
}

void lerEstado(const QString& csv, TImportacao& importacao)
{
    QFile arquivo(caminhoEstado(csv));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            ("estado da execução não encontrado: " + caminhoEstado(csv)).toStdString());
    const QJsonObject estado = QJsonDocument::fromJson(arquivo.readAll()).object();
    QStringList convertidas;
    for (const auto& v : estado.value(QStringLiteral("convertidas")).toArray())
        convertidas << v.toString();
    for (const auto& tabela : importacao.tabelas())
        tabela.conjunto()->definirConvertida(convertidas.contains(tabela.legenda));
    importacao.definirTabelaAtual(estado.value(QStringLiteral("tabelaAtual")).toString());
}

// ---- association files ----------------------------------------------------------------------

// Every file of the folder whose name holds one of the association file names (tested in this
// order, the first found wins, case ignored) is loaded into that table's set.
int carregarAssociacoes(const QString& pasta, TPrototipos& p)
{
    const QDir dir(pasta);
    if (!dir.exists())
        throw std::runtime_error(("pasta de associações não encontrada: " + pasta).toStdString());
    const std::vector<std::pair<QString, TBaseClass*>> nomes = {
        {QStringLiteral("clientes"), p.cliente.get()},
        {QStringLiteral("transportadora"), p.transportadora.get()},
        {QStringLiteral("vendedor"), p.vendedor.get()},
        {QStringLiteral("grupos"), p.grupos.get()},
        {QStringLiteral("seriais"), p.seriais.get()},
        {QStringLiteral("estoque"), p.estoque.get()},
        {QStringLiteral("fornecedores"), p.fornecedores.get()}};
    int carregados = 0;
    for (const QFileInfo& arquivo : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString nome = arquivo.fileName().toLower();
        for (const auto& [tabela, prototipo] : nomes) {
            if (!nome.contains(tabela + QStringLiteral(".xml")))
                continue;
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

class AcompanhamentoConsole : public TAcompanhamentoImportacao {
public:
    void exibirAndamento(const QString&) override {}
    void definirProgresso(int) override {}
    void informarTabela(const QString& legenda, int registros, int rejeitados) override
    {
        QTextStream saida(stdout);
        if (legenda == TImportacao::legendaUnidades)
            saida << legenda << ": concluído\n";
        else
            saida << legenda << ": " << registros << " gravados, " << rejeitados
                  << " rejeitados\n";
        saida.flush();
    }
    void mostrarMensagem(const QString& texto) override
    {
        QTextStream(stderr) << texto.simplified() << '\n';
    }
    void mostrarErro(const QString& texto) override
    {
        QTextStream(stderr) << texto.simplified() << '\n';
    }
};

int executar(const QHash<QString, QString>& opcoes)
{
    DbConnection destino;
    destino.setProtocol(QStringLiteral("firebird-2.0"));
    destino.setDatabase(opcoes.value(QStringLiteral("dest")));
    destino.setHost(opcoes.value(QStringLiteral("dest-host")));
    destino.setUser(opcoes.value(QStringLiteral("dest-user"), QStringLiteral("SYSDBA")));
    destino.setPassword(opcoes.value(QStringLiteral("dest-password")));
    destino.connect();

    DbConnection origem;
    if (opcoes.value(QStringLiteral("source-kind")) == QLatin1String("dbase")) {
        origem.setProtocol(QStringLiteral("dbase"));
    } else {
        origem.setProtocol(opcoes.value(QStringLiteral("protocol")));
        origem.setHost(opcoes.value(QStringLiteral("source-host")));
        if (opcoes.contains(QStringLiteral("source-port")))
            origem.setPort(opcoes.value(QStringLiteral("source-port")).toInt());
        origem.setUser(opcoes.value(QStringLiteral("source-user"), QStringLiteral("SYSDBA")));
        origem.setPassword(opcoes.value(QStringLiteral("source-password")));
    }
    origem.setDatabase(opcoes.value(QStringLiteral("source")));
    origem.connect();

    TPrototipos p;
    p.instanciarClasses();
    if (carregarAssociacoes(opcoes.value(QStringLiteral("associations")), p) == 0)
        throw std::runtime_error("nenhum arquivo de associações na pasta");

    DbQuery consultaOrigem(&origem);
    DbQuery consultaDestino(&destino);
    DbScript processador(&destino);
    TGradeMemoria grade;
    AcompanhamentoConsole acompanhamento;
    TImportacao importacao(consultaOrigem, consultaDestino, processador, grade, acompanhamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(p));

    const QString retry = opcoes.value(QStringLiteral("retry"));
    TResultadoPassagem resultado;
    if (!retry.isEmpty()) {
        TImportacao::limparGridErros(grade);
        lerEstado(retry, importacao);
        const auto linhas = lerCsv(retry);
        if (linhas.size() >= 2 && linhas.front().size() >= 2)
            csvParaGrade(linhas, grade);
        if (grade.contarColunas() < 2)
            TImportacao::limparGridErros(grade);
        resultado = importacao.executarImportacao();
    } else {
        resultado = importacao.iniciar();
    }

    const QString rejects = opcoes.value(QStringLiteral("rejects"), retry);
    if (resultado == TResultadoPassagem::ComCriticas) {
        if (!rejects.isEmpty()) {
            escreverCsv(rejects, grade, importacao.sqlCriticas());
            gravarEstado(rejects, importacao);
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
    if (resultado == TResultadoPassagem::Erro)
        return 2;
    // The run is over: no state is left for a retry.
    for (const QString& csv : {retry, opcoes.value(QStringLiteral("rejects"))})
        if (!csv.isEmpty())
            QFile::remove(caminhoEstado(csv));
    QTextStream(stdout) << "Conversão não possui críticas\n";
    return 0;
}

}  // namespace

int runImport(const QStringList& args)
{
    try {
        return executar(lerOpcoes(args));
    } catch (const ErroUso& e) {
        QTextStream(stderr) << "transmuta-cli import: " << e.texto() << '\n' << uso;
        return 2;
    } catch (const DbError& e) {
        QTextStream(stderr) << "transmuta-cli import: " << e.message().simplified() << '\n';
        return 2;
    } catch (const EAssociacao& e) {
        QTextStream(stderr) << "transmuta-cli import: " << e.mensagem() << '\n';
        return 2;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "transmuta-cli import: " << QString::fromUtf8(e.what()) << '\n';
        return 2;
    }
}
