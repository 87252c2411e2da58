/*
 * Builds the two Access fixtures the tests read back: a table with one column of each type the
 * writer is given, and a two-table shop. tiposTodosLinhas() is the expected rows, and
 * gravarAccessTipos writes those same rows, changing only the key column to its raw bytes. The
 * helpers above supply values at the edges: exact decimals, date-times, a memo of more than 5000
 * characters and a 1000-byte object. Each writer opens an AccessGravador, declares a table, adds
 * rows in the order they should sit in the file, and must call fechar() last.
 */
#include "tests/support/AccessFixture.h"

#include "platform/AccessGravador.h"
#include "platform/Decimal.h"

#include <QStringList>

namespace testsupport {

namespace {

// Parses the literal into a Decimal and wraps it so it compares like the values read back; every
// literal passed here is a well-formed number.
QVariant dec(const char* texto) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(texto))); }

// The time parts default to midnight, so dt(100, 1, 1) is the first instant of that day.
QDateTime dt(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(a, m, d), QTime(h, mi, s));
}

// Appends numbered lines until the text reaches 5000 characters, so it ends a little past 5000.
// Each line carries accents, non-Latin symbols and a CRLF, so it tests both the length and the
// encoding.
QString memoLongo() {
    QString s;
    for (int i = 0; s.size() < 5000; ++i) s += QStringLiteral("Linha %1 de observações: ação, coração, Ω ☃\r\n").arg(i);
    return s;
}

// Fills 1000 bytes from the pattern i*7 kept to its low byte, so values wrap (i = 37 gives 259 &
// 0xff = 3) and cover the whole byte range.
QByteArray oleMedio() {
    QByteArray b;
    for (int i = 0; i < 1000; ++i) b.append(char((i * 7) & 0xff));
    return b;
}

}  // namespace

// Gives the column names in the same order as each row from tiposTodosLinhas() and as the
// descriptors in gravarAccessTipos; all three lists must stay aligned by index.
QStringList tiposTodosColunas() {
    return {QStringLiteral("Código"),     QStringLiteral("Nome"),        QStringLiteral("Ativo"),
            QStringLiteral("Idade"),      QStringLiteral("Pequeno"),     QStringLiteral("Grande"),
            QStringLiteral("Preço"),      QStringLiteral("Peso"),        QStringLiteral("Razão"),
            QStringLiteral("Nascimento"), QStringLiteral("Observações"), QStringLiteral("Foto"),
            QStringLiteral("Bytes"),      QStringLiteral("Chave"),       QStringLiteral("Valor Exato")};
}

// Each row has 15 values, one for each column. Row 1 holds high-end values and Unicode text. Row 2
// holds the opposite edges, plus the long memo and object. Row 3 is null except Código, Ativo and
// Nascimento. Row 4 is the one written as moved, with oversized text and bytes.
std::vector<std::vector<QVariant>> tiposTodosLinhas() {
    const QByteArray guid = QByteArray::fromHex("78563412341278560102030405060708");
    return {
        {qint64(1), QStringLiteral("Ação Ünïcode ☃ Ω"), true, qint64(255), qint64(-32768), qint64(9007199254740993LL),
         dec("123456789.1234"), 0.1, 1.0 / 3, dt(1899, 12, 29, 6), QStringLiteral("curta"),
         QByteArray("\x01\x02\x00\xff", 4), QByteArray("\x00\x10\x20", 3),
         QStringLiteral("{12345678-1234-5678-0102-030405060708}"), dec("-12345678901234.5678")},
        {qint64(2), QStringLiteral("Zé \"Aspas\", vírgula"), false, qint64(0), qint64(32767), qint64(-1),
         dec("-0.0001"), -2.5, 1e300, dt(9999, 12, 31, 23, 59, 59), memoLongo(), oleMedio(), QByteArray(), QVariant(),
         dec("0.0000")},
        {qint64(3), QVariant(), false, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         dt(100, 1, 1), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {qint64(4), QStringLiteral("movida para outra página"), true, qint64(4), qint64(4), qint64(4), dec("4.0000"),
         4.0, 4.0, dt(1753, 1, 1, 12, 30), QString(4000, QLatin1Char('x')), QByteArray(5000, 'y'), QByteArray(1, 'z'),
         QVariant(), dec("4.0000")},
    };
}

// Uses the same 15 columns as tiposTodosColunas(), in the same order. The third number on the text
// and byte columns is their declared size.
void gravarAccessTipos(const QString& caminho, int versao) {
    AccessGravador g(caminho, versao);
    g.tabela(QStringLiteral("Tipos Todos"), {{QStringLiteral("Código"), 0x04},
                                             {QStringLiteral("Nome"), 0x0a, 60},
                                             {QStringLiteral("Ativo"), 0x01},
                                             {QStringLiteral("Idade"), 0x02},
                                             {QStringLiteral("Pequeno"), 0x03},
                                             {QStringLiteral("Grande"), 0x13},
                                             {QStringLiteral("Preço"), 0x05},
                                             {QStringLiteral("Peso"), 0x06},
                                             {QStringLiteral("Razão"), 0x07},
                                             {QStringLiteral("Nascimento"), 0x08},
                                             {QStringLiteral("Observações"), 0x0c},
                                             {QStringLiteral("Foto"), 0x0b},
                                             {QStringLiteral("Bytes"), 0x09, 10},
                                             {QStringLiteral("Chave"), 0x0f},
                                             {QStringLiteral("Valor Exato"), 0x10, 0, 28, 4}});
    // Works on a copy, so the expected rows keep the braced text form of the key while the writer
    // receives the 16 raw bytes. Only row 1 has a key; the rows where index 13 is null stay null.
    auto linhas = tiposTodosLinhas();
    for (auto& l : linhas)
        if (l[13].isValid()) l[13] = QByteArray::fromHex("78563412341278560102030405060708");
    // The order of these calls sets the physical layout: row 1, then a deleted row with only two
    // values, rows 2 and 3, and the moved row 4 last.
    g.linha(linhas[0]);
    g.linhaApagada({qint64(99), QStringLiteral("apagada")});
    g.linha(linhas[1]);
    g.linha(linhas[2]);
    g.linhaMovida(linhas[3]);
    g.fechar();
}

// Both tables get `linhas` rows, numbered from 1. CPF is always null. Nascimento cycles its day
// with 1 + i % 28, so i = 27 gives day 28 and i = 28 wraps to day 1.
void gravarAccessLoja(const QString& caminho, int linhas) {
    AccessGravador g(caminho, 1);
    g.tabela(QStringLiteral("Clientes"), {{QStringLiteral("Código"), 0x04},
                                          {QStringLiteral("Nome"), 0x0a, 60},
                                          {QStringLiteral("Endereço"), 0x0a, 80},
                                          {QStringLiteral("Cidade"), 0x0a, 40},
                                          {QStringLiteral("UF"), 0x0a, 2},
                                          {QStringLiteral("CPF"), 0x0a, 14},
                                          {QStringLiteral("Nascimento"), 0x08},
                                          {QStringLiteral("Limite"), 0x05}});
    for (int i = 1; i <= linhas; ++i)
        g.linha({qint64(i), QStringLiteral("Cliente Ação %1").arg(i), QStringLiteral("Rua São João, %1").arg(i),
                 QStringLiteral("São Paulo"), QStringLiteral("SP"), QVariant(), dt(1970, 1, 1 + i % 28),
                 QVariant::fromValue(Decimal{qint64(i) * 1000000, 4})});
    // The second tabela() call starts a new table, so the linha() calls after it belong to
    // "Produtos da Loja".
    g.tabela(QStringLiteral("Produtos da Loja"), {{QStringLiteral("Código"), 0x04},
                                                  {QStringLiteral("Descrição"), 0x0a, 60},
                                                  {QStringLiteral("Preço"), 0x05},
                                                  {QStringLiteral("Unidade"), 0x0a, 3},
                                                  {QStringLiteral("Grupo"), 0x0a, 30},
                                                  {QStringLiteral("Estoque"), 0x07}});
    // Estoque is i / 2 as a double, so odd rows carry a fraction (i = 3 gives 1.5).
    for (int i = 1; i <= linhas; ++i)
        g.linha({qint64(i), QStringLiteral("Produto Pão %1").arg(i), QVariant::fromValue(Decimal{qint64(i) * 12345, 4}),
                 QStringLiteral("UN"), QStringLiteral("Padaria"), double(i) / 2});
    g.fechar();
}

}  // namespace testsupport
