#pragma once
// The runtime's plain message box (the one behind MsgBox).
//
// The style number is the runtime's: buttons (0 to 5) + icon (16, 32, 48,
// 64) + default button (0, 256, 512, 768); the result is the code of the
// button pressed (1 OK ... 7 No), or 0 when the box closed by itself after
// its time-out or could not be shown. On the qt display the box is a Qt
// message box run modally on the program's loop (QtModal.h); on the
// headless display the answer comes from the queue of ModalAnswers.h. The
// icon's system sound plays when it opens.

#include <QString>

#include "platform/shell/Sounds.h"

namespace plat {

enum class MessageBoxButtons : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
};

// Which button has the focus when the box opens.
enum class MessageBoxDefaultButton : int {
    First = 0,
    Second = 256,
    Third = 512,
    Fourth = 768,
};

enum class MessageBoxResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

struct MessageBoxOptions {
    QString prompt;
    int style = 0;
    QString title;
    // Above 0: the box closes by itself after that many milliseconds (result 0).
    int timeoutMs = 0;
    bool playSound = true;
};

// The parts of a style number; unknown values read as OkOnly, no icon and
// the first button.
MessageBoxButtons messageBoxButtons(int style);
MessageBoxIcon messageBoxIcon(int style);
int messageBoxDefaultButton(int style); // 1-based

int showMessageBox(const MessageBoxOptions& options);

} // namespace plat
