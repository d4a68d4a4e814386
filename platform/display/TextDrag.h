#pragma once
// Text dragged and dropped through the display: the qt display hands text
// that another program (or a drag it runs for us) drags over the program's
// windows to the receiver the form runtime installs, and runs the drags of
// text that start in the program. The headless display runs no drags: the
// form runtime follows the scripted pointer itself.

#include <QString>

#include "platform/win/Types.h"

namespace plat {

// Effects of a drag, as the runtime numbers them.
constexpr int DropEffectNone = 0;
constexpr int DropEffectCopy = 1;
constexpr int DropEffectMove = 2;

class TextDragReceiver {
public:
    virtual ~TextDragReceiver() = default;
    // Text over the screen point (state: DragStateEnter or DragStateOver of
    // DropFiles.h), `allowed` the source's effects; the effect the window
    // there takes.
    virtual int textDragOver(POINT screenPoint, const QString& text, int allowed, int state) = 0;
    // The drag left the program's windows or was given up.
    virtual void textDragLeave() = 0;
    // Text dropped at the screen point; the effect the window took.
    virtual int textDrop(POINT screenPoint, const QString& text, int allowed) = 0;
};

// The receiver (null: none). Kept until replaced; the caller keeps it alive.
void SetTextDragReceiver(TextDragReceiver* receiver);
TextDragReceiver* CurrentTextDragReceiver();

// Runs a drag of the text on the current display until it ends: the effect
// it ended with, or -1 where the display runs no drags of its own.
int RunDisplayTextDrag(const QString& text, int allowed);

} // namespace plat
