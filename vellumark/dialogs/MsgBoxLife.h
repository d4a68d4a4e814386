#pragma once
// The life of one message box: the three values of its window, its event
// handlers (Activate, KeyDown, a button's Click, the closing timer, Unload)
// and the call that dresses it, shows it modally and returns its code.
//
// One window per call: each call makes its own window, result and modal
// wait. A call from a timer or event while a box is open opens a new box
// on top (the older one disabled beneath, as under any newer modal window)
// and returns the code of its own box; the older call returns its own code
// after the newer one has returned; a box whose wait time passes under a
// newer box closes then, and its call returns 0. A box asked by work that
// runs on a stack of its own (WorkStack.h) waits there: boxes of different
// works neither hold each other off nor wait for each other.
//
// A box belongs to the window that asks for it (USMsgBoxOptions::Owner, or
// the active window), never to another box: it ends only by its own answer,
// its own wait time, or the end of what it asks about (Relevant).
//
// A modeless box (USMsgBoxOptions::Modeless) lives the same life without
// its caller waiting on it.
//
// Headless, the box takes its answer from the queue of ModalAnswers.h: a
// code presses the button that yields it (through its Click), 0 closes the
// box without a button, messageBoxOnInput() lets it run on the display's
// queued keys and clicks. A box with a wait time and no answer runs until
// its timer closes it; one without ends at once with 0 and is reported.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "vellumark/dialogs/IMsgBoxWindow.h"
#include "vellumark/util/VL.h"

namespace vellumark::dialogs {

struct MsgBoxState {
    bool AllowEscClose = false;
    bool SoundEnabled = false;
    int32_t ResultCode = 0;
    // Called once the window has unloaded.
    std::function<void()> Closed;
    // USMsgBoxOptions::Relevant of the call.
    std::function<bool()> Relevant;
};

namespace MsgBoxLife {

void Activate(IMsgBoxWindow& window);
void KeyDown(IMsgBoxWindow& window, MsgBoxState& state, int16_t& KeyCode, int16_t Shift);
void ButtonClick(IMsgBoxWindow& window, MsgBoxState& state, int Index);
void UnloadTimer(IMsgBoxWindow& window);
void Unload(IMsgBoxWindow& window, MsgBoxState& state);

// A test hook, off by default: while held, a box's wait time closes no box
// (its timer ticks on, and its first tick after the hold ends closes it),
// so that a test's steps never race a box's own seconds. A test that
// drives the program from outside holds them for the whole run with the
// option VIDLARK_HOLD_BOX_WAITS=on.
void holdWaitTimesForTesting(bool held);
bool waitTimesHeldForTesting();

} // namespace MsgBoxLife

// A window of one kind (true: the markup window of USMsgBoxEx) and the
// state its handlers share; the factory makes a new one for every call.
struct MsgBoxWindowInstance {
    std::unique_ptr<IMsgBoxWindow> window;
    std::shared_ptr<MsgBoxState> state;
};
using MsgBoxWindowFactory = std::function<MsgBoxWindowInstance(bool markup)>;

// The windows behind VL.USMsgBox and VL.USMsgBoxEx: frmMsg and frmMsgHTML
// unless another factory is set. Without a factory, or when it makes no
// window, the entry points show the runtime's plain box. Returns the
// previous one.
MsgBoxWindowFactory setMsgBoxWindowFactory(MsgBoxWindowFactory factory);
bool hasMsgBoxWindowFactory();

// One call: a new window, dressed, shown modally; its ResultCode. Shown
// modeless (USMsgBoxOptions::Modeless), it is kept until it closes and the
// call returns 0 at once. None when no window could be made.
std::optional<int32_t> ShowMessageBox(bool markup, const QString& Prompt, const USMsgBoxOptions& options);

} // namespace vellumark::dialogs
