// The display properties of the alpha image control: each assignment checks
// its value, updates the picture, the render cache, the hit shape or the
// shadow as far as it needs, repaints and announces the change.

#include <cmath>
#include <cstdlib>

#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"

namespace vellumark {

// Brings the render cache and the hit shape in line with changed pixels. BuildHitRegion runs here
// only when BuildRenderCache returns false. The setters that alter the mask, the mirroring or the
// angle call this before they repaint.
void ZIDurirIdodi::rebuild()
{
    if (!BuildRenderCache(false, true))
        BuildHitRegion();
}

void ZIDurirIdodi::AutoRedraw(bool value)
{
    if (value == AutoRedraw())
        return;
    // Flipping the bit is right only because the test above has shown that the value differs. In
    // user mode the cache bit flips along with it, so both must change together here. When caching
    // ends, the cached picture is dropped at once, since BuildHitRegion takes any m_cacheDib it
    // finds as usable.
    m_props ^= propAutoRedraw;
    if (m_userMode) {
        m_props ^= propCacheActive;
        if (!(m_props & propCacheActive))
            m_cacheDib.reset();
    }
    PropertyChanged(QStringLiteral("AutoRedraw"));
}

void ZIDurirIdodi::HitTest(int32_t value)
{
    // 0 takes the whole control, 1 the bounding box of the picture's region, 2 and 3 the region
    // itself in two styles. Other values are ignored without an announcement.
    if (value < 0 || value > 3 || value == m_hitTest)
        return;
    m_hitTest = value;
    BuildHitRegion();
    PropertyChanged(QStringLiteral("HitTest"));
}

void ZIDurirIdodi::MaskColor(int32_t value)
{
    // Only mode 1 masks by this property, as modes 2 to 5 take their colour from a corner pixel.
    // In those modes, or with no mask applied, the value is just stored for later.
    if (m_maskApplied && m_maskUsed == 1) {
        RemoveMask();
        // The pixels of an inverted picture hold inverted colours, so the colour to look for is
        // inverted too: 0x00FF00 is searched as 0xFF00FF. The applied colour is remembered below
        // as it was given, not inverted.
        applyMask(static_cast<plat::COLORREF>(ResolveColor(value) ^ (InversedImage() ? 0xFFFFFF : 0)));
        m_appliedMaskColor = value;
        rebuild();
        repaint();
    }
    m_maskColor = value;
    PropertyChanged(QStringLiteral("MaskColor"));
}

void ZIDurirIdodi::MaskUsed(int32_t value)
{
    if (value < 0 || value > 5 || value == m_maskUsed)
        return;
    // The checkerboard is the placeholder for an absent picture, so it takes no mask and
    // m_maskUsed keeps its value.
    if (m_dib->ImageType() == ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        return;
    // The old mask has to come off before a corner is read, or the pixel could be one that the old
    // mask had already changed.
    if (m_maskApplied)
        RemoveMask();
    if (value != 0) {
        int32_t alpha = 0;
        const int32_t w = m_dib->Width(), h = m_dib->Height();
        int32_t pixel = 0;
        // Modes 2 to 5 each read one corner. For a picture of 64 by 48, mode 5 reads pixel (63,
        // 47).
        switch (value) {
        case 1: m_appliedMaskColor = m_maskColor; break;
        case 2: pixel = m_dib->GetPixel(0, 0, alpha); break;
        case 3: pixel = m_dib->GetPixel(w - 1, 0, alpha); break;
        case 4: pixel = m_dib->GetPixel(0, h - 1, alpha); break;
        default: pixel = m_dib->GetPixel(w - 1, h - 1, alpha); break;
        }
        m_maskApplied = true;
        int32_t clear = 0;
        if (value == 1) {
            clear = ResolveColor(m_maskColor) ^ (InversedImage() ? 0xFFFFFF : 0);
        } else {
            clear = pixel;
            // The pixel was read from the picture as it stands, so it can be searched for
            // directly. For the record it is turned back to the colour before inversion: 0x102030
            // from an inverted picture is kept as 0xEFDFCF.
            m_appliedMaskColor = InversedImage() ? (pixel ^ 0xFFFFFF) : pixel;
        }
        applyMask(static_cast<plat::COLORREF>(clear));
    } else {
        m_maskApplied = false;
    }
    rebuild();
    repaint();
    m_maskUsed = value;
    PropertyChanged(QStringLiteral("MaskUsed"));
}

void ZIDurirIdodi::InversedImage(bool value)
{
    // Leaving early matters here, because the inversion works on the held pixels themselves and a
    // second one for the same value would turn them back.
    if (value == InversedImage())
        return;
    m_props ^= propInversedImage;
    m_dib->MakeImageInverse();
    PropertyChanged(QStringLiteral("InversedImage"));
    BuildRenderCache(false, false);
    repaint();
}

void ZIDurirIdodi::AutoSize(bool value)
{
    if (value == AutoSize())
        return;
    m_props ^= propAutoSize;
    RefreshLayout();
    PropertyChanged(QStringLiteral("AutoSize"));
}

void ZIDurirIdodi::ScaleMethod(int32_t value)
{
    if (value == m_scaleMethod)
        return;
    m_scaleMethod = value;
    RefreshLayout();
    PropertyChanged(QStringLiteral("Stretch"));
}

void ZIDurirIdodi::StretchQuality(bool value)
{
    if (value == StretchQuality())
        return;
    m_props ^= propStretchQuality;
    m_dib->HighQualityInterpolation(value);
    repaint();
    PropertyChanged(QStringLiteral("StretchQuality"));
}

void ZIDurirIdodi::Opacity(int32_t value)
{
    // 0 stays 0; other values lose their sign and are taken modulo 100, with a remainder of 0 read
    // as 100. So 150 gives 50, -30 gives 30, and both 100 and 200 give 100. The absolute value is
    // taken in 64 bits because that of INT32_MIN does not fit in 32. An unchanged value is
    // announced and repainted as well.
    if (value != 0) {
        value = static_cast<int32_t>(std::llabs(static_cast<int64_t>(value)) % 100);
        if (value == 0)
            value = 100;
    }
    m_opacity = value;
    PropertyChanged(QStringLiteral("Opacity"));
    repaint();
}

void ZIDurirIdodi::Mirror(int32_t value)
{
    if (value < 0 || value > 3)
        return;
    // ApplyMirror runs while m_mirror still holds the previous setting, so the two lines must keep
    // this order.
    ApplyMirror(value);
    m_mirror = value;
    rebuild();
    repaint();
    PropertyChanged(QStringLiteral("Mirror"));
}

void ZIDurirIdodi::KeepOriginalFormat(bool value)
{
    if (value == KeepOriginalFormat())
        return;
    m_props ^= propKeepOriginalFormat;
    PropertyChanged(QStringLiteral("KeepOriginalFormat"));
}

void ZIDurirIdodi::grayScale(int32_t value)
{
    // The formula is stored one lower than the property: 0 becomes -1 and 8 becomes 7. Drawing
    // casts the stored number to ENUM_GRAY_SCALE_FORMULAS, so both sides have to keep this shift.
    if (value < 0 || value > 8 || value - 1 == m_grayFormula)
        return;
    m_grayFormula = value - 1;
    repaint();
    PropertyChanged(QStringLiteral("GrayScale"));
}

void ZIDurirIdodi::RotateEnabled(bool value)
{
    if (value == RotateEnabled())
        return;
    m_props ^= propRotateEnabled;
    RefreshLayout();
    PropertyChanged(QStringLiteral("RotateEnabled"));
}

void ZIDurirIdodi::Rotation(int32_t value)
{
    // 450 becomes 90 and -450 becomes -90. As the sign stays, -90 and 270 count as different
    // values.
    value %= 360; // keeps the sign, as the runtime's Mod does
    if (value == m_rotation)
        return;
    m_rotation = value;
    // With rotation switched off the angle is only remembered, with no repaint and no
    // announcement.
    if (!RotateEnabled())
        return;
    rebuild();
    repaint();
    PropertyChanged(QStringLiteral("Rotation"));
}

// In user mode an enabled control is registered with the shared tracker, and a disabled one stops
// its poll and then leaves. The tag is cleared along with the timer because setPollTimer sets it
// to mark a running poll. The hit shape is rebuilt since BuildHitRegion treats a disabled control
// as a plain rectangle.
void ZIDurirIdodi::enabledChanged()
{
    if (m_userMode) {
        if (Enabled()) {
            if (m_crossTalk)
                m_crossTalk->AddRef(this);
        } else {
            if (pollTimerRunning()) {
                killPollTimer();
                setTag(QString());
            }
            if (m_crossTalk)
                m_crossTalk->RemoveRef(this);
        }
        BuildHitRegion();
    }
    PropertyChanged(QStringLiteral("Enabled"));
}

void ZIDurirIdodi::ShadowEnabled(bool value)
{
    if (value == ShadowEnabled())
        return;
    m_props ^= propShadowEnabled;
    BuildShadow();
    PropertyChanged(QStringLiteral("ShadowEnabled"));
    repaint();
}

void ZIDurirIdodi::ShadowColor(int32_t value)
{
    if (value == m_shadowColor)
        return;
    m_shadowColor = value;
    BuildShadow();
    PropertyChanged(QStringLiteral("ShadowColor"));
    repaint();
}

void ZIDurirIdodi::ShadowOffsetX(int32_t value)
{
    if (value == m_shadowOffsetX)
        return;
    m_shadowOffsetX = value;
    // An offset only moves the finished shadow, so a repaint is enough and BuildShadow is not
    // needed. Colour and depth do need it.
    if (ShadowEnabled())
        repaint();
    PropertyChanged(QStringLiteral("ShadowOffsetX"));
}

void ZIDurirIdodi::ShadowOffsetY(int32_t value)
{
    if (value == m_shadowOffsetY)
        return;
    m_shadowOffsetY = value;
    if (ShadowEnabled())
        repaint();
    PropertyChanged(QStringLiteral("ShadowOffsetY"));
}

void ZIDurirIdodi::ShadowDepth(int32_t value)
{
    if (value < 0 || value > 10 || value == m_shadowDepth)
        return;
    m_shadowDepth = value;
    BuildShadow();
    PropertyChanged(QStringLiteral("ShadowDepth"));
    repaint();
}

void ZIDurirIdodi::ShadowOpacity(int32_t value)
{
    if (value < 0 || value > 100 || value == m_shadowOpacity)
        return;
    m_shadowOpacity = value;
    if (ShadowEnabled())
        repaint();
    PropertyChanged(QStringLiteral("ShadowOpacity"));
}

void ZIDurirIdodi::MousePointer(int32_t value)
{
    // The range test keeps the cast from changing the number: 70000 would otherwise arrive as
    // 4464.
    if (value >= INT16_MIN && value <= INT16_MAX)
        setMousePointer(static_cast<int16_t>(value));
    PropertyChanged(QStringLiteral("MousePointer"));
}

void ZIDurirIdodi::MouseIcon(const plat::forms::PictureRef& value)
{
    setMouseIcon(value);
    PropertyChanged(QStringLiteral("MouseIcon"));
}

void ZIDurirIdodi::OLEDropMode(int32_t value)
{
    if (value >= INT16_MIN && value <= INT16_MAX)
        setOLEDropMode(static_cast<int16_t>(value));
    PropertyChanged(QStringLiteral("OLEDropMode"));
}

void ZIDurirIdodi::IntensityOffset(float value)
{
    // The test is written as a negated range so that NaN is refused too, since every ordered
    // comparison with NaN is false.
    if (!(value >= -100.0f && value <= 100.0f) || value == m_intensityOffset)
        return;
    m_intensityOffset = value;
    PropertyChanged(QStringLiteral("Intensity"));
    repaint();
}

// ---- Methods ----

void ZIDurirIdodi::Refresh()
{
    // The mouse and drag events convert their coordinates with this stored scale mode, so a change
    // of the container's mode reaches them after a Refresh.
    m_containerScaleMode = readContainerScaleMode();
    repaint();
}

void ZIDurirIdodi::OffsetShadow(int32_t& x, int32_t& y)
{
    // Both offsets are set with a single repaint, and unlike the two property setters this
    // announces nothing.
    m_shadowOffsetX = x;
    m_shadowOffsetY = y;
    if (ShadowEnabled())
        repaint();
}

void ZIDurirIdodi::OffsetImage(bool SetOffsets, int32_t& x, int32_t& y, int32_t& ShadowX, int32_t& ShadowY)
{
    // Without SetOffsets the call is a query: the arguments are overwritten with the current
    // offsets and nothing is drawn.
    if (!SetOffsets) {
        x = m_layout.imgOffsetX;
        y = m_layout.imgOffsetY;
        ShadowX = m_shadowOffsetX;
        ShadowY = m_shadowOffsetY;
        return;
    }
    // The hit shape moves by the change of the offsets, so it follows the drawing.
    const int32_t dx = x - m_layout.imgOffsetX, dy = y - m_layout.imgOffsetY;
    m_layout.imgOffsetX = x;
    m_layout.imgOffsetY = y;
    // A shadow argument of 0 means keep the present offset. OffsetShadow and the two properties do
    // accept 0.
    if (ShadowX != 0)
        m_shadowOffsetX = ShadowX;
    if (ShadowY != 0)
        m_shadowOffsetY = ShadowY;
    // Moving the image from offset 5 to 8 shifts the shape by 3. With hit test 0 the rectangle
    // covers the whole control and stays where it is.
    if (m_hitRegion)
        plat::OffsetRgn(m_hitRegion, dx, dy);
    else if (m_userMode && m_hitTest != 0)
        m_hitRect = {m_hitRect.left + dx, m_hitRect.top + dy, m_hitRect.right + dx, m_hitRect.bottom + dy};
    repaint();
}

bool ZIDurirIdodi::isMouseOver() const
{
    if (!Enabled() || !m_crossTalk)
        return false;
    // The tracker holds ICrossComm pointers, so this control is compared through that same base.
    return m_crossTalk->CapturedControl() == static_cast<const ICrossComm*>(this);
}

bool ZIDurirIdodi::GDIplusInitialized() const
{
    return m_crossTalk && m_crossTalk->gdiToken() != 0;
}

bool ZIDurirIdodi::GDIplusEnabled() const
{
    return m_dib && m_dib->isGDIplusEnabled();
}

} // namespace vellumark
