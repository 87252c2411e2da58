#include "mapped/USugestoes.h"

#include "mapped/UPrototipos.h"
#include "records/UAssociacoes.h"
#include "records/UBaseClass.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// The names other systems give a destination field. `tabelas` limits an entry to some destination
// tables (blank-separated, lower case; empty for every table that has the field): a customer's
// code column says nothing about a product's code, and RAZAO is a name only where there is a
// company. Earlier names win over later ones when two columns of one table match a field.
// Built from the retail systems this program meets (cadastros of Clipper, Delphi and Access
// shops) and from the columns of real dBASE files of other countries.
struct TSinonimos {
    const char* destino;
    const char* tabelas;
    const char* nomes;
};

const TSinonimos tabelaSinonimos[] = {
    // Codes: the table's own code first, then the bare abbreviations.
    {"CODIGO", "clientes", "CODCLI CODCLIENTE CODCLIE CDGCLI CDGCLIENTE IDCLIENTE CUSTOMERID"},
    {"CODIGO", "estoque",
     "CODPROD CODPRODUTO CODPRO CODMERC CODMERCADORIA CODITEM CDGPROD CDGPRODUTO IDPRODUTO "
     "PRODUCTID"},
    {"CODIGO", "fornecedores", "CODFOR CODFORN CODFORNEC CODFORNECEDOR IDFORNECEDOR SUPPLIERID"},
    {"CODIGO", "transportadora", "CODTRANSP CODTRANSPORTADORA CODTRANS CODTRA"},
    {"CODIGO", "vendedor", "CODVEND CODVENDEDOR CODVEN"},
    {"CODIGO", "grupos", "CODGRUPO CODGRU CODGRP CODSECAO CODCATEGORIA CATEGORYID"},
    {"CODIGO", "", "COD CDG CD ID CODE"},

    // Names.
    {"NOME", "clientes", "NOMECLI NOMECLIENTE NOMECLIE CLIENTE"},
    {"NOME", "fornecedores", "NOMEFOR NOMEFORN NOMEFORNEC NOMEFORNECEDOR FORNECEDOR"},
    {"NOME", "transportadora", "NOMETRANSP NOMETRANSPORTADORA TRANSPORTADORA"},
    {"NOME", "vendedor", "NOMEVEND NOMEVENDEDOR VENDEDOR"},
    {"NOME", "clientes fornecedores transportadora vendedor", "RAZAO RAZAOSOCIAL RAZSOCIAL RAZSOC NOMECOMPLETO"},
    {"NOME", "estoque", "NOMEPROD NOMEPRODUTO PRODUTO MERCADORIA PRODUCTNAME"},
    {"NOME", "", "NAME NOMBRE NOM"},
    {"FANTASIA", "", "NOMEFANTASIA NFANTASIA NOMEFANT FANT"},
    {"CONTATO", "", "CONTACT CONTACTO PESSOACONTATO"},
    {"RESPONSAVEL", "transportadora", "CONTATO CONTACT"},

    // Documents.
    {"CNPJ", "", "CGC CGCMF NCGC NUMCGC CIF"},
    {"CPF", "", "CIC NCPF NUMCPF"},
    {"IE", "", "INSC INSCEST INSCESTADUAL INSCRICAO INSCRICAOESTADUAL INSCR INSCRIC INSCRICAOEST IEST"},
    {"RG", "", "IDENTIDADE NUMRG CEDULA"},

    // Phones and mail.
    {"TELEFONE", "", "FONE TEL TELEFONE1 FONE1 TEL1 FONERES FONECOM FONES TELEFONES PHONE TELF TELEFONO TELEFON"},
    {"FAX", "", "FONEFAX TELEFAX TELFAX"},
    {"CELULAR", "", "CEL FONECEL TELCEL CELULAR1 CELL MOBILE MOVEL"},
    {"TELEFONE_RECADO", "", "FONERECADO TELRECADO RECADO"},
    {"EMAIL", "", "MAIL EMAILS CORREIO"},
    {"SITE", "", "WEB HOMEPAGE URL WEBSITE"},

    // Address.
    {"ENDERECO", "", "END ENDER LOGRADOURO RUA ENDERECO1 ENDRES STREET ADDRESS ADDR DIRECCION DIRECCI"},
    {"NUMERO", "clientes fornecedores transportadora", "NUM NRO NUMEND NUMENDERECO NR"},
    {"COMPLEMENTO", "", "COMPL COMPLEND"},
    {"BAIRRO", "", "BAI"},
    {"CIDADE", "", "CID MUNICIPIO MUN LOCALIDADE CITY CIUDAD POBLACION POBLACI"},
    {"UF", "", "ESTADO SIGLAUF EST STATE"},
    {"CEP", "", "CODPOSTAL CEPRES ZIP ZIPCODE CODPOST POSTALCODE"},
    {"PAIS", "", "NACAO COUNTRY"},

    // Customer's other data.
    {"OBSERVACOES", "", "OBS OBSERVACAO OBSERV OBSERVA COMENTARIOS NOTES NOTE COMMENTS"},
    {"OBS", "", "OBSERVACOES OBSERVACAO OBSERV OBSERVA COMENTARIOS NOTES NOTE COMMENTS"},
    {"LIMITE_CREDITO", "", "LIMITE LIMCRED LIMITECRED LIMCREDITO CREDITO"},
    {"DIA_ACERTO", "", "DIAPAG DIAPAGAMENTO DIAVENC"},
    {"VENDEDOR", "clientes", "VEND CODVEND CODVENDEDOR"},
    {"FIS_JUR", "", "TIPOPESSOA PESSOA TPPESSOA FISICAJURIDICA"},
    {"NASCIMENTO", "", "DTNASC DATANASC NASC DATANASCIMENTO DTNASCIMENTO ANIVERSARIO BIRTHDATE BIRTHDAY FECNACIM"},
    {"DATA_CADASTRO", "", "DTCAD DATACAD DTCADASTRO CADASTRO DATAINC DTINCLUSAO DATAINCLUSAO"},
    {"NOME_PAI", "", "PAI"},
    {"NOME_MAE", "", "MAE"},
    {"CONJUGE", "", "ESPOSA CONYUGE"},
    {"PROFISSAO", "", "OCUPACAO PROFESION"},

    // Stock items.
    {"BARRAS", "", "CODBARRAS CODBARRA CODIGOBARRAS CODIGOBARRA EAN EAN13 GTIN BARRA CODEBAR BARCODE"},
    {"DESCRICAO", "estoque grupos", "DESCR DESCRICAO DESCRIC DESC CARACTERISTICA CARACTERISTICAS DESCRIP DESCRIPTION"},
    {"DESCRICAO", "grupos", "NOME NOMEGRUPO GRUPO NOMECATEGORIA CATEGORIA SECAO NAME"},
    {"UND_V", "", "UN UND UNID UNIDADE UNIDADEVENDA UNDVENDA UNIDVENDA UNIDMEDIDA MEDIDA UNIT"},
    {"GRUPO", "estoque", "CODGRUPO CODGRU GRUPOPROD CATEGORIA SECAO CODSECAO CATEGORYID"},
    {"QTD", "",
     "QUANT QUANTIDADE QTDE ESTOQUE SALDO QTDEST QTDESTOQUE ESTATUAL ESTOQUEATUAL STOCK QUANTITY "
     "UNITSINSTOCK"},
    {"PRECO_CUSTO", "", "CUSTO PCUSTO PRECOCUSTO PRECODECUSTO PRCUSTO VLRCUSTO VALORCUSTO COST"},
    // The consumer's price is the selling price of the destination.
    {"PRECO_CONS", "",
     "PRECO PVENDA PRECOVENDA PRECODEVENDA PRVENDA VLRVENDA VALORVENDA PRECOVDA VENDA PRECO1 "
     "PRECOCONSUMIDOR PRICE UNITPRICE"},
    {"QTD_MINIMO", "", "ESTMIN QTDMIN MINIMO ESTOQUEMINIMO ESTMINIMO QTDMINIMA REORDERLEVEL"},
    {"QTD_MAXIMO", "", "ESTMAX QTDMAX MAXIMO ESTOQUEMAXIMO ESTMAXIMO QTDMAXIMA"},
    {"LOCALIZACAO", "", "LOCAL LOCALIZ PRATELEIRA"},
    {"DIAS_VALIDADE", "", "VALIDADE DIASVALID"},
    {"NCM", "", "NBM CODNCM CLASFISCAL CLASSIFICACAOFISCAL"},
    {"ICMS", "", "ALIQICMS PERCICMS"},
    {"IPI", "", "ALIQIPI PERCIPI"},
    {"COMISSAO", "", "COMIS PERCCOMISSAO PCOMISSAO"},
    {"COD_FORNECEDOR", "", "CODFOR CODFORN FORNECEDOR SUPPLIERID"},

    // Sellers, carriers, serials.
    {"REGIAO", "", "ZONA ROTA"},
    {"PLACA", "", "PLACAVEICULO VEICULO"},
    {"ANTT", "", "RNTRC"},
    {"Serial", "", "SERIE NUMSERIE NSERIE NUMEROSERIE SN"},
};

// Names close in spelling to a field that mean something else: never proposed by spelling.
const std::pair<const char*, const char*> falsosAmigos[] = {
    {"APELIDO", "APELLIDO"},  // a surname in Spanish, a nickname in Portuguese
};

// Fields whose setters ignore what they are given (a fixed value, or one derived from another
// field): a tie to them would only look like it carries data.
const char* const camposIgnorados =
    "ATIVO OPERADOR TIPO TIPO_COMISSAO RECEBER A_PAGAR ATRASADO PAGO JUROS TOTAL_COMANDA";

bool valeParaTabela(const char* tabelas, const QString& tabela) {
    if (!*tabelas) return true;
    return QString::fromLatin1(tabelas).split(QLatin1Char(' ')).contains(tabela.toLower());
}

// The synonyms of each field for one destination table, normalised, in order of preference.
QHash<QString, QStringList> sinonimosDe(const QString& tabela) {
    QHash<QString, QStringList> sinonimos;
    for (const TSinonimos& s : tabelaSinonimos) {
        if (!valeParaTabela(s.tabelas, tabela)) continue;
        QStringList& lista = sinonimos[TSugestoes::normalizar(QLatin1String(s.destino))];
        for (const QString& nome : QString::fromLatin1(s.nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            lista << TSugestoes::normalizar(nome);
    }
    return sinonimos;
}

bool falsoAmigo(const QString& destino, const QString& origem) {
    for (const auto& [d, o] : falsosAmigos)
        if (destino == QLatin1String(d) && origem == QLatin1String(o)) return true;
    return false;
}

int distancia(const QString& a, const QString& b) {
    std::vector<int> anterior(static_cast<size_t>(b.size()) + 1), atual(anterior.size());
    for (size_t j = 0; j < anterior.size(); ++j) anterior[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        atual[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int troca = anterior[static_cast<size_t>(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
            atual[static_cast<size_t>(j)] =
                std::min({anterior[static_cast<size_t>(j)] + 1, atual[static_cast<size_t>(j - 1)] + 1, troca});
        }
        std::swap(anterior, atual);
    }
    return anterior[static_cast<size_t>(b.size())];
}

// A source column under the names it may be matched by: itself, then without a prefix that
// several columns share ("AG_NOM" of a table whose columns begin with "AG_"), then without the
// table's own name ("CDGCLIENTE" of CLIENTES.DBF, "NOMECLAS" of CLASSE.DBF). Later names are
// weaker evidence than earlier ones.
struct TNomeOrigem {
    QString nome;
    int rebaixo;  // 0 the column's own name, 1 a name with a part taken away
};

QStringList prefixosComuns(const QStringList& colunas) {
    QHash<QString, int> contagem;
    for (const QString& coluna : colunas) {
        const qsizetype p = coluna.indexOf(QLatin1Char('_'));
        if (p >= 1 && p <= 3) ++contagem[coluna.left(p).toUpper()];
    }
    QStringList prefixos;
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it)
        if (it.value() >= 3) prefixos << it.key();
    return prefixos;
}

QString baseDaTabela(const QString& tabelaOrigem) {
    QString base = tabelaOrigem.trimmed();
    const qsizetype barra = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (barra >= 0) base = base.mid(barra + 1);
    // CLIENTES.DBF loses its extension; dbo.CLIENTES its schema.
    const qsizetype ponto = base.lastIndexOf(QLatin1Char('.'));
    if (ponto > 0) base = base.size() - ponto - 1 <= 3 ? base.left(ponto) : base.mid(ponto + 1);
    return TSugestoes::normalizar(base);
}

std::vector<TNomeOrigem> nomesDaColuna(const QString& coluna, const QStringList& prefixos, const QString& baseTabela) {
    std::vector<TNomeOrigem> nomes;
    const auto juntar = [&nomes](const QString& nome, int rebaixo) {
        if (nome.isEmpty()) return;
        for (const TNomeOrigem& n : nomes)
            if (n.nome == nome) return;
        nomes.push_back({nome, rebaixo});
    };
    const QString propria = TSugestoes::normalizar(coluna);
    juntar(propria, 0);
    const qsizetype p = coluna.indexOf(QLatin1Char('_'));
    if (p >= 1 && prefixos.contains(coluna.left(p).toUpper())) juntar(TSugestoes::normalizar(coluna.mid(p + 1)), 1);
    // The longest beginning of the table's name (3 characters at least) that the column starts
    // or ends with, when something of 2 characters or more is left.
    for (qsizetype n = baseTabela.size(); n >= 3; --n) {
        const QString parte = baseTabela.left(n);
        if (propria.size() - n < 2) continue;
        if (propria.endsWith(parte)) {
            juntar(propria.left(propria.size() - n), 1);
            break;
        }
        if (propria.startsWith(parte)) {
            juntar(propria.mid(n), 1);
            break;
        }
    }
    return nomes;
}

struct TCandidata {
    int nivel;    // 0 equal, 1 synonym, 2 spelling
    int rebaixo;  // see TNomeOrigem
    int ordem;    // place of the synonym in its list
    int pontos;
    int destino;  // index into the fields
    int origem;   // index into the columns
    TMotivoSugestao motivo;
};

}  // namespace

QString TSugestao::descricao() const {
    QString motivoTexto;
    switch (motivo) {
    case TMotivoSugestao::NomeIgual: motivoTexto = QStringLiteral("nome igual"); break;
    case TMotivoSugestao::Sinonimo: motivoTexto = QStringLiteral("sinônimo"); break;
    case TMotivoSugestao::Semelhanca: motivoTexto = QStringLiteral("semelhança %1%").arg(pontos); break;
    }
    return campoDestino + QStringLiteral(" <- ") + campoOrigem + QStringLiteral(" (") + motivoTexto + QLatin1Char(')');
}

QString TSugestoes::normalizar(const QString& nome) {
    const QString decomposto = nome.normalized(QString::NormalizationForm_D);
    QString saida;
    saida.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.isMark()) continue;
        if (c.isLetterOrNumber()) saida += c.toUpper();
    }
    return saida;
}

int TSugestoes::semelhanca(const QString& origem, const QString& destino) {
    const QString x = normalizar(origem);
    const QString y = normalizar(destino);
    if (x.isEmpty() || y.isEmpty()) return 0;
    if (x == y) return 100;
    if (x.size() < 4 || y.size() < 4) return 0;
    const qsizetype maior = std::max(x.size(), y.size());
    int pontos = static_cast<int>(100 * (maior - distancia(x, y)) / maior);
    // dBASE keeps 10 characters of a name, so a column cut short of the field's name (UNITSINSTO
    // for UNITSINSTOCK) is likelier the same than one that adds to it (QUANTITYPE for QUANTITY).
    // A beginning that covers little of the name (VALOR of VALORCUSTO) says nothing.
    if (x.size() < y.size() && y.startsWith(x) && x.size() * 5 >= y.size() * 3)
        pontos = std::max(pontos, static_cast<int>(80 + 20 * x.size() / y.size()));
    else if (x.size() > y.size() && (x.startsWith(y) || x.endsWith(y)))
        pontos = std::max(pontos, static_cast<int>(75 + 20 * y.size() / x.size()));
    return pontos;
}

std::vector<TSugestao> TSugestoes::sugerir(const QString& tabelaDestino, const QStringList& camposDestino,
                                           const QString& tabelaOrigem, const QStringList& camposOrigem,
                                           const TAssocia* existentes) {
    QSet<QString> destinosLigados, origensLigadas;
    if (existentes)
        for (int i = 0; i < existentes->contar(); ++i) {
            const TItemAssociacao& item = existentes->item(i);
            destinosLigados.insert(normalizar(item.campoDestino()));
            // A fixed value or an automatic number names a column only because the page asks
            // for one; that column is still free.
            if (!item.fixo() && !item.autoNumeracao()) origensLigadas.insert(item.campoOrigem().toUpper());
        }

    QStringList destinos;
    for (const QString& campo : camposDestino)
        if (!destinos.contains(campo, Qt::CaseInsensitive)) destinos << campo;

    const QStringList ignorados = QString::fromLatin1(camposIgnorados).split(QLatin1Char(' '));
    const QHash<QString, QStringList> sinonimos = sinonimosDe(tabelaDestino);
    const QStringList prefixos = prefixosComuns(camposOrigem);
    const QString baseTabela = baseDaTabela(tabelaOrigem);

    std::vector<TCandidata> candidatas;
    for (int o = 0; o < camposOrigem.size(); ++o) {
        if (origensLigadas.contains(camposOrigem[o].toUpper())) continue;
        const std::vector<TNomeOrigem> nomes = nomesDaColuna(camposOrigem[o], prefixos, baseTabela);
        for (int d = 0; d < destinos.size(); ++d) {
            const QString destino = normalizar(destinos[d]);
            if (destino.isEmpty() || destinosLigados.contains(destino) ||
                ignorados.contains(destinos[d], Qt::CaseInsensitive))
                continue;
            const QStringList outros = sinonimos.value(destino);
            std::vector<TCandidata> daColuna;
            for (const TNomeOrigem& n : nomes) {
                if (n.nome == destino) {
                    daColuna.push_back({0, n.rebaixo, 0, 100, d, o, TMotivoSugestao::NomeIgual});
                    continue;
                }
                const int ordem = static_cast<int>(outros.indexOf(n.nome));
                if (ordem >= 0) {
                    daColuna.push_back({1, n.rebaixo, ordem, 90, d, o, TMotivoSugestao::Sinonimo});
                    continue;
                }
                if (falsoAmigo(destino, n.nome)) continue;
                int pontos = semelhanca(n.nome, destino);
                for (const QString& outro : outros) pontos = std::max(pontos, semelhanca(n.nome, outro));
                if (pontos >= pontosMinimos)
                    daColuna.push_back({2, n.rebaixo, 0, pontos, d, o, TMotivoSugestao::Semelhanca});
            }
            if (!daColuna.empty())
                candidatas.push_back(
                    *std::min_element(daColuna.begin(), daColuna.end(), [](const TCandidata& a, const TCandidata& b) {
                        const bool porNome = a.nivel < 2;
                        return std::make_tuple(a.nivel, porNome ? a.rebaixo : 0, a.ordem, -a.pontos, a.rebaixo) <
                               std::make_tuple(b.nivel, porNome ? b.rebaixo : 0, b.ordem, -b.pontos, b.rebaixo);
                    }));
        }
    }

    // The surest first: each field and each column goes to the first candidate that wants it.
    // Equal names and synonyms rank by how the name was found; spelling ranks by its score.
    const auto chave = [](const TCandidata& c) {
        const bool porNome = c.nivel < 2;
        return std::make_tuple(c.nivel, porNome ? c.rebaixo : 0, porNome ? c.ordem : 0, -c.pontos, c.rebaixo, c.destino,
                               c.origem);
    };
    std::stable_sort(candidatas.begin(), candidatas.end(),
                     [&chave](const TCandidata& a, const TCandidata& b) { return chave(a) < chave(b); });
    std::vector<int> origemDe(static_cast<size_t>(destinos.size()), -1);
    std::vector<const TCandidata*> escolhida(static_cast<size_t>(destinos.size()), nullptr);
    QSet<int> origensUsadas;
    for (const TCandidata& c : candidatas) {
        if (escolhida[static_cast<size_t>(c.destino)] || origensUsadas.contains(c.origem)) continue;
        escolhida[static_cast<size_t>(c.destino)] = &c;
        origensUsadas.insert(c.origem);
    }

    std::vector<TSugestao> sugestoes;
    for (int d = 0; d < destinos.size(); ++d)
        if (const TCandidata* c = escolhida[static_cast<size_t>(d)])
            sugestoes.push_back({camposOrigem[c->origem], destinos[d], c->motivo, c->pontos});
    return sugestoes;
}

std::vector<TSugestao> TSugestoes::sugerir(const TPrototipos& prototipos, const QString& tabelaDestino,
                                           const QString& tabelaOrigem, const QStringList& camposOrigem) {
    QStringList campos;
    for (const TRegistro* registro : prototipos.registrosDe(tabelaDestino)) campos << camposDe(*registro, false);
    if (campos.isEmpty()) return {};
    return sugerir(tabelaDestino, campos, tabelaOrigem, camposOrigem, prototipos.conjuntoDe(tabelaDestino));
}

int TSugestoes::aplicar(TAssocia& conjunto, const QString& tabelaOrigem, const std::vector<TSugestao>& aceitas) {
    int adicionadas = 0;
    for (const TSugestao& s : aceitas) {
        bool ligada = false;
        for (int i = 0; i < conjunto.contar() && !ligada; ++i) {
            const TItemAssociacao& item = conjunto.item(i);
            ligada = item.campoDestino().compare(s.campoDestino, Qt::CaseInsensitive) == 0 ||
                     (!item.fixo() && !item.autoNumeracao() &&
                      item.campoOrigem().compare(s.campoOrigem, Qt::CaseInsensitive) == 0);
        }
        if (ligada) continue;
        conjunto.adicionar(std::make_unique<TItemAssociacao>(s.campoOrigem, s.campoDestino, tabelaOrigem));
        ++adicionadas;
    }
    return adicionadas;
}
