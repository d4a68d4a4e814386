// The repaint of the status bar: gradient, grip dots, the row of panels,
// and the keyed (and greyed) copy of panel icons.

#include <QStringList>

#include "platform/forms/Units.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/statusbar/USStatusBar.h"
#include "vellumark/foundation/modGradient.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

constexpr OleColor LightColor = 0xFBEEE3;

// Halves go to the even neighbour: 26.5 gives 26 and 27.5 gives 28.
int32_t whole_USStatusBarPaint(double v) { return static_cast<int32_t>(plat::roundHalfEven(v)); }

// Width in pixels of the longest line. CR LF pairs become a single LF first, so no stray CR is
// measured.
int widestLine(const StdFont& font, const QString& caption)
{
    int widest = 0;
    for (const QString& line : QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
        widest = std::max(widest, paint::textWidth(font, line));
    return widest;
}

} // namespace

void USStatusBar::Refresh()
{
    // Without a device context m_drawDue stays as it was, so a draw still due is not lost.
    if (!hDC())
        return;
    Draw();
    UserControl::Refresh();
}

void USStatusBar::Draw()
{
    // Cleared first, so a paint message handled while drawing does not start a second draw. The
    // background must lead, because it wipes the picture; the panels come last and also renew the
    // rectangles used by the hit test.
    m_drawDue = false;
    PaintBackground();
    if (m_ShowGripper)
        PaintGripper();
    PaintPanels();
}

int64_t USStatusBar::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // The window shows its picture: what is due is drawn into it first.
    if (message == plat::WM_PAINT && m_drawDue && hDC())
        Draw();
    // Draw alone is enough above, as the base class puts the picture on the screen here.
    return UserControl::handleMessage(message, wParam, lParam);
}

void USStatusBar::PaintBackground()
{
    Cls();
    const int32_t w = whole_USStatusBarPaint(Width() / static_cast<double>(TwipsPerPixel)), h = whole_USStatusBarPaint(Height() / static_cast<double>(TwipsPerPixel));
    modGradient::PaintGradient(hDC(), 0, 0, w, h, static_cast<int32_t>(m_GradientColor1), static_cast<int32_t>(m_GradientColor2), 1);
}

void USStatusBar::PaintGripper()
{
    const plat::HDC dc = hDC();
    // Top left corner of the dot pattern. At a width of 300 and an offset of 24 it starts at 276,
    // and the rightmost light pixels fall on 288 and 289.
    const int32_t x0 = whole_USStatusBarPaint(ScaleWidth() - m_GripperPositionX), y0 = whole_USStatusBarPaint(ScaleHeight() - m_GripperPositionY);
    static constexpr int Light[6][2] = {{12, 4}, {12, 8}, {12, 12}, {8, 8}, {8, 12}, {4, 12}};
    static constexpr int Dark[6][2] = {{11, 3}, {11, 7}, {11, 11}, {7, 7}, {7, 11}, {3, 11}};
    const auto square = [&](const int (&at)[2], OleColor colour) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                plat::SetPixelV(dc, x0 + at[0] + dx, y0 + at[1] + dy, colour);
    };
    for (const auto& at : Light)
        square(at, LightColor);
    // Drawn after the light squares, each one pixel further up and left. The pixel a pair shares,
    // such as (12, 4), must end up dark for the dots to look raised.
    for (const auto& at : Dark)
        square(at, DarkColor());
}

void USStatusBar::DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, OleColor Color) { paint::line(hDC(), X1, Y1, X2, Y2, Color); }

void USStatusBar::PaintPanels()
{
    const plat::HDC dc = hDC();
    const int32_t sw = static_cast<int32_t>(ScaleWidth());
    const int32_t sh = whole_USStatusBarPaint(ScaleHeight());
    // Keeps the last 18 pixels for the grip; panel edges stop here.
    const int32_t limit = sw - 18;
    // Held for the whole loop, because panels without a font refer to this object.
    const FontRef fallback = Font() ? Font() : StdFont::create();
    int32_t x = 0;
    for (int32_t i = 1; i <= m_PanelCount; ++i) {
        StatusBarPanel& P = m_Panels[static_cast<size_t>(i - 1)];
        const StdFont& font = P.Font ? *P.Font : *fallback;
        paint::selectTextAttributes(dc, font, P.ForeColor);
        plat::RECT r{x + 2, 4, 0, sh - 5};
        // With a caption 50 pixels wide and an icon, a panel starting at 0 ends at 50 + 10 + 18 =
        // 78, and the next one starts there. An empty caption moves the next panel on by 20
        // instead.
        if (P.AutoSize) {
            r.right = whole_USStatusBarPaint(x + widestLine(font, P.Caption) + 10 + (P.Icon ? 18 : 0));
            x = P.Caption.isEmpty() ? x + 20 : r.right;
        } else {
            r.right = x + P.Width + (P.Icon ? 18 : 0);
            x = r.right;
        }
        // Once the limit is reached, x stays there, so the panels that follow are pinned to the
        // same edge.
        if (x >= limit)
            r.right = x = limit;
        // A dark line with a light one beside it forms a groove. The last panel gets one only when
        // m_ShowLastSeperators is set.
        if (m_ShowSeperators && (i < m_PanelCount || m_ShowLastSeperators)) {
            DrawLine(x, r.top, x, r.bottom, DarkColor());
            DrawLine(x + 1, r.top, x + 1, r.bottom, LightColor);
        }
        r.left += 4;
        r.right -= 4;
        bool drawCaption = false;
        if (P.Control) {
            // Stored first because PlaceBoundControl reads it. A panel with a control shows
            // neither icon nor caption.
            P.TextRect = r;
            PlaceBoundControl(P);
            continue;
        }
        if (P.Icon) {
            if (i == 1) {
                r.left -= 2;
                r.right -= 2;
            }
            // The icon takes 16 pixels plus a gap of 2 and is left out if that would pass the
            // limit.
            if (r.left + 18 <= limit) {
                // A panel asking for its own mask colour keys on it; the others on the bar's face.
                const plat::COLORREF key = P.UseMaskColor ? paint::rgb(P.MaskColor) : plat::GetSysColor(plat::COLOR_BTNFACE);
                DrawTransparentPicture(dc, r.left, sh / 2 - 8, 16, 16, *P.Icon, 0, 0, key, P.IconState != 0);
            }
            r.left += 18;
            // A panel cut off at the limit lets its text run up to it, less 2 pixels when centred
            // or right-aligned.
            if (x >= limit) {
                if (P.TextFormat == 0x40004)
                    r.right = limit;
                else if (P.TextFormat == 0x40005 || P.TextFormat == 0x40006)
                    r.right = limit - 2;
            }
            const int32_t k = (P.TextFormat == 0x40004 || P.TextFormat == 0x40006) ? 18 : 9;
            // Skips a caption with hardly any room: some space must remain before the limit, or
            // the text rectangle must be wider than 16 pixels.
            drawCaption = r.left + k <= limit || r.right - r.left > 16;
        } else {
            drawCaption = r.left + 2 <= limit;
        }
        if (drawCaption) {
            paint::selectTextAttributes(dc, font, P.ForeColor);
            // The call works on a copy, so TextRect keeps the full text area whatever happens to
            // the box.
            plat::RECT box = r;
            modMain::DrawTextCompat(dc, P.Caption, static_cast<int32_t>(P.Caption.size()), &box, P.TextFormat);
        }
        // Stored even if no caption was drawn, since PanelFromCursor and OpenEditor depend on it.
        P.TextRect = r;
    }
    if (Font())
        paint::selectTextAttributes(dc, *Font(), ForeColor());
}

void USStatusBar::DrawTransparentPicture(plat::HDC hDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, const StdPicture& Picture, int32_t SrcX,
                                         int32_t SrcY, plat::COLORREF KeyColor, bool Gray)
{
    if (Width < 1 || Height < 1)
        return;
    const plat::HDC src = plat::CreateCompatibleDC(hDC);
    plat::HBITMAP srcBitmap = 0;
    // A bitmap is copied at its own size. Any other picture is rendered at the target size on a
    // ground of the key colour, so the parts it does not paint turn out transparent.
    if (Picture.Type() == PictureType::Bitmap) {
        srcBitmap = plat::CreateBitmapFromSurface(Picture.pixels());
    } else {
        srcBitmap = plat::CreateCompatibleBitmap(hDC, Width, Height);
        const plat::HGDIOBJ keep = plat::SelectObject(src, srcBitmap);
        const plat::HBRUSH brush = plat::CreateSolidBrush(KeyColor);
        const plat::RECT all{0, 0, Width, Height};
        plat::FillRect(src, &all, brush);
        plat::DeleteObject(brush);
        // Picture coordinates run upwards, so the source starts at the full height and has a
        // negative extent; otherwise the picture would be upside down.
        Picture.Render(src, 0, 0, Width, Height, 0, Picture.Height(), Picture.Width(), -Picture.Height());
        plat::SelectObject(src, keep);
    }
    const plat::HGDIOBJ oldSrc = plat::SelectObject(src, srcBitmap);
    // Bit 1 of CAPS1 says the device can leave out the background colour by itself; otherwise the
    // masks below do it.
    if (plat::GetDeviceCaps(hDC, plat::CAPS1) & 1) {
        const int oldMode = plat::SetBkMode(hDC, plat::NEWTRANSPARENT);
        const plat::COLORREF oldBack = plat::SetBkColor(hDC, KeyColor);
        if (Gray)
            GrayscaleBitmap(src, src, Width, Height);
        plat::BitBlt(hDC, X, Y, Width, Height, src, SrcX, SrcY, plat::SRCCOPY);
        plat::SetBkMode(hDC, oldMode);
        plat::SetBkColor(hDC, oldBack);
    } else {
        const plat::HDC maskDC = plat::CreateCompatibleDC(hDC), invDC = plat::CreateCompatibleDC(hDC);
        const plat::HDC backDC = plat::CreateCompatibleDC(hDC), foreDC = plat::CreateCompatibleDC(hDC);
        const plat::HBITMAP mask = plat::CreateBitmap(Width, Height, 1, 1, nullptr), inv = plat::CreateBitmap(Width, Height, 1, 1, nullptr);
        const plat::HBITMAP back = plat::CreateCompatibleBitmap(hDC, Width, Height), fore = plat::CreateCompatibleBitmap(hDC, Width, Height);
        const plat::HGDIOBJ o1 = plat::SelectObject(maskDC, mask), o2 = plat::SelectObject(invDC, inv);
        const plat::HGDIOBJ o3 = plat::SelectObject(backDC, back), o4 = plat::SelectObject(foreDC, fore);
        // Copying colour to monochrome turns pixels of the source's background colour into 1 and
        // the rest into 0, so the mask is 1 exactly where the key colour is.
        const plat::COLORREF srcBack = plat::SetBkColor(src, KeyColor);
        plat::BitBlt(maskDC, 0, 0, Width, Height, src, SrcX, SrcY, plat::SRCCOPY);
        plat::SetBkColor(src, srcBack);
        plat::BitBlt(invDC, 0, 0, Width, Height, maskDC, 0, 0, plat::NOTSRCCOPY);
        plat::BitBlt(backDC, 0, 0, Width, Height, hDC, X, Y, plat::SRCCOPY);
        // Keeps the destination under key pixels and blackens it where the icon goes.
        plat::BitBlt(backDC, 0, 0, Width, Height, maskDC, 0, 0, plat::SRCAND);
        // Must follow the making of the mask, as greying can change the key colour and the
        // comparison would then miss it.
        if (Gray)
            GrayscaleBitmap(src, src, Width, Height);
        plat::BitBlt(foreDC, 0, 0, Width, Height, src, SrcX, SrcY, plat::SRCCOPY);
        plat::BitBlt(foreDC, 0, 0, Width, Height, invDC, 0, 0, plat::SRCAND);
        // At each pixel one side is black, so XOR simply joins them: a key pixel gives destination
        // XOR 0, an icon pixel 0 XOR icon.
        plat::BitBlt(backDC, 0, 0, Width, Height, foreDC, 0, 0, plat::SRCINVERT);
        plat::BitBlt(hDC, X, Y, Width, Height, backDC, 0, 0, plat::SRCCOPY);
        // A bitmap cannot be deleted while selected into a device context, so the old objects go
        // back first.
        plat::SelectObject(maskDC, o1);
        plat::SelectObject(invDC, o2);
        plat::SelectObject(backDC, o3);
        plat::SelectObject(foreDC, o4);
        for (const plat::HGDIOBJ object : {mask, inv, back, fore})
            plat::DeleteObject(object);
        for (const plat::HDC dc : {maskDC, invDC, backDC, foreDC})
            plat::DeleteDC(dc);
    }
    plat::SelectObject(src, oldSrc);
    plat::DeleteObject(srcBitmap);
    plat::DeleteDC(src);
}

// Copies the pixels into an 8-bit bitmap with a grey palette and back again. Source and
// destination may be the same context, because the grey copy lies between them.
void USStatusBar::GrayscaleBitmap(plat::HDC DestDC, plat::HDC SrcDC, int32_t Width, int32_t Height)
{
    if (Width < 1 || Height < 1)
        return;
    plat::BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = 0;
    info.bmiHeader.biClrUsed = 256;
    // Entry i is the grey (i, i, i). On the copy in, GDI matches each colour to a palette entry,
    // and that match does the conversion.
    for (int i = 0; i < 256; ++i)
        info.bmiColors[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    void* bits = nullptr;
    const plat::HBITMAP grey = plat::CreateDIBSection(DestDC, &info, plat::DIB_RGB_COLORS, &bits);
    // On failure the destination keeps its colours.
    if (!grey)
        return;
    const plat::HDC greyDC = plat::CreateCompatibleDC(DestDC);
    const plat::HGDIOBJ old = plat::SelectObject(greyDC, grey);
    plat::BitBlt(greyDC, 0, 0, Width, Height, SrcDC, 0, 0, plat::SRCCOPY);
    plat::BitBlt(DestDC, 0, 0, Width, Height, greyDC, 0, 0, plat::SRCCOPY);
    plat::SelectObject(greyDC, old);
    plat::DeleteObject(grey);
    plat::DeleteDC(greyDC);
}

} // namespace vellumark
