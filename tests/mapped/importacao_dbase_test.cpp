// An import from a dBASE folder whose memo file has a damaged block: the rows still go in, the
// unreadable value stays empty, and the technician is told which value it was.

#include "tests/mapped/import_fixture.h"
#include "mapped/UPrototipos.h"

#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrade.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace importfixture;

namespace {

// Truncates text to at most width bytes, then pads with spaces to exactly width, so the fill size
// is never negative; "ANA" at width 20 gives 3 letters and 17 spaces.
QByteArray padded(const QByteArray& text, int width) {
    QByteArray out = text.left(width);
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}

// CLIENTES.DBF (dBASE III with memo, version 0x83): NOME C(20), OBS M(10). The second row points
// its memo at block 40 of a memo file that has two blocks.
void escreverClientes(const QString& pasta) {
    // The fixed 32-byte file header; the record count, header length and record length go in below
    // as little-endian values at offsets 4, 8 and 10.
    QByteArray header(32, '\0');
    header[0] = char(0x83);
    header[1] = 124;
    header[2] = 1;
    header[3] = 1;
    const int campos = 2;
    // One 32-byte file header, one 32-byte descriptor per field, and the one-byte terminator: 32 +
    // 64 + 1 = 97.
    const quint16 tamanhoCabecalho = quint16(32 + 32 * campos + 1);
    // One deletion-flag byte, then NOME's 20 bytes and OBS's 10: 31 bytes per row.
    const quint16 tamanhoRegistro = 1 + 20 + 10;
    qToLittleEndian<quint32>(2, header.data() + 4);
    qToLittleEndian<quint16>(tamanhoCabecalho, header.data() + 8);
    qToLittleEndian<quint16>(tamanhoRegistro, header.data() + 10);
    QByteArray dbf = header;
    // Appends a 32-byte field descriptor with the name zero-padded from offset 0, the type at 11
    // and the length at 16; a name must stay under 11 bytes to keep its zero end.
    auto campo = [&](const char* nome, char tipo, int tamanho) {
        QByteArray d(32, '\0');
        std::memcpy(d.data(), nome, std::strlen(nome));
        d[11] = tipo;
        d[16] = char(tamanho);
        dbf += d;
    };
    campo("NOME", 'C', 20);
    campo("OBS", 'M', 10);
    // Ends the descriptor list; this byte is the + 1 counted in tamanhoCabecalho.
    dbf += '\r';
    // Each row starts with a blank deletion flag, and the memo field holds its block number
    // right-aligned in 10 characters: ANA points at block 1, BETO at block 40.
    dbf += ' ' + padded("ANA", 20) + QByteArray("         1");
    dbf += ' ' + padded("BETO", 20) + QByteArray("        40");
    dbf += char(0x1A);

    // Memo block 0 is the header, whose first four bytes give 2 as the next free block, so the
    // file has blocks 0 and 1 only (1024 bytes) and block 40 lies past its end.
    QByteArray dbt(512, '\0');
    qToLittleEndian<quint32>(2, dbt.data());
    // Block 1 holds the text ended by two 0x1A bytes, then zeros up to the full 512.
    QByteArray bloco = QByteArray("cliente antigo") + char(0x1A) + char(0x1A);
    bloco.append(QByteArray(512 - bloco.size(), '\0'));
    dbt += bloco;

    QFile f(QDir(pasta).filePath(QStringLiteral("CLIENTES.DBF")));
    // A failed ASSERT here returns from this helper only; the test then goes on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dbf);
    f.close();
    QFile m(QDir(pasta).filePath(QStringLiteral("CLIENTES.DBT")));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(dbt);
}

TEST(ImportacaoDBase, UnreadableMemoIsReportedAndTheRowsStillGoIn) {
    Bases b;
    testsupport::TempDir pasta;
    escreverClientes(pasta.path());

    DbConnection dbase;
    dbase.setProtocol(QStringLiteral("dbase"));
    dbase.setDatabase(pasta.path());
    ASSERT_DB(dbase.connect());
    DbQuery origem(&dbase);

    TPrototipos prototipos;
    prototipos.instanciarClasses();
    TGradeMemoria grade;
    Acompanhamento acompanhamento;
    TImportacao importacao(origem, b.consultaDestino(), b.processador(), grade, acompanhamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
    associar(*prototipos.cliente->associacoes(), QStringLiteral("CLIENTES.DBF"),
             {automatico(QStringLiteral("CODIGO")), coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
              coluna(QStringLiteral("OBSERVACOES"), QStringLiteral("OBS"))});

    // SemCriticas: the memo that cannot be read is not a refused record, so the pass ends clean.
    ASSERT_EQ(importacao.iniciar(), TResultadoPassagem::SemCriticas)
        << (QStringList{importacao.erro()} + acompanhamento.mensagens).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT NOME, OBSERVACOES FROM CLIENTES ORDER BY NOME")),
              (QStringList{"ANA|cliente antigo", "BETO|"}));
    // Exactly one warning, and it must name both the table file and the field, in whatever
    // wording.
    ASSERT_EQ(acompanhamento.mensagens.size(), 1) << acompanhamento.mensagens.join('\n').toStdString();
    const QString aviso = acompanhamento.mensagens.first();
    EXPECT_TRUE(aviso.contains(QStringLiteral("CLIENTES.DBF"), Qt::CaseInsensitive)) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("OBS"))) << aviso.toStdString();
}

}  // namespace
