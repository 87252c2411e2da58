#pragma once

// A small writer of Paradox tables (.DB) and their memo files (.MB) for the tests: any version,
// keyed or not, every field type, values as raw bytes, data blocks laid out in any physical order
// with free blocks among them, and the header fields damage tests change.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace pxtest {

// Field type bytes.
enum Tipo : quint8 {
    Alpha = 0x01,
    Data = 0x02,
    Curto = 0x03,
    Longo = 0x04,
    Dinheiro = 0x05,
    Numero = 0x06,
    Logico = 0x09,
    Memo = 0x0C,
    Binario = 0x0D,
    MemoFormatado = 0x0E,
    Ole = 0x0F,
    Grafico = 0x10,
    Hora = 0x14,
    DataHora = 0x15,
    AutoIncremento = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

class ParadoxWriter {
public:
    // `versao`: the byte at 0x39 (3 = 3.0, 4 = 3.5, 9 = 4.x, 12 = 7.x). `codepage` is written
    // from 4.x on; `driver` is the language driver's name after the field numbers.
    explicit ParadoxWriter(quint8 versao = 12, int codepage = 1252, const QByteArray& driver = "ANSIINTL");

    // `tamanho` is the bytes in the record, or the decimals of a BCD field.
    ParadoxWriter& campo(const QByteArray& nome, quint8 tipo, int tamanho);
    // One record: raw bytes per field, padded with zeros.
    ParadoxWriter& registro(const std::vector<QByteArray>& valores);
    // Stores a blob in the .MB and answers the bytes of the field (`tamanho` as declared) that
    // point at it: a small one in a shared block, a large one in blocks of its own, one that
    // fits the leader in the record alone.
    QByteArray blob(const QByteArray& dados, int tamanho);

    ParadoxWriter& chaveada(bool sim) {
        tipoArquivo_ = sim ? 0 : 2;
        return *this;
    }
    ParadoxWriter& blocoKb(int kb) {
        blocoKb_ = kb;
        return *this;
    }
    ParadoxWriter& registrosPorBloco(int n) {
        porBloco_ = n;
        return *this;
    }
    // Data blocks written last to first, a free block between each two: the chain alone gives the
    // order.
    ParadoxWriter& embaralhar(bool sim) {
        embaralhar_ = sim;
        return *this;
    }
    ParadoxWriter& criptografia(quint32 chave) {
        criptografia_ = chave;
        return *this;
    }

    int tamanhoRegistro() const;
    int tamanhoCabecalho() const;
    int tamanhoBloco() const { return blocoKb_ * 1024; }
    QByteArray bytes() const;
    QByteArray bytesMemo() const { return memo_; }
    bool temMemo() const { return memo_.size() > 4096; }
    // Writes the table, and the .MB beside it (same name) when a blob went there.
    void salvar(const QString& caminho) const;

private:
    struct Campo {
        QByteArray nome;
        quint8 tipo;
        int tamanho;
    };
    quint8 versao_;
    int codepage_;
    QByteArray driver_;
    quint8 tipoArquivo_ = 2;
    int blocoKb_ = 2;
    int porBloco_ = 0;
    bool embaralhar_ = false;
    quint32 criptografia_ = 0;
    std::vector<Campo> campos_;
    std::vector<QByteArray> registros_;
    QByteArray memo_;
};

// Field bytes as Paradox stores them.
QByteArray curto(qint16 v);
QByteArray longo(qint32 v);
QByteArray duplo(double v);
QByteArray data(const QDate& d);
QByteArray hora(int ms);
QByteArray dataHora(const QDateTime& dt);
QByteArray bcd(qint64 unidades, int decimais);
QByteArray logico(bool v);

void gravar(const QString& caminho, const QByteArray& bytes);

}  // namespace pxtest
