#pragma once
// The process's one handler of SIGTERM, SIGINT and SIGHUP, and the cleanups
// it runs (the partial files of transfers) whenever one of them ends the
// process. By default (hookEndSignals) the process ends as the signal
// would, after the cleanups. A program that closes on them
// (platform/win/EndSignals.h: closeOnEndSignals) has the handler hand the
// first signal to its close through a pipe; the signals that follow change
// nothing. A signal that is ignored when the handler is set (SIGHUP under
// nohup) stays ignored.

namespace plat {

// A cleanup that must run whenever one of the three signals ends the
// process. It is called from the signal handler: async-signal-safe work
// only. At most eight; false when they are all taken.
using EndSignalCleanup = void (*)() noexcept;
bool addEndSignalCleanup(EndSignalCleanup cleanup) noexcept;

// Hooks the three signals so that they end the process after the cleanups
// (once; a program that closes on them keeps its way).
void hookEndSignals() noexcept;

// The close's side (closeOnEndSignals). The handler writes the first
// signal's number, one byte, into `pipeWrite` (to be non-blocking), and
// takes the signals from then on, a handler of the program's own among
// them.
void closeEndSignalsThrough(int pipeWrite) noexcept;
// Whether a close takes the signals.
bool endSignalsClose() noexcept;
// The process ends in order, and the loop that would run the close may be
// gone: a signal from now on is not handed to a close. Unless one was
// already, it ends the process at once, after the cleanups.
void stopClosingOnEndSignals() noexcept;
// The end that `signal` would have made, after the cleanups, from a thread
// other than the handler's (the close did not end the process in time).
[[noreturn]] void endAsSignalWould(int signal) noexcept;

} // namespace plat
