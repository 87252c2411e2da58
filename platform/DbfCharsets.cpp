#include "platform/DbfCharsets.h"

#include "platform/Codepage.h"
#include "platform/DbfReader.h"

DbfCharsetSample dbfCharsetSample(const QString& path, int rows) {
    DbfReader reader(path);
    DbfCharsetSample sample;
    sample.languageDriver = reader.languageDriver();
    sample.declaredCodepage = reader.declaredCodepage();
    sample.codepage = reader.codepage();
    sample.reason = reader.codepageReason();
    std::vector<const DbfFieldInfo*> texts;
    for (const DbfFieldInfo& f : reader.fields()) {
        if (f.type != 'C' || !f.problem.isEmpty()) continue;
        texts.push_back(&f);
        sample.textColumns << f.name;
    }
    // Only the raw bytes are looked at: nothing is decoded but the text fields, twice.
    reader.setWanted(std::vector<bool>(reader.fields().size(), false));
    std::vector<QVariant> values;
    while (int(sample.rows.size()) < rows && reader.next(values)) {
        DbfCharsetRow row;
        row.record = reader.recordNumber();
        for (const DbfFieldInfo* f : texts) {
            QByteArrayView bytes(reader.recordBytes() + f->offset, f->length);
            while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.chop(1);
            for (char c : bytes)
                if (static_cast<unsigned char>(c) >= 0x80) row.nonAscii = true;
            row.cp850.push_back(decodeCodepage(850, bytes));
            row.windows1252.push_back(decodeCodepage(1252, bytes));
        }
        sample.rows.push_back(std::move(row));
    }
    return sample;
}
