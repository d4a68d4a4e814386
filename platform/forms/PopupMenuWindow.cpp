#include "platform/forms/PopupMenuWindow.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/forms/Menu.h"
#include "platform/forms/Painter.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat::forms {

namespace {

const QString PopupClass = QStringLiteral("PlatFormsPopupMenu");

struct PopupState {
    std::vector<PopupMenuEntry> items;
    std::vector<int> tops; // y of each item
    int width = 0;
    int height = 0;
    // The part of the menu on the screen, from its top (a menu taller than
    // the screen is cut): no key reaches an entry below it.
    int shownHeight = 0;
    int itemHeight = 0;
    int hot = -1;
    // Where the pointer was when the menu opened (its own coordinates): the
    // release of the button that opened it, over the menu that opened under
    // it, chooses nothing. A press, or the pointer moving farther than a
    // drag (a hand is never quite still), arms the release.
    POINT opener{};
    bool armed = false;
    // A release outside closes the menu only after a press while it is
    // open: a menu moved up to lie on the screen ends at the pointer, and
    // the opening button let go a pixel lower is no click elsewhere.
    bool pressed = false;
    bool done = false;
    int chosen = -1;
    FontRef font = StdFont::create(QStringLiteral("Tahoma"), 8.25f);

    int itemAt(int y) const
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const int h = items[i].separator ? 7 : itemHeight;
            if (y >= tops[i] && y < tops[i] + h)
                return static_cast<int>(i);
        }
        return -1;
    }
    bool selectable(int i) const
    {
        return i >= 0 && i < static_cast<int>(items.size()) && !items[static_cast<size_t>(i)].separator
            && items[static_cast<size_t>(i)].enabled && tops[static_cast<size_t>(i)] + itemHeight <= shownHeight;
    }
    void choose(int i)
    {
        if (!selectable(i))
            return;
        chosen = i;
        done = true;
    }
    void step(int direction)
    {
        const int n = static_cast<int>(items.size());
        for (int k = 1; k <= n; ++k) {
            const int i = ((hot < 0 ? (direction > 0 ? -1 : 0) : hot) + direction * k + n * 2) % n;
            if (selectable(i)) {
                hot = i;
                return;
            }
        }
    }
};

// Where a menu of `size` pixels opens along one axis of the screen
// [low, high): at the cursor, else the other way from it (upward, leftward),
// else against the screen's far edge; one larger than the screen starts at
// its near edge.
int placeOnAxis(int at, int size, int low, int high)
{
    if (at + size > high)
        at -= size;
    if (at < low)
        at = std::max(low, high - size);
    return at;
}

RECT screenOfMenus()
{
    const DisplayBackend* display = CurrentDisplayBackend();
    return display ? display->screenRect() : DisplayBackend().screenRect();
}

void paintPopup(HWND hwnd, PopupState& s)
{
    paint::paintWindow(hwnd, [&s](paint::Dc dc) {
        paint::fillRect(dc, {0, 0, s.width, s.height}, 0x80000004u);
        paint::frameRect(dc, {0, 0, s.width, s.height}, 0x80000010u);
        for (size_t i = 0; i < s.items.size(); ++i) {
            const PopupMenuEntry& item = s.items[i];
            const int top = s.tops[i];
            if (item.separator) {
                paint::line(dc, 4, top + 3, s.width - 4, top + 3, 0x80000010u);
                continue;
            }
            const bool hot = static_cast<int>(i) == s.hot;
            if (hot)
                paint::fillRect(dc, {2, top, s.width - 2, top + s.itemHeight}, 0x8000000Du);
            const uint32_t color = !item.enabled ? 0x80000011u : hot ? 0x8000000Eu : 0x80000007u;
            if (item.checked)
                paint::fillRect(dc, {8, top + s.itemHeight / 2 - 2, 13, top + s.itemHeight / 2 + 3}, color);
            paint::Box box{22, top, s.width - 8, top + s.itemHeight};
            paint::drawText(dc, item.caption, box, paint::DrawSingleLine | paint::DrawVCenter, *s.font, color);
        }
    });
}

} // namespace

Menu* runPopupMenu(Menu* menu, uint64_t owner, int screenX, int screenY)
{
    if (!menu)
        return nullptr;
    std::vector<Menu*> shown;
    std::vector<PopupMenuEntry> entries;
    for (Menu* item : menu->items()) {
        if (item->Visible()) {
            shown.push_back(item);
            entries.push_back({item->Caption(), item->Enabled(), item->Checked(), item->isSeparator()});
        }
    }
    const int chosen = runPopupMenu(entries, owner, screenX, screenY);
    return chosen >= 0 && chosen < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(chosen)] : nullptr;
}

int runPopupMenu(const std::vector<PopupMenuEntry>& entries, uint64_t owner, int screenX, int screenY)
{
    PopupState s;
    s.items = entries;
    if (s.items.empty())
        return -1;
    s.itemHeight = paint::lineHeight(*s.font) + 6;
    int y = 3;
    int widest = 0;
    for (const PopupMenuEntry& item : s.items) {
        s.tops.push_back(y);
        y += item.separator ? 7 : s.itemHeight;
        widest = std::max(widest, paint::textWidth(*s.font, captionWithoutPrefix(item.caption)));
    }
    s.width = widest + 40;
    s.height = y + 3;
    // On the screen, as desktop menus open.
    const RECT screen = screenOfMenus();
    screenX = placeOnAxis(screenX, s.width, screen.left, screen.right);
    screenY = placeOnAxis(screenY, s.height, screen.top, screen.bottom);
    s.shownHeight = std::min(s.height, screen.bottom - screenY);

    if (!IsClassRegistered(PopupClass)) {
        WindowClass c;
        c.name = PopupClass;
        RegisterClass(c);
    }
    CreateWindowOptions o;
    o.className = PopupClass;
    o.style = WS_POPUP;
    o.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    o.parent = owner;
    o.x = screenX;
    o.y = screenY;
    o.width = s.width;
    o.height = s.height;
    o.procedure = [&s](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        switch (m) {
        case WM_PAINT:
            paintPopup(h, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEMOVE: {
            const int x = GET_X_LPARAM(l), yy = GET_Y_LPARAM(l);
            if (std::abs(x - s.opener.x) > GetSystemMetrics(SM_CXDRAG) || std::abs(yy - s.opener.y) > GetSystemMetrics(SM_CYDRAG))
                s.armed = true;
            const int item = x >= 0 && x < s.width ? s.itemAt(yy) : -1;
            if (item != s.hot) {
                s.hot = s.selectable(item) ? item : -1;
                InvalidateRect(h, nullptr, false);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            s.armed = true;
            s.pressed = true;
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            const int x = GET_X_LPARAM(l), yy = GET_Y_LPARAM(l);
            if (!s.armed)
                return 0;
            if (x < 0 || yy < 0 || x >= s.width || yy >= s.height)
                s.done = s.pressed; // a click elsewhere closes the menu
            else
                s.choose(s.itemAt(yy));
            return 0;
        }
        case WM_KEYDOWN:
            if (w == VK_ESCAPE)
                s.done = true;
            else if (w == VK_DOWN || w == VK_UP)
                s.step(w == VK_DOWN ? 1 : -1), InvalidateRect(h, nullptr, false);
            else if (w == VK_RETURN)
                s.choose(s.hot);
            return 0;
        case WM_CHAR: {
            const QChar key = QChar(static_cast<char16_t>(w)).toLower();
            for (size_t i = 0; i < s.items.size(); ++i)
                if (accessKeyOf(s.items[i].caption) == key)
                    s.choose(static_cast<int>(i));
            return 0;
        }
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            s.done = true;
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
        }
    };
    const HWND popup = CreateWindowEx(o);
    if (!popup)
        return -1;
    GetCursorPos(&s.opener);
    s.opener = {s.opener.x - screenX, s.opener.y - screenY};
    ShowWindow(popup, SW_SHOW);
    const HWND previousFocus = GetFocus();
    SetFocus(popup);
    SetCapture(popup);
    ModalLoopOptions loop;
    loop.window = popup;
    // The loop ends at the session's end too, choosing nothing.
    loop.done = [&s] { return s.done; };
    RunModalLoop(loop);
    if (GetCapture() == popup)
        ReleaseCapture();
    if (IsWindow(popup)) {
        SetWindowProc(popup, makeWindowProc([](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }));
        DestroyWindow(popup);
    }
    if (previousFocus && IsWindow(previousFocus))
        SetFocus(previousFocus);
    return s.chosen;
}

bool EndMenu()
{
    bool any = false;
    for (HWND top : TopLevelWindows())
        if (GetClassName(top) == PopupClass) {
            SendMessage(top, WM_CANCELMODE, 0, 0);
            any = true;
        }
    return any;
}

} // namespace plat::forms
