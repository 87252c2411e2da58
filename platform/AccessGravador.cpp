/*
 * Writes an Access (Jet 4 / ACE) database file page by page, at numero × 4096 bytes, so pages can
 * be written in any order. The constructor truncates the file and sets up the MSysObjects catalog,
 * whose definition sits on page 2. tabela() adds a table, and linha, linhaApagada and linhaMovida
 * append rows to the table added last. Each table fills one open data page at a time and writes it
 * when the next row does not fit; memo and OLE values over 64 bytes go to long-value pages that
 * all tables share. fechar, which the destructor also calls and which runs once, adds the catalog
 * rows, writes every pending page, the usage maps on page 1 and each definition, then header page
 * 0.
 */
#include "platform/AccessGravador.h"

#include "platform/Decimal.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int tamanhoPagina = 4096;
// A data page keeps its row count in bytes 12–13 and its 2-byte row offsets from here on; rows are
// stacked from the page's end downward.
constexpr int inicioLinhas = 14;  // row offsets of a Jet 4 data page
// Pages one bitmap page can mark: 4 header bytes, then (4096 − 4) × 8 = 32736 bits.
constexpr int tamanhoBitmap = (tamanhoPagina - 4) * 8;

// Little-endian; put32 writes the low half first, and the add variants append in the same order.
void put16(QByteArray& b, int pos, quint32 v) {
    b[pos] = char(v & 0xff);
    b[pos + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray& b, int pos, quint32 v) {
    put16(b, pos, v & 0xffff);
    put16(b, pos + 2, v >> 16);
}
void add16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void add32(QByteArray& b, quint32 v) {
    add16(b, v & 0xffff);
    add16(b, v >> 16);
}
void add64(QByteArray& b, quint64 v) {
    add32(b, quint32(v));
    add32(b, quint32(v >> 32));
}

// RC4 key schedule, then each of the n bytes is XORed in place with the keystream; running it
// again with the same key restores the bytes.
void rc4(const quint8* chave, int tamanhoChave, char* dados, int n) {
    quint8 s[256];
    for (int i = 0; i < 256; ++i) s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + chave[i % tamanhoChave]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int k = 0, i = 0, j = 0; k < n; ++k) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        dados[k] = char(quint8(dados[k]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

// Types stored in the row's fixed area; every other type goes to the variable area and gets an
// entry in the row's offset table.
bool fixo(quint8 tipo) {
    switch (tipo) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x0f:
    case 0x10:
    case 0x12:
    case 0x13: return true;
    default: return false;
    }
}

// Type 0x01 takes no bytes because montarLinha keeps its value in the null-mask bit; the default
// of 8 covers 0x05, 0x07, 0x08 and 0x13.
int bytesFixos(const AccessColunaEscrita& c) {
    switch (c.tipo) {
    case 0x01: return 0;
    case 0x02: return 1;
    case 0x03: return 2;
    case 0x04:
    case 0x06:
    case 0x12: return 4;
    case 0x0f: return 16;
    case 0x10: return 17;
    default: return 8;
    }
}

// Byte 0 marks a data page, bytes 4–7 name the owning definition page, and bytes 2–3 hold the free
// space, 4096 − 14 = 4082 on an empty page.
QByteArray paginaDados(quint32 definicao) {
    QByteArray p(tamanhoPagina, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, definicao);
    put16(p, 2, tamanhoPagina - inicioLinhas);
    return p;
}

// Free space of a data page: from the end of its offsets to the start of its last row.
int livre(const QByteArray& p) {
    const int n = quint8(p[12]) | quint8(p[13]) << 8;
    // The 0x1fff mask drops the flags kept in an offset's top bits (0x8000 deleted, 0x4000
    // pointer). The last row added starts lowest, and an empty page counts from 4096, so it has
    // 4082 bytes free.
    const int ultima =
        n == 0 ? tamanhoPagina
               : ((quint8(p[inicioLinhas + 2 * (n - 1)]) | quint8(p[inicioLinhas + 2 * (n - 1) + 1]) << 8) & 0x1fff);
    return ultima - (inicioLinhas + 2 * n);
}

// Puts a row on a page; answers its number there, or -1 when it does not fit.
int porNaPagina(QByteArray& p, const QByteArray& linha, quint16 flags) {
    // The row needs room for itself plus its own 2-byte offset entry.
    if (livre(p) < linha.size() + 2) return -1;
    const int n = quint8(p[12]) | quint8(p[13]) << 8;
    const int ultima = livre(p) + inicioLinhas + 2 * n;
    const int inicio = ultima - int(linha.size());
    std::memcpy(p.data() + inicio, linha.constData(), size_t(linha.size()));
    // A start below 4096 fits in 13 bits, leaving the top bits for the flags.
    put16(p, inicioLinhas + 2 * n, quint32(inicio) | flags);
    put16(p, 12, quint32(n + 1));
    put16(p, 2, quint32(livre(p)));
    return n;
}

}  // namespace

// offsetFixo is a column's place in the fixed area and numeroVariavel its index among variable
// columns (0 for the other kind). paginas lists every data page, moved-row pages included, for the
// usage map, and linhas counts only live rows.
struct AccessGravador::Tabela {
    QString nome;
    std::vector<AccessColunaEscrita> colunas;
    std::vector<int> offsetFixo;
    std::vector<int> numeroVariavel;
    int variaveis = 0;
    quint32 definicao = 0;
    QByteArray aberta;  // the data page being filled
    quint32 paginaAberta = 0;
    std::vector<quint32> paginas;
    qint64 linhas = 0;
};

AccessGravador::AccessGravador(const QString& caminho, int versao) : file_(caminho), versao_(versao) {
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw std::runtime_error("não foi possível criar " + caminho.toStdString());
    // The catalog: the reader asks for these four columns.
    Tabela* catalogo = new Tabela;
    catalogo->nome = QStringLiteral("MSysObjects");
    // definicao() tells the catalog apart from other tables by this page number.
    catalogo->definicao = 2;
    tabelas_.push_back(catalogo);
    // Six columns, but fechar gives the catalog rows five values, so LvProp stays null.
    const std::vector<AccessColunaEscrita> colunas = {
        {QStringLiteral("Id"), 0x04},   {QStringLiteral("ParentId"), 0x04}, {QStringLiteral("Name"), 0x0a, 128},
        {QStringLiteral("Type"), 0x03}, {QStringLiteral("Flags"), 0x04},    {QStringLiteral("LvProp"), 0x0b}};
    catalogo->colunas = colunas;
    // Example layout: Id at 0, ParentId at 4, Name as variable 0, Type at 8, Flags at 10, LvProp
    // as variable 1, which makes a 14-byte fixed area.
    int fixos = 0;
    for (const auto& c : colunas) {
        catalogo->offsetFixo.push_back(fixos);
        catalogo->numeroVariavel.push_back(fixo(c.tipo) ? 0 : catalogo->variaveis++);
        if (fixo(c.tipo)) fixos += bytesFixos(c);
    }
}

AccessGravador::~AccessGravador() {
    // A destructor must not let fechar's exceptions escape; the Tabela objects are owned through
    // the raw pointers in tabelas_.
    try {
        fechar();
    } catch (...) {}
    for (Tabela* t : tabelas_) delete t;
}

// Numbers are handed out in increasing order and reserved at once, even though a page may be
// written much later.
quint32 AccessGravador::novaPagina() { return paginas_++; }

void AccessGravador::gravarPagina(quint32 numero, const QByteArray& pagina) {
    if (!file_.seek(qint64(numero) * tamanhoPagina) || file_.write(pagina) != pagina.size())
        throw std::runtime_error("falha ao gravar o arquivo Access de teste");
}

// Rows written after this call go to this table, so each table's rows must follow its own tabela()
// call.
void AccessGravador::tabela(const QString& nome, const std::vector<AccessColunaEscrita>& colunas) {
    Tabela* t = new Tabela;
    t->nome = nome;
    t->colunas = colunas;
    t->definicao = novaPagina();
    int fixos = 0;
    for (const auto& c : colunas) {
        t->offsetFixo.push_back(fixos);
        t->numeroVariavel.push_back(fixo(c.tipo) ? 0 : t->variaveis++);
        if (fixo(c.tipo)) fixos += bytesFixos(c);
    }
    tabelas_.push_back(t);
}

// Empty text, or text holding U+0000, is stored as plain UTF-16LE. Otherwise the FF FE marker
// starts one-byte mode, and a 0 byte switches modes whenever a character's fit below 256 changes:
// "Aé€" gives FF FE 41 E9 00 AC 20.
QByteArray AccessGravador::textoJet4(const QString& texto) {
    bool compressivel = !texto.isEmpty();
    for (QChar c : texto)
        if (c.unicode() == 0) compressivel = false;
    QByteArray b;
    if (!compressivel) {
        for (QChar c : texto) add16(b, c.unicode());
        return b;
    }
    b.append(char(0xff));
    b.append(char(0xfe));
    bool comprimido = true;
    for (QChar c : texto) {
        const bool cabe = c.unicode() < 256;
        if (cabe != comprimido) {
            b.append('\0');
            comprimido = cabe;
        }
        if (comprimido)
            b.append(char(c.unicode()));
        else
            add16(b, c.unicode());
    }
    return b;
}

// The 12 bytes that head a memo or OLE value, with the value itself inline, on a page of long
// values, or in a chain of such rows.
QByteArray AccessGravador::valorLongo(const QByteArray& dados) {
    // Up to 64 bytes the value is inline: its length flagged 0x80000000, two zero words, then the
    // bytes.
    QByteArray v;
    const quint32 n = quint32(dados.size());
    if (n <= 64) {
        add32(v, n | 0x80000000u);
        add32(v, 0);
        add32(v, 0);
        v += dados;
        return v;
    }
    // When the current LVAL page is full it is written and a new one started, with "LVAL" where a
    // data page names its definition; the answer is page << 8 | row.
    const auto guardar = [this](const QByteArray& linha) -> quint32 {
        if (lval_.isEmpty() || livre(lval_) < linha.size() + 2) {
            if (!lval_.isEmpty()) gravarPagina(paginaLval_, lval_);
            lval_ = paginaDados(0);
            std::memcpy(lval_.data() + 4, "LVAL", 4);
            paginaLval_ = novaPagina();
        }
        const int r = porNaPagina(lval_, linha, 0);
        return paginaLval_ << 8 | quint32(r);
    };
    if (n <= 2000) {
        // Up to 2000 bytes: one row on an LVAL page, its length flagged 0x40000000, then a pointer
        // to that row.
        add32(v, n | 0x40000000u);
        add32(v, guardar(dados));
        add32(v, 0);
        return v;
    }
    // Written from the last piece back, so each piece knows where the next one went.
    constexpr int pedaco = 1500;
    quint32 proximo = 0;
    for (qsizetype fim = dados.size(); fim > 0;) {
        // Each piece starts with a 4-byte pointer to the next (0 for the last). For 3200 bytes the
        // pieces are 3000–3200, then 1500–3000, then 0–1500, and proximo ends up pointing at the
        // first piece.
        const qsizetype inicio = ((fim - 1) / pedaco) * pedaco;
        QByteArray linha;
        add32(linha, proximo);
        linha += dados.mid(inicio, fim - inicio);
        proximo = guardar(linha);
        fim = inicio;
    }
    add32(v, n);
    add32(v, proximo);
    add32(v, 0);
    return v;
}

// A row holds a 2-byte column count, the fixed area, variable data in column order, the offset
// table if there are variable columns, then the null mask with one bit per column.
QByteArray AccessGravador::montarLinha(const Tabela& t, const std::vector<QVariant>& valores) {
    const int n = int(t.colunas.size());
    int fixos = 0;
    for (const auto& c : t.colunas)
        if (fixo(c.tipo)) fixos += bytesFixos(c);
    QByteArray linha;
    add16(linha, quint32(n));
    linha += QByteArray(fixos, '\0');
    QByteArray mascara((n + 7) / 8, '\0');
    // Every variable column records its start even when null, which gives a null value zero
    // length; the extra slot marks the end of the variable data.
    std::vector<int> offsets(size_t(t.variaveis) + 1, 0);
    for (int k = 0; k < n; ++k) {
        const AccessColunaEscrita& c = t.colunas[size_t(k)];
        // Missing trailing values are treated as null.
        const QVariant v = k < int(valores.size()) ? valores[size_t(k)] : QVariant();
        if (!fixo(c.tipo)) offsets[size_t(t.numeroVariavel[size_t(k)])] = int(linha.size());
        if (!v.isValid()) continue;
        if (c.tipo == 0x01) {
            // For booleans the mask bit is the value itself, so false and null both leave it
            // clear.
            if (v.toBool()) mascara[k / 8] = char(quint8(mascara[k / 8]) | (1 << (k % 8)));
            continue;
        }
        mascara[k / 8] = char(quint8(mascara[k / 8]) | (1 << (k % 8)));
        QByteArray b;
        switch (c.tipo) {
        case 0x02: b.append(char(v.toLongLong())); break;
        case 0x03: add16(b, quint32(v.toLongLong())); break;
        case 0x04:
        case 0x12: add32(b, quint32(v.toLongLong())); break;
        case 0x13: add64(b, quint64(v.toLongLong())); break;
        // Currency is stored as a 64-bit count of ten-thousandths: 12.34 becomes 123400.
        case 0x05: add64(b, quint64(v.value<Decimal>().rescaled(4).units)); break;
        case 0x06: {
            const float f = float(v.toDouble());
            b.resize(4);
            std::memcpy(b.data(), &f, 4);
            break;
        }
        case 0x07: {
            const double d = v.toDouble();
            b.resize(8);
            std::memcpy(b.data(), &d, 8);
            break;
        }
        case 0x08: {
            double d = 0;
            if (v.metaType().id() == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                // Julian day 2415019 is 1899-12-30, so 1900-01-01 12:00 becomes 2 + 0.5 = 2.5.
                // Before that day the time's fraction is subtracted, giving a value like −1.25.
                const qint64 dias = dt.date().toJulianDay() - 2415019;
                const double fracao = dt.time().msecsSinceStartOfDay() / 86400000.0;
                d = dias >= 0 ? double(dias) + fracao : double(dias) - fracao;
            } else {
                d = v.toDouble();
            }
            b.resize(8);
            std::memcpy(b.data(), &d, 8);
            break;
        }
        // GUID: cut or zero-padded to exactly 16 bytes.
        case 0x0f: b = v.toByteArray().leftJustified(16, '\0', true); break;
        case 0x10: {
            const Decimal d = v.value<Decimal>().rescaled(c.escala);
            // Numeric: a sign byte (0x80 for negative), then the magnitude as four 32-bit words,
            // most significant first; only the low two carry data.
            b.append(d.units < 0 ? char(0x80) : char(0));
            const quint64 u = d.units < 0 ? quint64(-d.units) : quint64(d.units);
            add32(b, 0);
            add32(b, 0);
            add32(b, quint32(u >> 32));
            add32(b, quint32(u));
            break;
        }
        case 0x0a: b = textoJet4(v.toString()); break;
        case 0x09: b = v.toByteArray(); break;
        case 0x0c: b = valorLongo(textoJet4(v.toString())); break;
        case 0x0b: b = valorLongo(v.toByteArray()); break;
        default: b = v.toByteArray(); break;
        }
        if (fixo(c.tipo))
            std::memcpy(linha.data() + 2 + t.offsetFixo[size_t(k)], b.constData(),
                        size_t(std::min<qsizetype>(b.size(), bytesFixos(c))));
        else
            linha += b;
    }
    offsets[size_t(t.variaveis)] = int(linha.size());
    if (t.variaveis > 0) {
        for (int i = t.variaveis; i >= 0; --i) add16(linha, quint32(offsets[size_t(i)]));
        add16(linha, quint32(t.variaveis));
    }
    linha += mascara;
    // The limit of 4080 bytes guarantees that the row and its offset entry fit an empty page.
    if (linha.size() > tamanhoPagina - inicioLinhas - 2) throw std::runtime_error("linha grande demais");
    return linha;
}

quint32 AccessGravador::acrescentar(Tabela& t, const QByteArray& linha, quint16 flags) {
    if (t.aberta.isEmpty()) {
        t.aberta = paginaDados(t.definicao);
        t.paginaAberta = novaPagina();
        t.paginas.push_back(t.paginaAberta);
    }
    // The answer is page << 8 | row, the form that pointer rows and LVAL references also use.
    int r = porNaPagina(t.aberta, linha, flags);
    if (r < 0) {
        fecharPaginaDados(t);
        t.aberta = paginaDados(t.definicao);
        t.paginaAberta = novaPagina();
        t.paginas.push_back(t.paginaAberta);
        // After the size check in montarLinha, this put on a fresh page cannot fail.
        r = porNaPagina(t.aberta, linha, flags);
    }
    return t.paginaAberta << 8 | quint32(r);
}

void AccessGravador::fecharPaginaDados(Tabela& t) {
    if (t.aberta.isEmpty()) return;
    gravarPagina(t.paginaAberta, t.aberta);
    t.aberta.clear();
}

void AccessGravador::linha(const std::vector<QVariant>& valores) {
    Tabela& t = *tabelas_.back();
    acrescentar(t, montarLinha(t, valores), 0);
    ++t.linhas;
}

void AccessGravador::linhaApagada(const std::vector<QVariant>& valores) {
    Tabela& t = *tabelas_.back();
    // A deleted row takes space on the page but is not counted in linhas.
    acrescentar(t, montarLinha(t, valores), 0x8000);
}

void AccessGravador::linhaMovida(const std::vector<QVariant>& valores) {
    Tabela& t = *tabelas_.back();
    // The new place is a page of the table of its own, the row there marked deleted so a scan
    // of that page passes it by.
    QByteArray pagina = paginaDados(t.definicao);
    const quint32 numero = novaPagina();
    const int r = porNaPagina(pagina, montarLinha(t, valores), 0x8000);
    gravarPagina(numero, pagina);
    QByteArray ponteiro;
    add32(ponteiro, numero << 8 | quint32(r));
    acrescentar(t, ponteiro, 0x4000);
    t.paginas.push_back(numero);
    ++t.linhas;
}

QByteArray AccessGravador::definicao(const Tabela& t, int linhaMapa) const {
    QByteArray d(63, '\0');
    d[0] = 0x02;
    d[1] = 0x01;
    put32(d, 16, quint32(t.linhas));
    // 0x53 marks the catalog (definition on page 2) and 0x4e every other table.
    d[40] = t.definicao == 2 ? 0x53 : 0x4e;
    put16(d, 41, quint32(t.colunas.size()));
    put16(d, 43, quint32(t.variaveis));
    put16(d, 45, quint32(t.colunas.size()));
    // Both fields point to the table's usage map, row linhaMapa of page 1.
    put32(d, 55, 1u << 8 | quint32(linhaMapa));
    put32(d, 59, 1u << 8 | quint32(linhaMapa));
    for (size_t k = 0; k < t.colunas.size(); ++k) {
        const AccessColunaEscrita& c = t.colunas[k];
        QByteArray e(25, '\0');
        e[0] = char(c.tipo);
        put16(e, 5, quint32(k));
        put16(e, 7, quint32(t.numeroVariavel[k]));
        put16(e, 9, quint32(k));
        e[11] = char(c.precisao);
        e[12] = char(c.escala);
        // Bit 0x01 marks a fixed-size column and 0x02 is always set; 0xc0 in the next byte marks a
        // calculated column.
        e[15] = char((fixo(c.tipo) ? 0x01 : 0) | 0x02);
        e[16] = char(c.calculada ? 0xc0 : 0);
        put16(e, 21, quint32(t.offsetFixo[k]));
        // Text takes 2 bytes per character and binary 1 byte, both defaulting to 255 characters;
        // long values record 0.
        const int tamanho = fixo(c.tipo)     ? bytesFixos(c)
                            : c.tipo == 0x0a ? 2 * (c.tamanho > 0 ? c.tamanho : 255)
                            : c.tipo == 0x09 ? (c.tamanho > 0 ? c.tamanho : 255)
                                             : 0;
        put16(e, 23, quint32(tamanho));
        d += e;
    }
    for (const auto& c : t.colunas) {
        QByteArray nome;
        for (QChar ch : c.nome) add16(nome, ch.unicode());
        add16(d, quint32(nome.size()));
        d += nome;
    }
    // The definition's total length is only known here, after the column names are appended.
    put32(d, 8, quint32(d.size()));
    if (d.size() > tamanhoPagina) throw std::runtime_error("definição de tabela grande demais para uma página");
    d.resize(tamanhoPagina, '\0');
    return d;
}

void AccessGravador::fechar() {
    if (fechado_) return;
    fechado_ = true;
    // The catalog's rows, one per table.
    Tabela& catalogo = *tabelas_.front();
    // The catalog rows must go in before the catalog's page is written. Each row gets Id = the
    // table's definition page, the ParentId constant, its name, Type 1 and Flags 0.
    for (size_t i = 1; i < tabelas_.size(); ++i) {
        const Tabela& t = *tabelas_[i];
        acrescentar(catalogo,
                    montarLinha(catalogo, {qint64(t.definicao), qint64(0x0f000001), t.nome, qint64(1), qint64(0)}), 0);
        ++catalogo.linhas;
    }
    for (const QString& sistema : {QStringLiteral("MSysObjects"), QStringLiteral("MSysACEs")}) {
        acrescentar(catalogo,
                    montarLinha(catalogo, {qint64(sistema == QLatin1String("MSysObjects") ? 2 : 0), qint64(0x0f000001),
                                           sistema, qint64(1), qint64(qint32(0x80000000))}),
                    0);
        ++catalogo.linhas;
    }
    // Data and LVAL pages are written before the maps are built, because bitmap pages for the maps
    // take new page numbers.
    for (Tabela* t : tabelas_) fecharPaginaDados(*t);
    if (!lval_.isEmpty()) gravarPagina(paginaLval_, lval_);

    // One usage map per table, all on page 1: a bitmap from the first page when the pages are
    // close together, pages of bitmaps otherwise.
    QByteArray mapas = paginaDados(0);
    for (size_t i = 0; i < tabelas_.size(); ++i) {
        Tabela& t = *tabelas_[i];
        QByteArray mapa;
        quint32 menor = 0, maior = 0;
        if (!t.paginas.empty()) {
            menor = *std::min_element(t.paginas.begin(), t.paginas.end());
            maior = *std::max_element(t.paginas.begin(), t.paginas.end());
        }
        // Inline map: a 0 byte, the first page, then bits counted from it; pages 5 and 7 give
        // start 5 and the bits 0x05.
        if (maior - menor < 2000) {
            QByteArray bits((maior - menor) / 8 + 1, '\0');
            for (quint32 p : t.paginas)
                bits[int((p - menor) / 8)] = char(quint8(bits[int((p - menor) / 8)]) | (1 << ((p - menor) % 8)));
            mapa.append('\0');
            add32(mapa, menor);
            mapa += bits;
        } else {
            // Map type 1: one 4-byte page pointer per block of 32736 pages, 0 when no page of the
            // table falls in that block; each bitmap page begins 0x05 0x01.
            mapa.append(char(1));
            for (quint32 k = 0; k <= maior / tamanhoBitmap; ++k) {
                QByteArray bits(tamanhoPagina, '\0');
                bits[0] = 0x05;
                bits[1] = 0x01;
                bool algum = false;
                for (quint32 p : t.paginas)
                    if (p / tamanhoBitmap == k) {
                        const quint32 b = p % tamanhoBitmap;
                        bits[int(4 + b / 8)] = char(quint8(bits[int(4 + b / 8)]) | (1 << (b % 8)));
                        algum = true;
                    }
                if (!algum) {
                    add32(mapa, 0);
                    continue;
                }
                const quint32 numero = novaPagina();
                gravarPagina(numero, bits);
                add32(mapa, numero);
            }
        }
        // The map must be row i because table i's definition points to page 1, row i.
        if (porNaPagina(mapas, mapa, 0) != int(i)) throw std::runtime_error("mapas de uso demais para uma página");
        gravarPagina(t.definicao, definicao(t, int(i)));
    }
    gravarPagina(1, mapas);

    QByteArray cabeca(tamanhoPagina, '\0');
    cabeca[1] = 0x01;
    // The format text fills bytes 4–18, and byte 0x14 holds the version.
    std::memcpy(cabeca.data() + 4, versao_ >= 2 ? "Standard ACE DB" : "Standard Jet DB", 15);
    cabeca[0x14] = char(versao_);
    const quint8 mascara[4] = {0xc7, 0xda, 0x39, 0x6b};
    // The 128 zero bytes at 0x18 are XORed with the RC4 keystream, so they end up holding the
    // keystream itself.
    rc4(mascara, 4, cabeca.data() + 0x18, 128);
    gravarPagina(0, cabeca);
    file_.close();
}
