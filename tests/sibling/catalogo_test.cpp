// The catalogs of both directions: their lists, the dispatch of positions to SELECTs, and every
// SELECT and script opened against real databases of the two products.

#include "sibling/USql.h"
#include "sibling/USqlBR7paraVR7.h"
#include "sibling/USqlVR7paraBR7.h"
#include "tests/sibling/cadastros_fixture.h"

#include <QSet>

using namespace cadfix;

namespace {

// Splits on CRLF; an empty text gives an empty list, because splitting it would give one empty
// entry and count a table that does not exist.
QStringList linhas(const QString& texto) {
    return texto.isEmpty() ? QStringList() : texto.split(QStringLiteral("\r\n"));
}

// The mode is set before the direction because the catalog is chosen when the direction is set and
// reads the mode held at that moment.
TSql facade(int modo, int direcao) {
    TSql sql;
    sql.definirModo(quint8(modo));
    sql.definirSistema(quint8(direcao));
    return sql;
}

}  // namespace

TEST(Catalogo, TamanhoDaListaPorDirecaoEModo) {
    struct Caso {
        int direcao, modo, linhas;
    };
    // Each case gives a direction, a mode and the expected number of tables. Direction 1 mode 3
    // and direction 0 mode 7 give the same counts as mode 0 (27 and 22).
    const Caso casos[] = {{1, 0, 27}, {1, 1, 55}, {1, 2, 62}, {1, 3, 27},
                          {0, 0, 22}, {0, 1, 51}, {0, 2, 58}, {0, 7, 22}};
    for (const Caso& c : casos) {
        const TSql sql = facade(c.modo, c.direcao);
        const QStringList tabelas = linhas(sql.retornarTabelas());
        EXPECT_EQ(tabelas.size(), c.linhas) << "direção " << c.direcao << " modo " << c.modo;
        // Entries are joined by CRLF with none after the last, which linhas depends on to avoid a
        // trailing empty entry.
        EXPECT_FALSE(sql.retornarTabelas().endsWith(QStringLiteral("\r\n")));
        // Positions past the list answer nothing; every position inside it answers a SELECT
        // (movements may still be empty while their catalog is being written).
        EXPECT_TRUE(sql.retornarSqlTabela(c.linhas).isEmpty());
        EXPECT_TRUE(sql.retornarSqlTabela(c.linhas + 5).isEmpty());
        // Checks position 26 in the longer lists and 0 in the 27-entry lists and smaller, so the
        // position is always inside the list.
        EXPECT_FALSE(sql.retornarSqlTabela(c.linhas > 27 ? 26 : 0).isEmpty());
    }
}

TEST(Catalogo, ModoDefinidoDepoisDaDirecaoNaoMudaOCatalogo) {
    TSql sql;
    sql.definirSistema(1);
    sql.definirModo(2);
    // Mode 2 set after direction 1 is not seen: the catalog still has the 27 tables of the default
    // mode.
    EXPECT_EQ(linhas(sql.retornarTabelas()).size(), 27);
    sql.definirSistema(1);  // a new catalog reads the mode held now
    EXPECT_EQ(linhas(sql.retornarTabelas()).size(), 62);
    // 5 is neither 0 nor 1, so the catalog built before it remains, yet sistema() still reports 5.
    sql.definirSistema(5);  // not a direction: the catalog stays
    EXPECT_EQ(linhas(sql.retornarTabelas()).size(), 62);
    EXPECT_EQ(sql.sistema(), 5);
}

TEST(Catalogo, SemDirecaoNaoHaCatalogo) {
    TSql sql;
    EXPECT_TRUE(sql.retornarTabelas().isEmpty());
    EXPECT_TRUE(sql.retornarSqlClassificacoes().isEmpty());
    // The list queries answer empty without a direction, but the emptying list and the
    // per-position SELECT throw std::logic_error.
    EXPECT_THROW(sql.retornarTabelasLimpar(), std::logic_error);
    EXPECT_THROW(sql.retornarSqlTabela(0), std::logic_error);
}

TEST(Catalogo, DespachoDePosicoesParticulares) {
    const TSqlBR7paraVR7 br(2);
    const TSqlVR7paraBR7 vr(2);
    // The specific catalog classes are built directly with mode 2, and fixed positions must map to
    // their named SELECTs.
    EXPECT_EQ(br.retornarSqlTabela(43), br.retornarSqlSerCompras());
    EXPECT_EQ(vr.retornarSqlTabela(50), vr.retornarSqlVendasNfe());
    EXPECT_EQ(br.retornarSqlTabela(4), br.retornarSqlClientes());
    EXPECT_EQ(vr.retornarSqlTabela(9), vr.retornarSqlEstoque());
    // Operations a direction does not need answer the empty text.
    EXPECT_TRUE(br.retornarSqlClassificacoes().isEmpty());
    EXPECT_TRUE(br.retornarSqlVendasNfe().isEmpty());
    for (const QString& s : {vr.retornarSqlEstAdicionais(), vr.retornarSqlCliAdicionais(), vr.retornarSqlCliEnderecos(),
                             vr.retornarSqlForAdicionais(), vr.retornarSqlForEnderecos()})
        EXPECT_TRUE(s.isEmpty());
}

TEST(Catalogo, ScriptsAntesDeCopiarNaDirecao1) {
    const TSqlBR7paraVR7 br(0);
    const QStringList tabelas = linhas(br.retornarTabelas());
    for (int i = 0; i < tabelas.size(); ++i) {
        // In direction 1 mode 0 only positions 5, 6, 12, 18 and 19 get "DELETE FROM T;" before
        // copying; every other position gets the empty text.
        const bool companheira = QSet<int>{5, 6, 12, 18, 19}.contains(i);
        EXPECT_EQ(br.retornarScriptAntesCopiar(i),
                  companheira ? QStringLiteral("DELETE FROM ") + tabelas[i] + QLatin1Char(';') : QString())
            << i;
    }
    const TSqlVR7paraBR7 vr(0);
    // Direction 0 mode 0 has 22 tables, and none of them has a script before copying.
    for (int i = 0; i < 22; ++i) EXPECT_TRUE(vr.retornarScriptAntesCopiar(i).isEmpty());
}

// Every table a direction copies is emptied by it, so a repeated run gives the same destination.
TEST(Catalogo, TodaTabelaCopiadaEhEsvaziada) {
    for (int direcao : {0, 1}) {
        const TSql sql = facade(2, direcao);
        QSet<QString> esvaziadas;
        // Each entry is "TABLE; ", except the FORNECEDOR entry that carries an INSERT; the text
        // before the first ';' names the table.
        for (const QString& entrada : linhas(sql.retornarTabelasLimpar())) {
            EXPECT_TRUE(entrada.endsWith(QStringLiteral("; ")) ||
                        entrada.startsWith(QStringLiteral("FORNECEDOR;INSERT")))
                << entrada.toStdString();
            esvaziadas << entrada.section(QLatin1Char(';'), 0, 0);
        }
        for (const QString& tabela : linhas(sql.retornarTabelas()))
            EXPECT_TRUE(esvaziadas.contains(tabela)) << "direção " << direcao << ": " << tabela.toStdString();
    }
}

TEST(Catalogo, EntradaDoFornecedorDeComissoesEhUmaLinhaComDoisComandos) {
    const TSql sql = facade(0, 0);
    const QStringList entradas = linhas(sql.retornarTabelasLimpar());
    const auto it = std::find_if(entradas.begin(), entradas.end(),
                                 [](const QString& e) { return e.startsWith(QStringLiteral("FORNECEDOR;")); });
    ASSERT_NE(it, entradas.end());
    // Once prefixed with "DELETE FROM ", the entry splits into two statements: the delete and the
    // INSERT of the commission supplier.
    EXPECT_EQ(DbScript::splitStatements(QStringLiteral("DELETE FROM ") + *it).size(), 2);
    EXPECT_TRUE(it->contains(QStringLiteral("'Utilizado para lançamento de comissões'")));
}

// The stock's triggers are switched off around the DELETE of the stock and nowhere else.
TEST(Catalogo, GatilhosEnvolvemApenasOEstoque) {
    const TSql sql = facade(0, 0);
    const QStringList entradas = linhas(sql.retornarTabelasLimpar());
    for (int k = 0; k < entradas.size(); ++k) {
        // The stock entry is exactly "ESTOQUE; ". Its before and after scripts each have six
        // lines, one per trigger, switching it INACTIVE and then ACTIVE again.
        const bool estoque = entradas[k] == QStringLiteral("ESTOQUE; ");
        EXPECT_EQ(linhas(sql.retornarScriptAntesLimpar(k)).size(), estoque ? 6 : 0) << k;
        EXPECT_EQ(linhas(sql.retornarScriptDepoisLimpar(k)).size(), estoque ? 6 : 0) << k;
        if (estoque) {
            EXPECT_EQ(sql.retornarScriptAntesLimpar(k).count(QStringLiteral(" INACTIVE;")), 6);
            EXPECT_EQ(sql.retornarScriptDepoisLimpar(k).count(QStringLiteral(" ACTIVE;")), 6);
        }
    }
    const TSql br = facade(0, 1);
    // k runs well past the direction 1 list, and every position answers an empty script.
    for (int k = 0; k < 90; ++k) EXPECT_TRUE(br.retornarScriptAntesLimpar(k).isEmpty());
}

TEST(Catalogo, ListasDeGeradoresParalelas) {
    // Tables, fields and generators have the same count per direction, so index k in each refers
    // to the same generator. The zeroing script is longer: 72 against 70, and 53 against 49.
    const struct { int direcao, linhas, zerados; } casos[] = {{1, 70, 72}, {0, 49, 53}};
    for (const auto& c : casos) {
        const TSql sql = facade(0, c.direcao);
        EXPECT_EQ(linhas(sql.retornarTabelasGeradores()).size(), c.linhas);
        EXPECT_EQ(linhas(sql.retornarCamposGeradores()).size(), c.linhas);
        EXPECT_EQ(linhas(sql.retornarGeradores()).size(), c.linhas);
        EXPECT_EQ(linhas(sql.retornarScriptZerarGeradores()).size(), c.zerados);
    }
}

// Every registration SELECT runs on the populated source and yields columns the destination
// table has; the check query, the emptying entries, the generator queries and the scripts all
// run against the product's schema.
TEST(Catalogo, TodoSelectDoModo0AbreNasBasesReais) {
    for (int direcao : {1, 0}) {
        SCOPED_TRACE(direcao);
        std::unique_ptr<Par> par;
        ASSERT_DB(par = criarPar(direcao));
        const TSql sql = facade(0, direcao);
        const QStringList tabelas = linhas(sql.retornarTabelas());
        for (int i = 0; i < tabelas.size(); ++i) {
            DbQuery q(par->origem.get());
            q.setSql(sql.retornarSqlTabela(i));
            ASSERT_DB(q.open());
            EXPECT_GT(q.fieldCount(), 0);
            // The destination knows every column the SELECT names.
            DbQuery d(par->destino.get());
            // WHERE 1 = 0 returns no rows, so opening this query only checks that the destination
            // table has every column the source SELECT names.
            d.setSql(QStringLiteral("SELECT ") + q.fieldNames().join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                     tabelas[i] + QStringLiteral(" WHERE 1 = 0"));
            EXPECT_NO_THROW(d.open()) << tabelas[i].toStdString();
        }
        // The classification SELECT exists only in direction 0 and must find at least one row in
        // the populated source.
        if (direcao == 0) {
            DbQuery q(par->origem.get());
            q.setSql(sql.retornarSqlClassificacoes());
            ASSERT_DB(q.open());
            EXPECT_FALSE(q.eof());
        }
        DbScript s(par->destino.get());
        const auto executa = [&](const QString& texto) {
            s.setScript(texto);
            ASSERT_DB(s.execute());
        };
        const QStringList entradas = linhas(sql.retornarTabelasLimpar());
        // The second pass empties tables that are already empty, so a repeated run must not fail.
        // Each entry runs between its before and after scripts in catalog order.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < entradas.size(); ++k) {
                executa(sql.retornarScriptAntesLimpar(k));
                executa(QStringLiteral("DELETE FROM ") + entradas[k]);
                executa(sql.retornarScriptDepoisLimpar(k));
            }
        // Generators are zeroed and the final script runs only after every table has been emptied.
        executa(sql.retornarScriptZerarGeradores());
        executa(sql.retornarScriptFinal());
        const QStringList geradores = linhas(sql.retornarTabelasGeradores());
        const QStringList campos = linhas(sql.retornarCamposGeradores());
        // Pairs table k with field k. MAX over that field must run on the destination, which shows
        // the parallel lists name real columns.
        for (int k = 0; k < geradores.size(); ++k)
            EXPECT_NO_THROW(testsupport::scalar(
                *par->destino, QStringLiteral("SELECT MAX(") + campos[k] + QStringLiteral(") FROM ") + geradores[k]))
                << geradores[k].toStdString();
    }
}
