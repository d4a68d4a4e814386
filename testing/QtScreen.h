#pragma once
// For the tests that run under Xvfb with the qt display (header only: they
// link the forms runtime and the display): the Qt application and the qt
// display of one test, the loop pump, waiting for a condition, controls put
// on a form in pixels, and the window read back from the X server once it
// shows what a test waits for.

#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QThread>
#include <QWindow>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "testing/Waits.h"

namespace testing_support {

// The Qt application and a fresh window layer on the qt display; at the end
// the layer is reset before the application goes. Null display() when
// there is no X server.
class QtScreen {
public:
    // `makeApplication` makes the application object from argc and argv
    // (a QApplication, for a test that shows Qt's own dialogs); by default a
    // QGuiApplication.
    using ApplicationMaker = std::unique_ptr<QGuiApplication> (*)(int& argc, char** argv);
    explicit QtScreen(const char* programName, ApplicationMaker makeApplication = nullptr)
        : m_name(programName), m_app(makeApplication ? makeApplication(m_argc, m_argv) : std::make_unique<QGuiApplication>(m_argc, m_argv))
    {
        plat::testing::resetWindowLayer();
        m_display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    }
    ~QtScreen() { plat::testing::resetWindowLayer(); }
    QtScreen(const QtScreen&) = delete;
    QtScreen& operator=(const QtScreen&) = delete;

    QGuiApplication& app() { return *m_app; }
    plat::QtDisplay* display() const { return m_display.get(); }
    // The Qt window showing a top-level window; null when it has none.
    plat::QtSurfaceWindow* window(plat::HWND topLevel) const { return m_display ? m_display->qtWindow(topLevel) : nullptr; }

private:
    // The application keeps argc and argv: they live as long as it.
    QByteArray m_name;
    int m_argc = 1;
    char* m_argv[2] = {m_name.data(), nullptr};
    std::unique_ptr<QGuiApplication> m_app;
    std::shared_ptr<plat::QtDisplay> m_display;
};

// Runs Qt's events and the window layer's queue `times` times.
inline void pumpQt(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

// Pumps until `done` holds (true) or the deadline passed (false; the
// test's own unless given), asking as pollUntil does (Waits.h). The limit
// is a clock's: processEvents returns at once when nothing is queued, so a
// count of rounds would give a busy X server a fraction of a second.
template <typename F>
bool settleQt(F&& done, QDeadlineTimer deadline = testDeadline())
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        pumpQt(1);
        QThread::msleep(2);
    }
    return true;
}

// The same for `milliseconds`: where a test shows that something does not
// happen (with its reason why that time is enough), or lets the screen
// settle for a moment without waiting for anything.
template <typename F>
bool settleQt(F&& done, int milliseconds)
{
    return settleQt(std::forward<F>(done), QDeadlineTimer(milliseconds));
}

// No shown window of the tree under `top` waits for its paint: the surface
// holds all the windows drew. A show or a resize queues paints, parents
// first, and a paint may lay out and queue more for the next pass of the
// loop; until they ran the surface may still be white where a control goes,
// and a screen showing it agrees with it all the same.
inline bool paintsDone(plat::HWND top)
{
    std::vector<plat::HWND> walk{top};
    while (!walk.empty()) {
        const plat::HWND hwnd = walk.back();
        walk.pop_back();
        // The loop paints shown windows only; a hidden or minimised one keeps its region.
        if (!plat::IsWindowVisible(hwnd) || plat::IsIconic(hwnd))
            continue;
        plat::RECT update{};
        if (plat::GetUpdateRect(hwnd, &update))
            return false;
        for (const plat::HWND child : plat::ChildWindows(hwnd))
            walk.push_back(child);
    }
    return true;
}

// The window as the X server shows it, grabbed until `shown` holds for the
// picture (the server shows a window once it is mapped and exposed) or the
// test's time is nearly spent; the last grab either way. A picture counts only
// once the layer's paints ran (paintsDone): one that agrees with a surface
// not painted yet proves nothing.
template <typename F>
QImage grabWindowWhen(const QWindow* window, F&& shown)
{
    QImage shot;
    // The window may go while the loop runs (a form that closes itself).
    const QPointer<const QWindow> alive(window);
    const auto* surfaceWindow = dynamic_cast<const plat::QtSurfaceWindow*>(window);
    const QDeadlineTimer deadline = testDeadline();
    while (true) {
        pumpQt(2);
        if (!alive)
            return QImage();
        const bool drawn = !surfaceWindow || paintsDone(surfaceWindow->handle());
        shot = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
        if ((drawn && !shot.isNull() && shown(shot)) || deadline.hasExpired())
            break;
        QThread::msleep(2);
    }
    return shot;
}

// Saves a screenshot into the folder VIDLARK_KEEP_SCREENSHOTS names, when set.
inline void keepScreenshot(const QImage& shot, const QString& fileName)
{
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        shot.save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + fileName);
}

// A form w x h pixels large; with a back colour (RGB) when one is given.
inline plat::forms::FormDefinition formInPixels(const char* name, int w, int h, int32_t backColor = -1)
{
    plat::forms::FormDefinition d;
    d.name = QString::fromLatin1(name);
    if (backColor >= 0)
        d.properties.WriteProperty(QStringLiteral("BackColor"), backColor);
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(w * 15));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(h * 15));
    return d;
}

// A control of class T added to the form at (x, y), w x h pixels, shown.
template <typename T>
T* placeOn(plat::forms::Form& form, const char* name, int x, int y, int w, int h)
{
    auto* c = dynamic_cast<T*>(form.ControlsAdd(QString::fromLatin1(T::ClassName), QString::fromLatin1(name)));
    if (c) {
        c->Move(x * 15, y * 15, w * 15, h * 15);
        c->setVisible(true);
    }
    return c;
}

} // namespace testing_support
