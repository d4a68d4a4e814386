/*
 * Exercises VL_INFOTIP against a headless display and a clock that moves only when a test advances
 * it. The tests set the pointer, show a tip and compare its window handle, rectangle, pixels, hide
 * events and pending timers with what is expected. Expected sizes are built from text measured in
 * the tip's own font, so they do not depend on fixed font metrics. Time goes by through pass,
 * which also runs the message loop, since a timer that has come due acts only when messages are
 * dispatched.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/window/WindowDC.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/dialogs/VL_INFOTIP.h"
#include "vellumark/foundation/modMainGraphics.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;

namespace {

class InfoTipTest : public testing_support::WindowLayerFixture {
protected:
    InfoTipTest() : WindowLayerFixture({.manualClock = true}) {}

    void pointerAt(int x, int y) { display->mouseMove({x, y}); }
    void pass(int ms)
    {
        clock->advance(ms);
        plat::DoEvents();
    }
    plat::RECT rectOf(plat::HWND h)
    {
        plat::RECT r{};
        plat::GetWindowRect(h, &r);
        return r;
    }
    // The message's extent in the tip's body font.
    plat::SIZE textSize(const VL_INFOTIP& tip, const QString& text)
    {
        const plat::HDC dc = plat::CreateCompatibleDC(0);
        const plat::HGDIOBJ old = tip.SelectTipFont(dc, false);
        plat::RECT r{};
        modMain::DrawTextCompat(dc, text, static_cast<int32_t>(text.size()), &r, plat::DT_CALCRECT | plat::DT_EXPANDTABS);
        // The previous object is selected back first, and the tip's font, which that call returns,
        // is then deleted: a font must not be deleted while it is still selected into a DC.
        plat::DeleteObject(plat::SelectObject(dc, old));
        plat::DeleteDC(dc);
        return {r.right, r.bottom};
    }

};

} // namespace

TEST_F(InfoTipTest, ShowsBelowThePointerAndHidesItselfAfterItsTimeOut)
{
    auto tip = VL_INFOTIP::create();
    int hides = 0;
    tip->HideEvent.connect([&] { ++hides; });
    tip->Text = QStringLiteral("Arquivo salvo");
    pointerAt(100, 200);
    tip->Show();
    const plat::HWND h = tip->hWnd();
    ASSERT_TRUE(plat::IsWindow(h));
    EXPECT_TRUE(plat::IsWindowVisible(h));
    EXPECT_NE(plat::GetActiveWindow(), h);
    const plat::SIZE text = textSize(*tip, tip->Text);
    const plat::RECT r = rectOf(h);
    // The tip starts at the pointer's x and 22 pixels below it, 200 + 22 = 222, and is 10 wider
    // and 5 higher than its text.
    EXPECT_EQ(r, (plat::RECT{100, 222, 100 + text.cx + 10, 222 + text.cy + 5}));

    // A second Show moves the tip and starts the count again.
    pass(2000);
    pointerAt(300, 300);
    tip->Show(QStringLiteral("Outra"));
    EXPECT_EQ(tip->hWnd(), h);
    EXPECT_EQ(rectOf(h).left, 300);
    // 4000 ms have now gone by since the first Show but only 2000 since the second, so a count
    // that was not restarted would already have hidden the tip at 2500.
    pass(2000);
    EXPECT_TRUE(plat::IsWindow(h));
    pass(500);
    EXPECT_FALSE(plat::IsWindow(h));
    EXPECT_EQ(tip->hWnd(), 0);
    EXPECT_EQ(hides, 1);
    pass(2500);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(plat::MillisecondsToNextTimer(), -1);

    // Hide on a hidden tip only raises the event; termination hides too.
    tip->Hide();
    EXPECT_EQ(hides, 2);
    // Dropping the last reference destroys the tip, and that raises the event once more although
    // no window is left.
    tip.reset();
    EXPECT_EQ(hides, 3);
}

TEST_F(InfoTipTest, PlacementAtTheScreenEdges)
{
    auto tip = VL_INFOTIP::create();
    tip->UseTimeOut = false;
    tip->Text = QStringLiteral("Uma dica de tamanho médio");
    const plat::SIZE text = textSize(*tip, tip->Text);
    // On the 1366 by 768 screen a tip that would end one pixel past the right edge is put 5 pixels
    // inside it, and one that would end at 769 goes above the pointer, 5 pixels clear of it. With
    // H = 20, for example, a pointer at y = 727 gives 749 + 20 = 769, so the top becomes 727 - 5 -
    // 20 = 702.
    const int W = text.cx + 10, H = text.cy + 5;
    const struct {
        plat::POINT pointer;
        plat::POINT topLeft;
    } cases[] = {
        {{100, 100}, {100, 122}},
        {{1366 - W, 100}, {1366 - W, 122}},          // ends exactly at the edge: stays
        {{1366 - W + 1, 100}, {1366 - W - 5, 122}},  // past it: Padding before the edge
        {{100, 768 - 22 - H}, {100, 768 - H}},
        {{100, 768 - 22 - H + 1}, {100, 768 - 22 - H + 1 - 5 - H}}, // above the pointer
        {{1360, 760}, {1366 - W - 5, 760 - 5 - H}},
    };
    for (const auto& c : cases) {
        pointerAt(c.pointer.x, c.pointer.y);
        tip->Show();
        const plat::RECT r = rectOf(tip->hWnd());
        EXPECT_EQ(r.left, c.topLeft.x) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(r.top, c.topLeft.y) << c.pointer.x << "," << c.pointer.y;
    }
}

// Left and right give up the whole padding, top and bottom half of it. Halves go to the even
// number: 5 gives 2.5 and so 2, 3 gives 1.5 and also 2, and 7 gives 3.5 and so 4.
TEST_F(InfoTipTest, InnerAreaRoundsHalfOfThePaddingToEven)
{
    const std::pair<int, int> cases[] = {{5, 2}, {3, 2}, {1, 0}, {7, 4}, {0, 0}};
    for (const auto& [padding, d] : cases) {
        const plat::RECT inner = VL_INFOTIP::InnerArea({0, 0, 100, 50}, padding);
        EXPECT_EQ(inner, (plat::RECT{padding, d, 100 - padding, 50 - d})) << padding;
    }
}

TEST_F(InfoTipTest, HostileSizesGiveATipThatStaysATip)
{
    auto tip = VL_INFOTIP::create();
    tip->UseTimeOut = false;
    tip->UseSystemFont = false;
    tip->Text = QStringLiteral("a\tb");
    pointerAt(100, 100);
    // A negative padding is none: the tip still holds its text.
    tip->Padding = -300000;
    tip->Show();
    plat::RECT r = rectOf(tip->hWnd());
    // The tab is expected to take the room of eight spaces while TabSize is untouched, so it is
    // written out that way for measuring.
    const plat::SIZE text = textSize(*tip, QStringLiteral("a") + QString(8, QLatin1Char(' ')) + QStringLiteral("b"));
    EXPECT_EQ(r.right - r.left, text.cx);
    EXPECT_EQ(r.bottom - r.top, text.cy);
    // Huge values are bounded: a few hundred pixels, not 300,000.
    tip->Padding = 300000;
    tip->TabSize = 300000;
    tip->FontSize = 300000;
    tip->Show();
    r = rectOf(tip->hWnd());
    EXPECT_GT(r.right - r.left, 0);
    // The bound allows for two paddings, one tab of the greatest size with every column as wide as
    // the greatest font, and the two letters.
    EXPECT_LE(r.right - r.left, 2 * VL_INFOTIP::MaxPadding + VL_INFOTIP::MaxTabSize * VL_INFOTIP::MaxFontSize + 2 * VL_INFOTIP::MaxFontSize);
    EXPECT_LE(r.bottom - r.top, 2 * VL_INFOTIP::MaxPadding + 2 * VL_INFOTIP::MaxFontSize);
    EXPECT_EQ(tip->Padding, 300000) << "the properties keep what was set";
    // A negative TabSize still leaves the tabs to the drawing.
    tip->TabSize = -1;
    EXPECT_EQ(tip->tabSize(), -1);
    tip->Hide();
}

TEST_F(InfoTipTest, TwoTimedTipsEachHideThemselvesOnce)
{
    auto a = VL_INFOTIP::create();
    auto b = VL_INFOTIP::create();
    int hidesA = 0, hidesB = 0;
    a->HideEvent.connect([&] { ++hidesA; });
    b->HideEvent.connect([&] { ++hidesB; });
    a->TimeOut = 1000;
    b->TimeOut = 3000;
    a->Show(QStringLiteral("A"));
    b->Show(QStringLiteral("B"));
    pass(1000);
    EXPECT_EQ(a->hWnd(), 0);
    EXPECT_NE(b->hWnd(), 0);
    EXPECT_EQ(hidesA, 1);
    EXPECT_EQ(hidesB, 0);
    // Five more seconds go well past b's 3000 ms, so a timer that was not ended would raise hidesB
    // above 1.
    for (int i = 0; i < 5; ++i)
        pass(1000);
    EXPECT_EQ(b->hWnd(), 0);
    EXPECT_EQ(hidesA, 1);
    EXPECT_EQ(hidesB, 1);
    EXPECT_EQ(plat::MillisecondsToNextTimer(), -1);
}

TEST_F(InfoTipTest, ATimedTipOutlivesItsHostUntilItsTimeOut)
{
    std::weak_ptr<VL_INFOTIP> weak;
    plat::HWND h = 0;
    {
        auto tip = VL_INFOTIP::create();
        tip->Show(QStringLiteral("Solto"));
        h = tip->hWnd();
        weak = tip;
    }
    // The host's reference went with the block, but the running timer's procedure holds another
    // one, so the tip lives on until that timer is ended.
    EXPECT_FALSE(weak.expired());
    EXPECT_TRUE(plat::IsWindowVisible(h));
    pass(2500);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(plat::IsWindow(h));

    // Without a time-out it goes with its host.
    {
        auto tip = VL_INFOTIP::create();
        tip->UseTimeOut = false;
        tip->Show(QStringLiteral("Preso"));
        h = tip->hWnd();
        weak = tip;
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(plat::IsWindow(h));
}

TEST_F(InfoTipTest, AHideDuringShowsPumpLeavesNoTimer)
{
    auto tip = VL_INFOTIP::create();
    int hides = 0;
    tip->HideEvent.connect([&] { ++hides; });
    // The task is queued, not run: it hides the tip when Show itself dispatches messages. Show
    // must then not start the time-out for a window that has gone, which the -1 below confirms.
    plat::PostTask([&] { tip->Hide(); });
    tip->Show(QStringLiteral("Some já"));
    EXPECT_EQ(tip->hWnd(), 0);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(plat::MillisecondsToNextTimer(), -1);

    // The owner's end takes the tip's window: no stale handle stays.
    plat::CreateWindowOptions o;
    o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    o.style = plat::WS_POPUP;
    const plat::HWND owner = plat::CreateWindowEx(o);
    tip->ParenthWnd = owner;
    tip->Show(QStringLiteral("Com dono"));
    ASSERT_NE(tip->hWnd(), 0);
    // Destroying an owner also destroys the windows it owns, so the tip loses its window without
    // the test calling Hide. Its handle has to be back at 0 and its timer ended.
    plat::DestroyWindow(owner);
    EXPECT_EQ(tip->hWnd(), 0);
    EXPECT_EQ(plat::MillisecondsToNextTimer(), -1);
}

TEST_F(InfoTipTest, FontsWeightsAndVersion)
{
    auto tip = VL_INFOTIP::create();
    // A title is heavy in either font. Body text is normal in the system font; in the tip's own
    // font it is light, or heavy with FontBold.
    const struct {
        bool system, bold, title;
        int weight;
    } cases[] = {
        {true, false, false, plat::FW_NORMAL}, {true, false, true, plat::FW_HEAVY},
        {false, false, false, plat::FW_LIGHT}, {false, true, false, plat::FW_HEAVY}, {false, false, true, plat::FW_HEAVY},
    };
    const plat::HDC dc = plat::CreateCompatibleDC(0);
    for (const auto& c : cases) {
        tip->UseSystemFont = c.system;
        tip->FontBold = c.bold;
        tip->FontSize = 12;
        const plat::HGDIOBJ old = tip->SelectTipFont(dc, c.title);
        plat::LOGFONT lf;
        ASSERT_GT(plat::GetObject(plat::SelectObject(dc, old), &lf), 0);
        EXPECT_EQ(lf.lfWeight, c.weight) << c.system << c.bold << c.title;
        EXPECT_EQ(lf.lfFaceName, c.system ? QStringLiteral("Segoe UI") : QStringLiteral("Arial"));
        if (!c.system) {
            EXPECT_EQ(lf.lfHeight, -12);
        }
    }
    plat::DeleteDC(dc);
    // The last part is padded to at least two digits: 7 becomes 07, while 123 stays as it is.
    EXPECT_EQ(VL_INFOTIP::VersionText(1, 4, 7), QStringLiteral("1.4.07"));
    EXPECT_EQ(VL_INFOTIP::VersionText(1, 4, 123), QStringLiteral("1.4.123"));
    EXPECT_EQ(tip->GetAddress(42), 42);
}

TEST_F(InfoTipTest, TheTipIsDrawnWithTitleAndRepaintedAfterAnExpose)
{
    auto tip = VL_INFOTIP::create();
    tip->UseTimeOut = false;
    tip->ShowTitle = true;
    tip->Title = QStringLiteral("Dica\tdo dia");
    tip->Text = QStringLiteral("Arraste os vídeos para a lista\ne solte-os ali.");
    tip->TextAlignment = eitta_Center;
    pointerAt(40, 40);
    tip->Show();
    const plat::HWND h = tip->hWnd();
    const QImage first = display->windowImage(h);
    ASSERT_FALSE(first.isNull());
    const plat::COLORREF back = plat::GetSysColor(plat::COLOR_INFOBK);
    const plat::COLORREF border = plat::GetSysColor(plat::COLOR_3DDKSHADOW);
    // A COLORREF keeps red in its lowest byte and blue in the third, the reverse of QRgb, so the
    // bytes are taken apart and put together again.
    auto rgb = [](plat::COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    EXPECT_EQ(first.pixel(0, 0), rgb(border));
    EXPECT_EQ(first.pixel(first.width() - 1, first.height() - 1), rgb(border));
    EXPECT_EQ(first.pixel(2, first.height() / 2), rgb(back));
    // The separator under the title, in the border colour.
    int separatorRows = 0;
    // The scan runs down the middle column and leaves out three rows at each end, so the frame
    // itself is not counted; one hit means a separator one pixel high.
    for (int y = 3; y < first.height() - 3; ++y)
        if (first.pixel(first.width() / 2, y) == rgb(border))
            ++separatorRows;
    EXPECT_EQ(separatorRows, 1);

    // Drawn over (another window passed): the kept image comes back.
    const plat::HDC dc = plat::GetDC(h);
    plat::RECT all{0, 0, first.width(), first.height()};
    const plat::HBRUSH red = plat::CreateSolidBrush(0x0000FF);
    plat::FillRect(dc, &all, red);
    plat::DeleteObject(red);
    plat::ReleaseDC(h, dc);
    // Proves that the red fill really changed the window; otherwise the equality after the repaint
    // would show nothing.
    EXPECT_NE(display->windowImage(h), first);
    plat::InvalidateRect(h, nullptr, true);
    plat::DoEvents();
    EXPECT_EQ(display->windowImage(h), first);
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        display->saveWindowPng(h, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/dialogs-infotip.png"));
}
