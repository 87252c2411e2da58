/*
 * Keeps an XML configuration file in which each section is a child element of the root and each
 * key is an attribute of that section. The constructor loads the file, or starts from an empty
 * "Configuração" root. It also records, per section position, the attribute order as it appeared
 * in the file, since nomesDosAtributos sorts names alphabetically. New keys append to that order,
 * and serializar writes each section in it. salvar writes only after a change, optionally keeps a
 * ".bak" copy, and goes through gravarArquivo; the destructor calls salvar and swallows its
 * errors.
 */
#include "platform/Uxml.h"

#include "platform/ArquivoSeguro.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace {

const QString raizPadrao = QStringLiteral("Configuração");

// Every failure here becomes std::runtime_error, carrying the message as UTF-8.
[[noreturn]] void falhar(const QString& mensagem) { throw std::runtime_error(mensagem.toStdString()); }

// Section and key names become element and attribute names, which XML restricts; a name it
// does not allow would make a file that no longer loads.
void exigirNomeXml(const QString& nome) {
    // Compiled once. The first character must be a letter, '_', ':' or one of the listed ranges;
    // later characters may also be digits, '.', '-' and the extra ranges. "Conexao" passes; "2a"
    // and "a b" fail.
    static const QRegularExpression nomeXml(QStringLiteral(
        "^[A-Za-z_:\\x{C0}-\\x{D6}\\x{D8}-\\x{F6}\\x{F8}-\\x{2FF}\\x{370}-\\x{1FFF}\\x{200C}-\\x{D7FF}\\x{F900}-\\x{"
        "FFFD}]"
        "[-.0-9A-Za-z_:\\x{B7}\\x{C0}-\\x{D6}\\x{D8}-\\x{F6}\\x{F8}-\\x{2FF}\\x{300}-\\x{1FFF}\\x{200C}-\\x{D7FF}"
        "\\x{F900}-\\x{FFFD}]*$"));
    if (!nomeXml.match(nome).hasMatch()) falhar(QStringLiteral("Nome impróprio para XML: \"%1\"").arg(nome));
}

// Position of `elemento` among the element children of its parent.
int ordinalDoElemento(const QDomElement& elemento) {
    int ordinal = 0;
    // Counts only element siblings, skipping text and comments. This matches how serializar and
    // lerOrdemDasChaves number sections, so a recorded order lines up with its section.
    for (QDomElement e = elemento.previousSiblingElement(); !e.isNull(); e = e.previousSiblingElement()) ++ordinal;
    return ordinal;
}

QStringList nomesDosAtributos(const QDomElement& elemento) {
    QStringList nomes;
    const QDomNamedNodeMap mapa = elemento.attributes();
    for (int i = 0; i < mapa.count(); ++i) nomes << mapa.item(i).nodeName();
    nomes.sort();
    return nomes;
}

void escreverNo(QXmlStreamWriter& escritor, const QDomNode& no, const QStringList& ordem);

// Elements below a section have no recorded order, so their attributes come out alphabetically.
void escreverFilhos(QXmlStreamWriter& escritor, const QDomNode& pai) {
    for (QDomNode filho = pai.firstChild(); !filho.isNull(); filho = filho.nextSibling())
        escreverNo(escritor, filho, nomesDosAtributos(filho.toElement()));
}

void escreverNo(QXmlStreamWriter& escritor, const QDomNode& no, const QStringList& ordem) {
    if (no.isElement()) {
        const QDomElement elemento = no.toElement();
        if (elemento.hasChildNodes())
            escritor.writeStartElement(elemento.tagName());
        else
            escritor.writeEmptyElement(elemento.tagName());
        // The recorded order comes first, then any remaining attributes in alphabetical order.
        QStringList nomes = ordem;
        // Keys that were not recorded (none in practice) still reach the file.
        for (const QString& n : nomesDosAtributos(elemento))
            if (!nomes.contains(n)) nomes << n;
        for (const QString& n : nomes)
            if (elemento.hasAttribute(n)) escritor.writeAttribute(n, elemento.attribute(n));
        if (elemento.hasChildNodes()) {
            escreverFilhos(escritor, elemento);
            escritor.writeEndElement();
        }
    } else if (no.isCDATASection()) {
        escritor.writeCDATA(no.nodeValue());
    } else if (no.isText()) {
        escritor.writeCharacters(no.nodeValue());
    } else if (no.isComment()) {
        escritor.writeComment(no.nodeValue());
    } else if (no.isProcessingInstruction()) {
        escritor.writeProcessingInstruction(no.nodeName(), no.nodeValue());
    }
}

}  // namespace

TXMLConfig::TXMLConfig(const QString& arquivo, bool recriar) : arquivo_(arquivo) {
    // After a removal the file no longer exists, so the else branch starts a fresh root.
    if (recriar) QFile::remove(arquivo_);  // a file that cannot be deleted is simply loaded below
    QFile arquivoXml(arquivo_);
    if (arquivoXml.exists()) {
        if (!arquivoXml.open(QIODevice::ReadOnly))
            falhar(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(arquivo_, arquivoXml.errorString()));
        const QByteArray conteudo = arquivoXml.readAll();
        QString mensagem;
        int linha = 0;
        int coluna = 0;
        if (!documento_.setContent(conteudo, &mensagem, &linha, &coluna))
            falhar(QStringLiteral("Arquivo XML inválido \"%1\" (linha %2, coluna %3): %4")
                       .arg(arquivo_)
                       .arg(linha)
                       .arg(coluna)
                       .arg(mensagem));
        // The same bytes are read a second time with a stream reader, which reports attributes in
        // file order.
        lerOrdemDasChaves(conteudo);
    } else {
        documento_.appendChild(documento_.createElement(raizPadrao));
    }
}

TXMLConfig::~TXMLConfig() {
    try {
        salvar();
    } catch (const std::exception&) {
        // A destructor must not throw; callers that care call salvar() themselves.
    }
}

void TXMLConfig::lerOrdemDasChaves(const QByteArray& conteudo) {
    ordemChaves_.clear();
    QXmlStreamReader leitor(conteudo);
    int profundidade = 0;
    while (!leitor.atEnd()) {
        const auto token = leitor.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++profundidade;
            // Depth 2 is a section. Every section adds a list, even an empty one, so list
            // positions stay aligned with section ordinals.
            if (profundidade == 2) {
                QStringList chaves;
                for (const QXmlStreamAttribute& a : leitor.attributes()) chaves << a.qualifiedName().toString();
                ordemChaves_ << chaves;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --profundidade;
        }
    }
}

QDomElement TXMLConfig::obterRaiz() const { return documento_.documentElement(); }

// Counts every child node of the root, not only elements. nomeSecao indexes that same list.
int TXMLConfig::contarSecoes() const { return obterRaiz().childNodes().count(); }

QString TXMLConfig::nomeSecao(int i) const { return obterRaiz().childNodes().at(i).nodeName(); }

QDomElement TXMLConfig::secao(const QString& nome) const { return obterRaiz().firstChildElement(nome); }

// A missing section is appended at the end of the root. Its ordinal is then the number of elements
// before it.
QDomElement TXMLConfig::secaoParaEscrita(const QString& nome) {
    QDomElement elemento = secao(nome);
    if (elemento.isNull()) {
        elemento = documento_.createElement(nome);
        obterRaiz().appendChild(elemento);
    }
    return elemento;
}

QString TXMLConfig::lerAtributoTexto(const QString& secaoNome, const QString& chave, const QString& padrao) const {
    const QDomElement elemento = secao(secaoNome);
    // An attribute that is present but empty returns "", not padrao.
    if (elemento.isNull() || !elemento.hasAttribute(chave)) return padrao;
    return elemento.attribute(chave);
}

bool TXMLConfig::lerAtributoBooleano(const QString& secaoNome, const QString& chave, bool padrao) const {
    // "True" and "False" match in any case and with surrounding spaces: " true " gives true. Any
    // other text, or none, gives padrao.
    const QString texto = lerAtributoTexto(secaoNome, chave, QString()).trimmed();
    if (texto.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (texto.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return padrao;
}

void TXMLConfig::definirAtributo(const QString& secaoNome, const QString& chave, const QString& valor) {
    exigirNomeXml(secaoNome);
    exigirNomeXml(chave);
    QDomElement elemento = secaoParaEscrita(secaoNome);
    const int ordinal = ordinalDoElemento(elemento);
    while (ordemChaves_.size() <= ordinal) ordemChaves_.append(QStringList());
    if (!ordemChaves_[ordinal].contains(chave)) ordemChaves_[ordinal].append(chave);
    elemento.setAttribute(chave, valor);
    // Marks the file as changed even when the value is the same. gravarAtributoTexto checks first;
    // gravarAtributoBooleano does not.
    alterado_ = true;
}

void TXMLConfig::gravarAtributoTexto(const QString& secaoNome, const QString& chave, const QString& valor) {
    // A missing key reads as "", so writing "" to an absent key does nothing and the key is not
    // created.
    if (lerAtributoTexto(secaoNome, chave, QString()) == valor) return;
    definirAtributo(secaoNome, chave, valor);
}

void TXMLConfig::gravarAtributoBooleano(const QString& secaoNome, const QString& chave, bool valor) {
    definirAtributo(secaoNome, chave, valor ? QStringLiteral("True") : QStringLiteral("False"));
}

QByteArray TXMLConfig::serializar() const {
    QByteArray saida;
    QXmlStreamWriter escritor(&saida);
    escritor.setAutoFormatting(true);
    escritor.setAutoFormattingIndent(2);
    // No writeStartDocument: the file carries no declaration.
    const QDomElement raiz = obterRaiz();
    escritor.writeStartElement(raiz.tagName());
    // The root's own attributes have no recorded order and come out alphabetically.
    for (const QString& n : nomesDosAtributos(raiz)) escritor.writeAttribute(n, raiz.attribute(n));
    int ordinal = 0;
    for (QDomNode filho = raiz.firstChild(); !filho.isNull(); filho = filho.nextSibling()) {
        if (filho.isElement()) {
            escreverNo(escritor, filho, ordinal < ordemChaves_.size() ? ordemChaves_[ordinal] : QStringList());
            ++ordinal;
        } else {
            escreverNo(escritor, filho, QStringList());
        }
    }
    escritor.writeEndElement();
    if (escritor.hasError())
        falhar(QStringLiteral("Não foi possível gravar o arquivo \"%1\": texto impróprio para XML").arg(arquivo_));
    // Without a declaration the writer still opens with a line break; the file starts at the root.
    while (saida.startsWith('\n')) saida.remove(0, 1);
    // The file ends with exactly one line break.
    saida.append('\n');
    return saida;
}

void TXMLConfig::salvar() {
    // An unchanged document writes nothing, not even the backup.
    if (!alterado_) return;
    const QByteArray conteudo = serializar();
    if (manterCopia_) {
        const QString copia = arquivo_ + QStringLiteral(".bak");
        if (QFile::exists(arquivo_)) {
            // The old backup is removed first because QFile::copy does not overwrite an existing
            // file.
            QFile::remove(copia);
            QFile::copy(arquivo_, copia);  // a failed copy does not stop the save
        }
    }
    // Written beside and renamed over, so a failed write never leaves half a file.
    try {
        gravarArquivo(arquivo_, conteudo);
    } catch (const EArquivo& e) {
        // EArquivo is turned into the same runtime_error that the rest of this class throws.
        falhar(e.mensagem());
    }
    // Cleared only after a successful write, so after a failed save the destructor tries again.
    alterado_ = false;
}
