/*
 * Tests the drawing, surface, GDI+ lifetime and window helpers of the foundation against the
 * platform layer. Pure drawing tests use plain canvases and read single pixels back; tests that
 * need windows, timers or queued dialog answers run on the WindowsTest fixture. Colours go in with
 * red in the low byte, as RGB makes them, while canvas pixels are read with red in the high byte,
 * so RGB(255, 0, 0) is expected as 0x00FF0000.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/gdiplus/GdiPlus.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/cCrossComm.h"
#include "vellumark/foundation/modAPIs.h"
#include "vellumark/foundation/modGradient.h"
#include "vellumark/foundation/modGraphics.h"
#include "vellumark/foundation/modMainGraphics.h"
#include "vellumark/foundation/pcMemDC.h"
#include "testing/GdiCanvas.h"
#include "testing/WindowLayerFixture.h"

using namespace plat;
using namespace vellumark;

namespace {


// The manual clock stands still until a test advances it, which lets the GDI+ shutdown delay be
// checked to the millisecond without waiting.
class WindowsTest : public testing_support::WindowLayerFixture {
protected:
    WindowsTest() : WindowLayerFixture({.headlessDisplay = false, .manualClock = true}) {}
    HWND window(HWND parent = 0, DWORD style = WS_VISIBLE, DWORD exStyle = 0)
    {
        CreateWindowOptions o;
        o.className = QStringLiteral("TestWindow");
        o.procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); };
        // A parent without WS_POPUP makes a child window; with WS_POPUP the parent becomes the
        // owner of a top-level window. The GDI+ test needs both kinds to build its chain.
        o.style = style | (parent && (style & WS_POPUP) == 0 ? WS_CHILD : 0);
        o.exStyle = exStyle;
        o.parent = parent;
        o.width = 100;
        o.height = 80;
        return CreateWindowEx(o);
    }
};

} // namespace

// ---- modGradient ----

TEST(PaintGradient, RampsInEachDirection)
{
    Canvas c(4, 3, 0xFF123456);
    modGradient::PaintGradient(c.dc, 0, 0, 1, 3, 0xFFFFFF, 0x000000, 1);
    EXPECT_EQ(c.px(0, 0), 0x00FFFFFFu); // alpha 0 as every GDI copy writes
    EXPECT_EQ(c.px(0, 1), 0x00808080u);
    EXPECT_EQ(c.px(0, 2), 0x00000000u);
    EXPECT_EQ(c.px(1, 0), 0xFF123456u); // nothing outside the rectangle

    // The diagonal of a 2 x 2 square has 2 + 2 - 1 = 3 entries, so the two corners off the
    // diagonal share the middle one. Red falls to 128 (0x80) and blue rises to 127 (0x7F).
    modGradient::PaintGradient(c.dc, 1, 0, 2, 2, RGB(255, 0, 0), RGB(0, 0, 255), 2);
    EXPECT_EQ(c.px(1, 0), 0x00FF0000u);
    EXPECT_EQ(c.px(2, 1), 0x000000FFu);
    EXPECT_EQ(c.px(2, 0), 0x0080007Fu); // the middle entry: 255 + (0 - 255) \ 2
    EXPECT_EQ(c.px(1, 1), 0x0080007Fu);

    // Bottom-left to top-right: the first colour at the bottom left.
    modGradient::PaintGradient(c.dc, 0, 0, 2, 2, RGB(255, 0, 0), RGB(0, 0, 255), 3);
    EXPECT_EQ(c.px(0, 1), 0x00FF0000u);
    EXPECT_EQ(c.px(1, 0), 0x000000FFu);

    // A one-entry ramp is the average: white with white stays white.
    modGradient::PaintGradient(c.dc, 3, 0, 1, 3, 0xFFFFFF, 0xFFFFFF, 0);
    EXPECT_EQ(c.px(3, 2), 0x00FFFFFFu);
    modGradient::PaintGradient(c.dc, 3, 0, 1, 3, 0xFFFFFF, 0x000000, 0);
    EXPECT_EQ(c.px(3, 0), 0x007F7F7Fu);

    // Unknown direction: black. A system colour counts by its low 24 bits.
    modGradient::PaintGradient(c.dc, 0, 0, 4, 3, 0xFFFFFF, 0xFFFFFF, 7);
    EXPECT_EQ(c.px(3, 2), 0u);
    // The low 24 bits of 0x8000000F are 0x00000F, a red of 15, and not the system colour with that
    // index.
    modGradient::PaintGradient(c.dc, 0, 0, 4, 1, static_cast<int32_t>(0x8000000F), static_cast<int32_t>(0x8000000F), 0);
    EXPECT_EQ(c.px(0, 0), 0x000F0000u);
    modGradient::PaintGradient(c.dc, 0, 0, 0, 3, 0xFFFFFF, 0xFFFFFF, 0); // nothing
    // Black is left from the unknown-direction fill; a white pixel would mean the zero-width call
    // had painted.
    EXPECT_EQ(c.px(0, 1), 0u);
}

// ---- pcMemDC ----

TEST(pcMemDC, GrowsOnlyAndCopiesPictures)
{
    pcMemDC mem;
    // Each setter rebuilds the surface, first as 32 x 0 and then as 32 x 32, so drawing can start
    // only after both.
    mem.Width(32);
    mem.Height(32);
    ASSERT_NE(mem.hDC(), 0u);
    RECT all{0, 0, 32, 32};
    FillRect(mem.hDC(), &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    mem.Width(16); // not larger: nothing changes, content kept
    EXPECT_EQ(mem.Width(), 32);
    EXPECT_EQ(GetPixel(mem.hDC(), 31, 31), RGB(0, 0, 0));

    // A 16 x 16 picture lands in the top-left quarter of the 32 x 32 surface.
    Canvas pic(16, 16, 0x00FF0000);
    HBITMAP picture = CreateBitmapFromSurface([&] {
        Surface s(16, 16, 0x00FF0000);
        return s;
    }());
    mem.CreateFromPicture(picture);
    EXPECT_EQ(mem.Width(), 32);
    EXPECT_EQ(GetPixel(mem.hDC(), 15, 15), RGB(255, 0, 0));
    // Still black from the fill above: the picture is smaller than the surface, so nothing was
    // rebuilt and only its own 16 x 16 pixels were overwritten.
    EXPECT_EQ(GetPixel(mem.hDC(), 16, 16), RGB(0, 0, 0));
    EXPECT_EQ(GetObjectType(picture), OBJ_BITMAP); // the picture stays the caller's

    // Draw with sizes 0 copies the whole surface.
    Canvas target(40, 40, 0x00FFFFFF);
    mem.Draw(target.dc);
    EXPECT_EQ(target.px(0, 0), 0x00FF0000u);
    EXPECT_EQ(target.px(31, 31), 0u);
    EXPECT_EQ(target.px(32, 32), 0x00FFFFFFu);

    // StretchDraw with no destination width draws nothing.
    Canvas other(8, 8, 0x00FFFFFF);
    // Unlike a source size of 0, a destination size of 0 is not replaced by the surface's.
    mem.StretchDraw(other.dc, 0, 0, 0, 8);
    EXPECT_EQ(other.px(0, 0), 0x00FFFFFFu);
    mem.StretchDraw(other.dc, 0, 0, 8, 8, 0, 0, 16, 16);
    EXPECT_EQ(other.px(7, 7), 0x00FF0000u);

    // Enlarging drops the content.
    mem.Height(40);
    EXPECT_EQ(mem.Height(), 40);
    // Only the loss of the red is checked, as a new bitmap's first content is not part of the
    // contract.
    EXPECT_NE(GetPixel(mem.hDC(), 0, 0), RGB(255, 0, 0));
    DeleteObject(picture);
}

TEST(pcMemDC, MaskedDrawLeavesTheTargetUnderMagenta)
{
    pcMemDC mem;
    mem.Width(4);
    mem.Height(1);
    SetPixel(mem.hDC(), 0, 0, RGB(255, 0, 255));
    SetPixel(mem.hDC(), 1, 0, RGB(10, 20, 30));
    SetPixel(mem.hDC(), 2, 0, RGB(255, 0, 255));
    SetPixel(mem.hDC(), 3, 0, RGB(0, 0, 0));
    Canvas target(6, 2, 0x00ABCDEF);
    // Source sizes of 0 mean the whole 4 x 1 surface, so its pixels land on columns 1 to 4 of row
    // 1 and the rest of the target stays as it was.
    mem.Draw(target.dc, 0, 0, 0, 0, 1, 1, true);
    EXPECT_EQ(target.px(1, 1), 0x00ABCDEFu); // magenta: the target shows through
    EXPECT_EQ(target.px(2, 1), 0x000A141Eu);
    EXPECT_EQ(target.px(3, 1), 0x00ABCDEFu);
    EXPECT_EQ(target.px(4, 1), 0x00000000u); // black is drawn, not keyed
    EXPECT_EQ(target.px(0, 0), 0x00ABCDEFu);
    const HDC dc = mem.hDC();
    {
        // A second surface lives and dies here to show that its destructor frees its own DC and
        // leaves the first surface's alone.
        pcMemDC gone;
        gone.Width(2);
        gone.Height(2);
        EXPECT_EQ(GetObjectType(gone.hDC()), OBJ_MEMDC);
    }
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
}

// ---- cCrossComm ----

namespace {

// Counts the release requests it gets, so the tests can tell a holder that was asked to let go
// from one that was dropped silently.
struct TestControl : ICrossComm {
    int releases = 0;
    std::shared_ptr<cCrossComm> group;
    std::shared_ptr<cCrossComm> CrossTalkClass() override { return group; }
    void ReleaseMouseCapture() override { ++releases; }
};

} // namespace

TEST(cCrossComm, MemberListAndMouseHolder)
{
    cCrossComm cc;
    TestControl a, b, c;
    // Five calls leave three members: the second &a is a duplicate and the null is ignored. The
    // order of adding differs from the expected order, which is by address; std::less gives a
    // total order even for unrelated pointers.
    cc.AddRef(&b);
    cc.AddRef(&a);
    cc.AddRef(&c);
    cc.AddRef(&a);
    cc.AddRef(nullptr);
    ASSERT_EQ(cc.Members().size(), 3u);
    EXPECT_TRUE(std::is_sorted(cc.Members().begin(), cc.Members().end(), std::less<ICrossComm*>()));

    cc.CapturedControl(&a);
    cc.CapturedControl(&a); // the same: nothing
    EXPECT_EQ(a.releases, 0);
    // Handing the capture to another control, or to none, asks the previous holder to release it
    // exactly once.
    cc.CapturedControl(&b);
    EXPECT_EQ(a.releases, 1);
    cc.CapturedControl(nullptr);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(cc.CapturedControl(), nullptr);

    // RemoveRef of an unlisted control changes no list but clears a matching holder, silently.
    TestControl stranger;
    cc.CapturedControl(&stranger);
    cc.RemoveRef(&stranger);
    EXPECT_EQ(cc.Members().size(), 3u);
    EXPECT_EQ(cc.CapturedControl(), nullptr);
    EXPECT_EQ(stranger.releases, 0);
    cc.RemoveRef(&a);
    cc.RemoveRef(&b);
    cc.RemoveRef(&c);
    EXPECT_TRUE(cc.Members().empty());
    cc.AddRef(&c);
    EXPECT_EQ(cc.Members().size(), 1u);
    cc.ManageGDIToken(0);
    EXPECT_EQ(cc.gdiToken(), 0);
}

TEST_F(WindowsTest, OneGdiPlusPerTopLevelWindowEndingAfterIt)
{
    // The token count is shared by the whole process, so the checks are relative to what was alive
    // before.
    const int before = gdiplus::liveTokenCount();
    HWND owner = window();
    HWND form = window(owner, WS_VISIBLE | WS_POPUP); // owned by `owner`
    // Both boxes lead through the form to the same root owner, so the first object starts GDI+ and
    // the second gets -1 and adds no token.
    HWND box1 = window(form);
    HWND box2 = window(form);
    cCrossComm first, second;
    first.ManageGDIToken(box1);
    EXPECT_GT(first.gdiToken(), 0);
    EXPECT_EQ(gdiplus::liveTokenCount(), before + 1);
    second.ManageGDIToken(box2);
    EXPECT_EQ(second.gdiToken(), -1);
    // The marker sits on the root owner, hidden.
    HWND marker = 0;
    for (HWND child : ChildWindows(owner))
        if (GetWindowText(child) == QLatin1String("GDI+Safe Patch"))
            marker = child;
    ASSERT_NE(marker, 0u);
    EXPECT_FALSE(IsWindowVisible(marker));
    EXPECT_EQ(GetClassName(marker), QStringLiteral("Static"));

    // GDI+ ends 50 ms after the root owner is gone, not before.
    DestroyWindow(owner);
    DoEvents();
    EXPECT_EQ(gdiplus::liveTokenCount(), before + 1);
    // Stopping at 49 ms and then adding 1 pins the delay from both sides: GDI+ is still alive just
    // before 50 ms and gone at it.
    clock->advance(49);
    DoEvents();
    EXPECT_EQ(gdiplus::liveTokenCount(), before + 1);
    clock->advance(1);
    DoEvents();
    EXPECT_EQ(gdiplus::liveTokenCount(), before);

    // A new window starts again; switched off, no GDI+ at all.
    HWND again = window();
    cCrossComm third;
    third.ManageGDIToken(again);
    EXPECT_GT(third.gdiToken(), 0);
    DestroyWindow(again);
    clock->advance(50);
    DoEvents();
    // The switch is in force while ManageGDIToken runs and is removed straight after, so that
    // later tests see GDI+ again. No token and no marker child may result.
    setenv("VIDLARK_GDIPLUS", "off", 1);
    HWND off = window();
    cCrossComm fourth;
    fourth.ManageGDIToken(off);
    unsetenv("VIDLARK_GDIPLUS");
    EXPECT_EQ(fourth.gdiToken(), 0);
    EXPECT_TRUE(ChildWindows(off).empty());
}

// ---- modMain ----

TEST_F(WindowsTest, SystemFactsTranslucencyAndMouseLeave)
{
    modMain::Main();
    EXPECT_TRUE(modMain::IsNT());
    EXPECT_FALSE(modMain::IsVistaOrOlder());

    // The two extra styles are there to show that SetWindowAlpha adds its bit to the existing ones
    // and does not replace them.
    HWND w = window(0, WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    modMain::SetWindowAlpha(w, 125);
    const LONG_PTR ex = GetWindowLong(w, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW); // kept
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    uint8_t alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 125);
    EXPECT_EQ(flags, LWA_ALPHA);
    modMain::SetWindowAlpha(0, 10); // nothing, no crash

    EXPECT_TRUE(modMain::ApiFunctionExists(QStringLiteral("TrackMouseEvent"), QStringLiteral("User32")));
    EXPECT_TRUE(modMain::ApiFunctionExists(QStringLiteral("_TrackMouseEvent"), QStringLiteral("comctl32.dll")));
    EXPECT_TRUE(modMain::ApiFunctionExists(QStringLiteral("GdiplusStartup"), QStringLiteral("gdiplus.dll")));
    EXPECT_FALSE(modMain::ApiFunctionExists(QStringLiteral("Nothing"), QStringLiteral("user32")));
    setenv("VIDLARK_GDIPLUS", "off", 1);
    // The same name was found above with GDI+ on, so the answer follows the switch at the time of
    // the call and is not remembered.
    EXPECT_FALSE(modMain::ApiFunctionExists(QStringLiteral("GdiplusStartup"), QStringLiteral("gdiplus")));
    unsetenv("VIDLARK_GDIPLUS");

    // The pointer is not over the window: the leave notice comes at once.
    int leaves = 0;
    CreateWindowOptions o;
    o.className = QStringLiteral("Tracked");
    o.style = WS_VISIBLE;
    o.x = 500;
    o.y = 500;
    o.width = o.height = 20;
    o.procedure = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_MOUSELEAVE)
            ++leaves;
        return DefWindowProc(h, m, wp, lp);
    };
    HWND tracked = CreateWindowEx(o);
    modMain::TrackMouseLeave(tracked);
    // The notice reaches the window procedure when messages are pumped; a count of exactly 1 also
    // rules out a repeat.
    DoEvents();
    EXPECT_EQ(leaves, 1);
}

TEST(modMain, DrawTextCompatDrawsUnicodeAndNothingForNull)
{
    // Twin canvases, one drawn through the helper and one by DrawText directly, must match in
    // height and in all 120 x 20 pixels. The accented letters would differ if the text lost its
    // Unicode form on the way.
    Canvas a(120, 20, 0x00FFFFFF), b(120, 20, 0x00FFFFFF);
    RECT r{0, 0, 120, 20};
    SetBkMode(a.dc, TRANSPARENT);
    SetBkMode(b.dc, TRANSPARENT);
    const int h = modMain::DrawTextCompat(a.dc, QStringLiteral("Ação çé"), -1, &r, DT_SINGLELINE);
    EXPECT_EQ(h, DrawText(b.dc, QStringLiteral("Ação çé"), -1, &r, DT_SINGLELINE));
    EXPECT_GT(h, 0);
    EXPECT_TRUE(std::equal(a.bits, a.bits + 120 * 20, b.bits));
    EXPECT_EQ(modMain::DrawTextCompat(a.dc, QString(), -1, &r, 0), 0);
    EXPECT_EQ(modMain::DrawTextCompat(0, QStringLiteral("x"), -1, &r, 0), 0);
}

// ---- modGraphics and modAPIs ----

namespace {

struct Shared : std::enable_shared_from_this<Shared> {
    int value = 7;
};

} // namespace

TEST_F(WindowsTest, GraphicsHelpers)
{
    // The high bit marks a system colour and the low byte is its index: 5 is COLOR_WINDOW, while
    // 0x99 names no colour and gives -1.
    EXPECT_EQ(modGraphics::OleColorToRGB(0x80000005), static_cast<int32_t>(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(modGraphics::OleColorToRGB(0x00123456), 0x123456);
    EXPECT_EQ(modGraphics::OleColorToRGB(0x80000099), -1);
    modGraphics::SetHandCursor(true);
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_HAND));
    EXPECT_TRUE(modGraphics::HandCursorShown());
    modGraphics::SetHandCursor(false);
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
    EXPECT_FALSE(modGraphics::HandCursorShown());
    auto owner = std::make_shared<Shared>();
    Shared* raw = owner.get();
    auto again = modGraphics::ObjectFromPtr(raw);
    EXPECT_EQ(again, owner);
    // A count of 2 proves that the new pointer shares the owner's control block. A separate one
    // would leave the count at 1 and delete the object twice.
    EXPECT_EQ(owner.use_count(), 2);
}

TEST_F(WindowsTest, OpenFileDialogAndTabProcedure)
{
    clearModalRequests();
    // Answers are queued before the call that uses them, as the dialog takes its result from the
    // queue and waits for no user.
    queueModalAnswer(ModalAnswer::openFiles({QStringLiteral("/home/u/aba.png")}));
    EXPECT_EQ(modAPIs::OpenFileDialog(0, QStringLiteral("/home/u"), QString()), QStringLiteral("/home/u/aba.png"));
    queueModalAnswer(ModalAnswer::cancel(ModalKind::OpenFile));
    EXPECT_EQ(modAPIs::OpenFileDialog(0, QString(), QStringLiteral("Imagens|*.png;*.bmp|")), QString());
    const auto requests = modalRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, QStringLiteral("Open File"));

    // A stand-in tab: stores itself, installs the procedure, passes messages on.
    struct Tab : modAPIs::ITabWindowProc {
        WNDPROC previous;
        std::vector<UINT> seen;
        LRESULT TabWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) override
        {
            seen.push_back(m);
            return m == WM_LBUTTONDOWN ? 42 : CallWindowProc(previous, h, m, w, l);
        }
    } tab;
    HWND w = window();
    // Stored as the interface pointer, the type the procedure works with, and before the procedure
    // is installed, so the first message already finds its tab.
    SetWindowLong(w, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<modAPIs::ITabWindowProc*>(&tab)));
    tab.previous = SetWindowProc(w, makeWindowProc(&modAPIs::TabSubclassProc));
    // 42 comes from the tab itself, which shows that its result is passed back to the sender;
    // WM_NULL then takes the path through the previous procedure.
    EXPECT_EQ(SendMessage(w, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4)), 42);
    SendMessage(w, WM_NULL, 0, 0);
    EXPECT_EQ(tab.seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_NULL}));
    // Clearing the slot detaches the tab, a local object that ends with this test. The procedure
    // stays installed and must cope with an empty slot, here by giving 0 where the tab gave 42.
    SetWindowLong(w, GWL_USERDATA, 0);
    EXPECT_EQ(SendMessage(w, WM_LBUTTONDOWN, 0, 0), 0);
}
