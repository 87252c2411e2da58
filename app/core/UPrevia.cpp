/*
 * Reads source tables for the association page's preview. ler runs a select of every column and
 * keeps up to a limit of rows as text. lerDBase and compararPaginas open dBASE connections of
 * their own with a forced charset. detectar asks the table reader which code page it takes for a
 * file. colunasAssociadas walks the prototypes' destination sets for the fields a source table
 * feeds. The page chosen for each folder lives in the settings, and usarPagina reconnects the data
 * module's dBASE connection only when its charset changes.
 */
#include "app/core/UPrevia.h"

#include "app/core/UDM.h"
#include "mapped/UPrototipos.h"
#include "platform/Db.h"
#include "platform/LeitorTabela.h"
#include "platform/UConfiguracoes.h"
#include "records/UAssociacoes.h"

#include <QDir>

#include <algorithm>
#include <memory>

namespace {

// The order here is the order in which a column's destinations are listed by colunasAssociadas.
const char* const tabelasDestino[] = {"Clientes", "Transportadora", "Vendedor",    "Grupos",
                                      "Estoque",  "Seriais",        "Fornecedores"};

bool ehTexto(const DbField& campo) {
    return campo.category() == FieldCategory::Text || campo.category() == FieldCategory::Blob;
}

// Only fixed-width texts lose trailing blanks, so "ABC  " becomes "ABC"; blobs keep every
// character.
QString textoDe(const DbField& campo) {
    QString valor = campo.asString();
    if (campo.category() == FieldCategory::Text) {
        qsizetype fim = valor.size();
        while (fim > 0 && valor.at(fim - 1) == QLatin1Char(' ')) --fim;
        valor.truncate(fim);
    }
    return valor;
}

// "dados" is given to the connection as "dados/", while "dados\" and "dados/" are left as they
// are.
QString pastaComBarra(const QString& pasta) {
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))) return pasta;
    return pasta + QLatin1Char('/');
}

// The connection is opened at once, so a folder that cannot be opened fails here, before any query
// is built.
std::unique_ptr<DbConnection> conexaoDBase(const QString& pasta, const QString& pagina) {
    auto conexao = std::make_unique<DbConnection>();
    conexao->setProtocol(QStringLiteral("dbase"));
    conexao->setDatabase(pastaComBarra(pasta));
    conexao->setCharset(pagina);
    conexao->connect();
    return conexao;
}

QString selecionarTudo(const QString& tabela) {
    return QStringLiteral("select * from ") + TAssocia::nomeTabelaSql(tabela);
}

}  // namespace

const std::vector<std::pair<QString, QString>>& TPrevia::paginasOferecidas() {
    static const std::vector<std::pair<QString, QString>> paginas = {
        {QString(), QStringLiteral("Automática (pelo arquivo)")},
        {QStringLiteral("cp850"), QStringLiteral("cp850 (DOS, Latin-1)")},
        {QStringLiteral("cp1252"), QStringLiteral("Windows-1252")},
        {QStringLiteral("cp437"), QStringLiteral("cp437 (DOS, EUA)")},
        {QStringLiteral("utf-8"), QStringLiteral("UTF-8")},
    };
    return paginas;
}

// Zero or a negative code gives "" (the file decides), 65001 gives "utf-8", and any other code
// gives "cp" plus its number: 1252 gives "cp1252".
QString TPrevia::nomePagina(int codigo) {
    if (codigo <= 0) return {};
    if (codigo == 65001) return QStringLiteral("utf-8");
    return QStringLiteral("cp") + QString::number(codigo);
}

TPreviaDados TPrevia::ler(DbConnection& conexao, const QString& tabela, int maximo) {
    if (!conexao.isConnected()) conexao.connect();
    DbQuery consulta(&conexao);
    consulta.setSql(selecionarTudo(tabela));
    consulta.open();
    TPreviaDados dados;
    dados.colunas = consulta.fieldNames();
    // Stops at `maximo` rows or at the end of the table; with `maximo` 0 the column names are
    // still filled and no row is read.
    for (int n = 0; n < maximo && !consulta.eof(); ++n, consulta.next()) {
        QStringList linha;
        for (int i = 0; i < consulta.fieldCount(); ++i) linha << textoDe(consulta.field(i));
        dados.linhas.push_back(linha);
    }
    consulta.close();
    return dados;
}

TPreviaDados TPrevia::lerDBase(const QString& pasta, const QString& arquivo, const QString& pagina, int maximo) {
    // The connection lives only for this call; the rows are already text in the result when it is
    // destroyed.
    const auto conexao = conexaoDBase(pasta, pagina);
    return ler(*conexao, arquivo, maximo);
}

TPaginaDetectada TPrevia::detectar(const QString& pasta, const QString& arquivo) {
    TPaginaDetectada detectada;
    // A file that cannot be opened or read leaves codigo 0 and nome empty, with the error text in
    // motivo instead of a throw.
    try {
        const auto leitor = abrirLeitorTabela(QDir(pasta).filePath(arquivo));
        detectada.codigo = leitor->codepage();
        detectada.nome = nomePagina(detectada.codigo);
        detectada.motivo = leitor->codepageReason();
    } catch (const std::exception& e) {
        detectada.motivo = mensagemDoErro(e);
    }
    return detectada;
}

std::vector<TLinhaComparada> TPrevia::compararPaginas(const QString& pasta, const QString& arquivo, int maximo) {
    const auto dos = conexaoDBase(pasta, QStringLiteral("cp850"));
    const auto windows = conexaoDBase(pasta, QStringLiteral("cp1252"));
    // The queries are declared after their connections, so they are destroyed before them.
    DbQuery a(dos.get());
    DbQuery b(windows.get());
    a.setSql(selecionarTudo(arquivo));
    b.setSql(selecionarTudo(arquivo));
    a.open();
    b.open();
    std::vector<TLinhaComparada> diferentes;
    // Both readings of the same file step together and stop at `maximo` or at the first end of
    // either. Column i is the same field in both.
    for (int n = 1; n <= maximo && !a.eof() && !b.eof(); ++n, a.next(), b.next()) {
        TLinhaComparada linha;
        linha.linha = n;
        for (int i = 0; i < a.fieldCount(); ++i) {
            if (!ehTexto(a.field(i))) continue;
            const QString comoDos = textoDe(a.field(i));
            const QString comoWindows = textoDe(b.field(i));
            if (comoDos == comoWindows) continue;
            linha.colunas << a.field(i).name();
            linha.cp850 << comoDos;
            linha.cp1252 << comoWindows;
        }
        // A row whose texts all read alike is left out, so a table with no byte above 127 in its
        // texts gives an empty list.
        if (!linha.colunas.isEmpty()) diferentes.push_back(linha);
    }
    return diferentes;
}

std::vector<std::pair<QString, QStringList>> TPrevia::colunasAssociadas(const TPrototipos& prototipos,
                                                                        const QString& tabelaOrigem) {
    std::vector<std::pair<QString, QStringList>> colunas;
    for (const char* tabela : tabelasDestino) {
        const TAssocia* conjunto = prototipos.conjuntoDe(QLatin1String(tabela));
        // Sets that are missing, empty, or fed by another source table are passed over; the table
        // name is compared without regard to case.
        if (!conjunto || conjunto->contar() == 0 ||
            conjunto->tabelaOrigem().compare(tabelaOrigem, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < conjunto->contar(); ++i) {
            const TItemAssociacao& item = conjunto->item(i);
            // Fixed and auto-numbered items take no source column, so they tie nothing.
            if (item.fixo() || item.autoNumeracao()) continue;
            const QString destino = QLatin1String(tabela) + QLatin1Char('.') + item.campoDestino();
            // Source columns are grouped without regard to case under the first spelling met.
            // "NOME" feeding Clientes.NOME and "nome" feeding Fornecedores.NOME give one entry,
            // "NOME", with both destinations.
            auto it = std::find_if(colunas.begin(), colunas.end(), [&item](const auto& c) {
                return c.first.compare(item.campoOrigem(), Qt::CaseInsensitive) == 0;
            });
            if (it == colunas.end())
                colunas.push_back({item.campoOrigem(), {destino}});
            else
                it->second << destino;
        }
    }
    return colunas;
}

QString TPrevia::paginaDaPasta(const QString& pasta) { return TConfiguracoes::carregar().paginaCodigoDaPasta(pasta); }

namespace {

void usarPagina(TDM& dm, const QString& pagina) {
    // With the same charset nothing is closed, so an open query survives.
    if (dm.conexaoDBase.params().charset == pagina) return;
    const bool conectada = dm.conexaoDBase.isConnected();
    // The query is closed before the connection it reads from is dropped.
    dm.DbfQuery.close();
    dm.conexaoDBase.disconnect();
    dm.conexaoDBase.setCharset(pagina);
    // Reconnects only if it was connected before, so a module not yet connected stays that way.
    if (conectada) dm.garantirDBase();
}

}  // namespace

void TPrevia::aplicarPaginaDaPasta(TDM& dm) { usarPagina(dm, paginaDaPasta(dm.conexaoDBase.database())); }

void TPrevia::escolherPaginaDaPasta(TDM& dm, const QString& pagina) {
    TConfiguracoes configuracoes = TConfiguracoes::carregar();
    const QString pasta = dm.conexaoDBase.database();
    // The page applied is read back from the settings for the folder rather than taken from
    // `pagina`, so it is what the settings resolve after the choice.
    configuracoes.definirPaginaCodigoDaPasta(pasta, pagina);
    // The folder is read with the new page even when the choice cannot be kept for next time.
    usarPagina(dm, configuracoes.paginaCodigoDaPasta(pasta));
    configuracoes.salvar();
}
