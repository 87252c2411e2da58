#include "platform/AccessReader.h"

#include "platform/DbfReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

// The SSE2 path widens sixteen bytes of a text at a time; TRANSMUTA_NO_SIMD builds the scalar path
// alone, so that it is tested too.
#if defined(__SSE2__) && !defined(TRANSMUTA_NO_SIMD)
#define ACCESS_SIMD 1
#include <emmintrin.h>
#else
#define ACCESS_SIMD 0
#endif

namespace access_detail {

// The constants that differ between the two page layouts.
struct Formato {
    int tamanhoPagina;
    int contagemLinhas;   // offset of the row count in a data page
    int colunasNaTabela;  // offset of the column count in a table definition
    int indicesReais;     // offset of the count of real indexes
    int mapaDeUso;        // offset of the usage map's page and row
    int inicioColunas;    // where index entries and then column entries start
    int entradaIndice;    // bytes of one real index entry
    int entradaColuna;    // bytes of one column entry
    int colNumero, colVariavel, colFlags, colFixo, colTamanho, colPrecisao, colEscala;
};

constexpr Formato jet3{2048, 8, 25, 31, 35, 43, 8, 18, 1, 3, 13, 14, 16, 9, 10};
constexpr Formato jet4{4096, 12, 45, 51, 55, 63, 12, 25, 5, 7, 15, 21, 23, 11, 12};

inline quint16 u16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
inline quint32 u32(const char* p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

// The key stream that hides part of the first page and, in an encoded database, every other page.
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

struct Arquivo {
    QString caminho;
    QFile file;
    Formato f = jet4;
    int versao = 0;  // the byte at 0x14: 0 Jet 3, 1 Jet 4, 2 and above ACE
    quint32 chave = 0;
    qint64 paginas = 0;
    DbfTextCodec codec;

    bool jet3() const { return versao == 0; }

    [[noreturn]] void falhar(const QString& problema) const {
        throw DbError(QStringLiteral("Arquivo Access \"%1\": %2").arg(caminho, problema));
    }

    // Pages read ahead for a table's rows, which mostly sit on consecutive pages: one read of
    // many pages instead of one per page, in a buffer of fixed size.
    QByteArray adiantadas;
    qint64 primeiraAdiantada = -1;
    int quantasAdiantadas = 0;
    static constexpr int paginasAdiantadas = 32;

    [[noreturn]] void falharLeitura(quint32 numero) const {
        falhar(QStringLiteral("não foi possível ler a página %1: %2").arg(numero).arg(file.errorString()));
    }

    void verificarNumero(quint32 numero) const {
        if (qint64(numero) >= paginas)
            falhar(QStringLiteral("a página %1 está além do fim do arquivo (danificado).").arg(numero));
    }

    void decodificar(quint32 numero, char* pagina) const {
        if (chave == 0 || numero == 0) return;
        const quint32 k = chave ^ numero;
        const quint8 bytes[4] = {quint8(k), quint8(k >> 8), quint8(k >> 16), quint8(k >> 24)};
        rc4(bytes, 4, pagina, f.tamanhoPagina);
    }

    void lerPagina(quint32 numero, QByteArray& destino) {
        verificarNumero(numero);
        if (destino.size() != f.tamanhoPagina) destino.resize(f.tamanhoPagina);
        if (!file.seek(qint64(numero) * f.tamanhoPagina) ||
            file.read(destino.data(), f.tamanhoPagina) != f.tamanhoPagina)
            falharLeitura(numero);
        decodificar(numero, destino.data());
    }

    // A page of a table's rows, read ahead with the pages after it. The bytes stay in the buffer
    // of pages read ahead until the next page is asked for, so a plain file's page is never
    // copied; an encoded one is decoded into `decodificada`.
    const char* paginaSequencial(quint32 numero, QByteArray& decodificada) {
        verificarNumero(numero);
        if (primeiraAdiantada < 0 || qint64(numero) < primeiraAdiantada ||
            qint64(numero) >= primeiraAdiantada + quantasAdiantadas) {
            const int n = int(std::min<qint64>(paginasAdiantadas, paginas - numero));
            adiantadas.resize(qsizetype(n) * f.tamanhoPagina);
            if (!file.seek(qint64(numero) * f.tamanhoPagina) ||
                file.read(adiantadas.data(), adiantadas.size()) != adiantadas.size())
                falharLeitura(numero);
            primeiraAdiantada = numero;
            quantasAdiantadas = n;
        }
        const char* pagina = adiantadas.constData() + (qint64(numero) - primeiraAdiantada) * f.tamanhoPagina;
        if (chave == 0 || numero == 0) return pagina;
        if (decodificada.size() != f.tamanhoPagina) decodificada.resize(f.tamanhoPagina);
        std::memcpy(decodificada.data(), pagina, size_t(f.tamanhoPagina));
        decodificar(numero, decodificada.data());
        return decodificada.constData();
    }

    // The bytes of row `linha` of a data page: [inicio, fim). False when the page has no such
    // row or its offsets are impossible.
    bool localizarLinha(const char* b, int linha, int& inicio, int& fim, quint16& flags) const {
        const int n = u16(b + f.contagemLinhas);
        const int tabela = f.contagemLinhas + 2;
        if (linha < 0 || linha >= n || tabela + 2 * n > f.tamanhoPagina) return false;
        const quint16 bruto = u16(b + tabela + 2 * linha);
        flags = bruto & 0xe000;
        inicio = bruto & 0x1fff;
        fim = linha == 0 ? f.tamanhoPagina : (u16(b + tabela + 2 * (linha - 1)) & 0x1fff);
        return inicio >= tabela + 2 * n && inicio < fim && fim <= f.tamanhoPagina;
    }
    bool localizarLinha(const QByteArray& pagina, int linha, int& inicio, int& fim, quint16& flags) const {
        return localizarLinha(pagina.constData(), linha, inicio, fim, flags);
    }

    // Another reader of the same file with a handle of its own, so two tables are read apart.
    std::shared_ptr<Arquivo> clonar() const {
        auto c = std::make_shared<Arquivo>();
        c->caminho = caminho;
        c->f = f;
        c->versao = versao;
        c->chave = chave;
        c->paginas = paginas;
        c->codec = codec;
        c->file.setFileName(caminho);
        if (!c->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            falhar(QStringLiteral("não foi possível abrir: %1").arg(c->file.errorString()));
        return c;
    }

    QString texto(const char* p, int n) const {
        if (n <= 0) return {};
        if (!jet3()) return accessTextoJet4(p, n);
        return codec.decode(p, n);
    }
};

}  // namespace access_detail

using access_detail::Arquivo;
using access_detail::u16;
using access_detail::u32;

namespace {

// The characters of a Jet 4 text written into `d`; answers how many. The bytes up to `legivelAte`
// (at least p + n) may be read, and `d` has room for n + 16 characters when `legivelAte` lies
// beyond p + n, for n otherwise.
qsizetype textoJet4(const char* p, int n, char16_t* d, const char* legivelAte) {
    if (n >= 2 && quint8(p[0]) == 0xff && quint8(p[1]) == 0xfe) {
        // Runs of one byte per character and of two, each run ended by a 00.
        qsizetype k = 0;
        int i = 2;
        for (;;) {
#if ACCESS_SIMD
            // Sixteen bytes at a time, widened whole; only those before a 00 and before the end
            // of the text count. Each character has taken at least one byte after the two of the
            // mark, so the sixteen written fit in `d`.
            const __m128i zero = _mm_setzero_si128();
            while (i < n && legivelAte - (p + i) >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k + 8), _mm_unpackhi_epi8(v, zero));
                unsigned fins = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
                if (n - i < 16) fins |= 1u << (n - i);
                const int run = fins ? __builtin_ctz(fins) : 16;
                i += run;
                k += run;
                if (fins) break;
            }
#endif
            while (i < n && p[i] != 0) d[k++] = char16_t(quint8(p[i++]));
            if (++i >= n) return k;
            for (; i < n && p[i] != 0; i += 2) {
                if (i + 1 >= n) return k;
                d[k++] = char16_t(u16(p + i));
            }
            if (++i >= n) return k;
        }
    }
    const int caracteres = n / 2;
    if constexpr (std::endian::native == std::endian::little) {
        if (caracteres > 0) std::memcpy(d, p, size_t(caracteres) * 2);
    } else {
        for (int i = 0; i < caracteres; ++i) d[i] = char16_t(u16(p + 2 * i));
    }
    return std::max(caracteres, 0);
}

// Puts the `n` characters at `c` into `s` (never a null string). A string nobody else holds keeps
// its buffer, so a table read row after row allocates its texts once.
inline void porTexto(QString& s, const char16_t* c, qsizetype n) {
    if (s.size() != n || s.isNull()) s.resize(n);
    // Texts are short: copied in line, without a call of memcpy.
    auto* d = reinterpret_cast<char16_t*>(s.data());
    qsizetype i = 0;
#if ACCESS_SIMD
    if (n >= 8) {
        for (; i + 8 <= n; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i)));
        // The last eight characters, overlapping what is done.
        if (i < n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 8),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + n - 8)));
        return;
    }
#endif
    for (; i < n; ++i) d[i] = c[i];
}

}  // namespace

QString accessTextoJet4(const char* p, int n) {
    n = std::max(n, 0);
    std::vector<char16_t> d(static_cast<size_t>(n));
    QString s;
    porTexto(s, d.data(), textoJet4(p, n, d.data(), p + n));
    return s;
}

// ---------------------------------------------------------------------------------------------

namespace {

enum Tipo : quint8 {
    tBooleano = 0x01,
    tByte = 0x02,
    tInteiro = 0x03,
    tLongo = 0x04,
    tMoeda = 0x05,
    tSimples = 0x06,
    tDuplo = 0x07,
    tDataHora = 0x08,
    tBinario = 0x09,
    tTexto = 0x0a,
    tOle = 0x0b,
    tMemo = 0x0c,
    tGuid = 0x0f,
    tNumerico = 0x10,
    tComplexo = 0x12,
    tInteiroGrande = 0x13,
    tDataEstendida = 0x14,
};

// Days from 1899-12-30, the day zero of Access dates, to 1970-01-01, the epoch of QDateTime.
constexpr qint64 diasAte1970 = 25569;
// The first and last instants Access itself accepts: 0100-01-01 and 9999-12-31 23:59:59.
constexpr double menorData = -657434.0;
constexpr double maiorData = 2958465.999999;

ColumnInfo infoDe(const AccessColuna& c) {
    ColumnInfo i;
    i.name = c.nome;
    switch (c.tipo) {
    case tBooleano: i.category = FieldCategory::Logical; break;
    case tByte:
    case tInteiro:
    case tLongo: i.category = FieldCategory::Integer; break;
    case tInteiroGrande: i.category = FieldCategory::LargeInt; break;
    case tMoeda:
        i.category = FieldCategory::Decimal;
        i.scale = 4;
        break;
    case tNumerico:
        i.category = FieldCategory::Decimal;
        i.scale = c.escala;
        break;
    case tSimples:
    case tDuplo: i.category = FieldCategory::Decimal; break;
    case tDataHora: i.category = FieldCategory::DateTime; break;
    case tTexto:
    case tGuid: i.category = FieldCategory::Text; break;
    case tMemo:
    case tOle:
    case tBinario: i.category = FieldCategory::Blob; break;
    default: i.category = FieldCategory::Other; break;
    }
    i.size = c.tipo == tTexto ? c.tamanho / 2 : c.tamanho;
    return i;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AccessArquivo

AccessArquivo::AccessArquivo(const QString& caminho, int codepage) : arquivo_(std::make_shared<Arquivo>()) {
    Arquivo& a = *arquivo_;
    a.caminho = caminho;
    a.file.setFileName(caminho);
    if (!QFileInfo(caminho).isFile()) a.falhar(QStringLiteral("arquivo não encontrado."));
    if (!a.file.open(QIODevice::ReadOnly))
        a.falhar(QStringLiteral("não foi possível abrir: %1").arg(a.file.errorString()));
    QByteArray cabeca = a.file.read(2048);
    if (cabeca.size() < 2048 || u32(cabeca.constData()) != 0x100 ||
        (std::memcmp(cabeca.constData() + 4, "Standard Jet DB", 15) != 0 &&
         std::memcmp(cabeca.constData() + 4, "Standard ACE DB", 15) != 0))
        a.falhar(QStringLiteral("não é um banco de dados Access (.mdb, .accdb)."));
    a.versao = quint8(cabeca[0x14]);
    a.f = a.versao == 0 ? access_detail::jet3 : access_detail::jet4;
    const qint64 tamanho = a.file.size();
    if (tamanho % a.f.tamanhoPagina != 0 || tamanho < 3 * a.f.tamanhoPagina)
        a.falhar(QStringLiteral("o tamanho do arquivo não é um número inteiro de páginas (danificado)."));
    a.paginas = tamanho / a.f.tamanhoPagina;
    // The database's settings are hidden under a fixed key stream.
    const quint8 mascara[4] = {0xc7, 0xda, 0x39, 0x6b};
    access_detail::rc4(mascara, 4, cabeca.data() + 0x18, a.jet3() ? 126 : 128);
    a.chave = u32(cabeca.constData() + 0x3e);
    int pagina = codepage;
    if (!pagina) pagina = u16(cabeca.constData() + 0x3c);
    if (!a.jet3() || !a.codec.setCodepage(pagina)) a.codec.setCodepage(1252);
    if (codepage && a.jet3() && a.codec.codepage() != codepage)
        a.falhar(QStringLiteral("página de código %1 desconhecida.").arg(codepage));

    // The catalog is itself a table whose definition sits on page 2.
    AccessTabela catalogo(arquivo_, QStringLiteral("MSysObjects"), 2);
    const int id = catalogo.indiceColuna(QStringLiteral("Id"));
    const int nome = catalogo.indiceColuna(QStringLiteral("Name"));
    const int tipo = catalogo.indiceColuna(QStringLiteral("Type"));
    const int flags = catalogo.indiceColuna(QStringLiteral("Flags"));
    if (id < 0 || nome < 0 || tipo < 0 || flags < 0)
        a.falhar(QStringLiteral("o catálogo de objetos (MSysObjects) não tem as colunas esperadas (danificado)."));
    std::vector<bool> wanted(catalogo.colunas().size());
    wanted[size_t(id)] = wanted[size_t(nome)] = wanted[size_t(tipo)] = wanted[size_t(flags)] = true;
    catalogo.setWanted(wanted);
    std::vector<QVariant> linha;
    while (catalogo.proxima(linha)) {
        if (linha[size_t(tipo)].toLongLong() != 1) continue;  // tables only; 4 and 6 are links
        Objeto o;
        o.nome = linha[size_t(nome)].toString();
        o.pagina = quint32(linha[size_t(id)].toLongLong()) & 0x00ffffff;
        // System tables carry 0x80000000 or 2 in their flags.
        o.usuario = (quint32(linha[size_t(flags)].toLongLong()) & 0x80000002u) == 0;
        objetos_.push_back(o);
    }
}

AccessArquivo::~AccessArquivo() = default;

const QString& AccessArquivo::caminho() const { return arquivo_->caminho; }

QString AccessArquivo::formato() const {
    switch (arquivo_->versao) {
    case 0: return QStringLiteral("Jet 3");
    case 1: return QStringLiteral("Jet 4");
    case 2: return QStringLiteral("ACE 12");
    case 3: return QStringLiteral("ACE 14");
    case 4: return QStringLiteral("ACE 15");
    case 5: return QStringLiteral("ACE 16");
    default: return QStringLiteral("ACE (versão %1)").arg(arquivo_->versao);
    }
}

int AccessArquivo::codepage() const { return arquivo_->jet3() ? arquivo_->codec.codepage() : 1200; }

QStringList AccessArquivo::tabelas() const {
    QStringList nomes;
    for (const Objeto& o : objetos_)
        if (o.usuario) nomes << o.nome;
    return nomes;
}

std::unique_ptr<AccessTabela> AccessArquivo::abrirTabela(const QString& nome) const {
    for (const Objeto& o : objetos_)
        if (o.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return std::make_unique<AccessTabela>(arquivo_->clonar(), o.nome, o.pagina);
    arquivo_->falhar(QStringLiteral("não há tabela \"%1\".").arg(nome));
}

// ---------------------------------------------------------------------------------------------
// AccessTabela

AccessTabela::AccessTabela(std::shared_ptr<Arquivo> arquivo, const QString& nome, quint32 paginaDefinicao)
    : arquivo_(std::move(arquivo)), nome_(nome), paginaDefinicao_(paginaDefinicao) {
    lerDefinicao(paginaDefinicao);
    wanted_.assign(colunas_.size(), true);
    textos_.resize(colunas_.size());
    planejar();
}

AccessTabela::~AccessTabela() = default;

void AccessTabela::falhar(const QString& problema) const {
    arquivo_->falhar(QStringLiteral("tabela \"%1\": %2").arg(nome_, problema));
}

void AccessTabela::ilegivel(const AccessColuna& c, const QString& motivo) const {
    falhar(QStringLiteral("a coluna \"%1\" não pode ser lida: %2.").arg(c.nome, motivo));
}

void AccessTabela::lerDefinicao(quint32 pagina) {
    Arquivo& a = *arquivo_;
    const auto& f = a.f;
    // A long definition continues on further pages, each after its own 8-byte header.
    QByteArray def;
    QByteArray p;
    std::set<quint32> vistas;
    for (quint32 atual = pagina; atual != 0;) {
        if (!vistas.insert(atual).second || vistas.size() > 256)
            falhar(QStringLiteral("as páginas da definição formam um ciclo (danificado)."));
        a.lerPagina(atual, p);
        if (p[0] != 0x02) falhar(QStringLiteral("a página %1 não é uma definição de tabela (danificado).").arg(atual));
        def += vistas.size() == 1 ? p : p.mid(8);
        atual = u32(p.constData() + 4);
    }
    const char* d = def.constData();
    const qint64 tamanho = def.size();
    const auto exigir = [&](qint64 ate) {
        if (ate > tamanho) falhar(QStringLiteral("a definição termina antes do esperado (danificado)."));
    };
    const int numColunas = u16(d + f.colunasNaTabela);
    colunasVariaveis_ = u16(d + f.colunasNaTabela - 2);
    const quint32 indicesReais = u32(d + f.indicesReais);
    if (indicesReais > 1000) falhar(QStringLiteral("número de índices impossível (danificado)."));
    lerMapaDeUso(u32(d + f.mapaDeUso));
    qint64 pos = f.inicioColunas + qint64(indicesReais) * f.entradaIndice;
    exigir(pos + qint64(numColunas) * f.entradaColuna);
    colunas_.resize(size_t(numColunas));
    for (AccessColuna& c : colunas_) {
        const char* e = d + pos;
        c.tipo = quint8(e[0]);
        c.numero = a.jet3() ? quint8(e[f.colNumero]) : u16(e + f.colNumero);
        c.numeroVariavel = u16(e + f.colVariavel);
        c.fixa = (quint8(e[f.colFlags]) & 0x01) != 0;
        c.offsetFixo = u16(e + f.colFixo);
        c.tamanho = c.tipo == tBooleano ? 0 : u16(e + f.colTamanho);
        c.precisao = quint8(e[f.colPrecisao]);
        c.escala = quint8(e[f.colEscala]);
        // From Access 2010 on, a column whose values Access computes from the others says so in
        // its extra flags; its stored values carry a wrapper this reader does not take apart.
        if (a.versao >= 3 && (quint8(e[f.colFlags + 1]) & 0xc0) != 0)
            c.problema = QStringLiteral("é uma coluna calculada pelo Access");
        pos += f.entradaColuna;
    }
    for (AccessColuna& c : colunas_) {
        const int n = a.jet3() ? (exigir(pos + 1), quint8(d[pos])) : (exigir(pos + 2), u16(d + pos));
        pos += a.jet3() ? 1 : 2;
        exigir(pos + n);
        c.nome = a.jet3() ? a.codec.decode(d + pos, n) : accessTextoJet4(d + pos, n);
        pos += n;
        switch (c.tipo) {
        case tBooleano:
        case tByte:
        case tInteiro:
        case tLongo:
        case tMoeda:
        case tSimples:
        case tDuplo:
        case tDataHora:
        case tBinario:
        case tTexto:
        case tOle:
        case tMemo:
        case tGuid:
        case tInteiroGrande: break;
        case tNumerico:
            if (c.escala > 28) c.problema = QStringLiteral("declara uma escala impossível");
            break;
        case tComplexo: c.problema = QStringLiteral("é de um tipo complexo (anexos, vários valores)"); break;
        case tDataEstendida: c.problema = QStringLiteral("é do tipo data/hora estendida"); break;
        default: c.problema = QStringLiteral("é de um tipo desconhecido (0x%1)").arg(c.tipo, 2, 16, QLatin1Char('0'));
        }
        const int esperado = c.tipo == tByte                          ? 1
                             : c.tipo == tInteiro                     ? 2
                             : c.tipo == tLongo || c.tipo == tSimples ? 4
                             : c.tipo == tMoeda || c.tipo == tDuplo || c.tipo == tDataHora || c.tipo == tInteiroGrande
                                 ? 8
                             : c.tipo == tGuid     ? 16
                             : c.tipo == tNumerico ? 17
                                                   : -1;
        if (c.problema.isEmpty() && c.fixa && esperado > 0 && c.tamanho != esperado)
            c.problema =
                QStringLiteral("declara %1 bytes para um tipo de %2 (danificado)").arg(c.tamanho).arg(esperado);
        c.coluna = infoDe(c);
    }
    std::stable_sort(colunas_.begin(), colunas_.end(),
                     [](const AccessColuna& x, const AccessColuna& y) { return x.numero < y.numero; });
}

void AccessTabela::lerMapaDeUso(quint32 ponteiro) {
    Arquivo& a = *arquivo_;
    QByteArray p;
    a.lerPagina(ponteiro >> 8, p);
    int inicio = 0, fim = 0;
    quint16 flags = 0;
    if (p[0] != 0x01 || !a.localizarLinha(p, int(ponteiro & 0xff), inicio, fim, flags) || fim - inicio < 5)
        falhar(QStringLiteral("o mapa das páginas da tabela não pôde ser lido (danificado)."));
    const char* m = p.constData() + inicio;
    const int n = fim - inicio;
    paginas_.clear();
    const auto acrescentar = [&](qint64 numero) {
        if (numero > 0 && numero < a.paginas) paginas_.push_back(quint32(numero));
    };
    if (m[0] == 0) {
        // The pages from a first one on, one bit each.
        const qint64 primeira = u32(m + 1);
        for (int i = 0; i < (n - 5) * 8; ++i)
            if (quint8(m[5 + i / 8]) & (1 << (i % 8))) acrescentar(primeira + i);
    } else if (m[0] == 1) {
        // Pages of bits, each covering the next (page size - 4) * 8 pages of the file.
        const qint64 porPagina = qint64(a.f.tamanhoPagina - 4) * 8;
        QByteArray bits;
        for (int k = 0; k < (n - 1) / 4; ++k) {
            const quint32 pg = u32(m + 1 + 4 * k);
            if (pg == 0) continue;
            a.lerPagina(pg, bits);
            if (bits[0] != 0x05) falhar(QStringLiteral("uma página do mapa de uso não é de mapa (danificado)."));
            for (qint64 i = 0; i < porPagina && k * porPagina + i < a.paginas; ++i)
                if (quint8(bits[int(4 + i / 8)]) & (1 << (i % 8))) acrescentar(k * porPagina + i);
        }
    } else {
        falhar(QStringLiteral("mapa de uso de um tipo desconhecido (%1).").arg(int(quint8(m[0]))));
    }
}

std::vector<ColumnInfo> AccessTabela::infos() const {
    std::vector<ColumnInfo> v;
    v.reserve(colunas_.size());
    for (const AccessColuna& c : colunas_) v.push_back(c.coluna);
    return v;
}

int AccessTabela::indiceColuna(const QString& nome) const {
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void AccessTabela::setWanted(const std::vector<bool>& wanted) {
    wanted_ = wanted;
    wanted_.resize(colunas_.size(), false);
    planejar();
}

void AccessTabela::planejar() {
    passos_.clear();
    naoLidas_.clear();
    int fixas = 0;
    for (size_t k = 0; k < colunas_.size(); ++k) {
        const AccessColuna& c = colunas_[k];
        // A row written before columns were added holds only the first fixed ones.
        const int ordemFixa = c.fixa ? fixas++ : -1;
        if (!wanted_[k]) {
            naoLidas_.push_back(k);
            continue;
        }
        Passo p;
        p.coluna = k;
        p.tipo = c.tipo;
        p.byteNulo = c.numero / 8;
        p.bitNulo = quint8(1 << (c.numero % 8));
        p.ordemFixa = ordemFixa;
        p.offsetFixo = c.offsetFixo;
        p.tamanho = c.tamanho;
        p.numeroVariavel = c.numeroVariavel;
        p.legivel = c.problema.isEmpty();
        passos_.push_back(p);
    }
}

void AccessTabela::voltarAoInicio() {
    proximaPagina_ = 0;
    linhasNaPagina_ = 0;
    proximaLinha_ = 0;
}

bool AccessTabela::proxima(std::vector<QVariant>& linha) {
    Arquivo& a = *arquivo_;
    if (linha.size() != colunas_.size()) linha.resize(colunas_.size());
    for (;;) {
        while (proximaLinha_ >= linhasNaPagina_) {
            if (proximaPagina_ >= paginas_.size()) return false;
            const quint32 numero = paginas_[proximaPagina_++];
            paginaAtual_ = a.paginaSequencial(numero, pagina_);
            // The map may name pages that now belong to someone else; only this table's data
            // pages hold its rows.
            if (paginaAtual_[0] != 0x01 || u32(paginaAtual_ + 4) != paginaDefinicao_) continue;
            linhasNaPagina_ = u16(paginaAtual_ + a.f.contagemLinhas);
            proximaLinha_ = 0;
        }
        int inicio = 0, fim = 0;
        quint16 flags = 0;
        const int n = proximaLinha_++;
        if (!a.localizarLinha(paginaAtual_, n, inicio, fim, flags)) {
            // A deleted row may leave an offset of nothing behind it; any other is damage.
            if (flags & 0x8000) continue;
            falhar(QStringLiteral("a linha %1 de uma página de dados tem posição impossível (danificado).").arg(n));
        }
        if (flags & 0x8000) continue;  // deleted
        if (flags & 0x4000) {
            // The row grew and moved: here is only where it went. Its new place is marked
            // deleted, so it is read once, from here.
            if (fim - inicio < 4) falhar(QStringLiteral("um ponteiro de linha movida está incompleto (danificado)."));
            quint32 ponteiro = u32(paginaAtual_ + inicio);
            for (int saltos = 0;; ++saltos) {
                if (saltos > 8) falhar(QStringLiteral("linhas movidas formam um ciclo (danificado)."));
                a.lerPagina(ponteiro >> 8, auxiliar_);
                int i2 = 0, f2 = 0;
                quint16 fl2 = 0;
                if (auxiliar_[0] != 0x01 || !a.localizarLinha(auxiliar_, int(ponteiro & 0xff), i2, f2, fl2))
                    falhar(QStringLiteral("uma linha movida aponta para um lugar impossível (danificado)."));
                if (fl2 & 0x4000) {
                    if (f2 - i2 < 4)
                        falhar(QStringLiteral("um ponteiro de linha movida está incompleto (danificado)."));
                    ponteiro = u32(auxiliar_.constData() + i2);
                    continue;
                }
                if (decodificarLinha(auxiliar_.constData(), i2, f2, linha)) return true;
                break;
            }
            continue;
        }
        if (decodificarLinha(paginaAtual_, inicio, fim, linha)) return true;
    }
}

bool AccessTabela::decodificarLinha(const char* b, int inicio, int fim, std::vector<QVariant>& linha) {
    const Arquivo& a = *arquivo_;
    const int tamanho = fim - inicio;
    const int contagem = a.jet3() ? 1 : 2;
    const auto danificada = [this]() { falhar(QStringLiteral("uma linha está danificada.")); };
    if (tamanho < contagem) danificada();
    const int colunasNaLinha = a.jet3() ? quint8(b[inicio]) : u16(b + inicio);
    const int mascaraBytes = (colunasNaLinha + 7) / 8;
    if (mascaraBytes + contagem > tamanho) danificada();
    const char* nulos = b + fim - mascaraBytes;
    int variaveis = 0;
    if (colunasVariaveis_ > 0) {
        if (a.jet3()) {
            if (mascaraBytes + contagem + 1 > tamanho) danificada();
            variaveis = quint8(b[fim - mascaraBytes - 1]);
            offsets_.resize(size_t(variaveis) + 1);
            // One byte per offset; a jump table says where offsets pass another 256 bytes.
            const int fimLinha = fim - 1;
            int saltos = (tamanho - 1) / 256;
            int ponteiro = fimLinha - mascaraBytes - saltos - 1;
            if ((ponteiro - inicio - variaveis) / 256 < saltos) --saltos;
            ponteiro = fimLinha - mascaraBytes - saltos - 1;
            if (ponteiro - variaveis < inicio) danificada();
            int usados = 0;
            for (int i = 0; i <= variaveis; ++i) {
                while (usados < saltos && i == quint8(b[fimLinha - mascaraBytes - usados - 1])) ++usados;
                offsets_[size_t(i)] = quint8(b[ponteiro - i]) + usados * 256;
            }
        } else {
            if (mascaraBytes + contagem + 2 > tamanho) danificada();
            variaveis = u16(b + fim - mascaraBytes - 2);
            if (mascaraBytes + 2 + 2 * (variaveis + 1) + contagem > tamanho) danificada();
            offsets_.resize(size_t(variaveis) + 1);
            const char* tabela = b + fim - mascaraBytes - 4;
            for (int i = 0; i <= variaveis; ++i) offsets_[size_t(i)] = u16(tabela - 2 * i);
        }
        for (int i = 0; i <= variaveis; ++i)
            if (offsets_[size_t(i)] < contagem || offsets_[size_t(i)] > tamanho ||
                (i > 0 && offsets_[size_t(i)] < offsets_[size_t(i - 1)]))
                danificada();
    }
    const int fixasNaLinha = colunasNaLinha - variaveis;
    for (size_t k : naoLidas_)
        if (linha[k].isValid()) linha[k] = QVariant();
    const char* r = b + inicio;
    for (const Passo& c : passos_) {
        QVariant& out = linha[c.coluna];
        const bool presente = c.byteNulo < mascaraBytes && (quint8(nulos[c.byteNulo]) & c.bitNulo);
        if (c.tipo == tBooleano) {
            out.setValue(presente);
            continue;
        }
        int desde = -1, n = 0;
        if (c.ordemFixa >= 0) {
            if (c.ordemFixa < fixasNaLinha) {
                desde = c.offsetFixo + contagem;
                n = c.tamanho;
            }
        } else if (c.numeroVariavel < variaveis) {
            desde = offsets_[size_t(c.numeroVariavel)];
            n = offsets_[size_t(c.numeroVariavel) + 1] - desde;
        }
        if (!presente || desde < 0) {
            if (out.isValid()) out = QVariant();
            continue;
        }
        if (desde + n > tamanho || n < 0) danificada();
        const char* v = r + desde;
        // The types of most columns, in line; the others, and every value to refuse, below.
        if (c.legivel) {
            switch (c.tipo) {
            case tLongo:
                if (n < 4) break;
                out.setValue(qint64(qint32(u32(v))));
                continue;
            case tInteiro:
                if (n < 2) break;
                out.setValue(qint64(qint16(u16(v))));
                continue;
            case tMoeda:
                if (n < 8) break;
                out.setValue(Decimal{qint64(quint64(u32(v)) | quint64(u32(v + 4)) << 32), 4});
                continue;
            case tTexto:
                if (n <= 0 || a.jet3()) break;
                if (largos_.size() < size_t(n) + 16) largos_.resize(size_t(n) + 16);
                porTexto(textos_[c.coluna], largos_.data(), textoJet4(v, n, largos_.data(), b + a.f.tamanhoPagina));
                out.setValue(std::move(textos_[c.coluna]));
                continue;
            default: break;
            }
        }
        decodificarValor(c, v, n, out);
    }
    return true;
}

// Values go into the row's own QVariants with setValue, which writes over a value of the same
// type in place: a table read to its end allocates nothing per value but its long ones.
void AccessTabela::decodificarValor(const Passo& passo, const char* p, int n, QVariant& out) {
    Arquivo& a = *arquivo_;
    const AccessColuna& c = colunas_[passo.coluna];
    if (!passo.legivel) ilegivel(c, c.problema);
    const auto exigir = [&](int bytes) {
        if (n < bytes) ilegivel(c, QStringLiteral("valor mais curto que o tipo (danificado)"));
    };
    switch (passo.tipo) {
    case tByte:
        exigir(1);
        out.setValue(qint64(quint8(p[0])));
        return;
    case tInteiro:
        exigir(2);
        out.setValue(qint64(qint16(u16(p))));
        return;
    case tLongo:
        exigir(4);
        out.setValue(qint64(qint32(u32(p))));
        return;
    case tInteiroGrande:
        exigir(8);
        out.setValue(qint64(quint64(u32(p)) | quint64(u32(p + 4)) << 32));
        return;
    case tMoeda:
        exigir(8);
        out.setValue(Decimal{qint64(quint64(u32(p)) | quint64(u32(p + 4)) << 32), 4});
        return;
    case tSimples: {
        exigir(4);
        float v;
        std::memcpy(&v, p, 4);
        if (!std::isfinite(v)) ilegivel(c, QStringLiteral("número não finito"));
        // The shortest text that reads back as the same single, so 0.1 stays 0.1; read back
        // without the C library, whose decimal point is the user's (a comma in Brazil).
        char texto[32];
        const auto r = std::to_chars(texto, texto + sizeof texto, v);
        double d = 0;
        std::from_chars(texto, r.ptr, d);
        out.setValue(d);
        return;
    }
    case tDuplo: {
        exigir(8);
        double v;
        std::memcpy(&v, p, 8);
        if (!std::isfinite(v)) ilegivel(c, QStringLiteral("número não finito"));
        out.setValue(v);
        return;
    }
    case tDataHora: {
        exigir(8);
        double v;
        std::memcpy(&v, p, 8);
        if (!std::isfinite(v) || v < menorData || v > maiorData)
            ilegivel(c, QStringLiteral("data fora do intervalo que o Access aceita (0100-01-01 a 9999-12-31)"));
        // Before 1899-12-30 the whole part counts days backwards while the fraction still counts
        // the time forward: -1.25 is 1899-12-29 06:00.
        // Integer conversions truncate as std::trunc does, and the fraction they leave is
        // exact: the rounding below is std::llround's, half away from zero.
        qint64 dia = qint64(v);
        const double tempo = std::fabs(v - double(dia)) * 86400000.0;
        qint64 ms = qint64(tempo);
        if (tempo - double(ms) >= 0.5) ++ms;
        if (ms >= 86400000) {
            ++dia;
            ms = 0;
        }
        // Access keeps no time zone: read as UTC, the value is never moved by a change of
        // daylight saving time (a local midnight that does not exist would become 01:00).
        const qint64 instante = (dia - diasAte1970) * 86400000 + ms;
        // The previous row's date of this column, when nobody else holds it, takes the new instant.
        if (out.isDetached() && out.metaType() == QMetaType::fromType<QDateTime>()) {
            auto* anterior = static_cast<QDateTime*>(const_cast<void*>(out.constData()));
            if (anterior->timeSpec() == Qt::UTC) {
                anterior->setMSecsSinceEpoch(instante);
                return;
            }
        }
        out.setValue(QDateTime::fromMSecsSinceEpoch(instante, Qt::UTC));
        return;
    }
    case tTexto: {
        QString& s = textos_[passo.coluna];
        if (n <= 0) {
            s.clear();
        } else if (a.jet3()) {
            a.codec.decode(p, n, s);
        } else {
            if (largos_.size() < size_t(n)) largos_.resize(size_t(n));
            porTexto(s, largos_.data(), textoJet4(p, n, largos_.data(), p + n));
        }
        // A move into a QVariant holding a string is a swap: `s` gets back the string of the
        // previous row, whose buffer the next text reuses unless the caller kept the value.
        out.setValue(std::move(s));
        return;
    }
    case tBinario: out.setValue(QByteArray(p, n)); return;
    case tGuid: {
        exigir(16);
        out = QStringLiteral("{%1-%2-%3-%4-%5}")
                  .arg(u32(p), 8, 16, QLatin1Char('0'))
                  .arg(u16(p + 4), 4, 16, QLatin1Char('0'))
                  .arg(u16(p + 6), 4, 16, QLatin1Char('0'))
                  .arg(QString::fromLatin1(QByteArray(p + 8, 2).toHex()))
                  .arg(QString::fromLatin1(QByteArray(p + 10, 6).toHex()))
                  .toUpper();
        return;
    }
    case tNumerico: {
        exigir(17);
        // A sign byte, then four 32-bit words, the most significant first.
        __extension__ typedef unsigned __int128 u128;
        u128 valor = 0;
        for (int w = 0; w < 4; ++w) valor = valor << 32 | u32(p + 1 + 4 * w);
        if (valor > static_cast<u128>(std::numeric_limits<qint64>::max()))
            ilegivel(c, QStringLiteral("número de mais de 18 dígitos"));
        const qint64 unidades = qint64(valor);
        out = QVariant::fromValue(Decimal{(quint8(p[0]) & 0x80) ? -unidades : unidades, c.escala});
        return;
    }
    case tMemo:
    case tOle: {
        exigir(12);
        const quint32 cabeca = u32(p);
        const qint64 comprimento = cabeca & 0x3fffffff;
        QByteArray dados;
        if (cabeca & 0x80000000) {
            if (comprimento > n - 12)
                ilegivel(c, QStringLiteral("texto longo maior que o espaço que ocupa (danificado)"));
            dados = QByteArray(p + 12, int(comprimento));
        } else {
            // On pages of long values: one row, or a chain of rows each naming the next.
            const bool umaPagina = (cabeca & 0x40000000) != 0;
            if (!umaPagina && (cabeca & 0xff000000) != 0)
                ilegivel(c, QStringLiteral("cabeçalho de valor longo desconhecido"));
            quint32 ponteiro = u32(p + 4);
            QByteArray pg;
            std::set<quint32> vistos;
            while (ponteiro != 0) {
                // A damaged chain that comes back on itself would otherwise grow without end.
                if (!vistos.insert(ponteiro).second)
                    ilegivel(c, QStringLiteral("cadeia de valor longo em ciclo (danificado)"));
                a.lerPagina(ponteiro >> 8, pg);
                int i = 0, f = 0;
                quint16 fl = 0;
                if (pg[0] != 0x01 || !a.localizarLinha(pg, int(ponteiro & 0xff), i, f, fl))
                    ilegivel(c, QStringLiteral("valor longo aponta para um lugar impossível (danificado)"));
                if (umaPagina) {
                    dados = pg.mid(i, std::min<qint64>(f - i, comprimento));
                    break;
                }
                if (f - i < 4) ilegivel(c, QStringLiteral("pedaço de valor longo incompleto (danificado)"));
                if (dados.size() + (f - i - 4) > comprimento)
                    ilegivel(c, QStringLiteral("valor longo maior que o declarado (danificado)"));
                dados.append(pg.constData() + i + 4, f - i - 4);
                ponteiro = u32(pg.constData() + i);
            }
            if (dados.size() != comprimento)
                ilegivel(c, QStringLiteral("valor longo mais curto que o declarado (danificado)"));
        }
        if (c.tipo == tOle)
            out = dados;
        else
            out = a.texto(dados.constData(), int(dados.size()));
        return;
    }
    default: ilegivel(c, QStringLiteral("tipo desconhecido"));
    }
}
