// A refused row through the window, as the technician meets it: shown in the rejects grid, sent
// back unedited with "Executar Novamente" it comes back the same; with the refused cell
// corrected in the grid it is written, and the destination then holds what a run without the
// refusal writes. One case per record kind with sub-records, each row through the rules of its
// kind (documents, phones, derived columns, defaults, recodings, cuts).

#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "records/UGrade.h"

#include <QHash>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using testsupport::TempDir;

namespace {

struct Caso {
    const char* nome;
    QString tabelaDestino;  // as the association page lists it
    const char* colunas;    // CREATE TABLE src (...)
    const char* linhaBoa;
    const char* linhaRecusada;  // `errado` or `certo` at %1
    QString errado;
    QString certo;
    std::vector<std::pair<QString, QString>> lacos;  // destination field, source column
    QStringList tabelas;                             // what the kind writes
};

std::vector<Caso> casos() {
    const auto s = [](const char* t) { return QString::fromLatin1(t); };
    return {
        // A CNPJ given as CPF (moved, FIS_JUR J), phones reformatted, a credit limit (and the
        // credit granted), DIA_ACERTO untied (1); refused for an e-mail too long.
        {"clientes",
         s("Clientes"),
         "id INTEGER, nome VARCHAR(90), doc VARCHAR(20), fone VARCHAR(20), lim NUMERIC(15,4), uf VARCHAR(5), "
         "cid VARCHAR(40), mail VARCHAR(90)",
         "1, 'ANA', '123.456.789-09', '011 2345 6789', 0, 'MG', 'BH', 'a@b'",
         "2, 'BETO', '12345678000195', '(11) 98765-4321', 150.5, 'SP', 'SAO PAULO', '%1'",
         QString(70, QLatin1Char('e')),
         s("c@d"),
         {{s("CODIGO"), s("id")},
          {s("NOME"), s("nome")},
          {s("CPF"), s("doc")},
          {s("TELEFONE"), s("fone")},
          {s("LIMITE_CREDITO"), s("lim")},
          {s("UF"), s("uf")},
          {s("CIDADE"), s("cid")},
          {s("EMAIL"), s("mail")}},
         {s("CLIENTES"), s("CLI_ADICIONAIS"), s("CLI_ENDERECOS")}},
        // A bar code cut (and its standard), ST recoded over by ISSQN, a CSOSN, a blank
        // description and an empty unit left to their defaults in the good row; refused in NCM.
        {"estoque",
         s("Estoque"),
         "id INTEGER, nome VARCHAR(80), bar VARCHAR(30), st VARCHAR(10), iss NUMERIC(15,4), csosn VARCHAR(4), "
         "ncm VARCHAR(40), descr VARCHAR(300), und VARCHAR(6), custo NUMERIC(15,4)",
         "1, 'CANETA', '7891234567895', 'F', 0, '102', '1234', '  ', '', 2.5",
         "2, 'LAPIS', '12345678901234567890', 'ISENTO', 2, '500', '%1', 'LAPIS PRETO', 'CX', 1.25",
         QString(24, QLatin1Char('9')),
         s("96091000"),
         {{s("CODIGO"), s("id")},
          {s("NOME"), s("nome")},
          {s("BARRAS"), s("bar")},
          {s("ST"), s("st")},
          {s("ISSQN_ALIQ"), s("iss")},
          {s("CSOSN"), s("csosn")},
          {s("NCM"), s("ncm")},
          {s("DESCRICAO"), s("descr")},
          {s("UND_V"), s("und")},
          {s("PRECO_CUSTO"), s("custo")}},
         {s("ESTOQUE"), s("EST_ADICIONAIS")}},
        {"fornecedores",
         s("Fornecedores"),
         "id INTEGER, nome VARCHAR(120), doc VARCHAR(20), fone VARCHAR(20), uf VARCHAR(5), cep VARCHAR(12)",
         "1, 'ACME', '12345678000195', '1123456789', 'RJ', '20000-000'",
         "2, '%1', '12345678909', '23456789', 'SP', '01000-000'",
         QString(100, QLatin1Char('F')),
         s("BETA"),
         {{s("CODIGO"), s("id")},
          {s("NOME"), s("nome")},
          {s("CNPJ"), s("doc")},
          {s("FAX"), s("fone")},
          {s("UF"), s("uf")},
          {s("CEP"), s("cep")},
          {s("TELEFONE_RECADO"), s("fone")}},
         {s("FORNECEDORES"), s("FOR_ADICIONAIS"), s("FOR_ENDERECOS")}},
    };
}

// The wizard, driven as the technician drives it, importing the case's source (an SQLite file
// holding the good row and the other one with `valor`) into a fresh Varejo R7 file; the pass
// has run once.
struct Execucao {
    TempDir dados;
    QString destino;
    JanelaTeste t;

    Execucao(const Caso& caso, const QString& valor) {
        const QString script = QStringLiteral(
                                   "CREATE TABLE src (%1);INSERT INTO src VALUES (%2);"
                                   "INSERT INTO src VALUES (%3);")
                                   .arg(QLatin1String(caso.colunas), QLatin1String(caso.linhaBoa),
                                        QString::fromLatin1(caso.linhaRecusada).arg(valor));
        const QString origem = criarBaseSqlite(dados.file(QStringLiteral("origem.db")), script);
        destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
        TPrincipal& j = t.janela();
        t.entrarComOrigemSql(QStringLiteral("sqlite-3"), origem, destino);
        if (j.paginaAtiva() != 3) throw std::runtime_error(t.mensagens().ditas.join('\n').toStdString());
        TPaginaSelecaoFormatacao& s = *j.tsSelecaoFormatacao;
        clicarItem(s.listaDestinoTabelas, caso.tabelaDestino);
        clicarItem(s.listaOrigemTabelas, QStringLiteral("src"));
        for (const auto& [campo, origemCampo] : caso.lacos) ligar(s, campo, origemCampo);
        t.avancar();
        clicar(j.tsProgresso->btnIniciar);
        t.esperarPassagem();
    }

    TPaginaCriticas& criticas() { return *t.janela().tsCriticas; }

    QStringList linhaDaGrade() {
        QStringList celulas;
        const TGrade& g = criticas().grade;
        for (int c = 1; c < g.contarColunas(); ++c) celulas << g.celula(c, 0) + QLatin1Char('=') + g.celula(c, 1);
        return celulas;
    }

    QStringList tabelas(const Caso& caso) {
        t.dm().ZConexaoDestino.disconnect();
        QStringList linhas;
        for (const QString& tabela : caso.tabelas)
            linhas << tabela << linhasFirebird(destino, QStringLiteral("SELECT * FROM %1 ORDER BY CODIGO").arg(tabela));
        return linhas;
    }
};

TEST(ReenvioJanela, ARowCorrectedInTheGridIsWrittenAsARunWithoutTheRefusalWritesIt) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        Execucao recusada(caso, caso.errado);
        TPaginaCriticas& c = recusada.criticas();
        TMensagensTeste& m = recusada.t.mensagens();
        ASSERT_EQ(recusada.t.janela().paginaAtiva(), 5) << m.ditas.join('\n').toStdString();
        ASSERT_EQ(c.grade.contarLinhas(), 2);
        ASSERT_EQ(c.gridCriticas->rowCount(), 1);
        const QStringList mostrada = recusada.linhaDaGrade();
        const QString erro = c.grade.celula(0, 1);
        EXPECT_FALSE(erro.isEmpty());

        // Sent back as shown: the same values, refused again for the same reason.
        clicar(c.btnTentarNovamente);
        recusada.t.esperarPassagem();
        ASSERT_EQ(c.grade.contarLinhas(), 2) << m.ditas.join('\n').toStdString();
        EXPECT_EQ(recusada.linhaDaGrade(), mostrada);
        EXPECT_EQ(c.grade.celula(0, 1), erro);

        // The refused cell corrected in the grid's own editor, nothing else touched.
        int corrigidas = 0;
        for (int k = 1; k < c.grade.contarColunas(); ++k)
            if (c.gridCriticas->item(0, k) && c.gridCriticas->item(0, k)->text() == caso.errado) {
                c.gridCriticas->item(0, k)->setText(caso.certo);
                ++corrigidas;
            }
        ASSERT_EQ(corrigidas, 1);
        clicar(c.btnTentarNovamente);
        recusada.t.esperarPassagem();
        EXPECT_EQ(c.lblTabelaCritica->text(), TPaginaCriticas::textoSemCriticas) << m.ditas.join('\n').toStdString();
        EXPECT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();

        Execucao direta(caso, caso.certo);
        EXPECT_EQ(direta.criticas().lblTabelaCritica->text(), TPaginaCriticas::textoSemCriticas)
            << direta.t.mensagens().ditas.join('\n').toStdString();
        const QStringList escritas = recusada.tabelas(caso);
        EXPECT_EQ(escritas, direta.tabelas(caso));
        EXPECT_EQ(escritas.size(), caso.tabelas.size() * 3);

        // The main row holds its text cells as they were shown, the corrected one as corrected.
        QHash<QString, QString> celulas;
        for (const QString& celula : mostrada) {
            const qsizetype igual = celula.indexOf(QLatin1Char('='));
            const QString titulo = celula.left(igual);
            if (!celulas.contains(titulo)) celulas.insert(titulo, celula.mid(igual + 1));
        }
        auto conexao = testsupport::openFirebird(recusada.destino);
        DbQuery q(conexao.get());
        q.setSql(QStringLiteral("SELECT * FROM %1 WHERE CODIGO = 2").arg(caso.tabelas.first()));
        q.open();
        ASSERT_FALSE(q.eof());
        int comparadas = 0;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const DbField campo = q.field(i);
            if (campo.category() != FieldCategory::Text || !celulas.contains(campo.name())) continue;
            const QString mostrado = celulas.value(campo.name());
            EXPECT_EQ(campo.asString().trimmed(), (mostrado == caso.errado ? caso.certo : mostrado).trimmed())
                << campo.name().toStdString();
            ++comparadas;
        }
        q.close();
        conexao->disconnect();
        EXPECT_GE(comparadas, 5);
    }
}

}  // namespace
