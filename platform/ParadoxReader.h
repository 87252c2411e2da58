#pragma once

// Reader of one Paradox table (.DB of Paradox 3.0 to 7, keyed or not) with its memo and picture
// file (.MB). Records come in the order of the data-block chain, a window of blocks at a time,
// so a table of any size costs a fixed amount of memory.

#include "platform/DbfReader.h"
#include "platform/LeitorTabela.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct ParadoxFieldInfo {
    QString name;
    quint8 type = 0;    // the descriptor's type byte (0x01 alpha ... 0x18 bytes)
    char letter = '?';  // the same type as Paradox names it: A D S I $ N L M B F O G T @ + # Y
    int length = 0;     // bytes in the record
    int offset = 0;     // from the start of the record
    int decimals = 0;   // BCD only
    QString problem;    // why the field cannot be decoded: the column stays empty
    ColumnInfo column;
};

class ParadoxBlobFile;

class ParadoxReader : public LeitorTabela {
public:
    // Opens and checks the table; throws DbError naming the file when it cannot be read.
    explicit ParadoxReader(const QString& path, const DbfOptions& options = {});
    ~ParadoxReader() override;
    ParadoxReader(const ParadoxReader&) = delete;
    ParadoxReader& operator=(const ParadoxReader&) = delete;

    const QString& path() const override { return path_; }
    quint8 version() const { return version_; }  // 3 (3.0), 4 (3.5), 5-9 (4.x), 10-11 (5.x), 12 (7.x)
    bool keyed() const { return fileType_ == 0; }
    qint64 recordCount() const { return recordCount_; }  // as the header states it
    int recordLength() const { return recordLength_; }
    int blockSize() const { return blockSize_; }
    const QByteArray& sortOrder() const { return sortOrder_; }  // the language driver's name
    bool hasBlobFile() const { return blobs_ != nullptr; }

    const std::vector<ParadoxFieldInfo>& fields() const { return fields_; }
    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    void setWanted(const std::vector<bool>& wanted) override;
    bool next(std::vector<QVariant>& row) override;
    qint64 recordNumber() const override { return current_; }
    void rewind() override;

    int codepage() const override { return codec_.codepage(); }
    int declaredCodepage() const override { return declaredCodepage_; }
    const QString& codepageReason() const override { return codepageReason_; }
    std::vector<int> textFields() const override;
    QByteArrayView rawText(int field) const override;

    QStringList takeWarnings() override;
    bool hasWarnings() const override { return warnings_.any(); }

private:
    void readHeader();
    void chooseCodepage(const DbfOptions& options);
    void openBlobFile();
    // The records of data block `block` (from 1): answers false when the block lies outside the file.
    bool loadBlock(int block);
    void decodeField(const ParadoxFieldInfo& f, const char* rec, QVariant& out);
    void decodeBlob(const ParadoxFieldInfo& f, const unsigned char* p, QVariant& out);
    void decodeBcd(const ParadoxFieldInfo& f, const unsigned char* p, QVariant& out);
    void warn(const ParadoxFieldInfo& f, const QString& problem);
    void warnFile(const QString& problem);
    [[noreturn]] void fail(const QString& problem) const;

    QString path_;
    QFile file_;
    qint64 fileSize_ = 0;
    quint8 version_ = 0;
    quint8 fileType_ = 0;
    qint64 recordCount_ = 0;
    int recordLength_ = 0;
    int headerLength_ = 0;
    int blockSize_ = 0;
    int firstBlock_ = 0;
    int blocksInFile_ = 0;  // data blocks the file's length holds
    QByteArray sortOrder_;
    int codepageWord_ = 0;
    std::vector<ParadoxFieldInfo> fields_;
    std::vector<ColumnInfo> columns_;
    std::vector<bool> wanted_;
    DbfTextCodec codec_;
    QString codepageReason_;
    int declaredCodepage_ = 0;
    std::unique_ptr<ParadoxBlobFile> blobs_;
    QString blobProblem_;  // why the .MB cannot be read; said once, at the first value that needs it
    bool blobProblemSaid_ = false;

    // The window of consecutive blocks read at once, and where the chain stands.
    QByteArray window_;
    int windowFirst_ = 0;  // block number of the window's first block; 0 for none
    int windowCount_ = 0;
    int block_ = 0;  // block being read; 0 once the chain has ended
    bool endSaid_ = false;
    std::vector<bool> visited_;  // blocks the chain went through: a second visit is a loop
    const char* blockRecords_ = nullptr;
    int blockRecordCount_ = 0;
    int blockIndex_ = 0;  // next record of the block
    qint64 current_ = 0;
    const char* record_ = nullptr;

    AvisosDeLeitura warnings_;
    QByteArray scratch_;
    std::vector<QString> texts_;  // per field: the string its next text is decoded into
};

// Code page named by a Paradox language driver ("ascii", "intl850", "ANSIINTL", "cyrr"...); 0 for
// a name this reader does not know.
int paradoxCodepageOfDriver(const QByteArray& name);
