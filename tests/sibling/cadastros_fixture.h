#pragma once

#include "platform/Progresso.h"

// Pairs of sibling databases for the registration tests: a populated source of one product and
// an empty destination of the other, both real files on the embedded engine, and a run of the
// engine between them wired the way the wizard wires it.

#include "platform/Db.h"
#include "sibling/UConverterQuorvix.h"
#include "sibling/UEsquemas.h"
#include "tests/support/TestSupport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <ostream>

// Readable texts in the assertions' messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cadfix {

struct Par {
    int direcao = 1;  // 1: Balcao R7 -> Varejo R7, 0: Varejo R7 -> Balcao R7
    testsupport::TempDir pasta;
    QString caminhoOrigem;
    QString caminhoDestino;
    std::unique_ptr<DbConnection> origem;
    std::unique_ptr<DbConnection> destino;
};

// An empty database of the product (a copy of one built once per test program).
std::unique_ptr<DbConnection> criarVazia(esquemas::Produto produto, const QString& caminho);

// The source holds the sample registrations of its product; the destination is empty.
std::unique_ptr<Par> criarPar(int direcao);

// What a run told: its messages, the tables it started (from "Convertendo T (i de n)"), the
// rows it told and the positions of its bar.
class ProgressoRegistrado : public TProgresso {
public:
    void etapa(const QString& texto) override;
    void linhas(qint64 feitas, qint64 esperadas) override { linhasTabela << qMakePair(feitas, esperadas); }
    void posicao(int percentual) override { posicoes << percentual; }
    void mensagem(const QString& texto) override { mensagens << texto; }

    QStringList etapas;
    QStringList tabelas;
    QStringList mensagens;
    QList<QPair<qint64, qint64>> linhasTabela;
    QList<int> posicoes;
    std::function<void(const QString& tabela)> aoIniciarTabela;
};

struct Execucao {
    QString erros;
    QStringList mensagens;         // modal messages the engine asked for
    QStringList tabelasIniciadas;  // progress, in order
    std::vector<TResumoTabela> resumo;
    QStringList naoEsvaziadas;
    QStringList reparos;
};

// One run of the engine over the pair, mode `modo`; `direta` false sends every table value by
// value through the queries instead of from message to message.
Execucao converter(Par& par, int modo, bool direta = true);
// The same with the hooks a test needs: a cancel request and a look at each table's start.
Execucao converter(Par& par, int modo, TCancelamento* cancelamento,
                   const std::function<void(const QString& tabela)>& aoIniciar);

// The first column of every row of `sql`; NULL reads "<NULL>". Trailing blanks are dropped: a
// CASE of texts yields a CHAR padded to its longest branch, and Firebird compares such values
// without their padding.
QStringList valores(DbConnection& c, const QString& sql);
// The first row of `sql`, each column as text, NULL as "<NULL>".
QStringList linha(DbConnection& c, const QString& sql);

}  // namespace cadfix
