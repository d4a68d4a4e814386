#include "platform/display/QtDisplay.h"

#include <algorithm>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QBitmap>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include "platform/display/QtSurfaceWindow.h"
#include "platform/gdi/Surface.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat {

namespace {

Qt::CursorShape shapeOf(HCURSOR cursor)
{
    switch (cursor) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

QCursor qtCursor(HCURSOR cursor)
{
    Surface picture;
    POINT hot;
    if (GetCursorPicture(cursor, &picture, &hot)) {
        const QImage image(reinterpret_cast<const uchar*>(picture.bits()), picture.width(), picture.height(), picture.width() * 4,
                           QImage::Format_ARGB32_Premultiplied);
        return QCursor(QPixmap::fromImage(image.copy()), hot.x, hot.y);
    }
    return QCursor(shapeOf(cursor));
}

constexpr int FlashMilliseconds = 1000;
// A Qt window's largest size when nothing limits it.
constexpr int UnlimitedSide = (1 << 24) - 1;

QIcon qtIcon(const Surface& picture)
{
    if (picture.isNull())
        return QIcon();
    QImage image(picture.width(), picture.height(), QImage::Format_ARGB32_Premultiplied);
    // Pictures drawn by GDI leave alpha at 0: such a picture is opaque, not invisible.
    const bool anyAlpha = std::any_of(picture.bits(), picture.bits() + picture.pixelCount(), [](std::uint32_t p) { return (p >> 24) != 0; });
    for (int y = 0; y < picture.height(); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint32_t* in = picture.row(y);
        for (int x = 0; x < picture.width(); ++x)
            out[x] = anyAlpha ? in[x] : in[x] | 0xFF000000u;
    }
    return QIcon(QPixmap::fromImage(image));
}

Qt::Edges edgesOf(int hitTest)
{
    switch (hitTest) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

RECT rectOf(const QRect& g) { return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}; }

// The qt displays alive, for the end of the application object. Never
// destroyed: a display held by a static object ends after every function's
// static has gone.
std::vector<QtDisplay*>& liveDisplays()
{
    static auto* displays = new std::vector<QtDisplay*>;
    return *displays;
}

// A window's place on the desktop: no side beyond what a surface can have.
QRect qtGeometry(const RECT& r)
{
    return QRect(r.left, r.top, std::min(r.width(), MaxSurfaceSide), std::min(r.height(), MaxSurfaceSide));
}

// The native window over a child window: black until the part that owns it
// draws there.
class NativeChildWindow : public QRasterWindow {
public:
    explicit NativeChildWindow(QWindow* parent) : QRasterWindow(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::black); }
};

} // namespace

QtDisplay::QtDisplay()
    : m_dispatcher(QAbstractEventDispatcher::instance()), m_waitTimer(std::make_unique<QTimer>())
{
    liveDisplays().push_back(this);
    // Runs at the start of the application object's end, while its
    // windowing system still stands. Once per application, however many
    // displays there are.
    qRemovePostRoutine(&QtDisplay::applicationEnding);
    qAddPostRoutine(&QtDisplay::applicationEnding);
    m_waitTimer->setSingleShot(true);
    // Every existing top-level window gets its Qt window.
    for (HWND top : TopLevelWindows())
        sync(top, WindowChange::Created);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_waitTimer.get(), [](QWindow* now) {
        if (!now && GetActiveWindow())
            DeliverActivation(0);
    });
}

QtDisplay::~QtDisplay()
{
    std::erase(liveDisplays(), this);
}

void QtDisplay::applicationEnding()
{
    const std::vector<QtDisplay*> displays = liveDisplays();
    for (QtDisplay* display : displays)
        display->detach();
}

void QtDisplay::detach()
{
    if (m_detached)
        return;
    m_detached = true;
    for (auto& [child, native] : m_nativeWindows)
        delete native.data();
    m_nativeWindows.clear();
    while (!m_windows.empty())
        destroyWindow(m_windows.begin()->first);
    m_waitTimer.reset();
    m_dispatcher = nullptr;
}

QtSurfaceWindow* QtDisplay::qtWindow(HWND topLevel) const
{
    const auto it = m_windows.find(topLevel);
    return it == m_windows.end() ? nullptr : it->second.get();
}

void QtDisplay::windowChanged(HWND topLevel, WindowChange what) { sync(topLevel, what); }

void QtDisplay::destroyWindow(HWND topLevel)
{
    const auto it = m_windows.find(topLevel);
    if (it == m_windows.end())
        return;
    std::unique_ptr<QtSurfaceWindow> window = std::move(it->second);
    m_windows.erase(it);
    window->m_syncing = true;
    window->hide();
    if (window->m_eventDepth > 0)
        window.release()->deleteLater(); // closed from inside its own event
    else
        window.reset();
}

void QtDisplay::sync(HWND topLevel, WindowChange what)
{
    if (m_detached)
        return;
    if (what == WindowChange::Destroyed || !IsWindow(topLevel) || (GetWindowLongPtr(topLevel, GWL_STYLE) & WS_CHILD)) {
        destroyWindow(topLevel);
        return;
    }
    QtSurfaceWindow* window = qtWindow(topLevel);
    if (!window) {
        auto created = std::make_unique<QtSurfaceWindow>(topLevel);
        window = created.get();
        m_windows[topLevel] = std::move(created);
        what = WindowChange::Created;
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtr(topLevel, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(topLevel, GWL_EXSTYLE));
    RECT r;
    GetWindowRect(topLevel, &r);
    window->m_syncing = true;

    const HWND owner = GetWindow(topLevel, GW_OWNER);
    if (what == WindowChange::Created || what == WindowChange::Style || what == WindowChange::Visibility || what == WindowChange::Activation
        || what == WindowChange::Owner) {
        // The window system names an owned window's owner only for the
        // kinds of window that have one (a dialog, a tool window).
        Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : owner ? Qt::Dialog : Qt::Window;
        if ((style & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        // A pop-up the layer did not activate (tips, notes shown with
        // SWP_NOACTIVATE) must not take the focus from the active window
        // when the desktop maps it; activating it gives it the focus back.
        if ((style & WS_POPUP) && what != WindowChange::Activation && GetActiveWindow() != topLevel)
            flags |= Qt::WindowDoesNotAcceptFocus;
        if (exStyle & WS_EX_NOACTIVATE)
            flags |= Qt::WindowDoesNotAcceptFocus;
        // WS_EX_TRANSPARENT: the mouse goes through to what lies beneath.
        if (exStyle & WS_EX_TRANSPARENT)
            flags |= Qt::WindowTransparentForInput;
        if (window->flags() != flags) {
            // A shown window takes new flags (its frame dropped at once) when shown again.
            const bool wasVisible = window->isVisible();
            window->setFlags(flags);
            if (wasVisible && what == WindowChange::Style)
                window->setVisible(true);
        }
    }
    if (what == WindowChange::Created || what == WindowChange::Style) {
        window->setTitle(GetWindowText(topLevel));
        window->setCursor(qtCursor(EffectiveCursor()));
    }
    // An owned window (a dialog, a box, a drop-down list, a tip) is the
    // desktop's transient window of its owner: kept above it, gone from view
    // with it. The window system reads it when the window is shown, so it is
    // set again before every showing (the owner's Qt window may have come later).
    if (what == WindowChange::Created || what == WindowChange::Style || what == WindowChange::Owner
        || (what == WindowChange::Visibility && (style & WS_VISIBLE) && !window->isVisible()))
        window->setTransientParent(owner ? qtWindow(owner) : nullptr);
    if (what == WindowChange::Created || what == WindowChange::Style || what == WindowChange::Geometry || what == WindowChange::State) {
        // A window the user cannot resize or maximise tells the window
        // manager so (equal smallest and largest sizes): a tiling or
        // resizing manager would otherwise leave blank bands or cut controls.
        const bool fixed = !(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MAXIMIZE));
        const QSize size = qtGeometry(r).size();
        window->setMinimumSize(fixed ? size : QSize(0, 0));
        window->setMaximumSize(fixed ? size : QSize(UnlimitedSide, UnlimitedSide));
    }
    if (what == WindowChange::Created || what == WindowChange::Geometry)
        window->setGeometry(qtGeometry(r));
    if (what == WindowChange::Created || what == WindowChange::Opacity || what == WindowChange::Style) {
        std::uint8_t alpha = 255;
        DWORD flags = 0;
        if ((exStyle & WS_EX_LAYERED) && GetLayeredWindowAttributes(topLevel, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
            window->setOpacity(alpha / 255.0);
        else
            window->setOpacity(1.0);
    }
    if (what == WindowChange::Created || what == WindowChange::Region) {
        Region region;
        if (GetWindowRgn(topLevel, &region)) {
            QRegion mask;
            for (const RECT& piece : region.rects())
                mask += QRect(piece.left, piece.top, piece.width(), piece.height());
            window->setMask(mask);
        } else {
            window->setMask(QRegion());
        }
    }
    if (what == WindowChange::Text)
        window->setTitle(GetWindowText(topLevel));
    if (what == WindowChange::Created || what == WindowChange::Icon)
        window->setIcon(qtIcon(GetWindowIcon(topLevel)));
    if (what == WindowChange::Created || what == WindowChange::Visibility || what == WindowChange::State) {
        const bool visible = (style & WS_VISIBLE) != 0;
        if (!visible) {
            window->withdraw();
        } else {
            window->prepareShowing();
            if (style & WS_MINIMIZE)
                window->showMinimized();
            else if (style & WS_MAXIMIZE)
                window->showMaximized();
            else if (window->visibility() != QWindow::Windowed || !window->isVisible())
                window->showNormal();
            if (!(style & WS_MINIMIZE))
                window->setGeometry(qtGeometry(r));
        }
    }
    if (what == WindowChange::Activation && window->isVisible())
        window->requestActivate();
    window->m_syncing = false;
}

void QtDisplay::present(HWND topLevel, const RECT& dirty)
{
    if (QtSurfaceWindow* window = qtWindow(topLevel))
        window->update(QRect(dirty.left, dirty.top, dirty.width(), dirty.height()));
}

void QtDisplay::flash(HWND topLevel, bool invert)
{
    // One flash asks for attention for a moment and then ends by itself, so
    // a caller repeating the call keeps it going and "return to normal" needs nothing.
    QtSurfaceWindow* window = qtWindow(topLevel);
    if (invert && window && window->isVisible())
        window->alert(FlashMilliseconds);
}

void QtDisplay::processEvents()
{
    if (!m_detached)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool QtDisplay::waitForEvents(int ms)
{
    if (!m_dispatcher || !m_waitTimer)
        return false;
    m_waitTimer->start(ms);
    m_dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    m_waitTimer->stop();
    return true;
}

void QtDisplay::wake()
{
    if (m_dispatcher)
        m_dispatcher->wakeUp();
}

bool QtDisplay::pointerPosition(POINT* at) const
{
    if (m_detached || !at || !QGuiApplication::primaryScreen())
        return false;
    const QPoint pointer = QCursor::pos();
    *at = {pointer.x(), pointer.y()};
    return true;
}

bool QtDisplay::expectsInput() const { return !m_detached && QGuiApplication::mouseButtons() != Qt::NoButton; }

RECT QtDisplay::screenRect() const
{
    const QScreen* screen = m_detached ? nullptr : QGuiApplication::primaryScreen();
    return screen ? rectOf(screen->geometry()) : DisplayBackend::screenRect();
}

RECT QtDisplay::workArea() const
{
    const QScreen* screen = m_detached ? nullptr : QGuiApplication::primaryScreen();
    return screen ? rectOf(screen->availableGeometry()) : DisplayBackend::workArea();
}

void QtDisplay::setCursor(HCURSOR cursor)
{
    if (cursor == m_cursor || m_detached)
        return;
    m_cursor = cursor;
    const QCursor shape = qtCursor(cursor);
    for (auto& [hwnd, window] : m_windows)
        window->setCursor(shape);
}

bool QtDisplay::startSystemMoveSize(HWND topLevel, int hitTest)
{
    QtSurfaceWindow* window = qtWindow(topLevel);
    if (!window)
        return false;
    if (hitTest == HTCAPTION)
        return window->startSystemMove();
    const Qt::Edges edges = edgesOf(hitTest);
    return edges ? window->startSystemResize(edges) : false;
}

std::uint64_t QtDisplay::placeNativeWindow(HWND child)
{
    // The ids handed out are X window ids.
    if (m_detached || QGuiApplication::platformName() != u"xcb" || !IsWindow(child) || !(GetWindowLongPtr(child, GWL_STYLE) & WS_CHILD))
        return 0;
    const HWND topLevel = GetAncestor(child, GA_ROOT);
    QtSurfaceWindow* parent = qtWindow(topLevel);
    if (!parent)
        return 0;
    QPointer<QWindow>& native = m_nativeWindows[child];
    if (native && native->parent() != parent)
        delete native.data();
    if (!native)
        native = new NativeChildWindow(parent); // Qt deletes it with its parent
    RECT place{}, top{};
    GetWindowRect(child, &place);
    GetWindowRect(topLevel, &top);
    native->setGeometry(QRect(place.left - top.left, place.top - top.top, std::min(place.width(), MaxSurfaceSide),
                              std::min(place.height(), MaxSurfaceSide)));
    native->setVisible(IsWindowVisible(child));
    return static_cast<std::uint64_t>(native->winId());
}

void QtDisplay::removeNativeWindow(HWND child)
{
    const auto it = m_nativeWindows.find(child);
    if (it == m_nativeWindows.end())
        return;
    delete it->second.data();
    m_nativeWindows.erase(it);
}

} // namespace plat
