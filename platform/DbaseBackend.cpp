#include "platform/Dbf.h"
#include "platform/DbBackend.h"
#include "platform/DbfSql.h"

#include <QDir>

namespace {

// A folder of dBASE files: every table is one file, read with SELECT and never written.
class DbaseBackend : public db_detail::Backend {
public:
    void connect(const DbParams& params) override {
        folder_ = params.database;
        if (folder_.trimmed().isEmpty()) throw DbError(QStringLiteral("Pasta dos arquivos DBase não informada."));
        if (!QDir(folder_).exists())
            throw DbError(QStringLiteral("Pasta dos arquivos DBase não encontrada: %1").arg(folder_));
        // The attachment character set of Firebird ("WIN1252", the parameters' default) says
        // nothing about dBASE files: only a code page given on purpose is forced.
        const QString charset = params.charset.trimmed();
        options_ = {};
        if (!charset.isEmpty() && charset.compare(QLatin1String("WIN1252"), Qt::CaseInsensitive) != 0 &&
            charset.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0 &&
            charset.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
            options_.forcedCodepage = dbfCodepageOfName(charset);
            if (!options_.forcedCodepage)
                throw DbError(QStringLiteral("Página de código \"%1\" desconhecida para arquivos DBase.").arg(charset));
        }
        connected_ = true;
    }
    void disconnect() override { connected_ = false; }
    bool isConnected() const override { return connected_; }

    std::unique_ptr<db_detail::Cursor> openCursor(const QString& sql) override {
        return dbfOpenCursor(folder_, sql, options_, warnings_);
    }
    std::unique_ptr<db_detail::Statement> prepare(const QString& sql) override { readOnly(sql); }
    void execute(const QString& sql) override { readOnly(sql); }

    // Nothing is written, so there is nothing to commit or undo.
    void startTransaction() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }
    void savepoint(const QString&) override {}
    void rollbackToSavepoint(const QString&) override {}
    void releaseSavepoint(const QString&) override {}

    QStringList takeWarnings() { return warnings_->take(); }

private:
    [[noreturn]] static void readOnly(const QString& sql) {
        throw DbError(QStringLiteral("Arquivos DBase são somente lidos por este programa; o comando não "
                                     "foi executado."),
                      sql);
    }

    QString folder_;
    DbfOptions options_;
    bool connected_ = false;
    std::shared_ptr<DbfWarningSink> warnings_ = std::make_shared<DbfWarningSink>();
};

}  // namespace

namespace db_detail {

std::unique_ptr<Backend> makeDbaseBackend() { return std::make_unique<DbaseBackend>(); }

}  // namespace db_detail

QStringList dbfWarnings(DbConnection& connection) {
    if (auto* b = dynamic_cast<DbaseBackend*>(connection.backend())) return b->takeWarnings();
    return {};
}
