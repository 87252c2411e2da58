#pragma once

#include <QString>

// Everything the wizard asks of the user passes through here: the window answers with message
// boxes and file dialogs, the tests answer in code. Page logic never opens a box itself.
class TMensagens {
public:
    virtual ~TMensagens() = default;

    // A fixed text in a simple box with an OK button; returns when the user closed it.
    virtual void mostrarMensagem(const QString& texto) = 0;
    // An error that no step handled, shown in an error box carrying its message.
    virtual void mostrarErro(const QString& texto) = 0;
    // A Yes/No question with an information icon; true only for Yes.
    virtual bool perguntarSimNao(const QString& titulo, const QString& texto) = 0;

    // The file-open dialog (no filter, no title of its own), opened at `inicio` (the path its
    // field holds) or the user's home; empty when the user cancelled.
    virtual QString escolherArquivo(const QString& inicio = {}) = 0;
    // The folder-picking dialog with `titulo`, opened at `inicio` or the user's home; empty when
    // the user cancelled.
    virtual QString escolherPasta(const QString& titulo, const QString& inicio = {}) = 0;
    // The file-save dialog with `titulo`, offering `sugestao` (a path) and CSV files; empty when
    // the user cancelled.
    virtual QString escolherArquivoGravar(const QString& titulo, const QString& sugestao) = 0;
};
