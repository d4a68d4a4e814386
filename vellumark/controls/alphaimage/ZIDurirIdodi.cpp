/*
 * Shows a picture in a windowless control, with optional mirroring, mask colour, inversion,
 * scaling, rotation, opacity and drop shadow. Mirror, mask and inversion change the pixels of
 * m_dib itself, in that order, and saving a bitmap undoes them for a moment. Scale and angle leave
 * m_dib alone: a resize works out m_layout from them, then rebuilds the render cache, the hit
 * region and the shadow, and painting reads the results. A negative imgWidth marks a layout in
 * progress and holds off nested resizes and paints. Code that may run messages checks a life token
 * afterwards, since the control can be destroyed meanwhile.
 */
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ControlCollection.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "vellumark/controls/alphaimage/pages/ppgAlphaImage.h"

namespace vellumark {

using plat::forms::PropertyBag;

namespace {

// Runs during static initialisation and gives the registry a factory under the class name, so that
// forms can create the control by name.
const bool registeredZIDurirIdodi = plat::forms::ControlRegistry::global().add(QString::fromLatin1(ZIDurirIdodi::ClassName),
                                                                   [] { return std::make_unique<ZIDurirIdodi>(); });

constexpr plat::COLORREF checkerLight = 0xFFFFFF;
constexpr plat::COLORREF checkerDark = 0xC0C0C0;

} // namespace

ZIDurirIdodi::ZIDurirIdodi() : m_dib(std::make_unique<c32bppDIB>())
{
    (void)registeredZIDurirIdodi;
}

bool ZIDurirIdodi::ShowPropertyPage()
{
    // The page is built at the first call and kept, so later calls reopen the same object.
    if (!m_page)
        m_page = std::make_unique<ppgAlphaImage>();
    return m_page->open({this});
}

ZIDurirIdodi::~ZIDurirIdodi()
{
    // Terminate normally did all of it; a control never sited still lets go here.
    killPollTimer();
    killFadeTimer();
    // Terminate sets m_hitRegion to 0 and drops m_crossTalk, so after a normal end both tests fail
    // and nothing is released twice.
    if (m_hitRegion)
        plat::DeleteObject(m_hitRegion);
    if (m_crossTalk)
        m_crossTalk->RemoveRef(this);
}

int32_t ZIDurirIdodi::ResolveColor(int32_t colour)
{
    // A set high bit makes the value negative and marks a system colour, whose index is the low
    // byte: 0x8000000F asks GetSysColor for index 15. Other values are already plain colours and
    // pass through.
    if (colour < 0)
        return static_cast<int32_t>(plat::GetSysColor(colour & 0xFF));
    return colour;
}

// ---- Lifecycle ----

void ZIDurirIdodi::UserControl_Initialize()
{
    // The picture object exists from construction on, so that no member
    // meets it missing; it is never replaced.
}

// Finds the first control of the same class in the same container and takes over its shared
// object, or makes a new one if that control has none yet. Without siblings or a match the control
// carries on with m_crossTalk unset, so users of it test for null.
void ZIDurirIdodi::JoinCrossTalk()
{
    plat::forms::ControlCollection* siblings = this->siblings();
    if (!siblings)
        return;
    ICrossComm* first = nullptr;
    for (plat::forms::Control* c : siblings->all()) {
        if (c->Container() == Container() && c->className() == className()) {
            first = dynamic_cast<ICrossComm*>(c);
            break;
        }
    }
    if (!first)
        return;
    std::shared_ptr<cCrossComm> shared = first->CrossTalkClass();
    if (!shared) {
        shared = std::make_shared<cCrossComm>();
        if (m_dib->isGDIplusEnabled())
            shared->ManageGDIToken(containerWindow());
    }
    m_crossTalk = shared;
    // Buffers that exist already get the token here; a cache or shadow built later copies it from
    // m_dib, so m_dib must have it first.
    m_dib->gdiToken(shared->gdiToken());
    if (m_cacheDib)
        m_cacheDib->gdiToken(shared->gdiToken());
    if (m_shadowDib)
        m_shadowDib->gdiToken(shared->gdiToken());
    shared->AddRef(this);
    if (m_userMode)
        m_containerHwnd = containerWindow();
}

int32_t ZIDurirIdodi::readContainerScaleMode() const
{
    if (!containerHasScaleMode())
        return 9;
    return static_cast<int32_t>(WindowlessUserControl::containerScaleMode());
}

void ZIDurirIdodi::UserControl_InitProperties()
{
    JoinCrossTalk();
    m_opacity = 100;
    m_grayFormula = -1;
    m_scaleMethod = 0;
    m_maskColor = static_cast<int32_t>(0x8000000Fu);
    // A new control starts with auto size on, whereas ReadProperties falls back to
    // propStretchQuality alone when the bag has no Props.
    m_props = propStretchQuality | propAutoSize;
    m_shadowColor = 0x404040;
    m_shadowDepth = 2;
    m_shadowOffsetX = 2;
    m_shadowOffsetY = 2;
    m_shadowOpacity = 50;
    m_dib->HighQualityInterpolation(true);
    m_containerScaleMode = readContainerScaleMode();
}

void ZIDurirIdodi::UserControl_ReadProperties(const PropertyBag& bag)
{
    // Must be set before JoinCrossTalk, which notes the container window only in user mode.
    // Joining in turn comes before the picture is loaded, so that m_dib already has its token.
    m_userMode = Ambient().UserMode;
    JoinCrossTalk();

    const QByteArray image = bag.readBytes(QStringLiteral("Image"));
    bag.ReadProperty(QStringLiteral("Scaler"), m_scaleMethod, 0);
    bag.ReadProperty(QStringLiteral("Opacity"), m_opacity, 100);
    bag.ReadProperty(QStringLiteral("Mirror"), m_mirror, 0);
    bag.ReadProperty(QStringLiteral("Angle"), m_rotation, 0);
    bag.ReadProperty(QStringLiteral("GrayScale"), m_grayFormula, -1);
    bag.ReadProperty(QStringLiteral("HitTest"), m_hitTest, 0);
    bag.ReadProperty(QStringLiteral("Props"), m_props, propStretchQuality);
    // Whether the cache is in use is a run-time state: it is cleared here whatever the bag says
    // and set again below once a picture has loaded.
    m_props &= ~propCacheActive;
    bag.ReadProperty(QStringLiteral("MaskUsed"), m_maskApplied, false);
    bag.ReadProperty(QStringLiteral("MaskColor"), m_maskColor, static_cast<int32_t>(0x8000000Fu));
    bag.ReadProperty(QStringLiteral("MaskSource"), m_maskUsed, 0);
    if (m_maskApplied)
        bag.ReadProperty(QStringLiteral("Mask"), m_appliedMaskColor, static_cast<int32_t>(0x8000000Fu));
    bool enabled = true;
    bag.ReadProperty(QStringLiteral("Enabled"), enabled, true);
    setEnabled(enabled);
    plat::forms::PictureRef icon;
    bag.ReadProperty(QStringLiteral("MIcon"), icon, plat::forms::PictureRef());
    setMouseIcon(icon);
    int16_t pointer = 0;
    bag.ReadProperty(QStringLiteral("MPointer"), pointer, int16_t(0));
    setMousePointer(pointer);
    int16_t drop = 0;
    bag.ReadProperty(QStringLiteral("OLEdrop"), drop, int16_t(0));
    setOLEDropMode(drop);
    // Method 4 is a fixed size that cannot be worked out from the control, so GetImageScales hands
    // back these stored values.
    if (m_scaleMethod == 4) {
        bag.ReadProperty(QStringLiteral("ScaleCx"), m_layout.imgWidth, 0);
        bag.ReadProperty(QStringLiteral("ScaleCy"), m_layout.imgHeight, 0);
    }
    bag.ReadProperty(QStringLiteral("ShadowColor"), m_shadowColor, 0x404040);
    bag.ReadProperty(QStringLiteral("ShadowDepth"), m_shadowDepth, 2);
    bag.ReadProperty(QStringLiteral("ShadowX"), m_shadowOffsetX, 2);
    bag.ReadProperty(QStringLiteral("ShadowY"), m_shadowOffsetY, 2);
    bag.ReadProperty(QStringLiteral("ShadowOpacity"), m_shadowOpacity, 50);
    bag.ReadProperty(QStringLiteral("Intensity"), m_intensityOffset, 0.0f);

    // Parents that report in their own pixels: an MDI form, the ribbon.
    const bool ownPixels = Container() && Container()->className().endsWith(QLatin1String(".USRibbon"));
    m_containerScaleMode = ownPixels ? 0 : readContainerScaleMode();
    m_dib->HighQualityInterpolation(StretchQuality());

    // An empty image skips the load and counts as not loaded. At design time the original data is
    // kept whatever KeepOriginalFormat says, so that WriteProperties can store it again.
    const bool loaded = !image.isEmpty()
                        && m_dib->LoadPicture_Stream(image, plat::roundToInt32Saturated(ScaleWidth()), plat::roundToInt32Saturated(ScaleHeight()), 0, 0,
                                                     KeepOriginalFormat() || !m_userMode, 32);
    // With no picture, settings that describe one go back to neutral values. Method 4 falls back
    // to 0 because its stored size is dropped as well.
    if (!loaded) {
        if (m_scaleMethod == 4)
            m_scaleMethod = 0;
        m_props &= 0x11;
        m_rotation = 0;
        m_opacity = 100;
        m_mirror = 0;
        m_layout.imgWidth = m_layout.imgHeight = 0;
    } else {
        // The mask has to come before the inversion, because it looks for its colour among the
        // uninverted pixels. RemoveMask counts on this order.
        ApplyMirror(0);
        if (m_maskApplied)
            applyMask(static_cast<plat::COLORREF>(ResolveColor(m_appliedMaskColor)));
        if (InversedImage())
            m_dib->MakeImageInverse();
        if (AutoRedraw() && m_userMode) {
            m_props |= propCacheActive;
            // While imgWidth is still 0 this returns false without drawing, and the hit region is
            // built directly. The resize at the end of the method then fills the cache.
            if (!BuildRenderCache(true, true))
                BuildHitRegion();
        }
        if (ShadowEnabled())
            BuildShadow();
    }
    UserControl_Resize();
}

void ZIDurirIdodi::UserControl_WriteProperties(PropertyBag& bag) const
{
    // Saving is const to its callers, yet it changes the pixels for a while and changes them back.
    // Nothing between the undoing and the redoing may return early, or the picture would stay
    // altered.
    auto* self = const_cast<ZIDurirIdodi*>(this);
    QByteArray image;
    const ENUM_IMAGE_FORMAT type = m_dib->ImageType();
    if (type == ENUM_IMAGE_FORMAT::ImageBitmap || type == ENUM_IMAGE_FORMAT::ImageBitmapARGB || type == ENUM_IMAGE_FORMAT::ImageBitmapPARGB) {
        // The picture as loaded: mirror, mask and inversion undone, then put back.
        self->ApplyMirror(0);
        const bool masked = m_maskApplied;
        // Removed while the pixels are still inverted, since RemoveMask puts back the inverted
        // colour in that case; the inversion is undone after it.
        if (masked)
            self->RemoveMask();
        if (InversedImage())
            m_dib->MakeImageInverse();
        if (m_dib->isGDIplusEnabled() || m_dib->isZlibEnabled())
            m_dib->SaveToStream_PNG(image);
        else
            m_dib->SaveToStream_Bitmap(image, true, 0); // nothing lost without a PNG writer
        if (masked)
            self->applyMask(static_cast<plat::COLORREF>(ResolveColor(m_appliedMaskColor)));
        // Inverting twice gives the first value again, so the same call serves for undoing and
        // redoing. The mirror works the same way.
        if (InversedImage())
            m_dib->MakeImageInverse();
        self->ApplyMirror(0);
    } else if (type != ENUM_IMAGE_FORMAT::ImageCheckerBoard) {
        // Formats other than the bitmap types go out as the bytes they came in. The design-time
        // checkerboard is no picture of the user's, so it is stored as an empty image.
        m_dib->GetOrginalFormat(image);
    }
    bag.WriteProperty(QStringLiteral("Image"), image);
    bag.WriteProperty(QStringLiteral("Scaler"), m_scaleMethod, 0);
    bag.WriteProperty(QStringLiteral("Opacity"), m_opacity, 100);
    bag.WriteProperty(QStringLiteral("Mirror"), m_mirror, 0);
    bag.WriteProperty(QStringLiteral("Angle"), m_rotation, 0);
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("MPointer"), MousePointer(), int16_t(0));
    bag.WriteProperty(QStringLiteral("OLEdrop"), OLEDropMode(), int16_t(0));
    bag.WriteProperty(QStringLiteral("MIcon"), MouseIcon(), plat::forms::PictureRef());
    bag.WriteProperty(QStringLiteral("GrayScale"), m_grayFormula, -1);
    bag.WriteProperty(QStringLiteral("HitTest"), m_hitTest, 0);
    bag.WriteProperty(QStringLiteral("Props"), m_props & ~propCacheActive, propStretchQuality);
    bag.WriteProperty(QStringLiteral("MaskUsed"), m_maskApplied, false);
    bag.WriteProperty(QStringLiteral("MaskColor"), m_maskColor, static_cast<int32_t>(0x8000000Fu));
    bag.WriteProperty(QStringLiteral("MaskSource"), m_maskUsed, 0);
    if (m_maskApplied)
        bag.WriteProperty(QStringLiteral("Mask"), m_appliedMaskColor, static_cast<int32_t>(0x8000000Fu));
    bag.WriteProperty(QStringLiteral("ShadowColor"), m_shadowColor, 0x404040);
    bag.WriteProperty(QStringLiteral("ShadowDepth"), m_shadowDepth, 2);
    bag.WriteProperty(QStringLiteral("ShadowX"), m_shadowOffsetX, 2);
    bag.WriteProperty(QStringLiteral("ShadowY"), m_shadowOffsetY, 2);
    bag.WriteProperty(QStringLiteral("ShadowOpacity"), m_shadowOpacity, 50);
    bag.WriteProperty(QStringLiteral("Intensity"), m_intensityOffset, 0.0f);
    if (m_scaleMethod == 4) {
        bag.WriteProperty(QStringLiteral("ScaleCx"), m_layout.imgWidth, 0);
        bag.WriteProperty(QStringLiteral("ScaleCy"), m_layout.imgHeight, 0);
    }
}

void ZIDurirIdodi::UserControl_Show()
{
    if (m_crossTalk && Enabled())
        m_crossTalk->AddRef(this);
    // A width of 0 means that no layout has been made yet, so it is made now.
    if (m_layout.imgWidth == 0)
        RefreshLayout();
}

void ZIDurirIdodi::UserControl_Hide()
{
    // Both timers must stop while the control is hidden; resetting m_fadeStep marks the fade as
    // ended rather than paused.
    if (m_fadeStep != 0) {
        killFadeTimer();
        m_fadeStep = 0;
    }
    if (pollTimerRunning()) {
        killPollTimer();
        setTag(QString());
    }
    if (m_crossTalk && Enabled())
        m_crossTalk->RemoveRef(this);
}

void ZIDurirIdodi::UserControl_Terminate()
{
    killPollTimer();
    killFadeTimer();
    m_fadeStep = 0;
    m_cacheDib.reset();
    m_shadowDib.reset();
    if (m_hitRegion)
        plat::DeleteObject(m_hitRegion);
    // Zeroed so that the destructor does not delete the region a second time.
    m_hitRegion = 0;
    if (m_crossTalk) {
        // The shared object has to forget this control before the pointer to it is dropped; other
        // controls may keep that object alive.
        m_crossTalk->RemoveRef(this);
        m_crossTalk.reset();
    }
}

// ---- Picture effects ----

void ZIDurirIdodi::ApplyMirror(int32_t value)
{
    // The XOR leaves the directions in which the wanted mirror differs from m_mirror: from 1 to 3
    // it gives 2, a vertical flip alone. A value of 0 flips by the whole of m_mirror, so two such
    // calls cancel out. The caller stores the new value; this method does not.
    const int32_t m = m_mirror ^ value;
    if (!(m & 3) || !m_dib || !m_dib->Handle())
        return;
    m_dib->MirrorImage((m & 1) != 0, (m & 2) != 0);
    // The mask memory follows the pixels.
    const int32_t w = m_dib->Width(), h = m_dib->Height();
    // A size mismatch means there is no mask memory, or that it belongs to a picture of another
    // size, so it is left alone.
    if (m_maskedPixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h)) {
        std::vector<uint8_t> flipped(m_maskedPixels.size());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // With w = 4 and a horizontal flip, x = 0 reads column 3 and x = 3 reads column 0.
                // A second vector is needed because writing in place would overwrite flags still
                // to be read.
                const int32_t sx = (m & 1) ? w - 1 - x : x;
                const int32_t sy = (m & 2) ? h - 1 - y : y;
                flipped[static_cast<size_t>(y) * w + x] = m_maskedPixels[static_cast<size_t>(sy) * w + sx];
            }
        m_maskedPixels.swap(flipped);
    }
}

void ZIDurirIdodi::applyMask(plat::COLORREF color)
{
    // Cleared before the early return, so that a picture without pixels does not keep the flags of
    // an earlier mask.
    m_maskedPixels.clear();
    const int32_t w = m_dib->Width(), h = m_dib->Height();
    uint8_t* bits = m_dib->BitsPointer();
    if (!bits || w <= 0 || h <= 0)
        return;
    // Remember the pixels the mask takes, so that removing it gives back only them.
    const uint8_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    m_maskedPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        // The bitmap is stored bottom row first: with h = 3, y = 0 is found in the third stored
        // row. A COLORREF has red in its low byte, while the pixels lie in memory as blue, green,
        // red, alpha.
        const uint8_t* row = bits + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            // Pixels that are already see-through stay unflagged even if their colour matches, so
            // RemoveMask leaves them clear.
            if (p[3] == 255 && p[0] == b && p[1] == g && p[2] == r)
                m_maskedPixels[static_cast<size_t>(y) * w + x] = 1;
        }
    }
    // Must follow the scan, which recognises the pixels by the colour and alpha that this call
    // changes.
    m_dib->MakeTransparent(color, false);
}

void ZIDurirIdodi::RemoveMask()
{
    int32_t c = ResolveColor(m_appliedMaskColor);
    // Masked pixels must come back in the colour their inverted neighbours would have: 0x00FF00
    // returns as 0xFF00FF. WriteProperties then inverts them back along with the rest.
    if (InversedImage())
        c ^= 0xFFFFFF;
    const int32_t w = m_dib->Width(), h = m_dib->Height();
    uint8_t* bits = m_dib->BitsPointer();
    if (!bits || w <= 0 || h <= 0)
        return;
    const bool known = m_maskedPixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h);
    bool partial = false, transparent = false;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = bits + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            // Only what the mask cleared; without that memory (the picture was
            // resized since), every fully transparent pixel.
            const bool cleared = known ? m_maskedPixels[static_cast<size_t>(y) * w + x] != 0 : p[3] == 0;
            // The alpha is tested even for a flagged pixel, so one that has become visible since
            // keeps its colour.
            if (cleared && p[3] == 0) {
                p[0] = static_cast<uint8_t>((c >> 16) & 0xFF);
                p[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
                p[2] = static_cast<uint8_t>(c & 0xFF);
                p[3] = 255;
            }
            // Counted after the restoring, so that the alpha type set below describes what is left
            // in the picture.
            if (p[3] == 0)
                transparent = true;
            else if (p[3] != 255)
                partial = true;
        }
    }
    m_maskedPixels.clear();
    // Partial alpha outranks full transparency: one half-clear pixel is enough for AlphaComplex,
    // and AlphaNone needs a fully opaque picture.
    m_dib->Alpha(partial ? ENUM_ALPHA_TYPE::AlphaComplex : transparent ? ENUM_ALPHA_TYPE::AlphaSimple : ENUM_ALPHA_TYPE::AlphaNone);
}

void ZIDurirIdodi::ApplyPictureEffects()
{
    // Expects pixels without effects, as they are after a load; a second run on the same pixels
    // would turn the mirror back.
    ApplyMirror(0);
    if (m_maskApplied) {
        int32_t alpha = 0;
        const int32_t w = m_dib->Width(), h = m_dib->Height();
        // Sources 2 to 5 sample a corner: top left, top right, bottom left, bottom right. The
        // sample is taken after mirroring, so it is a corner of the picture as shown, and before
        // the inversion. Other values keep the mask colour already set.
        switch (m_maskUsed) {
        case 2: m_appliedMaskColor = m_dib->GetPixel(0, 0, alpha); break;
        case 3: m_appliedMaskColor = m_dib->GetPixel(w - 1, 0, alpha); break;
        case 4: m_appliedMaskColor = m_dib->GetPixel(0, h - 1, alpha); break;
        case 5: m_appliedMaskColor = m_dib->GetPixel(w - 1, h - 1, alpha); break;
        default: break;
        }
        applyMask(static_cast<plat::COLORREF>(ResolveColor(m_appliedMaskColor)));
    }
    if (InversedImage())
        m_dib->MakeImageInverse();
    RefreshLayout();
}

void ZIDurirIdodi::RefreshLayout()
{
    const int32_t w = plat::roundToInt32Saturated(ScaleWidth()), h = plat::roundToInt32Saturated(ScaleHeight());
    // UserControl_Resize runs pending messages, so no member may be touched after it until the
    // token is checked.
    const std::weak_ptr<void> life = lifeToken();
    UserControl_Resize();
    if (life.expired())
        return;
    // The explicit repaint is for a layout that left the control's size as it was; an auto-sized
    // control may have been moved to a new size.
    if (w == plat::roundToInt32Saturated(ScaleWidth()) && h == plat::roundToInt32Saturated(ScaleHeight()))
        repaint();
}

// ---- Layout ----

void ZIDurirIdodi::GetImageScales(int32_t& Width, int32_t& Height, int32_t ScaleMethod, int32_t desiredWidth, int32_t desiredHeight,
                                  bool asRotatedImage) const
{
    // Without a picture the output arguments are left untouched, so callers must have given them
    // usable values. A negative ScaleMethod stands for the control's own method, and values above
    // 4 count as 4.
    if (!m_dib || !m_dib->Handle())
        return;
    const int32_t W = m_dib->Width(), H = m_dib->Height();
    int32_t method = ScaleMethod < 0 ? m_scaleMethod : std::min(ScaleMethod, 4);
    if (method < 0)
        method = 0; // a stored negative method scales
    if (method == 4) {
        Width = m_layout.imgWidth;
        Height = m_layout.imgHeight;
        return;
    }
    // A wanted size below 1 means the size of the control.
    if (desiredWidth < 1)
        desiredWidth = plat::roundToInt32Saturated(ScaleWidth());
    if (desiredHeight < 1)
        desiredHeight = plat::roundToInt32Saturated(ScaleHeight());
    if (method == 3) {
        Width = W;
        Height = H;
        return;
    }
    if (!asRotatedImage) {
        if (method == 1) {
            Width = desiredWidth;
            Height = desiredHeight;
            return;
        }
        // The smaller ratio keeps the proportions and fits both sides: 200 x 100 into 100 x 100
        // gives min(0.5, 1) = 0.5, so 100 x 50. Method 2 caps the ratio at 1 and so never
        // enlarges.
        float r = std::min(static_cast<float>(desiredWidth) / static_cast<float>(W), static_cast<float>(desiredHeight) / static_cast<float>(H));
        if (method == 2 && r > 1.0f)
            r = 1.0f;
        Width = plat::roundToInt32Saturated(r * static_cast<float>(W));
        Height = plat::roundToInt32Saturated(r * static_cast<float>(H));
        return;
    }
    // A turned picture sweeps a circle as wide as its diagonal, so the diagonal is what must fit.
    // For 300 x 400, D is 500 and the shares are 0.6 and 0.8; in a 250 x 300 area m is 250, giving
    // 150 x 200, whose diagonal is 250 again. It fits at any angle.
    const int32_t D = plat::roundToInt32Saturated(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H));
    const float rw = static_cast<float>(W) / static_cast<float>(D), rh = static_cast<float>(H) / static_cast<float>(D);
    if (method == 1) {
        Width = plat::roundToInt32Saturated(static_cast<float>(desiredWidth) * rw);
        Height = plat::roundToInt32Saturated(static_cast<float>(desiredHeight) * rh);
        return;
    }
    const int32_t m = std::min(desiredWidth, desiredHeight);
    const int32_t w = plat::roundToInt32Saturated(rw * static_cast<float>(m)), h = plat::roundToInt32Saturated(rh * static_cast<float>(m));
    // If the fitted size exceeds the picture in either direction, method 2 keeps the picture's own
    // size.
    if (method == 2 && !(W >= w && H >= h)) {
        Width = W;
        Height = H;
        return;
    }
    Width = w;
    Height = h;
}

void ZIDurirIdodi::UserControl_Resize()
{
    // A negative width means that the Move below has led back here; the outer call finishes the
    // layout.
    if (m_layout.imgWidth < 0 || !m_dib)
        return;
    const int32_t sw = plat::roundToInt32Saturated(ScaleWidth()), sh = plat::roundToInt32Saturated(ScaleHeight());
    if (!m_dib->Handle() && !m_userMode && sw > 0 && sh > 0)
        makePlaceholder(sw, sh);
    GetImageScales(m_layout.imgWidth, m_layout.imgHeight, m_scaleMethod, sw, sh, RotateEnabled());
    if (RotateEnabled()) {
        // The diagonal is the side of the square that holds the picture at any angle; painting and
        // auto size use it in place of width and height.
        m_layout.imgDiagonal = plat::roundToInt32Saturated(std::sqrt(static_cast<double>(m_layout.imgWidth) * m_layout.imgWidth
                                                   + static_cast<double>(m_layout.imgHeight) * m_layout.imgHeight));
        if (m_scaleMethod == 4) {
            m_layout.imgLeft = std::max(0, (sw - m_layout.imgWidth) / 2);
            m_layout.imgTop = std::max(0, (sh - m_layout.imgHeight) / 2);
        } else {
            // The square is centred, not the picture: 300 wide with a diagonal of 250 gives a left
            // edge of 25. It may be negative when the square is larger than the control.
            m_layout.imgLeft = (sw - m_layout.imgDiagonal) / 2;
            m_layout.imgTop = (sh - m_layout.imgDiagonal) / 2;
        }
        // A turned picture never counts as actual size, which keeps drawSelf off the path that
        // copies pixels one to one.
        m_layout.isActualSize = false;
    } else {
        m_layout.imgLeft = std::max(0, (sw - m_layout.imgWidth) / 2);
        m_layout.imgTop = std::max(0, (sh - m_layout.imgHeight) / 2);
        m_layout.isActualSize = m_layout.imgHeight == m_dib->Height() && m_layout.imgWidth == m_dib->Width();
    }
    const std::weak_ptr<void> life = lifeToken();
    if (AutoSize() && m_dib->Handle()) {
        const int32_t w = RotateEnabled() ? m_layout.imgDiagonal : m_layout.imgWidth;
        const int32_t h = RotateEnabled() ? m_layout.imgDiagonal : m_layout.imgHeight;
        // The control is about to shrink or grow to the picture, so no margin remains around it.
        m_layout.imgLeft = m_layout.imgTop = 0;
        // Flipping the sign blocks nested resizes and paints during Move, which can raise both.
        // The width is flipped back afterwards, unless the control was destroyed on the way.
        m_layout.imgWidth = -m_layout.imgWidth;
        Move(Left(), Top(), w * plat::forms::TwipsPerPixel, h * plat::forms::TwipsPerPixel);
        if (life.expired())
            return;
        m_layout.imgWidth = -m_layout.imgWidth;
    }
    // With an active cache the region is built there from the fresh rendering; false means that it
    // still has to be made here.
    if (!BuildRenderCache(true, true))
        BuildHitRegion();
    // Pending messages run once before the layout returns; this control may
    // be gone after them.
    plat::DoEvents();
    if (life.expired())
        return;
}

void ZIDurirIdodi::makePlaceholder(int32_t width, int32_t height)
{
    // Reached at design time without a picture, and with a size above 0 in both directions. If the
    // bitmap cannot be made, the control simply stays empty.
    if (!m_dib->InitializeDIB(width, height))
        return;
    m_dib->CreateCheckerBoard(12, checkerLight, checkerDark);
}

// ---- Render cache and shadow ----

bool ZIDurirIdodi::BuildRenderCache(bool force, bool withRegion)
{
    // The cache holds the picture scaled and turned, at the size of the whole control, but at full
    // opacity and without grey or intensity. Those are applied when the cache is painted, so
    // changing them needs no new cache. The result tells whether a cache was drawn, not whether a
    // shadow was.
    bool rendered = false;
    if (m_props & propCacheActive) {
        const int32_t sw = plat::roundToInt32Saturated(ScaleWidth()), sh = plat::roundToInt32Saturated(ScaleHeight());
        if (force || !m_cacheDib) {
            if (!m_cacheDib) {
                m_cacheDib = std::make_unique<c32bppDIB>();
                m_cacheDib->gdiToken(m_dib->gdiToken());
                m_cacheDib->ManageOwnDC(true);
            }
            // Without a layout there is no size to draw at; the empty cache object stays for the
            // next call.
            if (m_layout.imgWidth == 0)
                return false;
            // An unchanged size reuses the bitmap, but it must be erased first or the old picture
            // would show through clear pixels.
            if (m_cacheDib->Width() != sw || m_cacheDib->Height() != sh)
                m_cacheDib->InitializeDIB(sw, sh);
            else
                m_cacheDib->EraseDIB();
        } else {
            m_cacheDib->EraseDIB();
        }
        if (RotateEnabled()) {
            m_cacheDib->Alpha(static_cast<ENUM_ALPHA_TYPE>(-1));
            // A turned picture is placed by the middle of the cache, an unturned one by its top
            // left corner from the layout.
            m_dib->Render(0, m_cacheDib->Width() / 2, m_cacheDib->Height() / 2, m_layout.imgWidth, m_layout.imgHeight, 0, 0, 0, 0, 100, true,
                          true, m_cacheDib.get(), ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, static_cast<float>(m_rotation), true);
        } else {
            m_cacheDib->Alpha(m_dib->Alpha());
            m_dib->Render(0, m_layout.imgLeft, m_layout.imgTop, m_layout.imgWidth, m_layout.imgHeight, 0, 0, 0, 0, 100, true, false,
                          m_cacheDib.get());
        }
        if (withRegion)
            BuildHitRegion();
        rendered = true;
    }
    // Comes after the drawing because BuildShadow takes the cache, if there is one, as its source.
    if (ShadowEnabled())
        BuildShadow();
    return rendered;
}

void ZIDurirIdodi::BuildShadow()
{
    if (!ShadowEnabled()) {
        m_shadowDib.reset();
        return;
    }
    // A small picture at its own size and unturned keeps no shadow bitmap; drawSelf then makes the
    // shadow at each paint. At actual size 128 x 96 stays under the limit, while 129 x 96 gets a
    // stored shadow.
    const bool wanted = !m_layout.isActualSize || RotateEnabled() || m_dib->Width() > 128 || m_dib->Height() > 128;
    if (!wanted || !m_dib->Handle()) {
        m_shadowDib.reset();
        return;
    }
    const plat::COLORREF colour = static_cast<plat::COLORREF>(ResolveColor(m_shadowColor));
    // Tells drawSelf whether the rotation is already in the shadow; without it the shadow would be
    // turned twice or not at all.
    m_shadowFromCache = m_cacheDib != nullptr;
    if (m_cacheDib) {
        m_shadowDib = m_cacheDib->CreateDropShadow(m_shadowDepth, colour);
    } else if (RotateEnabled()) {
        std::unique_ptr<c32bppDIB> sized;
        // The copy is scaled but not turned, because drawSelf applies the angle. abs is needed
        // since imgWidth can be negative during an auto-size move.
        if (m_dib->CopyImageTo(sized, std::abs(m_layout.imgWidth), m_layout.imgHeight) && sized)
            m_shadowDib = sized->CreateDropShadow(m_shadowDepth, colour);
        else
            m_shadowDib.reset();
    } else {
        m_shadowDib = m_dib->CreateDropShadow(m_shadowDepth, colour);
    }
    if (m_shadowDib)
        m_shadowDib->gdiToken(m_dib->gdiToken());
}

// ---- Paint ----

void ZIDurirIdodi::UserControl_Paint()
{
    // A negative width would give an empty or reversed rectangle, so painting waits until the
    // layout is done.
    if (m_layout.imgWidth < 0 || !m_dib)
        return;
    plat::RECT clip{};
    plat::GetClipBox(hDC(), &clip);
    drawSelf(hDC(), clip);
}

void ZIDurirIdodi::drawSelf(plat::HDC dc, const plat::RECT& clip)
{
    const Layout& l = m_layout;
    const int32_t side = RotateEnabled() ? l.imgDiagonal : 0;
    const plat::RECT image{l.imgLeft, l.imgTop, l.imgLeft + (RotateEnabled() ? side : l.imgWidth), l.imgTop + (RotateEnabled() ? side : l.imgHeight)};
    // Only the overlap of clip and picture matters. Right and bottom are exclusive: a picture from
    // 10 to 110 with a clip from 50 to 300 gives L = 50, R = 110 and W = 60, and equal edges mean
    // nothing to draw.
    const int32_t L = std::max(clip.left, image.left), T = std::max(clip.top, image.top);
    const int32_t R = std::min(clip.right, image.right), B = std::min(clip.bottom, image.bottom);
    if (R <= L || B <= T)
        return;
    const int32_t W = R - L, H = B - T;
    const int32_t sw = plat::roundToInt32Saturated(ScaleWidth()), sh = plat::roundToInt32Saturated(ScaleHeight());
    const auto gray = static_cast<ENUM_GRAY_SCALE_FORMULAS>(m_grayFormula);
    const float angle = static_cast<float>(m_rotation);

    if (ShadowEnabled()) {
        if (!m_shadowDib) {
            m_dib->RenderDropShadow_JIT(dc, (sw - m_dib->Width()) / 2 + m_shadowOffsetX, (sh - m_dib->Height()) / 2 + m_shadowOffsetY,
                                        m_shadowDepth, static_cast<plat::COLORREF>(ResolveColor(m_shadowColor)), m_shadowOpacity);
        } else if (RotateEnabled() && !m_shadowFromCache) {
            // Turned with the picture at its own size (its blur margin around
            // the picture); a shadow made from the render cache is already
            // turned and placed, so it is drawn as made (below).
            m_shadowDib->Render(dc, sw / 2 + m_shadowOffsetX, sh / 2 + m_shadowOffsetY, 0, 0, 0, 0, 0, 0, m_shadowOpacity, true, true, nullptr,
                                gray, 0, angle, true);
        } else {
            m_shadowDib->Render(dc, (sw - m_shadowDib->Width()) / 2 + m_shadowOffsetX, (sh - m_shadowDib->Height()) / 2 + m_shadowOffsetY, 0, 0, 0,
                                0, 0, 0, m_shadowOpacity, true, false);
        }
    }

    if ((m_props & propCacheActive) && m_cacheDib) {
        // The cache has the control's own coordinates, so source and target start at the same L
        // and T; the image offset moves the target alone.
        m_cacheDib->Render(dc, L + l.imgOffsetX, T + l.imgOffsetY, W, H, L, T, W, H, m_opacity, true, true, nullptr, gray, m_intensityOffset);
    } else if (RotateEnabled()) {
        m_dib->Render(dc, sw / 2 + l.imgOffsetX, sh / 2 + l.imgOffsetY, l.imgWidth, l.imgHeight, 0, 0, 0, 0, m_opacity, true, true, nullptr, gray,
                      m_intensityOffset, angle, true);
    } else if (l.isActualSize) {
        // Here the source is the picture itself, so its left edge is taken off: L = 50 with
        // imgLeft = 10 starts at picture column 40. This holds only while one picture pixel equals
        // one screen pixel.
        m_dib->Render(dc, L + l.imgOffsetX, T + l.imgOffsetY, W, H, L - l.imgLeft, T - l.imgTop, W, H, m_opacity, true, true, nullptr, gray,
                      m_intensityOffset);
    } else {
        // A scaled picture is drawn whole, as the clipped rectangle does not correspond to whole
        // source pixels; the device context does the clipping.
        m_dib->Render(dc, l.imgLeft + l.imgOffsetX, l.imgTop + l.imgOffsetY, l.imgWidth, l.imgHeight, 0, 0, 0, 0, m_opacity, true, true, nullptr,
                      gray, m_intensityOffset);
    }
}

} // namespace vellumark
