#pragma once

// The base of the destination records and everything that walks their properties: the column
// and value lists, the SQL text of INSERT and UPDATE statements, the display values and the
// rejects grid.
//
// A record kind describes its properties in one static table (name, kind, date flag, getter,
// setter) in declaration order, inherited properties first. Property names are the destination
// columns, so nothing else in the program lists a table's columns.
//
// A property whose getter answers a constant and whose setter does nothing is filled by the
// record itself: the value a reader or the grid gives it is ignored.

#include "records/UAlteracoes.h"
#include "records/UGrade.h"

#include "platform/Db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

class TAssocia;
class TRegistro;

enum class TTipoPropriedade { Inteiro, Flutuante, Texto };

// A property value: integer, floating, text, or date-time (invalid for "no date").
using TValor = std::variant<int, double, QString, QDateTime>;

struct TPropriedade {
    const char* nome;
    TTipoPropriedade tipo;
    bool data;  // a floating property whose declared type is a date
    TValor (*obter)(const TRegistro&);
    void (*atribuir)(TRegistro&, const TValor&);

    QString nomeTexto() const { return QString::fromLatin1(nome); }
};

// Conversions used when a value of another kind is given to a setter: texts are read as the
// program shows numbers and dates (12,5 and dd/mm/yyyy).
int valorComoInteiro(const TValor& valor);
double valorComoFlutuante(const TValor& valor);
QString valorComoTexto(const TValor& valor);
QDateTime valorComoData(const TValor& valor);

namespace registros_detalhe {

template <class>
struct TracosObter;
template <class R, class T>
struct TracosObter<T (R::*)() const> {
    using Classe = R;
    using Tipo = std::remove_cvref_t<T>;
};

template <class T>
T converter(const TValor& valor) {
    if constexpr (std::is_same_v<T, int>)
        return valorComoInteiro(valor);
    else if constexpr (std::is_same_v<T, double>)
        return valorComoFlutuante(valor);
    else if constexpr (std::is_same_v<T, QString>)
        return valorComoTexto(valor);
    else
        return valorComoData(valor);
}

template <class T>
constexpr TTipoPropriedade tipoDe() {
    if constexpr (std::is_same_v<T, int>)
        return TTipoPropriedade::Inteiro;
    else if constexpr (std::is_same_v<T, QString>)
        return TTipoPropriedade::Texto;
    else
        return TTipoPropriedade::Flutuante;
}

}  // namespace registros_detalhe

// One table entry from a getter and a setter of a record class.
template <auto Obter, auto Atribuir>
TPropriedade propriedadeDe(const char* nome) {
    using Tracos = registros_detalhe::TracosObter<decltype(Obter)>;
    using R = typename Tracos::Classe;
    using T = typename Tracos::Tipo;
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, QString> ||
                  std::is_same_v<T, QDateTime>);
    return TPropriedade{
        nome, registros_detalhe::tipoDe<T>(), std::is_same_v<T, QDateTime>,
        [](const TRegistro& r) -> TValor { return (static_cast<const R&>(r).*Obter)(); },
        [](TRegistro& r, const TValor& v) { (static_cast<R&>(r).*Atribuir)(registros_detalhe::converter<T>(v)); }};
}

// The entry of property NOME of a class with accessors NOME() and setNOME(): the name is written
// once, so the column name and the accessors cannot drift apart.
#define TRANSMUTA_PROPRIEDADE(Classe, NOME) propriedadeDe<&Classe::NOME, &Classe::set##NOME>(#NOME)

// Inherited properties first, then the kind's own.
std::vector<TPropriedade> juntarPropriedades(std::span<const TPropriedade> herdadas,
                                             std::initializer_list<TPropriedade> proprias);

// Anything with published properties: main records and sub-records.
class TRegistro {
public:
    virtual ~TRegistro();
    // The class name (TCliente, TEstoqueAdicionais, ...); it selects the omission list.
    virtual QString nomeClasse() const = 0;
    virtual std::span<const TPropriedade> propriedades() const = 0;
    // The destination table the record's properties are columns of (empty for kinds without one).
    virtual QString nomeTabela() const { return {}; }

    // Position of a property by name, case ignored; -1 when the kind has none.
    int indicePropriedade(const QString& nome) const;
    // Read or write a property by name through its getter or setter (and its rules).
    // Unknown names throw std::out_of_range.
    TValor obter(const QString& nome) const;
    void atribuir(const QString& nome, const TValor& valor);
};

// A record of a sub-table (additional data, addresses): it has no ERRO and is written as an
// UPDATE of the row with its main record's code.
class TSubRegistro : public TRegistro {
public:
    int codigoPrincipal() const { return codigoPrincipal_; }
    void setCodigoPrincipal(int valor) { codigoPrincipal_ = valor; }

private:
    int codigoPrincipal_ = 0;
};

// The base of the main records. Each one carries the SQL text it rendered and an association set:
// its own, created with it, or one lent by a converter.
class TBaseClass : public TRegistro {
public:
    TBaseClass();
    ~TBaseClass() override;
    TBaseClass(const TBaseClass&) = delete;
    TBaseClass& operator=(const TBaseClass&) = delete;

    QString ERRO() const { return ERRO_; }
    void setERRO(const QString& valor) { ERRO_ = valor; }

    QString nomeClasse() const override { return QStringLiteral("TBaseClass"); }
    std::span<const TPropriedade> propriedades() const override;
    // The properties every main record inherits (ERRO).
    static std::span<const TPropriedade> propriedadesBase();

    // SQL value list of the record: one rendered value per column, joined by ", ".
    QString montarValores() const;
    // " (" + columns + ") VALUES (" + values + ");"
    QString montarColunasValores() const;

    // The record's SQL: "INSERT INTO " + table + the column and value lists of `registro`, then
    // the UPDATE of each sub-record added since. The text is rendered when asked for (it is what
    // messages and the rejects show), from the values the record holds then; the writer binds
    // the same values to the prepared form below instead.
    void gerarInsert(const TBaseClass& registro);
    void gerarInsert() { gerarInsert(*this); }
    QString obterSql() const;

    // The record's statements in prepared form, in the order of obterSql(): the INSERT, then one
    // UPDATE per sub-record, each value replaced by a ":vN" parameter under the same cast the
    // text gives it. Records of one kind with the same sub-records have the same forms.
    QStringList formasSql() const;
    // The parameters of formasSql(), statement after statement: integers as integers, texts as
    // texts, numbers exact (the digits the text shows), dates as dates, no date as NULL.
    void valoresSql(std::vector<QVariant>& valores) const;
    // A key that is equal for records with equal formasSql().
    QString chaveFormas() const;

    // The full error of a refused record (message, the SQL that failed, the server's codes);
    // nullptr while it is not refused.
    const DbError* falha() const { return falha_.get(); }
    void definirFalha(const DbError& erro) { falha_ = std::make_shared<const DbError>(erro); }

    // Texts of the table as a whole.
    virtual QString montarSelectOrigem() const;
    virtual QString montarSelectMaxCodigo() const;
    virtual QString montarReinicioSequencia() const;
    // The sequence the restart above names ("" when the table has none).
    QString nomeSequencia() const;

    // What the rules changed while the record was built (kept by the converter until the
    // destination took or refused the record).
    const TAlteracoesRegistro& alteracoes() const { return alteracoes_; }
    void definirAlteracoes(TAlteracoesRegistro alteracoes) { alteracoes_ = std::move(alteracoes); }

    // The association set in use: the record's own unless a borrowed one was given.
    TAssocia* associacoes() const { return associacoes_; }
    // Lends a set (not owned); nullptr goes back to the record's own set.
    void definirAssociacoes(TAssocia* conjunto);

    // True when the kind ends with listaTitulosAdicionais and listaDadosAdicionais.
    bool temListasAdicionais() const;

protected:
    // Adds "UPDATE " + tabela + " SET " + assignments + " WHERE CODIGO = " + code + "; " to the
    // record's SQL; the record keeps a copy of the sub-record to render and bind it.
    template <class S>
    void acrescentarUpdate(const QString& tabela, const S& subregistro) {
        atualizacoes_.push_back({tabela, std::make_shared<const S>(subregistro)});
    }

private:
    // Set when the INSERT lists another record's columns (rendered at once, never prepared).
    QString sqlGerado_;
    bool insereProprio_ = false;
    std::vector<std::pair<QString, std::shared_ptr<const TSubRegistro>>> atualizacoes_;
    std::shared_ptr<const DbError> falha_;
    TAlteracoesRegistro alteracoes_;
    QString ERRO_;
    std::unique_ptr<TAssocia> associacoesProprias_;
    TAssocia* associacoes_ = nullptr;
};

// A record the destination refused, with the database's message.
class TBaseErro {
public:
    TBaseClass* Objeto() const { return objeto_; }
    void setObjeto(TBaseClass* valor) { objeto_ = valor; }
    QString Mensagem() const { return mensagem_; }
    void setMensagem(const QString& valor) { mensagem_ = valor; }

private:
    TBaseClass* objeto_ = nullptr;
    QString mensagem_;
};

// Property names, without ERRO and the two additional-data lists; with `todos` false the fields
// the kind fills by itself (its omission list) are left out too.
QStringList camposDe(const TRegistro& registro, bool todos);
// The same names joined by CR LF, no line break after the last.
QString listarCampos(const TRegistro& registro, bool todos);

// Display value of every property (ERRO and the lists included), in declaration order. Numbers
// show with the decimal comma and 4 decimals, dates as dd/mm/yyyy (empty for no date).
QStringList valoresDe(const TRegistro& registro);
// The same values, each followed by CR LF.
QString listarValores(const TRegistro& registro);

QString valorSql(const TPropriedade& propriedade, const TValor& valor);
// The value bound in the place of valorSql's text (see TBaseClass::valoresSql).
QVariant valorParametro(const TPropriedade& propriedade, const TValor& valor);
QString valorExibicao(const TPropriedade& propriedade, const TValor& valor);
// 'text' with inner single quotes doubled.
QString textoSql(const QString& texto);

// NAME = value items of a sub-record, joined by ", ".
QString montarAtribuicoes(const TRegistro& subregistro);

// Items of an additional-data list; a separator at the very end adds no item.
QStringList dividirItens(const QString& lista);
// Fills listaTitulosAdicionais and listaDadosAdicionais of `principal` with the field names and
// display values of the sub-records, in order, each item followed by "<,>".
void preencherListasAdicionais(TBaseClass& principal, std::initializer_list<const TRegistro*> subregistros);

// Fills the rejects grid: row 0 "Erro" and the field names, one row per record with its message
// and display values; column 0 is 700 pixels wide. `registros` must not be empty.
void preencherGridErros(std::span<TBaseClass* const> registros, TGrade& grade);
void preencherGridErros(const std::vector<std::shared_ptr<TBaseClass>>& registros, TGrade& grade);

// True when both records are of one kind and render every property alike.
bool registrosIguais(const TRegistro& a, const TRegistro& b);
