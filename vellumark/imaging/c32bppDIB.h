#pragma once
// The image object of the library: one 32-bit bottom-up DIB section of
// premultiplied blue, green, red, alpha bytes, optionally kept selected in a
// memory DC of its own, with the bytes it was loaded from, the kind of its
// source and of its alpha, and the switches that let drawing use the
// system AlphaBlend or GDI+. Loads from files, byte arrays, resources,
// pictures, handles, the clipboard and drops; draws with opacity, grey,
// light, mirroring and rotation; saves through the format writers.
//
// Pixel coordinates in the members count y from the top; the memory is
// bottom-up. Colours are COLORREF values (red in the low byte). No member
// throws: failures show as the documented result.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/forms/StdPicture.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/imaging/ImagingEnums.h"
#include "vellumark/imaging/PixelArray.h"

namespace plat::forms {
class DataObject;
class StdFont;
}

namespace vellumark {

class cGDIPlus;
class PngPropertyStore;
struct PictureWriteOptions;
enum class PictureWriterKind;

class c32bppDIB {
public:
    // Capability and switch bits of m_osCaps.
    static constexpr uint32_t kCapsAlphaBlendFriendly = 1;
    static constexpr uint32_t kCapsGdiPlusEnabled = 2;
    static constexpr uint32_t kCapsAlphaBlendReliable = 8;
    static constexpr uint32_t kCapsAlphaBlendOptIn = 16;
    static constexpr uint32_t kCapsGdiPlusNever = 32;
    static constexpr uint32_t kCapsWideFiles = 64;

    c32bppDIB();
    ~c32bppDIB();
    c32bppDIB(const c32bppDIB&) = delete;
    c32bppDIB& operator=(const c32bppDIB&) = delete;

    // ---- properties ----
    ENUM_ALPHA_TYPE Alpha() const { return m_AlphaType; }
    void Alpha(ENUM_ALPHA_TYPE value) { m_AlphaType = value; }
    bool HighQualityInterpolation() const { return m_HighQuality; }
    void HighQualityInterpolation(bool value) { m_HighQuality = value; }
    ENUM_IMAGE_FORMAT ImageType() const { return m_ImageType; }
    // Library-internal: the readers set it, unchecked.
    void ImageType(ENUM_IMAGE_FORMAT value) { m_ImageType = value; }
    bool ManageOwnDC() const { return m_ManageDC; }
    void ManageOwnDC(bool value);
    bool isAlphaBlendFriendly() const { return (m_osCaps & kCapsAlphaBlendFriendly) != 0; }
    void isAlphaBlendFriendly(bool value);
    bool isGDIplusEnabled() const { return (m_osCaps & kCapsGdiPlusEnabled) != 0; }
    void isGDIplusEnabled(bool value);
    // 0: none; -1: GDI+ runs under another owner; else a token handed in.
    intptr_t gdiToken() const { return m_gdiToken; }
    void gdiToken(intptr_t value);
    const QVariant& Tag() const { return m_Tag; }
    void Tag(const QVariant& value) { m_Tag = value; }
    bool KeepGDIplusActive() const { return m_KeepGDIplus; }
    void KeepGDIplusActive(bool value);
    int32_t Width() const { return m_Width; }
    int32_t Height() const { return m_Height; }
    uint8_t* BitsPointer() const { return m_Pointer; }
    int32_t scanWidth() const;
    plat::HBITMAP Handle() const { return m_Handle; }
    // Whether the zlib binding is there (asked at each read).
    bool isZlibEnabled() const;
    uint32_t osCaps() const { return m_osCaps; }

    // ---- loading ----
    bool LoadPicture_File(const QString& FileName, int32_t iconCx = 0, int32_t iconCy = 0, bool SaveFormat = false, int32_t iconBitDepth = 32);
    // `length` 0: up to the end. Offsets and lengths outside the array refuse.
    bool LoadPicture_Stream(const QByteArray& inStream, int32_t iconCx = 0, int32_t iconCy = 0, int32_t streamOffset = 0, int32_t streamLength = 0,
                            bool SaveFormat = false, int32_t iconBitDepth = 32);
    // A resource file beside the library: `ResSection` as text is the folder
    // of raw data (loaded as bytes); as a number 0 (bitmap), 1 (icon) or 2
    // (cursor) a picture file of that kind. `ResourceFolder` empty: the
    // library's own resources.
    bool LoadPicture_Resource(const QVariant& ResIndex, const QVariant& ResSection, const QString& ResourceFolder = {}, int32_t iconCx = 0,
                              int32_t iconCy = 0, int32_t streamOffset = 0, int32_t streamLength = 0, int32_t iconBitDepth = 32);
    bool LoadPicture_StdPicture(const plat::forms::PictureRef& Picture);
    bool LoadPicture_ByHandle(plat::HGDIOBJ Handle);
    bool LoadPicture_ClipBoard();
    bool LoadPicture_DropedFiles(plat::forms::DataObject* VBDataObject, int32_t FileNumber = 1, int32_t iconCx = 0, int32_t iconCy = 0,
                                 bool SaveFormat = false, int32_t iconBitDepth = 32);
    bool LoadPicture_PastedFiles(int32_t FileNumber, int32_t iconCx, int32_t iconCy, bool SaveFormat, int32_t iconBitDepth, int32_t& FileCount);
    bool LoadPicture_FromOrignalFormat(int32_t iconCx = 0, int32_t iconCy = 0, int32_t iconBitDepth = 32);
    bool GetDroppedFileNames(plat::forms::DataObject* VBDataObject);
    // Names indexed from 1 (element 0 unused); the count, 0 without a file list.
    int32_t GetPastedFileNames(QStringList& FileNames);

    // ---- sizes and copies ----
    void ScaleImage(int32_t destWidth, int32_t destHeight, int32_t& newWidth, int32_t& newHeight,
                    ENUM_SCALE_OPTIONS ScaleMode = ENUM_SCALE_OPTIONS::ScaleToSize) const;
    bool Resize(int32_t newWidth, int32_t newHeight);
    // Into `cDIBclass`, made when null; true when the copy was made.
    bool CopyImageTo(std::unique_ptr<c32bppDIB>& cDIBclass, int32_t newWidth = 0, int32_t newHeight = 0, bool CopyOriginalFormat = false);

    // ---- pixels ----
    int32_t GetPixel(int32_t x, int32_t y, int32_t& AlphaValue, bool asPreMultiplied = false) const;
    bool GetDIBbits(QByteArray& outStream, bool as2dArray, bool asBGRformat, bool as32bpp, bool asWordAligned, bool asBottomUp, int32_t x = 0,
                    int32_t y = 0, int32_t Width = 0, int32_t Height = 0, bool asPreMultiplied = true) const;
    uint8_t* SetPixel(int32_t x, int32_t y, plat::COLORREF Color, int32_t AlphaValue = 255, bool isPreMultiplied = false);
    bool SetDIBbits(std::span<const uint8_t> inStream, bool isBGRformat, bool is32bpp, bool isWordAligned, bool isBottomUp, int32_t dstX = 0,
                    int32_t dstY = 0, int32_t dstWidth = 0, int32_t dstHeight = 0);
    bool GetAlphaMask(QByteArray& outStream, bool as2dArray, bool asWordAligned, bool asBottomUp, int32_t x = 0, int32_t y = 0, int32_t Width = 0,
                      int32_t Height = 0) const;
    plat::HRGN CreateRegion(ENUM_REGION_STYLES Style, int32_t xOffset = 0, int32_t yOffset = 0) const;

    // ---- the bitmap ----
    bool GetOrginalFormat(QByteArray& outStream) const;
    // The entries of the icon whose source bytes the image keeps: per entry
    // width, height, bit depth and a colour figure (2, 4, 16, 256;
    // 0xFF000000 for 24 bits, -1 above, 0xFFFF00 for other depths). 0 for an
    // image that is no icon; without kept bytes one entry, the image itself.
    int32_t SourceIconSizes(std::vector<std::array<int32_t, 4>>& sizes) const;
    plat::HDC LoadDIBinDC(bool bSelect);
    // A new section, blank; with `blank` false its pixels are left as the
    // memory was, for a caller that writes every byte before reading any.
    bool InitializeDIB(int32_t Width, int32_t Height, bool blank = true);
    void DestroyDIB();
    void EraseDIB();
    void SwapDIBs(c32bppDIB* other);

    // ---- text ----
    bool DrawText_stdFont(const plat::forms::StdFont* Font, const QString& Text, uint32_t TextAlign, int32_t X, int32_t Y, int32_t Width,
                          int32_t Height, plat::COLORREF TextColor, int32_t BackColor, int32_t Opacity = 100,
                          ENUM_GRAY_SCALE_FORMULAS grayScale = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, float Angle = 0, bool CenterOnDestXY = false);
    bool DrawText_hFont(plat::HFONT hFont, const QString& Text, uint32_t TextAlign, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                        plat::COLORREF TextColor, int32_t BackColor, int32_t Opacity = 100,
                        ENUM_GRAY_SCALE_FORMULAS grayScale = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, float Angle = 0, bool CenterOnDestXY = false);

    // ---- drawing ----
    bool Render(plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth = 0, int32_t destHeight = 0, int32_t SrcX = 0,
                int32_t SrcY = 0, int32_t SrcWidth = 0, int32_t SrcHeight = 0, int32_t Opacity = 100, bool Blend = true, bool SetHalfTone = true,
                c32bppDIB* destHostDIB = nullptr, ENUM_GRAY_SCALE_FORMULAS grayScale = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone,
                float LightAdjustment = 0, float Angle = 0, bool CenterOnDestXY = false);

    // ---- saving ----
    bool SaveToFile_Bitmap(const QString& FileName, bool SaveAs32bpp = false, plat::COLORREF FillColor = 0xFFFFFF, bool OverwriteFile = true);
    bool SaveToFile_PNG(const QString& FileName, bool OverwriteFile = true);
    bool SaveToFile_JPG(const QString& FileName, int32_t Quality = 90, plat::COLORREF FillColor = 0xFFFFFF, bool OverwriteFile = true);
    bool SaveToFile_GIF(const QString& FileName, bool& PaletteFlag, uint8_t AlphaTolerance = 0, bool OverwriteFile = true);
    bool SaveToFile_TGA(const QString& FileName, bool RLE = false, bool ReduceColors = false, bool PreMultiplied = false, bool OverwriteFile = true);
    bool SaveToStream_Bitmap(QByteArray& outStream, bool SaveAs32bpp = false, plat::COLORREF FillColor = 0xFFFFFF);
    bool SaveToStream_PNG(QByteArray& outStream);
    bool SaveToStream_JPG(QByteArray& outStream, int32_t Quality = 90);
    bool SaveToStream_GIF(QByteArray& outStream, bool& PaletteFlag, uint8_t AlphaTolerance = 0);
    bool SaveToStream_TGA(QByteArray& outStream, bool RLE = false, bool ReduceColors = false, bool PreMultiplied = false, bool Unused = false);
    // A missing value (invalid QVariant) removes the property; -1 clears all.
    bool PngPropertySet(int32_t PropertyID, const QVariant& Value = {}, const QString& Keyword = {});
    QVariant PngPropertyGet(int32_t PropertyID, const QString& Keyword = {}) const;

    // ---- trimming, mirroring, tiling ----
    bool TrimImage(bool UpdateDIB, int32_t Method, int32_t& x, int32_t& y, int32_t& Width, int32_t& Height);
    bool MirrorImage(bool MirrorAxisX, bool MirrorAxisY);
    bool TileImage(plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t cellWidth = 0,
                   int32_t cellHeight = 0, int32_t spacingX = 0, int32_t spacingY = 0, bool brickOffset = false, bool alternateMirrorX = false,
                   bool alternateMirrorY = false, int32_t Opacity = 100,
                   ENUM_GRAY_SCALE_FORMULAS grayScale = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, float LightAdjustment = 0);

    // ---- colour effects ----
    bool CreateCheckerBoard(int32_t CheckerSize, plat::COLORREF FirstColor, plat::COLORREF SecondColor);
    bool MakeGrayScale(ENUM_GRAY_SCALE_FORMULAS Formula);
    bool MakeImageInverse();
    bool MakeTransparent(plat::COLORREF TransparentColor, bool Revert = false);
    std::unique_ptr<c32bppDIB> CreateDropShadow(int32_t blurDepth, plat::COLORREF Color) const;
    bool RenderDropShadow_JIT(plat::HDC hDC, int32_t x, int32_t y, int32_t blurDepth, plat::COLORREF Color, int32_t Opacity = 100,
                              float LightAdjustment = 0, c32bppDIB* destHostDIB = nullptr) const;
    bool MakeLighterDarker(float Percent);
    bool BlendToColor(plat::COLORREF BlendColor, int32_t BlendOpacity);

    // ---- GDI+ tokens ----
    intptr_t CreateGDIplusToken();
    bool DestroyGDIplusToken(intptr_t Token);

    // ---- library-internal ----
    void SetOrginalFormat(const QByteArray& bytes) { m_SourceBytes = bytes; }
    bool RenderRotated(plat::HDC DC, float Angle, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t SrcX, int32_t SrcY,
                       int32_t SrcWidth, int32_t SrcHeight, int32_t Opacity, c32bppDIB* destHostDIB, ENUM_GRAY_SCALE_FORMULAS grayScale,
                       float LightAdjustment);
    // Loads the picture in `bytes` (exactly its range). `fileName` names the
    // file the bytes came from (empty for arrays).
    bool LoadImageDispatcher(std::span<const uint8_t> bytes, const QString& fileName, int32_t iconCx, int32_t iconCy, bool SaveFormat,
                             int32_t iconBitDepth);
    bool ResampleImage(PixelArray& destArray, PixelArray* srcArray, c32bppDIB* destDIB, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                       int32_t SrcHeight, int32_t destX, int32_t destY, int32_t& destWidth, int32_t& destHeight, float& LightAdjustment) const;
    // Extract mode with sourceDIB (this object), in-place mode without.
    void ApplyLightAdjustment(const c32bppDIB* sourceDIB, float LightAdjustment, PixelArray& pixelArray, int32_t& x, int32_t& y, int32_t Width,
                              int32_t Height) const;
    bool MirrorCopy(int32_t& SrcX, int32_t& SrcY, int32_t SrcWidth, int32_t SrcHeight, int32_t& mirrorWidth, int32_t& mirrorHeight,
                    PixelArray& destArray, c32bppDIB* destDIB, float& LightAdjustment) const;
    // Rows of a picture made as they are read (storage row 0 the bottom
    // row), for one drawn without being held whole; a row's memory stays
    // valid until the next call asks for another row.
    struct PixelRows {
        int width = 0;
        int height = 0;
        std::function<const uint8_t*(int storageRow)> row;
        // Told, when given, before any row is asked for: the columns and
        // storage rows that will be read (none outside them).
        std::function<void(int firstColumn, int columns, int lowestRow, int rows)> reads;
    };
    // `pixels`, or else `rows` when given, or else this picture.
    bool AlphaBlendToDC(plat::HDC DC, PixelArray* pixels, int32_t SrcX, int32_t SrcY, int32_t destX, int32_t destY, int32_t destWidth,
                        int32_t destHeight, uint8_t opacity, c32bppDIB* destHostDIB, ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment,
                        const PixelRows* rows = nullptr);
    bool DrawTextToDIB(plat::HFONT hFont, const QString& Text, uint32_t TextAlign, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                       plat::COLORREF TextColor, int32_t BackColor, int32_t Opacity, ENUM_GRAY_SCALE_FORMULAS grayScale, float Angle,
                       bool CenterOnDestXY);
    // Writes `bytes` to the file atomically: the old file stays until the new one is complete.
    static bool PrepareTargetFile(const QString& FileName, const QByteArray& bytes);

    // The bridge this object keeps (KeepGDIplusActive), or null.
    cGDIPlus* keptGDIplus() const { return m_GDIplus.get(); }
    // Whether Render gives this picture to the system AlphaBlend when it is
    // drawn unturned, unmirrored, at its own size, without grey or light:
    // at full opacity over blank pixels that leaves its pixels as they are.
    bool RendersThroughSystemBlend() const;

private:
    // The kept bridge, or a fresh one in `temporary` for one call.
    cGDIPlus& bridge(std::unique_ptr<cGDIPlus>& temporary);
    bool saveThrough(PictureWriterKind kind, PictureWriteOptions& options, QByteArray& out) const;
    bool savePng(QByteArray* outStream, const QString& FileName);
    bool saveToStreamThrough(PictureWriterKind kind, PictureWriteOptions& options, QByteArray& outStream) const;
    bool saveToFileThrough(PictureWriterKind kind, PictureWriteOptions& options, const QString& FileName) const;
    // This picture drawn into `target` at the new size (negative: mirrored
    // on that axis), through GDI+ or the own mirror and resampling stages.
    bool drawScaledInto(c32bppDIB& target, int32_t newWidth, int32_t newHeight, bool viaGdiplus);
    // A new bitmap of the given size carrying this object's state, as
    // Resize and TrimImage build their result.
    std::unique_ptr<c32bppDIB> makeSibling(int32_t width, int32_t height, bool withSwitches) const;
    // This object's DIB selected into its DC for one drawing call; whatever
    // the call selected or made is put back on every way out.
    class SourceDC {
    public:
        explicit SourceDC(c32bppDIB& dib);
        ~SourceDC();
        SourceDC(const SourceDC&) = delete;
        SourceDC& operator=(const SourceDC&) = delete;
        plat::HDC dc() const { return m_dib.m_hDC; }

    private:
        c32bppDIB& m_dib;
        bool m_madeDC = false;
        bool m_selected = false;
    };

    QVariant m_Tag;
    std::unique_ptr<PngPropertyStore> m_PngProps;
    bool m_HighQuality = false;
    plat::HBITMAP m_Handle = 0;
    uint8_t* m_Pointer = nullptr;
    int32_t m_Height = 0;
    int32_t m_Width = 0;
    plat::HDC m_hDC = 0;
    plat::HGDIOBJ m_prevObj = 0;
    uint32_t m_osCaps = 0;
    ENUM_IMAGE_FORMAT m_ImageType = ENUM_IMAGE_FORMAT::ImageError;
    bool m_ManageDC = false;
    ENUM_ALPHA_TYPE m_AlphaType = ENUM_ALPHA_TYPE::AlphaNone;
    intptr_t m_gdiToken = 0;
    QByteArray m_SourceBytes;
    std::unique_ptr<cGDIPlus> m_GDIplus;
    bool m_KeepGDIplus = false;
};

} // namespace vellumark
