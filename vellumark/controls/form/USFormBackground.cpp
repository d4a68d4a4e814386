// USForm's services to its host: the background gradient, the delayed close
// with its fade, translucency and centring.

#include "vellumark/controls/form/USForm.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/gdi/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/modGraphics.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// The upper bound is tested first, so with crossed bounds a value above High gives High.
// PaintVerticalGradient uses this to keep its end coordinates from falling below its start
// coordinates.
float ClampSingle(float Value, int32_t Low, int32_t High)
{
    if (Value > static_cast<float>(High))
        return static_cast<float>(High);
    if (Value < static_cast<float>(Low))
        return static_cast<float>(Low);
    return Value;
}

struct ChannelsUSFormBackground {
    int32_t r, g, b;
};

// Low bytes of the value; system colours are not translated.
ChannelsUSFormBackground SplitColor(OleColor color)
{
    // Red sits in the low byte, then green, then blue: the default gradient colour 16382457 splits
    // into 249, 249, 249. ComposeColor puts the channels back in the same order.
    const auto c = static_cast<int64_t>(static_cast<int32_t>(color));
    return {static_cast<int32_t>(c & 0xFF), static_cast<int32_t>((c / 256) & 0xFF), static_cast<int32_t>((c / 65536) & 0xFF)};
}

OleColor ComposeColor(int32_t r, int32_t g, int32_t b)
{
    return static_cast<OleColor>(r + g * 256 + b * 65536);
}

void DrawGradientLine(plat::HDC dc, int32_t x1, int32_t y, int32_t x2, OleColor color)
{
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, static_cast<plat::COLORREF>(modGraphics::OleColorToRGB(color)));
    const plat::HGDIOBJ previous = plat::SelectObject(dc, pen);
    // LineTo leaves out its end point, so the row covers x1 to x2 - 1; with x2 equal to the width
    // in pixels, that is exactly the full row.
    plat::MoveToEx(dc, x1, y, nullptr);
    plat::LineTo(dc, x2, y);
    // The old pen must go back into the device context first, because GDI cannot properly delete a
    // pen that is still selected.
    plat::SelectObject(dc, previous);
    plat::DeleteObject(pen);
}

} // namespace

void USForm::DrawGradient()
{
    // The scale mode switch is tested last, so no early return leaves the parent switched without
    // the matching call with false.
    if (!m_inRunMode || !SetParentScaleMode(true))
        return;
    float middle = 50;
    PaintVerticalGradient(m_gradientColor1, m_gradientColor2, middle, 0, 0, -1, -1);
    SetParentScaleMode(false);
}

// Repaints only when the host's size differs from the last size painted here. DrawGradient neither
// checks nor updates that size, so it is the one to call after a colour change.
void USForm::RefreshGradient()
{
    Form* h = host();
    if (!m_inRunMode || !m_useGradient || !h || !SetParentScaleMode(true))
        return;
    if (h->Width() != m_lastGradientWidth || h->Height() != m_lastGradientHeight) {
        m_lastGradientWidth = h->Width();
        m_lastGradientHeight = h->Height();
        float middle = 50;
        PaintVerticalGradient(m_gradientColor1, m_gradientColor2, middle, 0, 0, -1, -1);
    }
    SetParentScaleMode(false);
}

void USForm::PaintVerticalGradient(OleColor Color1, OleColor Color2, float& Middle, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    Form* h = host();
    if (!h || !m_picGrad)
        return;
    // As tall as the host (and as wide: the hidden picture takes no part in docking).
    m_picGrad->Move(0, 0, h->Width(), h->Height());
    // An end coordinate of -1 stands for the host's full size, converted from twips to pixels.
    if (X2 == -1)
        X2 = plat::roundToInt32Saturated(h->Width() / double(TwipsPerPixel));
    if (Y2 == -1)
        Y2 = plat::roundToInt32Saturated(h->Height() / double(TwipsPerPixel));
    X2 = static_cast<int32_t>(ClampSingle(static_cast<float>(X2), X1, X2));
    Y2 = static_cast<int32_t>(ClampSingle(static_cast<float>(Y2), Y1, Y2));
    Middle = ClampSingle(Middle, 0, 100);
    const ChannelsUSFormBackground c1 = SplitColor(Color1);
    const ChannelsUSFormBackground c2 = SplitColor(Color2);
    // The halfway colour is the average of both ends: channels 100 and 200 give 150. Middle moves
    // the row where this colour falls, not the colour itself.
    const ChannelsUSFormBackground mid{plat::roundToInt32Saturated((c2.r - c1.r) * 0.5 + c1.r), plat::roundToInt32Saturated((c2.g - c1.g) * 0.5 + c1.g),
                       plat::roundToInt32Saturated((c2.b - c1.b) * 0.5 + c1.b)};
    // With Middle 50, Y1 0 and Y2 300, pos is 149.5: rows 0 to 149 run from the first colour to
    // the halfway one, and rows 150 to 300 run on to the second.
    float pos = Middle * static_cast<float>(Y2 - Y1 - 1) / 100.0f + static_cast<float>(Y1);
    // A zero here, as with Y1 0 and Y2 1, would make the first row divide zero by zero.
    if (pos == 0)
        pos = 1;
    const plat::HDC dc = m_picGrad->hDC();
    for (int32_t y = Y1; y <= Y2; ++y) {
        ChannelsUSFormBackground row;
        if (static_cast<float>(y) <= pos) {
            const float t = static_cast<float>(y) / pos;
            row = {plat::roundToInt32Saturated(t * static_cast<float>(mid.r - c1.r) + static_cast<float>(c1.r)),
                   plat::roundToInt32Saturated(t * static_cast<float>(mid.g - c1.g) + static_cast<float>(c1.g)),
                   plat::roundToInt32Saturated(t * static_cast<float>(mid.b - c1.b) + static_cast<float>(c1.b))};
        } else {
            const float t = (static_cast<float>(y) - pos) / (static_cast<float>(Y2) - pos);
            row = {plat::roundToInt32Saturated(t * static_cast<float>(c2.r - mid.r) + static_cast<float>(mid.r)),
                   plat::roundToInt32Saturated(t * static_cast<float>(c2.g - mid.g) + static_cast<float>(mid.g)),
                   plat::roundToInt32Saturated(t * static_cast<float>(c2.b - mid.b) + static_cast<float>(mid.b))};
        }
        const OleColor color = ComposeColor(row.r, row.g, row.b);
        // A line with equal ends draws nothing, so a range of zero width needs a single point.
        if (X1 == X2)
            m_picGrad->surface().PSet(static_cast<float>(X1), static_cast<float>(y), color);
        else
            DrawGradientLine(dc, X1, y, X2, color);
    }
    // The rows were drawn on the hidden picture; only this step makes them the host's background.
    h->setPicture(m_picGrad->Image());
}

void USForm::TimerUnload_Timer()
{
    // Stopping the timer first makes this a single shot, so the close is not started again by a
    // later tick.
    if (m_timerUnload)
        m_timerUnload->setEnabled(false);
    Form* h = host();
    if (!h)
        return;
    // The fade and the unload can end this control's life. The local copy keeps the flag readable
    // after that, and no member may be touched until it has been checked again.
    const std::shared_ptr<bool> alive = m_alive;
    const plat::HWND window = m_hWnd;
    if (m_frameBuilt)
        FadeOutHost();
    if (!*alive || !h->isLoaded())
        return;
    if (h->Unload(vbFormCode) || !*alive)
        return;
    // The host stays: it is seen again at full opacity, and the frame works again.
    if (m_fadeOut && plat::IsWindow(window))
        plat::SetLayeredWindowAttributes(window, 0, 255, plat::LWA_ALPHA);
    m_inRunMode = Ambient().UserMode;
    SubscribeHostMessages();
    SubscribeFrameMessages();
}

void USForm::TranslucentForm(uint8_t TranslucentLevel)
{
    if (host())
        modMain::SetWindowAlpha(host()->hWnd(), TranslucentLevel);
}

void USForm::CenterOnScreen(Form* objForm, int32_t lLeft, int32_t lTop)
{
    // A minimised or maximised form is left where it is; only the normal state, 0, is moved.
    if (!objForm || objForm->WindowState() != 0)
        return;
    // A screen 12000 twips high and a form of 6000 give 3000, to which lTop is added; a negative
    // offset shifts up, or left for lLeft.
    const int32_t top = plat::roundToInt32Saturated((Screen().Height() - objForm->Height()) / 2.0) + lTop;
    const int32_t left = plat::roundToInt32Saturated((Screen().Width() - objForm->Width()) / 2.0) + lLeft;
    objForm->Move(left, top);
}

void USForm::CenterOnScreenEx()
{
    Form* h = host();
    if (!h || h->WindowState() != 0)
        return;
    plat::RECT area;
    if (!plat::SystemParametersInfo(plat::SPI_GETWORKAREA, 0, &area, 0))
        return;
    // Centred in the work area itself: a panel at the top or left is left free.
    const double left = ScaleX(static_cast<float>(area.left), ScaleMode::Pixels, ScaleMode::Twips);
    const double top = ScaleY(static_cast<float>(area.top), ScaleMode::Pixels, ScaleMode::Twips);
    const double width = ScaleX(static_cast<float>(area.width()), ScaleMode::Pixels, ScaleMode::Twips);
    const double height = ScaleY(static_cast<float>(area.height()), ScaleMode::Pixels, ScaleMode::Twips);
    const ScaleMode saved = h->scaleMode();
    h->setScaleMode(ScaleMode::Pixels);
    // In pixel terms, a work area starting at 40 and 1040 high puts a host 640 high at 40 + (1040
    // - 640) / 2 = 240.
    h->Move(plat::roundToInt32Saturated(left + (width - h->Width()) / 2), plat::roundToInt32Saturated(top + (height - h->Height()) / 2));
    // The host's own scale mode is put back, so its code keeps the coordinates it had chosen.
    h->setScaleMode(saved);
}

} // namespace vellumark
