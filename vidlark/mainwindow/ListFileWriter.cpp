/*
 * Turns each save into steps on one queue: begin() makes the job, append() feeds it bytes and
 * end() settles it, while the worker in run() takes the steps in order and work() does them.
 * m_mutex guards the queue, the counters and the ended lists; m_jobs needs no lock because only
 * the thread doing the steps touches it until the destructor has joined that thread. An error
 * stays with its job, so later pieces are skipped and end() reports it. Results wait in m_ended
 * until takeEnded() collects them.
 */
#include "vidlark/mainwindow/ListFileWriter.h"

#include <cerrno>
#include <optional>

#include "platform/win/MessageLoop.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/ListaTbFile.h"

namespace vidlark {

struct ListFileWriter::Job {
    std::optional<NovaListaTb> arquivo;
    // Made when the file there is to be kept first.
    std::optional<CopiaGuardada> copia;
    Outcome outcome;
};

ListFileWriter::ListFileWriter(std::function<void()> onEnded) : m_onEnded(std::move(onEnded))
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (...) {
        // No thread: each step is done in the call that hands it over.
    }
}

// Stopping does not cut the queue short: run() returns only once m_steps is empty, so an end()
// already handed over is still carried out before the join.
ListFileWriter::~ListFileWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Jobs that never ended are dropped: their temporary files go.
    m_jobs.clear();
    m_finished.clear();
}

uint64_t ListFileWriter::begin(const QString& caminho, bool guardarAntes)
{
    const uint64_t job = m_nextJob++;
    // The temporary files are made here, on the interface thread, where the
    // program's record of partial files hears of them.
    auto novo = std::make_unique<Job>();
    novo->arquivo.emplace(caminho);
    if (guardarAntes)
        novo->copia.emplace(caminho);
    // The step owns the job until the worker files it under its number; pieces pushed afterwards
    // find it there because the queue keeps their order.
    push({Step::Begin, job, caminho, false, {}, std::move(novo)});
    return job;
}

void ListFileWriter::append(uint64_t job, QByteArray bytes)
{
    if (!bytes.isEmpty())
        push({Step::Append, job, {}, false, std::move(bytes), {}});
}

void ListFileWriter::end(uint64_t job, bool escrever)
{
    push({Step::End, job, {}, escrever, {}, {}});
}

void ListFileWriter::wait()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: the step being done has already been taken off it, and
    // m_working stands for that one.
    m_changed.wait(lock, [this] { return m_steps.empty() && m_working == 0; });
}

void ListFileWriter::waitBelow(int64_t bytes)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_pendingBytes <= bytes; });
}

int64_t ListFileWriter::pendingBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_pendingBytes;
}

std::vector<std::pair<uint64_t, ListFileWriter::Outcome>> ListFileWriter::takeEnded()
{
    // Declared before the lock so that it is destroyed after it: the finished jobs, with their
    // files, go once the mutex is free and the worker is not held up.
    std::vector<std::unique_ptr<Job>> acabados;
    const std::lock_guard lock(m_mutex);
    // Their temporary files are let go here, on the interface thread.
    acabados = std::exchange(m_finished, {});
    return std::exchange(m_ended, {});
}

void ListFileWriter::push(Step step)
{
    // Without a thread the counters stay at 0, so wait() returns at once, as does waitBelow() for
    // any bound from 0 up.
    if (!m_thread.joinable()) {
        work(step);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_pendingBytes += step.bytes.size();
        m_steps.push_back(std::move(step));
    }
    // The worker and the waiting callers share one condition variable, so all are woken; waking a
    // single one could pick a thread whose condition still fails.
    m_changed.notify_all();
}

void ListFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_steps.empty(); });
        if (m_steps.empty())
            return;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        ++m_working;
        lock.unlock();
        const int64_t bytes = step.bytes.size();
        work(step);
        lock.lock();
        --m_working;
        // Bytes count until their step is done. With pieces of 300 and 200 queued the total is
        // 500, stays so while the first is written, then drops to 200, which is when
        // waitBelow(200) returns.
        m_pendingBytes -= bytes;
        m_changed.notify_all();
    }
}

void ListFileWriter::work(Step& step)
{
    switch (step.kind) {
    case Step::Begin: {
        std::unique_ptr<Job> job = std::move(step.novo);
        // The old file is kept before anything can replace it. If that fails, the error set here
        // makes every later step skip the writing, so the old file stays.
        if (job->copia && NomeOcupado(step.caminho)) {
            job->outcome.guardada = job->copia->guardar();
            if (job->outcome.guardada.isEmpty())
                job->outcome.erro = NumeroErroArquivo(errno, step.caminho);
        }
        if (job->outcome.erro == 0 && !job->arquivo->conferir())
            job->outcome.erro = job->arquivo->erro();
        m_jobs[step.job] = std::move(job);
        return;
    }
    case Step::Append:
        if (const auto it = m_jobs.find(step.job); it != m_jobs.end() && it->second->outcome.erro == 0)
            if (!it->second->arquivo->escrever(step.bytes))
                it->second->outcome.erro = it->second->arquivo->erro();
        return;
    case Step::End: {
        const auto it = m_jobs.find(step.job);
        if (it == m_jobs.end())
            return;
        Outcome outcome = it->second->outcome;
        // A dropped job reports no error, even when one of its pieces had failed.
        if (!step.flag)
            outcome.erro = 0;
        else if (outcome.erro == 0)
            outcome.escrito = it->second->arquivo->concluir();
        if (step.flag && outcome.erro == 0)
            outcome.erro = it->second->arquivo->erro();
        std::unique_ptr<Job> acabado = std::move(it->second);
        m_jobs.erase(it);
        {
            const std::lock_guard lock(m_mutex);
            m_ended.emplace_back(step.job, outcome);
            m_finished.push_back(std::move(acabado));
        }
        // Posted after the outcome is stored and the lock released, so a handler that calls
        // takeEnded() finds it.
        if (m_onEnded)
            plat::PostTask(m_onEnded);
        return;
    }
    }
}

} // namespace vidlark
