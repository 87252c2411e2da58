#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// A small settings store over one XML file: a section is a child element of the root, a key an
// attribute of that element. Serves config.xml and the association files.
class TXMLConfig {
public:
    // Loads `arquivo` when it exists (after deleting it first when `recriar`); otherwise starts a
    // document whose root is "Configuração". A file that is not well-formed XML raises
    // std::runtime_error with the parser's message.
    TXMLConfig(const QString& arquivo, bool recriar);
    // Saves pending writes; errors here are swallowed (call salvar() to see them).
    ~TXMLConfig();
    TXMLConfig(const TXMLConfig&) = delete;
    TXMLConfig& operator=(const TXMLConfig&) = delete;

    QString lerAtributoTexto(const QString& secao, const QString& chave, const QString& padrao) const;
    bool lerAtributoBooleano(const QString& secao, const QString& chave, bool padrao) const;
    void gravarAtributoTexto(const QString& secao, const QString& chave, const QString& valor);
    void gravarAtributoBooleano(const QString& secao, const QString& chave, bool valor);
    int contarSecoes() const;
    QDomElement obterRaiz() const;
    // Writes the document when something changed (keeping the old file as arquivo + ".bak");
    // raises std::runtime_error when the file cannot be written.
    void salvar();

    bool alterado() const { return alterado_; }
    const QString& arquivo() const { return arquivo_; }

private:
    QDomElement secao(const QString& nome) const;
    QDomElement secaoParaEscrita(const QString& nome);

    QString arquivo_;
    QDomDocument documento_;
    bool alterado_ = false;
    bool manterCopia_ = true;
};
