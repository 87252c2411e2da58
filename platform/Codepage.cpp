/*
 * Converts between bytes of a single-byte code page and Unicode text. Bytes below 0x80 map to
 * themselves, and the upper half goes through the generated table for the code page; an unknown
 * code page falls back to 1252 in both directions. Encoding builds a reverse map for each code
 * page the first time a non-ASCII character needs one, and keeps it for the life of the process
 * under a lock.
 */
#include "platform/Codepage.h"

#include <QHash>
#include <mutex>

bool codepageKnown(int codepage) { return codepageUpperHalf(codepage) != nullptr; }

QString decodeCodepage(int codepage, QByteArrayView bytes) {
    const auto* table = codepageUpperHalf(codepage);
    if (!table) table = codepageUpperHalf(1252);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The table holds only the upper half, so byte 0xE9 reads entry 0xE9 - 0x80 = 0x69; each
        // byte gives exactly one UTF-16 unit, which is why the output has the input's size.
        dst[i] = b < 0x80 ? QChar(b) : QChar((*table)[b - 0x80]);
    }
    return out;
}

namespace {
const QHash<char16_t, char>& reverseTable(int codepage) {
    static std::mutex lock;
    static QHash<int, QHash<char16_t, char>> tables;
    std::lock_guard guard(lock);
    auto it = tables.find(codepage);
    if (it == tables.end()) {
        QHash<char16_t, char> reverse;
        if (const auto* table = codepageUpperHalf(codepage)) {
            // Slots holding U+FFFD are left out, so that character encodes as '?' and never as a
            // byte. When two slots hold the same character, insert keeps the higher byte.
            for (int i = 0; i < 128; ++i)
                if ((*table)[i] != 0xFFFD) reverse.insert((*table)[i], static_cast<char>(0x80 + i));
        }
        it = tables.insert(codepage, reverse);
    }
    return *it;
}
}  // namespace

QByteArray encodeCodepage(int codepage, QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    const QHash<char16_t, char>* reverse = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out[i] = static_cast<char>(c);
            continue;
        }
        // The reverse map is looked up only at the first non-ASCII character, so all-ASCII text
        // never takes the lock.
        if (!reverse) reverse = &reverseTable(codepageKnown(codepage) ? codepage : 1252);
        out[i] = reverse->value(c, '?');
    }
    return out;
}
