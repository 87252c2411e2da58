/*
 * Reads a Paradox table record by record behind the LeitorTabela calls. The constructor checks the
 * header once, picks the code page (possibly by sampling alpha values through next itself), and
 * opens the .MB beside the table when a usable memo or picture field needs it. next follows the
 * chain of data blocks from firstBlock_, reading the file in windows of up to 256 KB and pointing
 * record_ into the current window, then decodes each wanted field by its type, fetching memo
 * values through ParadoxBlobFile. Damage met in the records becomes warnings; a header that cannot
 * be trusted throws DbError.
 */
#include "platform/ParadoxReader.h"

#include "platform/DbfCharsets.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <cstring>

namespace {

// Header words and .MB pointers are read little-endian, values inside records big-endian; none of
// these helpers checks bounds, so callers must already hold the 2, 4 or 8 bytes.
quint16 le16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const unsigned char* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
quint16 be16(const unsigned char* p) { return quint16((p[0] << 8) | p[1]); }
quint32 be32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}
quint64 be64(const unsigned char* p) { return (quint64(be32(p)) << 32) | quint64(be32(p + 4)); }

// Paradox stores numbers so that their bytes sort as the numbers do: the sign bit is set on
// positive values, and a negative double has every bit inverted. All bytes zero is NULL.
double paradoxDouble(quint64 raw) {
    // Example: 1.0 is stored as 0xBFF0000000000000; clearing the sign bit gives
    // 0x3FF0000000000000, which is 1.0. -1.0 is stored as 0x400FFFFFFFFFFFFF; its sign bit is
    // clear, so inverting gives 0xBFF0000000000000, which is -1.0.
    raw = (raw & 0x8000000000000000ull) ? (raw & ~0x8000000000000000ull) : ~raw;
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
}

// Day 1 is 1 January of year 1.
constexpr qint64 kJulianDayZero = 1721425;
constexpr qint64 kMsPerDay = 86400000;

// Blocks of the memo file are 4 KB whatever the table's block size.
constexpr qint64 kBlobBlock = 4096;
// A pointer claiming more than 256 MB is refused before any buffer is sized by it.
constexpr qint64 kMaxBlob = 256 * 1024 * 1024;

// The descriptor's type byte, the letter used in messages, the category the column is shown as,
// and the fixed size readHeader checks.
struct TypeInfo {
    quint8 type;
    char letter;
    FieldCategory category;
    int length;  // the only length the type takes; 0 for any
};

// A type byte missing from this table leaves its field with a problem and no letter, so every
// value of that field decodes as NULL. BCD (0x17) is checked against 17 only after readHeader
// replaces the descriptor's length.
constexpr TypeInfo kTypes[] = {
    {0x01, 'A', FieldCategory::Text, 0},    {0x02, 'D', FieldCategory::Date, 4},
    {0x03, 'S', FieldCategory::Integer, 2}, {0x04, 'I', FieldCategory::Integer, 4},
    {0x05, '$', FieldCategory::Decimal, 8}, {0x06, 'N', FieldCategory::Decimal, 8},
    {0x09, 'L', FieldCategory::Logical, 1}, {0x0C, 'M', FieldCategory::Blob, 0},
    {0x0D, 'B', FieldCategory::Blob, 0},    {0x0E, 'F', FieldCategory::Blob, 0},
    {0x0F, 'O', FieldCategory::Blob, 0},    {0x10, 'G', FieldCategory::Blob, 0},
    {0x14, 'T', FieldCategory::Time, 4},    {0x15, '@', FieldCategory::DateTime, 8},
    {0x16, '+', FieldCategory::Integer, 4}, {0x17, '#', FieldCategory::Decimal, 17},
    {0x18, 'Y', FieldCategory::Blob, 0},
};

// Only these types keep their value in the .MB; 0x18 counts as Blob in the table above but is read
// whole from the record.
bool isBlob(quint8 type) { return type >= 0x0C && type <= 0x10; }

}  // namespace

// Case and surrounding spaces are ignored; an empty or unlisted name gives 0, the same as no
// declaration.
int paradoxCodepageOfDriver(const QByteArray& name) {
    const QByteArray n = name.trimmed().toLower();
    if (n.isEmpty()) return 0;
    // Paradox for Windows' drivers ("ANSIINTL", "ANSII850", "ANSISPAN"...) all write Windows-1252.
    if (n.startsWith("ansi")) return 1252;
    static const struct {
        const char* name;
        int codepage;
    } kNames[] = {
        {"ascii", 437},  {"intl", 437},     {"intl850", 850}, {"spanish", 437}, {"swedfin", 437},
        {"nordan", 865}, {"nordan40", 865}, {"iceland", 861}, {"turk", 857},    {"cyrr", 866},
        {"czech", 852},  {"hun852dc", 852}, {"polish", 852},  {"slovene", 852}, {"japan", 932},
        {"greek", 737},  {"hebrew", 862},   {"portug", 860},  {"frcan", 863},
    };
    // Exact match only: "intl850" gives 850, while "intl85" gives 0.
    for (const auto& k : kNames)
        if (n == k.name) return k.codepage;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The memo and picture file

class ParadoxBlobFile {
public:
    // Only names the file; open must succeed before read is called.
    explicit ParadoxBlobFile(const QString& path) : file_(path) {}

    // Answers an empty string on success, or the message to report. The file must hold at least
    // one 4 KB block and begin with a zero byte.
    QString open() {
        if (!file_.open(QIODevice::ReadOnly))
            return QStringLiteral("não foi possível abrir o arquivo de memo %1: %2")
                .arg(fileName(), file_.errorString());
        // Kept so read can bound every pointer against the file's length.
        size_ = file_.size();
        unsigned char head[1] = {};
        if (size_ < kBlobBlock || file_.read(reinterpret_cast<char*>(head), 1) != 1 || head[0] != 0)
            return QStringLiteral("o arquivo de memo %1 não tem o cabeçalho de um arquivo Paradox (.MB)")
                .arg(fileName());
        return {};
    }

    QString fileName() const { return QFileInfo(file_.fileName()).fileName(); }

    // The blob that the pointer (`offset`, `length`) of a record names.
    bool read(quint32 offset, quint32 length, QByteArray& out, QString& problem) {
        out.clear();
        // The low byte picks the entry inside a shared block, or is 0xFF for a blob that has the
        // block to itself; the rest is the block's file offset. Example: 0x00002003 is entry 3 of
        // the block at 8192.
        const quint32 index = offset & 0xFF;
        const qint64 block = qint64(offset & 0xFFFFFF00u);
        // The first 4 KB block is the file's header, so a pointer into it is refused, as is a
        // block that does not lie wholly inside the file.
        if (block < kBlobBlock || block + kBlobBlock > size_) {
            problem = QStringLiteral("bloco na posição %1 fora do arquivo de memo %2").arg(block).arg(fileName());
            return false;
        }
        // Checked before the length sizes the output buffer.
        if (length > quint64(kMaxBlob)) {
            problem = QStringLiteral("tamanho %1 inválido no arquivo de memo %2").arg(length).arg(fileName());
            return false;
        }
        unsigned char head[12];
        if (!file_.seek(block) || file_.read(reinterpret_cast<char*>(head), 12) != 12) {
            problem = QStringLiteral("bloco na posição %1 ilegível no arquivo de memo %2").arg(block).arg(fileName());
            return false;
        }
        qint64 at = 0;
        if (index == 0xFF) {
            // A blob of its own: type 2, then the count of 4 KB blocks and the length.
            if (head[0] != 2 || le32(head + 3) != length) {
                problem = QStringLiteral("bloco na posição %1 do arquivo de memo %2 não guarda este valor")
                              .arg(block)
                              .arg(fileName());
                return false;
            }
            // The data starts right after the 9 bytes the check above reads.
            at = block + 9;
        } else {
            // A block shared by small blobs: type 3, then 64 entries of 5 bytes from byte 12.
            unsigned char entry[5];
            // As read here, entry byte 0 is the data's place in 16-byte units, and bytes 1 and 4
            // must give the length as (byte1 - 1) * 16 + byte4. Example: entry {0x20, 3, _, _, 5}
            // names 37 bytes at block + 512.
            if (head[0] != 3 || index > 63 || !file_.seek(block + 12 + 5 * qint64(index)) ||
                file_.read(reinterpret_cast<char*>(entry), 5) != 5 || entry[1] == 0 ||
                quint32((entry[1] - 1) * 16 + entry[4]) != length) {
                problem = QStringLiteral(
                              "entrada %1 do bloco na posição %2 do arquivo de memo %3 não guarda este "
                              "valor")
                              .arg(index)
                              .arg(block)
                              .arg(fileName());
                return false;
            }
            at = block + 16 * qint64(entry[0]);
            // The data must start after the 64-entry table, at byte 332 or later, and end inside
            // the block.
            if (at < block + 12 + 5 * 64 || at + length > block + kBlobBlock) {
                problem = QStringLiteral(
                              "entrada %1 do bloco na posição %2 do arquivo de memo %3 aponta para fora do "
                              "bloco")
                              .arg(index)
                              .arg(block)
                              .arg(fileName());
                return false;
            }
        }
        // A blob of its own is bounded only here, by the end of the file rather than of its block.
        if (at + qint64(length) > size_) {
            problem = QStringLiteral("valor de %1 bytes além do fim do arquivo de memo %2").arg(length).arg(fileName());
            return false;
        }
        // On a short read the output is emptied, so a caller never keeps part of a value.
        out.resize(qsizetype(length));
        if (length && (!file_.seek(at) || file_.read(out.data(), length) != qint64(length))) {
            out.clear();
            problem = QStringLiteral("valor ilegível no arquivo de memo %1").arg(fileName());
            return false;
        }
        return true;
    }

private:
    QFile file_;
    qint64 size_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The table

ParadoxReader::ParadoxReader(const QString& path, const DbfOptions& options) : path_(path), file_(path) {
    abrirTabelaParaLeitura(file_, path);
    fileSize_ = file_.size();
    readHeader();
    chooseCodepage(options);
    // chooseCodepage has decoded the names by now, so fields with problems are reported under
    // their real names.
    warnings_.camposIlegiveis(fileName(), fields_);
    openBlobFile();
    // Every field is wanted again: sampling in chooseCodepage left wanted_ all false. texts_ gets
    // one reusable string per field for decodeField.
    wanted_.assign(fields_.size(), true);
    texts_.resize(fields_.size());
    rewind();
}

ParadoxReader::~ParadoxReader() = default;

// Every fatal problem ends here as a DbError naming the full path; callers treat the call as the
// end of reading.
void ParadoxReader::fail(const QString& problem) const {
    throw DbError(QStringLiteral("Tabela Paradox %1: %2.").arg(path_, problem));
}

void ParadoxReader::readHeader() {
    if (fileSize_ < 0x58) fail(QStringLiteral("cabeçalho truncado (%1 bytes)").arg(fileSize_));
    // The whole header must lie in the first 64 KB read here, so every later offset is checked
    // against headerLength_ alone.
    const qint64 headMax = std::min<qint64>(fileSize_, 0x10000);
    const QByteArray head = file_.read(headMax);
    if (head.size() != headMax) fail(QStringLiteral("leitura do cabeçalho falhou"));
    const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
    recordLength_ = le16(h);
    headerLength_ = le16(h + 2);
    fileType_ = h[4];
    const int blockKb = h[5];
    recordCount_ = le32(h + 6);
    firstBlock_ = le16(h + 0x0E);
    const int fieldCount = le16(h + 0x21);
    version_ = h[0x39];
    // Types 0 and 2 are the tables accepted; other values up to 8 are reported as index files, and
    // higher ones as unknown.
    if (fileType_ != 0 && fileType_ != 2)
        fail(fileType_ <= 8 ? QStringLiteral("o arquivo é um índice Paradox (tipo %1), não uma tabela").arg(fileType_)
                            : QStringLiteral("tipo de arquivo desconhecido (%1)").arg(fileType_));
    if (version_ < 3 || version_ > 12)
        fail(QStringLiteral("versão de arquivo desconhecida (byte 0x39 = %1)").arg(version_));
    if (blockKb != 1 && blockKb != 2 && blockKb != 3 && blockKb != 4 && blockKb != 8 && blockKb != 16 && blockKb != 32)
        fail(QStringLiteral("tamanho de bloco inválido (%1 KB)").arg(blockKb));
    blockSize_ = blockKb * 1024;
    // From version byte 5 the header is longer: descriptors start at 0x78 instead of 0x58, and the
    // code-page word and the encryption word sit at other places.
    const bool extended = version_ >= 5;
    const int fieldsAt = extended ? 0x78 : 0x58;
    if (headerLength_ < fieldsAt || headerLength_ > headMax)
        fail(QStringLiteral("o cabeçalho declara %1 bytes e o arquivo tem %2").arg(headerLength_).arg(fileSize_));
    // The key Paradox derives from the password is kept in the header, but the scrambling of the
    // blocks is nowhere documented: an encrypted table is refused rather than read as noise.
    const quint32 encryption = extended ? le32(h + 0x5C) : le32(h + 0x25);
    if (encryption != 0)
        fail(
            QStringLiteral("a tabela é protegida por senha (criptografada) e não pode ser lida; retire a senha no "
                           "Paradox e tente de novo"));
    if (extended) codepageWord_ = le16(h + 0x6A);
    if (fieldCount < 1 || fieldCount > 1024) fail(QStringLiteral("número de campos inválido (%1)").arg(fieldCount));
    if (recordLength_ < 1) fail(QStringLiteral("tamanho de registro inválido (%1)").arg(recordLength_));
    // Each data block starts with 6 bytes of links and the last record's offset, so at least one
    // record must fit after them. Example: 2 KB blocks take records of up to 2042 bytes.
    if (recordLength_ + 6 > blockSize_)
        fail(QStringLiteral("registros de %1 bytes não cabem em blocos de %2").arg(recordLength_).arg(blockSize_));

    // Descriptors (type, length), then a pointer, one pointer per field, the table's name, the
    // field names, and (from 4.0) the field numbers and the language driver's name.
    qint64 pos = fieldsAt;
    // Fails unless n more bytes from pos lie inside the declared header.
    auto need = [&](qint64 n) {
        if (pos + n > headerLength_)
            fail(QStringLiteral("a lista de campos não termina dentro do cabeçalho (%1 bytes)").arg(headerLength_));
    };
    need(2 * qint64(fieldCount));
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        ParadoxFieldInfo f;
        f.type = h[pos + 2 * i];
        f.length = h[pos + 2 * i + 1];
        f.offset = offset;
        const TypeInfo* info = nullptr;
        for (const TypeInfo& t : kTypes)
            if (t.type == f.type) info = &t;
        if (f.type == 0x17) {
            // BCD: the descriptor gives the decimals; the value always takes 17 bytes.
            f.decimals = f.length;
            f.length = 17;
        }
        if (!info) {
            f.problem = QStringLiteral("tipo desconhecido (0x%1)").arg(f.type, 2, 16, QLatin1Char('0'));
            f.column.category = FieldCategory::Text;
        } else {
            f.letter = info->letter;
            f.column.category = info->category;
            if (info->length && f.length != info->length)
                f.problem = QStringLiteral("tipo %1 com tamanho %2").arg(QLatin1Char(f.letter)).arg(f.length);
            else if (isBlob(f.type) && f.length < 10)
                f.problem = QStringLiteral("tipo %1 com tamanho %2").arg(QLatin1Char(f.letter)).arg(f.length);
            else if (f.length == 0)
                f.problem = QStringLiteral("tamanho zero");
            if (f.type == 0x17) {
                if (f.decimals > 32)
                    f.problem = QStringLiteral("%1 decimais num campo BCD").arg(f.decimals);
                else
                    f.column.scale = f.decimals;
            }
        }
        // Fields lie back to back in descriptor order, so each offset is the sum of the lengths
        // before it.
        f.column.size = f.length;
        offset += f.length;
        fields_.push_back(f);
    }
    if (offset != recordLength_)
        fail(QStringLiteral("os campos somam %1 bytes e o registro declara %2").arg(offset).arg(recordLength_));
    // Skips the descriptors, one 4-byte pointer, one 4-byte pointer per field, and the table name,
    // which takes 261 bytes from version 12 and 79 before.
    pos += 2 * qint64(fieldCount) + 4 + 4 * qint64(fieldCount);
    pos += version_ >= 12 ? 261 : 79;
    need(0);
    for (ParadoxFieldInfo& f : fields_) {
        need(1);
        const char* name = head.constData() + pos;
        // qstrnlen stops at the header's end, and need(n + 1) then refuses a name that reaches it
        // without its NUL.
        const qint64 n = qint64(qstrnlen(name, size_t(headerLength_ - pos)));
        need(n + 1);
        f.name = QString::fromLatin1(name, n);  // provisional; decoded once the code page is known
        pos += n + 1;
    }
    // The driver's name comes after the field numbers and is cut at 64 bytes; when the header ends
    // first, sortOrder_ stays empty and only the code-page word can declare a page.
    if (extended && pos + 2 * qint64(fieldCount) < headerLength_) {
        pos += 2 * qint64(fieldCount);
        const char* name = head.constData() + pos;
        sortOrder_ = QByteArray(name, int(qstrnlen(name, size_t(std::min<qint64>(headerLength_ - pos, 64)))));
    }
    // Blocks are numbered from 1, a partial last block included, and capped at 65535. Example:
    // 10000 bytes with a 2048-byte header and 4 KB blocks give (7952 + 4095) / 4096 = 2.
    blocksInFile_ = int(std::min<qint64>((fileSize_ - headerLength_ + blockSize_ - 1) / blockSize_, 65535));
    if (firstBlock_ > blocksInFile_) {
        warnFile(QStringLiteral("o primeiro bloco de dados (%1) está fora do arquivo, que tem %2 blocos; nenhum "
                                "registro foi lido")
                     .arg(firstBlock_)
                     .arg(blocksInFile_));
        // Block 0 ends the chain, so next answers false at once.
        firstBlock_ = 0;
    }
}

void ParadoxReader::chooseCodepage(const DbfOptions& options) {
    // The header's code-page word is tried first; the driver's name only when the word gives
    // nothing.
    int declared = paginaDecodificavel(codepageWord_);
    if (!declared) declared = paginaDecodificavel(paradoxCodepageOfDriver(sortOrder_));
    declaredCodepage_ = declared;
    // Sampling walks the records through next with no field wanted, so nothing is decoded.
    // Warnings raised meanwhile are put back as they were, and the reader is rewound so the real
    // read starts clean.
    const auto amostrar = [&] {
        // The alpha values of the first records (a few megabytes at most) that hold a byte above 0x7F.
        QList<QByteArray> runs;
        std::vector<const ParadoxFieldInfo*> texts;
        for (const ParadoxFieldInfo& f : fields_)
            if (f.type == 0x01 && f.problem.isEmpty()) texts.push_back(&f);
        // Example: records of 600 bytes give 4194304 / 600 = 6990 records at most; records over 4
        // MB still give one.
        const qint64 sampleRecords = std::max<qint64>(1, (4 << 20) / recordLength_);
        if (!texts.empty()) {
            const AvisosDeLeitura said = warnings_;
            rewind();
            std::vector<bool> none(fields_.size(), false);
            wanted_ = none;
            std::vector<QVariant> row;
            for (qint64 r = 0; r < sampleRecords && runs.size() < 50000 && next(row); ++r) {
                for (const ParadoxFieldInfo* f : texts) {
                    const char* p = record_ + f->offset;
                    amostrarTexto(runs, p, int(qstrnlen(p, size_t(f->length))));
                }
            }
            // What the chain holds is said when the records are read for real.
            warnings_ = said;
            rewind();
        }
        return runs;
    };
    if (!escolherCodec(codec_, codepageReason_, options.forcedCodepage, declared, amostrar))
        fail(QStringLiteral("página de código %1 desconhecida").arg(options.forcedCodepage));
    // The names wait for the codec, and columns_ is filled only here, so columns() is empty until
    // the code page is chosen.
    for (ParadoxFieldInfo& f : fields_) {
        f.name = nomeDecodificado(codec_, f.name);
        f.column.name = f.name;
        columns_.push_back(f.column);
    }
}

void ParadoxReader::openBlobFile() {
    bool needs = false;
    for (const ParadoxFieldInfo& f : fields_)
        if (isBlob(f.type) && f.problem.isEmpty()) needs = true;
    // Without a usable blob field no .MB is looked for and blobs_ stays null.
    if (!needs) return;
    const QString found = arquivoAoLado(path_, QStringLiteral("mb"));
    // Without its .MB the table is still read: the values kept whole in the record come out, the
    // others are reported.
    if (found.isEmpty()) {
        blobProblem_ = QStringLiteral("arquivo de memo %1.MB não encontrado").arg(QFileInfo(path_).completeBaseName());
        warnFile(blobProblem_ + QStringLiteral("; os memos e imagens guardados nele ficam vazios"));
        // Marks the cause as said once for the file, so decodeBlob does not repeat it for every
        // record.
        blobProblemSaid_ = true;
        return;
    }
    auto blobs = std::make_unique<ParadoxBlobFile>(found);
    const QString problem = blobs->open();
    if (!problem.isEmpty()) {
        blobProblem_ = problem;
        warnFile(blobProblem_ + QStringLiteral("; os memos e imagens guardados nele ficam vazios"));
        blobProblemSaid_ = true;
        return;
    }
    blobs_ = std::move(blobs);
}

void ParadoxReader::setWanted(const std::vector<bool>& wanted) {
    // A shorter vector is padded with false and a longer one cut, so next can index wanted_ by
    // field.
    wanted_ = wanted;
    wanted_.resize(fields_.size(), false);
}

void ParadoxReader::rewind() {
    block_ = firstBlock_;
    // One flag per block number 1..blocksInFile_, indexed directly, so next can stop a chain that
    // loops. The loaded window is kept, since the file does not change.
    visited_.assign(size_t(blocksInFile_) + 1, false);
    endSaid_ = false;
    blockRecords_ = nullptr;
    blockRecordCount_ = 0;
    blockIndex_ = 0;
    current_ = 0;
    record_ = nullptr;
}

bool ParadoxReader::loadBlock(int block) {
    // windowFirst_ 0 means no window yet, as blocks are numbered from 1; a block already in the
    // window is not read again.
    if (windowFirst_ == 0 || block < windowFirst_ || block >= windowFirst_ + windowCount_) {
        // Example: 4 KB blocks give 64 blocks per window; 32 KB blocks give 8.
        const int perWindow = std::max(1, (256 << 10) / blockSize_);
        const int count = std::min(perWindow, blocksInFile_ - block + 1);
        // Block n starts at headerLength_ + (n - 1) * blockSize_.
        const qint64 at = qint64(headerLength_) + qint64(block - 1) * blockSize_;
        const qint64 bytes = std::min<qint64>(qint64(count) * blockSize_, fileSize_ - at);
        if (count <= 0 || bytes < 6) return false;
        window_.resize(qsizetype(count) * blockSize_);
        if (!file_.seek(at) || file_.read(window_.data(), bytes) != bytes) return false;
        // A last block cut short by the end of the file reads as zeros past it.
        if (bytes < window_.size()) std::memset(window_.data() + bytes, 0, size_t(window_.size() - bytes));
        windowFirst_ = block;
        windowCount_ = int((bytes + blockSize_ - 1) / blockSize_);
        // The file ended before the block asked for.
        if (block - windowFirst_ >= windowCount_) return false;
    }
    const auto* b =
        reinterpret_cast<const unsigned char*>(window_.constData()) + qint64(block - windowFirst_) * blockSize_;
    // The offset of the last record from the start of the records; a negative value marks an empty
    // block. Example: 0 gives one record, 2 * recordLength_ gives three.
    const int lastOffset = qint16(le16(b + 4));
    const qint64 blockEnd = qint64(headerLength_) + qint64(block) * blockSize_;
    // The block's bytes inside the file, less its 6-byte head. Example: 4 KB blocks and a block
    // ending 1000 bytes past the end of the file leave 3096 - 6 = 3090.
    const qint64 usable = std::min<qint64>(blockSize_, blockSize_ - (blockEnd - fileSize_)) - 6;
    int count = lastOffset < 0 ? 0 : lastOffset / recordLength_ + 1;
    if (lastOffset >= 0 && lastOffset % recordLength_ != 0)
        warnFile(QStringLiteral("o bloco %1 declara um fim de registros (%2) que não é múltiplo do registro")
                     .arg(block)
                     .arg(lastOffset));
    const int fits = int(std::max<qint64>(0, usable / recordLength_));
    if (count > fits) {
        warnFile(QStringLiteral("o bloco %1 declara %2 registros e só cabem %3 (arquivo truncado ou danificado); "
                                "lidos os que cabem")
                     .arg(block)
                     .arg(count)
                     .arg(fits));
        count = fits;
    }
    // Points into window_, as record_ does later; both become invalid when another window is
    // loaded, so rawText holds only until the next call to next.
    blockRecords_ = reinterpret_cast<const char*>(b) + 6;
    blockRecordCount_ = count;
    blockIndex_ = 0;
    return true;
}

bool ParadoxReader::next(std::vector<QVariant>& row) {
    // A row from another reader is resized; fields that are not wanted keep whatever values the
    // row already held.
    if (row.size() != fields_.size()) row.resize(fields_.size());
    // Loops so that empty blocks are passed over.
    while (blockIndex_ >= blockRecordCount_) {
        if (block_ == 0) {
            // The mismatch with the header's count is reported once, even if next is called again
            // after the end.
            if (!endSaid_ && current_ != recordCount_)
                warnFile(QStringLiteral("o cabeçalho declara %1 registros e foram lidos %2")
                             .arg(recordCount_)
                             .arg(current_));
            endSaid_ = true;
            return false;
        }
        const int block = block_;
        // A block met twice means the chain loops; reading stops rather than going round forever.
        if (visited_[size_t(block)]) {
            warnFile(QStringLiteral("a cadeia de blocos de dados volta sobre si mesma no bloco %1; a leitura para aí")
                         .arg(block));
            block_ = 0;
            return false;
        }
        visited_[size_t(block)] = true;
        if (!loadBlock(block)) {
            warnFile(QStringLiteral("o bloco de dados %1 não pôde ser lido (arquivo truncado?); a leitura para aí")
                         .arg(block));
            block_ = 0;
            return false;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(blockRecords_) - 6;
        // The first word of the block names the next block in the chain; 0 ends it.
        const int following = le16(b);
        if (following > blocksInFile_) {
            warnFile(QStringLiteral("o bloco %1 aponta para o bloco %2, fora do arquivo; a leitura para depois dele")
                         .arg(block)
                         .arg(following));
            // The block just loaded is still read; only the chain stops after it.
            block_ = 0;
        } else {
            block_ = following;
        }
    }
    record_ = blockRecords_ + qint64(blockIndex_++) * recordLength_;
    // current_ becomes the 1-based number of the record being decoded, which warn puts in its
    // messages.
    ++current_;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (wanted_[i]) decodeField(fields_[i], record_, row[i]);
    return true;
}

std::vector<int> ParadoxReader::textFields() const {
    std::vector<int> out;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].type == 0x01 && fields_[i].problem.isEmpty()) out.push_back(int(i));
    return out;
}

QByteArrayView ParadoxReader::rawText(int field) const {
    if (!record_ || field < 0 || size_t(field) >= fields_.size()) return {};
    const ParadoxFieldInfo& f = fields_[size_t(field)];
    // Stops at the first NUL but keeps trailing spaces, unlike decodeField, which trims them.
    return QByteArrayView(record_ + f.offset, qstrnlen(record_ + f.offset, size_t(f.length)));
}

void ParadoxReader::warn(const ParadoxFieldInfo& f, const QString& problem) {
    warnings_.add([&] {
        return QStringLiteral("%1: registro %2, campo %3: %4").arg(fileName()).arg(current_).arg(f.name, problem);
    });
}

void ParadoxReader::warnFile(const QString& problem) {
    warnings_.add([&] { return QStringLiteral("%1: %2").arg(fileName(), problem); });
}

QStringList ParadoxReader::takeWarnings() { return warnings_.take(fileName()); }

void ParadoxReader::decodeField(const ParadoxFieldInfo& f, const char* rec, QVariant& out) {
    // A field with a problem found in the header is NULL in every record, with no warning per
    // record.
    if (!f.problem.isEmpty()) {
        out = QVariant();
        return;
    }
    const char* c = rec + f.offset;
    const auto* p = reinterpret_cast<const unsigned char*>(c);
    switch (f.type) {
    case 0x01: {  // alpha: NUL-padded; all NULs is NULL
        int n = int(qstrnlen(c, size_t(f.length)));
        while (n > 0 && c[n - 1] == ' ') --n;
        // Only a value starting with NUL is NULL; one of spaces alone decodes to an empty string.
        // Example: "AB  " gives "AB".
        if (n == 0 && c[0] == 0) {
            out = QVariant();
            return;
        }
        // Decoded into the field's own string and moved into the row: the string gets back the
        // buffer of the value the row held, so a table read to its end allocates nothing per text.
        QString& own = texts_[size_t(&f - fields_.data())];
        codec_.decode(c, n, own);
        out.setValue(std::move(own));
        return;
    }
    case 0x02: {  // date: days from 1 January of year 1
        const quint32 raw = be32(p);
        if (raw == 0) {
            out = QVariant();
            return;
        }
        // The sign bit is flipped back. Example: 0x80000001 is day 1, 1 January of year 1; zero or
        // negative days are reported as invalid.
        const qint64 days = qint32(raw ^ 0x80000000u);
        const QDate date = days >= 1 ? QDate::fromJulianDay(kJulianDayZero + days) : QDate();
        if (!date.isValid()) {
            out = QVariant();
            warn(f, QStringLiteral("data inválida (dia %1, antes do ano 1)").arg(days));
            return;
        }
        out.setValue(date);
        return;
    }
    case 0x03: {
        // Example: 0x8005 is 5 and 0x7FFB is -5; 0 alone is NULL.
        const quint16 raw = be16(p);
        if (raw == 0)
            out = QVariant();
        else
            out.setValue(qint64(qint16(raw ^ 0x8000u)));
        return;
    }
    case 0x04:
    case 0x16: {
        const quint32 raw = be32(p);
        if (raw == 0)
            out = QVariant();
        else
            out.setValue(qint64(qint32(raw ^ 0x80000000u)));
        return;
    }
    case 0x05:
    case 0x06: {
        const quint64 raw = be64(p);
        if (raw == 0) {
            out = QVariant();
            return;
        }
        const double d = paradoxDouble(raw);
        if (!std::isfinite(d)) {
            out = QVariant();
            warn(f, QStringLiteral("número inválido"));
            return;
        }
        out.setValue(d);
        return;
    }
    case 0x09:
        // 0 is NULL, 0x80 is false, and any other byte is true.
        if (p[0] == 0)
            out = QVariant();
        else
            out.setValue(p[0] != 0x80);
        return;
    case 0x14: {  // time: milliseconds from midnight
        const quint32 raw = be32(p);
        if (raw == 0) {
            out = QVariant();
            return;
        }
        // Example: 0x80000000 is midnight, not NULL, and 0x80000000 + 3600000 is one o'clock.
        const qint32 ms = qint32(raw ^ 0x80000000u);
        if (ms < 0 || ms >= kMsPerDay) {
            out = QVariant();
            warn(f, QStringLiteral("hora inválida (%1 ms)").arg(ms));
            return;
        }
        out.setValue(QTime::fromMSecsSinceStartOfDay(ms));
        return;
    }
    case 0x15: {  // timestamp: milliseconds from the start of day 1 as a double
        const quint64 raw = be64(p);
        if (raw == 0) {
            out = QVariant();
            return;
        }
        const double ms = paradoxDouble(raw);
        // Under one day is before day 1, and the upper bound keeps the rounding within qint64.
        if (!std::isfinite(ms) || ms < double(kMsPerDay) || ms > 4e17) {
            out = QVariant();
            warn(f, QStringLiteral("data e hora inválidas (%1 ms, antes do ano 1)").arg(ms, 0, 'f', 0));
            return;
        }
        // Example: 86400000 + 43200000 ms gives day 1 at 12:00.
        const qint64 total = qint64(std::llround(ms));
        const QDate date = QDate::fromJulianDay(kJulianDayZero + total / kMsPerDay);
        if (!date.isValid()) {
            out = QVariant();
            warn(f, QStringLiteral("data e hora inválidas"));
            return;
        }
        out.setValue(QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(total % kMsPerDay))));
        return;
    }
    case 0x17: decodeBcd(f, p, out); return;
    case 0x18: {
        // A value of all zero bytes is NULL; any other is returned as the field's bytes, kept in
        // the record.
        bool any = false;
        for (int i = 0; i < f.length && !any; ++i) any = p[i] != 0;
        if (any)
            out.setValue(QByteArray(c, f.length));
        else
            out = QVariant();
        return;
    }
    // Only the .MB types 0x0C–0x10 reach here: fields of unknown type returned NULL above.
    default: decodeBlob(f, p, out); return;
    }
}

// BCD: the first byte holds the sign (bit 7 set on positive values) and the decimals; then 32
// digits, one a nibble, inverted on negative values.
void ParadoxReader::decodeBcd(const ParadoxFieldInfo& f, const unsigned char* p, QVariant& out) {
    bool digitsZero = true;
    for (int i = 1; i < 17; ++i)
        if (p[i]) digitsZero = false;
    // All digits zero with the sign bit clear is NULL; a positive zero has bit 7 set and decodes
    // as 0.
    if (digitsZero && !(p[0] & 0x80)) {
        out = QVariant();
        return;
    }
    const bool negative = !(p[0] & 0x80);
    // The value carries its own decimals, in 6 bits, so up to 63 can appear and more than 32 are
    // refused.
    const int decimals = p[0] & 0x3F;
    if (decimals > 32) {
        out = QVariant();
        warn(f, QStringLiteral("número BCD com %1 decimais").arg(decimals));
        return;
    }
    quint64 units = 0;
    int significant = 0;
    for (int k = 0; k < 32; ++k) {
        // Digits are read high nibble first, byte 1 onward.
        unsigned d = (k % 2 == 0) ? (p[1 + k / 2] >> 4) : (p[1 + k / 2] & 0x0F);
        if (negative) d ^= 0x0F;
        if (d > 9) {
            out = QVariant();
            warn(f, QStringLiteral("número BCD inválido"));
            return;
        }
        // Leading zeros are not counted; refusing a 19th significant digit keeps units below 10^18
        // and inside qint64. Example: digits ending in 12345 with 2 decimals give 123.45.
        if (significant || d) ++significant;
        units = units * 10 + d;
        if (significant > 18) {
            out = QVariant();
            warn(f, QStringLiteral("número BCD com mais de 18 algarismos"));
            return;
        }
    }
    Decimal value{negative ? -qint64(units) : qint64(units), decimals};
    if (decimals != f.decimals) {
        // Brought to the field's decimals when tryRescaled gives a value; otherwise the value
        // keeps its own.
        if (const auto same = value.tryRescaled(f.decimals)) value = *same;
    }
    out.setValue(value);
}

// Memo, formatted memo, binary, OLE and graphic: the first bytes ("leader") in the record, then
// the blob's place and length in the .MB. Memo text comes through the code page; the others as
// their bytes (a graphic without the 8-byte prefix Paradox puts before the picture).
void ParadoxReader::decodeBlob(const ParadoxFieldInfo& f, const unsigned char* p, QVariant& out) {
    // The last 10 bytes of the field hold the .MB offset and length, little-endian. Example: a
    // 20-byte field has a 10-byte leader, the offset at byte 10 and the length at byte 14.
    const int leader = f.length - 10;
    const quint32 offset = le32(p + leader);
    const quint32 length = le32(p + leader + 4);
    const bool text = f.type == 0x0C;
    if (length == 0) {
        out = QVariant();
        return;
    }
    // scratch_ is reused from record to record; bytes points at it or at inRecord.
    const QByteArray* bytes = &scratch_;
    QByteArray inRecord;
    // A value no longer than the leader is read whole from the record, and the .MB is never
    // touched.
    if (length <= quint32(leader)) {
        inRecord = QByteArray(reinterpret_cast<const char*>(p), qsizetype(length));
        bytes = &inRecord;
    } else if (!blobs_) {
        out = QVariant();
        // Stays silent when the missing or unreadable .MB was already reported for the file.
        if (!blobProblemSaid_) warn(f, QStringLiteral("memo ilegível (%1)").arg(blobProblem_));
        return;
    } else {
        QString problem;
        if (!blobs_->read(offset, length, scratch_, problem)) {
            out = QVariant();
            warn(f, QStringLiteral("memo ilegível (%1)").arg(problem));
            return;
        }
    }
    if (text) {
        qsizetype n = bytes->size();
        while (n > 0 && bytes->at(n - 1) == '\0') --n;
        out.setValue(codec_.decode(bytes->constData(), n));
        return;
    }
    if (f.type == 0x10 && bytes->size() > 8) {
        const auto* g = reinterpret_cast<const unsigned char*>(bytes->constData());
        // Stripped only when the prefix reads 01 00 00 01 followed by the length of the rest.
        // Example: 108 bytes whose bytes 4–7 say 100 give the last 100.
        if (g[0] == 1 && g[1] == 0 && g[2] == 0 && g[3] == 1 && le32(g + 4) == quint32(bytes->size() - 8)) {
            out.setValue(bytes->mid(8));
            return;
        }
    }
    // Copied, since scratch_ is overwritten by the next read from the .MB.
    out.setValue(QByteArray(*bytes));
}
