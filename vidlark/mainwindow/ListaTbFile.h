#pragma once
// Writing a list file safely: the bytes go to a temporary file in the same
// folder, are flushed to the disk and then take the file's name in one
// step, so a write that fails or is killed half-way leaves the old file as
// it was.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

namespace vidlark {

// Writes the bytes as the file; 0 on success, else the file-error number
// (53, 55, 61, 68, 70, 71, 75, 76). `aCadaBloco`, when given, hears the
// byte count written after each block (tests stop the write there).
int32_t GravarListaTb(const QString& caminho, const QByteArray& bytes,
                      const std::function<void(int64_t escritos)>& aCadaBloco = {});

} // namespace vidlark
