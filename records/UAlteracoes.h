#pragma once

// The account of what the import's own rules did to the values on their way to the destination:
// a text cut to its column, apostrophes dropped, a phone reformatted, a document dropped as
// invalid, a code renumbered... Counted per destination table, column and kind of change, with
// the first few examples, so the technician can tell the shop owner why a value reads otherwise
// than in the old system.
//
// The setters and readers say what they changed to the collection that is open on their thread
// (TColetaAlteracoes, opened by the converter around the building of one record); with none open
// they say nothing and cost one test. A record's changes wait on the record until the destination
// took or refused it: only written rows count as written.

#include <QString>

#include <vector>

enum class TTipoAlteracao : quint8 {
    TextoCortado,
    ApostrofosRemovidos,
    TelefoneFormatado,
    TelefoneEsvaziado,
    DocumentoFormatado,
    DocumentoInvalido,
    DocumentoMovido,
    FisJurDerivado,
    NumeroIlegivel,
    NumeroNegativo,
    NumeroSomenteDigitos,
    DataIlegivel,
    CodigoRenumerado,
    ValorPadrao,
    SituacaoRecodificada,
};

// "texto cortado na largura da coluna", ...
QString descreverAlteracao(TTipoAlteracao tipo);

// One change seen while a record was built. The texts are filled only while the count of its
// kind still wants examples; otherwise they stay empty (no copy).
struct TAlteracao {
    QString tabela;
    const char* coluna = nullptr;  // a literal or a property table's name: never freed
    TTipoAlteracao tipo = TTipoAlteracao::TextoCortado;
    QString origem;
    QString gravado;
    bool comExemplo = false;
};

// The changes of one record, with the code it is known by.
struct TAlteracoesRegistro {
    int codigo = 0;
    std::vector<TAlteracao> itens;
};

// The counts of one association set (one destination table and its companion tables).
class TAlteracoes {
public:
    static constexpr int maximoExemplos = 3;

    struct Exemplo {
        QString origem;
        QString gravado;
        int codigo = 0;
    };
    struct Contagem {
        QString tabela;
        QString coluna;
        TTipoAlteracao tipo;
        qint64 gravadas = 0;
        // Seen in rows the destination refused (not written, or not yet).
        qint64 recusadas = 0;
        std::vector<Exemplo> exemplos;
    };

    // Forgets everything: a table imported afresh starts its account again.
    void limpar();
    // A record the destination took: its changes count, and fill free example slots.
    void contarGravado(const TAlteracoesRegistro& alteracoes);
    // A record the destination refused: kept apart, in the order of the rejects grid, so a
    // retry of that row can carry them into the written count.
    void guardarRecusado(const TAlteracoesRegistro& alteracoes);
    // Hands the refused records' changes over (in grid order) for a retry, and forgets them.
    std::vector<TAlteracoesRegistro> retirarRecusados();

    // True while the kind has fewer than maximoExemplos examples.
    bool querExemplo(const QString& tabela, const char* coluna, TTipoAlteracao tipo) const;

    // In the order the kinds were first seen, refused-only kinds included.
    std::vector<Contagem> contagens() const;
    bool vazio() const;

private:
    Contagem& entrada(const QString& tabela, const char* coluna, TTipoAlteracao tipo);
    const Contagem* procurar(const QString& tabela, const char* coluna, TTipoAlteracao tipo) const;

    std::vector<Contagem> contagens_;
    std::vector<TAlteracoesRegistro> recusados_;
};

// The collection of one record's changes, open on this thread from construction to destruction.
// Nested collections hide the outer one while they are open.
class TColetaAlteracoes {
public:
    // `conta` decides whether examples are still wanted; it is not written to.
    explicit TColetaAlteracoes(const TAlteracoes& conta);
    ~TColetaAlteracoes();
    TColetaAlteracoes(const TColetaAlteracoes&) = delete;
    TColetaAlteracoes& operator=(const TColetaAlteracoes&) = delete;

    // The collection open on this thread, or nullptr.
    static TColetaAlteracoes* atual();

    // While true, what the setters say is not kept: the converter is filling a field that no
    // tie feeds, whose "change" is the rule's default and not a source value's fate.
    void definirSilencio(bool silencio) { silencio_ = silencio; }
    bool silencio() const { return silencio_; }

    bool querExemplo(const QString& tabela, const char* coluna, TTipoAlteracao tipo) const;
    void anotar(const QString& tabela, const char* coluna, TTipoAlteracao tipo, const QString& origem,
                const QString& gravado);
    // The changes collected so far, which are then forgotten.
    std::vector<TAlteracao> retirar();

private:
    const TAlteracoes& conta_;
    TColetaAlteracoes* anterior_;
    bool silencio_ = false;
    std::vector<TAlteracao> itens_;
};

// For setters: tells the open collection, if any, that `coluna` of `tabela` received `gravado`
// for the value `origem`.
inline void anotarAlteracao(const QString& tabela, const char* coluna, TTipoAlteracao tipo, const QString& origem,
                            const QString& gravado) {
    if (TColetaAlteracoes* coleta = TColetaAlteracoes::atual(); coleta && !coleta->silencio())
        coleta->anotar(tabela, coluna, tipo, origem, gravado);
}

// True when a collection would keep what a setter says: the setter may skip its comparisons
// otherwise.
inline bool contandoAlteracoes() {
    const TColetaAlteracoes* coleta = TColetaAlteracoes::atual();
    return coleta && !coleta->silencio();
}

// A text the setter cut.
void anotarCorte(const QString& tabela, const char* coluna, const QString& valor, const QString& gravado);
