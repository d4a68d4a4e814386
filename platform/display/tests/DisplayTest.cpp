/*
 * Runs the window layer against a real display, headless or Qt, and checks both directions: what
 * the layer draws or changes reaches the display, and input given to the display comes back as
 * window messages. The fixture registers two window classes whose shared procedure logs chosen
 * messages, and the tests read that log after DoEvents has dispatched what was pending. Window
 * layer state is global, so it is reset around each fixture test. The dead key table needs neither
 * a window nor a display.
 */
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "testing/GuiApp.h"

using namespace plat;

namespace {

// Called before the Qt display is installed, because QtDisplay needs a QGuiApplication.
QGuiApplication& app()
{
    return testing_support::guiApplication();
}

// Gives each test a fresh window layer, the classes Panel and RedPanel, and a log of the messages
// their windows receive.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::testing::resetWindowLayer();
        WindowClass panel;
        panel.name = QStringLiteral("Panel");
        panel.style = CS_DBLCLKS;
        panel.background = 0x00C08040; // 0x00BBGGRR
        // Only these messages are logged, so painting, moving and activation do not shift the
        // indices the tests check. Each message still goes to DefWindowProc, which turns SC_CLOSE
        // into WM_CLOSE and then destroys the window. The lambda holds the fixture's address, so
        // its windows must not outlive the test.
        panel.procedure = [this](HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_SYSCOMMAND || m == WM_CLOSE || m == WM_KEYDOWN || m == WM_CHAR)
                log.push_back({h, m, w, l});
            return DefWindowProc(h, m, w, l);
        };
        RegisterClass(panel);
        // The copy takes the logging procedure along, so clicks on a red child land in the same
        // log.
        WindowClass red = panel;
        red.name = QStringLiteral("RedPanel");
        red.background = 0x000000FF;
        RegisterClass(red);
    }
    void TearDown() override
    {
        // Windows go before their classes, while the log their procedure writes to still exists.
        plat::testing::resetWindowLayer();
        UnregisterClass(QStringLiteral("Panel"));
        UnregisterClass(QStringLiteral("RedPanel"));
    }

    // The style has no caption or border, so window and client coordinates differ only by the
    // form's origin.
    HWND makeForm(int x, int y, int w, int h)
    {
        CreateWindowOptions o;
        o.className = QStringLiteral("Panel");
        o.style = WS_POPUP | WS_VISIBLE;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        o.text = QStringLiteral("Formulário");
        return CreateWindowEx(o);
    }
    HWND makeRedChild(HWND parent, int x, int y, int w, int h)
    {
        CreateWindowOptions o;
        o.className = QStringLiteral("RedPanel");
        o.style = WS_CHILD | WS_VISIBLE;
        o.parent = parent;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        return CreateWindowEx(o);
    }

    struct Entry {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // In order of arrival. A test clears it before a step whose first entry it checks.
    std::vector<Entry> log;
};

} // namespace

TEST_F(DisplayTest, HeadlessIsTheDefaultAndSavesWhatWasDrawn)
{
    auto display = std::dynamic_pointer_cast<HeadlessDisplay>(installDisplay(DisplayKind::Headless));
    ASSERT_TRUE(display);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1366);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    // Leaves a strip of 40 pixels at the bottom (768 - 728), so the work area can be told from the
    // whole screen.
    display->setWorkArea({0, 0, 1366, 728});
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 728);

    const HWND form = makeForm(40, 30, 160, 90);
    const HWND child = makeRedChild(form, 20, 20, 60, 30);
    // Painting waits for the message loop; nothing need have been presented before this.
    DoEvents();
    EXPECT_GT(display->presentCount(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.png"));
    ASSERT_TRUE(display->saveWindowPng(form, path));
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(160, 90));
    // The background 0x00C08040 is stored blue first: blue C0, green 80, red 40. The point (5, 5)
    // lies outside the child, which covers x 20 to 79 and y 20 to 49; (30, 30) below lies inside
    // it.
    EXPECT_EQ(image.pixel(5, 5), qRgb(0x40, 0x80, 0xC0));
    EXPECT_EQ(image.pixel(30, 30), qRgb(0xFF, 0, 0));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        image.save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/headless-form.png"));

    // The point is relative to the child: on screen it is (40 + 20 + 5, 30 + 20 + 6) = (65, 56),
    // and the message must carry (5, 6) again.
    display->click(child, {5, 6});
    DoEvents();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].hwnd, child);
    EXPECT_EQ(log[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(log[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(log[0].lParam), 6);

    // Queued input arrives during a loop: a caption drag moves the form.
    POINT start{45, 35};
    // The press is delivered at once, but the move and the release are queued first, because
    // SendMessage below does not return until the move loop has seen the release. The pointer goes
    // from (45, 35) to (95, 85), so the form moves by 50 each way, from (40, 30) to (90, 80), and
    // keeps its size of 160 by 90.
    display->mouseMove(start);
    display->mouseButton(MouseButton::Left, true, start);
    display->queueMouseMove({95, 85});
    display->queueMouseButton(MouseButton::Left, false, {95, 85});
    SendMessage(form, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    RECT r;
    GetWindowRect(form, &r);
    EXPECT_EQ(r, (RECT{90, 80, 250, 170}));
    EXPECT_EQ(display->queuedInputCount(), 0);
}

TEST_F(DisplayTest, QtDisplayShowsWindowsAndTurnsAQtClickIntoAMessage)
{
    app();
    auto display = std::dynamic_pointer_cast<QtDisplay>(installDisplay(DisplayKind::Qt));
    ASSERT_TRUE(display);
    const HWND form = makeForm(10, 10, 200, 100);
    DoEvents();
    QtSurfaceWindow* window = display->qtWindow(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(200, 100));
    EXPECT_EQ(window->title(), QStringLiteral("Formulário"));
    EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);

    // The Qt window adds the form's origin, giving screen point (30, 40); the layer takes it off
    // again for the message.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    DoEvents();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].hwnd, form);
    EXPECT_EQ(log[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(log[0].lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(log[0].lParam), 30);
    EXPECT_EQ(log[1].message, WM_LBUTTONUP);

    // Keys typed into the Qt window go to the focus window.
    SetFocus(form);
    log.clear();
    QTest::keyClick(window, Qt::Key_A, Qt::NoModifier);
    DoEvents();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].message, WM_KEYDOWN);
    // Keys without a virtual-key code type their text alone; a dead key
    // marks the next character.
    log.clear();
    // "?" has no virtual-key code, so it goes in as text only. The tilde is held back in the Qt
    // window and types nothing until "a" arrives and is composed with it.
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_Question, QStringLiteral("?"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_Dead_Tilde, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    DoEvents();
    QString typed;
    // Key-down entries for "a" are in the log too, so only the characters are gathered.
    for (const Entry& l : log)
        if (l.message == WM_CHAR)
            typed += QChar(static_cast<char16_t>(l.wParam));
    EXPECT_EQ(typed, QStringLiteral("?ã"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].message, WM_CHAR) << "no key-down for \"?\"";

    // Layer changes reach the Qt window.
    MoveWindow(form, 50, 60, 120, 80, true);
    EXPECT_EQ(window->geometry(), QRect(50, 60, 120, 80));
    // The alpha applies to layered windows, so the style is set first.
    SetWindowLongPtr(form, GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(form, 0, 128, LWA_ALPHA);
    EXPECT_NEAR(window->opacity(), 128 / 255.0, 0.01);
    const Surface icon(16, 16, 0xFF0000FFu); // opaque blue
    SetWindowIcon(form, icon);
    ASSERT_FALSE(window->icon().isNull());
    EXPECT_EQ(window->icon().pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 0, 255));
    SetWindowIcon(form, Surface(16, 16, 0x000000FFu)); // drawn by GDI: alpha 0, still opaque
    EXPECT_EQ(window->icon().pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 0, 255));
    SetWindowIcon(form, Surface());
    EXPECT_TRUE(window->icon().isNull());
    FlashWindow(form, true); // the desktop's business; it must only not upset the window
    FlashWindow(form, false);
    EXPECT_TRUE(window->isVisible());

    // Closing through Qt asks the layer: WM_SYSCOMMAND SC_CLOSE, WM_CLOSE, destroyed.
    log.clear();
    // Qt's close event is ignored and passed on as a request, so the window goes only because the
    // layer destroys the form. The display owns the Qt window: do not use this pointer after the
    // events have run.
    window->close();
    DoEvents();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(log[1].message, WM_CLOSE);
    EXPECT_FALSE(IsWindow(form));
    EXPECT_EQ(display->qtWindow(form), nullptr);
}

// Checks the three outcomes of composing. "a" with a combining tilde normalises to the single
// character "ã"; "x" has no such form and gives "~x"; a blank gives the accent alone. The last row
// uses a key that is not dead, which leaves the text unchanged.
TEST(DeadKeys, TheNextCharacterTakesTheAccentOrFollowsIt)
{
    const struct {
        int deadKey;
        const char* typed;
        const char* result;
    } cases[] = {
        {Qt::Key_Dead_Tilde, "a", "ã"},  {Qt::Key_Dead_Tilde, "O", "Õ"},     {Qt::Key_Dead_Acute, "e", "é"},
        {Qt::Key_Dead_Circumflex, "o", "ô"}, {Qt::Key_Dead_Diaeresis, "u", "ü"}, {Qt::Key_Dead_Cedilla, "c", "ç"},
        {Qt::Key_Dead_Grave, "a", "à"},  {Qt::Key_Dead_Tilde, " ", "~"},     {Qt::Key_Dead_Acute, " ", "´"},
        {Qt::Key_Dead_Tilde, "x", "~x"}, {Qt::Key_Dead_Acute, "1", "´1"},    {Qt::Key_A, "a", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(composeDeadKey(c.deadKey, QString::fromUtf8(c.typed)), QString::fromUtf8(c.result)) << c.typed;
}

// Follows one pop-up from shown without activation to activated, checking the Qt flags at both
// stages.
TEST_F(DisplayTest, QtPopupsShownWithoutActivationTakeNoFocusAndTransparentOnesLetTheMouseThrough)
{
    app();
    auto display = std::dynamic_pointer_cast<QtDisplay>(installDisplay(DisplayKind::Qt));
    ASSERT_TRUE(display);
    const HWND form = makeForm(10, 10, 200, 100);
    // Makes the form active first, so the check after the pop-up appears can show that activation
    // stayed there.
    SetActiveWindow(form);

    CreateWindowOptions o;
    o.className = QStringLiteral("Panel");
    o.style = WS_POPUP;
    o.exStyle = WS_EX_TOPMOST | WS_EX_TRANSPARENT;
    o.width = 60;
    o.height = 20;
    const HWND note = CreateWindowEx(o);
    // The pop-up was created hidden, so this call is what shows it, and SWP_NOACTIVATE applies to
    // that showing.
    SetWindowPos(note, HWND_TOPMOST, 40, 40, 60, 20, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    DoEvents();
    QtSurfaceWindow* window = display->qtWindow(note);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(window->flags() & Qt::WindowTransparentForInput);
    EXPECT_EQ(GetActiveWindow(), form);

    // The form that was activated keeps taking the focus.
    EXPECT_FALSE(display->qtWindow(form)->flags() & Qt::WindowDoesNotAcceptFocus);
    // A pop-up the layer activates takes it too, and loses the pass-through with its style.
    SetWindowLongPtr(note, GWL_EXSTYLE, WS_EX_TOPMOST);
    // The flags are read through the pointer fetched earlier, so the change has to reach the same
    // Qt window object, not a replacement.
    SetActiveWindow(note);
    DoEvents();
    EXPECT_FALSE(window->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_FALSE(window->flags() & Qt::WindowTransparentForInput);
}
