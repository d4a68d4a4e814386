/*
 * Shows a note by the pointer from a picture kept in memory. Show measures the text, places and
 * sizes the window, pumps messages, draws the picture through paint and then starts the time-out;
 * WM_PAINT merely copies that picture to the window. Measuring and drawing must use the same
 * fonts, padding and tab handling, or the text no longer fits the window. The window handle is the
 * shared sign of life: Hide and the window's own destruction clear it, and Show tests it again
 * after pumping.
 */
#include "vellumark/dialogs/VL_INFOTIP.h"

#include <algorithm>

#include "platform/gdi/Font.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/window/WindowDC.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/MessageBox.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemParameters.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/Version.h"
#include "vellumark/dialogs/modInfoTIp.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat;

namespace {

constexpr UINT_PTR TimeOutTimer = 0;
// DT_CALCRECT only computes the rectangle and draws nothing. DT_EXPANDTABS is also used when
// drawing, so tabs left in the message take the same room in both.
constexpr unsigned CalcFormat = DT_CALCRECT | DT_EXPANDTABS;

int32_t drawText(HDC dc, const QString& text, RECT* rect, unsigned format)
{
    return modMain::DrawTextCompat(dc, text, static_cast<int32_t>(text.size()), rect, static_cast<int32_t>(format));
}

// Alignment flags of an alignment value; any other value keeps `current`.
unsigned alignmentFlags(int32_t alignment, unsigned current)
{
    switch (alignment) {
    case eitta_Left:
        return DT_LEFT;
    case eitta_Center:
        return DT_CENTER;
    case eitta_Right:
        return DT_RIGHT;
    default:
        return current;
    }
}

} // namespace

// The instance must belong to a shared pointer from the start, because Show calls
// shared_from_this. The constructor is private, which rules out make_shared here.
std::shared_ptr<VL_INFOTIP> VL_INFOTIP::create()
{
    return std::shared_ptr<VL_INFOTIP>(new VL_INFOTIP());
}

VL_INFOTIP::~VL_INFOTIP()
{
    // The weak pointer in the window procedure has already expired at this point, so messages sent
    // during the destruction get default handling. HideEvent is raised here too.
    Hide();
    if (m_imageDc) {
        // A bitmap cannot be deleted while it is selected into a DC, so the DC's first bitmap goes
        // back in before the image is deleted.
        SelectObject(m_imageDc, m_previousBitmap);
        DeleteDC(m_imageDc);
    }
    if (m_image)
        DeleteObject(m_image);
}

COLORREF VL_INFOTIP::TranslateColor(int32_t colour)
{
    const auto value = static_cast<uint32_t>(colour);
    // A high byte of 0x80 marks a system colour, with its index in the low byte: 0x80000018 asks
    // for GetSysColor(24). Other values are already RGB colours and pass unchanged.
    if ((value >> 24) == 0x80)
        return GetSysColor(static_cast<int>(value & 0xFF));
    return value;
}

// The caller owns the new font. It has to select the returned font back and delete the one that
// comes out, as in DeleteObject(SelectObject(dc, old)), or each call leaks a font.
HGDIOBJ VL_INFOTIP::SelectTipFont(HDC dc, bool title) const
{
    NONCLIENTMETRICS metrics;
    metrics.cbSize = 340;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    const LOGFONT& status = metrics.lfStatusFont;
    LOGFONT lf;
    lf.lfCharSet = status.lfCharSet;
    if (UseSystemFont) {
        lf.lfFaceName = status.lfFaceName.left(32);
        // A negative height asks for the em height rather than the cell height, so 12 becomes -12
        // and both branches size their fonts in the same way.
        lf.lfHeight = status.lfHeight < 0 ? status.lfHeight : -status.lfHeight;
        lf.lfItalic = status.lfItalic;
        lf.lfUnderline = status.lfUnderline;
        lf.lfStrikeOut = status.lfStrikeOut;
        lf.lfWeight = status.lfWeight;
    } else {
        lf.lfFaceName = FontName;
        lf.lfHeight = -fontSize(); // an em of FontSize pixels
        lf.lfItalic = FontItalic ? 1 : 0;
        lf.lfUnderline = FontUnderline ? 1 : 0;
        lf.lfStrikeOut = FontStrikethrough ? 1 : 0;
        lf.lfWeight = FontBold ? FW_HEAVY : FW_LIGHT;
    }
    if (title)
        lf.lfWeight = FW_HEAVY;
    return SelectObject(dc, CreateFontIndirect(&lf));
}

// Measures in whatever font the DC holds. Show and paint both call it with the body font selected,
// even for the title, so the height reserved and the height skipped agree.
int32_t VL_INFOTIP::GetTextHeight(HDC dc, const QString& text)
{
    RECT r{};
    drawText(dc, text, &r, CalcFormat);
    return r.bottom - r.top;
}

RECT VL_INFOTIP::InnerArea(const RECT& layout, int32_t padding)
{
    // With a padding of 5 the sides move in by 5 and the top and bottom by 2, so a 100 x 40 layout
    // gives 5, 2, 95, 38.
    const int dy = -plat::roundToInt32Saturated(-static_cast<double>(padding) / 2);
    return RECT{layout.left + padding, layout.top + dy, layout.right - padding, layout.bottom - dy};
}

LRESULT VL_INFOTIP::tipProcedure(const std::weak_ptr<VL_INFOTIP>& weak, HWND h, UINT m, WPARAM w, LPARAM l)
{
    // The lock keeps the tip alive while the message is handled; it is null once the tip has gone.
    const std::shared_ptr<VL_INFOTIP> tip = weak.lock();
    switch (m) {
    case WM_ERASEBKGND:
        // Claims the background as erased: the picture covers the whole window, and erasing first
        // would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaintDC(h, &ps);
        if (dc && tip && tip->m_imageDc)
            BitBlt(dc, 0, 0, tip->m_imageWidth, tip->m_imageHeight, tip->m_imageDc, 0, 0, SRCCOPY);
        // Runs even when there was nothing to copy, since without it the window stays invalid and
        // WM_PAINT keeps coming.
        EndPaintDC(h, &ps, dc);
        return 0;
    }
    case WM_NCHITTEST:
        // Lets the mouse reach the window beneath, so the tip does not get in the way of clicks.
        return HTTRANSPARENT;
    case WM_NCDESTROY:
        // Destroyed from outside (with its owner): no stale handle stays.
        if (tip && tip->m_hWnd == h)
            tip->m_hWnd = 0;
        break;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

void VL_INFOTIP::paint(const QString& message, const QString& title, int W, int H)
{
    // The tip is drawn into its kept image, then shown from it.
    if (!m_imageDc) {
        m_imageDc = CreateCompatibleDC(0);
        m_previousBitmap = 0;
    }
    if (!m_imageDc)
        return;
    if (!m_image || m_imageWidth != W || m_imageHeight != H) {
        // In the screen's colours (a memory DC alone would give one bit a pixel).
        const HDC screen = GetDC(0);
        const HBITMAP image = CreateCompatibleBitmap(screen, std::max(W, 1), std::max(H, 1));
        ReleaseDC(0, screen);
        // The new image is selected before the old one is deleted further down, because a selected
        // bitmap cannot be deleted. Only the first bitmap taken out is remembered; it is the DC's
        // own, which the destructor puts back.
        const HGDIOBJ old = SelectObject(m_imageDc, image);
        if (!m_previousBitmap)
            m_previousBitmap = old;
        if (m_image)
            DeleteObject(m_image);
        m_image = image;
        m_imageWidth = W;
        m_imageHeight = H;
    }
    const HDC dc = m_imageDc;
    RECT layout{0, 0, W, H};
    const HBRUSH back = CreateSolidBrush(TranslateColor(BackColor));
    FillRect(dc, &layout, back);
    DeleteObject(back);
    if (BorderStyle == eitbs_Beveled) {
        RECT edge = layout;
        DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT);
    } else if (BorderStyle == eitbs_Line) {
        const HPEN pen = CreatePen(PS_SOLID, 1, TranslateColor(BorderColor));
        const HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 0, 0, nullptr);
        // LineTo leaves out its end point, but each next line starts there and the last one ends
        // on the corner where the first began. The border stays inside at W - 1 and H - 1.
        LineTo(dc, W - 1, 0);
        LineTo(dc, W - 1, H - 1);
        LineTo(dc, 0, H - 1);
        LineTo(dc, 0, 0);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    const int32_t pad = padding();
    RECT inner = InnerArea(layout, pad);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TranslateColor(TitleColor));
    unsigned align = DT_LEFT;
    if (ShowTitle) {
        align = alignmentFlags(TitleAlignment, align);
        const HGDIOBJ old = SelectTipFont(dc, true);
        drawText(dc, title, &inner, align | DT_EXPANDTABS);
        DeleteObject(SelectObject(dc, old));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TranslateColor(ForeColor));
    const HGDIOBJ oldFont = SelectTipFont(dc, false);
    if (ShowTitle) {
        const HPEN pen = CreatePen(PS_SOLID, 1, TranslateColor(BorderColor));
        const HGDIOBJ old = SelectObject(dc, pen);
        // With a padding of 6 and a title 13 high, the title starts at 3, the line lies at 3 + 3 +
        // 13 = 19 and the message starts at 22. Show reserves the title's height plus one padding
        // for this.
        inner.top = plat::roundToInt32Saturated(pad / 2.0 + inner.top + GetTextHeight(dc, title));
        MoveToEx(dc, inner.left, inner.top, nullptr);
        LineTo(dc, inner.right, inner.top);
        inner.top = plat::roundToInt32Saturated(pad / 2.0 + inner.top);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // A value outside the three alignments falls back on the title's alignment, or on left when no
    // title is shown.
    align = alignmentFlags(TextAlignment, align);
    drawText(dc, message, &inner, align | DT_EXPANDTABS);
    DeleteObject(SelectObject(dc, oldFont));
}

void VL_INFOTIP::Show(const QString& sMessage, const QString& sTitle)
{
    // Held to the end: the pump below may run a host that lets go of the tip.
    const std::shared_ptr<VL_INFOTIP> self = shared_from_this();
    QString message = sMessage.isEmpty() ? Text : sMessage;
    QString title = sTitle.isEmpty() ? Title : sTitle;
    const int32_t tabs = tabSize(), pad = padding();
    // A tab size of 0 removes the tabs; a negative one leaves them to DT_EXPANDTABS.
    if (tabs >= 0)
        message.replace(QLatin1Char('\t'), QString(tabs, QLatin1Char(' ')));
    title.remove(QLatin1Char('\t'));

    if (!m_hWnd || !IsWindow(m_hWnd)) {
        CreateWindowOptions o;
        o.className = QStringLiteral("STATIC");
        o.exStyle = WS_EX_TOPMOST | WS_EX_TRANSPARENT;
        o.style = WS_POPUP;
        o.parent = ParenthWnd && IsWindow(ParenthWnd) ? ParenthWnd : 0;
        // The window holds only a weak pointer. A shared one would keep the tip alive for as long
        // as its window exists.
        const std::weak_ptr<VL_INFOTIP> weak = self;
        o.procedure = [weak](HWND h, UINT m, WPARAM w, LPARAM l) { return tipProcedure(weak, h, m, w, l); };
        m_hWnd = CreateWindowEx(o);
    }
    if (!m_hWnd)
        return; // no window: nothing to place, paint or time

    // Measuring, in the body font.
    const HDC measure = CreateCompatibleDC(0);
    const HGDIOBJ oldFont = SelectTipFont(measure, false);
    RECT layout{0, 0, 0, 0};
    drawText(measure, message, &layout, CalcFormat);
    const int TH = GetTextHeight(measure, title);
    DeleteObject(SelectObject(measure, oldFont));
    DeleteDC(measure);
    // A message of 120 x 13 with a padding of 5 gives a tip of 130 x 18, and a title 13 high
    // raises that to 36.
    layout.bottom += pad + (ShowTitle ? TH + pad : 0);
    layout.right += 2 * pad;
    const int W = layout.right - layout.left;
    const int H = layout.bottom - layout.top;

    // Placement: below the pointer, kept off the right and bottom edges.
    POINT at{};
    GetCursorPos(&at);
    int left = at.x;
    int top = at.y + 22;
    // On a screen 1920 wide, a tip of 130 at x 1900 would end at 2030, so with a padding of 5 it
    // moves to 1785. At the bottom edge the tip flips above the pointer instead.
    if (GetSystemMetrics(SM_CXSCREEN) < left + W)
        left = plat::roundToInt32Saturated(static_cast<double>(GetSystemMetrics(SM_CXSCREEN)) - W - pad);
    if (GetSystemMetrics(SM_CYSCREEN) < top + H)
        top = at.y - pad - H;
    // SWP_NOACTIVATE leaves the focus where the user is working.
    SetWindowPos(m_hWnd, HWND_TOPMOST, left, top, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);

    DoEvents();
    // A Hide (or the owner's end) during the pump leaves nothing to paint or time.
    if (!m_hWnd || !IsWindow(m_hWnd))
        return;
    paint(message, title, W, H);
    InvalidateRect(m_hWnd, nullptr, false);
    // Paints at once rather than when the message queue runs empty.
    UpdateWindow(m_hWnd);

    // Setting the same timer id on the same window restarts it, so showing the tip again gives it
    // a full TimeOut from now.
    if (UseTimeOut)
        SetTimer(m_hWnd, TimeOutTimer, static_cast<UINT>(TimeOut), modInfoTIp::InfoTipTimerProc(self));
}

int32_t VL_INFOTIP::tabSize() const
{
    // Bounded only from above, because negative values carry a meaning in Show.
    return std::min(TabSize, MaxTabSize);
}

int32_t VL_INFOTIP::padding() const
{
    return std::clamp(Padding, 0, MaxPadding);
}

int32_t VL_INFOTIP::fontSize() const
{
    return std::clamp(FontSize, 1, MaxFontSize);
}

void VL_INFOTIP::Hide()
{
    const HWND window = m_hWnd;
    // Cleared before the window is destroyed, so a Hide called from within the destruction finds
    // no window and does not destroy it twice.
    m_hWnd = 0;
    if (window && IsWindow(window)) {
        KillTimer(window, TimeOutTimer);
        DestroyWindow(window);
    }
    HideEvent.raise();
}

void VL_INFOTIP::About()
{
    MessageBoxOptions box;
    box.title = QStringLiteral("VL_INFOTIP");
    box.prompt = QStringLiteral("VL_INFOTIP ") + Version();
    box.style = static_cast<int>(MessageBoxIcon::Information);
    showMessageBox(box);
}

QString VL_INFOTIP::Version() const
{
    const LibraryVersion v = libraryVersion();
    return VersionText(v.Major, v.Minor, v.Revision);
}

QString VL_INFOTIP::VersionText(int major, int minor, int revision)
{
    // Only the revision is padded: 1, 0 and 7 give "1.0.07", while a revision of 123 keeps its
    // three digits.
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision, 2, 10, QLatin1Char('0'));
}

} // namespace vellumark
