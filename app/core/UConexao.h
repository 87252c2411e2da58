#pragma once

#include <exception>

#include <QString>

class TDM;
class TMensagens;

// Source kind: the item index of the connection page's first radio group.
enum TTipoOrigem : int {
    toDBase = 0,
    toSql = 1,
};

// What the connection page holds when the user leaves it going forward.
struct TDadosConexao {
    int tipoOrigem = toSql;
    QString origem;     // a database path, or a dBASE file or folder
    QString destino;    // the destination database path
    QString protocolo;  // source protocol, as shown or typed
    QString porta;      // source port, as typed
    QString usuario;
    QString senha;
};

// The source picked with the "..." button: the text for the path field and the dBASE extension.
struct TOrigemEscolhida {
    QString caminho;
    QString extensao;
};

// The connection test and the rules of the connection page. The destination keeps the
// protocol, host, port, user and password the data module got from the program's settings;
// only its path comes from the page. The source host is always "localhost".
class TConexao {
public:
    static inline const QString mensagemDestino =
        QStringLiteral("Não foi possível conectar na base de dados destino selecionada, verifique!");
    static inline const QString mensagemOrigem =
        QStringLiteral("Não foi possível conectar na base de dados origem selecionada, verifique!");
    // One of the two messages above followed by the reason the connection gave.
    static QString comMotivo(const QString& mensagem, const std::exception& e);
    // %1: the path as typed.
    static inline const QString mensagemPastaDBase = QStringLiteral("A pasta de origem \"%1\" não existe, verifique!");
    static constexpr int portaPadrao = 3050;
    // The item selected after the protocol list is filled: "firebird-2.0".
    static constexpr int protocoloPadrao = 15;

    TConexao(TDM& dm, TMensagens& mensagens);

    // conectarBases: opens the destination, then the SQL source or points the dBASE query at the
    // source folder. For a dBASE source `dados.origem` becomes its folder (pastaDBase); a path
    // that is neither a folder nor a file in one is told and fails the test. Shows its own
    // message and answers false when something cannot be opened (both connections closed).
    bool conectarBases(TDadosConexao& dados);

    // Everything up to and including the last "\", "/" or drive colon; "" when there is none.
    static QString pastaDoCaminho(const QString& caminho);
    // The folder of a dBASE source: an existing folder is taken whole (its closing separator
    // added), an existing file gives its folder; anything else gives "".
    static QString pastaDBase(const QString& caminho);
    // The port typed, or 3050 when it is not a whole number.
    static int lerPorta(const QString& texto);
    // The DBase item of the source kind is offered only for the import.
    static bool dbaseHabilitado(int tipoConversao);
    // The SQL group as the page's show leaves it.
    static bool grupoSqlVisivel(int tipoConversao, int tipoOrigem);
    static TOrigemEscolhida origemEscolhida(int tipoOrigem, const QString& arquivo);

private:
    void desconectarTudo();

    TDM& dm_;
    TMensagens& mensagens_;
};
