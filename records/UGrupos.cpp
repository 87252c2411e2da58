/*
 * Defines the GRUPOS record for the import: its property table, a GRUPO display code derived from
 * CODIGO, and the SQL run around it, namely the source select, the highest-code query, the
 * sequence restart and the post-import script.
 */
#include "records/UGrupos.h"

#include "records/UAssociacoes.h"

std::span<const TPropriedade> TGrupos::propriedades() const {
    // This is a function-local static, so it is built once and shared by every TGrupos.
    static const std::vector<TPropriedade> tabela =
        juntarPropriedades(TBaseClass::propriedadesBase(), {
                                                               TRANSMUTA_PROPRIEDADE(TGrupos, CODIGO),
                                                               TRANSMUTA_PROPRIEDADE(TGrupos, DESCRICAO),
                                                               TRANSMUTA_PROPRIEDADE(TGrupos, GRUPO),
                                                               TRANSMUTA_PROPRIEDADE(TGrupos, CONTROLE),
                                                               TRANSMUTA_PROPRIEDADE(TGrupos, IMPRESSORA_GRUPO),
                                                               TRANSMUTA_PROPRIEDADE(TGrupos, IMPRESSORA_AVANCO),
                                                           });
    return tabela;
}

void TGrupos::setGRUPO(const QString& valor) {
    (void)valor;
    // The group's display code is its CODIGO with at least four digits.
    const QString digitos = QString::number(qAbs(static_cast<qint64>(CODIGO_)));
    // Casting to qint64 first keeps qAbs from overflowing on the lowest int, and rightJustified
    // pads without cutting: 7 gives 0007, -7 gives -0007, and 12345 stays 12345.
    GRUPO_ = (CODIGO_ < 0 ? QStringLiteral("-") : QString()) + digitos.rightJustified(4, QLatin1Char('0'));
}

TGrupos::TGrupos() { associacoes()->definirScriptFinal(montarScriptPosImportacao()); }

QString TGrupos::montarScriptPosImportacao() {
    // Restarts the generator, then sets GRUPO in the table to codigo left-padded with zeros to
    // four characters.
    return QStringLiteral("ALTER SEQUENCE GEN_grupos RESTART WITH 0; update GRUPOS  set GRUPO  = lpad(codigo,4,'0');");
}

QString TGrupos::montarSelectOrigem() const {
    const TAssocia& conjunto = *associacoes();
    QString texto = conjunto.montarSelectOrigem();
    // Grouping by DESCRICAO's source expression gives one row per distinct description.
    if (conjunto.obterCampoOrigem(QStringLiteral("CODIGO")) == QLatin1String("coringa"))
        texto += QStringLiteral(" group by ") + conjunto.obterCampoOrigemSql(QStringLiteral("DESCRICAO"));
    return texto;
}

QString TGrupos::montarSelectMaxCodigo() const {
    return QStringLiteral("SELECT max(codigo) from ") + UConstantes::tabelaGrupos;
}

// The text ends at WITH, so the starting number must be appended.
QString TGrupos::montarReinicioSequencia() const { return QStringLiteral("ALTER SEQUENCE GEN_grupos RESTART WITH "); }
