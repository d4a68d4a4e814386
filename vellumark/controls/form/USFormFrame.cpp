// USForm frame construction: the host's scale mode bracket, the caption and
// edge pictures, the host window's style, the edge layout, the window
// region of the bitmap themes, the frame redraw, the work area, full screen
// and the fades.

#include "vellumark/controls/form/USForm.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Units.h"
#include "platform/gdi/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Host measures are in twips inside the SetParentScaleMode bracket, while the frame's sizes are
// given in pixels.
int32_t px(int pixels)
{
    return pixelsToTwips(pixels);
}

int32_t roundTwips(float twips)
{
    // A value that cannot be rounded to an int32 becomes 0.
    return plat::roundToInt32(twips).value_or(0);
}

} // namespace

// Each call with true needs its call with false. The result is false, and nothing changes, outside
// run mode or without a host.
bool USForm::SetParentScaleMode(bool Enable)
{
    Form* h = host();
    if (!m_inRunMode || !h)
        return false;
    // The switches nest (a size change inside one asks for another): the
    // outermost pair saves and restores the host's own scale mode.
    if (Enable) {
        // For on, on, off, off the depth goes 1, 2, 1, 0: the mode is switched by the first call
        // and restored by the last. An off without an on is ignored.
        if (m_scaleModeDepth++ == 0) {
            m_savedScaleMode = static_cast<int16_t>(h->scaleMode());
            h->setScaleMode(ScaleMode::Twips);
        }
    } else if (m_scaleModeDepth > 0 && --m_scaleModeDepth == 0) {
        h->setScaleMode(static_cast<ScaleMode>(m_savedScaleMode));
    }
    return true;
}

void USForm::CreateCaptionPicture()
{
    if (m_captionPictureCreated)
        return;
    // Set before the picture is added, so a second call does nothing even if the first one failed.
    m_captionPictureCreated = true;
    // This picture belongs to the control itself, whereas CreateEdgePictures adds its three to the
    // host. The cast gives null if the result is no picture box.
    m_picT = dynamic_cast<PictureBox*>(ControlsAdd(QStringLiteral("VB.PictureBox"), QStringLiteral("VLPicT")));
    if (!m_picT)
        return;
    // Its own events are the control's, before the frame's handling of the same message.
    m_picT->MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { MouseDown.raise(b, s, x, y); });
    m_picT->MouseMove.connect([this](int16_t b, int16_t s, float x, float y) { MouseMove.raise(b, s, x, y); });
    m_picT->MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { MouseUp.raise(b, s, x, y); });
    m_picT->Click.connect([this] { Click.raise(); });
    m_picT->DblClick.connect([this] { DblClick.raise(); });
    PrepareFramePicture(m_picT, true, true);
}

void USForm::PrepareFramePicture(PictureBox* picture, bool Visible, bool AlignTop)
{
    if (!picture)
        return;
    // Drawing code takes ScaleWidth and ScaleHeight as pixel counts, which this mode and the
    // missing border make true.
    picture->surface().setScaleMode(ScaleMode::Pixels);
    picture->setBorderStyle(0);
    // Keeps what is drawn in a persistent bitmap, so the frame survives being covered without a
    // new drawing pass.
    picture->surface().setAutoRedraw(true);
    picture->setVisible(Visible);
    picture->setTabStop(false);
    if (AlignTop)
        picture->setAlign(AlignMode::Top);
    picture->ZOrder(0);
}

void USForm::RestyleHostWindow(Form* Host, bool Force)
{
    if (!m_inRunMode || !Host)
        return;
    // Pending events run further down and may end the control. This copy of the flag can still be
    // read then, when the members cannot.
    const std::shared_ptr<bool> alive = m_alive;
    SetParentScaleMode(true);
    const plat::HWND window = Host->hWnd();
    // Without Force the window is restyled only if it has a menu or its border style is not 0.
    if (Force || plat::GetMenu(window) != 0 || Host->BorderStyle() != 0) {
        const plat::LONG_PTR style = plat::GetWindowLongPtr(window, plat::GWL_STYLE);
        // Only the bits in the mask are cleared; the rest of the style stays as it was.
        plat::SetWindowLongPtr(window, plat::GWL_STYLE, style & ~plat::LONG_PTR(0x00C70000));
        styleHostSizing();
        // The host gives up the height of the caption picture. This applies only to a host in its
        // normal state and not to a forced restyle.
        if (m_autoRedraw && !Force && Host->WindowState() == 0 && m_picT)
            Host->Move(Host->Left(), Host->Top(), Host->Width(), Host->Height() - m_picT->Height());
        if (!pump() || !*alive)
            return;
    }
    SetParentScaleMode(false);
}

void USForm::CreateEdgePictures()
{
    Form* h = host();
    if (!h)
        return;
    // The host is restyled before the edges are added to it.
    RestyleHostWindow(h, false);
    PictureBox* edges[3] = {};
    const char* names[3] = {"VLPicL", "VLPicR", "VLPicB"};
    for (int i = 0; i < 3; ++i) {
        edges[i] = dynamic_cast<PictureBox*>(h->ControlsAdd(QStringLiteral("VB.PictureBox"), QString::fromLatin1(names[i])));
        // The members are set only once all three pictures exist, so a failure leaves none of them
        // pointing to a partial set.
        if (!edges[i])
            return;
    }
    m_picL = edges[0];
    m_picR = edges[1];
    m_picB = edges[2];
    for (PictureBox* edge : edges)
        PrepareFramePicture(edge, true, false);
    Extender().ZOrder();
    Extender().setAlign(AlignMode::Top);
    // Comes last, because subscribing needs the window handles of the edges.
    SubscribeFrameMessages();
}

void USForm::LayoutFrameEdges()
{
    Form* h = host();
    // The sizes come from the host's WM_SIZE and WM_PAINT; while either is 0 there is nothing to
    // lay out.
    if (!m_inRunMode || !h || h->WindowState() == 1 || !m_frameBuilt || m_hostWidthTwips == 0 || m_hostHeightTwips == 0)
        return;
    const int a = m_hostActive ? 1 : 0;
    const OleColor fill = a ? m_backColor : m_backColorDisabled;
    const OleColor line = m_hostActive ? m_borderColor : m_borderColorDisabled;
    const int16_t b = BitmapThemeBase();
    const int32_t W = roundTwips(m_hostWidthTwips);
    const int32_t H = roundTwips(m_hostHeightTwips);
    const int wPx = twipsToPixels(W);
    const int hPx = twipsToPixels(H);
    // Stretches the bitmap over the whole given size; an edge or resource that is absent is
    // skipped.
    auto piece = [](PictureBox* edge, int32_t id, int width, int height) {
        if (edge && LoadResPicture(id))
            edge->surface().PaintPicture(LoadResPicture(id), 0, 0, static_cast<float>(width), static_cast<float>(height));
    };
    if (!SetParentScaleMode(true)) {
        // Only the look: the edges stay where they are.
        if (b) {
            piece(m_picL, b + 20 + a, 3, hPx);
            piece(m_picR, b + 40 + a, 3, hPx);
            piece(m_picB, b + 30 + a, wPx, 3);
        } else {
            for (PictureBox* edge : {m_picL, m_picR, m_picB})
                if (edge)
                    edge->surface().setBackColor(fill);
        }
        return;
    }
    if (m_picR && m_picL && m_picB) {
        // A base other than 0 means a bitmap theme, with edges 3 pixels wide. For an active host
        // in theme 0 the bitmaps are 121 left, 141 right and 131 bottom.
        if (b) {
            m_picL->Cls();
            m_picL->Move(0, 0, px(3), H);
            // The height is read after the move, so the bitmap is stretched to the new size.
            piece(m_picL, b + 20 + a, 3, m_picL->surface().heightPixels());
            m_picR->Cls();
            m_picR->Move(W - px(3), 0, px(3), H);
            piece(m_picR, b + 40 + a, 3, m_picR->surface().heightPixels());
            m_picB->Cls();
            m_picB->Move(px(1), H - px(3), W - px(2), px(3));
            piece(m_picB, b + 30 + a, wPx, 3);
        } else {
            const int bw = m_borderWidth;
            // The bottom edge starts one pixel in and is two pixels narrower than the host, which
            // leaves the outer column on each side to the side edges.
            m_picB->Move(px(1), H - px(bw), W - px(2), px(bw));
            m_picB->surface().setBackColor(fill);
            m_picL->Move(0, 0, px(bw), H);
            m_picL->surface().setBackColor(fill);
            m_picR->Move(W - px(bw), 0, px(bw), H);
            m_picR->surface().setBackColor(fill);
            // A band in the caption colour with a border line on its outer and inner side.
            DrawingSurface& sb = m_picB->surface();
            DrawingSurface& sl = m_picL->surface();
            DrawingSurface& sr = m_picR->surface();
            const float bwid = sb.ScaleWidth(), bh = sb.ScaleHeight();
            sb.Line(0, bh - 1, bwid, bh - 1, line);
            // The inner line has to meet those of the side edges. With a border of 4 the left one
            // is in host column 3, which is column 2 here because this picture starts at host
            // column 1.
            sb.Line(sl.ScaleWidth() - 2, 0, bwid - sr.ScaleWidth() + 2, 0, line);
            sl.Line(0, 0, 0, sl.ScaleHeight(), line);
            sl.Line(sl.ScaleWidth() - 1, 0, sl.ScaleWidth() - 1, sl.ScaleHeight(), line);
            // The right edge mirrors the left: its outer line is in the last column and its inner
            // line in column 0.
            sr.Line(sr.ScaleWidth() - 1, 0, sr.ScaleWidth() - 1, sr.ScaleHeight(), line);
            sr.Line(0, 0, 0, sr.ScaleHeight(), line);
        }
    }
    SetParentScaleMode(false);
}

void USForm::BuildCornerRegion()
{
    if (!m_inRunMode || (m_theme != 0 && m_theme != 1) || !host() || !m_picT)
        return;
    SetParentScaleMode(true);
    const int w = m_picT->surface().widthPixels();
    // Uses the stored host height, so the size must have been read before the caption is painted.
    const int h = twipsToPixels(m_hostHeightTwips);
    // The rectangle less a stair at each top corner: four pixels in row 0,
    // two in row 1, one in rows 2 and 3.
    const plat::HRGN region = plat::CreateRectRgn(0, 0, w, h);
    // Right and bottom are exclusive, and the last three cuts mirror the first three. The
    // overlapping cuts together form the stair: in row 1 only the 2 by 2 square reaches column 1.
    const plat::RECT cuts[] = {{0, 0, 2, 2}, {0, 0, 1, 4}, {0, 0, 4, 1}, {w - 2, 0, w, 2}, {w - 4, 0, w, 1}, {w - 1, 0, w, 4}};
    for (const plat::RECT& cut : cuts) {
        const plat::HRGN piece = plat::CreateRectRgn(cut.left, cut.top, cut.right, cut.bottom);
        plat::CombineRgn(region, region, piece, plat::RGN_DIFF);
        plat::DeleteObject(piece);
    }
    // The shape is passed on as a copy of the region's data, so the handle stays with this method
    // and is deleted below. If it cannot be read, the window keeps the region it had.
    if (const std::optional<plat::Region> shape = plat::GetRegion(region))
        plat::SetWindowRgn(m_hWnd, &*shape, true);
    plat::DeleteObject(region);
    SetParentScaleMode(false);
}

void USForm::RedrawFrame()
{
    if (!host() || host()->WindowState() == 1 || !m_frameBuilt)
        return;
    // State 0 paints the bar without a hot button; a later hit test brings the hot look back.
    int16_t state = 0;
    PaintCaptionBar(state);
    LayoutFrameEdges();
}

void USForm::ReadWorkArea()
{
    plat::RECT area;
    // If the query fails, the last known area stays in use.
    if (plat::SystemParametersInfo(plat::SPI_GETWORKAREA, 0, &area, 0))
        m_workArea = area;
}

void USForm::FullScreen(bool Maximize)
{
    Form* h = host();
    if (!m_inRunMode || !h)
        return;
    SetParentScaleMode(true);
    ReadWorkArea();
    // A local copy, because moving the host can bring a WM_GETMINMAXINFO, whose handling reads
    // m_workArea anew.
    const plat::RECT area = m_workArea;
    // The work area itself: a panel on the left or top keeps its place.
    if (h->WindowState() == 0)
        h->Move(px(area.left), px(area.top), px(area.width()), px(area.height()));
    SetParentScaleMode(false);
    // Sent after the move, so the size the host returns to from maximised is the work area too.
    if (Maximize)
        plat::SendMessage(m_hWnd, plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE, 0);
    RedrawFrame();
}

void USForm::FadeInHost()
{
    // Showing the host sizes it, and a size change starts the fade: one at a time.
    if (!modMain::IsNT() || !m_fadeIn || !m_hWnd || m_fadingIn)
        return;
    m_fadingIn = true;
    const std::shared_ptr<bool> alive = m_alive;
    fadeInSteps();
    // The events run during the fade may have ended the control, and then the flag must not be
    // written.
    if (*alive)
        m_fadingIn = false;
}

void USForm::fadeInSteps()
{
    // The loop works on this copy and so touches no members between its steps.
    const plat::HWND window = m_hWnd;
    plat::ShowWindow(window, plat::SW_HIDE);
    for (int alpha = 1; alpha <= 255; ++alpha) {
        // The opacity call works only on a layered window, so the style bit is set again before
        // each step.
        plat::SetWindowLongPtr(window, plat::GWL_EXSTYLE, plat::GetWindowLongPtr(window, plat::GWL_EXSTYLE) | plat::WS_EX_LAYERED);
        plat::SetLayeredWindowAttributes(window, 0, static_cast<uint8_t>(alpha), plat::LWA_ALPHA);
        // Shows the window without activating it.
        plat::ShowWindow(window, plat::SW_SHOWNA);
        // Pending events run between steps but not after the last, so a completed fade ends at
        // full opacity.
        if (alpha != 255 && !pump())
            return;
    }
}

void USForm::FadeOutHost()
{
    if (!modMain::IsNT() || !m_fadeOut || !m_hWnd)
        return;
    const plat::HWND window = m_hWnd;
    for (int i = 1; i <= 255; ++i) {
        plat::SetWindowLongPtr(window, plat::GWL_EXSTYLE, plat::GetWindowLongPtr(window, plat::GWL_EXSTYLE) | plat::WS_EX_LAYERED);
        // Opacity runs from 254 down to 0. The window ends up invisible but is not hidden or
        // closed here.
        plat::SetLayeredWindowAttributes(window, 0, static_cast<uint8_t>(255 - i), plat::LWA_ALPHA);
        if (i != 255 && !pump())
            return;
    }
}

} // namespace vellumark
