#pragma once

#include <QString>
#include <QStringList>

class TMensagens;
class TPrototipos;

// What the association page's controls hold when the user adds a tie.
struct TDadosAssociacao {
    QString tabelaOrigem;   // selected source table ("" when none)
    QString campoOrigem;    // selected source column ("" when none)
    QString tabelaDestino;  // selected destination table
    QString campoDestino;   // selected destination field ("" when none)
    QString valorFixo;      // text of the fixed-value field
    bool fixo = false;
    bool autoNumeracao = false;
};

// The association page's decisions, apart from its widgets: the lists of a destination table,
// adding and removing ties, saving every set and loading one file.
class TAssociacaoPagina {
public:
    static inline const QString tituloPasta = QStringLiteral("Selecionar Pasta");

    TAssociacaoPagina(TPrototipos& prototipos, TMensagens& mensagens);

    // carregarListas: the conference lines and the destination fields of `tabela` (empty lists
    // for a name that is none of the seven).
    QStringList conferencia(const QString& tabela) const;
    QStringList camposDestino(const QString& tabela) const;

    // btnAssociarClick: checks the selection (with its message), then adds the tie. A refusal
    // of the set leaves the exception to the caller. Answers true when the tie went in.
    bool adicionar(const TDadosAssociacao& dados);
    // btnRemoverClick: `linha` is the selected conference line, -1 for none.
    bool remover(const QString& tabelaDestino, int linha);
    // btnSalvarClick after the folder was chosen: every set with ties, in the order of the
    // import, under its file base name. Answers the files written.
    QStringList salvar(const QString& pasta);
    // Tells where the files of a save went (or that no set had ties, so nothing was written).
    void informarSalvos(const QString& pasta, const QStringList& gravados);
    // btnImportarClick after the file was chosen: the table named by the file, the question,
    // then the set read from the file, and a message naming the file loaded. A file whose name
    // names no table is told, with the names that are known. Answers the table name loaded, ""
    // when nothing was.
    QString carregar(const QString& arquivo);

    // The table a file's full path names ("clientes", "transportadora", ...) or "".
    static QString tabelaDoArquivo(const QString& arquivo);
    // The file base name a table's set is saved under ("Clientes", "transportadora", ...).
    static QString nomeArquivo(const QString& tabela);

private:
    TPrototipos& prototipos_;
    TMensagens& mensagens_;
};
