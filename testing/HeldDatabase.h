#pragma once
// Another program holding a database file: the sqlite3 shell, started on
// the file with "BEGIN EXCLUSIVE" and waiting on its input, so that no
// other process may write it (in rollback-journal mode, nor read it) until
// it is stopped. It is stopped by its process id, at release() or at the
// end of the object.

#include <sys/types.h>

#include <QString>

namespace testing_support {

class HeldDatabase {
public:
    explicit HeldDatabase(const QString& path);
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    // True once the shell holds the file (the constructor waits for that).
    bool holding() const { return m_holding; }
    // Ends the shell; the file is free again once it returns.
    void release();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_holding = false;
};

} // namespace testing_support
