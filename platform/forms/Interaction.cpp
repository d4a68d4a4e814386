/*
 * Gives forms message boxes, simulated Tab keys, event processing and clipboard access, mostly by
 * passing calls on to the platform layer. SendKeys does the real work: it checks the whole text
 * first, then posts the strokes one at a time to the message loop.
 */
#include "platform/forms/Interaction.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/App.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/MessageBox.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"

namespace plat::forms {

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    plat::MessageBoxOptions options;
    options.prompt = prompt;
    options.style = buttons;
    // An empty title counts as none given.
    options.title = title.isEmpty() ? App().Title() : title;
    return plat::showMessageBox(options);
}

bool SendKeys(const QString& keys)
{
    std::vector<bool> strokes; // true: with Shift
    const QString tab = QStringLiteral("{TAB}");
    int i = 0;
    while (i < keys.size()) {
        bool shift = false;
        if (keys[i] == QLatin1Char('+')) {
            shift = true;
            ++i;
        }
        // Any other text stops here before a key is sent, so a refused call types nothing.
        // "+{TAB}{tab}" yields the strokes true, false.
        if (keys.mid(i, tab.size()).compare(tab, Qt::CaseInsensitive) != 0)
            return false;
        i += static_cast<int>(tab.size());
        strokes.push_back(shift);
    }
    // Keystrokes arrive as input does: each one after the messages of the one
    // before, so Shift is still down while its Tab is handled.
    auto pending = std::make_shared<std::vector<bool>>(std::move(strokes));
    auto step = std::make_shared<std::function<void(size_t)>>();
    *step = [pending, step](size_t i) {
        // Releases the Shift of the stroke before. One extra step runs past the last stroke, so
        // its Shift is released too.
        if (i > 0 && (*pending)[i - 1])
            DeliverKey(VK_SHIFT, false);
        if (i >= pending->size()) {
            *step = nullptr; // ends the cycle of the shared function
            return;
        }
        if ((*pending)[i])
            DeliverKey(VK_SHIFT, true);
        DeliverKey(VK_TAB, true, QStringLiteral("\t"));
        DeliverKey(VK_TAB, false);
        // Posting the next stroke, rather than looping, lets the messages of this one be handled
        // first.
        PostTask([step, i] {
            if (*step)
                (*step)(i + 1);
        });
    };
    // The first stroke is posted as well, so true means the keys were accepted, not that they have
    // arrived. An empty text is accepted and types nothing.
    PostTask([step] { (*step)(0); });
    return true;
}

void DoEvents()
{
    // The qualifier is needed: a plain DoEvents() would call this function again without end.
    plat::DoEvents();
}

ClipboardObject& Clipboard()
{
    static ClipboardObject clipboard;
    return clipboard;
}

void ClipboardObject::Clear()
{
    plat::clearClipboard();
}

QString ClipboardObject::GetText() const
{
    return plat::clipboardText();
}

bool ClipboardObject::SetText(const QString& text)
{
    return plat::setClipboardText(text);
}

PictureRef ClipboardObject::GetData() const
{
    auto surface = plat::clipboardPicture();
    // Null when the clipboard yields no picture.
    return surface ? StdPicture::fromSurface(std::move(*surface)) : nullptr;
}

bool ClipboardObject::SetData(const PictureRef& picture)
{
    return picture && picture->Type() != PictureType::None && plat::setClipboardPicture(picture->pixels());
}

bool ClipboardObject::GetFormat(int format) const
{
    return plat::clipboardHasFormat(static_cast<plat::ClipboardFormat>(format));
}

} // namespace plat::forms
