// A small pool of worker threads, started on first use, that large
// averaging blits hand their rows to. One job at a time: a caller that finds
// the pool busy (another thread drawing) works its rows alone.
#include "platform/gdi/RowSplit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <sched.h>

#include "platform/runtime/FastPaths.h"

namespace plat::gdi {

namespace {

constexpr int kMaxThreads = 4;
constexpr int kRowsPerPiece = 32;

int usableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::clamp(CPU_COUNT(&set), 1, kMaxThreads);
}

class RowPool {
public:
    RowPool()
    {
        const int workers = usableCpus() - 1;
        try {
            for (int i = 0; i < workers; ++i)
                m_threads.emplace_back([this] { serve(); });
        } catch (const std::exception&) {
            // No more threads to be had: the pool works with those it has.
        }
    }
    ~RowPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    int threads() const { return static_cast<int>(m_threads.size()) + 1; }

    // False when another job holds the pool.
    bool run(int count, const std::function<void(int, int)>& work)
    {
        std::unique_lock use(m_use, std::try_to_lock);
        if (!use.owns_lock())
            return false;
        Job job{&work, count, std::min(count, std::max(4 * threads(), count / kRowsPerPiece))};
        {
            std::lock_guard lock(m_mutex);
            m_job = &job;
            ++m_generation;
        }
        m_wake.notify_all();
        job.runPieces();
        // No worker joins from here on; those that did finish their pieces.
        // They hold a processor each, so waiting for them by yielding is
        // quicker than sleeping.
        {
            std::lock_guard lock(m_mutex);
            m_job = nullptr;
        }
        while (job.active.load(std::memory_order_acquire) != 0 || job.finished.load(std::memory_order_acquire) != job.pieces)
            std::this_thread::yield();
        return true;
    }

private:
    struct Job {
        const std::function<void(int, int)>* work;
        int count, pieces;
        std::atomic<int> next{0}, finished{0}, active{0};

        // Small pieces, several a thread: a thread that starts late or loses
        // its processor holds the job up by one piece at most.
        void runPieces()
        {
            for (int p; (p = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
                (*work)(static_cast<int>(int64_t(count) * p / pieces), static_cast<int>(int64_t(count) * (p + 1) / pieces));
                finished.fetch_add(1, std::memory_order_release);
            }
        }
    };

    void serve()
    {
        uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop)
                return;
            seen = m_generation;
            Job* job = m_job;
            if (!job)
                continue; // woke after that job ended
            job->active.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();
            job->runPieces();
            job->active.fetch_sub(1, std::memory_order_release);
            lock.lock();
        }
    }

    std::mutex m_use; // held by the job's caller
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
    Job* m_job = nullptr;
    uint64_t m_generation = 0;
    bool m_stop = false;
};

} // namespace

void splitRows(int count, int64_t pixels, int64_t threshold, const std::function<void(int from, int to)>& work)
{
    if (count <= 0)
        return;
    if (count > 1 && pixels >= threshold && fastPaths()) {
        static RowPool pool;
        if (pool.threads() > 1 && pool.run(count, work))
            return;
    }
    work(0, count);
}

std::vector<RegionRow> regionRows(const Region& area)
{
    std::vector<RegionRow> rows;
    for (const auto& band : area.bands())
        for (int y = band.top; y < band.bottom; ++y)
            rows.push_back({&band, y});
    return rows;
}

int64_t regionArea(const Region& area)
{
    int64_t n = 0;
    for (const auto& band : area.bands()) {
        int64_t w = 0;
        for (const auto& span : band.spans)
            w += int64_t(span.right) - span.left;
        n += w * (int64_t(band.bottom) - band.top);
    }
    return n;
}

} // namespace plat::gdi
