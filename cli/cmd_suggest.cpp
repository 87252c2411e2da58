// transmuta-cli suggest: the ties the association page's "Sugerir" proposes for one source table
// and one destination table, written as an association file that `transmuta-cli import` (or the
// page's "Importar") loads. The source is only read: a dBASE file keeps its header as it is.

#include "cli/Commands.h"
#include "cli/Opcoes.h"

#include "mapped/UPrototipos.h"
#include "mapped/USugestoes.h"
#include "platform/Db.h"
#include "records/UAssociacoes.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <stdexcept>

namespace {

// The kinds of the command line and the base names their association files carry.
const std::pair<const char*, const char*> tipos[] = {
    {"clientes", "Clientes"},         {"estoque", "estoque"},
    {"fornecedores", "fornecedores"}, {"transportadora", "transportadora"},
    {"vendedor", "vendedor"},         {"grupos", "grupos"},
    {"seriais", "seriais"},
};

// "protocol" is registered for every source but is required only when --source-kind is sql;
// validarOpcoes enforces that.
void definirOpcoes(TOpcoes& opcoes) {
    opcoes.adicionar(QStringLiteral("source-kind"), QStringLiteral("Tipo de origem: sql ou dbase."),
                     QStringLiteral("sql|dbase"));
    opcoes.adicionar(QStringLiteral("protocol"), QStringLiteral("Protocolo da origem SQL."), QStringLiteral("P"));
    opcoes.adicionar(QStringLiteral("source"), QStringLiteral("Base de origem (SQL) ou pasta de arquivos dBASE."),
                     QStringLiteral("BASE_OU_PASTA"));
    opcoes.adicionarConexao(QStringLiteral("source"), QStringLiteral("a origem"), true);
    opcoes.adicionar(QStringLiteral("table"),
                     QStringLiteral("Tabela de origem (para dBASE, o nome do arquivo, ex.: CLIENTES.DBF)."),
                     QStringLiteral("T"));
    opcoes.adicionar(QStringLiteral("kind"),
                     QStringLiteral("Tabela de destino: clientes, estoque, fornecedores, transportadora, "
                                    "vendedor, grupos ou seriais."),
                     QStringLiteral("TIPO"));
    opcoes.adicionar(QStringLiteral("out"),
                     QStringLiteral("Arquivo de associações a gravar (ex.: regras/Clientes.xml)."),
                     QStringLiteral("ARQUIVO.xml"));
}

// Case-insensitive, so "CLIENTES" gives "Clientes"; an unknown kind gives an empty string, which
// validarOpcoes treats as invalid.
QString baseDoTipo(const QString& tipo) {
    for (const auto& [nome, base] : tipos)
        if (tipo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return QLatin1String(base);
    return {};
}

// Checks run in order: stray positional arguments, required options, source kind, protocol for
// SQL, destination kind, then the .xml ending, which is matched case-insensitively, so
// "regras/x.XML" passes.
void validarOpcoes(const TOpcoes& opcoes) {
    if (!opcoes.posicionais().isEmpty())
        throw ErroUso(QStringLiteral("argumento inesperado: ") + opcoes.posicionais().first());
    opcoes.exigir({QStringLiteral("source-kind"), QStringLiteral("source"), QStringLiteral("table"),
                   QStringLiteral("kind"), QStringLiteral("out")});
    const QString tipo = opcoes.valor(QStringLiteral("source-kind"));
    if (tipo != QLatin1String("sql") && tipo != QLatin1String("dbase"))
        throw ErroUso(QStringLiteral("--source-kind deve ser sql ou dbase"));
    if (tipo == QLatin1String("sql")) opcoes.exigir({QStringLiteral("protocol")});
    if (baseDoTipo(opcoes.valor(QStringLiteral("kind"))).isEmpty())
        throw ErroUso(
            QStringLiteral("--kind deve ser clientes, estoque, fornecedores, transportadora, "
                           "vendedor, grupos ou seriais"));
    if (!opcoes.valor(QStringLiteral("out")).endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        throw ErroUso(QStringLiteral("--out deve ser um arquivo .xml"));
}

// Opens its own connection just to read the column names of a "select *"; for dBASE the folder,
// with a trailing slash added, serves as the database.
QStringList colunasDaOrigem(const TOpcoes& opcoes, const QString& tabela) {
    DbConnection origem;
    if (opcoes.valor(QStringLiteral("source-kind")) == QLatin1String("dbase")) {
        origem.setProtocol(QStringLiteral("dbase"));
        QString pasta = opcoes.valor(QStringLiteral("source"));
        if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
        origem.setDatabase(pasta);
    } else {
        // For SQL the protocol and connection options are set before the database name.
        origem.setProtocol(opcoes.valor(QStringLiteral("protocol")));
        opcoes.configurarConexao(QStringLiteral("source"), origem);
        origem.setDatabase(opcoes.valor(QStringLiteral("source")));
    }
    origem.connect();
    DbQuery consulta(&origem);
    consulta.setSql(QStringLiteral("select * from ") + TAssocia::nomeTabelaSql(tabela));
    consulta.open();
    const QStringList colunas = consulta.fieldNames();
    consulta.close();
    return colunas;
}

int executar(const TOpcoes& opcoes) {
    const QString tabela = opcoes.valor(QStringLiteral("table"));
    // Lowercased so the prototype lookup and the filename check work from one spelling of the
    // kind.
    const QString tipo = opcoes.valor(QStringLiteral("kind")).toLower();
    const QString base = baseDoTipo(tipo);
    const QStringList colunas = colunasDaOrigem(opcoes, tabela);

    TPrototipos prototipos;
    // The classes must be instantiated before sugerir and conjuntoDe can use the prototypes.
    prototipos.instanciarClasses();
    const std::vector<TSugestao> sugestoes = TSugestoes::sugerir(prototipos, tipo, tabela, colunas);

    QTextStream saida(stdout);
    saida << tabela << ": " << colunas.size() << " colunas, " << sugestoes.size() << " sugeridas\n";
    for (const TSugestao& s : sugestoes) saida << "  " << s.descricao() << '\n';
    saida.flush();
    // Nothing is written in this case, so an existing association file keeps its contents, and the
    // exit is still 0.
    if (sugestoes.empty()) {
        // An empty set would only delete a file written before; nothing is touched.
        escreverErro(QStringLiteral("transmuta-cli suggest: nenhuma sugestão; nenhum arquivo gravado\n"));
        return 0;
    }

    // The kind was validated against the same list, and the result is dereferenced without a null
    // test.
    TAssocia* conjunto = prototipos.conjuntoDe(tipo);
    TSugestoes::aplicar(*conjunto, tabela, sugestoes);

    // The set writes folder + base name + ".xml"; the file given is taken apart into those two.
    const QFileInfo arquivo(opcoes.valor(QStringLiteral("out")));
    // The folder is created first because salvarXML only receives a folder and a base name.
    if (!QDir().mkpath(arquivo.absolutePath()))
        throw std::runtime_error(("não foi possível criar a pasta " + arquivo.absolutePath()).toStdString());
    // "regras/Clientes.xml" becomes the absolute regras folder and base name "Clientes";
    // completeBaseName keeps inner dots, so "a.b.xml" gives "a.b".
    conjunto->definirCaminho(arquivo.absolutePath());
    conjunto->definirTabelaDestino(arquivo.completeBaseName());
    conjunto->salvarXML();
    // The file is written either way: for kind clientes, "meus_clientes.xml" contains
    // "clientes.xml" and gets no warning, while "cli.xml" does.
    if (!arquivo.fileName().toLower().contains(base.toLower() + QStringLiteral(".xml")))
        escreverErro(QStringLiteral("transmuta-cli suggest: aviso: a importação só carrega este arquivo "
                                    "se o nome contiver \"%1.xml\"\n")
                         .arg(base.toLower()));
    saida << "gravado " << QDir::toNativeSeparators(arquivo.absoluteFilePath()) << '\n';
    return 0;
}

}  // namespace

int runSuggest(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("suggest"),
                   QStringLiteral("Associações sugeridas pelos nomes das colunas de uma tabela de origem,\n"
                                  "gravadas como arquivo de associações. Saída: 0 concluída, 2 erro."));
    definirOpcoes(opcoes);
    // The lambda captures opcoes by reference, so validarOpcoes and executar read whatever
    // executarComando has filled from args.
    return executarComando(opcoes, args, [&] {
        validarOpcoes(opcoes);
        return executar(opcoes);
    });
}
