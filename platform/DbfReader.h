#pragma once

// Reader of one dBASE-family table (dBASE II to 7, FoxPro 2, Visual FoxPro) with its memo file.
// Records are read forward in large chunks, so a table of any size costs a fixed amount of memory.

#include "platform/Db.h"
#include "platform/DbfParadoxComum.h"
#include "platform/LeitorTabela.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// One field as its descriptor declares it.
struct DbfFieldInfo {
    QString name;
    char type = 'C';  // the descriptor's type letter
    int length = 0;   // bytes in the record
    int decimals = 0;
    int offset = 0;       // from the start of the record (the deletion flag is byte 0)
    quint8 flags = 0;     // Visual FoxPro field flags
    bool hidden = false;  // system field (_NullFlags)
    int nullBit = -1;     // bit of _NullFlags that marks a NULL value
    int varBit = -1;      // bit of _NullFlags that says the length sits in the last byte
    bool binary = false;  // bytes that no code page applies to (general, picture, binary fields)
    QString problem;      // why the descriptor cannot be decoded: the column stays empty
    ColumnInfo column;    // what a query shows
};

// How a table's texts are turned into Unicode: a single-byte table, UTF-8, or a Qt decoder for the
// multi-byte Far East code pages.
class DbfTextCodec {
public:
    // 65001 is UTF-8. Answers false for a code page it cannot decode.
    bool setCodepage(int codepage);
    int codepage() const { return codepage_; }
    // Decodes into `out`, reusing its buffer when it is not shared.
    void decode(const char* bytes, qsizetype n, QString& out) const;
    QString decode(const char* bytes, qsizetype n) const;
    // The whole byte-to-character table of a single-byte code page (null otherwise).
    const char16_t* singleByteTable() const { return singleByte_ ? table_.data() : nullptr; }

private:
    int codepage_ = 0;
    bool singleByte_ = false;
    std::array<char16_t, 256> table_{};
    QByteArray decoderName_;
};

class DbfMemoFile;

class DbfReader : public LeitorTabela {
public:
    // Opens and checks the table; throws DbError naming the file when it cannot be read.
    explicit DbfReader(const QString& path, const DbfOptions& options = {});
    ~DbfReader() override;
    DbfReader(const DbfReader&) = delete;
    DbfReader& operator=(const DbfReader&) = delete;

    const QString& path() const override { return path_; }
    quint8 version() const { return version_; }
    qint64 recordCount() const { return recordCount_; }
    int headerLength() const { return headerLength_; }
    int recordLength() const { return recordLength_; }
    quint8 languageDriver() const { return languageDriver_; }
    // The code page the texts are decoded with (65001 for UTF-8) and why it was chosen.
    int codepage() const override { return codec_.codepage(); }
    // The code page the header names (language-driver byte, or dBASE 7's driver name); 0 when none.
    int declaredCodepage() const override { return declaredCodepage_; }
    const QString& codepageReason() const override { return codepageReason_; }
    bool hasMemo() const { return memo_ != nullptr; }

    // Visible fields, in file order (system fields left out).
    const std::vector<DbfFieldInfo>& fields() const { return fields_; }
    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    // The character fields (C) whose descriptor can be decoded.
    std::vector<int> textFields() const override;
    QByteArrayView rawText(int field) const override;

    // Only the fields marked true are decoded; the others are left as they were in the row.
    void setWanted(const std::vector<bool>& wanted) override;

    // Fills `row` (one value per visible field) with the next live record and answers true, or
    // answers false after the last one. Throws DbError on a record that cannot be read.
    bool next(std::vector<QVariant>& row) override;
    // Number (from 1) of the record `next` answered last.
    qint64 recordNumber() const override { return current_; }
    // The bytes of the record `next` answered last (recordLength() of them, the deletion flag
    // first); valid until the next call of `next` or `rewind`.
    const char* recordBytes() const { return record_; }
    // Back to the first record.
    void rewind() override;

    // Problems met while reading (fields whose descriptor cannot be decoded, once per file;
    // unreadable memo blocks, invalid dates or numbers): taken and cleared.
    QStringList takeWarnings() override;
    bool hasWarnings() const override { return warnings_.any(); }

private:
    struct RawField;
    // The header, step by step: the version and the descriptors as written, the record layout
    // they make, then what each field is.
    void readHeader();
    QByteArray readHead();
    std::vector<RawField> readDbase2Descriptors(const QByteArray& head);
    std::vector<RawField> readDescriptors(const QByteArray& head);
    bool checkLayout(const std::vector<RawField>& raw);
    void describeFields(const std::vector<RawField>& raw, bool extendedLengths);
    void chooseCodepage(const DbfOptions& options);
    void openMemo();
    // One routine per kind of field, used by `next`'s plan and by decodeField alike.
    void decodeField(const DbfFieldInfo& f, const char* rec, QVariant& out);
    void decodeText(const char* p, int n, QString& own, QVariant& out);
    void decodeNumber(const DbfFieldInfo& f, const char* p, QVariant& out);
    void decodeDate(const DbfFieldInfo& f, const char* p, QVariant& out);
    void decodeMemo(const DbfFieldInfo& f, const char* p, QVariant& out);
    void warn(const DbfFieldInfo& f, const QString& problem);
    [[noreturn]] void fail(const QString& problem) const;
    bool fillBuffer();

    QString path_;
    QFile file_;
    qint64 fileSize_ = 0;
    quint8 version_ = 0;
    bool vfp_ = false;
    bool dbase7_ = false;
    qint64 recordCount_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;
    quint8 languageDriver_ = 0;
    QByteArray driverName_;  // dBASE 7 language driver name
    std::vector<DbfFieldInfo> allFields_;
    std::vector<DbfFieldInfo> fields_;
    std::vector<int> visibleIndex_;  // allFields_ index of each visible field
    std::vector<ColumnInfo> columns_;
    std::vector<bool> wanted_;
    // What `next` decodes, in order, with the common types handled in line.
    struct Step {
        int field;
        int offset;
        int length;
        char kind;  // 'C' text, 'N' number, 'D' date, 'L' logical, 'E' empty, 'X' any other
    };
    std::vector<Step> plan_;
    void makePlan();
    int nullFlagsOffset_ = -1;
    int nullFlagsLength_ = 0;
    DbfTextCodec codec_;
    QString codepageReason_;
    int declaredCodepage_ = 0;
    std::unique_ptr<DbfMemoFile> memo_;

    QByteArray buffer_;
    qint64 bufferFirst_ = 0;  // index (from 0) of the first record in the buffer
    int bufferCount_ = 0;
    qint64 nextIndex_ = 0;  // index of the next record to look at
    qint64 current_ = 0;
    const char* record_ = nullptr;
    AvisosDeLeitura warnings_;
    QByteArray scratch_;
    std::vector<QString> texts_;  // per field: the string its next text is written into
    std::vector<char16_t> wide_;  // a text field widened, before it goes into its string
    // First day (as a Julian day, less one) and length of the months dates were met in.
    struct MonthStart {
        int key = -1;  // year * 100 + month
        int days = 0;  // 0: no such month
        qint64 dayZero = 0;
    };
    std::array<MonthStart, 1024> months_{};
};

// Code page named by a language-driver byte (0 when the byte names none this reader knows).
int dbfCodepageOfDriver(quint8 driver);
// Code page named by a setting: "cp850", "850", "ibm850", "windows-1252", "utf-8"...; 0 for
// empty, "auto" or a name it does not know.
int dbfCodepageOfName(const QString& name);
