/*
 * Turns property values between their four kinds, reads and writes properties by name, and renders
 * a main record's statements twice over: as SQL text with literal values (obterSql) and as
 * prepared forms with ":vN" parameters (formasSql plus valoresSql), both in the same statement and
 * column order. gerarInsert resets the sub-record UPDATEs that acrescentarUpdate collects, so it
 * must run before them. formasSql and valoresSql walk the same properties with the same skip
 * rules, which keeps each parameter number matched to its value. The remaining functions walk
 * properties for display, column lists, the rejects grid and record comparison.
 */
#include "records/UBaseClass.h"

#include "platform/ErrosMotor.h"

#include <QRegularExpression>

#include "platform/SqlTexto.h"

#include "records/UAssociacoes.h"
#include "records/UConstantes.h"
#include "records/UFuncoes.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Line break of listarCampos and listarValores.
const QString crlf = QStringLiteral("\r\n");

// ERRO and the two additional-data lists are never written as columns; the comparison is
// lowercased, so "ERRO" matches as well.
bool eCampoInterno(const QString& nome) {
    const QString minusculo = nome.toLower();
    return minusculo == QLatin1String("listatitulosadicionais") || minusculo == QLatin1String("listadadosadicionais") ||
           minusculo == QLatin1String("erro");
}

// Fields the association page does not offer: the record fills them by itself, or they share
// their source with a field of the main record.
QString listaOmissao(const QString& nomeClasse) {
    // Keys are lowercased class names. Each value starts and ends with ';' so camposDe can look
    // for ";NAME;": ";NOME;" then cannot match inside ";NOMEX;".
    static const QHash<QString, QString> listas = {
        {QStringLiteral("testoqueadicionais"),
         QStringLiteral(";BARRAS;NOME;ULTIMA_COMPRA;ULTIMA_VENDA;ULTIMO_PRECO;CUSTO_MEDIO;"
                        "TRIBUTACAO;CONTROLADO;CODIGO_CONTABIL;COD_FORNECEDOR;TECNICO;TIPOISSQN;"
                        "TIPO_UND;ULTIMA_ALTERACAO;TOTALIZADOR;")},
        {QStringLiteral("testoque"),
         QStringLiteral(";FONTE_BARRAS;PADRAO_BARRAS;UND_C;FATOR;USA_GRADE;QTD_CON;QTD_PED;QTD_OS;"
                        "PRECO_REV;PRECO_PZ_REV;USA_INDICE;ATIVO;SELECIONA;QTD_PARCELAS;TIPO;"
                        "USA_UF;OPERADOR;USA_SERIAL;QTD_CMD;TABELA_PRECO;QTD_PED_COMPRA;")},
        {QStringLiteral("tclienteenderecos"), QStringLiteral(";UF;")},
        {QStringLiteral("tfornecedorenderecos"), QStringLiteral(";UF;")},
        {QStringLiteral("tfornecedores"), QStringLiteral(";ATIVO;OPERADOR;A_PAGAR;ATRASADO;PAGO;JUROS;")},
        {QStringLiteral("tgrupos"), QStringLiteral(";GRUPO;CONTROLE;IMPRESSORA_GRUPO;IMPRESSORA_AVANCO;")},
        {QStringLiteral("tseriais"), QStringLiteral(";GRUPO;")},
    };
    // A class without an entry gets an empty string, and camposDe then omits nothing.
    return listas.value(nomeClasse.toLower());
}

}  // namespace

// ---- value conversions ----

int valorComoInteiro(const TValor& valor) {
    // A double is truncated toward zero (12.9 gives 12, -3.7 gives -3); NaN, infinity or a
    // magnitude beyond the int range gives 0.
    if (const int* v = std::get_if<int>(&valor)) return *v;
    if (const double* v = std::get_if<double>(&valor)) {
        if (!std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<int>::max()) return 0;
        return static_cast<int>(*v);
    }
    if (const QString* v = std::get_if<QString>(&valor)) {
        bool ok = false;
        // Blanks around the text are ignored (" 42 " gives 42); text that does not parse, such as
        // "4,2", gives 0, as does a date.
        const int n = v->trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

double valorComoFlutuante(const TValor& valor) {
    if (const double* v = std::get_if<double>(&valor)) return *v;
    if (const int* v = std::get_if<int>(&valor)) return *v;
    if (const QString* v = std::get_if<QString>(&valor)) {
        double d = 0;
        // Text is read by converterTextoDecimal, and 0 is returned when it answers false; a date
        // also gives 0.
        return converterTextoDecimal(*v, &d) ? d : 0;
    }
    return 0;
}

QString valorComoTexto(const TValor& valor) {
    if (const QString* v = std::get_if<QString>(&valor)) return *v;
    if (const int* v = std::get_if<int>(&valor)) return QString::number(*v);
    if (const double* v = std::get_if<double>(&valor)) return exibirDecimal(*v);
    // QDateTime is the only alternative left here, so std::get cannot miss.
    return exibirData(std::get<QDateTime>(valor));
}

QDateTime valorComoData(const TValor& valor) {
    if (const QDateTime* v = std::get_if<QDateTime>(&valor)) return *v;
    // An int or a double gives an invalid date, the "no date" value.
    if (const QString* v = std::get_if<QString>(&valor)) return converterTextoData(*v);
    return {};
}

std::vector<TPropriedade> juntarPropriedades(std::span<const TPropriedade> herdadas,
                                             std::initializer_list<TPropriedade> proprias) {
    // Inherited entries are copied first, so a derived kind's table keeps the base's ERRO at the
    // front.
    std::vector<TPropriedade> todas(herdadas.begin(), herdadas.end());
    todas.insert(todas.end(), proprias.begin(), proprias.end());
    return todas;
}

// ---- TRegistro ----

TRegistro::~TRegistro() = default;

// A linear, case-insensitive search; the first entry with the name wins.
int TRegistro::indicePropriedade(const QString& nome) const {
    const auto lista = propriedades();
    for (size_t i = 0; i < lista.size(); ++i)
        if (nome.compare(QLatin1String(lista[i].nome), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

TValor TRegistro::obter(const QString& nome) const {
    const int i = indicePropriedade(nome);
    // The message names both the property and the record kind.
    if (i < 0) throw std::out_of_range(("no property " + nome + " in " + nomeClasse()).toStdString());
    const TPropriedade& p = propriedades()[static_cast<size_t>(i)];
    return p.obter(*this);
}

void TRegistro::atribuir(const QString& nome, const TValor& valor) {
    const int i = indicePropriedade(nome);
    if (i < 0) throw std::out_of_range(("no property " + nome + " in " + nomeClasse()).toStdString());
    const TPropriedade& p = propriedades()[static_cast<size_t>(i)];
    p.atribuir(*this, valor);
}

// ---- TBaseClass ----

TBaseClass::TBaseClass()
    : associacoesProprias_(std::make_unique<TAssocia>()), associacoes_(associacoesProprias_.get()) {}

TBaseClass::~TBaseClass() = default;

std::span<const TPropriedade> TBaseClass::propriedadesBase() {
    static const TPropriedade base[] = {TRANSMUTA_PROPRIEDADE(TBaseClass, ERRO)};
    return base;
}

std::span<const TPropriedade> TBaseClass::propriedades() const { return propriedadesBase(); }

// nullptr goes back to the record's own set, so associacoes_ is never left null.
void TBaseClass::definirAssociacoes(TAssocia* conjunto) {
    associacoes_ = conjunto ? conjunto : associacoesProprias_.get();
}

// The skip rule matches camposDe(*this, true), so the values line up one-to-one with the columns
// of montarColunasValores.
QString TBaseClass::montarValores() const {
    QStringList valores;
    for (const TPropriedade& p : propriedades()) {
        if (eCampoInterno(QLatin1String(p.nome))) continue;
        valores << valorSql(p, p.obter(*this));
    }
    return valores.join(QStringLiteral(", "));
}

QString TBaseClass::montarColunasValores() const {
    return QStringLiteral(" (") + camposDe(*this, true).join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           montarValores() + QStringLiteral(");");
}

// Clearing here drops the UPDATEs of an earlier build, so sub-records must be added after this
// call. An INSERT of the record itself is deferred until obterSql; one listing another record is
// rendered at once from that record's current values.
void TBaseClass::gerarInsert(const TBaseClass& registro) {
    atualizacoes_.clear();
    insereProprio_ = &registro == this;
    sqlGerado_ =
        insereProprio_ ? QString() : QStringLiteral("INSERT INTO ") + nomeTabela() + registro.montarColunasValores();
}

// The deferred INSERT uses the values held now; each UPDATE uses the copy of its sub-record taken
// when it was added.
QString TBaseClass::obterSql() const {
    QString texto =
        insereProprio_ ? QStringLiteral("INSERT INTO ") + nomeTabela() + montarColunasValores() : sqlGerado_;
    for (const auto& [tabela, subregistro] : atualizacoes_)
        texto += QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + montarAtribuicoes(*subregistro) +
                 QStringLiteral(" WHERE CODIGO = ") + QString::number(subregistro->codigoPrincipal()) +
                 QStringLiteral("; ");
    return texto;
}

namespace {

// The parameter in the place of a rendered value: the same cast, so the destination converts a
// bound value exactly as it converts the literal (a number is rounded to 4 decimals first, then
// to the column).
QString parametroSql(const TPropriedade& p, int numero) {
    // The caller supplies the number, so parameter names keep counting across every statement of
    // the record.
    const QString nome = QStringLiteral(":v") + QString::number(numero);
    switch (p.tipo) {
    case TTipoPropriedade::Inteiro: return QStringLiteral("CAST(") + nome + QStringLiteral(" AS INTEGER)");
    case TTipoPropriedade::Texto: return nome;
    case TTipoPropriedade::Flutuante: break;
    }
    // A date goes uncast, so an invalid date can be bound as NULL.
    if (p.data) return nome;
    return QStringLiteral("CAST(") + nome + QStringLiteral(" AS NUMERIC(15,4))");
}

}  // namespace

QVariant valorParametro(const TPropriedade& propriedade, const TValor& valor) {
    switch (propriedade.tipo) {
    case TTipoPropriedade::Inteiro: return QVariant(qint64(valorComoInteiro(valor)));
    case TTipoPropriedade::Texto: return QVariant(valorComoTexto(valor));
    case TTipoPropriedade::Flutuante: break;
    }
    if (propriedade.data) {
        const QDateTime data = valorComoData(valor);
        // An unfilled date becomes a null QVariant, just as valorSql writes NULL.
        return dataPreenchida(data) ? QVariant(data.date()) : QVariant();
    }
    // The digits the text would carry: exact, never a double on the way. Values the text writes
    // with an exponent (beyond 1E15 or below 1E-5) are doubles there too.
    const double numero = valorComoFlutuante(valor);
    // The value goes through the same text valorSql writes, so the bound decimal carries the
    // literal's digits. When that text does not parse, the double itself is bound, and a
    // non-finite one becomes 0.0.
    if (const auto exato = Decimal::parse(textoNumeroGeral(numero))) return QVariant::fromValue(*exato);
    return QVariant(std::isfinite(numero) ? numero : 0.0);
}

QStringList TBaseClass::formasSql() const {
    // An INSERT of another record's columns has no values this record could bind.
    if (!insereProprio_) throw std::logic_error("formasSql: the INSERT lists another record");
    // One counter for all statements. With three columns and one sub-record of two properties, the
    // INSERT takes :v0 to :v2, the UPDATE takes :v3 and :v4, and its WHERE code takes :v5.
    int numero = 0;
    QStringList colunas;
    QStringList parametros;
    for (const TPropriedade& p : propriedades()) {
        if (eCampoInterno(QLatin1String(p.nome))) continue;
        colunas << p.nomeTexto();
        parametros << parametroSql(p, numero++);
    }
    QStringList formas{QStringLiteral("INSERT INTO ") + nomeTabela() + QStringLiteral(" (") +
                       colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       parametros.join(QStringLiteral(", ")) + QStringLiteral(")")};
    for (const auto& [tabela, subregistro] : atualizacoes_) {
        QStringList itens;
        for (const TPropriedade& p : subregistro->propriedades()) {
            // Sub-records skip only ERRO, as montarAtribuicoes does, so the text form and the
            // prepared form list the same assignments.
            if (QLatin1String(p.nome).compare(QLatin1String("erro"), Qt::CaseInsensitive) == 0) continue;
            itens << p.nomeTexto() + QStringLiteral(" = ") + parametroSql(p, numero++);
        }
        formas << QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + itens.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE CODIGO = :v") + QString::number(numero++);
    }
    return formas;
}

// The order is that of formasSql: main values, then each sub-record's values followed by its code,
// the last parameter of its UPDATE.
void TBaseClass::valoresSql(std::vector<QVariant>& valores) const {
    valores.clear();
    for (const TPropriedade& p : propriedades()) {
        if (eCampoInterno(QLatin1String(p.nome))) continue;
        valores.push_back(valorParametro(p, p.obter(*this)));
    }
    for (const auto& [tabela, subregistro] : atualizacoes_) {
        for (const TPropriedade& p : subregistro->propriedades()) {
            if (QLatin1String(p.nome).compare(QLatin1String("erro"), Qt::CaseInsensitive) == 0) continue;
            valores.push_back(valorParametro(p, p.obter(*subregistro)));
        }
        valores.push_back(QVariant(qint64(subregistro->codigoPrincipal())));
    }
}

// Class name, then ";" and the table of each UPDATE in order. Records of one kind with the same
// sub-tables get one key and therefore share their prepared forms.
QString TBaseClass::chaveFormas() const {
    QString chave = nomeClasse();
    for (const auto& atualizacao : atualizacoes_) chave += QLatin1Char(';') + atualizacao.first;
    return chave;
}

// The source SELECT comes from whichever association set is in use, owned or borrowed.
QString TBaseClass::montarSelectOrigem() const { return associacoes_->montarSelectOrigem(); }

QString TBaseClass::montarSelectMaxCodigo() const { return QStringLiteral("select max(codigo) from ") + nomeTabela(); }

QString TBaseClass::montarReinicioSequencia() const { return {}; }

// Captures the first run of non-blank characters after the word SEQUENCE; the base restart text is
// empty, so the answer here is empty.
QString TBaseClass::nomeSequencia() const {
    static const QRegularExpression sequencia(QStringLiteral("SEQUENCE\\s+(\\S+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    return sequencia.match(montarReinicioSequencia()).captured(1);
}

// The last two properties must carry exactly these names, case included, and in this order.
bool TBaseClass::temListasAdicionais() const {
    const auto lista = propriedades();
    if (lista.size() < 2) return false;
    return QLatin1String(lista[lista.size() - 2].nome) == QLatin1String("listaTitulosAdicionais") &&
           QLatin1String(lista[lista.size() - 1].nome) == QLatin1String("listaDadosAdicionais");
}

// ---- property walks ----

QStringList camposDe(const TRegistro& registro, bool todos) {
    const QString omissao = todos ? QString() : listaOmissao(registro.nomeClasse());
    QStringList nomes;
    for (const TPropriedade& p : registro.propriedades()) {
        const QString nome = p.nomeTexto();
        if (eCampoInterno(nome)) continue;
        // The name is wrapped in ';' before the search, and case is ignored.
        if (!omissao.isEmpty() && omissao.contains(QLatin1Char(';') + nome + QLatin1Char(';'), Qt::CaseInsensitive))
            continue;
        nomes << nome;
    }
    return nomes;
}

QString listarCampos(const TRegistro& registro, bool todos) { return camposDe(registro, todos).join(crlf); }

QStringList valoresDe(const TRegistro& registro) {
    QStringList valores;
    // Unlike camposDe, nothing is skipped: ERRO comes first and the lists come last.
    for (const TPropriedade& p : registro.propriedades()) valores << valorExibicao(p, p.obter(registro));
    return valores;
}

QString listarValores(const TRegistro& registro) {
    QString texto;
    // The last value gets a CR LF too, unlike listarCampos.
    for (const QString& valor : valoresDe(registro)) texto += valor + crlf;
    return texto;
}

QString textoSql(const QString& texto) { return sqlLiteral(texto); }

QString valorSql(const TPropriedade& propriedade, const TValor& valor) {
    switch (propriedade.tipo) {
    // An integer becomes CAST(n AS INTEGER). A text becomes a quoted literal. A date becomes
    // 'yyyy/MM/dd', or NULL when not filled. Any other floating value becomes CAST(text AS
    // NUMERIC(15,4)).
    case TTipoPropriedade::Inteiro:
        return QStringLiteral("CAST(") + QString::number(valorComoInteiro(valor)) + QStringLiteral(" AS INTEGER)");
    case TTipoPropriedade::Texto: return textoSql(valorComoTexto(valor));
    case TTipoPropriedade::Flutuante: break;
    }
    if (propriedade.data) {
        const QDateTime data = valorComoData(valor);
        if (!dataPreenchida(data)) return QStringLiteral("NULL");
        return QLatin1Char('\'') + data.date().toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('\'');
    }
    return QStringLiteral("CAST(") + textoNumeroGeral(valorComoFlutuante(valor)) + QStringLiteral(" AS NUMERIC(15,4))");
}

QString valorExibicao(const TPropriedade& propriedade, const TValor& valor) {
    switch (propriedade.tipo) {
    case TTipoPropriedade::Inteiro: return QString::number(valorComoInteiro(valor));
    case TTipoPropriedade::Texto: return valorComoTexto(valor);
    case TTipoPropriedade::Flutuante: break;
    }
    if (propriedade.data) return exibirData(valorComoData(valor));
    return exibirDecimal(valorComoFlutuante(valor));
}

QString montarAtribuicoes(const TRegistro& subregistro) {
    QStringList itens;
    for (const TPropriedade& p : subregistro.propriedades()) {
        // ERRO is dropped by its exact name, case ignored; the other properties all become NAME =
        // value.
        if (QLatin1String(p.nome).compare(QLatin1String("erro"), Qt::CaseInsensitive) == 0) continue;
        itens << p.nomeTexto() + QStringLiteral(" = ") + valorSql(p, p.obter(subregistro));
    }
    return itens.join(QStringLiteral(", "));
}

QStringList dividirItens(const QString& lista) {
    // An empty list answers no items rather than one empty item.
    if (lista.isEmpty()) return {};
    QStringList itens = lista.split(UConstantes::separadorItens);
    // Only one trailing separator is dropped: "A<,>B<,>" gives A and B.
    if (lista.endsWith(UConstantes::separadorItens)) itens.removeLast();
    return itens;
}

// Every item, the last included, ends with the separator, so dividirItens returns exactly the
// names and values put in.
void preencherListasAdicionais(TBaseClass& principal, std::initializer_list<const TRegistro*> subregistros) {
    QString titulos;
    QString dados;
    for (const TRegistro* sub : subregistros) {
        const auto lista = sub->propriedades();
        for (const TPropriedade& p : lista) {
            if (eCampoInterno(p.nomeTexto())) continue;
            titulos += p.nomeTexto() + UConstantes::separadorItens;
            dados += valorExibicao(p, p.obter(*sub)) + UConstantes::separadorItens;
        }
    }
    principal.atribuir(QStringLiteral("listaTitulosAdicionais"), titulos);
    principal.atribuir(QStringLiteral("listaDadosAdicionais"), dados);
}

void preencherGridErros(std::span<TBaseClass* const> registros, TGrade& grade) {
    // With no records, the grid is left as it was.
    if (registros.empty()) return;
    // Old cells are blanked before the size changes, so no text from an earlier, larger fill
    // remains visible.
    for (int linha = 0; linha < grade.contarLinhas(); ++linha)
        for (int coluna = 0; coluna < grade.contarColunas(); ++coluna) grade.definirCelula(coluna, linha, QString());

    // Titles come from the first record alone, so every record is taken to be of its kind.
    const TBaseClass& primeiro = *registros.front();
    const bool comListas = primeiro.temListasAdicionais();
    QStringList titulos{QStringLiteral("Erro")};
    titulos << camposDe(primeiro, true);
    // The additional titles follow the field names, in the order of the data items.
    if (comListas) titulos << dividirItens(valorComoTexto(primeiro.obter(QStringLiteral("listaTitulosAdicionais"))));

    grade.definirLinhasFixas(1);
    grade.definirColunas(static_cast<int>(titulos.size()));
    grade.definirLinhas(static_cast<int>(registros.size()) + 1);
    for (int i = 0; i < titulos.size(); ++i)
        grade.definirCelula(i, 0, titulos[i].isEmpty() ? QStringLiteral(" ") : titulos[i]);

    for (size_t r = 0; r < registros.size(); ++r) {
        const TBaseClass& registro = *registros[r];
        // Values go cell by cell, so a value holding a line break keeps to its own cell.
        QStringList valores = valoresDe(registro);
        // The last two values are the title list and the data list. The data list is split into
        // cells and the title list is dropped, so the cells match the title row.
        if (comListas && valores.size() >= 2) {
            const QString dados = valores.takeLast();
            valores.removeLast();
            valores << dividirItens(dados);
        }
        // The engine's refusal in the program's words, its own text kept after them.
        if (!valores.isEmpty()) valores[0] = traduzirErroMotor(valores[0]);
        for (int i = 0; i < valores.size(); ++i) grade.definirCelula(i, static_cast<int>(r) + 1, valores[i]);
    }
    // Gives the error column a width of 700.
    grade.definirLarguraColuna(0, 700);
}

void preencherGridErros(const std::vector<std::shared_ptr<TBaseClass>>& registros, TGrade& grade) {
    // Borrows the raw pointers; the vector keeps ownership for the whole call.
    std::vector<TBaseClass*> lista;
    lista.reserve(registros.size());
    for (const auto& r : registros) lista.push_back(r.get());
    preencherGridErros(std::span<TBaseClass* const>(lista), grade);
}

// Values are compared as rendered SQL. Two dates on the same day are therefore equal whatever
// their time, and an integer compares after conversion to int.
bool registrosIguais(const TRegistro& a, const TRegistro& b) {
    if (a.nomeClasse() != b.nomeClasse()) return false;
    const auto pa = a.propriedades();
    const auto pb = b.propriedades();
    if (pa.size() != pb.size()) return false;
    for (size_t i = 0; i < pa.size(); ++i)
        if (valorSql(pa[i], pa[i].obter(a)) != valorSql(pb[i], pb[i].obter(b))) return false;
    return true;
}
