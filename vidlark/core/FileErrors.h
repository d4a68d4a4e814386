#pragma once
// The eight file-error numbers of the main program and the text each adds
// after its number in a warning ("53 - Arquivo não encontrado.").

#include <cstdint>
#include <optional>

#include <QString>

namespace vidlark {

// The text of a file-error number (with its leading " - "), empty for any
// other number.
QString TextoErroArquivo(int numero);

// The file-error number of a failed system call on `path`: file not found
// 53, busy 55, disk full 61, device unavailable 68, permission denied 70,
// input/output error 71, a missing folder on the way 76, anything else 75.
int NumeroErroArquivo(int systemError, const QString& path);

// The file-error number that keeps a new file out of the folder, 0 when
// none does: a folder the process may not write to (70), on a read-only
// disk (70) or on one of the kernel's own file systems, which hold no files
// (/proc, /sys: 70), a folder that is not there (76), and so on.
int ErroPastaDestino(const QString& pasta);

// Why no file could be written into the folder, for a warning: the folder
// named, then the file-error number and its text ("O arquivo não pôde ser
// gravado em <b>/x/</b>.<br><br>70 - Permissão negada ..."); a full disk
// says first that there is no room in it.
QString TextoPastaDestino(const QString& pasta, int numero);

// Writes every byte to the descriptor, going on after interrupted and short
// writes. The system error of a failed write (ENOSPC for one that wrote
// nothing); none when all was written.
std::optional<int> writeAll(int fd, const char* data, int64_t length);

} // namespace vidlark
