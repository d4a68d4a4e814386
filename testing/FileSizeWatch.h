#pragma once
// Watches a folder from a thread of its own and keeps the largest size a
// regular file in it reached, hidden and partial files too (header only):
// for tests that check a transfer never writes past a bound, though the
// file it wrote is gone by the time the transfer returns. The folder may
// come into being after the watch starts.
//
//     testing_support::FileSizeWatch watch(folder);
//     engine.Baixar(url, folder + "/clip.flv");
//     EXPECT_LE(watch.largest(), stated);

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing_support {

class FileSizeWatch {
public:
    explicit FileSizeWatch(const QString& folder)
        : m_folder(QFile::encodeName(folder))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                look();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~FileSizeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FileSizeWatch(const FileSizeWatch&) = delete;
    FileSizeWatch& operator=(const FileSizeWatch&) = delete;

    std::int64_t largest()
    {
        look();
        return m_largest;
    }

private:
    void look()
    {
        DIR* dir = ::opendir(m_folder.constData());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
                std::int64_t seen = m_largest;
                while (st.st_size > seen && !m_largest.compare_exchange_weak(seen, st.st_size)) {
                }
            }
        }
        ::closedir(dir);
    }

    const QByteArray m_folder;
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_largest{0};
    std::thread m_thread;
};

} // namespace testing_support
