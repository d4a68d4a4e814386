/*
 * Drives the scroll bar object over a real window of the headless window layer and checks
 * positions, events and window styles. The fixture connects handlers that write each event as a
 * line of text to a log, and the tests act through setters, sent messages or a direct WindowProc
 * call, then compare the log taken since the last step. Bar 0 is the horizontal one and bar 1 the
 * vertical one. Because take() empties the log, setup steps are followed by a take() whose result
 * is dropped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"

using namespace vellumark;

namespace scrollbarstest {

class ScrollBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty window layer, so windows left by another test can't interfere.
        plat::testing::resetWindowLayer();
        plat::CreateWindowOptions o;
        o.className = QStringLiteral("ScrollBarsTestWindow");
        o.style = plat::WS_POPUP | plat::WS_VISIBLE;
        o.width = 200;
        o.height = 150;
        o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
        window = plat::CreateWindowEx(o);
        bars = std::make_shared<IAPP_ScrollBars>();
        bars->Create(window);
        // The value is read while the event is being raised, so "Change 1 10" proves that the new
        // position is already in place when handlers run.
        bars->Change.connect([this](int32_t& bar) { log.push_back("Change " + std::to_string(bar) + " " + std::to_string(bars->Value(bar))); });
        bars->Scroll.connect([this](int32_t& bar) { log.push_back("Scroll " + std::to_string(bar)); });
        bars->ScrollClick.connect([this](int32_t& bar, int32_t& button) {
            log.push_back("ScrollClick " + std::to_string(bar) + " " + std::to_string(button));
        });
        // Logged before wheelHandler runs, so the line holds the bar and amount as raised, even
        // when the handler then rewrites them through its references.
        bars->MouseWheel.connect([this](int32_t& bar, int32_t& amount) {
            log.push_back("MouseWheel " + std::to_string(bar) + " " + std::to_string(amount));
            if (wheelHandler)
                wheelHandler(bar, amount);
        });
    }
    void TearDown() override
    {
        // The object goes first, while the window it is attached to still exists.
        bars.reset();
        plat::testing::resetWindowLayer();
    }
    std::vector<std::string> take()
    {
        // The swap hands over the lines and leaves the log empty, so the next comparison sees new
        // events alone.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // A null lParam marks the message as coming from the window's own scroll bar and not from a
    // scroll bar control.
    plat::LRESULT scroll(int bar, int code) { return plat::SendMessage(window, bar ? plat::WM_VSCROLL : plat::WM_HSCROLL, code, 0); }
    // The object's own answer (the window's procedure runs after it and
    // gives the system its result).
    plat::LRESULT wheel(int distance)
    {
        // The distance travels as a signed 16-bit number in the high word: -120 becomes 0xFF88.
        // Casting through int16_t and uint16_t keeps the sign from spilling over the rest of the
        // WPARAM.
        return bars->WindowProc(window, plat::WM_MOUSEWHEEL, plat::MAKEWPARAM(0, static_cast<uint16_t>(static_cast<int16_t>(distance))), 0);
    }
    // Reads what the window itself stores, as a check on the object's own getters.
    plat::SCROLLINFO info(int bar) const
    {
        plat::SCROLLINFO si;
        si.fMask = plat::SIF_ALL;
        plat::GetScrollInfo(window, bar, &si);
        return si;
    }
    bool styled(plat::DWORD bit) const { return (plat::GetWindowLongPtr(window, plat::GWL_STYLE) & bit) != 0; }

    plat::HWND window = 0;
    std::shared_ptr<IAPP_ScrollBars> bars;
    std::vector<std::string> log;
    // Empty unless a test sets it; it may change bar and amount for the object that raised the
    // event.
    std::function<void(int32_t&, int32_t&)> wheelHandler;
};

using Log = std::vector<std::string>;

} // namespace scrollbarstest

using scrollbarstest::Log;
using scrollbarstest::ScrollBarsTest;

TEST_F(ScrollBarsTest, MaxIsTheBarsMaximumLessItsPageAndThePositionReachesMaxPlusOne)
{
    bars->setLargeChange(1, 5);
    // Max 9 and page 5 are stored as nMax 9 + 5 = 14. The system lets a position go up to nMax -
    // page + 1 = 14 - 5 + 1 = 10, which is why 100 ends at 10, one past Max.
    bars->setMax(1, 9);
    EXPECT_EQ(info(1).nMax, 14);
    EXPECT_EQ(bars->Max(1), 9);
    take();
    bars->setValue(1, 100);
    EXPECT_EQ(bars->Value(1), 10);
    EXPECT_EQ(take(), (Log{"Change 1 10"}));
    bars->setValue(1, 10);
    bars->setValue(1, 50); // clamped to the position last notified: nothing
    EXPECT_TRUE(take().empty());

    // A new page leaves Max alone and raises nothing, though the position
    // moves; the next notification reports it.
    bars->setLargeChange(1, 8);
    // With Max still 9 the highest position is again 10, whatever the page.
    EXPECT_EQ(bars->Max(1), 9);
    EXPECT_EQ(bars->Value(1), 10);
    // The highest position falls to 4 + 1 = 5, below the current 10, so this setter moves the
    // position and has to report it.
    bars->setMax(1, 4);
    EXPECT_EQ(take(), (Log{"Change 1 5"})) << "a shrinking range clamps the position";
    bars->setMin(1, 2);
    EXPECT_EQ(bars->Min(1), 2);
    EXPECT_EQ(bars->Max(1), 4);
}

TEST_F(ScrollBarsTest, ScrollCodesMoveByTheirSteps)
{
    bars->setLargeChange(1, 4);
    bars->setMax(1, 20);
    bars->setSmallChange(1, 2);
    take();
    struct Step {
        int code;
        int32_t value;
    };
    // The steps build on each other from 0: a line of 2 gives 2, a page of 4 gives 6, then back to
    // 4 and 0. SB_BOTTOM stops at Max, 20, and not at the 21 that setValue could reach.
    const Step steps[] = {
        {plat::SB_LINEDOWN, 2}, {plat::SB_PAGEDOWN, 6}, {plat::SB_LINEUP, 4}, {plat::SB_PAGEUP, 0},
        {plat::SB_LINEUP, 0},   {plat::SB_BOTTOM, 20},  {plat::SB_TOP, 0},    {plat::SB_THUMBPOSITION, 0},
    };
    for (const Step& s : steps) {
        scroll(1, s.code);
        EXPECT_EQ(bars->Value(1), s.value) << s.code;
    }
    // Eight codes but six events: the line up at 0 and the thumb placed at 0 move nothing and so
    // raise nothing.
    EXPECT_EQ(take(), (Log{"Change 1 2", "Change 1 6", "Change 1 4", "Change 1 0", "Change 1 20", "Change 1 0"}));
    // A position moved without notification is reported at the end of a scroll.
    bars->setValue(1, 3);
    take();
    plat::SCROLLINFO si;
    si.fMask = plat::SIF_POS;
    si.nPos = 7;
    // Goes past the object straight to the window, so the move to 7 raises no event until
    // SB_ENDSCROLL finds that the position differs from the one last reported.
    plat::SetScrollInfo(window, plat::SB_VERT, &si, false);
    scroll(1, plat::SB_ENDSCROLL);
    EXPECT_EQ(take(), (Log{"Change 1 7"}));
}

TEST_F(ScrollBarsTest, WheelNotchesScrollBySmallChangeTimesThreeLines)
{
    bars->setLargeChange(1, 5);
    bars->setMax(1, 40);
    bars->setValue(1, 10);
    take();
    struct Case {
        int distance;
        int32_t amount;
        int32_t valueAfter;
        plat::LRESULT result;
    };
    // A notch is 120, and turning it towards the user (negative) scrolls down: -120 gives 3 lines,
    // -240 gives 6. Half a notch, 60, comes to 0 lines, moves nothing and answers 0.
    const Case cases[] = {{-120, 3, 13, 1}, {120, -3, 7, 1}, {60, 0, 10, 0}, {-240, 6, 16, 1}};
    for (const Case& c : cases) {
        // Puts each case back to 10, so valueAfter is 10 plus the amount; the event of this move
        // is dropped before the wheel turns.
        bars->setValue(1, 10);
        take();
        EXPECT_EQ(wheel(c.distance), c.result) << c.distance;
        EXPECT_EQ(bars->Value(1), c.valueAfter) << c.distance;
        const Log log = take();
        // Stops here when nothing was logged, since front() of an empty vector is undefined.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "MouseWheel 1 " + std::to_string(c.amount)) << "raised before the move, also for 0";
    }
    // A handler may stop the move or turn it to the horizontal bar.
    bars->setLargeChange(0, 5);
    bars->setMax(0, 40);
    bars->setValue(1, 10);
    wheelHandler = [](int32_t&, int32_t& amount) { amount = 0; };
    EXPECT_EQ(wheel(-120), 0);
    EXPECT_EQ(bars->Value(1), 10);
    // The amount worked out for the vertical bar, 3, is applied to the bar the handler names, so
    // bar 0 goes from 0 to 3 and bar 1 stays.
    wheelHandler = [](int32_t& bar, int32_t&) { bar = 0; };
    wheel(-120);
    EXPECT_EQ(bars->Value(0), 3);
    EXPECT_EQ(bars->Value(1), 10);
    // A hidden vertical bar (SmallChange 0) moves nothing.
    wheelHandler = nullptr;
    bars->setSmallChange(1, 0);
    take();
    EXPECT_EQ(wheel(-120), 0);
    EXPECT_EQ(take(), (Log{"MouseWheel 1 0"}));
}

TEST_F(ScrollBarsTest, PressesOnTheBarsAndWhichBarsShow)
{
    // Four presses, two events: left is reported as 1 and right as 2, while the middle button and
    // a press in the client area raise nothing.
    plat::SendMessage(window, plat::WM_NCRBUTTONDOWN, plat::HTVSCROLL, 0);
    plat::SendMessage(window, plat::WM_NCLBUTTONDOWN, plat::HTHSCROLL, 0);
    plat::SendMessage(window, plat::WM_NCMBUTTONDOWN, plat::HTVSCROLL, 0);
    plat::SendMessage(window, plat::WM_NCLBUTTONDOWN, plat::HTCLIENT, 0);
    EXPECT_EQ(take(), (Log{"ScrollClick 1 2", "ScrollClick 0 1"}));

    struct Case {
        int32_t orientation;
        bool horizontal, vertical;
    };
    // Ends with orientation 3, no bar at all, so that setVisible below has to bring the vertical
    // bar back by itself.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false}}) {
        bars->setOrientation(c.orientation);
        EXPECT_EQ(styled(plat::WS_HSCROLL), c.horizontal) << c.orientation;
        EXPECT_EQ(styled(plat::WS_VSCROLL), c.vertical) << c.orientation;
    }
    bars->setVisible(1, true);
    EXPECT_TRUE(bars->Visible(1));
    EXPECT_TRUE(styled(plat::WS_VSCROLL));
    EXPECT_FALSE(bars->Enabled(1)) << "False until assigned";
    bars->setEnabled(1, true);
    EXPECT_TRUE(bars->Enabled(1));
    EXPECT_TRUE(bars->CanBeFlat());
    // Indexes other than 0 and 1 read as 0, and writing to one must pass without harm.
    EXPECT_EQ(bars->Value(5), 0) << "a bar that does not exist";
    bars->setValue(5, 3);
    EXPECT_EQ(bars->SmallChange(-1), 0);

    // Moved to another window, it answers that window only; gone, it answers none.
    const plat::HWND first = window;
    plat::CreateWindowOptions o;
    o.className = QStringLiteral("ScrollBarsTestWindow");
    o.width = o.height = 80;
    o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    const plat::HWND second = plat::CreateWindowEx(o);
    // A second Create moves the object: the press sent to the first window leaves no line in the
    // log, the one sent to the second leaves one.
    bars->Create(second);
    plat::SendMessage(first, plat::WM_NCLBUTTONDOWN, plat::HTVSCROLL, 0);
    plat::SendMessage(second, plat::WM_NCLBUTTONDOWN, plat::HTVSCROLL, 0);
    EXPECT_EQ(take(), (Log{"ScrollClick 1 1"}));
    bars.reset();
    plat::SendMessage(second, plat::WM_NCLBUTTONDOWN, plat::HTVSCROLL, 0);
    EXPECT_TRUE(log.empty());
}
