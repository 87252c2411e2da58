/*
 * Runs the CLI's table command on Access files and checks what it prints: the table list and CSV
 * samples from the nwind.mdb sample, every column type of a generated file, and exit code 2 with
 * the file named for bad inputs. The sample tests skip themselves when the shared access-samples
 * folder is absent.
 */
#include "tests/support/AccessFixture.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString nwind() { return sharedDir() + QStringLiteral("/access-samples/nwind.mdb"); }

}  // namespace

TEST(AccessCli, TabelasEAmostraDoArquivoReal) {
    if (!QFileInfo::exists(nwind())) GTEST_SKIP() << "no access-samples folder";
    QString out, err;
    ASSERT_EQ(runProgram(cliPath(), {"table", nwind(), "--tables"}, &out, &err), 0) << err.toStdString();
    // SkipEmptyParts drops the empty piece after the last newline, so the list holds only table
    // names.
    QStringList tabelas = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(tabelas.size(), 8);
    EXPECT_TRUE(tabelas.contains(QStringLiteral("Order Details")));
    ASSERT_EQ(runProgram(cliPath(), {"table", nwind(), "--table", "Order Details", "--sample", "2"}, &out, &err), 0)
        << err.toStdString();
    // Sample rows are CSV with CRLF line ends, header first, and --sample 2 gives exactly two data
    // rows.
    EXPECT_EQ(out, QStringLiteral("OrderID,ProductID,UnitPrice,Quantity,Discount\r\n"
                                  "10248,11,14.0000,12,0\r\n"
                                  "10248,42,9.8000,10,0\r\n"));
    ASSERT_EQ(runProgram(cliPath(), {"table", nwind(), "--table", "Employees", "--sample", "1"}, &out, &err), 0);
    // The Address value holds a CRLF of its own, so the cell must come out quoted with the break
    // kept inside it.
    EXPECT_TRUE(
        out.contains(QStringLiteral("1,Davolio,Nancy,Sales Representative,Ms.,1948-12-08 00:00:00,"
                                    "1992-05-01 00:00:00,\"507 - 20th Ave. E.\r\nApt. 2A\",Seattle")))
        << out.left(300).toStdString();
}

TEST(AccessCli, CadaTipoNoFormatoDoComandoDbf) {
    TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("tipos.accdb"));
    gravarAccessTipos(arquivo, 3);
    QString out, err;
    ASSERT_EQ(runProgram(cliPath(), {"table", arquivo, "--table", "Tipos Todos", "--sample", "1"}, &out, &err), 0)
        << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Código,Nome,Ativo,Idade,Pequeno,Grande,Preço,Peso,Razão,Nascimento,Observações,"
                                  "Foto,Bytes,Chave,Valor Exato\r\n"
                                  "1,Ação Ünïcode ☃ Ω,True,255,-32768,9007199254740993,123456789.1234,0.1,"
                                  "0.3333333333333333,1899-12-29 06:00:00,curta,AQIA/w==,ABAg,"
                                  "{12345678-1234-5678-0102-030405060708},-12345678901234.5678\r\n"));
}

TEST(AccessCli, ArquivoIlegivelSaiComDoisENomeiaOArquivo) {
    TempDir dir;
    const QString texto = dir.file(QStringLiteral("falso.mdb"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with an Access extension whose content is only the letter x.
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString loja = dir.file(QStringLiteral("loja.mdb"));
    gravarAccessLoja(loja, 3);
    // The first two cases are a missing file and a non-Access file. The last two are a table that
    // loja.mdb lacks, and a table command with neither --tables nor --table. Each must exit 2 with
    // the file's name in the error.
    const std::vector<std::pair<QStringList, QString>> casos = {
        {{"table", dir.file(QStringLiteral("nao-existe.mdb")), "--tables"}, QStringLiteral("nao-existe.mdb")},
        {{"table", texto, "--tables"}, QStringLiteral("falso.mdb")},
        {{"table", loja, "--table", "Fornecedores"}, QStringLiteral("loja.mdb")},
        {{"table", loja}, QStringLiteral("loja.mdb")},
    };
    for (const auto& [args, nome] : casos) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QString out, err;
        EXPECT_EQ(runProgram(cliPath(), args, &out, &err), 2);
        EXPECT_TRUE(err.contains(nome)) << err.toStdString();
    }
}
