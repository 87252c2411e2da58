/*
 * Keeps, per thread, the innermost open collection, and the account each association set builds
 * from what collections gather. A TColetaAlteracoes makes itself current when built and restores
 * the one it hid when destroyed, so anotarAlteracao always reaches the innermost one. Its items
 * are taken out with retirar and handed to TAlteracoes as a TAlteracoesRegistro. contarGravado
 * adds them to the written counts and fills example slots. guardarRecusado counts them as refused
 * and keeps the record until retirarRecusados undoes those counts for a retry.
 */
#include "records/UAlteracoes.h"

namespace {

// One chain per thread, so converters on different threads never see each other's collections;
// nullptr while none is open here.
thread_local TColetaAlteracoes* coletaAtual = nullptr;

// Table names come from one set of constants, so the same text data meets again and again;
// equal texts from elsewhere still match.
bool mesmaTabela(const QString& a, const QString& b) { return a.constData() == b.constData() || a == b; }

}  // namespace

QString descreverAlteracao(TTipoAlteracao tipo) {
    switch (tipo) {
    case TTipoAlteracao::TextoCortado: return QStringLiteral("texto cortado na largura da coluna");
    case TTipoAlteracao::ApostrofosRemovidos: return QStringLiteral("apóstrofos removidos");
    case TTipoAlteracao::TelefoneFormatado: return QStringLiteral("telefone reformatado");
    case TTipoAlteracao::TelefoneEsvaziado: return QStringLiteral("telefone sem dígitos gravado vazio");
    case TTipoAlteracao::DocumentoFormatado: return QStringLiteral("documento reformatado");
    case TTipoAlteracao::DocumentoInvalido: return QStringLiteral("documento inválido descartado");
    case TTipoAlteracao::DocumentoMovido: return QStringLiteral("documento levado à outra coluna (CPF/CNPJ)");
    case TTipoAlteracao::FisJurDerivado: return QStringLiteral("pessoa jurídica deduzida do CNPJ");
    case TTipoAlteracao::NumeroIlegivel: return QStringLiteral("número ilegível gravado como 0");
    case TTipoAlteracao::NumeroNegativo: return QStringLiteral("número negativo gravado como 0");
    case TTipoAlteracao::NumeroSomenteDigitos: return QStringLiteral("número lido só pelos dígitos");
    case TTipoAlteracao::DataIlegivel: return QStringLiteral("data ilegível gravada vazia");
    case TTipoAlteracao::CodigoRenumerado: return QStringLiteral("código zero ou ilegível renumerado");
    case TTipoAlteracao::ValorPadrao: return QStringLiteral("valor vazio trocado pelo padrão");
    case TTipoAlteracao::SituacaoRecodificada: return QStringLiteral("situação tributária recodificada");
    }
    // Reached only for a value outside the enumeration, which gives an empty text.
    return {};
}

// Refused records are forgotten too, so a later retirarRecusados hands back nothing.
void TAlteracoes::limpar() {
    contagens_.clear();
    recusados_.clear();
}

// Linear scan in first-seen order. The column is compared as text, so the same name reached
// through a different pointer still finds the entry.
const TAlteracoes::Contagem* TAlteracoes::procurar(const QString& tabela, const char* coluna,
                                                   TTipoAlteracao tipo) const {
    for (const Contagem& c : contagens_)
        if (c.tipo == tipo && mesmaTabela(c.tabela, tabela) && c.coluna == QLatin1String(coluna)) return &c;
    return nullptr;
}

TAlteracoes::Contagem& TAlteracoes::entrada(const QString& tabela, const char* coluna, TTipoAlteracao tipo) {
    // The entry lives in this object's own vector and is reached through a non-const method. A
    // later new entry may reallocate the vector, so the reference holds only until then.
    if (const Contagem* c = procurar(tabela, coluna, tipo)) return const_cast<Contagem&>(*c);
    // The column is copied into a QString, so the entry does not depend on the pointer it was
    // given.
    contagens_.push_back(Contagem{tabela, QString::fromLatin1(coluna), tipo, 0, 0, {}});
    return contagens_.back();
}

void TAlteracoes::contarGravado(const TAlteracoesRegistro& alteracoes) {
    for (const TAlteracao& a : alteracoes.itens) {
        Contagem& c = entrada(a.tabela, a.coluna, a.tipo);
        ++c.gravadas;
        // Texts are kept only when the item carried them and a slot is free. With maximoExemplos
        // 3, a fourth record still counts but adds no example.
        if (a.comExemplo && static_cast<int>(c.exemplos.size()) < maximoExemplos)
            c.exemplos.push_back({a.origem, a.gravado, alteracoes.codigo});
    }
}

void TAlteracoes::guardarRecusado(const TAlteracoesRegistro& alteracoes) {
    // Refused changes add no examples; the whole record is kept, in arrival order.
    for (const TAlteracao& a : alteracoes.itens) ++entrada(a.tabela, a.coluna, a.tipo).recusadas;
    recusados_.push_back(alteracoes);
}

std::vector<TAlteracoesRegistro> TAlteracoes::retirarRecusados() {
    // Those rows are on their way again: what becomes of them is counted anew.
    for (const TAlteracoesRegistro& r : recusados_)
        for (const TAlteracao& a : r.itens) --entrada(a.tabela, a.coluna, a.tipo).recusadas;
    std::vector<TAlteracoesRegistro> retirados;
    // The swap leaves recusados_ empty for the next refusals.
    retirados.swap(recusados_);
    return retirados;
}

bool TAlteracoes::querExemplo(const QString& tabela, const char* coluna, TTipoAlteracao tipo) const {
    const Contagem* c = procurar(tabela, coluna, tipo);
    // A kind not yet seen wants examples. Only written rows fill slots, so refused rows never use
    // one up.
    return !c || static_cast<int>(c->exemplos.size()) < maximoExemplos;
}

std::vector<TAlteracoes::Contagem> TAlteracoes::contagens() const {
    std::vector<Contagem> resultado;
    for (const Contagem& c : contagens_)
        if (c.gravadas > 0 || c.recusadas > 0) resultado.push_back(c);
    return resultado;
}

// Zero-count entries make the account read as empty.
bool TAlteracoes::vazio() const { return contagens().empty(); }

// Collections must be destroyed in the reverse order of their construction: the destructor
// restores whatever this one hid.
TColetaAlteracoes::TColetaAlteracoes(const TAlteracoes& conta) : conta_(conta), anterior_(coletaAtual) {
    coletaAtual = this;
}

TColetaAlteracoes::~TColetaAlteracoes() { coletaAtual = anterior_; }

TColetaAlteracoes* TColetaAlteracoes::atual() { return coletaAtual; }

bool TColetaAlteracoes::querExemplo(const QString& tabela, const char* coluna, TTipoAlteracao tipo) const {
    return conta_.querExemplo(tabela, coluna, tipo);
}

void TColetaAlteracoes::anotar(const QString& tabela, const char* coluna, TTipoAlteracao tipo, const QString& origem,
                               const QString& gravado) {
    TAlteracao a;
    a.tabela = tabela;
    a.coluna = coluna;
    a.tipo = tipo;
    // Asked when the change is seen, so texts are copied only while the account still wants them;
    // contarGravado caps the slots again when the record is counted.
    if (conta_.querExemplo(tabela, coluna, tipo)) {
        a.origem = origem;
        a.gravado = gravado;
        a.comExemplo = true;
    }
    itens_.push_back(std::move(a));
}

std::vector<TAlteracao> TColetaAlteracoes::retirar() {
    std::vector<TAlteracao> itens;
    // Leaves the collection empty for the next record.
    itens.swap(itens_);
    return itens;
}

void anotarCorte(const QString& tabela, const char* coluna, const QString& valor, const QString& gravado) {
    // Only a value that got shorter is noted: "ABCDEF" stored as "ABCD" counts, a value that fit
    // does not.
    if (contandoAlteracoes() && gravado.size() < valor.size())
        anotarAlteracao(tabela, coluna, TTipoAlteracao::TextoCortado, valor, gravado);
}
