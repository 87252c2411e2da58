/*
 * Builds Paradox table and memo files byte by byte for the reader's tests. ParadoxWriter collects
 * field descriptors through campo(), fixed-width records through registro(), and blob payloads
 * through blob(). blob() appends them to memo_ and returns the field bytes to put into a record.
 * bytes() then sizes the header, splits the records into chained data blocks (optionally reversed,
 * with free blocks between them) and fills in the header. salvar() writes the .DB file, plus the
 * .MB beside it when needed. The free functions encode single values in Paradox's big-endian,
 * sign-flipped forms, so that their bytes sort in numeric order.
 */
#include "tests/support/ParadoxEscrita.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <stdexcept>

namespace pxtest {

namespace {

// Writes little-endian into bytes that already exist; the caller must have sized the buffer.
void le16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void le32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Writes big-endian, most significant byte first: be(0x1234, 2) gives 12 34.
QByteArray be(quint64 v, int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[n - 1 - i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Relies on the enum order: Memo through Grafico also takes in Binario, MemoFormatado and Ole.
bool ehBlob(quint8 tipo) { return tipo >= Memo && tipo <= Grafico; }

// A BCD field always takes 17 bytes, because for BCD `tamanho` holds the decimals, not a width.
int bytesDoCampo(quint8 tipo, int tamanho) { return tipo == Bcd ? 17 : tamanho; }

}  // namespace

// memo_ starts as one zeroed 4096-byte block, so the first stored blob lands at offset 4096 and
// temMemo() can test for size > 4096.
ParadoxWriter::ParadoxWriter(quint8 versao, int codepage, const QByteArray& driver)
    : versao_(versao), codepage_(codepage), driver_(driver), memo_(4096, '\0') {}

ParadoxWriter& ParadoxWriter::campo(const QByteArray& nome, quint8 tipo, int tamanho) {
    campos_.push_back({nome, tipo, tamanho});
    return *this;
}

// Call campo() for every field before adding records, because each record is cut to the fields
// declared so far. Extra values are dropped, missing ones become zeros, and each value is cut or
// zero-padded to the width of its field.
ParadoxWriter& ParadoxWriter::registro(const std::vector<QByteArray>& valores) {
    QByteArray r;
    for (size_t i = 0; i < campos_.size(); ++i) {
        const int n = bytesDoCampo(campos_[i].tipo, campos_[i].tamanho);
        QByteArray v = i < valores.size() ? valores[i] : QByteArray();
        v = v.left(n);
        v.append(QByteArray(n - v.size(), '\0'));
        r += v;
    }
    registros_.push_back(r);
    return *this;
}

// The field is a leader of tamanho - 10 bytes followed by a 10-byte pointer. Bytes 4-7 of the
// pointer hold the length and byte 8 is set to 1. If the data fits the leader, the offset stays 0
// and nothing goes to the .MB. For example, tamanho 20 with 8 bytes of data gives a padded 10-byte
// leader and length 8.
QByteArray ParadoxWriter::blob(const QByteArray& dados, int tamanho) {
    const int lider = tamanho - 10;
    QByteArray campo = dados.left(lider);
    campo.append(QByteArray(lider - campo.size(), '\0'));
    QByteArray ponteiro(10, '\0');
    le32(ponteiro, 4, quint32(dados.size()));
    ponteiro[8] = 1;
    if (dados.size() > lider) {
        // Every block appended to memo_ is a multiple of 4096 bytes, so its current size is the
        // offset of the new block.
        const qsizetype bloco = memo_.size();
        if (dados.size() <= 3000) {
            // A shared block (type 3) holding this blob alone, in entry 0.
            QByteArray b(4096, '\0');
            b[0] = 3;
            b[1] = 1;
            const int inicio = 336;  // after the 64 entries, on a 16-byte boundary
            // Counts 16-byte chunks, rounding up: 40 bytes gives 3 chunks, and the next lines
            // record the 40 - 32 = 8 bytes used in the last one.
            const int em16 = int((dados.size() - 1) / 16 + 1);
            b[12] = char(inicio / 16);
            b[13] = char(em16);
            b[14] = 1;
            b[16] = char(dados.size() - (em16 - 1) * 16);
            std::memcpy(b.data() + inicio, dados.constData(), size_t(dados.size()));
            memo_ += b;
            // The low byte of the offset stays 0, which selects entry 0 of the shared block.
            le32(ponteiro, 0, quint32(bloco));
        } else {
            // Blocks of its own (type 2).
            const qsizetype total = ((9 + dados.size() + 4095) / 4096) * 4096;
            QByteArray b(total, '\0');
            b[0] = 2;
            le16(b, 1, quint16(total / 4096));
            le32(b, 3, quint32(dados.size()));
            b[7] = 1;
            std::memcpy(b.data() + 9, dados.constData(), size_t(dados.size()));
            memo_ += b;
            // Sets the low byte of the offset to 0xFF, which marks the blob as having its own
            // blocks. The offset is a multiple of 4096, so that byte was zero before.
            le32(ponteiro, 0, quint32(bloco) | 0xFF);
        }
    }
    return campo + ponteiro;
}

int ParadoxWriter::tamanhoRegistro() const {
    int n = 0;
    for (const Campo& c : campos_) n += bytesDoCampo(c.tipo, c.tamanho);
    return n;
}

// Adds up the fixed prefix, the 2-byte descriptors, 4 + 4n bytes, the table-name area, the
// NUL-ended names and, from version 5 on, the field numbers and driver. It rounds the total to
// 2048. For version 12 with fields "A" and "BB": 120 + 4 + 4 + 8 + 261 + 5 + 13 = 415, which
// becomes 2048.
int ParadoxWriter::tamanhoCabecalho() const {
    const int n = int(campos_.size());
    int usado = (versao_ >= 5 ? 0x78 : 0x58) + 2 * n + 4 + 4 * n + (versao_ >= 12 ? 261 : 79);
    for (const Campo& c : campos_) usado += int(c.nome.size()) + 1;
    if (versao_ >= 5) usado += 2 * n + int(driver_.size()) + 1;
    return ((usado + 2047) / 2048) * 2048;
}

QByteArray ParadoxWriter::bytes() const {
    const int tamanho = tamanhoRegistro();
    const int cabecalho = tamanhoCabecalho();
    const int bloco = tamanhoBloco();
    // Each block has a 6-byte header, so a 2 KB block with 100-byte records holds (2048 - 6) / 100
    // = 20 records, or fewer when registrosPorBloco() sets a lower cap.
    int porBloco = (bloco - 6) / std::max(1, tamanho);
    if (porBloco_ > 0) porBloco = std::min(porBloco, porBloco_);
    // The blocks in chain order, each with its records.
    std::vector<std::pair<int, int>> logicos;  // first record, count
    for (int i = 0; i < int(registros_.size()); i += porBloco)
        logicos.push_back({i, std::min(porBloco, int(registros_.size()) - i)});
    // Physical number (from 1) of each logical block; free blocks fill the gaps.
    const int n = int(logicos.size());
    std::vector<int> fisico(static_cast<size_t>(n));
    int blocos = n;
    // With n = 3 the logical blocks go to physical 5, 3 and 1, and blocks 2 and 4 stay free; only
    // the next and previous links give the order.
    if (embaralhar_ && n > 0) {
        blocos = 2 * n - 1;
        for (int i = 0; i < n; ++i) fisico[size_t(i)] = blocos - 2 * i;
    } else {
        for (int i = 0; i < n; ++i) fisico[size_t(i)] = i + 1;
    }

    QByteArray h(cabecalho, '\0');
    le16(h, 0, quint16(tamanho));
    le16(h, 2, quint16(cabecalho));
    h[4] = char(tipoArquivo_);
    h[5] = char(blocoKb_);
    le32(h, 6, quint32(registros_.size()));
    // These header words are derived from the block count and the first and last physical blocks
    // of the chain, so they agree with the layout chosen above.
    le16(h, 0x0A, quint16(blocos + 1));
    le16(h, 0x0C, quint16(blocos));
    le16(h, 0x0E, quint16(n ? fisico[0] : 0));
    le16(h, 0x10, quint16(n ? fisico[size_t(n - 1)] : 0));
    le16(h, 0x21, quint16(campos_.size()));
    h[0x39] = char(versao_);
    if (versao_ >= 5) {
        le32(h, 0x5C, criptografia_);
        le16(h, 0x6A, quint16(codepage_));
    } else {
        le32(h, 0x25, criptografia_);
    }
    // Writes each descriptor as two bytes, type and size, so a size above 255 keeps only its low
    // byte.
    int p = versao_ >= 5 ? 0x78 : 0x58;
    for (const Campo& c : campos_) {
        h[p++] = char(c.tipo);
        h[p++] = char(c.tamanho);
    }
    // Skips 4 + 4n zero bytes, then writes a fixed table name into an area of 261 or 79 bytes,
    // matching tamanhoCabecalho().
    p += 4 + 4 * int(campos_.size());
    const QByteArray tabela = "TABELA.DB";
    std::memcpy(h.data() + p, tabela.constData(), size_t(tabela.size()));
    p += versao_ >= 12 ? 261 : 79;
    for (const Campo& c : campos_) {
        std::memcpy(h.data() + p, c.nome.constData(), size_t(c.nome.size()));
        p += int(c.nome.size()) + 1;
    }
    if (versao_ >= 5) {
        for (int i = 0; i < int(campos_.size()); ++i) {
            le16(h, p, quint16(i + 1));
            p += 2;
        }
        std::memcpy(h.data() + p, driver_.constData(), size_t(driver_.size()));
    }

    // Every block starts free: offset 4 holds -tamanho as its last-record offset, which means no
    // records. Data blocks then overwrite their next link, previous link and last-record offset,
    // with 3 records of 100 bytes giving 200, and their records start at byte 6.
    QByteArray dados(qsizetype(blocos) * bloco, '\0');
    for (int b = 0; b < blocos; ++b) le16(dados, b * bloco + 4, quint16(qint16(-tamanho)));  // free
    for (int i = 0; i < n; ++i) {
        const qsizetype em = qsizetype(fisico[size_t(i)] - 1) * bloco;
        le16(dados, int(em), quint16(i + 1 < n ? fisico[size_t(i + 1)] : 0));
        le16(dados, int(em + 2), quint16(i > 0 ? fisico[size_t(i - 1)] : 0));
        le16(dados, int(em + 4), quint16((logicos[size_t(i)].second - 1) * tamanho));
        for (int r = 0; r < logicos[size_t(i)].second; ++r) {
            const QByteArray& reg = registros_[size_t(logicos[size_t(i)].first + r)];
            std::memcpy(dados.data() + em + 6 + qsizetype(r) * tamanho, reg.constData(), size_t(reg.size()));
        }
    }
    return h + dados;
}

// The .MB is written only if a field has a blob type and some blob went past its leader. It goes
// beside the table with the extension replaced, so dir/t.DB gives dir/t.MB.
void ParadoxWriter::salvar(const QString& caminho) const {
    gravar(caminho, bytes());
    bool blobs = false;
    for (const Campo& c : campos_)
        if (ehBlob(c.tipo)) blobs = true;
    if (blobs && temMemo()) {
        const QFileInfo info(caminho);
        gravar(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".MB"), memo_);
    }
}

// Flips the sign bit and writes big-endian so the bytes sort in numeric order: 0 gives 80 00 and
// -1 gives 7F FF.
QByteArray curto(qint16 v) { return be(quint16(v) ^ 0x8000u, 2); }
QByteArray longo(qint32 v) { return be(quint32(v) ^ 0x80000000u, 4); }

// Positive values get the sign bit set and negative values have every bit inverted, so the
// big-endian bytes sort in numeric order.
QByteArray duplo(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
    return be(bits, 8);
}

// Counts days relative to Julian day 1721425.
QByteArray data(const QDate& d) { return longo(qint32(d.toJulianDay() - 1721425)); }
QByteArray hora(int ms) { return longo(ms); }

// Stores the milliseconds since the same day origin as data(), as a double, using the
// order-preserving encoding of duplo().
QByteArray dataHora(const QDateTime& dt) {
    const qint64 dias = dt.date().toJulianDay() - 1721425;
    return duplo(double(dias * 86400000 + dt.time().msecsSinceStartOfDay()));
}

// Byte 0 holds 0x80 for a non-negative value, always 0x40, and the decimals. The 32 digits are
// then packed one per nibble, last digit lowest, and inverted for negatives. For 123 with 2
// decimals: byte 0 is 0xC2, byte 16 is 0x23 and byte 15 is 0x01.
QByteArray bcd(qint64 unidades, int decimais) {
    const bool negativo = unidades < 0;
    quint64 resto = negativo ? quint64(-unidades) : quint64(unidades);
    QByteArray b(17, '\0');
    b[0] = char((negativo ? 0x00 : 0x80) | 0x40 | decimais);
    for (int k = 31; k >= 0; --k) {
        unsigned d = unsigned(resto % 10);
        resto /= 10;
        if (negativo) d ^= 0x0F;
        const int at = 1 + k / 2;
        b[at] = char(quint8(b[at]) | (k % 2 == 0 ? d << 4 : d));
    }
    return b;
}

QByteArray logico(bool v) { return QByteArray(1, char(v ? 0x81 : 0x80)); }

// Throws if the file cannot be opened for truncation or if fewer bytes were written than given.
void gravar(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + caminho.toStdString());
}

}  // namespace pxtest
