#pragma once
// The files of the list benchmarks: one temporary folder for the run, a
// file made once and kept, a file's bytes, and the peer's save of rows
// with QSaveFile (what a user writes with Qt: the rows joined by TABs,
// each line ended by CR LF, the file replaced whole).
#include <functional>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

namespace bench {

inline QTemporaryDir& listFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The file of that name in the folder, made with `bytes` the first time.
inline QString listFileMade(const QString& name, const std::function<QByteArray()>& bytes)
{
    const QString path = listFolder().filePath(name);
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes());
    }
    return path;
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// False when the file could not be written.
inline bool saveRowsWithQt(const QString& path, const std::vector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

} // namespace bench
