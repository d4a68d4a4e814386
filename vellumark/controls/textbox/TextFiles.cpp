/*
 * Writes a text with a closing line break to a file and reads such files back, choosing between
 * Windows-1252 and UTF-8. Whole-file writes go through one helper that puts the new content in
 * place only when every byte was written, while a plain append adds bytes to the existing file.
 * The byte-order mark alone tells the two encodings apart, both when loading and when appending.
 */
#include "vellumark/controls/textbox/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/runtime/RegularFile.h"
#include "platform/runtime/Windows1252.h"

namespace vellumark::TextFiles {

namespace {

const QByteArray Bom("\xEF\xBB\xBF", 3);

QString withLineBreak(const QString& text)
{
    return text + QStringLiteral("\r\n");
}

QByteArray utf8File(const QString& text)
{
    // Without the mark, decoded would read these bytes as Windows-1252.
    return Bom + text.toUtf8();
}

QByteArray encoded(const QString& text)
{
    return plat::fitsWindows1252(text) ? plat::toWindows1252(text) : utf8File(text);
}

QString decoded(const QByteArray& bytes)
{
    // The mark is cut off and doesn't become part of the text, but the line break added on saving
    // stays in it.
    if (bytes.startsWith(Bom))
        return QString::fromUtf8(bytes.mid(Bom.size()));
    return plat::fromWindows1252(bytes);
}

bool writeAtomically(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        // A short write drops the temporary file, so the old file stays untouched.
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace

bool SaveTextFile(const QString& fileName, const QString& text)
{
    if (fileName.isEmpty())
        return false;
    return writeAtomically(fileName, encoded(withLineBreak(text)));
}

bool AppendTextFile(const QString& fileName, const QString& text)
{
    if (fileName.isEmpty())
        return false;
    const QString line = withLineBreak(text);
    const QFileInfo info(fileName);
    if (!info.exists())
        return writeAtomically(fileName, encoded(line));
    if (!info.isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The append below must use the encoding the file already has, since mixing the two would
    // garble one part.
    const bool utf8 = file.read(Bom.size()) == Bom;
    const bool empty = file.size() == 0;
    file.close();
    if (!utf8 && !plat::fitsWindows1252(line)) {
        // The page cannot hold the new text: the whole file moves to UTF-8.
        const auto old = plat::readRegularFile(fileName, MaxLoadBytes);
        if (!old)
            return false;
        return writeAtomically(fileName, utf8File(plat::fromWindows1252(*old) + line));
    }
    // The line is known to fit the page here, so an empty file becomes Windows-1252.
    if (empty)
        return writeAtomically(fileName, encoded(line));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = utf8 ? line.toUtf8() : plat::toWindows1252(line);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // Buffered bytes may fail to reach the disk only at close, so the error is checked after it.
    return written && file.error() == QFileDevice::NoError;
}

std::optional<QString> LoadTextFile(const QString& fileName)
{
    const auto bytes = plat::readRegularFile(fileName, MaxLoadBytes);
    if (!bytes)
        return std::nullopt;
    return decoded(*bytes);
}

} // namespace vellumark::TextFiles
