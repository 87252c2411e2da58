#pragma once

// Reader of Microsoft Access files: Jet 3 (Access 97), Jet 4 (Access 2000 to 2003) and ACE
// (.accdb) databases. The file is read page by page, only what a table's rows need, so a table of
// any size costs a fixed amount of memory. Values the reader cannot be sure of (dates outside the
// range Access itself accepts, columns Access computes, types of newer versions) are refused with
// an error rather than guessed.

#include "platform/Db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct AccessColuna {
    QString nome;
    quint8 tipo = 0;         // the column's type code in the table definition
    int numero = 0;          // its bit in a row's null mask
    int numeroVariavel = 0;  // its entry in a row's table of variable-length offsets
    int offsetFixo = 0;      // where a fixed-length value starts after the column count
    int tamanho = 0;         // bytes of a fixed value, the limit of a variable one
    bool fixa = false;
    int precisao = 0;
    int escala = 0;
    QString problema;  // why its values cannot be read; empty when they can
    ColumnInfo coluna;
};

namespace access_detail {
struct Arquivo;
}

class AccessTabela;

class AccessArquivo {
public:
    // Opens and checks the file; throws DbError naming it when it is not an Access file this
    // reader knows. `codepage` forces the code page of a Jet 3 file's texts (0: from its header).
    explicit AccessArquivo(const QString& caminho, int codepage = 0);
    ~AccessArquivo();
    AccessArquivo(const AccessArquivo&) = delete;
    AccessArquivo& operator=(const AccessArquivo&) = delete;

    const QString& caminho() const;
    // "Jet 3", "Jet 4", "ACE 12", "ACE 14", ...
    QString formato() const;
    int codepage() const;
    // The user tables (system and linked tables left out), in the order of the file's catalog.
    QStringList tabelas() const;
    // One table by name (case ignored); throws DbError when there is none.
    std::unique_ptr<AccessTabela> abrirTabela(const QString& nome) const;

private:
    std::shared_ptr<access_detail::Arquivo> arquivo_;
    struct Objeto {
        QString nome;
        quint32 pagina = 0;
        bool usuario = false;
    };
    std::vector<Objeto> objetos_;
};

class AccessTabela {
public:
    AccessTabela(std::shared_ptr<access_detail::Arquivo> arquivo, const QString& nome, quint32 paginaDefinicao);
    ~AccessTabela();
    AccessTabela(const AccessTabela&) = delete;
    AccessTabela& operator=(const AccessTabela&) = delete;

    const QString& nome() const { return nome_; }
    const std::vector<AccessColuna>& colunas() const { return colunas_; }
    std::vector<ColumnInfo> infos() const;
    int indiceColuna(const QString& nome) const;  // case ignored; -1 when absent

    // Only the columns marked true are decoded; the others read NULL.
    void setWanted(const std::vector<bool>& wanted);
    // Fills `linha` with the next row and answers true, or answers false after the last one.
    // Throws DbError on a row or value that cannot be read.
    bool proxima(std::vector<QVariant>& linha);
    void voltarAoInicio();

private:
    // What one wanted column costs a row, worked out once from its definition.
    struct Passo {
        size_t coluna = 0;
        quint8 tipo = 0;
        int byteNulo = 0;    // its byte in the null mask
        quint8 bitNulo = 0;  // and its bit there
        int ordemFixa = -1;  // among the fixed columns, in order; -1 for a variable one
        int offsetFixo = 0;
        int tamanho = 0;
        int numeroVariavel = 0;
        bool legivel = true;  // false: its values are refused (AccessColuna::problema)
    };

    void lerDefinicao(quint32 pagina);
    void lerMapaDeUso(quint32 ponteiro);
    void planejar();
    bool decodificarLinha(const char* pagina, int inicio, int fim, std::vector<QVariant>& linha);
    void decodificarValor(const Passo& passo, const char* p, int n, QVariant& out);
    [[noreturn]] void ilegivel(const AccessColuna& c, const QString& motivo) const;
    [[noreturn]] void falhar(const QString& problema) const;

    std::shared_ptr<access_detail::Arquivo> arquivo_;
    QString nome_;
    quint32 paginaDefinicao_ = 0;
    std::vector<AccessColuna> colunas_;
    int colunasVariaveis_ = 0;
    std::vector<bool> wanted_;
    std::vector<Passo> passos_;     // the wanted columns, in the order of the columns
    std::vector<size_t> naoLidas_;  // the columns nobody asked for, which read NULL
    std::vector<quint32> paginas_;  // the data pages the usage map names, in order
    size_t proximaPagina_ = 0;
    QByteArray pagina_;  // a page of an encoded file, decoded
    const char* paginaAtual_ = nullptr;
    int linhasNaPagina_ = 0;
    int proximaLinha_ = 0;
    std::vector<int> offsets_;
    QByteArray auxiliar_;
    std::vector<QString> textos_;   // per column: the string its next text is written into
    std::vector<char16_t> largos_;  // a text's characters before they go into its string
};

// The bytes of a Jet 4 text as the file keeps them, either two per character or, after the mark
// FF FE, the compressed form that switches between one and two bytes per character at each 00.
QString accessTextoJet4(const char* p, int n);
