#pragma once

// Ties proposed from names: for one destination table, which source column most likely feeds
// each destination field. Equal names first (case, accents, blanks and underscores ignored), then
// the names other retail systems give the same data, then names close enough in spelling. The
// technician accepts all, some or none; a field or a column already tied is never proposed again,
// so accepting never replaces a tie.

#include <QString>
#include <QStringList>

#include <vector>

class TAssocia;
class TPrototipos;

enum class TMotivoSugestao {
    NomeIgual,   // the same name once normalised
    Sinonimo,    // a name the synonym table gives for the field
    Semelhanca,  // a name close in spelling to the field's or to one of its synonyms
};

struct TSugestao {
    QString campoOrigem;
    QString campoDestino;
    TMotivoSugestao motivo = TMotivoSugestao::NomeIgual;
    int pontos = 0;  // 100 for an equal name; lower is less sure

    // "NOME <- RAZAO (sinônimo)": one line of the list the technician accepts from.
    QString descricao() const;
    bool operator==(const TSugestao&) const = default;
};

class TSugestoes {
public:
    // The lowest spelling score (in hundredths) that still proposes a tie.
    static constexpr int pontosMinimos = 85;

    // Upper case, accents dropped, everything but letters and digits dropped ("Razão_Social" ->
    // "RAZAOSOCIAL").
    static QString normalizar(const QString& nome);
    // How alike a source column's name is to a destination name, 0 to 100, after normalising:
    // the larger of the edit-distance ratio and an affix score. A column that is the beginning of
    // the destination name (cut short, as dBASE's 10-character names are) and covers 60% of it at
    // least scores from 92 up; one that begins or ends with the destination name scores from 75
    // up, reaching pontosMinimos when it is half the column; both grow with the share of the
    // longer name the shorter covers. Names shorter than 4 characters score only when equal.
    static int semelhanca(const QString& origem, const QString& destino);

    // The proposals for destination table `tabelaDestino` ("Clientes", "estoque", ...; case
    // ignored) among `camposDestino`, from columns `camposOrigem` of source table `tabelaOrigem`.
    // Fields and columns already tied in `existentes` (may be null) are left out, and so are the
    // fields whose setters ignore the value (ATIVO, OPERADOR, TIPO...). Each field and
    // each column is proposed at most once; the answer follows the order of `camposDestino`.
    static std::vector<TSugestao> sugerir(const QString& tabelaDestino, const QStringList& camposDestino,
                                          const QString& tabelaOrigem, const QStringList& camposOrigem,
                                          const TAssocia* existentes = nullptr);
    // The same over the fields the association page offers for that table (the prototypes'
    // published properties) and its set's ties. Empty for a name that is none of the seven or
    // before the prototypes exist.
    static std::vector<TSugestao> sugerir(const TPrototipos& prototipos, const QString& tabelaDestino,
                                          const QString& tabelaOrigem, const QStringList& camposOrigem);

    // Adds the accepted proposals to `conjunto` as plain column ties of `tabelaOrigem`, skipping
    // any whose field or column got tied meanwhile. Answers how many went in. A refusal of the
    // set (another source table) reaches the caller before anything is added.
    static int aplicar(TAssocia& conjunto, const QString& tabelaOrigem, const std::vector<TSugestao>& aceitas);
};
