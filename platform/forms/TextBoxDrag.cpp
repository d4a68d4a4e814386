// The text box's drag and drop of text (TextBox.h).

#include <algorithm>
#include <cstdlib>

#include "platform/display/TextDrag.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TextDrag.h"
#include "platform/forms/Units.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace plat::forms {

// Drags the selected text out of the box and takes text dropped on it. startDrag builds a session
// held in m_drag, then either hands the whole drag to the display or lets followDrag and endDrag
// track the pointer; both routes finish in finishDrag, which may cut the source text and raises
// OLECompleteDrag. On the receiving side takeTextDrag answers with an effect, by events or through
// dropText. Both sides share the dragged range and m_dragTextVersion, which tells whether that
// range still fits the text.
bool TextBox::pressStartsDrag(int x, int y) const
{
    if (m_oleDragMode != 1 || !m_passwordChar.isNull() || SelLength() == 0 || m_drag)
        return false;
    const int at = indexAt(x, y);
    return at >= SelStart() && at < SelStart() + SelLength();
}

void TextBox::OLEDrag()
{
    // Not automatic: OLEDragMode is not consulted, and finishDrag leaves the text in place even
    // when the effect is a move.
    startDrag(false);
}

void TextBox::startDrag(bool automatic)
{
    if (m_drag || !hWnd())
        return;
    auto session = std::make_unique<TextDragSession>();
    session->source = this;
    // A password box offers nothing of its text.
    if (m_passwordChar.isNull() && SelLength() > 0)
        session->data.SetData(SelText());
    session->data.onSetData([this](DataObject& data, int16_t format) { OLESetData.raise(data, format); });
    session->feedback = [this](int32_t effect) {
        bool defaultCursors = true;
        OLEGiveFeedback.raise(effect, defaultCursors);
    };
    int32_t allowed = DropEffectCopy | DropEffectMove;
    OLEStartDrag.raise(session->data, allowed);
    // The event handler may have destroyed the window or cleared the effects. Nothing is stored in
    // the box yet, so returning here simply drops the session.
    if (!IsWindow(hWnd()) || !(allowed & (DropEffectCopy | DropEffectMove)))
        return;
    session->allowed = allowed & (DropEffectCopy | DropEffectMove);
    m_dragAutomatic = automatic;
    m_dragStart = SelStart();
    m_dragLength = SelLength();
    // The range is kept as plain offsets, which mean nothing once the text changes; dropText and
    // finishDrag compare this version before using them.
    m_dragTextVersion = m_textVersion;
    m_drag = std::move(session);
    setCurrentTextDrag(m_drag.get());
    // The display carries the drag where it can (to other programs too);
    // elsewhere the box follows the pointer until the button comes up.
    const QString text = m_drag->data.GetFormat(vbCFText) ? m_drag->data.GetData() : QString();
    // A negative result, also used when there is no text to offer, selects the pointer-following
    // route below.
    const int effect = text.isEmpty() ? -1 : RunDisplayTextDrag(text, m_drag->allowed);
    if (effect >= 0) {
        if (m_drag)
            m_drag->movedInSource = m_drag->movedInSource && effect == DropEffectMove;
        finishDrag(effect);
        return;
    }
    m_dragFollowsPointer = true;
    // With the capture, mouse messages keep coming while the pointer is outside the box.
    if (GetCapture() != hWnd())
        SetCapture(hWnd());
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(hWnd(), &at);
    // Reports the starting position at once, without waiting for the first mouse move.
    followDrag(at.x, at.y);
}

void TextBox::followDrag(int x, int y)
{
    if (!m_drag)
        return;
    POINT screen{x, y};
    ClientToScreen(hWnd(), &screen);
    TextDragInfo info;
    info.data = &m_drag->data;
    info.source = this;
    info.allowed = m_drag->allowed;
    info.shift = currentShift();
    const int32_t effect = textDragOver(screen, info);
    if (m_drag && m_drag->feedback)
        m_drag->feedback(effect);
}

void TextBox::endDrag(bool drop)
{
    if (!m_drag)
        return;
    m_dragFollowsPointer = false;
    int32_t effect = DropEffectNone;
    if (drop) {
        POINT screen{};
        GetCursorPos(&screen);
        TextDragInfo info;
        info.data = &m_drag->data;
        info.source = this;
        info.allowed = m_drag->allowed;
        info.shift = currentShift();
        effect = textDrop(screen, info);
        // dropText reports through info, so the flag must reach the session before finishDrag
        // reads it.
        if (m_drag)
            m_drag->movedInSource = info.movedInSource;
    } else {
        textDragLeave();
    }
    if (GetCapture() == hWnd())
        ReleaseCapture();
    finishDrag(effect);
}

void TextBox::finishDrag(int32_t effect)
{
    if (!m_drag)
        return;
    // Emptying m_drag first makes a nested call return at once and lets an OLECompleteDrag handler
    // start a new drag; the local pointer keeps the session alive until the end.
    const std::unique_ptr<TextDragSession> session = std::move(m_drag);
    m_dragFollowsPointer = false;
    if (currentTextDrag() == session.get())
        setCurrentTextDrag(nullptr);
    // A move takes the dragged text out of the box, unless the box moved it
    // itself or its text changed meanwhile.
    if (effect == DropEffectMove && m_dragAutomatic && !session->movedInSource && m_textVersion == m_dragTextVersion
        && m_dragStart + m_dragLength <= static_cast<int>(m_text.size())) {
        // The selection may have moved during the drag, and replaceSelection works on the
        // selection, so the dragged range is selected again.
        m_anchor = m_dragStart;
        m_caret = m_dragStart + m_dragLength;
        remember(false);
        replaceSelection(QString());
    }
    OLECompleteDrag.raise(effect);
}

int64_t TextBox::takeTextDrag(int state, TextDragInfo& info)
{
    if (!info.data || !isEffectivelyEnabled())
        return DropEffectNone;
    const float x = static_cast<float>(pixelsToTwips(info.client.x)), y = static_cast<float>(pixelsToTwips(info.client.y));
    if (m_oleDropMode == 1) {
        int32_t effect = info.allowed;
        // The handler works on copies: of its changes only the effect counts, and chooseDropEffect
        // weighs that against the allowed effects.
        int16_t button = info.button, shift = info.shift;
        float tx = x, ty = y;
        if (state == TextDropped) {
            OLEDragDrop.raise(*info.data, effect, button, shift, tx, ty);
        } else {
            int16_t st = static_cast<int16_t>(state);
            OLEDragOver.raise(*info.data, effect, button, shift, tx, ty, st);
        }
        return state == DragStateLeave ? DropEffectNone : chooseDropEffect(effect, info.allowed, info.shift);
    }
    if (m_oleDropMode != 2 || m_locked || state == DragStateLeave || !info.data->GetFormat(vbCFText))
        return DropEffectNone;
    const int32_t effect = chooseDropEffect(info.allowed, info.allowed, info.shift);
    return state == TextDropped ? dropText(info, effect) : effect;
}

int32_t TextBox::dropText(TextDragInfo& info, int32_t effect)
{
    const int at = indexAt(info.client.x, info.client.y);
    // If the text has changed since the start, the stored range is not used and the drop is
    // inserted like text from elsewhere.
    if (info.source == this && effect == DropEffectMove && m_drag && m_textVersion == m_dragTextVersion) {
        // Within the box: the text moves; dropped on itself nothing happens.
        if (at >= m_dragStart && at <= m_dragStart + m_dragLength) {
            // Both edges count as the text itself: with start 4 and length 3, drops at 4 to 7
            // change nothing.
            info.movedInSource = true;
            return DropEffectNone;
        }
        const QString before = m_text;
        const QString piece = m_text.mid(m_dragStart, m_dragLength);
        // Removing the piece shifts later positions left. Moving "bc" of "abcdef" (start 1, length
        // 2) to 5 gives 3: "adef" becomes "adebcf".
        const int to = at > m_dragStart ? at - m_dragLength : at;
        remember(false);
        QString text = m_text;
        text.remove(m_dragStart, m_dragLength);
        text.insert(to, piece);
        assignText(text);
        m_anchor = to;
        m_caret = to + static_cast<int>(piece.size());
        m_lastWasTyping = false;
        keepCaretVisible();
        info.movedInSource = true;
        changed(before);
        return effect;
    }
    const QString text = info.data->GetData();
    if (text.isEmpty() || !IsWindow(hWnd()))
        return DropEffectNone;
    // Collapses the selection at the drop point, so the text is inserted there instead of
    // replacing what was selected.
    setCaret(at, false);
    const int from = m_caret;
    const int before = static_cast<int>(m_text.size());
    typeText(text, false);
    // Leaves the dropped text selected, from the insertion point to the caret.
    m_anchor = from;
    keepCaretVisible();
    invalidate();
    // What the box could not take (its maximum length, the lines after the
    // first of a single-line box) stays in the source: no move then.
    const int taken = static_cast<int>(m_text.size()) - before;
    // With MaxLength 10 and 8 characters present, a drop of 5 adds 2 and counts as a copy at most;
    // with 10 present it adds none and reports no effect.
    if (taken < static_cast<int>(text.size()))
        return taken > 0 ? DropEffectCopy & info.allowed : DropEffectNone;
    return effect;
}

} // namespace plat::forms
