// Runs under Xvfb (1920 x 1080) with the qt display: one window holding a
// control of every family, read back from the X server's screen. The frame
// shows its edges in the first paint; the grid, filled and never switched
// on, keeps its header and rows through three resizes of the window and a
// turn of the wheel, with a horizontal bar while its columns are wider than
// it; the combo's list opens as a window of its own under it, by a click on
// the arrow and by F4, and shows its items; a button takes its look under
// the pointer and gives it back when the pointer leaves. The screenshots go
// to TOGETHER_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWheelEvent>

#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/tests/ControlsTogetherWindow.h"

using namespace testing_support;

namespace {

// Where the grid's header texts and its first rows lie, in its pixels.
constexpr int HeaderTop = 2, HeaderBottom = 14, RowsTop = 22;

// A part of the screen in its own pixels.
QImage grabScreen(const plat::RECT& r)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, r.left, r.top, r.right - r.left, r.bottom - r.top).toImage();
}

plat::RECT screenRect(plat::HWND hwnd)
{
    plat::RECT r{};
    plat::GetWindowRect(hwnd, &r);
    return r;
}

// Dark pixels (text, lines) inside a box of a picture.
int ink(const QImage& shot, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, shot.height()); ++y)
        for (int x = std::max(0, left); x < std::min(right, shot.width()); ++x)
            n += qGray(shot.pixel(x, y)) < 110;
    return n;
}

// Grabs a part of the screen until `done` holds for it, once no window of
// `top` waits for its paint, or until the test's time is nearly spent; the
// last grab either way.
template <typename F>
QImage grabScreenWhen(plat::HWND top, const plat::RECT& r, F&& done)
{
    QImage shot;
    const QDeadlineTimer deadline = testDeadline();
    bool drawn = false;
    do {
        pumpQt(2);
        drawn = paintsDone(top);
        shot = grabScreen(r);
    } while (!(drawn && done(shot)) && !deadline.hasExpired());
    return shot;
}

void save(const QImage& shot, const char* name)
{
    QDir().mkpath(QStringLiteral(TOGETHER_SHOTS));
    shot.save(QDir(QStringLiteral(TOGETHER_SHOTS)).filePath(QString::fromLatin1(name)));
}

class ControlsTogether : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
        window = std::make_unique<together::Window>();
        window->Show();
        ASSERT_TRUE(window->isLoaded());
        qtWindow = screen.window(window->hWnd());
        ASSERT_NE(qtWindow, nullptr);
        ASSERT_TRUE(settleQt([&] { return qtWindow->isExposed(); }));
    }
    void TearDown() override
    {
        if (window)
            window->Unload();
        window.reset();
        pumpQt();
    }
    void resize(int w, int h)
    {
        window->Move(0, 0, w * 15, h * 15);
        pumpQt(5);
    }
    // Grabs the screen until the control's place shows exactly what the
    // window's surface holds there, once every paint the last change queued
    // ran (a surface not painted yet agrees with a white screen), about
    // four seconds at most.
    QImage settledShot(plat::HWND control)
    {
        const plat::RECT r = screenRect(control);
        const plat::RECT top = screenRect(window->hWnd());
        return grabScreenWhen(static_cast<plat::HWND>(window->hWnd()), r, [&](const QImage& shot) {
            const plat::Surface* s = plat::GetWindowSurface(window->hWnd());
            bool same = s && !shot.isNull();
            for (int y = 0; same && y < shot.height(); ++y)
                for (int x = 0; same && x < shot.width(); ++x)
                    same = (shot.pixel(x, y) & 0xFFFFFF) == (s->pixel(r.left - top.left + x, r.top - top.top + y) & 0xFFFFFF);
            return same;
        });
    }

    QtScreen screen{"vellumark_controls_together_qt_tests"};
    std::unique_ptr<together::Window> window;
    plat::QtSurfaceWindow* qtWindow = nullptr;
};

} // namespace

TEST_F(ControlsTogether, TheFirstPaintShowsTheFrameAndEveryFamilyDraws)
{
    // The first picture the X server shows, once the caption bar is painted.
    const plat::Surface* surface = plat::GetWindowSurface(window->hWnd());
    ASSERT_TRUE(surface);
    const int w = surface->width(), h = surface->height();
    const QImage first = grabWindowWhen(qtWindow, [&](const QImage& s) {
        return s.width() == w && (s.pixel(w / 2, 2) & 0xFFFFFF) == (surface->pixel(w / 2, 2) & 0xFFFFFF);
    });
    ASSERT_EQ(first.width(), w);
    save(first, "together-first-paint.png");
    // The frame's edges: left, right and bottom lines in the frame's colour, not the form's white.
    for (const auto& [x, y] : {std::pair{0, h / 2}, std::pair{w - 1, h / 2}, std::pair{w / 2, h - 1}}) {
        EXPECT_EQ(first.pixel(x, y) & 0xFFFFFF, surface->pixel(x, y) & 0xFFFFFF) << x << "," << y;
        EXPECT_NE(first.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    }

    resize(1920, 1080);
    // The whole window as the server shows it once it caught up with the
    // resize: a busy server shows the grid before the controls around it.
    const QImage whole = settledShot(static_cast<plat::HWND>(window->hWnd()));
    save(whole, "together-window.png");
    // Each visible family drew something of its own: not the form's white.
    for (const char* name : {"USForm1", "USMenu1", "USToolBar1", "USStatusBar1", "lcdBanner", "tvwPastas", "grdDownloads", "txtLink",
                             "txtTitulo", "cboFormato", "btnBaixar", "btnCancelar", "prgTotal", "lblPasta", "chkDesligar", "tabDetalhes",
                             "fraQualidade", "lstFila", "hsbVelocidade", "imgLogo", "calAgenda"}) {
        auto* c = window->control(QString::fromLatin1(name));
        ASSERT_TRUE(c) << name;
        // Its place on the form, windowless controls too (the form has no frame of the desktop's).
        const int left = c->Left() / 15, top = c->Top() / 15, right = left + c->Width() / 15, bottom = top + c->Height() / 15;
        int drawn = 0;
        for (int y = std::max(0, top); y < std::min(bottom, whole.height()); ++y)
            for (int x = std::max(0, left); x < std::min(right, whole.width()); ++x)
                drawn += (whole.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
        EXPECT_GT(drawn, 10) << name;
    }
}

TEST_F(ControlsTogether, TheGridKeepsHeaderAndRowsThroughResizesAndAScroll)
{
    vellumark::USFlexGrid* grid = window->grid();
    ASSERT_TRUE(grid);
    ASSERT_FALSE(grid->Redraw()) << "filled and never switched on";
    const auto grid_ = static_cast<plat::HWND>(grid->hWnd());
    const int columns = 200 + 80 + 160 + 100 + 120;
    int step = 0;
    // The last size leaves rows below the grid's bottom, so that the wheel turns it.
    for (const auto& [w, h] : {std::pair{1300, 820}, std::pair{1920, 1080}, std::pair{760, 600}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        resize(w, h);
        const QImage shot = settledShot(grid_);
        EXPECT_GT(ink(shot, 4, HeaderTop, 120, HeaderBottom), 20) << "header texts";
        EXPECT_GT(ink(shot, 4, RowsTop, 120, RowsTop + 60), 60) << "row texts";
        const bool wider = columns > shot.width() - 2;
        EXPECT_EQ(grid->HorizontalScrollBarVisible(), wider);
        if (wider) {
            // The bar along the bottom: the window bar's own grey, not the rows' white.
            const int y = shot.height() - 8;
            EXPECT_NE(shot.pixel(shot.width() / 2, y) & 0xFFFFFF, 0xFFFFFFu) << "horizontal bar";
        }
        if (++step == 2)
            save(shot, "grid-second-resize.png");
    }
    EXPECT_TRUE(grid->VerticalScrollBarVisible());
    // A turn of the wheel (which goes to the window with the focus) once the
    // host switches painting on: three rows on, header and rows still there.
    grid->setRedraw(true);
    grid->SetFocus();
    pumpQt(2);
    const QImage before = settledShot(grid_);
    const plat::RECT r = screenRect(grid_);
    const QPointF over(r.left + 100, r.top + 60);
    QWheelEvent wheel(over, qtWindow->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(qtWindow, &wheel);
    EXPECT_TRUE(settleQt([&] { return grid->RowFirstVisible() == 3; }));
    pumpQt(5);
    const QImage scrolled = settledShot(grid_);
    save(scrolled, "grid-after-three-resizes-and-a-scroll.png");
    EXPECT_GT(ink(scrolled, 4, HeaderTop, 120, HeaderBottom), 20) << "header texts";
    EXPECT_GT(ink(scrolled, 4, RowsTop, 120, RowsTop + 60), 60) << "row texts";
    EXPECT_EQ(grid->CellText(grid->RowFirstVisible(), 0), QStringLiteral("Download 4"));
    EXPECT_NE(scrolled.copy(0, RowsTop, 120, 14), before.copy(0, RowsTop, 120, 14)) << "the first row shown is another";
}

TEST_F(ControlsTogether, TheComboListOpensByTheArrowAndByF4)
{
    resize(1920, 1080);
    vellumark::USComboBox* combo = window->combo();
    ASSERT_TRUE(combo);
    const plat::RECT c = screenRect(static_cast<plat::HWND>(combo->hWnd()));
    const plat::RECT f = screenRect(window->hWnd());
    const std::function<void()> openers[] = {
        [&] { QTest::mouseClick(qtWindow, Qt::LeftButton, {}, QPoint(c.right - f.left - 8, c.top - f.top + 8)); },
        [&] {
            combo->SetFocus();
            pumpQt(2);
            QTest::keyClick(qtWindow, Qt::Key_F4);
        },
    };
    for (size_t i = 0; i < std::size(openers); ++i) {
        SCOPED_TRACE(i == 0 ? "click on the arrow" : "F4");
        openers[i]();
        ASSERT_TRUE(settleQt([&] { return combo->isListOpen(); }));
        const auto listWindow = static_cast<plat::HWND>(combo->dropList()->hWnd());
        plat::QtSurfaceWindow* drop = screen.window(listWindow);
        ASSERT_NE(drop, nullptr) << "the list is a window of its own";
        const plat::RECT l = screenRect(listWindow);
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(l.top, c.bottom + 1);
        EXPECT_LE(l.right, 1920);
        ASSERT_TRUE(settleQt([&] { return drop->isExposed(); }));
        // Its five items, each a row of ink, on the screen itself.
        const QImage shot = grabScreenWhen(listWindow, l, [](const QImage& s) { return ink(s, 4, 4, 80, 20) >= 10; });
        if (i == 0) {
            plat::RECT around{c.left - 40, c.top - 30, l.right + 40, l.bottom + 20};
            save(grabScreen(around), "combo-open.png");
        }
        for (int row = 0; row < 5; ++row)
            EXPECT_GT(ink(shot, 4, row * 24 + 4, 80, row * 24 + 20), 10) << "row " << row;
        // A click on an empty part of the window closes it.
        QTest::mouseClick(qtWindow, Qt::LeftButton, {}, QPoint(1200, f.bottom - f.top - 80));
        ASSERT_TRUE(settleQt([&] { return !combo->isListOpen(); }));
    }
}

TEST_F(ControlsTogether, AButtonTakesItsLookUnderThePointerAndGivesItBack)
{
    resize(1920, 1080);
    vellumark::USButton* button = window->button();
    ASSERT_TRUE(button);
    const auto hwnd = static_cast<plat::HWND>(button->hWnd());
    const plat::RECT b = screenRect(hwnd);
    const plat::RECT f = screenRect(window->hWnd());
    const QImage normal = settledShot(hwnd);
    // Synthetic pointer moves through the display: onto the button, then onto the grid.
    QTest::mouseMove(qtWindow, QPoint(b.left - f.left + 20, b.top - f.top + 10));
    EXPECT_TRUE(settleQt([&] { return button->State() == 1; }));
    const QImage over = grabScreenWhen(hwnd, b, [&](const QImage& s) { return s != normal; });
    plat::RECT around{b.left - 10, b.top - 10, b.right + 10, b.bottom + 10};
    save(grabScreen(around), "button-hovered.png");
    EXPECT_NE(over, normal) << "the look under the pointer";
    EXPECT_NE(over.pixel(2, 0) & 0xFFFFFF, normal.pixel(2, 0) & 0xFFFFFF) << "the border takes the hover colour";
    const plat::RECT g = screenRect(static_cast<plat::HWND>(window->grid()->hWnd()));
    QTest::mouseMove(qtWindow, QPoint(g.left - f.left + 200, g.top - f.top + 200));
    EXPECT_TRUE(settleQt([&] { return button->State() == 0; }));
    const QImage back = grabScreenWhen(hwnd, b, [&](const QImage& s) { return s == normal; });
    EXPECT_EQ(back, normal) << "the normal look again";
}
