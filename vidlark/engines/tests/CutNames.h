#pragma once
// The names of testing/CutNames.h for the engines' tests (header only),
// with what the record of partial files holds, as the bytes it is, and the
// partial file's name such a target must get.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/PartialFiles.h"
#include "testing/CutNames.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/PartialFilesRecord.h"

namespace cutnames {

// The hidden partial file's name for `target`, keeping `keptExtension`
// after ".part": as a pattern of its bytes.
inline QRegularExpression hiddenNameFor(const QByteArray& target, const QByteArray& keptExtension)
{
    const QByteArray kept = wholeCharactersWithin(target, roomFor(keptExtension));
    return QRegularExpression(QStringLiteral("^\\.") + QRegularExpression::escape(QString::fromUtf8(kept)) + QStringLiteral("\\.[0-9a-f]{1,16}\\.part")
                              + QRegularExpression::escape(QString::fromUtf8(keptExtension)) + QLatin1Char('$'));
}

// Whether `name` (bytes) is whole UTF-8 and matches `pattern`.
inline bool matches(const QRegularExpression& pattern, const QByteArray& name)
{
    const QString text = QString::fromUtf8(name);
    return text.toUtf8() == name && pattern.match(text).hasMatch();
}

// The program's record of partial files hears of this process's while it lives.
struct RecordHooked {
    RecordHooked() { vidlark::PartialFilesRecord::start(); }
    ~RecordHooked() { plat::setPartialFileJournal({}); }
    RecordHooked(const RecordHooked&) = delete;
    RecordHooked& operator=(const RecordHooked&) = delete;
};

// What the record of partial files holds: each path as the bytes stored,
// followed by " marked" once it holds the file's inode.
inline QList<QByteArray> recorded()
{
    QList<QByteArray> rows;
    auto rs = vidlark::ConexaoArquivosConcluidos()->execute(QStringLiteral("SELECT Path, Inode FROM PartialFileMarks ORDER BY Path"));
    for (plat::data::Recordset* set = rs ? rs.value().get() : nullptr; set && !set->eof(); set->moveNext())
        rows << set->value(0).toByteArray() + (set->value(1).toLongLong() != 0 ? " marked" : "");
    return rows;
}

// What the record holds of the files in `folder` (the program's other
// partial files, a list being saved, may come and go meanwhile).
inline QList<QByteArray> recordedIn(const QString& folder)
{
    const QByteArray prefix = QFile::encodeName(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    QList<QByteArray> rows = recorded();
    rows.removeIf([&](const QByteArray& row) { return !row.startsWith(prefix) || row.indexOf('/', prefix.size()) >= 0; });
    return rows;
}

} // namespace cutnames
