#pragma once
// A small file system on a folder for a scope (header only): a tmpfs of a
// few kilobytes mounted there, so that what a program writes into it truly
// runs out of room (or, read-only, is refused by the disk), and unmounted
// again at the end. Mounting needs root with the right to mount: where the
// test may not, mounted() is false and why() says so, for the test to skip.
//
//     testing_support::SmallDisk disk(folder, 16 * 1024);
//     if (!disk.mounted())
//         GTEST_SKIP() << disk.why().toStdString();

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QString>

namespace testing_support {

class SmallDisk {
public:
    enum class Access { ReadWrite, ReadOnly };

    // `bytes` is rounded up to whole pages; the folder is made when missing.
    SmallDisk(const QString& folder, qint64 bytes, Access access = Access::ReadWrite) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        const unsigned long flags = MS_NOSUID | MS_NODEV | (access == Access::ReadOnly ? MS_RDONLY : 0);
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", flags, options.constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("no small file system could be mounted on %1 (%2): mounting needs root with CAP_SYS_ADMIN")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallDisk()
    {
        // A file still open there (a child not yet reaped) only delays the
        // release: the mount is detached at once all the same.
        if (m_mounted && ::umount2(m_folder.constData(), 0) != 0)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const QString& why() const { return m_why; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_why;
};

} // namespace testing_support
