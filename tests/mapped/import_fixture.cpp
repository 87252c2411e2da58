/*
 * Builds the databases and command-line arguments that the mapped-import tests share. A
 * destination model loaded with varejo_cadastros.sql and an empty source model are created once
 * per process, and each Bases or criarDestinoVarejo copies those files instead of rebuilding the
 * schema. Bases holds the two connections plus the queries and script processor that borrow them,
 * so fechar releases the borrowers before it disconnects. importarTabela drives one table through
 * TConverter the way the import pass does. gravarDbf writes a small dBASE file of character
 * fields.
 */
#include "tests/mapped/import_fixture.h"

#include "mapped/UConverter.h"
#include "records/UBaseClass.h"

#include <QDir>
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace importfixture {

// Plain column tie; the fixed value, ehFixo and autoNumeracao keep their defaults (empty, false,
// false).
Laco coluna(const QString& destino, const QString& origem) { return {destino, origem}; }

// The source column is still set to "ID", but ehFixo makes valor the value written.
Laco valorFixo(const QString& destino, const QString& valor) {
    return {destino, QStringLiteral("ID"), valor, true, false};
}

// Auto-numbered tie; it also names "ID" as its source and has no fixed value.
Laco automatico(const QString& destino) { return {destino, QStringLiteral("ID"), {}, false, true}; }

// Clears the set first, so a second call keeps only the second list. TItemAssociacao takes the
// source before the destination, the reverse of Laco's field order.
void associar(TAssocia& conjunto, const QString& tabela, const std::vector<Laco>& lacos) {
    conjunto.limpar();
    for (const auto& laco : lacos)
        conjunto.adicionar(std::make_unique<TItemAssociacao>(laco.origem, laco.destino, tabela, laco.fixo, laco.ehFixo,
                                                             laco.autoNumeracao));
}

namespace {

// Building the schema statement by statement costs seconds; each test copies files made once.
struct Modelos {
    // Owns both model files; as part of a function-local static, the folder lasts until the
    // process exits.
    QTemporaryDir dir;
    QString destino;
    QString origem;
    Modelos() {
        destino = dir.filePath(QStringLiteral("modelo_destino.fdb"));
        origem = dir.filePath(QStringLiteral("modelo_origem.fdb"));
        // The destination gets the full schema and is disconnected so that its file can be copied.
        auto d = testsupport::createFirebird(destino);
        testsupport::runScriptFile(*d, QStringLiteral("varejo_cadastros.sql"));
        d->disconnect();
        // The source model is empty; tests create their tables through Bases::naOrigem.
        testsupport::createFirebird(origem)->disconnect();
        // Tests measure no speed: without a disk flush at every commit the record-by-record
        // passes take seconds instead of minutes. Where gfix is missing they are only slower.
        for (const QString& arquivo : {destino, origem})
            testsupport::runProgram(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), arquivo,
                                                             QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    }
};

// Built on the first call only, so the schema script runs at most once per test process.
const Modelos& modelos() {
    static Modelos m;
    return m;
}

// QFile::copy refuses to overwrite, so caminho must not exist yet; a failed copy becomes a
// DbError. The copy is then made owner-readable and owner-writable before it is opened.
std::unique_ptr<DbConnection> copiarModelo(const QString& modelo, const QString& caminho) {
    if (!QFile::copy(modelo, caminho)) throw DbError(QStringLiteral("cannot copy ") + modelo);
    QFile(caminho).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return testsupport::openFirebird(caminho);
}

}  // namespace

// Firebird gives "import --dest D --source-kind sql --protocol firebird-2.0 --source O
// --associations R"; DBase gives "--source-kind dbase" and no protocol.
QStringList argumentosImportar(const QString& destino, const QString& origem, const QString& regras, TipoOrigem tipo) {
    QStringList argumentos{QStringLiteral("import"), QStringLiteral("--dest"), destino,
                           QStringLiteral("--source-kind")};
    if (tipo == TipoOrigem::DBase)
        argumentos << QStringLiteral("dbase");
    else
        argumentos << QStringLiteral("sql") << QStringLiteral("--protocol") << QStringLiteral("firebird-2.0");
    argumentos << QStringLiteral("--source") << origem << QStringLiteral("--associations") << regras;
    return argumentos;
}

QString criarDestinoVarejo(const QString& caminho) {
    // The connection is closed at once so another process can open the file.
    copiarModelo(modelos().destino, caminho)->disconnect();
    return caminho;
}

// Only the presence of the variable is checked, not its value.
bool servidorDisponivel() { return !qEnvironmentVariable("TRANSMUTA_FB_SERVER").isEmpty(); }

Bases::Bases(bool pelaRede) {
    caminhoDestino_ = dir_.file(QStringLiteral("destino.fdb"));
    caminhoOrigem_ = dir_.file(QStringLiteral("origem.fdb"));
    if (pelaRede) {
        // Never opened by this process's embedded engine, which would lock the server out.
        if (!QFile::copy(modelos().destino, caminhoDestino_)) throw DbError(QStringLiteral("cannot copy model"));
        QFile(caminhoDestino_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The network destination is connected by hand with host, user and password from the
        // environment, instead of through copiarModelo.
        destino_ = std::make_unique<DbConnection>();
        destino_->setHost(qEnvironmentVariable("TRANSMUTA_FB_SERVER"));
        destino_->setUser(QStringLiteral("SYSDBA"));
        destino_->setPassword(qEnvironmentVariable("TRANSMUTA_FB_PASSWORD"));
        destino_->setDatabase(caminhoDestino_);
        destino_->connect();
    } else {
        destino_ = copiarModelo(modelos().destino, caminhoDestino_);
    }
    // The source is always a local copy opened by this process.
    origem_ = copiarModelo(modelos().origem, caminhoOrigem_);
    // The queries and the script processor keep raw pointers from get(), so they are reset before
    // the connections they borrow.
    consultaOrigem_ = std::make_unique<DbQuery>(origem_.get());
    consultaDestino_ = std::make_unique<DbQuery>(destino_.get());
    processador_ = std::make_unique<DbScript>(destino_.get());
}

Bases::~Bases() { fechar(); }

// The borrowers are released before the connections disconnect. The connection objects themselves
// are kept, so destino() and origem() still dereference after fechar.
void Bases::fechar() {
    processador_.reset();
    consultaDestino_.reset();
    consultaOrigem_.reset();
    if (destino_) destino_->disconnect();
    if (origem_) origem_->disconnect();
}

void Bases::naOrigem(const QString& script) { testsupport::runScript(*origem_, script); }

// Each row's columns are joined by '|', e.g. "1|ANA"; a query with no rows answers an empty list.
QStringList Bases::linhas(const QString& sql) {
    QStringList resultado;
    DbQuery q(destino_.get());
    q.setSql(sql);
    q.open();
    while (!q.eof()) {
        QStringList colunas;
        for (int i = 0; i < q.fieldCount(); ++i) colunas << q.field(i).asString();
        resultado << colunas.join(QLatin1Char('|'));
        q.next();
    }
    q.close();
    return resultado;
}

QString Bases::valor(const QString& sql) { return testsupport::scalar(*destino_, sql); }

int Bases::contar(const QString& tabela) { return testsupport::count(*destino_, tabela); }

std::unique_ptr<TListas> importarTabela(Bases& bases, TBaseClass& prototipo, quint8 tipo, Escrita escrita,
                                        bool* loteAceito) {
    TConverter conversor;
    conversor.definirTipo(tipo);
    // Closed first because an earlier importarTabela on the same Bases may have left the source
    // query open.
    bases.consultaOrigem().close();
    bases.consultaOrigem().setSql(prototipo.montarSelectOrigem());
    bases.consultaOrigem().open();
    conversor.definirFonte(&bases.consultaOrigem());
    conversor.definirProcessador(&bases.processador());
    // As for every table but customers, a failed preparation is not looked at (after a failed
    // batch pass GEN_TRANSMUTA still exists and only the emptying succeeds).
    try {
        conversor.prepararDestino();
    } catch (const DbError&) {}
    prototipo.associacoes()->definirConsulta(&bases.consultaDestino());
    conversor.definirAssociacao(prototipo.associacoes());
    // Preparada streams from the open source query and never calls lerOrigem.
    if (escrita == Escrita::Preparada) return conversor.importarFonte();
    auto registros = conversor.lerOrigem();
    switch (escrita) {
    // A DbError from the batch write is caught, reported through loteAceito when it is not null,
    // and the rejects answered are always empty.
    case Escrita::Lotes: {
        bool aceito = true;
        try {
            conversor.gravarEmLotes(*registros);
        } catch (const DbError&) {
            aceito = false;
        }
        if (loteAceito) *loteAceito = aceito;
        return std::make_unique<TListas>();
    }
    case Escrita::UmAUm: return conversor.gravarUmAUm(*registros);
    case Escrita::ComCriticas:
    // ComCriticas breaks out to gravarComCriticas below; Preparada has already returned above.
    case Escrita::Preparada: break;
    }
    return conversor.gravarComCriticas(*registros);
}

void gravarDbf(const QString& caminho, const std::vector<std::pair<QByteArray, int>>& campos,
               const std::vector<std::vector<QByteArray>>& registros) {
    // The record length is one flag byte plus the field widths; the header is 32 bytes, 32 per
    // field and one terminator. For COD 5, NOME 30, UF 2: record 38, header 129.
    int tamanho = 1;
    for (const auto& campo : campos) tamanho += campo.second;
    const int cabecalho = 32 + 32 * static_cast<int>(campos.size()) + 1;
    QByteArray b(32, '\0');
    b[0] = 0x03;
    b[1] = 124;
    b[2] = 1;
    b[3] = 1;
    const auto n = static_cast<quint32>(registros.size());
    // The record count is stored low byte first across four bytes; two records give 02 00 00 00.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    b[8] = static_cast<char>(cabecalho & 0xFF);
    b[9] = static_cast<char>(cabecalho >> 8);
    b[10] = static_cast<char>(tamanho & 0xFF);
    b[11] = static_cast<char>(tamanho >> 8);
    // Each field descriptor has its name bytes at the start, the type byte 'C' and its one-byte
    // width.
    for (const auto& [nome, largura] : campos) {
        QByteArray d(32, '\0');
        for (int i = 0; i < nome.size(); ++i) d[i] = nome[i];
        d[11] = 'C';
        d[16] = static_cast<char>(largura);
        b += d;
    }
    b += '\x0D';
    for (const auto& registro : registros) {
        b += ' ';
        // Each value is padded or cut to its field width, e.g. "12" in width 5 becomes "12   ";
        // every registro needs at least as many values as campos.
        for (size_t i = 0; i < campos.size(); ++i) b += registro[i].leftJustified(campos[i].second, ' ', true);
    }
    b += '\x1A';
    QFile f(caminho);
    // ASSERT_TRUE inside a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

}  // namespace importfixture
