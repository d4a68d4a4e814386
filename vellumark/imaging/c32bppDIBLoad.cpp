// Loading pictures from bytes: files, byte arrays and the kept source bytes,
// all through one dispatcher that asks the format readers in their fixed
// order and falls back to GDI+ for formats none of them is for.
#include <cstring>

#include <QFile>

#include "platform/gdi/JpegDecoder.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"

namespace vellumark {

namespace {

// Whether the bytes start as a format the library's own readers are for
// (PNG, GIF, icons and cursors, BMP, and JPEG through the BMP reader's
// picture loader, but for the CMYK kind it does not read). Such a file
// that the readers refused stays refused: another decoder would only undo
// their checks.
bool ownReadersFormat(std::span<const uint8_t> bytes)
{
    const auto startsWith = [&](const char* head, size_t n) { return bytes.size() >= n && std::memcmp(bytes.data(), head, n) == 0; };
    if (startsWith("\x89PNG\r\n\x1A\n", 8) || startsWith("BM", 2))
        return true;
    if (bytes.size() >= 4 && (bytes[0] | 0x20) == 'g' && (bytes[1] | 0x20) == 'i' && (bytes[2] | 0x20) == 'f' && bytes[3] == '8')
        return true;
    if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0)
        return true;
    return plat::gdi::looksLikeJpeg(bytes) && !plat::gdi::isCmykJpeg(bytes);
}

} // namespace

bool c32bppDIB::LoadPicture_File(const QString& FileName, int32_t iconCx, int32_t iconCy, bool SaveFormat, int32_t iconBitDepth)
{
    if (FileName.isEmpty())
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    // The readers read the file in place; a file that cannot be mapped is read whole.
    QByteArray whole;
    std::span<const uint8_t> bytes;
    if (const uchar* mapped = file.map(0, file.size())) {
        bytes = {mapped, size_t(file.size())};
    } else {
        whole = file.readAll();
        if (whole.isEmpty())
            return false;
        bytes = {reinterpret_cast<const uint8_t*>(whole.constData()), size_t(whole.size())};
    }
    return LoadImageDispatcher(bytes, FileName, iconCx, iconCy, SaveFormat, iconBitDepth);
}

bool c32bppDIB::LoadPicture_Stream(const QByteArray& inStream, int32_t iconCx, int32_t iconCy, int32_t streamOffset, int32_t streamLength,
                                   bool SaveFormat, int32_t iconBitDepth)
{
    const int64_t size = inStream.size();
    if (size <= 0)
        return false;
    const int64_t offset = streamOffset < 0 ? 0 : streamOffset;
    const int64_t length = streamLength == 0 ? size - offset : streamLength;
    // The range must lie inside the array.
    if (offset >= size || length <= 0 || offset + length > size)
        return false;
    const auto* data = reinterpret_cast<const uint8_t*>(inStream.constData());
    return LoadImageDispatcher({data + offset, size_t(length)}, {}, iconCx, iconCy, SaveFormat, iconBitDepth);
}

bool c32bppDIB::LoadPicture_FromOrignalFormat(int32_t iconCx, int32_t iconCy, int32_t iconBitDepth)
{
    if (m_SourceBytes.isEmpty())
        return false;
    const QByteArray copy = m_SourceBytes; // the load drops the kept bytes first
    return LoadPicture_Stream(copy, iconCx, iconCy, 0, 0, true, iconBitDepth);
}

bool c32bppDIB::LoadImageDispatcher(std::span<const uint8_t> bytes, const QString& fileName, int32_t iconCx, int32_t iconCy, bool SaveFormat,
                                    int32_t iconBitDepth)
{
    DestroyDIB();
    PictureLoadRequest request;
    request.iconWidth = iconCx < 0 ? 0 : iconCx;
    request.iconHeight = iconCy < 0 ? 0 : iconCy;
    request.iconBitDepth = (iconBitDepth < 0 || iconBitDepth > 32) ? 32 : iconBitDepth;
    request.gdiToken = m_gdiToken;

    auto tryReader = [&](PictureReaderKind kind) {
        const PictureReader* reader = PictureCodecs::reader(kind);
        if (!reader)
            return false;
        if ((*reader)(bytes, *this, request) && m_Handle)
            return true;
        DestroyDIB(); // a reader that declined leaves nothing behind
        return false;
    };

    bool loaded = false;
    for (PictureReaderKind kind :
         {PictureReaderKind::Png, PictureReaderKind::Gif, PictureReaderKind::Icon, PictureReaderKind::Bmp, PictureReaderKind::Tga})
        if ((loaded = tryReader(kind)))
            break;

    QByteArray gdiplusPng;
    bool throughGdiplus = false;
    if (!loaded && isGDIplusEnabled() && !ownReadersFormat(bytes)) {
        std::unique_ptr<cGDIPlus> temporary;
        cGDIPlus& gdiplus = bridge(temporary);
        // Exactly the caller's range: the file, or the bytes given.
        if (gdiplus.GDIplusLoadDIB(fileName, fileName.isEmpty() ? bytes : std::span<const uint8_t>{}, *this, m_gdiToken)) {
            loaded = throughGdiplus = true;
            if (SaveFormat)
                gdiplus.SaveToPNG({}, gdiplusPng, *this, m_gdiToken);
            m_ImageType = ENUM_IMAGE_FORMAT::ImagePNG;
        }
    }

    if (loaded && SaveFormat)
        m_SourceBytes = throughGdiplus ? gdiplusPng : QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return m_Handle != 0;
}

} // namespace vellumark
