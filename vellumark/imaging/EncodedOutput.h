#pragma once
// Where the GIF, JPEG and TGA writers deliver what they encoded: a file,
// written atomically, or the caller's byte array.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

// `fileName` empty: `out` receives the bytes. Otherwise the file does, and
// `out` too when `alsoArray`.
inline bool deliverEncoded(const std::vector<uint8_t>& encoded, const QString& fileName, QByteArray& out, bool alsoArray = false)
{
    const QByteArray bytes(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size()));
    if (!fileName.isEmpty() && !c32bppDIB::PrepareTargetFile(fileName, bytes))
        return false;
    if (fileName.isEmpty() || alsoArray)
        out = bytes;
    return true;
}

} // namespace vellumark
