#pragma once
// The one launcher of child processes. Every member that starts a program
// (the converters, the authoring tool, the desktop's handler, the preview
// program) goes through it.
//
// - The child gets an argument vector; no shell ever sees it.
// - Standard output and standard error arrive on two pipes or merged on one;
//   standard input is closed (reads see end of file) or a pipe the parent
//   writes to. No other descriptor of this process reaches the child.
// - Output is read on a worker thread and handed to the owner on the
//   user-interface thread, chunk by chunk, from inside waitForFinished() or
//   deliverOutput(): a chunk holds whatever had arrived, so a line may be
//   split between two chunks.
// - At most a few megabytes of output wait for the owner: while that much
//   is queued the worker stops reading, and a child that writes faster than
//   its owner takes the output waits in its write (nothing is dropped).
// - Each child leads a process group of its own. The time limit, kill(),
//   endById() with `force` and the destructor end the whole group, so a
//   grandchild cannot outlive them holding the output pipes open.
// - waitForFinished() keeps the message loop running while it waits; a
//   handler that runs inside it may end the child, write to it, or even
//   destroy the ChildProcess object.
// - A child is ended only while it is still unreaped, so a process id that
//   the system has handed to some other process is never signalled.
//   endById() acts only on children started here.
// - Destroying a ChildProcess whose child still runs kills and reaps it:
//   no zombie is left behind.

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/runtime/Errors.h"

namespace plat {

enum class OutputChannel {
    StandardOutput = 1,
    StandardError = 2,
};

enum class OutputRouting {
    Separate, // standard output and standard error on two pipes
    Merged,   // both on one pipe, delivered as StandardOutput, in the order written
};

enum class InputRouting {
    Closed, // the child reads end of file at once
    Pipe,   // fed by writeInput(), ended by closeInput()
};

enum class ExitKind {
    NotStarted,
    Running,
    Exited,    // exitCode() holds the child's exit status
    Signalled, // ended by a signal: exitSignal()
};

struct ChildProcessOptions {
    // A path, or a bare name looked up on PATH.
    QString program;
    // argv[1] onwards, passed as they are.
    QStringList arguments;
    // Empty: this process's current folder.
    QString workingFolder;
    // "NAME=value" entries, the whole environment of the child; unset: a copy
    // of this process's environment.
    std::optional<QStringList> environment;
    OutputRouting output = OutputRouting::Separate;
    InputRouting input = InputRouting::Closed;
    // Milliseconds from the start after which the child is killed; 0 or less:
    // no limit. timedOut() tells afterwards.
    int timeLimitMs = 0;
    // Keep every chunk in standardOutput() / standardError() as well, up
    // to `maxCollectedBytes` of both together; what comes beyond is still
    // handed to the output handler but not kept, and collectError() says so.
    bool collectOutput = true;
    qint64 maxCollectedBytes = 64 * 1024 * 1024;
};

class ChildProcess {
public:
    using OutputHandler = std::function<void(OutputChannel channel, const QByteArray& chunk)>;

    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the child and returns its process id. Fails without starting
    // anything: FileNotFound (no such program), PermissionDenied (not
    // executable), PathNotFound (no such working folder), InvalidCall (empty
    // program, a NUL in a text, or this object was started before).
    Result<qint64> start(const ChildProcessOptions& options);

    // Called on the user-interface thread with each chunk of output, in the
    // order the chunks were read.
    void setOutputHandler(OutputHandler handler);

    qint64 processId() const;
    // Started and not yet reaped.
    bool isRunning() const;
    ExitKind exitKind() const;
    int exitCode() const;
    int exitSignal() const;
    // The time limit passed and the child was killed for it.
    bool timedOut() const;

    // Queues bytes for the child's standard input (InputRouting::Pipe);
    // false when there is no input pipe or it was closed. Bytes the child no
    // longer reads are dropped.
    bool writeInput(const QByteArray& bytes);
    // Ends the child's input once the queued bytes are written.
    void closeInput();

    // Waits until the child has ended and all its output is delivered,
    // running the message loop meanwhile. `timeoutMs` < 0 waits without
    // limit. True when the child has ended; false when it was never started
    // or the time-out passed first (the child then goes on running).
    bool waitForFinished(int timeoutMs = -1);
    // Hands on the output that has arrived so far, without waiting.
    void deliverOutput();

    // Asks the child to end (SIGTERM to the child) / ends it (SIGKILL to its
    // process group). False when there is no running child.
    bool terminate();
    bool kill();

    QByteArray standardOutput() const;
    QByteArray standardError() const;
    // Set once the collected output reached its limit and some was not kept.
    std::optional<Error> collectError() const;

    // Ends a running child started by this launcher, by its process id
    // (SIGKILL to its process group, or SIGTERM to the child when `force` is
    // false). Any other id, and a child that has already ended, is left
    // alone: false.
    static bool endById(qint64 processId, bool force = true);
    // Ends every running child started by this launcher (SIGKILL to each
    // one's process group), as a program does before it ends at once;
    // children started detached are not among them. The number ended.
    static int endAll();

    // Starts a child that nobody waits for (the desktop's handler): its
    // output is discarded and it is reaped in the background when it ends.
    // The time limit, routing and input options are ignored.
    static Result<qint64> startDetached(const ChildProcessOptions& options);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

struct ChildProcessResult {
    ExitKind exitKind = ExitKind::NotStarted;
    int exitCode = 0;
    int exitSignal = 0;
    bool timedOut = false;
    QByteArray standardOutput;
    QByteArray standardError;
    // The collected output passed its limit: the two texts hold only its start.
    std::optional<Error> collectError;
};

// Starts a child, waits for it while the message loop runs, and returns what
// it wrote and how it ended. Fails only when the child could not be started.
Result<ChildProcessResult> runChildProcess(const ChildProcessOptions& options,
                                           ChildProcess::OutputHandler handler = {});

} // namespace plat
