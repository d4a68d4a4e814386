#pragma once
// SIGTERM, SIGINT and SIGHUP: the session is ending (a logout, a shut-down,
// a terminal closed or interrupted). One handler serves the whole process
// (platform/runtime/EndSignalHandler.h), in one of two ways:
//
// - By default (hookEndSignals) the process ends as the signal would, after
//   the cleanups registered there have run (the partial files of transfers).
// - A program that closes on them (closeOnEndSignals) gets its close run on
//   the user-interface thread, as a task of the message loop: the handler
//   only writes the signal's number into a pipe, which a watcher thread
//   reads and hands to the loop. The signals that follow the first change
//   nothing (a desktop's logout may send all three, several times): a
//   close that has not ended the process within the grace time (a loop
//   that is hung, or a dialog of the desktop's own holding it) runs the
//   cleanups and ends the process as the first signal would.
//
// A signal that is ignored when the hook is set (SIGHUP under nohup) stays
// ignored.
//
// The session's end is one fact of the process, held here: the close marks
// it (endSession) as it begins, on the user-interface thread, and from then
// on every modal loop that waits for the user ends (RunModalLoop: dialogs,
// message boxes and popup menus end as if cancelled, one opened later ends
// at once) and every network request ends as aborted, so that the close
// and the stack under it run to their end.

#include <functional>

#include "platform/runtime/EndSignalHandler.h"

namespace plat {

// The program closes on the three signals: `close` runs once, on the
// user-interface thread, with the first signal's number. False when the
// pipe or the watcher thread could not be made (the signals then end the
// process after the cleanups).
bool closeOnEndSignals(std::function<void(int signal)> close, int graceMilliseconds);

// The session is ending (a logout, a shut-down): every dialog and popup
// menu that waits for the user ends as if cancelled, one opened from now on
// ends at once, and the network requests stop. Set once, for the rest of
// the process; safe from any thread (it wakes the loop).
void endSession() noexcept;
bool sessionEnding() noexcept;

namespace detail {
// Between tests: the session goes on again.
void resetSessionEndForTesting() noexcept;
} // namespace detail

} // namespace plat
