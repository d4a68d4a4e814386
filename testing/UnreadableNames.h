#pragma once
// Names the program cannot read, for the tests of the places where a user
// chooses a folder or file (header only): made on disk with a Latin-1 byte,
// no UTF-8, and given back as Qt gives such a name (U+FFFD for the byte);
// and what a folder holds, all the way down, as the bytes it is, to show
// that nothing was made anywhere for such a choice.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace testing_support {

// The Latin-1 "é": no UTF-8 on its own.
inline constexpr char kLatin1E = '\xE9';

// Folders and files made under names holding a Latin-1 "é", removed again
// with it: Qt's own removal passes over names it cannot read, so a
// temporary folder holding one would stay behind.
class Latin1Entries {
public:
    Latin1Entries() = default;
    Latin1Entries(const Latin1Entries&) = delete;
    Latin1Entries& operator=(const Latin1Entries&) = delete;
    ~Latin1Entries()
    {
        for (auto made = m_made.crbegin(); made != m_made.crend(); ++made)
            if (::unlink(made->constData()) != 0)
                ::rmdir(made->constData());
    }

    // Makes the folder `parent`/`stem` "é"; the text Qt's dialogs, drops
    // and command line give for it ("caf\uFFFD"), empty when it could not
    // be made.
    QString folder(const QString& parent, const QByteArray& stem = "caf")
    {
        const QByteArray path = QFile::encodeName(parent) + '/' + stem + kLatin1E;
        if (::mkdir(path.constData(), 0700) != 0)
            return {};
        m_made << path;
        return QFile::decodeName(path);
    }
    // Writes `bytes` into a new file at `path` (bytes, as the disk names
    // it); its text as Qt gives it, empty when it could not be written.
    QString file(const QByteArray& path, const QByteArray& bytes)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return {};
        m_made << path;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        return written ? QFile::decodeName(path) : QString();
    }
    // The file `parent`/`stem` "é" `extension` holding `bytes`.
    QString file(const QString& parent, const QByteArray& stem, const QByteArray& extension, const QByteArray& bytes)
    {
        return file(QFile::encodeName(parent) + '/' + stem + kLatin1E + extension, bytes);
    }

private:
    QList<QByteArray> m_made;
};

// Every entry below `folder`, as its path from there in bytes, sorted:
// folders too, hidden ones too, links not followed.
inline QList<QByteArray> treeOf(const QString& folder)
{
    QList<QByteArray> entries;
    const auto walk = [&entries](const auto& self, const QByteArray& root, const QByteArray& below) -> void {
        DIR* dir = ::opendir((root + below).constData());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            entries << below + name;
            struct stat st {};
            if (::lstat((root + below + name).constData(), &st) == 0 && S_ISDIR(st.st_mode))
                self(self, root, below + name + '/');
        }
        ::closedir(dir);
    };
    walk(walk, QFile::encodeName(folder) + '/', QByteArray());
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace testing_support
