/*
 * Fills a database with made-up customers, suppliers, products, sales and purchases, sized by a
 * row count. popularBalcao first calls esquemas::popularBalcao, clamps the count and opens one
 * transaction. It then prepares one Insercao per table and feeds it value lists in the order of
 * its columns, committing once at the end. Codes are zero-padded numbers built by the same
 * formulas used when the registrations were inserted, so each movement points at a customer,
 * supplier or product code that exists.
 */
#include "sibling/UDemo.h"

#include "sibling/UEsquemas.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QTime>

#include <algorithm>

namespace demo {

namespace {

// One parameterised INSERT prepared once and run for every row.
class Insercao {
public:
    // Builds one statement with a named parameter per column: for columns {A, B} on T it is
    // "INSERT INTO T (A, B) VALUES (:A, :B);".
    Insercao(DbConnection& c, const QString& tabela, const QStringList& colunas) : script_(&c) {
        script_.setScript(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") +
                          colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:") +
                          colunas.join(QStringLiteral(", :")) + QStringLiteral(");"));
        // The column count sets how many parameters each call binds, in the same order as the
        // names.
        colunas_ = static_cast<int>(colunas.size());
    }
    void operator()(const QVariantList& valores) {
        // valores.value(j) gives an empty QVariant when the list is shorter than the columns, so a
        // short list binds empty values instead of reading past its end.
        for (int j = 0; j < colunas_; ++j) script_.setParam(j, valores.value(j));
        script_.execute();
    }

private:
    DbScript script_;
    int colunas_ = 0;
};

// Splits a comma-separated list and trims each name: "A, B" becomes {"A", "B"}.
QStringList colunas(const char* texto) {
    QStringList lista = QString::fromLatin1(texto).split(QLatin1Char(','));
    for (QString& c : lista) c = c.trimmed();
    return lista;
}

// The width is a minimum: codigo(42, 5) gives "00042", while a number with more digits than the
// width keeps them all.
QString codigo(int numero, int digitos) { return QStringLiteral("%1").arg(numero, digitos, 10, QLatin1Char('0')); }

const char* const nomes[] = {"ANA",   "BRUNO", "CARLA", "DIEGO", "ELISA", "FÁBIO",  "GISELE", "HUGO",
                             "IRENE", "JOÃO",  "KÁTIA", "LUÍS",  "MARTA", "NELSON", "OLGA",   "PAULO"};
const char* const sobrenomes[] = {"SILVA",   "SANTOS", "OLIVEIRA",  "SOUZA",   "LIMA",
                                  "PEREIRA", "COSTA",  "RODRIGUES", "ALMEIDA", "NASCIMENTO"};
const char* const produtos[] = {"PARAFUSO", "ARRUELA", "PORCA", "BROCA", "MARTELO", "ALICATE",
                                "CHAVE",    "SERROTE", "TRENA", "LIXA",  "COLA",    "FITA"};
const char* const ufs[] = {"SP", "RJ", "MG", "PR", "SC", "RS", "BA", "GO"};

}  // namespace

void popularBalcao(DbConnection& c, int linhas) {
    esquemas::popularBalcao(c);
    // A negative count becomes zero, which means no customers or products are inserted.
    linhas = std::clamp(linhas, 0, maximoLinhas);
    // Without extra registrations the movements go to the sample's own customer, supplier and
    // products, so every mode still has rows to move.
    const int vendas = std::max(linhas, 20);
    // With linhas = 0 there are still 20 sales and 10 purchases.
    const int compras = std::max(1, vendas / 2);
    // One supplier per 20 rows: linhas = 19 gives none, and purchases then use "00001".
    const int fornecedores = linhas / 20;
    const auto codigoCliente = [&](int i) {
        // Wrapping by linhas keeps every sale on an inserted customer: with linhas = 5 and i = 7
        // the code is "10002".
        return linhas > 0 ? codigo(10000 + i % linhas, 5) : QStringLiteral("00001");
    };
    const auto codigoProduto = [&](int i) {
        // With no products inserted, items alternate between "00000001" and "00000002".
        return linhas > 0 ? codigo(10000000 + i % linhas, 8) : codigo(1 + i % 2, 8);
    };
    const auto codigoFornecedor = [&](int i) {
        return fornecedores > 0 ? codigo(10000 + i % fornecedores, 5) : QStringLiteral("00001");
    };
    const QDate inicio(2024, 1, 2);

    // One transaction: with forced writes a commit per row would cost a disk flush each.
    DbTransaction transacao(c);

    Insercao cliente(c, QStringLiteral("CLIENTE"),
                     colunas("CODIGO, NOME, CPF, UF, CIDADE, TELEFONE, FISICA_JURIDICA, TIPO, VENDEDOR, ATIVO"));
    for (int i = 0; i < linhas; ++i) {
        // For i = 17 the name is "BRUNO SANTOS 18": first name 17 % 16, surname (17 / 16) % 10,
        // then the ordinal.
        const QString nome = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(nomes[i % 16]), QString::fromUtf8(sobrenomes[(i / 16) % 10]))
                                 .arg(i + 1);
        // The customer code 10000 + i is the same value codigoCliente produces, so every customer
        // can take part in sales.
        cliente({codigo(10000 + i, 5), nome, codigo(100000000 + i, 11), QString::fromLatin1(ufs[i % 8]),
                 QStringLiteral("CIDADE %1").arg(i % 50), QStringLiteral("11%1").arg(30000000 + i),
                 QStringLiteral("Física"), QStringLiteral("Consumidor"), QStringLiteral("001"), 1});
    }
    Insercao fornecedor(c, QStringLiteral("FORNECEDOR"), colunas("CODIGO, NOME, UF, ATIVO"));
    for (int i = 0; i < fornecedores; ++i)
        fornecedor(
            {codigo(10000 + i, 5), QStringLiteral("FORNECEDOR %1").arg(i + 1), QString::fromLatin1(ufs[i % 8]), 1});
    Insercao estoque(c, QStringLiteral("ESTOQUE"),
                     colunas("CODIGO, NOME, GRUPO, UND_VENDA, PRECO_DE_CUSTO, PRECO_CONSUMIDOR, "
                             "QTD_EM_ESTOQUE, TIPO, SERVICO, VENDAVEL"));
    for (int i = 0; i < linhas; ++i)
        estoque({codigo(10000000 + i, 8), QStringLiteral("%1 %2").arg(QString::fromLatin1(produtos[i % 12])).arg(i + 1),
                 QStringLiteral("0001"), QStringLiteral("UN"), 1.5 + (i % 100), 3.0 + (i % 100) * 2, 10 + i % 90,
                 QStringLiteral("Normal"), QStringLiteral("0"), 1});

    // Sales with two items, a receivable and a cash-book row each.
    Insercao venda(c, QStringLiteral("VENDAS"),
                   colunas("NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_EMISSAO, HORA_SAIDA, CFOP, "
                           "NATUREZA, CLIENTE, VENDEDOR, VALOR_TOT_PRO, VALOR_TOT_NOTA, CANCELADA"));
    Insercao itemVenda(c, QStringLiteral("ITEVENDAS"),
                       colunas("NOTA, MODELO, SERIE, SUBSERIE, ORIGEM, DATA_EMISSAO, ITEM, CODIGO, "
                               "CFOP, QTD, VALOR_UNITARIO, VALOR_TOTAL, CANCELADA"));
    Insercao receber(c, QStringLiteral("RECEBER"),
                     colunas("NUMERO, ORDEM, CLI_FOR, DESCRICAO, EMISSAO, VALOR, VENCIMENTO, "
                             "NOME_CLI_FOR, FIXO, ESPECIE, NOTA, MODELO, SERIE, SUBSERIE, CONTROLE"));
    Insercao caixa(c, QStringLiteral("CAIXA"),
                   colunas("DATA, HORA, HISTORICO, ORIGEM, DOCUMENTO, ENTRADA, SAIDA, SALDO"));
    double saldo = 0;
    // saldo is a running total, so each CAIXA row carries the balance after its entry: the first
    // sale (v1 = 10, v2 = 5) leaves 15.
    for (int i = 0; i < vendas; ++i) {
        const QString nota = codigo(1000 + i, 6);
        // Issue dates cycle through 365 days starting on the first date.
        const QDate data = inicio.addDays(i % 365);
        const QString cli = codigoCliente(i);
        const double v1 = 10 + i % 50, v2 = 5 + i % 20;
        // VALOR_TOT_PRO and VALOR_TOT_NOTA both equal the sum of the two items inserted below.
        venda({nota, QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("00"), data,
               QTime(8 + i % 10, i % 60), QStringLiteral("5.102"), QStringLiteral("VENDA"), cli, QStringLiteral("001"),
               v1 + v2, v1 + v2, 0});
        itemVenda({nota, QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("00"), data,
                   1, codigoProduto(i), QStringLiteral("5.102"), 1, v1, v1, 0});
        // The second item takes the next product code, i + 1, so the two items of one sale differ
        // whenever there are at least two products.
        itemVenda({nota, QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("00"), data,
                   2, codigoProduto(i + 1), QStringLiteral("5.102"), 1, v2, v2, 0});
        // The receivable falls due 30 days after issue, at midnight.
        receber({nota, QStringLiteral("1"), cli, QStringLiteral("VENDA %1").arg(nota), QDateTime(data, QTime(10, 0)),
                 v1 + v2, QDateTime(data.addDays(30), QTime(0, 0)), QStringLiteral("CLIENTE %1").arg(cli), 0,
                 QStringLiteral("BOLETO"), nota, QStringLiteral("RR"), QStringLiteral("RRR"), QStringLiteral("RR"),
                 1000 + i});
        saldo += v1 + v2;
        // Cash rows use the sale's time plus 30 seconds.
        caixa({data, QTime(8 + i % 10, i % 60, 30), QStringLiteral("RECEBIMENTO DA VENDA %1").arg(nota),
               QStringLiteral("FAT%1A").arg(nota), nota, v1 + v2, 0, saldo});
    }

    // Purchases with two items and a payable each.
    Insercao compra(c, QStringLiteral("COMPRAS"),
                    colunas("NOTA, DATA_EMISSAO, FORNECEDOR, NOME, HORA_SAIDA, MODELO, SERIE, SUBSERIE, "
                            "NATUREZA, CFOP, VALOR_TOT_PRO, VALOR_TOT_NOTA, PARA_COMERCIALIZACAO"));
    Insercao itemCompra(c, QStringLiteral("ITECOMPRAS"),
                        colunas("NOTA, DATA_EMISSAO, FORNECEDOR, ITEM, CODIGO, CFOP, QTD, VALOR_UNITARIO, "
                                "VALOR_TOTAL"));
    Insercao pagar(c, QStringLiteral("PAGAR"),
                   colunas("NUMERO, ORDEM, CLI_FOR, DESCRICAO, EMISSAO, VALOR, VENCIMENTO, NOME_CLI_FOR, "
                           "ESPECIE, NOTA, MODELO, SERIE, SUBSERIE"));
    for (int i = 0; i < compras; ++i) {
        const QString nota = codigo(500000 + i, 6);
        const QDate data = inicio.addDays(i % 365);
        const QString forn = codigoFornecedor(i);
        const double v = 20 + i % 80;
        compra({nota, data, forn, QStringLiteral("FORNECEDOR %1").arg(forn), QTime(7, i % 60), QStringLiteral("01"),
                QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("COMPRA"), QStringLiteral("1.102"), 2 * v,
                2 * v, 1});
        // Items use products 2i + 1 and 2i + 2, so successive purchases use different products
        // until the codes wrap by linhas.
        for (int item = 1; item <= 2; ++item)
            itemCompra({nota, data, forn, item, codigoProduto(2 * i + item), QStringLiteral("1.102"), 1, v, v});
        // The payable is worth the two items (2 * v) and falls due 28 days after the purchase.
        pagar({nota, QStringLiteral("1"), forn, QStringLiteral("COMPRA %1").arg(nota), QDateTime(data, QTime(8, 0)),
               2 * v, QDateTime(data.addDays(28), QTime(0, 0)), QStringLiteral("FORNECEDOR %1").arg(forn),
               QStringLiteral("BOLETO"), nota, QStringLiteral("PP"), QStringLiteral("PPP"), QStringLiteral("PP")});
    }
    // This is the only commit, so nothing inserted above is committed if an insert throws first.
    transacao.commit();
}

}  // namespace demo
