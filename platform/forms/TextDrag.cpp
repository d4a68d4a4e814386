/*
 * Carries a text drag to the window under the pointer as WM_OLETEXTDRAG and hands that window's
 * answer back as the drop effect. The display calls the receiver, which builds a TextDragInfo from
 * the running session or, with none, from its own data object, and passes it to the delivery
 * functions. Those share one record of the present target, and entering, moving on and leaving are
 * worked out by comparing against it.
 */
#include "platform/forms/TextDrag.h"

#include "platform/display/TextDrag.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace plat::forms {

namespace {

// The window the drag is over, with what it last heard (for its leave).
struct TextDragTarget {
    HWND window = 0;
    TextDragInfo info;
} g_textTarget;

TextDragSession* g_textSession = nullptr;

int32_t sendTextDrag(HWND window, POINT screenPoint, TextDragInfo& info, int state)
{
    // The point is converted in place. The window gets the caller's own struct, so what it writes
    // there, such as movedInSource, is seen by the caller after the send.
    info.client = screenPoint;
    ScreenToClient(window, &info.client);
    return static_cast<int32_t>(SendMessage(window, WM_OLETEXTDRAG, static_cast<WPARAM>(state), reinterpret_cast<LPARAM>(&info)));
}

HWND textTargetAt(POINT screenPoint)
{
    const HWND h = WindowFromPoint(screenPoint);
    return h && IsWindowEnabled(h) ? h : 0;
}

int16_t keyShift()
{
    // Bit 1 is Shift, 2 Ctrl and 4 Alt, so Ctrl with Alt gives 6.
    return static_cast<int16_t>(((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) | ((GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0)
                                | ((GetKeyState(VK_MENU) & 0x8000) ? 4 : 0));
}

// Text from the display: another program's, or the program's own drag that
// the display runs (then its data object, source and feedback count).
class FormsTextReceiver : public TextDragReceiver {
public:
    int textDragOver(POINT screenPoint, const QString& text, int allowed, int state) override
    {
        // The text is stored on entering only; later moves reuse it. With a session running, the
        // session's data object is used instead.
        if (state == DragStateEnter && !g_textSession) {
            m_outside.Clear();
            m_outside.SetData(text);
        }
        TextDragInfo info = infoFor(allowed);
        const int32_t effect = forms::textDragOver(screenPoint, info);
        if (g_textSession && g_textSession->feedback)
            g_textSession->feedback(effect);
        return effect;
    }
    void textDragLeave() override { forms::textDragLeave(); }
    int textDrop(POINT screenPoint, const QString& text, int allowed) override
    {
        if (!g_textSession) {
            m_outside.Clear();
            m_outside.SetData(text);
        }
        TextDragInfo info = infoFor(allowed);
        const int32_t effect = forms::textDrop(screenPoint, info);
        // info is a local copy, so the flag has to be carried to the session before it goes.
        if (g_textSession)
            g_textSession->movedInSource = info.movedInSource;
        return effect;
    }

private:
    TextDragInfo infoFor(int allowed)
    {
        TextDragInfo info;
        info.data = g_textSession ? &g_textSession->data : &m_outside;
        info.source = g_textSession ? g_textSession->source : nullptr;
        info.allowed = g_textSession ? g_textSession->allowed : allowed;
        info.shift = keyShift();
        return info;
    }

    DataObject m_outside;
};

} // namespace

int32_t chooseDropEffect(int32_t wanted, int32_t allowed, int16_t shift)
{
    const int32_t both = wanted & allowed & (DropEffectCopy | DropEffectMove);
    // With both effects open, Ctrl decides: wanted 3 and allowed 3 give copy with Ctrl, else move.
    // Wanted copy alone stays copy whatever the keys, and nothing in common gives 0.
    if (both == (DropEffectCopy | DropEffectMove))
        return (shift & 2) ? DropEffectCopy : DropEffectMove;
    return both;
}

int32_t textDragOver(POINT screenPoint, TextDragInfo& info)
{
    const HWND target = textTargetAt(screenPoint);
    // The leave also clears the record, which is why the comparison below then finds the new
    // window entered.
    if (target != g_textTarget.window)
        textDragLeave();
    if (!target)
        return DropEffectNone;
    const bool entering = g_textTarget.window != target;
    // Stored before the send and sent from the record, so a later leave carries the same info the
    // window last saw.
    g_textTarget = {target, info};
    return sendTextDrag(target, screenPoint, g_textTarget.info, entering ? DragStateEnter : DragStateOver);
}

void textDragLeave()
{
    // Copied and cleared before the send, so a call back into this code during the message finds
    // no target to leave twice.
    TextDragTarget left = g_textTarget;
    g_textTarget = {};
    if (left.window && IsWindow(left.window))
        SendMessage(left.window, WM_OLETEXTDRAG, static_cast<WPARAM>(DragStateLeave), reinterpret_cast<LPARAM>(&left.info));
}

int32_t textDrop(POINT screenPoint, TextDragInfo& info)
{
    // Cleared without a leave message: the drop itself ends the drag, and a textDragLeave after it
    // sends nothing.
    g_textTarget = {};
    const HWND target = textTargetAt(screenPoint);
    return target ? sendTextDrag(target, screenPoint, info, TextDropped) : DropEffectNone;
}

void installTextDragReceiver()
{
    static FormsTextReceiver receiver;
    if (CurrentTextDragReceiver() != &receiver)
        SetTextDragReceiver(&receiver);
}

TextDragSession* currentTextDrag() { return g_textSession; }
void setCurrentTextDrag(TextDragSession* session) { g_textSession = session; }

} // namespace plat::forms
