#pragma once

// What the readers of dBASE and Paradox tables share: opening the table, finding the memo file
// beside it, gathering the problems met, and choosing the code page of its texts.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DbfTextCodec;

// Opens `file` for reading, past Qt's buffer (the readers read large chunks of their own); throws
// DbError naming `path` when it cannot.
void abrirTabelaParaLeitura(QFile& file, const QString& path);

// The file beside the table at `tablePath` with the same base name and the suffix `suffix`, case
// ignored (the exact base name preferred); empty when there is none.
QString arquivoAoLado(const QString& tablePath, const QString& suffix);

// Problems met while reading a table: the first thousand kept, the others only counted.
class AvisosDeLeitura {
public:
    // `texto` makes the line only when it is kept.
    template <typename Texto>
    void add(const Texto& texto) {
        if (avisos_.size() >= 1000) {
            ++descartados_;
            return;
        }
        avisos_.append(texto());
    }
    bool any() const { return !avisos_.isEmpty() || descartados_ > 0; }
    // Taken and cleared; a last line says how many were not kept. `arquivo` names the table there.
    QStringList take(const QString& arquivo);
    // One line for each field (`name`, `problem`) whose values cannot be decoded.
    template <typename Campos>
    void camposIlegiveis(const QString& arquivo, const Campos& campos) {
        for (const auto& f : campos)
            if (!f.problem.isEmpty())
                add([&] {
                    return QStringLiteral("%1: campo %2: %3; a coluna fica vazia").arg(arquivo, f.name, f.problem);
                });
    }

private:
    QStringList avisos_;
    int descartados_ = 0;
};

// Keeps the text of `n` bytes at `p` in `amostras` when it holds a byte above 0x7F: the texts that
// tell the code pages apart.
void amostrarTexto(QList<QByteArray>& amostras, const char* p, int n);

// `declarada` when texts of that code page can be decoded, 0 otherwise.
int paginaDecodificavel(int declarada);

// Sets `codec` to the code page the configuration forces, or else to the one escolherPagina picks
// between the declared one and the texts `amostrar` gathers (asked only then), and says why in
// `motivo`. False when the forced code page is one it does not know.
bool escolherCodec(DbfTextCodec& codec, QString& motivo, int forcada, int declarada,
                   const std::function<QList<QByteArray>()>& amostrar);

// A field's name as the header keeps it (read as Latin-1 until the code page is known), decoded
// and without its padding.
QString nomeDecodificado(const DbfTextCodec& codec, const QString& provisorio);
