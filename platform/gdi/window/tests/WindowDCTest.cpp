/*
 * Tests window DCs by drawing through them and reading pixels back from the top-level window's
 * surface. The fixture builds a grey top window with a pale yellow child at (20, 30), both painted
 * by one handler, so a child's client point (x, y) is surface point (20 + x, 30 + y) until the
 * child is moved.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/display/HeadlessDisplay.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/window/WindowDC.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "testing/WindowLayerFixture.h"

using namespace plat;

namespace {

class WindowDCTest : public testing_support::WindowLayerFixture {
protected:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        top = make(0, 0, 0, 220, 120, RGB(200, 200, 200));
        child = make(top, 20, 30, 120, 50, RGB(255, 255, 225));
        // Painting waits until both handles are stored: the handler knows the child by comparing
        // with `child`, which is 0 until make has returned.
        UpdateWindow(top);
        DoEvents();
    }

    HWND make(HWND parent, int x, int y, int w, int h, COLORREF background)
    {
        CreateWindowOptions o;
        o.className = QStringLiteral("Painted");
        o.style = WS_VISIBLE | (parent ? WS_CHILD : 0);
        o.parent = parent;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        // The background is captured by value because make's parameter is gone by the time a paint
        // message comes.
        o.procedure = [this, background](HWND hwnd, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m != WM_PAINT)
                return DefWindowProc(hwnd, m, wp, lp);
            PAINTSTRUCT ps;
            HDC dc = BeginPaintDC(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            HBRUSH b = CreateSolidBrush(background);
            FillRect(dc, &client, b);
            DeleteObject(b);
            if (hwnd == child) {
                // Drawn past the window's edges on purpose: the DC clips.
                Rectangle(dc, -10, 2, client.right + 10, client.bottom - 2);
                HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("Tahoma"));
                HGDIOBJ old = SelectObject(dc, f);
                SetBkMode(dc, TRANSPARENT);
                RECT r = client;
                DrawText(dc, QStringLiteral("&Conversão concluída"), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                // The font must be out of the DC before it is deleted.
                SelectObject(dc, old);
                DeleteObject(f);
            }
            EndPaintDC(hwnd, &ps, dc);
            ++paints;
            return 0;
        };
        return CreateWindowEx(o);
    }

    // Takes surface coordinates, not the child's, and masks off the top byte so that only the
    // colour bytes are compared.
    uint32_t surfacePixel(int x, int y) { return GetWindowSurface(top)->pixel(x, y) & 0xFFFFFF; }

    HWND top = 0, child = 0;
    int paints = 0;
};

} // namespace

TEST_F(WindowDCTest, PaintingLandsInTheWindowAndStaysInside)
{
    ASSERT_GE(paints, 2);
    EXPECT_EQ(surfacePixel(5, 5), colorToPixel(RGB(200, 200, 200)));
    // Client point (1, 1), above the rectangle, whose top edge lies at client row 2, surface row
    // 32.
    EXPECT_EQ(surfacePixel(21, 31), colorToPixel(RGB(255, 255, 225)));
    // The rectangle's top edge runs to the child's edges and no further.
    EXPECT_EQ(surfacePixel(20, 32), 0u);
    // The child is 120 wide, so its last column is 20 + 120 - 1 = 139; 19 and 140 belong to the
    // parent.
    EXPECT_EQ(surfacePixel(139, 32), 0u);
    EXPECT_EQ(surfacePixel(19, 32), colorToPixel(RGB(200, 200, 200)));
    EXPECT_EQ(surfacePixel(140, 32), colorToPixel(RGB(200, 200, 200)));
    const QString dir = qEnvironmentVariableIsSet("VIDLARK_SCREENSHOT_DIR") ? qEnvironmentVariable("VIDLARK_SCREENSHOT_DIR") : QDir::currentPath();
    EXPECT_TRUE(display->saveWindowPng(top, dir + QStringLiteral("/gdi-window-dc.png")));
}

TEST_F(WindowDCTest, AKeptDcFollowsTheWindow)
{
    HDC dc = GetDC(child);
    ASSERT_NE(dc, 0u);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(surfacePixel(20, 30), colorToPixel(RGB(255, 0, 0)));
    // Client columns run from 0 to 119, so 120 is the first one out.
    EXPECT_EQ(SetPixel(dc, 120, 0, RGB(255, 0, 0)), CLR_INVALID); // outside the client area
    MoveWindow(child, 60, 40, 120, 50, false);
    SetPixel(dc, 0, 0, RGB(0, 255, 0));
    EXPECT_EQ(surfacePixel(60, 40), colorToPixel(RGB(0, 255, 0)));
    // Clipped by the parent: the child now reaches past the top-level's right edge.
    EXPECT_EQ(SetPixel(dc, 170, 0, RGB(0, 255, 0)), CLR_INVALID);
    DestroyWindow(child);
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(0, 0, 255)), CLR_INVALID); // nothing left to draw on
    RECT r{0, 0, 10, 10};
    // Unlike SetPixel, a fill with nothing to draw on still reports success.
    EXPECT_EQ(FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    EXPECT_EQ(GetDC(child), 0u);
    EXPECT_EQ(GetDC(0), GetScreenDC());
}

// The screen DC, the system metrics and the display tell one screen size,
// whichever display is current (and with none).
TEST_F(WindowDCTest, TheScreenDcHasTheDisplaysSize)
{
    // Fetched once and kept through the changes below, so the DC has to report the current size,
    // not the one it was made with.
    HDC screen = GetDC(0);
    auto agree = [&](int width, int height) {
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), width);
        EXPECT_EQ(GetDeviceCaps(screen, VERTRES), height);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height);
        // The division cuts to a whole number: 800 * 254 / 960 gives 211.
        EXPECT_EQ(GetDeviceCaps(screen, HORZSIZE), width * 254 / 960);
    };
    agree(1366, 768);
    display->setScreenSize(800, 600);
    agree(800, 600);
    SetDisplayBackend(nullptr);
    agree(1366, 768);
    ReleaseDC(0, screen);
}
