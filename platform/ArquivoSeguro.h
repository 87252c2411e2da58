#pragma once

// Writing a whole file so that it is either all there or not changed at all, and so that a
// failure — a full disk, a folder that cannot be written — is an error that names the file,
// never a success message over an empty or cut file.

#include <QByteArray>
#include <QString>

#include <stdexcept>

class EArquivo : public std::runtime_error {
public:
    explicit EArquivo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

enum class Visibilidade {
    Comum,   // the permissions a new file gets from the user's umask
    Privado  // readable and writable by its owner only: names, documents, phones, passwords
};

// Replaces `caminho` by `conteudo` through a temporary file beside it, checking every write and
// the final rename. Throws EArquivo ("Não foi possível gravar o arquivo X: motivo").
void gravarArquivo(const QString& caminho, const QByteArray& conteudo, Visibilidade visibilidade = Visibilidade::Comum);
