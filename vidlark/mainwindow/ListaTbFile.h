#pragma once
// Reading and writing list files. A list may come from anywhere (an
// archive, a shared folder, a stick), so its file is outside input:
//
// - Only a regular file is read, opened without following a link at its
//   name and without waiting (a FIFO or a device never holds the start),
//   checked before a byte is read, and no bigger than a list can be.
// - A write goes to a temporary file in the same folder, flushed to the
//   disk, which then takes the file's name in one step: a write that fails
//   or is killed half-way leaves the old file as it was, and the step
//   replaces whatever holds the name, never the target of a link. A name
//   that is a link or anything but a regular file is refused before a byte
//   is written. Nothing is written that the reader would refuse: a write
//   past the largest list read fails.
// - A file kept aside takes a name nothing holds yet; nothing is replaced.
//   A list file kept before it is written stays where it is meanwhile (a
//   second name of it is made, or a copy), so the list is there, whole, at
//   every moment.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/runtime/PartialFiles.h"
#include "vidlark/mainwindow/ListaTb.h"

namespace vidlark {

// The largest list file read: far more than any list a user keeps.
constexpr int64_t kMaiorListaTb = 64 * 1024 * 1024;
// The file-error number of a list that is no list (too big, a short line).
constexpr int32_t kFormatoDesconhecido = 9;

// A list file's rows, read a block at a time so that neither its bytes nor
// its rows are held whole, as far as the size the file had when it was
// opened (a file growing meanwhile is read no further). Each call of ler()
// does one block's work at most, so that the interface thread can let its
// loop run between calls.
class LeitorListaTb {
public:
    explicit LeitorListaTb(const QString& caminho);
    ~LeitorListaTb();
    LeitorListaTb(const LeitorListaTb&) = delete;
    LeitorListaTb& operator=(const LeitorListaTb&) = delete;

    // The next row of the lines read so far; false when they hold no more.
    bool proxima(ListaTbLinha& linha);
    // Reads on (one block at most); false once nothing more will come, at
    // the end of the file or on a failure (erro()).
    bool ler();
    // 0 while all is well; else the file-error number (53 to 76), or
    // kFormatoDesconhecido for a file over kMaiorListaTb (found before any
    // row comes out).
    int32_t erro() const { return m_erro; }
    // Lines skipped (ListaTbLeitura::ignoradas).
    int ignoradas() const { return m_linhas.ignoradas(); }

private:
    QString m_caminho;
    int m_fd = -1;
    int32_t m_erro = 0;
    int64_t m_lidos = 0;    // bytes read
    int64_t m_tamanho = 0;  // bytes the file had when opened
    QByteArray m_bloco; // the block read last
    LinhasListaTb m_linhas;
    bool m_fim = false;
};

// The text of a list file's error number, as its box shows it after the
// number (" - Formato desconhecido." for kFormatoDesconhecido).
QString TextoErroListaTb(int32_t numero);
// A list file's identity among those being read or written: its absolute
// path, cleaned; empty for an empty path.
QString ChaveListaTb(const QString& caminho);

// Why a list may not be read from or written to that name, for the user
// ("<br>..."): a link or anything but a regular file, or a file too big;
// empty when nothing there stands against it (no file at all included).
QString MotivoRecusaListaTb(const QString& caminho);

// A new list file being written: its bytes go to a hidden temporary file
// beside `caminho` (".<name>.<hex>.part"), and concluir() flushes it
// to the disk and gives it the name. The temporary file is made by the
// constructor, on the calling thread, as one of the program's partial
// files (platform/runtime/PartialFiles.h): the program's record of them
// hears of it there, so that what a process killed meanwhile leaves is
// removed at the next start, and nothing else of that name. Dropped before
// concluir(), it takes its temporary file with it; the record hears of its
// end on the thread that drops it.
class NovaListaTb {
public:
    explicit NovaListaTb(const QString& caminho);
    ~NovaListaTb();
    NovaListaTb(const NovaListaTb&) = delete;
    NovaListaTb& operator=(const NovaListaTb&) = delete;

    // Checks the name the file is to take (nothing there, or a regular
    // file, whose permissions the new file takes); false on a failure.
    // escrever() and concluir() check first when it was not called.
    bool conferir();
    // Appends; false on a failure (erro()), after which nothing is written.
    bool escrever(QByteArrayView bytes);
    // Flushes and renames; false on a failure.
    bool concluir();
    // 0 while all is well; else the file-error number (53, 55, 61, 68, 70,
    // 71, 75, 76), or kFormatoDesconhecido for bytes past kMaiorListaTb.
    int32_t erro() const { return m_erro; }

private:
    bool falhar(int32_t erro);

    QString m_caminho;
    plat::PartialFile m_temporario;
    int m_fd = -1;
    int64_t m_escritos = 0;
    int32_t m_erro = 0;
    bool m_conferido = false;
    bool m_renomeado = false;
};

// Writes the bytes as the file; 0 on success, else NovaListaTb::erro().
// `aCadaBloco`, when given, hears the byte count written after each block
// (tests stop the write there).
int32_t GravarListaTb(const QString& caminho, const QByteArray& bytes,
                      const std::function<void(int64_t escritos)>& aCadaBloco = {});

// Gives the file at `caminho` a new name beside it ("lista.Tb.bak", else
// "lista.Tb(1).bak", "lista.Tb(2).bak"...), one that nothing holds; the new
// path, or empty (errno set) when the file could not be renamed.
QString GuardarComNovoNome(const QString& caminho);
// Keeps what holds `caminho` under such a name before it is replaced: a
// regular file stays in place and gets the new name too (a second link to
// it, or a copy where the folder allows no links); anything else is moved
// there, as GuardarComNovoNome does. A copy is made whole in a hidden
// temporary file beside `caminho` first, made by the constructor on the
// calling thread as NovaListaTb's is, so that what a process killed during
// the copy leaves is removed at the next start; the destructor keeps it
// when it took its kept name, else removes it, and the record hears of
// that on the thread that drops the holder.
class CopiaGuardada {
public:
    explicit CopiaGuardada(const QString& caminho);
    ~CopiaGuardada();
    CopiaGuardada(const CopiaGuardada&) = delete;
    CopiaGuardada& operator=(const CopiaGuardada&) = delete;

    // Once: the new path, or empty (errno set).
    QString guardar();

private:
    QString copiar(const QByteArray& de);

    QString m_caminho;
    plat::PartialFile m_temporario;
    int m_fd = -1;
    int m_erroTemporario = 0;
    bool m_copiado = false;
};

} // namespace vidlark
