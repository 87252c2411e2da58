// A value the pass writes twice (a main column and its copy in a sub-record: the address UF, the
// fiscal BARRAS and NOME, the average cost that starts as the cost) shows in two cells of the
// rejects grid, and each cell is the source of its own column when the row is sent back: edited
// alone, the sub-record's cell changes only the sub-record's column and the main cell only the
// main column; unedited, the row lands as a run without the refusal writes it. The same holds
// for the rejects file that transmuta-cli --retry sends back.

#include "tests/mapped/reenvio_fixture.h"
#include "mapped/UPrototipos.h"
#include "platform/Csv.h"

#include "records/UBaseClass.h"
#include "records/UCliente.h"
#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"
#include "records/UEstoque.h"
#include "records/UEstoqueAdicionais.h"
#include "records/UFornecedorAdicionais.h"
#include "records/UFornecedorEnderecos.h"
#include "records/UFornecedores.h"
#include "records/UFuncoes.h"
#include "records/UGrade.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace importfixture;
using testsupport::runProgram;

namespace {

// A shop whose second row the destination refuses for a value of another column.
using Tipo = reenviofixture::CasoReenvio;
using reenviofixture::Loja;

Tipo clientes() {
    return {
        "clientes",
        "ID INTEGER, NOME VARCHAR(90), UF VARCHAR(5), CID VARCHAR(40), MAIL VARCHAR(90)",
        "1, 'ANA', 'MG', 'BH', 'a@b'",
        "2, 'BETO', 'SP', 'SAO PAULO', '%1'",
        QString(70, QLatin1Char('e')),
        QStringLiteral("c@d"),
        [](TPrototipos& p) -> TBaseClass* { return p.cliente.get(); },
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
         coluna(QStringLiteral("UF"), QStringLiteral("UF")), coluna(QStringLiteral("CIDADE"), QStringLiteral("CID")),
         coluna(QStringLiteral("EMAIL"), QStringLiteral("MAIL"))},
        {"CLIENTES", "CLI_ADICIONAIS", "CLI_ENDERECOS"}};
}

Tipo fornecedores() {
    return {
        "fornecedores",
        "ID INTEGER, NOME VARCHAR(120), UF VARCHAR(5), CEP VARCHAR(12)",
        "1, 'ACME', 'RJ', '20000-000'",
        "2, '%1', 'SP', '01000-000'",
        QString(100, QLatin1Char('F')),
        QStringLiteral("BETA"),
        [](TPrototipos& p) -> TBaseClass* { return p.fornecedores.get(); },
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
         coluna(QStringLiteral("UF"), QStringLiteral("UF")), coluna(QStringLiteral("CEP"), QStringLiteral("CEP"))},
        {"FORNECEDORES", "FOR_ADICIONAIS", "FOR_ENDERECOS"}};
}

Tipo estoque() {
    return {
        "estoque",
        "ID INTEGER, NOME VARCHAR(80), BAR VARCHAR(30), CUSTO NUMERIC(15,4), NCM VARCHAR(40)",
        "1, 'CANETA', '7891234567895', 2.5, '1234'",
        "2, 'LAPIS', '123456', 1.25, '%1'",
        QString(24, QLatin1Char('9')),
        QStringLiteral("96091000"),
        [](TPrototipos& p) -> TBaseClass* { return p.estoque.get(); },
        {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
         coluna(QStringLiteral("BARRAS"), QStringLiteral("BAR")),
         coluna(QStringLiteral("PRECO_CUSTO"), QStringLiteral("CUSTO")),
         coluna(QStringLiteral("NCM"), QStringLiteral("NCM"))},
        {"ESTOQUE", "EST_ADICIONAIS"}};
}

// One value written twice: the main record's column and the sub-record's, each with the grid
// title it shows under (the first column of that title is the main record's, the second the
// sub-record's when both share it), and a new value for each written as the grid shows it and
// as it lands in the destination.
struct Par {
    Tipo tipo;
    const char* tabelaPrincipal;
    const char* colunaPrincipal;
    const char* tabelaSubregistro;
    const char* colunaSubregistro;
    QString novoPrincipal;  // as typed in the cell
    QString sqlPrincipal;   // as the destination holds it
    QString novoSubregistro;
    QString sqlSubregistro;
};

std::vector<Par> pares() {
    return {
        {clientes(), "CLIENTES", "UF", "CLI_ENDERECOS", "UF", QStringLiteral("RJ"), QStringLiteral("'RJ'"),
         QStringLiteral("MG"), QStringLiteral("'MG'")},
        {fornecedores(), "FORNECEDORES", "UF", "FOR_ENDERECOS", "UF", QStringLiteral("RJ"), QStringLiteral("'RJ'"),
         QStringLiteral("MG"), QStringLiteral("'MG'")},
        // Codes of the same length as the source's, so the bar-code standard stays Outro.
        {estoque(), "ESTOQUE", "BARRAS", "EST_ADICIONAIS", "BARRAS", QStringLiteral("654321"),
         QStringLiteral("'654321'"), QStringLiteral("111222"), QStringLiteral("'111222'")},
        {estoque(), "ESTOQUE", "NOME", "EST_ADICIONAIS", "NOME", QStringLiteral("LAPIS PRETO"),
         QStringLiteral("'LAPIS PRETO'"), QStringLiteral("LAPIS FISCAL"), QStringLiteral("'LAPIS FISCAL'")},
        {estoque(), "ESTOQUE", "PRECO_CUSTO", "EST_ADICIONAIS", "CUSTO_MEDIO", exibirDecimal(3.5),
         QStringLiteral("3.5"), exibirDecimal(0.75), QStringLiteral("0.75")},
    };
}

QString textoGrade(const TGrade& g) { return reenviofixture::celulas(g).join(QLatin1Char('\n')); }

enum class Edicao { Nenhuma, Principal, Subregistro };

TEST(ReenvioPorCelula, EachCellOfAValueWrittenTwiceIsTheSourceOfItsOwnColumn) {
    for (const Par& par : pares()) {
        for (const Edicao edicao : {Edicao::Nenhuma, Edicao::Principal, Edicao::Subregistro}) {
            const char* editada = edicao == Edicao::Nenhuma     ? "nothing edited"
                                  : edicao == Edicao::Principal ? "main cell edited"
                                                                : "sub-record cell edited";
            SCOPED_TRACE(std::string(par.tipo.nome) + " " + par.colunaSubregistro + ", " + editada);
            Loja recusada(par.tipo, par.tipo.errado);
            ASSERT_EQ(recusada.importacao->iniciar(), TResultadoPassagem::ComCriticas)
                << recusada.acompanhamento.mensagens.join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(recusada.grade.contarLinhas(), 2);
            const QString principal = QString::fromLatin1(par.colunaPrincipal);
            const QString sub = QString::fromLatin1(par.colunaSubregistro);
            const int colunaPrincipal = recusada.coluna(principal, 1);
            const int colunaSub = recusada.coluna(sub, principal == sub ? 2 : 1);
            ASSERT_GT(colunaPrincipal, 0) << textoGrade(recusada.grade).toStdString();
            ASSERT_GT(colunaSub, colunaPrincipal) << textoGrade(recusada.grade).toStdString();
            // The pass showed the one value in both cells.
            EXPECT_EQ(recusada.grade.celula(colunaSub, 1), recusada.grade.celula(colunaPrincipal, 1));

            int corrigidas = 0;
            for (int c = 1; c < recusada.grade.contarColunas(); ++c)
                if (recusada.grade.celula(c, 1) == par.tipo.errado) {
                    recusada.grade.definirCelula(c, 1, par.tipo.certo);
                    ++corrigidas;
                }
            ASSERT_EQ(corrigidas, 1);
            if (edicao == Edicao::Principal) recusada.grade.definirCelula(colunaPrincipal, 1, par.novoPrincipal);
            if (edicao == Edicao::Subregistro) recusada.grade.definirCelula(colunaSub, 1, par.novoSubregistro);
            ASSERT_EQ(recusada.importacao->executarImportacao(), TResultadoPassagem::SemCriticas)
                << textoGrade(recusada.grade).toStdString();

            // What a run without the refusal writes, with the one edited column changed.
            Loja direta(par.tipo, par.tipo.certo);
            ASSERT_EQ(direta.importacao->iniciar(), TResultadoPassagem::SemCriticas)
                << textoGrade(direta.grade).toStdString();
            if (edicao == Edicao::Principal)
                direta.b.destino().execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE CODIGO = 2")
                                               .arg(QLatin1String(par.tabelaPrincipal), principal, par.sqlPrincipal));
            if (edicao == Edicao::Subregistro)
                direta.b.destino().execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE CODIGO = 2")
                                               .arg(QLatin1String(par.tabelaSubregistro), sub, par.sqlSubregistro));
            EXPECT_EQ(recusada.destino(par.tipo), direta.destino(par.tipo));
        }
    }
}

// Every field a main record shares by name with one of its sub-records is a value written twice,
// and the table above holds a case for it.
TEST(ReenvioPorCelula, TheCasesCoverEveryFieldAMainRecordSharesWithASubRecord) {
    std::set<std::pair<QString, QString>> compartilhados;
    const auto comparar = [&](const TRegistro& principal, std::initializer_list<const TRegistro*> subregistros) {
        const QStringList campos = camposDe(principal, true);
        for (const TRegistro* subregistro : subregistros)
            for (const QString& campo : camposDe(*subregistro, true))
                if (campos.contains(campo, Qt::CaseInsensitive))
                    compartilhados.emplace(subregistro->nomeTabela(), campo.toUpper());
    };
    TClienteAdicionais clienteAdicionais;
    TClienteEnderecos clienteEnderecos;
    comparar(TCliente(), {&clienteAdicionais, &clienteEnderecos});
    TFornecedorAdicionais fornecedorAdicionais;
    TFornecedorEnderecos fornecedorEndereco;
    comparar(TFornecedores(), {&fornecedorAdicionais, &fornecedorEndereco});
    TEstoqueAdicionais estoqueAdicionais;
    comparar(TEstoque(), {&estoqueAdicionais});
    ASSERT_FALSE(compartilhados.empty());

    std::set<std::pair<QString, QString>> cobertos;
    for (const Par& par : pares())
        cobertos.emplace(QString::fromLatin1(par.tabelaSubregistro), QString::fromLatin1(par.colunaSubregistro));
    for (const auto& [tabela, campo] : compartilhados)
        EXPECT_TRUE(cobertos.count({tabela, campo})) << tabela.toStdString() << "." << campo.toStdString();
}

// The records of an RFC 4180 text (quoted fields may hold commas, quotes and line breaks).
std::vector<QStringList> lerRegistrosCsv(const QString& texto) {
    std::vector<QStringList> registros;
    QStringList campos;
    QString campo;
    bool aspas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        if (aspas) {
            if (ch == QLatin1Char('"') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) {
                campo += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                aspas = false;
            } else {
                campo += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            aspas = true;
        } else if (ch == QLatin1Char(',')) {
            campos << campo;
            campo.clear();
        } else if (ch == QLatin1Char('\n')) {
            campos << campo;
            campo.clear();
            registros.push_back(campos);
            campos.clear();
        } else if (ch != QLatin1Char('\r')) {
            campo += ch;
        }
    }
    if (!campo.isEmpty() || !campos.isEmpty()) registros.push_back(campos << campo);
    return registros;
}

// The same through the command line: the rejects file holds the address's UF in a column of its
// own, and --retry sends each cell to its own column.
TEST(ReenvioPorCelula, TheRetryFileSendsEachCellToItsOwnColumn) {
    struct Caso {
        const char* nome;
        int ocorrencia;  // which UF column is edited: 1 the customer's, 2 the address's
        const char* esperado;
    };
    for (const Caso& caso : {Caso{"main cell edited", 1, "RJ|SP"}, Caso{"sub-record cell edited", 2, "SP|MG"},
                             Caso{"nothing edited", 0, "SP|SP"}}) {
        SCOPED_TRACE(caso.nome);
        const Tipo tipo = clientes();
        Bases b;
        b.naOrigem(QStringLiteral("CREATE TABLE SRC (%1);").arg(QLatin1String(tipo.colunasOrigem)));
        b.naOrigem(QStringLiteral("INSERT INTO SRC VALUES (%1);").arg(QLatin1String(tipo.linhaBoa)));
        b.naOrigem(QStringLiteral("INSERT INTO SRC VALUES (%1);")
                       .arg(QString::fromLatin1(tipo.linhaRecusada).arg(tipo.errado)));
        const QString regras = b.pasta() + QStringLiteral("/regras");
        QDir().mkpath(regras);
        TCliente cliente;
        associar(*cliente.associacoes(), QStringLiteral("SRC"), tipo.lacos);
        cliente.associacoes()->definirCaminho(regras);
        cliente.associacoes()->definirTabelaDestino(QStringLiteral("Clientes"));
        cliente.associacoes()->salvarXML();
        const QStringList comando = argumentosImportar(b.caminhoDestino(), b.caminhoOrigem(), regras);
        const QString rejeitos = b.pasta() + QStringLiteral("/rejeitos.csv");
        b.fechar();

        QString saida, erro;
        ASSERT_EQ(runProgram(testsupport::cliPath(), comando + QStringList{QStringLiteral("--rejects"), rejeitos},
                             &saida, &erro),
                  3)
            << saida.toStdString() << erro.toStdString();
        QFile arquivo(rejeitos);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        std::vector<QStringList> registros = lerRegistrosCsv(QString::fromUtf8(arquivo.readAll()));
        arquivo.close();
        ASSERT_EQ(registros.size(), 2u);
        QStringList& titulos = registros[0];
        QStringList& linha = registros[1];
        std::vector<int> ufs;
        for (int c = 0; c < titulos.size(); ++c) {
            if (titulos[c] == QLatin1String("UF")) ufs.push_back(c);
            if (linha.value(c) == tipo.errado) linha[c] = tipo.certo;
        }
        ASSERT_EQ(ufs.size(), 2u) << titulos.join(QLatin1Char(',')).toStdString();
        if (caso.ocorrencia > 0)
            linha[ufs[static_cast<size_t>(caso.ocorrencia - 1)]] =
                caso.ocorrencia == 1 ? QStringLiteral("RJ") : QStringLiteral("MG");
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write((linhaCsv(titulos) + linhaCsv(linha)).toUtf8());
        arquivo.close();

        ASSERT_EQ(runProgram(testsupport::cliPath(), comando + QStringList{QStringLiteral("--retry"), rejeitos}, &saida,
                             &erro),
                  0)
            << saida.toStdString() << erro.toStdString();
        auto conexao = testsupport::openFirebird(b.caminhoDestino());
        EXPECT_EQ(
            testsupport::scalar(*conexao, QStringLiteral("SELECT C.UF || '|' || E.UF FROM CLIENTES C JOIN "
                                                         "CLI_ENDERECOS E ON E.CODIGO = C.CODIGO WHERE C.CODIGO = 2")),
            QString::fromLatin1(caso.esperado));
        EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT EMAIL FROM CLI_ADICIONAIS WHERE CODIGO = 2")),
                  tipo.certo);
        conexao->disconnect();
    }
}

}  // namespace
