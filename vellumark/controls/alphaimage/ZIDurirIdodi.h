#pragma once
// The library's alpha image control: a windowless user control that owns
// one 32-bit premultiplied picture (c32bppDIB) and paints it onto its
// container with opacity, grey formula, light, rotation, mirror, inversion,
// a mask colour and a drop shadow, scaled by one of five methods. It keeps
// no background: where it paints nothing, the container shows through.
//
// Mirror, mask and inversion live in the picture's own pixels (so saving
// and GetImageBytes hand them out); opacity, grey, light, rotation, scaling
// and shadow are applied when drawing. With AutoRedraw at run time the
// scaled and turned picture is kept in a render cache. The controls of one
// container share a cCrossComm: the one that has the mouse over it and one
// GDI+ start per top-level window. The mouse-over poll (100 ms) and the fade
// run on the layer's timers; their closures hold the control weakly, and
// Hide and Terminate stop them.
//
// No member throws; failures show as a false result or as out-arguments
// left alone. Colours are OLE colours (negative: a system colour).

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/forms/PictureHolder.h"
#include "platform/forms/WindowlessUserControl.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/foundation/cCrossComm.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

class IImageListIconSource;
class ppgAlphaImage;

enum class ENUM_HITTEST_STYLE : int32_t { EntireControl = 0, BoundingRegion = 1, EnclosedRegion = 2, ShapedRegion = 3 };
enum class ENUM_MASK_SOURCE : int32_t { NoMask = 0, UseMaskColor = 1, UseTopLeft = 2, UseTopRight = 3, UseBottomLeft = 4, UseBottomRight = 5 };
enum class ENUM_SCALE_METHOD : int32_t { Scaled = 0, Stretch = 1, ScaleDownOnly = 2, ActualSize = 3, LockScale = 4 };
enum class ENUM_MIRROR : int32_t { MirrorNone = 0, MirrorHorizontal = 1, MirrorVertical = 2, MirrorAll = 3 };

class ZIDurirIdodi : public plat::forms::WindowlessUserControl, public ICrossComm, public plat::forms::PictureHolder {
public:
    static constexpr const char* ClassName = "Vellumark2013.ZIDurirIdodi";

    // Bits of the Props word.
    static constexpr int32_t propStretchQuality = 0x001;
    static constexpr int32_t propAutoSize = 0x004;
    static constexpr int32_t propAutoRedraw = 0x008;
    static constexpr int32_t propKeepOriginalFormat = 0x010;
    static constexpr int32_t propCacheActive = 0x020; // run time only, never saved
    static constexpr int32_t propInversedImage = 0x040;
    static constexpr int32_t propShadowEnabled = 0x080;
    static constexpr int32_t propRotateEnabled = 0x100;

    ZIDurirIdodi();
    ~ZIDurirIdodi() override;

    // ---- Events ----
    plat::forms::Event<> MouseExit;
    plat::forms::Event<> MouseEnter;
    plat::forms::Event<int16_t&, int16_t&, float, float> MouseUp; // Button, Shift, x, y (container scale)
    plat::forms::Event<int16_t&, int16_t&, float, float> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float, float> MouseDown;
    plat::forms::Event<int16_t&, int16_t&> KeyDown; // KeyCode, Shift
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<plat::forms::DataObject&, int32_t&, int16_t&, int16_t&, float, float> OLEDragDrop;
    // data, Effect, Button, Shift, x, y (container scale), State (0 enter, 1 leave, 2 over)
    plat::forms::Event<plat::forms::DataObject&, int32_t&, int16_t&, int16_t&, float, float, int16_t&> OLEDragOver;
    plat::forms::Event<int32_t> FadeTerminated; // CurrentOpacity

    // ---- ICrossComm ----
    std::shared_ptr<cCrossComm> CrossTalkClass() override { return m_crossTalk; }
    void ReleaseMouseCapture() override;

    // ---- Display properties ----
    bool AutoRedraw() const { return (m_props & propAutoRedraw) != 0; }
    void AutoRedraw(bool value);
    int32_t HitTest() const { return m_hitTest; }
    void HitTest(int32_t value);
    int32_t MaskColor() const { return m_maskColor; }
    void MaskColor(int32_t value);
    int32_t MaskUsed() const { return m_maskUsed; }
    void MaskUsed(int32_t value);
    bool InversedImage() const { return (m_props & propInversedImage) != 0; }
    void InversedImage(bool value);
    bool AutoSize() const { return (m_props & propAutoSize) != 0; }
    void AutoSize(bool value);
    int32_t ScaleMethod() const { return m_scaleMethod; }
    void ScaleMethod(int32_t value);
    bool StretchQuality() const { return (m_props & propStretchQuality) != 0; }
    void StretchQuality(bool value);
    int32_t Opacity() const { return m_opacity; }
    void Opacity(int32_t value);
    int32_t Mirror() const { return m_mirror; }
    void Mirror(int32_t value);
    bool KeepOriginalFormat() const { return (m_props & propKeepOriginalFormat) != 0; }
    void KeepOriginalFormat(bool value);
    int32_t grayScale() const { return m_grayFormula + 1; }
    void grayScale(int32_t value);
    bool RotateEnabled() const { return (m_props & propRotateEnabled) != 0; }
    void RotateEnabled(bool value);
    int32_t Rotation() const { return m_rotation; }
    void Rotation(int32_t value);
    bool ShadowEnabled() const { return (m_props & propShadowEnabled) != 0; }
    void ShadowEnabled(bool value);
    int32_t ShadowColor() const { return m_shadowColor; }
    void ShadowColor(int32_t value);
    int32_t ShadowOffsetX() const { return m_shadowOffsetX; }
    void ShadowOffsetX(int32_t value);
    int32_t ShadowOffsetY() const { return m_shadowOffsetY; }
    void ShadowOffsetY(int32_t value);
    int32_t ShadowDepth() const { return m_shadowDepth; }
    void ShadowDepth(int32_t value);
    int32_t ShadowOpacity() const { return m_shadowOpacity; }
    void ShadowOpacity(int32_t value);
    using WindowlessUserControl::MouseIcon;
    using WindowlessUserControl::MousePointer;
    using WindowlessUserControl::OLEDropMode;
    void MousePointer(int32_t value);
    void MouseIcon(const plat::forms::PictureRef& value);
    void OLEDropMode(int32_t value);
    float IntensityOffset() const { return m_intensityOffset; }
    void IntensityOffset(float value);

    // ---- Display methods ----
    void Refresh();
    void FadeInOut(int32_t FinalOpacity, int32_t FadeStepPercent = 10, int32_t FadeDelayInterval = 30);
    void OffsetShadow(int32_t& x, int32_t& y);
    void OffsetImage(bool SetOffsets, int32_t& x, int32_t& y, int32_t& ShadowX, int32_t& ShadowY);
    bool isMouseOver() const;
    bool GDIplusInitialized() const;
    bool GDIplusEnabled() const;

    // ---- Loading ----
    bool LoadImage_FromUSImageList(IImageListIconSource* objUSImageList, const QVariant& Index, const QVariant& Key = QStringLiteral("key"));
    bool LoadImage_FromPastedFiles(int32_t FileIndex, int32_t iconCx, int32_t iconCy, bool SaveFormat, int32_t iconBitDepth, int32_t& FileCount);
    bool LoadImage_FromDropedFiles(plat::forms::DataObject* DragDrop_DataObject, int32_t FileIndex = 1, int32_t iconCx = 32, int32_t iconCy = 32,
                                   bool SaveFormat = false, int32_t iconBitDepth = 32);
    bool LoadImage_FromArray(const QByteArray& Bytes, int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth);
    bool LoadImage_FromArray(const QByteArray& Bytes);
    bool LoadImage_FromFile(const QString& FileName, int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth);
    bool LoadImage_FromFile(const QString& FileName);
    bool LoadImage_FromStdPicture(const plat::forms::PictureRef& stdPic);
    bool LoadImage_FromClipboard();
    bool LoadImage_FromHandle(plat::HGDIOBJ Handle);
    // A resource file beside the library (ResourceFolder empty) or in the given folder.
    bool LoadImage_FromResource(const QString& ResourceFolder, const QVariant& ResSection, const QVariant& ResID, int32_t& desiredIconWidth,
                                int32_t& desiredIconHeight, int32_t& desiredIconBitDepth);
    bool LoadImage_FromOrignalBytes(int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth);

    // ---- Saving ----
    bool SaveRederedToBMP(const QString& FileName, bool KeepPreMultipliedPixels = false, int32_t TransparentFillColor = 0, float LightAdjustment = 0);
    bool SaveRederedToGIF(const QString& FileName, bool& UseAdaptivePalette, uint8_t OpaquessTolerance = 128, float LightAdjustment = 0);
    bool SaveRederedToJPG(const QString& FileName, int32_t Quality = 75, int32_t TransparentFillColor = 0, float LightAdjustment = 0);
    bool SaveRederedToPNG(const QString& FileName, float LightAdjustment = 0);
    bool SaveRederedToTGA(const QString& FileName, bool Compress = false, bool ReduceBitDepth = false, bool AllowPreMultipliedPixels = false,
                          float LightAdjustment = 0);
    bool SaveToBMPStream(QByteArray& Bytes, bool KeepPreMultipliedPixels = false, int32_t TransparentFillColor = 0);
    bool SaveToGIFStream(QByteArray& Bytes, bool UseAdaptivePallet = true, int32_t OpaquenessTolerance = 128);
    bool SaveToJPGStream(QByteArray& Bytes, int32_t Quality = 75);
    bool SaveToPNGStream(QByteArray& Bytes);
    bool SaveToTGAStream(QByteArray& Bytes, bool Compress = false, bool ReduceBitDepth = false, bool AllowPreMultipliedPixels = false);
    bool SaveToBMP(const QString& FileName, bool KeepPreMultipliedPixels = false, int32_t TransparentFillColor = 0);
    bool SaveToGIF(const QString& FileName, bool& UseAdaptivePalette, uint8_t OpaquessTolerance = 128);
    bool SaveToJPG(const QString& FileName, int32_t Quality = 75, int32_t TransparentFillColor = 0);
    bool SaveToPNG(const QString& FileName);
    bool SaveToTGA(const QVariant& FileName, bool Compress = false, bool ReduceBitDepth = false, bool AllowPreMultipliedPixels = false);

    // ---- The picture ----
    bool ResizeImage(int32_t Height, int32_t Width);
    void ClearImage();
    // The picture as held (premultiplied, with its alpha) as a bitmap; null while there is none.
    plat::forms::PictureRef Picture() const override;
    int32_t imageWidth() const { return m_dib->Width(); }
    int32_t imageHeight() const { return m_dib->Height(); }
    bool TrimImage(bool UpdateDIB, int32_t Method, int32_t& x, int32_t& y, int32_t& Width, int32_t& Height);
    bool Render(plat::HDC destinationDC, int32_t destX = 0, int32_t destY = 0, int32_t destWidth = 0, int32_t destHeight = 0, int32_t SrcX = 0,
                int32_t SrcY = 0, int32_t SrcWidth = 0, int32_t SrcHeight = 0, int32_t Opacity = 100, bool Blend = true, bool SetHalfTone = true,
                c32bppDIB* destHostDIB = nullptr, ENUM_GRAY_SCALE_FORMULAS grayScale = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone,
                float LightAdjustment = 0, float Angle = 0, bool CenterOnDestXY = false);
    bool GetImageBytes(QByteArray& imgBytes, int32_t& scanWidth, bool asArray2D = false, bool asBGRformat = true, bool asBottomUp = false,
                       bool asPreMultiplied = false, bool asFileFormat = false);
    bool SetImageBytes(const QByteArray& imgBytes, bool isBGRformat = true, bool isBottomUp = false);
    void GetImageScales(int32_t& Width, int32_t& Height, int32_t ScaleMethod = -1, int32_t desiredWidth = 0, int32_t desiredHeight = 0,
                        bool asRotatedImage = false) const;
    ENUM_IMAGE_FORMAT ImageType() const;
    bool GetStream(QByteArray& outStream) const;
    void SetStream(const QByteArray& inStream, int32_t& cX, int32_t& cY, int32_t& bitDepth);
    c32bppDIB* dibClass() const { return m_dib.get(); }

    // Opens the page "Image Source" for this control.
    bool ShowPropertyPage();
    ppgAlphaImage* propertyPage() const { return m_page.get(); }

    // ---- For tests and the library ----
    int32_t Props() const { return m_props; }
    bool userMode() const { return m_userMode; }
    // imgLeft, imgTop, imgWidth, imgHeight, imgDiagonal.
    struct Layout {
        int32_t imgLeft = 0, imgTop = 0, imgWidth = 0, imgHeight = 0, imgDiagonal = 0, imgOffsetX = 0, imgOffsetY = 0;
        bool isActualSize = false;
    };
    const Layout& imageLayout() const { return m_layout; }
    bool hasRenderCache() const { return m_cacheDib != nullptr; }
    bool hasPrebuiltShadow() const { return m_shadowDib != nullptr; }
    // The hit shape: the region (0 when none) and the rectangle.
    plat::HRGN hitRegion() const { return m_hitRegion; }
    plat::RECT hitRect() const { return m_hitRect; }
    int32_t containerScaleMode() const { return m_containerScaleMode; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Hide() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_HitTest(float X, float Y, int16_t& HitResult) override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_OLEDragOver(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y,
                                 int16_t& State) override;
    void enabledChanged() override;

private:
    // Picture effects and layout.
    void ApplyPictureEffects();
    void RefreshLayout();
    bool BuildRenderCache(bool force, bool withRegion);
    void BuildShadow();
    void ApplyMirror(int32_t value);
    void RemoveMask();
    void applyMask(plat::COLORREF color);
    static int32_t ResolveColor(int32_t colour);
    void JoinCrossTalk();
    void BuildHitRegion();
    void rebuild();
    void repaint() { WindowlessUserControl::Refresh(); }
    void drawSelf(plat::HDC dc, const plat::RECT& clip);
    int32_t readContainerScaleMode() const;
    // Loads through `load` into a fresh picture and swaps it in on success:
    // a failed load leaves the control's picture as it was.
    template <typename Load>
    bool loadInto(Load&& load);
    bool afterObjectLoad(bool loaded);
    void fillSizeArguments(int32_t& width, int32_t& height, int32_t& depth) const;
    // The picture drawn as the rendered copy, trimmed; null without a picture.
    std::unique_ptr<c32bppDIB> renderedCopy(float LightAdjustment);
    template <typename Save>
    bool saveRendered(float LightAdjustment, Save&& save);
    void makePlaceholder(int32_t width, int32_t height);

    // Timers.
    uintptr_t pollTimerId() const { return reinterpret_cast<uintptr_t>(this); }
    uintptr_t fadeTimerId() const { return static_cast<uintptr_t>(0) - reinterpret_cast<uintptr_t>(this); }
    void setPollTimer();
    void killPollTimer();
    void killFadeTimer();
    void HoverTick(plat::HWND hWnd, plat::UINT_PTR timerId);
    void FadeTick(plat::HWND hWnd, plat::UINT_PTR timerId);
    bool pollTimerRunning() const { return Tag() == QLatin1String("Timer"); }

    bool m_userMode = false;
    int32_t m_props = propStretchQuality;
    int32_t m_rotation = 0;
    int32_t m_hitTest = 0;
    plat::HRGN m_hitRegion = 0;
    plat::RECT m_hitRect{};
    int32_t m_grayFormula = -1;
    int32_t m_containerScaleMode = 9;
    int32_t m_scaleMethod = 0;
    int32_t m_mirror = 0;
    int32_t m_opacity = 100;
    float m_intensityOffset = 0;
    int32_t m_maskColor = static_cast<int32_t>(0x8000000Fu);
    bool m_maskApplied = false;
    int32_t m_appliedMaskColor = 0;
    int32_t m_maskUsed = 0;
    // The pixels a mask made transparent (alpha 0 now, opaque before), top row first.
    std::vector<uint8_t> m_maskedPixels;
    Layout m_layout;
    std::unique_ptr<c32bppDIB> m_dib;
    std::unique_ptr<c32bppDIB> m_cacheDib;
    plat::HWND m_containerHwnd = 0;
    plat::POINT m_containerOffset{};
    int32_t m_fadeStep = 0;
    int32_t m_fadeInterval = 0;
    int32_t m_fadeTarget = 0;
    std::unique_ptr<c32bppDIB> m_shadowDib;
    // The shadow was made from the render cache: already laid out and turned.
    bool m_shadowFromCache = false;
    int32_t m_shadowColor = 0x404040;
    int32_t m_shadowOffsetX = 2;
    int32_t m_shadowOffsetY = 2;
    int32_t m_shadowDepth = 2;
    int32_t m_shadowOpacity = 50;
    std::shared_ptr<cCrossComm> m_crossTalk;
    std::unique_ptr<ppgAlphaImage> m_page;
};

} // namespace vellumark
