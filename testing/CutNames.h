#pragma once
// Names of files whose hidden partial file cannot hold them whole, for
// tests (header only): the cut falls inside a character of 2, 3 and 4
// bytes at every alignment, and whole names of 250 to 255 bytes; names
// about a name's limit, and what they become fitted to it; with what a
// folder holds, as the bytes its names are.

#include <dirent.h>
#include <limits.h>

#include <algorithm>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace cutnames {

struct CutName {
    QByteArray name;
    QString what;
    int into = -1; // where the cut falls into its character, for those that cut one
};

// How much of the target's name a hidden partial file keeps: the name's
// limit less the dot that hides it, the dot and 16 hexadecimal digits,
// ".part" and the extension kept after it (empty: none kept).
inline qsizetype roomFor(const QByteArray& keptExtension)
{
    return NAME_MAX - 1 - 1 - 16 - 5 - keptExtension.size();
}

// Names ending in `extension` whose start the partial file must cut, for
// a partial file that keeps `room` bytes of the name.
inline std::vector<CutName> namesToCut(qsizetype room, const QByteArray& extension)
{
    std::vector<CutName> names;
    for (const char* character : {"ç", "ж", "字", "😀"}) {
        const qsizetype length = qsizetype(qstrlen(character));
        for (qsizetype into = 0; into < length; ++into) {
            // The character throughout, after as many "a" as put the cut
            // `into` bytes into one.
            const qsizetype lead = (room - into) % length;
            names.push_back({QByteArray(lead, 'a') + QByteArray(character).repeated((room - into - lead) / length + 3) + extension,
                             QStringLiteral("%1 bytes into %2").arg(into).arg(QString::fromUtf8(character)), int(into)});
        }
    }
    for (qsizetype length = 250; length <= 255; ++length) {
        const qsizetype body = length - extension.size();
        names.push_back({QByteArray(body % 2, 'x') + QByteArray("ã").repeated(body / 2) + extension, QStringLiteral("%1 bytes").arg(length)});
    }
    return names;
}

// The longest start of `name` within `room` bytes that is whole UTF-8.
inline QByteArray wholeCharactersWithin(const QByteArray& name, qsizetype room)
{
    for (qsizetype k = std::min(room, name.size());; --k)
        if (QString::fromUtf8(name.left(k)).toUtf8() == name.left(k))
            return name.left(k);
}

// Names of `first` to `last` bytes ending in `extension`: after as many
// "a" as make the length, characters of 2, 3 and 4 bytes by turns from one
// length to the next, so that a stem cut to leave room for the extension,
// and for "(1)" too, falls inside one at many places.
inline std::vector<CutName> namesOfLength(const QByteArray& extension, qsizetype first = 250, qsizetype last = 260)
{
    std::vector<CutName> names;
    for (qsizetype length = first; length <= last; ++length) {
        const QByteArray character = QByteArray(std::vector<const char*>{"ç", "字", "😀"}[size_t(length % 3)]);
        const qsizetype body = length - extension.size();
        names.push_back({QByteArray(body % character.size(), 'a') + character.repeated(body / character.size()) + extension,
                         QStringLiteral("%1 bytes of %2").arg(length).arg(QString::fromUtf8(character))});
    }
    return names;
}

// The name `name` (ending in `extension`) takes with `mark` ("(1)", or
// none) before the extension, within a name's limit: as much of its stem
// as leaves room for the two, in whole characters.
inline QByteArray fittedFor(const QByteArray& name, const QByteArray& extension, const QByteArray& mark)
{
    return wholeCharactersWithin(name.chopped(extension.size()), NAME_MAX - mark.size() - extension.size()) + mark + extension;
}

// Where a result for `name` (ending in `extension`) goes, in a folder that
// holds nothing else or, when `taken`, a file of the user's at the name
// fitted to the limit: that name, the result's ("(1)" when taken), and what
// the folder then holds, sorted.
struct Placement {
    QByteArray taken;
    QByteArray placed;
    QList<QByteArray> entries;
};
inline Placement placementOf(const QByteArray& name, const QByteArray& extension, bool taken)
{
    Placement p;
    p.taken = fittedFor(name, extension, "");
    p.placed = taken ? fittedFor(name, extension, "(1)") : p.taken;
    p.entries = {p.placed};
    if (taken)
        p.entries << p.taken;
    std::sort(p.entries.begin(), p.entries.end());
    return p;
}

// The names in a folder, as bytes ("." and ".." left out).
inline QList<QByteArray> entriesOf(const QString& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace cutnames
