#pragma once

#include <QString>

// The wizard pages in the order the forward and back steps count them.
enum TPagina : int {
    pgSistema = 0,
    pgModoConversao = 1,
    pgConfiguraBase = 2,
    pgSelecaoFormatacao = 3,
    pgProgresso = 4,
    pgCriticas = 5,
    // The conference of the last run; reached by the end of a run or from "Críticas".
    pgResultado = 6,
};

// Conversion type: the item index of the first page.
enum TTipoConversao : int {
    tcVarejoParaBalcao = 0,
    tcBalcaoParaVarejo = 1,
    tcOutrosArquivos = 2,
};

// What a step leaves on screen: the page, the two buttons and the header text, and whether the
// association page must be prepared (its lists loaded) because it was reached going forward.
struct TEstadoGuias {
    int pagina = pgSistema;
    bool voltarHabilitado = false;
    bool proximoHabilitado = true;
    QString titulo;
    bool prepararAssociacao = false;
};

// The page walk of the wizard. The page skipping depends on the type in force at each step:
// the mode page belongs to the product-to-product types only, the association page to the
// import only.
class TNavegacao {
public:
    static constexpr int totalPaginas = 7;
    static inline const QString proximo = QStringLiteral("PROXIMO");
    static inline const QString anterior = QStringLiteral("ANTERIOR");

    static QString tituloPagina(int pagina);

    // The raw step of the buttons: one page on, one page back (kept inside the page list).
    static int paginaSeguinte(int pagina);
    static int paginaAnterior(int pagina);

    // AjustarGuias: `pagina` is the page made active by the raw step (or the current page when
    // `direcao` is neither "PROXIMO" nor "ANTERIOR").
    static TEstadoGuias ajustarGuias(int pagina, int tipo, const QString& direcao);

    // Where a run that ended by itself leaves the user: the rejects while any are pending (they
    // are the work left to do), otherwise its conference when it produced one; "Críticas" when
    // it ended with an error or a message, which that page tells.
    static int paginaAoTerminar(bool comCriticas, bool terminouBem, bool comResultado);
};
