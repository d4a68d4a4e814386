/*
 * Turns the image-list blocks of a form's text into lists of a collection. The text is cut to the
 * part between the first "Begin VB" and "Attribute VB_Name", then read line by line: the lines of
 * a block fill in size, offsets, keys and tags, and its "End" line creates the list and adds the
 * pictures. Picture bytes come from one side file, fetched through a callback at the first picture
 * that needs it and shared by all later blocks. The path version supplies a callback that looks in
 * the form's own folder.
 */
#include "vellumark/controls/imagelists/pages/FormImageListImport.h"

#include <vector>

#include <QFile>
#include <QFileInfo>

#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Windows1252.h"
#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/ImageListStream.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"

namespace vellumark::imagelists {

namespace {

// Form texts are small; anything far larger is no form file.
constexpr qint64 kMaxFormBytes = qint64(64) << 20;
constexpr qint64 kMaxSideFileBytes = qint64(256) << 20;

// The whole number after the first "=" (0 without one).
int32_t numberValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return 0;
    // Text that is no number counts as 0, and so does a value that does not fit 32 bits.
    return plat::roundToInt32(plat::Val(line.mid(eq + 1))).value_or(0);
}

// The text between the first double quote after "=" and the line's last
// character; nothing when there is no quote.
std::optional<QString> textValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const qsizetype quote = line.indexOf(QLatin1Char('"'), eq < 0 ? 0 : eq);
    if (eq < 0 || quote < 0)
        return std::nullopt;
    // The line is taken to end in the closing quote, so quotes inside the value survive. Key="ab"
    // has 8 characters with the quote at 4, which leaves 8 - 4 - 2 = 2 characters: ab.
    return line.mid(quote + 1, line.size() - quote - 2);
}

struct PictureLine {
    bool hasMarker = false;
    QString fileName; // empty: no quote before the marker
    int64_t offset = -1;
};

// Splits a line such as Picture = "Form1.frx":030A into the name Form1.frx and the offset 0x030A =
// 778. The name keeps its extension; the hexadecimal digits start six characters after the dot.
PictureLine pictureLine(const QString& line)
{
    PictureLine p;
    const qsizetype marker = line.indexOf(QLatin1String(".frx\":"), 0, Qt::CaseInsensitive);
    if (marker < 0)
        return p;
    p.hasMarker = true;
    const qsizetype quote = line.lastIndexOf(QLatin1Char('"'), marker);
    if (quote >= 0)
        p.fileName = line.mid(quote + 1, marker + 4 - quote - 1);
    bool ok = false;
    QString digits;
    // Eight hexadecimal digits are the most a 32-bit offset can hold. A letter beyond F is
    // collected too and makes the conversion fail, which leaves the offset at -1.
    for (qsizetype i = marker + 6; i < line.size() && digits.size() < 8 && line[i].isLetterOrNumber(); ++i)
        digits += line[i];
    const uint32_t offset = digits.toUInt(&ok, 16);
    p.offset = ok ? int64_t(offset) : -1;
    return p;
}

// Only a bare name: no folders, no "..", nothing absolute.
bool isBareName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

bool startsWith(const QString& line, const char* keyword)
{
    return line.startsWith(QLatin1String(keyword), Qt::CaseInsensitive);
}

} // namespace

// Gives the last list created. Leaving early over the side file keeps the lists of earlier blocks,
// while the block being read has not created one yet.
std::shared_ptr<cImageList> importFormImageLists(cImageLists& lists, const QByteArray& formText, const SideFileReader& sideFile)
{
    const QString text = plat::fromWindows1252(formText);
    const qsizetype begin = text.indexOf(QLatin1String("Begin VB"));
    if (begin < 0)
        return nullptr;
    const qsizetype end = text.indexOf(QLatin1String("Attribute VB_Name"), begin, Qt::CaseInsensitive);
    if (end < 0)
        return nullptr;
    const QLatin1String listMark("ComctlLib.ImageList");
    const qsizetype first = text.indexOf(listMark, begin, Qt::CaseInsensitive);
    if (first < 0 || first >= end)
        return nullptr;
    // Counts the mentions through to the end of the text, so this is an upper bound; the loop also
    // stops when the lines run out.
    int32_t blocksLeft = int32_t(text.mid(first).count(listMark, Qt::CaseInsensitive));
    const QStringList lines = text.mid(first, end - first).split(QStringLiteral("\r\n"));

    std::optional<QByteArray> side;
    std::shared_ptr<cImageList> last;
    bool inBlock = true;
    int32_t declared = 0, pictures = 0, width = 0, height = 0;
    std::vector<int64_t> offsets;
    std::vector<QString> keys, tags;
    for (qsizetype n = 1; n < lines.size() && blocksLeft > 0; ++n) {
        const QString line = lines[n].trimmed();
        if (startsWith(line, "Begin MSComctlLib.ImageList") || startsWith(line, "Begin ComctlLib.ImageList")) {
            inBlock = true;
            // The size starts afresh in every block.
            width = height = 0;
        } else if (startsWith(line, "NumListImages")) {
            if (!inBlock)
                continue;
            declared = numberValue(line);
            // The declared number sizes three arrays, so it is first held to the limit for the
            // smallest image, 1 x 1. A number out of range makes the block count as empty.
            if (declared < 0 || declared > maxImagesFor(1, 1))
                declared = 0;
            offsets.assign(size_t(declared), -1);
            keys.assign(size_t(declared), QString());
            tags.assign(size_t(declared), QString());
        } else if (startsWith(line, "Picture")) {
            if (!inBlock || declared <= 0)
                continue;
            // Counted before the line is examined: a picture without a usable reference still
            // takes its place, so the keys and tags that follow stay with the right image.
            ++pictures;
            const PictureLine p = pictureLine(line);
            if (!p.hasMarker || pictures > declared)
                continue;
            if (!side) {
                if (!isBareName(p.fileName))
                    return last;
                side = sideFile(p.fileName);
                if (!side)
                    return last;
            }
            offsets[size_t(pictures - 1)] = p.offset;
        } else if (startsWith(line, "ImageWidth")) {
            if (inBlock)
                width = numberValue(line);
        } else if (startsWith(line, "ImageHeight")) {
            if (inBlock)
                height = numberValue(line);
        } else if (startsWith(line, "Key") || startsWith(line, "Object.Tag")) {
            // Only for an image within the declared number.
            if (!inBlock || pictures < 1 || pictures > declared)
                continue;
            if (auto value = textValue(line))
                (startsWith(line, "Key") ? keys : tags)[size_t(pictures - 1)] = *value;
        } else if (line.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0 && inBlock) {
            // Neither number is relied on alone: 3 declared with 5 picture lines gives 3 images, 5
            // declared with 3 lines also gives 3.
            const int32_t count = std::min(pictures, declared);
            if (count > 0) {
                const QString base = QString::number(width) + QLatin1Char('x') + QString::number(height);
                QString key = base;
                for (int32_t j = 1; lists.IsKeyAssigned(key) != 0; ++j)
                    key = base + QLatin1Char('(') + QString::number(j) + QLatin1Char(')');
                if (auto list = lists.Add(width, height, key, count)) {
                    last = list;
                    for (int32_t i = 0; i < count && side; ++i) {
                        // In a record the length stands at byte 24 and the picture starts at byte
                        // 28. Offset 778 with length 500 needs a side file of at least 778 + 28 +
                        // 500 = 1306 bytes. An offset of -1 marks a picture without one.
                        const int64_t at = offsets[size_t(i)];
                        int32_t length = 0;
                        // A record longer than the rest of the side file adds no image.
                        if (at < 0 || !readInt32(*side, at + 24, length) || length <= 0 || at + 28 + int64_t(length) > side->size())
                            continue;
                        list->Images()->AddImage_fromStream(*side, {}, keys[size_t(i)], tags[size_t(i)], int32_t(at + 28), length, 32, true);
                    }
                }
            }
            --blocksLeft;
            // With no block open, lines of other controls are passed over until the next
            // image-list "Begin".
            declared = pictures = 0;
            inBlock = false;
        }
    }
    // An error left by a picture that could not be added must not reach the caller as a failure of
    // the import.
    plat::Err::Clear();
    return last;
}

std::shared_ptr<cImageList> ImportFormImageList(cImageLists& lists, const QString& path)
{
    QFile form(path);
    if (!form.open(QIODevice::ReadOnly) || form.size() > kMaxFormBytes)
        return nullptr;
    const QByteArray text = form.readAll();
    // The absolute form of the folder is needed because the callback compares it with the
    // absolutePath() of the side file.
    const QString folder = QFileInfo(path).absolutePath();
    return importFormImageLists(lists, text, [&](const QString& name) -> std::optional<QByteArray> {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        // Beside the form file, and a file of its own (no link followed elsewhere).
        if (info.isSymLink() || !info.isFile() || info.absolutePath() != folder || info.size() > kMaxSideFileBytes)
            return std::nullopt;
        QFile f(info.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    });
}

} // namespace vellumark::imagelists
