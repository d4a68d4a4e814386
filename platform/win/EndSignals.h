#pragma once
// SIGTERM, SIGINT and SIGHUP: the session is ending (a logout, a shut-down,
// a terminal closed or interrupted). One handler serves the whole process,
// in one of two ways:
//
// - By default (hookEndSignals) the process ends as the signal would, after
//   the cleanups registered here have run (the partial files of transfers).
// - A program that closes on them (closeOnEndSignals) gets its close run on
//   the user-interface thread, as a task of the message loop: the handler
//   only writes the signal's number into a pipe, which a watcher thread
//   reads and hands to the loop. A second signal, or a close that has not
//   ended the process within the grace time (a loop that is hung, or a
//   dialog of the desktop's own holding it), runs the cleanups and ends
//   the process as the signal would.
//
// A signal that is ignored when the hook is set (SIGHUP under nohup) stays
// ignored.
//
// The first signal that asks for the close also marks the session as ending
// (endSession): the dialogs and popup menus that are open end as if
// cancelled, so that the close runs to its end under any of them.

#include <functional>

namespace plat {

// A cleanup that must run whenever one of the three signals ends the
// process. It is called from the signal handler: async-signal-safe work
// only. At most eight; false when they are all taken.
using EndSignalCleanup = void (*)() noexcept;
bool addEndSignalCleanup(EndSignalCleanup cleanup) noexcept;

// Hooks the three signals so that they end the process after the cleanups
// (once; a program that closes on them keeps its way).
void hookEndSignals() noexcept;

// The program closes on the three signals: `close` runs once, on the
// user-interface thread, with the first signal's number. False when the
// pipe or the watcher thread could not be made (the signals then end the
// process after the cleanups).
bool closeOnEndSignals(std::function<void(int signal)> close, int graceMilliseconds);

// The session is ending: every dialog and popup menu that waits for the user
// ends as if cancelled, and one opened from now on ends at once. Set once,
// for the rest of the process; safe from any thread (it wakes the loop).
void endSession() noexcept;
bool sessionEnding() noexcept;

namespace detail {
// Between tests: the session goes on again.
void resetSessionEndForTesting() noexcept;
} // namespace detail

} // namespace plat
