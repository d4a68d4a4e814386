/*
 * Saves, draws and loads 32-bit bitmaps through GDI+. Saving and drawing run in a fixed order:
 * tokenReady makes sure a GDI+ session exists, cacheImage wraps the host's pixel memory in a GDI+
 * bitmap, and SetRotateFlip turns that bitmap the way the job needs. The wrapper stays in m_Image
 * between calls, with its address, size and current flip beside it, so those fields must change
 * together. Loading leaves the wrapper alone and draws a temporary GDI+ image into the host
 * instead.
 */
#include "vellumark/imaging/cGDIPlus.h"

#include <cmath>
#include <vector>

#include "platform/runtime/Numbers.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

namespace gp = plat::gdiplus;

namespace {

constexpr int kFlipNone = gp::RotateNoneFlipNone;
constexpr int kFlipX = gp::RotateNoneFlipX;
// As bits, kFlipY ^ kFlipX is 6 ^ 4 = 2, the plain half turn, which is what both mirrors together
// amount to.
constexpr int kFlipY = gp::Rotate180FlipX; // a half turn mirrored: top to bottom

} // namespace

// With a caller's token that session must still be running here, because the cached image is
// disposed of now. The object's own session ends after that.
cGDIPlus::~cGDIPlus()
{
    ManageGDIplusToken(m_Token, true);
}

// Starting stores the new token, or 0 on failure. Stopping returns false whatever happens, so only
// a start's result means anything.
bool cGDIPlus::ManageGDIplusToken(intptr_t& token, bool stop)
{
    if (!stop) {
        gp::GdiplusStartupInput input;
        uintptr_t started = 0;
        if (gp::GdiplusStartup(&started, &input, nullptr) != gp::Status::Ok) {
            token = 0;
            return false;
        }
        token = static_cast<intptr_t>(started);
        return token != 0;
    }
    // GDI+ objects must be gone before the shutdown, and the cached image goes even when there is
    // no token to stop.
    dropImage();
    if (token != 0)
        gp::GdiplusShutdown(static_cast<uintptr_t>(token));
    return false;
}

// Tests GDI+ by really starting it, unless this object already has a session; then `token` is left
// as it was. With keepToken the new session belongs to the caller, who has to stop it.
bool cGDIPlus::isGDIplusOk(intptr_t& token, bool keepToken)
{
    if (m_Token != 0)
        return true;
    if (!IsGdiplusExportPresent())
        return false;
    const bool result = ManageGDIplusToken(token, false);
    if (!keepToken)
        ManageGDIplusToken(token, true);
    return result;
}

bool cGDIPlus::IsGdiplusExportPresent()
{
    return gp::gdiplusAvailable();
}

// A caller's session comes first, then the object's own. If there is neither, one is started in
// m_Token and kept until the destructor, so later calls pay nothing.
bool cGDIPlus::tokenReady(intptr_t globalToken, bool probeExport)
{
    if (globalToken != 0 || m_Token != 0)
        return true;
    if (probeExport && !IsGdiplusExportPresent())
        return false;
    return ManageGDIplusToken(m_Token, false);
}

void cGDIPlus::dropImage()
{
    if (m_Image)
        gp::GdipDisposeImage(m_Image);
    m_Image = nullptr;
    m_imageBits = nullptr;
    m_imageWidth = m_imageHeight = 0;
    // The flip describes the image just dropped; the next one starts unturned.
    m_RotateFlip = kFlipNone;
}

// Reuses the wrapper while the host's address, width and height all match, and rebuilds it
// otherwise. On failure m_Image is null, which SaveToJPG relies on.
bool cGDIPlus::cacheImage(c32bppDIB& cHost)
{
    if (m_Image && (m_imageBits != cHost.BitsPointer() || m_imageWidth != cHost.Width() || m_imageHeight != cHost.Height()))
        dropImage();
    if (!m_Image) {
        if (!cHost.Handle())
            return false;
        // The host's rows run from the bottom but are handed over with a positive stride, so GDI+
        // sees the picture upside down. This is why the callers ask for kFlipY to get it upright.
        // The wrapper works on the host's memory, which must outlive it.
        if (gp::GdipCreateBitmapFromScan0(cHost.Width(), cHost.Height(), cHost.scanWidth(), gp::PixelFormat32bppPARGB, cHost.BitsPointer(),
                                          &m_Image) != gp::Status::Ok) {
            m_Image = nullptr;
            return false;
        }
        m_imageBits = cHost.BitsPointer();
        m_imageWidth = cHost.Width();
        m_imageHeight = cHost.Height();
        m_RotateFlip = kFlipNone;
    }
    return m_Image != nullptr;
}

// Turns the image from its present state to the wanted one, since each GDI+ call adds to the turns
// made before.
void cGDIPlus::SetRotateFlip(int wanted)
{
    if (wanted == m_RotateFlip || !m_Image)
        return;
    // States sharing a bit differ by their XOR: from 6 (top to bottom) to 2 (half turn) takes 4, a
    // left-right mirror. Otherwise the old turn is undone first. The turns used here (0, 2, 4, 6)
    // each cancel themselves when repeated.
    if (wanted & m_RotateFlip) {
        gp::GdipImageRotateFlip(m_Image, m_RotateFlip ^ wanted);
    } else {
        if (m_RotateFlip != 0)
            gp::GdipImageRotateFlip(m_Image, m_RotateFlip);
        gp::GdipImageRotateFlip(m_Image, wanted);
    }
    m_RotateFlip = wanted;
}

QString cGDIPlus::StringFromPointer(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Gives the encoder's position counted from 1, or -1 with clsid left unset. Callers must test for
// a negative result before using clsid.
int cGDIPlus::GetEncoderClsid(const QString& mimeType, gp::GUID& clsid)
{
    uint32_t count = 0, size = 0;
    if (gp::GdipGetImageEncodersSize(&count, &size) != gp::Status::Ok || size == 0 || count == 0)
        return -1;
    std::vector<gp::ImageCodecInfo> encoders(count);
    if (gp::GdipGetImageEncoders(count, size, encoders.data()) != gp::Status::Ok)
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (StringFromPointer(encoders[i].MimeType).compare(mimeType, Qt::CaseInsensitive) == 0) {
            clsid = encoders[i].Clsid;
            return static_cast<int>(i + 1);
        }
    }
    return -1;
}

// Needs m_Image set and already turned upright. A file name wins and leaves outStream alone;
// without one, outStream is emptied first, so a failed save leaves it empty.
bool cGDIPlus::saveImage(const QString& FileName, QByteArray& outStream, const gp::GUID& clsid, const gp::EncoderParameters* params)
{
    if (!FileName.isEmpty())
        return gp::GdipSaveImageToFile(m_Image, FileName, &clsid, params) == gp::Status::Ok;
    outStream.clear();
    gp::Stream stream;
    if (gp::GdipSaveImageToStream(m_Image, &stream, &clsid, params) != gp::Status::Ok)
        return false;
    outStream = stream.bytes(); // exactly what was written
    return true;
}

bool cGDIPlus::SaveToPNG(const QString& FileName, QByteArray& outStream, c32bppDIB& cHost, intptr_t globalToken)
{
    // The order matters: the wrapper can only be created once a session is running.
    if (!cHost.Handle() || !tokenReady(globalToken, true) || !cacheImage(cHost))
        return false;
    gp::GUID clsid;
    if (GetEncoderClsid(QStringLiteral("image/png"), clsid) < 0)
        return false;
    SetRotateFlip(kFlipY);
    return saveImage(FileName, outStream, clsid, nullptr);
}

bool cGDIPlus::SaveToJPG(const QString& FileName, QByteArray& outStream, c32bppDIB& cHost, int32_t Quality, plat::COLORREF FillColor,
                         intptr_t globalToken)
{
    if (!cHost.Handle() || !tokenReady(globalToken, true))
        return false;
    ENUM_ALPHA_TYPE kind = ENUM_ALPHA_TYPE::AlphaNone;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel(modParsers::OverlayDIBBits(cHost), false, kind, type);

    // JPEG has no alpha: a picture with transparency is written over the fill colour.
    gp::GpImage* keptImage = nullptr;
    int keptFlip = 0;
    const uint8_t* keptBits = nullptr;
    QByteArray flattened;
    const bool flatten = kind != ENUM_ALPHA_TYPE::AlphaNone;
    // saveImage and SetRotateFlip work on m_Image, so the cached wrapper steps aside with its flip
    // while a flattened copy takes its place. `flattened` is declared outside this block because
    // the temporary image uses its memory until disposed of.
    if (flatten) {
        keptImage = m_Image;
        keptFlip = m_RotateFlip;
        keptBits = m_imageBits;
        m_Image = nullptr;
        m_RotateFlip = kFlipNone;
        flattened = modParsers::FlattenToBackColor(cHost, FillColor, false);
        if (flattened.isEmpty() ||
            gp::GdipCreateBitmapFromScan0(cHost.Width(), cHost.Height(), cHost.scanWidth(), gp::PixelFormat32bppPARGB,
                                          reinterpret_cast<uint8_t*>(flattened.data()), &m_Image) != gp::Status::Ok)
            m_Image = nullptr;
    } else {
        cacheImage(cHost);
    }

    bool result = false;
    gp::GUID clsid;
    if (m_Image && GetEncoderClsid(QStringLiteral("image/jpeg"), clsid) >= 0) {
        // Quality is held to 30..100: 10 becomes 30 and 150 becomes 100. The parameter block keeps
        // only a pointer, so this variable must live until the save is done.
        int32_t quality = Quality < 30 ? 30 : (Quality > 100 ? 100 : Quality);
        gp::EncoderParameters params;
        params.Count = 1;
        params.Parameter[0].Guid = gp::EncoderQuality();
        params.Parameter[0].NumberOfValues = 1;
        params.Parameter[0].Type = gp::EncoderParameterValueTypeLong;
        params.Parameter[0].Value = &quality;
        SetRotateFlip(kFlipY);
        result = saveImage(FileName, outStream, clsid, &params);
    }

    // Runs after failures too, or the cached wrapper would be lost and m_Image would point at
    // memory about to be freed.
    if (flatten) {
        if (m_Image)
            gp::GdipDisposeImage(m_Image);
        m_Image = keptImage;
        m_RotateFlip = keptFlip;
        m_imageBits = keptBits;
    }
    return result;
}

bool cGDIPlus::RenderGDIplus(c32bppDIB& cHost, plat::HDC hDC, float angle, int32_t opacity, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                             int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool highQuality, ENUM_GRAY_SCALE_FORMULAS grayScale,
                             intptr_t globalToken, float light)
{
    if (opacity == 0)
        return true;
    if (!tokenReady(globalToken, false) || !cacheImage(cHost))
        return false;
    gp::GpGraphics* graphics = nullptr;
    if (gp::GdipCreateFromHDC(hDC, &graphics) != gp::Status::Ok || !graphics)
        return false;
    gp::GdipSetInterpolationMode(graphics, highQuality ? gp::InterpolationModeHighQualityBicubic : gp::InterpolationModeNearestNeighbor);

    // A positive height needs the vertical flip to stand upright; a negative one asks for a
    // mirrored picture, which the memory order already gives. A negative width with a positive
    // height gives 6 ^ 4 = 2, a half turn.
    int flip = kFlipY;
    if (dh < 0) {
        flip = kFlipNone;
        dh = -dh;
    }
    if (dw < 0) {
        flip ^= kFlipX;
        dw = -dw;
    }
    SetRotateFlip(flip);

    gp::GpImageAttributes* attributes = nullptr;
    gp::ColorMatrix matrix;
    auto fillIdentity = [&] {
        matrix = gp::ColorMatrix{};
        matrix.m[0][0] = matrix.m[1][1] = matrix.m[2][2] = 1;
        matrix.m[3][3] = 1;
        matrix.m[4][4] = 1;
        // The last matrix row is added to the colours, which run from 0 to 1: a light of 20 adds
        // 0.2 to red, green and blue.
        if (light != 0)
            matrix.m[4][0] = matrix.m[4][1] = matrix.m[4][2] = light / 100.0f;
    };
    auto setMatrix = [&] {
        return gp::GdipSetImageAttributesColorMatrix(attributes, gp::ColorAdjustTypeBitmap, true, &matrix, &matrix, gp::ColorMatrixFlagsDefault) ==
               gp::Status::Ok;
    };
    if (grayScale != ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone || light != 0) {
        if (gp::GdipCreateImageAttributes(&attributes) != gp::Status::Ok)
            attributes = nullptr;
        if (attributes) {
            fillIdentity();
            if (grayScale != ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone) {
                float wr, wg, wb;
                modParsers::GetGrayScaleWeights(grayScale, wr, wg, wb);
                // All three output columns get the same weights, so red, green and blue come out
                // equal. The light row stays as it was.
                for (int out = 0; out < 3; ++out) {
                    matrix.m[0][out] = wr;
                    matrix.m[1][out] = wg;
                    matrix.m[2][out] = wb;
                }
            }
            // Losing the gray or light change is tolerated and the picture is drawn without it. A
            // failure in the opacity step below cancels the drawing.
            if (!setMatrix()) {
                gp::GdipDisposeImageAttributes(attributes);
                attributes = nullptr;
            }
        }
    }

    bool draw = true;
    if (angle != 0 || opacity != 100) {
        // Existing attributes keep their gray and light values and only the alpha entry changes.
        // New ones need the matrix reset first.
        if (!attributes) {
            if (gp::GdipCreateImageAttributes(&attributes) != gp::Status::Ok)
                attributes = nullptr;
            fillIdentity();
        }
        matrix.m[3][3] = static_cast<float>(double(opacity) / 100.0);
        draw = attributes && setMatrix();
    }

    bool result = false;
    if (draw) {
        gp::Status status;
        if (angle == 0) {
            status = gp::GdipDrawImageRectRectI(graphics, m_Image, dx, dy, dw, dh, sx, sy, sw, sh, gp::UnitPixel, attributes, nullptr, nullptr);
        } else {
            // The rectangle is centred on the origin, turned, then moved to the target's centre;
            // moving first would swing it around the origin. With dw 100 and dh 40 it runs from
            // (50, 20) to (-50, -20). Those negative sizes are a half turn themselves, which the
            // extra 180 degrees cancels.
            if (gp::GdipRotateWorldTransform(graphics, angle + 180.0f, gp::MatrixOrderPrepend) == gp::Status::Ok)
                gp::GdipTranslateWorldTransform(graphics, float(dx + dw / 2), float(dy + dh / 2), gp::MatrixOrderAppend);
            status = gp::GdipDrawImageRectRectI(graphics, m_Image, dw / 2, dh / 2, -dw, -dh, sx, sy, sw, sh, gp::UnitPixel, attributes, nullptr,
                                                nullptr);
        }
        result = status == gp::Status::Ok;
    }
    if (attributes)
        gp::GdipDisposeImageAttributes(attributes);
    gp::GdipDeleteGraphics(graphics);
    return result;
}

// An empty FileName means the bytes are read instead. Failing before the host is touched leaves it
// as it was; failing later destroys its bitmap.
bool cGDIPlus::GDIplusLoadDIB(const QString& FileName, std::span<const uint8_t> inStream, c32bppDIB& cHost, intptr_t globalToken)
{
    if (!tokenReady(globalToken, true))
        return false;
    gp::GpImage* image = nullptr;
    if (FileName.isEmpty()) {
        if (inStream.empty())
            return false;
        gp::Stream stream(QByteArray(reinterpret_cast<const char*>(inStream.data()), qsizetype(inStream.size())));
        gp::GdipLoadImageFromStream(&stream, &image);
    } else {
        gp::GdipLoadImageFromFile(FileName, &image);
    }
    if (!image)
        return false;

    bool drawn = false;
    gp::RectF bounds;
    int unit = 0;
    if (gp::GdipGetImageBounds(image, &bounds, &unit) == gp::Status::Ok) {
        const auto toInt = [](float v) { return plat::roundToInt32(v).value_or(0); };
        // Bounds need not start at 0, so x and y become the source origin below. A value that does
        // not convert counts as 0.
        const int32_t x = toInt(bounds.X), y = toInt(bounds.Y), w = toInt(bounds.Width), h = toInt(bounds.Height);
        if (cHost.InitializeDIB(w, h)) {
            const plat::HDC dc = cHost.LoadDIBinDC(true);
            gp::GpGraphics* graphics = nullptr;
            if (gp::GdipCreateFromHDC(dc, &graphics) == gp::Status::Ok && graphics) {
                // A 1:1 copy: no interpolation may touch the pixels.
                gp::GdipSetInterpolationMode(graphics, gp::InterpolationModeNearestNeighbor);
                drawn = gp::GdipDrawImageRectRectI(graphics, image, 0, 0, w, h, x, y, w, h, gp::UnitPixel, nullptr, nullptr, nullptr) ==
                        gp::Status::Ok;
                // The graphics object draws on the host's DC, so it must go before the DC is
                // released.
                gp::GdipDeleteGraphics(graphics);
            }
            cHost.LoadDIBinDC(false);
        }
    }
    gp::GdipDisposeImage(image);
    if (!drawn) {
        cHost.DestroyDIB();
        return false;
    }
    ENUM_ALPHA_TYPE kind = ENUM_ALPHA_TYPE::AlphaNone;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel(modParsers::OverlayDIBBits(cHost), false, kind, type);
    cHost.Alpha(kind);
    // The host is marked as PNG whatever format was read; the type found by the alpha check is not
    // used.
    cHost.ImageType(ENUM_IMAGE_FORMAT::ImagePNG);
    return true;
}

} // namespace vellumark
