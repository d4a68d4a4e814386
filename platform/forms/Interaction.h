#pragma once
// Global statements of the runtime: MsgBox, SendKeys (Tab and Shift+Tab),
// DoEvents and the Clipboard object.

#include <optional>

#include <QString>

#include "platform/forms/StdPicture.h"

namespace plat::forms {

// The plain message box; returns the button pressed (1 OK ... 7 No), 0 when
// it could not be shown. The title defaults to App.Title.
int MsgBox(const QString& prompt, int buttons = 0, const QString& title = QString());

// Types keys into the focused window as if pressed: "{TAB}" and "+{TAB}"
// (Shift+Tab), any number of them in a row. Other texts are refused (false).
bool SendKeys(const QString& keys);

void DoEvents();

class ClipboardObject {
public:
    void Clear();
    QString GetText() const;
    bool SetText(const QString& text);
    PictureRef GetData() const;
    bool SetData(const PictureRef& picture);
    // 1 text, 2 bitmap, 8 DIB, 15 files.
    bool GetFormat(int format) const;
};

ClipboardObject& Clipboard();

} // namespace plat::forms
