#pragma once

// A small writer of dBASE-family files for the tests: any version byte, any field list, raw
// field bytes, deleted records and memo files in the three layouts (dBASE III, dBASE IV/7,
// FoxPro).

#include <QByteArray>
#include <QString>

#include <vector>

namespace dbftest {

struct FieldSpec {
    QByteArray name;
    char type;
    int length;
    int decimals = 0;
    quint8 flags = 0;  // Visual FoxPro field flags (0x02 nullable, 0x01 system)
};

class DbfWriter {
public:
    DbfWriter(quint8 version, quint8 languageDriver = 0);

    DbfWriter& field(const QByteArray& name, char type, int length, int decimals = 0, quint8 flags = 0);
    // One record: raw bytes per field (texts are padded with blanks, other values must have the
    // field's length).
    DbfWriter& record(const std::vector<QByteArray>& values, bool deleted = false);
    // Stores a memo and answers the bytes of the field that points at it.
    QByteArray memo(const QByteArray& text, int fieldLength);
    DbfWriter& productionIndex(quint8 flag) {
        mdx_ = flag;
        return *this;
    }
    DbfWriter& driverName(const QByteArray& name) {
        driverName_ = name;
        return *this;
    }

    QByteArray bytes() const;
    // Writes the table (and its memo file, .dbt or .fpt, when a memo was stored).
    void save(const QString& path) const;

private:
    quint8 version_;
    quint8 driver_;
    quint8 mdx_ = 0;
    QByteArray driverName_;
    std::vector<FieldSpec> fields_;
    std::vector<QByteArray> records_;
    QByteArray memo_;  // blocks after the memo header
    bool fox() const;
    bool dbase7() const;
    bool vfp() const;
    int memoBlockSize() const;
};

// Helpers for field bytes.
QByteArray le32(qint32 v);
QByteArray le64(qint64 v);
QByteArray leDouble(double v);
QByteArray num(const QByteArray& text, int width);  // right-aligned
QByteArray cp(int codepage, const QString& text);   // text in a single-byte code page

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace dbftest
