#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

// A small settings store over one XML file: a section is a child element of the root, a key an
// attribute of that element. Serves config.xml and the association files.
//
// Files are written in UTF-8 without an XML declaration, one section per line, and the
// attributes of a section in the order their keys were first written (or read from the file).
class TXMLConfig {
public:
    // Loads `arquivo` when it exists (after deleting it first when `recriar`); otherwise starts a
    // document whose root is "Configuração". A file that cannot be read or is not well-formed
    // XML raises std::runtime_error with the parser's message.
    TXMLConfig(const QString& arquivo, bool recriar);
    // Saves pending writes; errors here are swallowed (call salvar() to see them).
    ~TXMLConfig();
    TXMLConfig(const TXMLConfig&) = delete;
    TXMLConfig& operator=(const TXMLConfig&) = delete;

    // Section and key names are compared exactly. A missing section or key gives `padrao`.
    QString lerAtributoTexto(const QString& secao, const QString& chave, const QString& padrao) const;
    // "True" and "False" (case and surrounding blanks ignored); anything else gives `padrao`.
    bool lerAtributoBooleano(const QString& secao, const QString& chave, bool padrao) const;
    // Does nothing when the key already reads `valor` (so an empty value never creates a key).
    void gravarAtributoTexto(const QString& secao, const QString& chave, const QString& valor);
    // Always writes "True" or "False".
    void gravarAtributoBooleano(const QString& secao, const QString& chave, bool valor);
    // Child nodes of the root, whatever the root's name.
    int contarSecoes() const;
    // The name of the i-th child node of the root (in document order).
    QString nomeSecao(int i) const;
    QDomElement obterRaiz() const;
    // Writes the document when something changed (keeping the old file as arquivo + ".bak");
    // raises std::runtime_error when the file cannot be written.
    void salvar();

    bool alterado() const { return alterado_; }
    const QString& arquivo() const { return arquivo_; }

private:
    QDomElement secao(const QString& nome) const;
    QDomElement secaoParaEscrita(const QString& nome);
    void definirAtributo(const QString& secao, const QString& chave, const QString& valor);
    void lerOrdemDasChaves(const QByteArray& conteudo);
    QByteArray serializar() const;

    QString arquivo_;
    QDomDocument documento_;
    // QDom keeps attributes in a hash, so the order of each section's keys is kept here, by the
    // section's position among the root's child elements.
    QList<QStringList> ordemChaves_;
    bool alterado_ = false;
    bool manterCopia_ = true;
};
