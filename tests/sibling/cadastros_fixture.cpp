/*
 * Builds the databases and engine runs that the sibling conversion tests use. Each product's empty
 * database is created once in a static temporary folder, and every test gets its own file copy of
 * it. A pair takes a populated source of one product and an empty destination of the other. A run
 * wires queries, scripts and a recording progress object into TConverterQuorvix, calls converter,
 * and copies what the engine and the progress object hold into an Execucao. Reader helpers return
 * query results as text, with NULL shown as "<NULL>" and trailing spaces removed.
 */
#include "tests/sibling/cadastros_fixture.h"

#include <QRegularExpression>

#include <QFile>
#include <QTemporaryDir>

namespace cadfix {

namespace {

// Building a schema costs seconds; each product's empty database is built once per test program
// and copied for every test.
QString modelo(esquemas::Produto produto) {
    // Being static, the folder and the models in it last until the program exits, so every test
    // after the first reuses the same files.
    static QTemporaryDir pasta;
    const QString caminho = pasta.filePath(produto == esquemas::Produto::Balcao ? QStringLiteral("balcao.fdb")
                                                                                : QStringLiteral("varejo.fdb"));
    // The schema is built only when the file is not there yet; the connection it returns is closed
    // at once and only the file is kept.
    if (!QFile::exists(caminho)) esquemas::criarBase(produto, caminho)->disconnect();
    return caminho;
}

std::unique_ptr<DbConnection> copiaVazia(esquemas::Produto produto, const QString& caminho) {
    // QFile::copy does not overwrite an existing file, so a file left at the path would make the
    // copy fail and throw.
    QFile::remove(caminho);
    if (!QFile::copy(modelo(produto), caminho)) throw DbError(QStringLiteral("cópia do modelo falhou: ") + caminho);
    // Makes the copy readable and writable by its owner before the engine opens it.
    QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    return testsupport::openFirebird(caminho);
}

// Removes spaces only, not tabs or other whitespace; "AB  " becomes "AB" and "   " becomes the
// empty string.
QString semBrancosFinais(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

}  // namespace

std::unique_ptr<DbConnection> criarVazia(esquemas::Produto produto, const QString& caminho) {
    return copiaVazia(produto, caminho);
}

std::unique_ptr<Par> criarPar(int direcao) {
    auto par = std::make_unique<Par>();
    par->direcao = direcao;
    // Direction 1 means a Balcao source and a Varejo destination; any other value gives the
    // reverse.
    const auto produtoOrigem = direcao == 1 ? esquemas::Produto::Balcao : esquemas::Produto::Varejo;
    const auto produtoDestino = direcao == 1 ? esquemas::Produto::Varejo : esquemas::Produto::Balcao;
    par->caminhoOrigem = par->pasta.file(QStringLiteral("origem.fdb"));
    par->caminhoDestino = par->pasta.file(QStringLiteral("destino.fdb"));
    par->origem = copiaVazia(produtoOrigem, par->caminhoOrigem);
    par->destino = copiaVazia(produtoDestino, par->caminhoDestino);
    // Only the source receives sample rows; the destination stays an empty copy.
    if (direcao == 1)
        esquemas::popularBalcao(*par->origem);
    else
        esquemas::popularVarejo(*par->origem);
    return par;
}

// Every text is recorded, but only one of the form "Convertendo T (" counts as a table start:
// "Convertendo CLIENTES (4 de 27)" adds "CLIENTES".
void ProgressoRegistrado::etapa(const QString& texto) {
    etapas << texto;
    static const QRegularExpression tabela(QStringLiteral("^Convertendo (\\S+) \\("));
    const auto m = tabela.match(texto);
    if (!m.hasMatch()) return;
    tabelas << m.captured(1);
    // The hook is optional; it is called only when a test has set one.
    if (aoIniciarTabela) aoIniciarTabela(m.captured(1));
}

namespace {

Execucao executar(Par& par, int modo, bool direta, TCancelamento* cancelamento,
                  const std::function<void(const QString&)>& aoIniciar, QString& erros) {
    Execucao r;
    DbQuery queryOrigem(par.origem.get());
    DbQuery queryDestino(par.destino.get());
    DbScript processorOrigem(par.origem.get());
    DbScript processorDestino(par.destino.get());
    // cancelamento is nullptr when the call comes from the overload without cancel support.
    TConverterQuorvix motor(cancelamento);
    motor.definirModo(quint8(modo));
    motor.definirSistema(quint8(par.direcao));
    motor.definirCopiaDireta(direta);
    motor.setQueryOrigem(&queryOrigem);
    motor.setQueryDestino(&queryDestino);
    motor.setProcessorOrigem(&processorOrigem);
    motor.setProcessorDestino(&processorDestino);
    // The recorder lives only for this call, so its lists are copied into r before returning.
    ProgressoRegistrado progresso;
    progresso.aoIniciarTabela = aoIniciar;
    motor.definirProgresso(&progresso);
    // erros belongs to the caller, so any text the engine wrote before throwing is still there
    // after the rethrow.
    try {
        motor.converter(erros);
    } catch (...) {
        // The report so far stays with the caller.
        throw;
    }
    r.mensagens = progresso.mensagens;
    r.tabelasIniciadas = progresso.tabelas;
    r.erros = erros;
    r.resumo = motor.resumo();
    r.naoEsvaziadas = motor.naoEsvaziadas();
    r.reparos = motor.reparos();
    return r;
}

}  // namespace

Execucao converter(Par& par, int modo, bool direta) {
    QString erros;
    // No cancel request and no table hook.
    return executar(par, modo, direta, nullptr, {}, erros);
}

Execucao converter(Par& par, int modo, TCancelamento* cancelamento,
                   const std::function<void(const QString& tabela)>& aoIniciar) {
    QString erros;
    // This overload always uses the direct copy.
    return executar(par, modo, true, cancelamento, aoIniciar, erros);
}

QStringList valores(DbConnection& c, const QString& sql) {
    QStringList out;
    DbQuery q(&c);
    q.setSql(sql);
    // Only column 0 of each row is read; a query with no rows gives an empty list.
    q.open();
    for (; !q.eof(); q.next())
        out << (q.field(0).isNull() ? QStringLiteral("<NULL>") : semBrancosFinais(q.field(0).asString()));
    return out;
}

QStringList linha(DbConnection& c, const QString& sql) {
    QStringList out;
    DbQuery q(&c);
    q.setSql(sql);
    q.open();
    // Only the first row is read; with no rows the list is empty rather than full of "<NULL>".
    if (q.eof()) return out;
    for (int i = 0; i < q.fieldCount(); ++i)
        out << (q.field(i).isNull() ? QStringLiteral("<NULL>") : semBrancosFinais(q.field(i).asString()));
    return out;
}

}  // namespace cadfix
