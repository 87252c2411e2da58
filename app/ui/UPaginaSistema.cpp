/*
 * Builds the first two option pages of the wizard. Each page places one titled group of three
 * choices at a fixed position inside the page and selects its starting item; the window reads the
 * chosen index back through tipoConversao() and modo().
 */
#include "app/ui/UPaginaSistema.h"

#include "app/core/UNavegacao.h"

TPaginaSistema::TPaginaSistema(QWidget* pai) : QWidget(pai) {
    rgSistemas =
        new TGrupoOpcoes(QStringLiteral(" Selecione o tipo de conversão "),
                         {QStringLiteral("&Varejo R7 para Balcao R7 "), QStringLiteral("&Balcao R7 para Varejo R7"),
                          QStringLiteral("&Outros arquivos para Varejo - R7")},
                         this);
    rgSistemas->setObjectName(QStringLiteral("rgSistemas"));
    rgSistemas->setGeometry(27, 35, 710, 142);
    // The page starts on the import of other files, the same constant the window compares
    // tipoConversao() against when it picks an import pass over a product-to-product run.
    rgSistemas->definirItemIndex(tcOutrosArquivos);
}

TPaginaModoConversao::TPaginaModoConversao(QWidget* pai) : QWidget(pai) {
    rdgOqueConverter = new TGrupoOpcoes(QStringLiteral(" Selecione as informações a serem convertidas "),
                                        {QStringLiteral("&Cadastros"), QStringLiteral("Cadastros + &Movimentacao"),
                                         QStringLiteral("Cadastros + Movimentacao + &Financeiro")},
                                        this);
    rdgOqueConverter->setObjectName(QStringLiteral("rdgOqueConverter"));
    rdgOqueConverter->setGeometry(16, 9, 713, 192);
    // modo() returns this index, and the window's report turns 0, 1 and 2 into the three mode
    // texts.
    rdgOqueConverter->definirItemIndex(0);
}
