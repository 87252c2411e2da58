#include "platform/AccessSql.h"
#include "platform/DbBackend.h"
#include "platform/DbfReader.h"

namespace {

// An Access file (protocol "ado"): its tables read with SELECT and never written.
class AccessBackend : public db_detail::Backend {
public:
    void connect(const DbParams& params) override {
        if (params.database.trimmed().isEmpty()) throw DbError(QStringLiteral("Arquivo Access não informado."));
        // Only a code page given on purpose is forced on a Jet 3 file's texts; the attachment
        // character set of Firebird ("WIN1252", the parameters' default) says nothing about it.
        const QString charset = params.charset.trimmed();
        int codepage = 0;
        if (!charset.isEmpty() && charset.compare(QLatin1String("WIN1252"), Qt::CaseInsensitive) != 0 &&
            charset.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0 &&
            charset.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
            codepage = dbfCodepageOfName(charset);
            if (!codepage)
                throw DbError(
                    QStringLiteral("Página de código \"%1\" desconhecida para arquivos Access.").arg(charset));
        }
        arquivo_ = std::make_unique<AccessArquivo>(params.database, codepage);
    }
    void disconnect() override { arquivo_.reset(); }
    bool isConnected() const override { return arquivo_ != nullptr; }

    std::unique_ptr<db_detail::Cursor> openCursor(const QString& sql) override {
        if (!arquivo_) throw DbError(QStringLiteral("Conexão com a base de dados não está aberta."), sql);
        return accessAbrirCursor(*arquivo_, sql);
    }
    std::unique_ptr<db_detail::Statement> prepare(const QString& sql) override { somenteLeitura(sql); }
    void execute(const QString& sql) override { somenteLeitura(sql); }

    // Nothing is written, so there is nothing to commit or undo.
    void startTransaction() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }
    void savepoint(const QString&) override {}
    void rollbackToSavepoint(const QString&) override {}
    void releaseSavepoint(const QString&) override {}

private:
    [[noreturn]] static void somenteLeitura(const QString& sql) {
        throw DbError(
            QStringLiteral("Arquivos Access são somente lidos por este programa; o comando não foi executado."), sql);
    }

    std::unique_ptr<AccessArquivo> arquivo_;
};

}  // namespace

namespace db_detail {

std::unique_ptr<Backend> makeAccessBackend() { return std::make_unique<AccessBackend>(); }

}  // namespace db_detail
