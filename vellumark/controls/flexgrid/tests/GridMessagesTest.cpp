// The grid window's messages: the mouse entering and leaving, the focus,
// the scroll bars and the wheel.

#include "GridFixture.h"

#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {
namespace gridmessagestest {

class GridMessages : public gridtest::GridTest {
protected:
    // The base SetUp comes first because the form and the grid are used right after it. The
    // counter is connected last, so filling the grid cannot add to it.
    void SetUp() override
    {
        GridTest::SetUp();
        form->Show();
        // Forty rows and twelve wide columns: both bars are needed.
        for (int c = 0; c < 12; ++c)
            grid->AddColumn(QStringLiteral("C%1").arg(c), 120 * 15);
        for (int r = 0; r < 40; ++r)
            grid->AddItem(QStringLiteral("row %1").arg(r));
        grid->setRedraw(true);
        grid->Scroll.connect([this] { ++scrolls; });
    }
    // SendMessage returns only once the window has handled the message, so a test can check the
    // result on its next line without DoEvents.
    int64_t send(plat::UINT msg, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0)
    {
        return plat::SendMessage(static_cast<plat::HWND>(grid->hWnd()), msg, wParam, lParam);
    }
    // Packs wParam as WM_MOUSEWHEEL has it: the turn in the high word, the keys in the low word.
    // The step through uint16_t stops the sign from spreading: -120 becomes 0xFF88 and then
    // 0xFF880000, with no bits set above it.
    static plat::WPARAM wheel(int16_t delta, plat::WPARAM keys = 0)
    {
        return (static_cast<plat::WPARAM>(static_cast<uint16_t>(delta)) << 16) | keys;
    }
    // A bar of 1 asks for the vertical position, 0 for the horizontal one. Windows needs cbSize
    // filled in, and SIF_POS makes nPos the only value fetched.
    int32_t pos(int bar) const
    {
        plat::SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = plat::SIF_POS;
        plat::GetScrollInfo(static_cast<plat::HWND>(grid->hWnd()), bar ? plat::SB_VERT : plat::SB_HORZ, &info);
        return info.nPos;
    }
    int scrolls = 0;
};

TEST_F(GridMessages, MouseEnterAndExitOncePerVisit)
{
    int enters = 0, exits = 0;
    grid->MouseEnter.connect([&] { ++enters; });
    grid->MouseExit.connect([&] { ++exits; });
    // 0x00050005 is the point 5, 5, with y in the high word. Only the first of the three moves
    // enters; the second leave below finds the mouse already gone, and the move after it starts a
    // new visit.
    for (int i = 0; i < 3; ++i)
        send(plat::WM_MOUSEMOVE, 0, 0x00050005);
    EXPECT_EQ(enters, 1);
    send(plat::WM_MOUSELEAVE);
    send(plat::WM_MOUSELEAVE);
    EXPECT_EQ(exits, 1);
    send(plat::WM_MOUSEMOVE, 0, 0x00050005);
    EXPECT_EQ(enters, 2);
}

TEST_F(GridMessages, ScrollCodesAndTheWheel)
{
    ASSERT_TRUE(grid->VerticalScrollBarVisible());
    ASSERT_TRUE(grid->HorizontalScrollBarVisible());
    // The position is the one expected after the step, and -1 stands for any position above 20, as
    // the exact end depends on how many rows fit.
    struct Step {
        const char* what;
        plat::UINT msg;
        plat::WPARAM wParam;
        int bar;
        int32_t position;
        int scrolls;
    };
    // The steps build on each other, so their order matters: the rows go 1, 2, 5, 2, and the zero
    // turn takes three from 2 and stops at 0. The sideways steps count on their own bar: 1, 2, 1.
    // SB_LINEDOWN and SB_LINEUP have the same values as SB_LINERIGHT and SB_LINELEFT, so they
    // serve WM_HSCROLL too.
    const Step steps[] = {
        {"line down", plat::WM_VSCROLL, plat::SB_LINEDOWN, 1, 1, 1},
        {"page down moves one row", plat::WM_VSCROLL, plat::SB_PAGEDOWN, 1, 2, 1},
        {"wheel towards the user: three rows", plat::WM_MOUSEWHEEL, wheel(-120), 1, 5, 1},
        {"wheel away: three back", plat::WM_MOUSEWHEEL, wheel(120), 1, 2, 1},
        {"a zero turn counts as up", plat::WM_MOUSEWHEEL, wheel(0), 1, 0, 1},
        {"already at the top: no Scroll", plat::WM_VSCROLL, plat::SB_LINEUP, 1, 0, 0},
        {"page up at the top: no Scroll", plat::WM_VSCROLL, plat::SB_PAGEUP, 1, 0, 0},
        {"Ctrl + wheel goes sideways", plat::WM_MOUSEWHEEL, wheel(-120, plat::MK_CONTROL), 0, 1, 1},
        {"line right", plat::WM_HSCROLL, plat::SB_LINEDOWN, 0, 2, 1},
        {"line left", plat::WM_HSCROLL, plat::SB_LINEUP, 0, 1, 1},
        {"the end of the rows", plat::WM_VSCROLL, plat::SB_BOTTOM, 1, -1, 1},
        {"the top again", plat::WM_VSCROLL, plat::SB_TOP, 1, 0, 1},
        {"thumb released: nothing", plat::WM_VSCROLL, plat::SB_THUMBPOSITION, 1, 0, 0},
    };
    for (const Step& s : steps) {
        // Reset here because each step states its own number of Scroll events, not a running sum.
        scrolls = 0;
        send(s.msg, s.wParam);
        if (s.position >= 0)
            EXPECT_EQ(pos(s.bar), s.position) << s.what;
        else
            EXPECT_GT(pos(s.bar), 20) << s.what;
        EXPECT_EQ(scrolls, s.scrolls) << s.what;
    }
}

TEST_F(GridMessages, AHiddenBarDoesNotScroll)
{
    // With this setting the vertical bar is gone although forty rows would need it; the wheel and
    // the line message then both do nothing.
    grid->setScrollBars(3);
    ASSERT_FALSE(grid->VerticalScrollBarVisible());
    send(plat::WM_MOUSEWHEEL, wheel(-120));
    send(plat::WM_VSCROLL, plat::SB_LINEDOWN);
    EXPECT_EQ(scrolls, 0);
}

TEST_F(GridMessages, WithoutScrollTrackTheGridRepaintsWhenTheDragEnds)
{
    grid->setScrollTrack(false);
    const int64_t before = grid->PaintCount();
    send(plat::WM_VSCROLL, plat::SB_LINEDOWN);
    const int64_t afterLine = grid->PaintCount();
    EXPECT_GT(afterLine, before) << "a line step repaints whatever ScrollTrack says";
    // Ends a scroll without moving the rows, so the count of Scroll events below stays at the one
    // from the line step.
    send(plat::WM_VSCROLL, plat::SB_ENDSCROLL);
    EXPECT_GT(grid->PaintCount(), afterLine) << "the drag's end repaints";
    EXPECT_EQ(scrolls, 1);
}

// A drag of the vertical bar's thumb: the rows follow it; with ScrollTrack
// each step repaints, without it the grid repaints once the drag ends.
TEST_F(GridMessages, ThumbDragRepaintsAsScrollTrackSays)
{
    ASSERT_TRUE(grid->VerticalScrollBarVisible());
    for (bool track : {true, false}) {
        grid->setScrollTrack(track);
        // The second pass starts where the first drag left the rows; going back to the top puts
        // the thumb under the arrow again, where the press below expects it.
        send(plat::WM_VSCROLL, plat::SB_TOP);
        ASSERT_EQ(pos(1), 0);
        plat::RECT w{};
        plat::GetWindowRect(static_cast<plat::HWND>(grid->hWnd()), &w);
        // Screen coordinates, taken from the window's right edge: 9 pixels in lies on the bar, and
        // 17 for the arrow plus 3 lands on the thumb.
        const plat::POINT thumb{w.right - 9, w.top + 17 + 3}; // just below the up arrow
        plat::DeliverMouseButton(plat::MouseButton::Left, true, thumb);
        plat::DoEvents();
        // Read after the press has been handled, so a repaint caused by the press is not taken for
        // one caused by the drag.
        const int64_t before = grid->PaintCount();
        scrolls = 0;
        plat::DeliverMouseMove({thumb.x, thumb.y + 40});
        plat::DoEvents();
        EXPECT_GT(pos(1), 0) << "the rows follow the thumb";
        EXPECT_EQ(scrolls, 1);
        // Compared with track itself, so the pass without ScrollTrack also fails if the grid
        // paints during the drag.
        EXPECT_EQ(grid->PaintCount() > before, track) << (track ? "with" : "without") << " ScrollTrack";
        plat::DeliverMouseButton(plat::MouseButton::Left, false, {thumb.x, thumb.y + 40});
        plat::DoEvents();
        // This says something new only in the pass without ScrollTrack; with it the count had
        // already risen.
        EXPECT_GT(grid->PaintCount(), before) << "painted by the drag's end at the latest";
    }
}

TEST_F(GridMessages, ScrollingAndLosingTheFocusCommitAnOpenEdit)
{
    int afterEdits = 0;
    grid->AfterEdit.connect([&](int32_t, int32_t, QString&, bool&) { ++afterEdits; });
    grid->ForceCellEdit(0, 0);
    grid->txtEdit()->setText(QStringLiteral("scrolled"));
    // The rows are at the top already, so nothing moves; the line down that follows does move
    // them, and that commits the text and raises AfterEdit once.
    send(plat::WM_VSCROLL, plat::SB_TOP);
    EXPECT_TRUE(grid->EditPending()) << "no position changed: the edit stays";
    send(plat::WM_VSCROLL, plat::SB_LINEDOWN);
    EXPECT_FALSE(grid->EditPending());
    EXPECT_EQ(afterEdits, 1);
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("scrolled"));

    // The focus leaving while the mouse is over the grid keeps the edit open;
    // with the mouse away it commits.
    grid->ForceCellEdit(1, 0);
    grid->txtEdit()->setText(QStringLiteral("focus"));
    // Marks the mouse as over the grid. The first loss of focus uses that mark up, so the second
    // one commits with no WM_MOUSELEAVE in between.
    send(plat::WM_MOUSEMOVE, 0, 0x00050005);
    send(plat::WM_KILLFOCUS);
    EXPECT_TRUE(grid->EditPending());
    send(plat::WM_KILLFOCUS);
    EXPECT_FALSE(grid->EditPending()) << "the first loss forgot the mouse";
    EXPECT_EQ(grid->CellText(1, 0), QStringLiteral("focus"));
}

} // namespace gridmessagestest
} // namespace vellumark
