#pragma once

// Shared pieces of the mapped-import tests: a Varejo R7 destination and a Firebird source on the
// embedded engine, association sets built tie by tie, and a progress listener that records what
// the import pass tells.

#include "records/UAssociacoes.h"
#include "mapped/UImportacao.h"
#include "mapped/UListas.h"
#include "platform/Db.h"
#include "records/UGrade.h"
#include "tests/support/TestSupport.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TBaseClass;

namespace importfixture {

// A tie as the association page builds it.
struct Laco {
    QString destino;
    QString origem;     // source column (also given for fixed and automatic ties)
    QString fixo = {};  // fixed value, when `ehFixo`
    bool ehFixo = false;
    bool autoNumeracao = false;
};

Laco coluna(const QString& destino, const QString& origem);
Laco valorFixo(const QString& destino, const QString& valor);
Laco automatico(const QString& destino);

// Replaces the ties of `conjunto` by `lacos`, all from source table `tabela`.
void associar(TAssocia& conjunto, const QString& tabela, const std::vector<Laco>& lacos);

// A fresh Varejo R7 destination file (the project's registrations schema) at `caminho`.
QString criarDestinoVarejo(const QString& caminho);

enum class TipoOrigem { Firebird, DBase };
// The arguments of `transmuta-cli import` from `origem` (a Firebird file or a dBASE folder)
// into the Varejo R7 file `destino`, through the association files of folder `regras`.
QStringList argumentosImportar(const QString& destino, const QString& origem, const QString& regras,
                               TipoOrigem tipo = TipoOrigem::Firebird);

// A destination built from the project's Varejo R7 registrations schema and a source database,
// both fresh files in a temporary folder, with the data module's queries and script processor.
// Whether a Firebird server was started for the tests (TRANSMUTA_FB_SERVER).
bool servidorDisponivel();

class Bases {
public:
    // `pelaRede`: the destination opened through the Firebird server named by
    // TRANSMUTA_FB_SERVER (the caller checks servidorDisponivel()), as a shop's would be.
    explicit Bases(bool pelaRede = false);
    ~Bases();

    DbConnection& destino() { return *destino_; }
    DbConnection& origem() { return *origem_; }
    DbQuery& consultaOrigem() { return *consultaOrigem_; }
    DbQuery& consultaDestino() { return *consultaDestino_; }
    DbScript& processador() { return *processador_; }
    QString caminhoDestino() const { return caminhoDestino_; }
    QString caminhoOrigem() const { return caminhoOrigem_; }
    QString pasta() const { return dir_.path(); }

    // Runs statements on the source.
    void naOrigem(const QString& script);
    // Closes both connections (before another process opens the files).
    void fechar();

    // The rows of `sql` on the destination, each row's columns joined by "|".
    QStringList linhas(const QString& sql);
    QString valor(const QString& sql);
    int contar(const QString& tabela);

private:
    testsupport::TempDir dir_;
    QString caminhoDestino_;
    QString caminhoOrigem_;
    std::unique_ptr<DbConnection> destino_;
    std::unique_ptr<DbConnection> origem_;
    std::unique_ptr<DbQuery> consultaOrigem_;
    std::unique_ptr<DbQuery> consultaDestino_;
    std::unique_ptr<DbScript> processador_;
};

// ComCriticas and Lotes write the records' SQL text (the reference); Preparada streams the source
// through the prepared statements; UmAUm writes record by record through them.
enum class Escrita { Lotes, UmAUm, ComCriticas, Preparada };

// One table through the converter facade as the import pass drives it: the prototype's source
// SELECT opened on the source, destination prepared, source read, records written in the given
// way. Answers the rejects (empty when the batch write succeeded).
std::unique_ptr<TListas> importarTabela(Bases& bases, TBaseClass& prototipo, quint8 tipo,
                                        Escrita escrita = Escrita::ComCriticas, bool* loteAceito = nullptr);

// A dBASE III table of character fields: (name, width) pairs and the records' raw bytes.
void gravarDbf(const QString& caminho, const std::vector<std::pair<QByteArray, int>>& campos,
               const std::vector<std::vector<QByteArray>>& registros);

// Records the label texts, bar positions and messages of a pass; ligar() adds what the pass
// tells of its tables ("table:...") and of a fresh import ("page").
class Acompanhamento : public TProgresso {
public:
    void etapa(const QString& texto) override { eventos.push_back(QStringLiteral("label:") + texto); }
    void posicao(int percentual) override { eventos.push_back(QStringLiteral("bar:") + QString::number(percentual)); }
    void mensagem(const QString& texto) override { mensagens.push_back(texto); }
    void ligar(TImportacao& importacao) {
        importacao.aoImportarDaOrigem = [this](const QString&) { eventos.push_back(QStringLiteral("page")); };
        importacao.aoInformarTabela = [this](const QString& legenda, int registros, int rejeitados) {
            eventos.push_back(QStringLiteral("table:%1:%2:%3").arg(legenda).arg(registros).arg(rejeitados));
        };
    }

    QStringList eventos;
    QStringList mensagens;
};

// Each row of the grid, its cells joined by "|".
inline QStringList celulas(const TGrade& g) {
    QStringList texto;
    for (int r = 0; r < g.contarLinhas(); ++r) {
        QStringList linha;
        for (int c = 0; c < g.contarColunas(); ++c) linha << g.celula(c, r);
        texto << linha.join(QLatin1Char('|'));
    }
    return texto;
}

}  // namespace importfixture
