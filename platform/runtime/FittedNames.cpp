#include "platform/runtime/FittedNames.h"

#include <QFile>

namespace plat {

namespace {

bool continues(QByteArrayView bytes, qsizetype i)
{
    return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
}

// Where a name of `bytes` may end at `cut` or before it, between two
// characters: `cut` itself, unless the byte there continues a UTF-8
// sequence whose lead byte, at most three bytes back, announces a length
// that reaches past it; then that lead byte's place.
qsizetype characterBoundary(QByteArrayView bytes, qsizetype cut)
{
    if (cut <= 0 || cut >= bytes.size() || !continues(bytes, cut))
        return cut;
    for (qsizetype lead = cut - 1; lead >= 0 && cut - lead <= 3; --lead) {
        if (continues(bytes, lead))
            continue;
        const unsigned char c = static_cast<unsigned char>(bytes[lead]);
        const qsizetype length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
        return lead + length > cut ? lead : cut;
    }
    return cut;
}

} // namespace

QByteArray fittedStart(const QByteArray& bytes, qsizetype most)
{
    if (bytes.size() <= most)
        return bytes;
    return most <= 0 ? QByteArray() : bytes.left(characterBoundary(bytes, most));
}

QString fittedName(const QString& path, const QString& mark)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const qsizetype markBytes = QFile::encodeName(mark).size();
    const QByteArray stemBytes = QFile::encodeName(stem);
    const qsizetype extensionBytes = QFile::encodeName(extension).size();
    if (stemBytes.size() + markBytes + extensionBytes <= kLongestName)
        return folder + stem + mark + extension;
    const QByteArray kept = fittedStart(stemBytes, kLongestName - markBytes - extensionBytes);
    if (kept.isEmpty())
        return folder + QFile::decodeName(fittedStart(QFile::encodeName(name), kLongestName - markBytes)) + mark;
    return folder + QFile::decodeName(kept) + mark + extension;
}

qsizetype nameBytes(const QString& path)
{
    return QFile::encodeName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)).size();
}

} // namespace plat
