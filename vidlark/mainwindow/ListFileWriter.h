#pragma once
// Writes list files on a thread of its own, so that a save never holds the
// interface thread on the disk.
//
// A save is a job: it begins with the file's path, its bytes come in
// pieces as the rows are turned into text, and it ends either written (the
// bytes flushed to the disk and the file replaced in one step, as
// GravarListaTb does) or dropped (its temporary file goes and the file
// stays as it was). Jobs run in the order they began, so a later save never
// lands under an earlier one. How each job ended is kept until the
// interface thread takes it; `onEnded` is posted to the interface thread
// after a job ended.
//
// Every member is called on the interface thread. When no thread can be
// started, the work is done in the calls themselves. A job's temporary files
// (the list's, and the kept copy's) are made in begin() and let go of in
// takeEnded(), both on the interface thread, which the program's record of
// partial files serves.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace vidlark {

class ListFileWriter {
public:
    struct Outcome {
        // 0 when written or dropped; else the file-error number
        // (kFormatoDesconhecido: the list would pass the largest list read).
        int32_t erro = 0;
        // Where the file there before was kept first, when the job asked so.
        QString guardada;
        // The file holds the job's bytes now.
        bool escrito = false;
    };

    explicit ListFileWriter(std::function<void()> onEnded);
    // Drops the jobs that did not end, writes those that did, and waits.
    ~ListFileWriter();
    ListFileWriter(const ListFileWriter&) = delete;
    ListFileWriter& operator=(const ListFileWriter&) = delete;

    // A new job writing `caminho`. `guardarAntes`: whatever holds the name
    // now is kept under a new name first (CopiaGuardada).
    uint64_t begin(const QString& caminho, bool guardarAntes);
    void append(uint64_t job, QByteArray bytes);
    // The job ends: written when `escrever`, else dropped.
    void end(uint64_t job, bool escrever);
    // Waits here until every step handed over is done.
    void wait();
    // Waits here until at most `bytes` are handed over and not yet written.
    void waitBelow(int64_t bytes);
    // Bytes handed over and not yet written.
    int64_t pendingBytes() const;
    // The jobs that ended since the last call, in the order they ended.
    std::vector<std::pair<uint64_t, Outcome>> takeEnded();

private:
    struct Job;
    struct Step {
        enum Kind { Begin, Append, End } kind;
        uint64_t job = 0;
        QString caminho;
        bool flag = false; // End: write it
        QByteArray bytes;
        std::unique_ptr<Job> novo; // Begin: the job, its temporary file made
    };

    void push(Step step);
    void run();
    void work(Step& step);

    std::function<void()> m_onEnded;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Step> m_steps;
    // Steps taken off the queue and not yet done.
    int m_working = 0;
    int64_t m_pendingBytes = 0;
    bool m_stopping = false;
    std::vector<std::pair<uint64_t, Outcome>> m_ended;
    uint64_t m_nextJob = 1;
    // Jobs begun and not yet ended: touched by whoever does the steps.
    std::map<uint64_t, std::unique_ptr<Job>> m_jobs;
    // Jobs ended, let go of by takeEnded() on the interface thread, where
    // the record of partial files hears that their temporary files went.
    std::vector<std::unique_ptr<Job>> m_finished;
    std::thread m_thread;
};

} // namespace vidlark
