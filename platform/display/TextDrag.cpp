/*
 * Keeps the one receiver that drop events of the display's windows are handed to, and runs text
 * drags that start in the program. A drag maps the allowed effects to Qt actions, blocks until Qt
 * ends it, then squares the layer's mouse state.
 */
#include "platform/display/TextDrag.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include "platform/display/QtDisplay.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

namespace plat {

namespace {

TextDragReceiver* g_textReceiver = nullptr;

} // namespace

void SetTextDragReceiver(TextDragReceiver* receiver) { g_textReceiver = receiver; }

TextDragReceiver* CurrentTextDragReceiver() { return g_textReceiver; }

int RunDisplayTextDrag(const QString& text, int allowed)
{
    if (!dynamic_cast<QtDisplay*>(CurrentDisplayBackend()) || !qGuiApp)
        return -1;
    Qt::DropActions actions;
    if (allowed & DropEffectCopy)
        actions |= Qt::CopyAction;
    if (allowed & DropEffectMove)
        actions |= Qt::MoveAction;
    if (!actions)
        return DropEffectNone;
    // exec runs its own event loop and Qt may delete the drag, so the QPointer tells whether it
    // still exists.
    QPointer<QDrag> drag = new QDrag(qGuiApp);
    auto* mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    const Qt::DropAction done = drag->exec(actions, (allowed & DropEffectMove) ? Qt::MoveAction : Qt::CopyAction);
    if (drag)
        drag->deleteLater();
    // The release that ended the drag went to Qt's drag, not to the layer.
    POINT at{};
    GetCursorPos(&at);
    // Only a button the layer still holds down is released, so no second button-up is delivered.
    if (GetKeyState(VK_LBUTTON) & 0x8000)
        DeliverMouseButton(MouseButton::Left, false, at);
    return done == Qt::MoveAction ? DropEffectMove : done == Qt::CopyAction ? DropEffectCopy : DropEffectNone;
}

} // namespace plat
