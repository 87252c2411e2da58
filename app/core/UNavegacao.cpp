/*
 * Computes the wizard's page walk: raw one-page steps kept inside the seven pages, a second step
 * that passes over the page the current type does not use, and the back and next buttons and
 * header of the page reached. It also picks the page a finished run lands on.
 */
#include "app/core/UNavegacao.h"

#include <QStringList>

QString TNavegacao::tituloPagina(int pagina) {
    static const QStringList titulos = {
        QStringLiteral("Sistema"),
        QStringLiteral("Modo de conversão"),
        QStringLiteral("Configuração da Base"),
        QStringLiteral("Seleção e Formatação"),
        QStringLiteral("Progresso"),
        QStringLiteral("Críticas"),
        QStringLiteral("Resultado"),
    };
    return pagina >= 0 && pagina < titulos.size() ? titulos.at(pagina) : QString();
}

int TNavegacao::paginaSeguinte(int pagina) { return pagina + 1 < totalPaginas ? pagina + 1 : pagina; }

int TNavegacao::paginaAnterior(int pagina) { return pagina > 0 ? pagina - 1 : pagina; }

TEstadoGuias TNavegacao::ajustarGuias(int pagina, int tipo, const QString& direcao) {
    TEstadoGuias estado;
    const bool importacao = tipo == tcOutrosArquivos;
    if (direcao == anterior) {
        // Only the page the raw step landed on is checked. Going forward from 2 (pgConfiguraBase)
        // in a product-to-product type lands on 3 and moves on to 4. Going back from 2 in the
        // import lands on 1 (pgModoConversao) and moves back to 0.
        if (!importacao && pagina == pgSelecaoFormatacao)
            pagina = paginaAnterior(pagina);
        else if (importacao && pagina == pgModoConversao)
            pagina = paginaAnterior(pagina);
    } else if (direcao == proximo) {
        if (!importacao && pagina == pgSelecaoFormatacao)
            pagina = paginaSeguinte(pagina);
        else if (importacao && pagina == pgModoConversao)
            pagina = paginaSeguinte(pagina);
        // Set after the skip, so it is true only when the import reaches page 3 going forward,
        // never going back.
        estado.prepararAssociacao = pagina == pgSelecaoFormatacao;
    }
    estado.pagina = pagina;
    estado.voltarHabilitado = pagina != pgSistema;
    estado.proximoHabilitado = pagina != pgProgresso && pagina != pgCriticas && pagina != pgResultado;
    estado.titulo = tituloPagina(pagina);
    return estado;
}

int TNavegacao::paginaAoTerminar(bool comCriticas, bool terminouBem, bool comResultado) {
    // Pending rejects win even over a good end with a conference.
    return !comCriticas && terminouBem && comResultado ? pgResultado : pgCriticas;
}
