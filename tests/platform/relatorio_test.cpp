// The saved report opens with what the run was, and money columns that are empty or zero on both
// sides fold into one line that counts them; a column that differs, or holds money, stays.

#include "platform/Relatorio.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(Relatorio, DescricaoAbreOArquivoEValoresVaziosSeDobram) {
    TRelatorio r;
    r.definirDescricao({{QStringLiteral("Tipo"), QStringLiteral("Conversão entre produtos")},
                        {QStringLiteral("Origem"),
                         TRelatorio::descreverBase(QStringLiteral("firebird-2.0"), QStringLiteral("localhost"), 3050,
                                                   QStringLiteral("/dados/balcao.fdb"))}});
    r.comparar(QStringLiteral("Tabelas"), QStringLiteral("CLIENTES"), QStringLiteral("linhas"), 5, 5);
    const struct {
        const char* origem;
        const char* destino;
        bool fica;
    } valores[] = {
        {"", "", false}, {"0", "0.0000", false}, {"0,00", "", false}, {"12.50", "12.50", true}, {"0", "3.00", true},
    };
    int i = 0;
    for (const auto& v : valores)
        r.compararValores(QStringLiteral("Valores"), QStringLiteral("VENDAS"), QStringLiteral("COLUNA%1").arg(i++),
                          QString::fromLatin1(v.origem), QString::fromLatin1(v.destino));

    const auto linhas = r.linhasParaGravar();
    ASSERT_GE(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].secao, QStringLiteral("Execução"));
    EXPECT_EQ(linhas[0].item, QStringLiteral("Tipo"));
    EXPECT_EQ(linhas[1].origem, QStringLiteral("/dados/balcao.fdb em localhost:3050"));
    QStringList colunas;
    for (const auto& l : linhas)
        if (l.secao == QLatin1String("Valores")) colunas << l.item;
    EXPECT_EQ(colunas,
              (QStringList{QStringLiteral("COLUNA3"), QStringLiteral("COLUNA4"), QStringLiteral("colunas sem valor")}));
    EXPECT_TRUE(linhas.back().detalhe.startsWith(QStringLiteral("3 coluna(s)")));
    // The page's own table keeps every line; the folding is the saved report's.
    EXPECT_EQ(r.linhas().size(), 6u);
    const QByteArray csv = r.textoCsv();
    EXPECT_TRUE(csv.contains("Execução,,Tipo,Conversão entre produtos")) << csv.toStdString();
    EXPECT_FALSE(csv.contains("COLUNA0"));
    // No password ever: the description names path, host and port only.
    EXPECT_EQ(TRelatorio::descreverBase(QStringLiteral("firebird-2.0"), {}, 3050, QStringLiteral("/x.fdb")),
              QStringLiteral("/x.fdb (motor embutido)"));
}

TEST(Relatorio, DuracaoLegivel) {
    EXPECT_EQ(TRelatorio::descreverDuracao(12), QStringLiteral("12 s"));
    EXPECT_EQ(TRelatorio::descreverDuracao(125), QStringLiteral("2 min 05 s"));
    EXPECT_EQ(TRelatorio::descreverDuracao(3780), QStringLiteral("1 h 03 min"));
}

}  // namespace
