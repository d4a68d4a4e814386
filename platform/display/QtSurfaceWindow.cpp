#include "platform/display/QtSurfaceWindow.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/display/TextDrag.h"
#include "platform/gdi/Surface.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMoveSize.h"
#include "platform/win/Window.h"

namespace plat {

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// The text a drag carries: its plain text, or else the addresses of a list
// of web links (a browser may offer a dragged link as "text/uri-list" only),
// one a line.
QString draggedText(const QMimeData* data)
{
    if (!data)
        return {};
    if (data->hasText())
        return data->text();
    QStringList links;
    for (const QUrl& url : data->urls())
        if (!url.isLocalFile() && url.isValid())
            links << url.toString();
    return links.join(QStringLiteral("\r\n"));
}

// The modifier keys an event saw down: the layer forgets releases it missed.
void followModifiers(Qt::KeyboardModifiers held)
{
    DeliverModifiers(held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier), held.testFlag(Qt::AltModifier));
}

// The last release of a key Qt did not call a repeat. The X server repeats
// a held key as a release and a press of one time stamp; Qt tells them only
// when the press has already come in with the release, so a press stamped
// as that release is a repeat too.
struct KeyRelease {
    int virtualKey = 0;
    quint64 time = 0;
};
KeyRelease g_lastRelease;

bool isModifierKey(int qtKey)
{
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta || qtKey == Qt::Key_AltGr;
}

bool buttonOf(Qt::MouseButton qt, MouseButton* out)
{
    switch (qt) {
    case Qt::LeftButton:
        *out = MouseButton::Left;
        return true;
    case Qt::RightButton:
        *out = MouseButton::Right;
        return true;
    case Qt::MiddleButton:
        *out = MouseButton::Middle;
        return true;
    default:
        return false;
    }
}

} // namespace

int virtualKeyFromQt(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
    }
}

namespace {

// A dead key's combining accent and the accent typed alone.
struct DeadKey {
    int qtKey;
    char16_t mark, spacing;
};
constexpr DeadKey kDeadKeys[] = {
    {Qt::Key_Dead_Grave, 0x0300, u'`'},      {Qt::Key_Dead_Acute, 0x0301, 0x00B4},      {Qt::Key_Dead_Circumflex, 0x0302, u'^'},
    {Qt::Key_Dead_Tilde, 0x0303, u'~'},      {Qt::Key_Dead_Macron, 0x0304, 0x00AF},     {Qt::Key_Dead_Breve, 0x0306, 0x02D8},
    {Qt::Key_Dead_Abovedot, 0x0307, 0x02D9}, {Qt::Key_Dead_Diaeresis, 0x0308, 0x00A8},  {Qt::Key_Dead_Abovering, 0x030A, 0x02DA},
    {Qt::Key_Dead_Doubleacute, 0x030B, 0x02DD}, {Qt::Key_Dead_Caron, 0x030C, 0x02C7}, {Qt::Key_Dead_Cedilla, 0x0327, 0x00B8},
    {Qt::Key_Dead_Ogonek, 0x0328, 0x02DB},
};

const DeadKey* deadKeyOf(int qtKey)
{
    for (const DeadKey& d : kDeadKeys)
        if (d.qtKey == qtKey)
            return &d;
    return nullptr;
}

} // namespace

QChar deadKeyMark(int qtKey)
{
    const DeadKey* d = deadKeyOf(qtKey);
    return d ? QChar(d->mark) : QChar();
}

QString composeDeadKey(int deadKey, const QString& text)
{
    const DeadKey* d = deadKeyOf(deadKey);
    if (!d || text.isEmpty())
        return text;
    // The accent alone before a blank; before a character it has no
    // accented form of, the accent and then the character.
    if (text.front() == QChar(u' '))
        return QChar(d->spacing) + text.mid(1);
    const QString composed = (text.left(1) + QChar(d->mark)).normalized(QString::NormalizationForm_C);
    if (composed.size() == 1)
        return composed + text.mid(1);
    return QChar(d->spacing) + text;
}

QtSurfaceWindow::QtSurfaceWindow(HWND hwnd) : m_hwnd(hwnd) {}

POINT QtSurfaceWindow::screenPoint(const QPointF& local) const
{
    // Screen coordinates of the layer's model, whatever frame the desktop adds.
    RECT r;
    GetWindowRect(m_hwnd, &r);
    return {r.left + static_cast<int>(local.x()), r.top + static_cast<int>(local.y())};
}

void QtSurfaceWindow::withdraw()
{
    if (isVisible())
        m_withdrawn = true;
    hide();
}

// A window manager finishes with a withdrawn window in its own time. The
// same native window mapped again before it has may be taken for the old
// one and left unmapped (a drop-down list closed and opened again at once,
// on a busy desktop), so a window shows again in a new native window. One
// that native child windows hang on (a player drawing into one) keeps its
// own, and so does one inside one of its own events until that returns.
void QtSurfaceWindow::prepareShowing()
{
    if (!m_withdrawn || isVisible())
        return;
    m_withdrawn = false;
    if (handle() && m_eventDepth == 0 && findChildren<QWindow*>(Qt::FindDirectChildrenOnly).isEmpty())
        destroy();
}

void QtSurfaceWindow::paintEvent(QPaintEvent*)
{
    const Surface* s = GetWindowSurface(m_hwnd);
    if (!s || s->isNull())
        return;
    const QImage image(reinterpret_cast<const uchar*>(s->bits()), s->width(), s->height(), s->width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void QtSurfaceWindow::mouseMoveEvent(QMouseEvent* event)
{
    followModifiers(event->modifiers());
    DeliverMouseMove(screenPoint(event->position()));
}

void QtSurfaceWindow::mousePressEvent(QMouseEvent* event)
{
    followModifiers(event->modifiers());
    MouseButton b;
    if (buttonOf(event->button(), &b))
        DeliverMouseButton(b, true, screenPoint(event->position()));
}

void QtSurfaceWindow::mouseReleaseEvent(QMouseEvent* event)
{
    followModifiers(event->modifiers());
    MouseButton b;
    if (buttonOf(event->button(), &b))
        DeliverMouseButton(b, false, screenPoint(event->position()));
}

// The layer tells double clicks itself (time, distance, class style). Qt
// delivers the second press as a press and then again as a double click:
// that second delivery is no press of its own.
void QtSurfaceWindow::mouseDoubleClickEvent(QMouseEvent*) {}

void QtSurfaceWindow::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        DeliverMouseWheel(delta, screenPoint(event->position()));
}

void QtSurfaceWindow::keyPressEvent(QKeyEvent* event)
{
    if (!isModifierKey(event->key()))
        followModifiers(event->modifiers());
    // A dead key types nothing yet: it marks the next character, as a
    // keyboard layout does ("~" then "a" types "ã").
    if (const QChar mark = deadKeyMark(event->key()); !mark.isNull()) {
        // A second dead key types the first accent alone (the same one twice: both).
        if (m_deadKey != 0) {
            DeliverText(composeDeadKey(m_deadKey, QStringLiteral(" ")) + (m_deadKey == event->key() ? composeDeadKey(m_deadKey, QStringLiteral(" ")) : QString()));
            m_deadKey = m_deadKey == event->key() ? 0 : event->key();
        } else {
            m_deadKey = event->key();
        }
        return;
    }
    QString text = event->text();
    if (m_deadKey != 0 && !text.isEmpty()) {
        // A control character (Backspace, Enter, Esc) drops the accent.
        if (text.front().unicode() >= 0x20 && text.front().unicode() != 0x7F)
            text = composeDeadKey(m_deadKey, text);
        m_deadKey = 0;
    }
    // What a key types comes from its text, whether or not the key has a
    // virtual-key code: ". : = _ / ?" and accented letters have none.
    if (const int vk = virtualKeyFromQt(event->key())) {
        const bool repeat = event->isAutoRepeat() || (event->timestamp() != 0 && g_lastRelease.virtualKey == vk && g_lastRelease.time == event->timestamp());
        DeliverKey(vk, true, text, repeat);
    } else {
        DeliverText(text);
    }
}

void QtSurfaceWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    if (const int vk = virtualKeyFromQt(event->key())) {
        g_lastRelease = {vk, event->timestamp()};
        DeliverKey(vk, false);
    }
}

void QtSurfaceWindow::resizeEvent(QResizeEvent* event)
{
    QRasterWindow::resizeEvent(event);
    if (m_syncing)
        return;
    RECT r;
    if (GetWindowRect(m_hwnd, &r) && (r.width() != width() || r.height() != height()))
        DeliverWindowRect(m_hwnd, {r.left, r.top, r.left + width(), r.top + height()});
}

void QtSurfaceWindow::moveEvent(QMoveEvent* event)
{
    QRasterWindow::moveEvent(event);
    if (m_syncing)
        return;
    RECT r;
    if (GetWindowRect(m_hwnd, &r) && (r.left != x() || r.top != y()))
        DeliverWindowRect(m_hwnd, {x(), y(), x() + r.width(), y() + r.height()});
}

void QtSurfaceWindow::followDesktopState()
{
    // The layer's own changes echo back here later; they find the state
    // already the same.
    if (m_syncing || !IsWindow(m_hwnd) || !IsWindowVisible(m_hwnd))
        return;
    const Qt::WindowStates shown = windowStates();
    if (shown & Qt::WindowMinimized) {
        if (!IsIconic(m_hwnd))
            DeliverWindowState(m_hwnd, SC_MINIMIZE);
        return;
    }
    if (IsIconic(m_hwnd))
        DeliverWindowState(m_hwnd, SC_RESTORE);
    if (!IsWindow(m_hwnd))
        return;
    if ((shown & Qt::WindowMaximized) && !IsZoomed(m_hwnd))
        DeliverWindowState(m_hwnd, SC_MAXIMIZE);
    else if (!(shown & Qt::WindowMaximized) && IsZoomed(m_hwnd))
        DeliverWindowState(m_hwnd, SC_RESTORE);
}

bool QtSurfaceWindow::event(QEvent* event)
{
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_eventDepth);
    switch (event->type()) {
    case QEvent::Close:
        // The layer decides: WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE.
        event->ignore();
        DeliverCloseRequest(m_hwnd);
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        const QStringList files = localFiles(drag->mimeData());
        int effect = DeliverFileDragOver(screenPoint(drag->position()), files);
        const QString dragged = files.isEmpty() ? draggedText(drag->mimeData()) : QString();
        if (TextDragReceiver* text = !dragged.isEmpty() ? CurrentTextDragReceiver() : nullptr)
            effect = text->textDragOver(screenPoint(drag->position()), dragged, static_cast<int>(drag->possibleActions().toInt()),
                                        event->type() == QEvent::DragEnter ? DragStateEnter : DragStateOver);
        if (effect & 2) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else if (effect & 1) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        DeliverFileDragLeave();
        if (TextDragReceiver* text = CurrentTextDragReceiver())
            text->textDragLeave();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFiles(drop->mimeData());
        const QString dropped = files.isEmpty() ? draggedText(drop->mimeData()) : QString();
        TextDragReceiver* text = !dropped.isEmpty() ? CurrentTextDragReceiver() : nullptr;
        if (text) {
            const int effect = text->textDrop(screenPoint(drop->position()), dropped, static_cast<int>(drop->possibleActions().toInt()));
            if (effect & (DropEffectCopy | DropEffectMove)) {
                drop->setDropAction((effect & DropEffectMove) ? Qt::MoveAction : Qt::CopyAction);
                drop->accept();
            } else {
                drop->ignore();
            }
        } else if (DeliverFileDrop(screenPoint(drop->position()), files)) {
            drop->acceptProposedAction();
        } else {
            drop->ignore();
        }
        return true;
    }
    case QEvent::Leave:
        DeliverPointerLeft();
        break;
    case QEvent::WindowStateChange:
        followDesktopState();
        break;
    case QEvent::Expose:
        if (!isExposed()) {
            m_unmapped = true;
        } else if (m_unmapped) {
            m_unmapped = false;
            if (!m_syncing && IsWindow(m_hwnd) && IsIconic(m_hwnd))
                DeliverWindowState(m_hwnd, SC_RESTORE);
        }
        break;
    case QEvent::FocusIn:
        // Keys let go while another window had the keyboard are up now.
        followModifiers(QGuiApplication::queryKeyboardModifiers());
        // A window the desktop brought back from its taskbar may take the
        // focus before its state is reported.
        followDesktopState();
        // A window shown without activation stays inactive even where the
        // platform hands it the focus anyway.
        if (IsWindow(m_hwnd) && GetActiveWindow() != m_hwnd && !(flags() & Qt::WindowDoesNotAcceptFocus))
            DeliverActivation(m_hwnd);
        break;
    default:
        break;
    }
    return QRasterWindow::event(event);
}

} // namespace plat
