// Saving pictures: each member picks GDI+ or the library's own writer. The
// writers encode into bytes; files are written atomically, so a failed save
// leaves the old file as it was.
#include <QDateTime>
#include <QSaveFile>

#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"

namespace vellumark {

// Hands finished bytes to QSaveFile, which collects them in a temporary file and puts that in the
// target's place on commit. An empty name or empty array is refused before anything is opened, so
// an encoder that produced nothing cannot replace an existing picture with an empty file.
bool c32bppDIB::PrepareTargetFile(const QString& FileName, const QByteArray& bytes)
{
    if (FileName.isEmpty() || bytes.isEmpty())
        return false;
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, counts as a failure; cancelling drops the temporary file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The target changes here and not before, so the result of commit is the result of the save.
    return file.commit();
}

// The step that both the stream and the file saves pass through to reach a writer. The options are
// taken by reference because a writer may change them, as the GIF saves rely on when they read the
// palette flag back. On every failure out is empty.
bool c32bppDIB::saveThrough(PictureWriterKind kind, PictureWriteOptions& options, QByteArray& out) const
{
    out.clear();
    const PictureWriter* writer = PictureCodecs::writer(kind);
    if (!m_Handle || !writer)
        return false;
    // A writer that reports success but leaves no bytes is treated as failed, and partial output
    // of a failed writer is dropped.
    if (!(*writer)(*this, options, out) || out.isEmpty()) {
        out.clear();
        return false;
    }
    return true;
}

bool c32bppDIB::saveToStreamThrough(PictureWriterKind kind, PictureWriteOptions& options, QByteArray& outStream) const
{
    QByteArray bytes;
    if (!saveThrough(kind, options, bytes))
        return false;
    outStream = bytes; // a failed save leaves the caller's array as it was
    return true;
}

// Encodes completely in memory before the disk is touched; when encoding fails, the && keeps
// PrepareTargetFile from running.
bool c32bppDIB::saveToFileThrough(PictureWriterKind kind, PictureWriteOptions& options, const QString& FileName) const
{
    if (FileName.isEmpty() || !m_Handle)
        return false;
    QByteArray bytes;
    return saveThrough(kind, options, bytes) && PrepareTargetFile(FileName, bytes);
}

// The unnamed last bool is accepted but has no effect, here and in the other saves that leave it
// unnamed.
bool c32bppDIB::SaveToFile_Bitmap(const QString& FileName, bool SaveAs32bpp, plat::COLORREF FillColor, bool)
{
    PictureWriteOptions options;
    options.keep32Bit = SaveAs32bpp;
    options.fillColor = FillColor;
    return saveToFileThrough(PictureWriterKind::Bmp, options, FileName);
}

bool c32bppDIB::SaveToStream_Bitmap(QByteArray& outStream, bool SaveAs32bpp, plat::COLORREF FillColor)
{
    PictureWriteOptions options;
    options.keep32Bit = SaveAs32bpp;
    options.fillColor = FillColor;
    return saveToStreamThrough(PictureWriterKind::Bmp, options, outStream);
}

// PNG: GDI+ first unless properties wait for the own writer, which carries them.
bool c32bppDIB::savePng(QByteArray* outStream, const QString& FileName)
{
    // Either a stream or a file name is needed. If both are given the stream wins, as both routes
    // below test outStream first.
    if (!m_Handle || (!outStream && FileName.isEmpty()))
        return false;
    QByteArray bytes;
    // With a stream, GDI+ gets an empty file name and returns the bytes in encoded; with a file
    // there is nothing to pass on afterwards.
    auto throughGdiplus = [&] {
        std::unique_ptr<cGDIPlus> temporary;
        QByteArray encoded;
        // A file is written by GDI+ itself, atomically.
        if (!bridge(temporary).SaveToPNG(outStream ? QString() : FileName, encoded, *this, m_gdiToken))
            return false;
        if (outStream)
            bytes = encoded;
        return true;
    };
    auto throughOwnWriter = [&] {
        QByteArray encoded;
        bool ok = false;
        // A property store writes the picture itself, so its properties go along; without one the
        // registered PNG writer is used with default options.
        if (m_PngProps) {
            ok = m_PngProps->WritePNG(*this, encoded) && !encoded.isEmpty();
        } else {
            PictureWriteOptions options;
            ok = saveThrough(PictureWriterKind::Png, options, encoded);
        }
        if (!ok)
            return false;
        if (outStream) {
            bytes = encoded;
            return true;
        }
        return PrepareTargetFile(FileName, encoded);
    };
    // The || runs the second route only when the first has failed, so each order has the other
    // route as its fallback.
    const bool ok = m_PngProps ? (throughOwnWriter() || throughGdiplus()) : (throughGdiplus() || throughOwnWriter());
    // The caller's array is assigned after a success only, so a failure of both routes leaves it
    // as it was.
    if (ok && outStream)
        *outStream = bytes;
    return ok;
}

bool c32bppDIB::SaveToFile_PNG(const QString& FileName, bool)
{
    return savePng(nullptr, FileName);
}

bool c32bppDIB::SaveToStream_PNG(QByteArray& outStream)
{
    return savePng(&outStream, {});
}

// Tries GDI+ first and falls back to the own writer. A quality outside 0 to 255 can thus still be
// saved if GDI+ accepts it, but ends in false once GDI+ has failed.
bool c32bppDIB::SaveToFile_JPG(const QString& FileName, int32_t Quality, plat::COLORREF FillColor, bool)
{
    if (FileName.isEmpty() || !m_Handle)
        return false;
    std::unique_ptr<cGDIPlus> temporary;
    QByteArray unused;
    if (bridge(temporary).SaveToJPG(FileName, unused, *this, Quality, FillColor, m_gdiToken))
        return true;
    // The own writer takes the quality as a byte.
    if (Quality < 0 || Quality > 255)
        return false;
    PictureWriteOptions options;
    options.quality = Quality;
    options.fillColor = FillColor;
    return saveToFileThrough(PictureWriterKind::Jpeg, options, FileName);
}

// Unlike the file version this has no fallback: when GDI+ fails, the save fails and outStream is
// unchanged. The fill colour is fixed to white.
bool c32bppDIB::SaveToStream_JPG(QByteArray& outStream, int32_t Quality)
{
    if (!m_Handle)
        return false;
    std::unique_ptr<cGDIPlus> temporary;
    QByteArray bytes;
    if (!bridge(temporary).SaveToJPG({}, bytes, *this, Quality, 0xFFFFFF, m_gdiToken))
        return false;
    outStream = bytes;
    return true;
}

// PaletteFlag goes both ways: it enters as the caller's wish and is overwritten with what the
// options hold after the save, on failure too. A caller that needs its first value must keep a
// copy.
bool c32bppDIB::SaveToFile_GIF(const QString& FileName, bool& PaletteFlag, uint8_t AlphaTolerance, bool)
{
    PictureWriteOptions options;
    options.gifPalette = PaletteFlag;
    options.alphaTolerance = AlphaTolerance;
    const bool ok = saveToFileThrough(PictureWriterKind::Gif, options, FileName);
    PaletteFlag = options.gifPalette;
    return ok;
}

bool c32bppDIB::SaveToStream_GIF(QByteArray& outStream, bool& PaletteFlag, uint8_t AlphaTolerance)
{
    PictureWriteOptions options;
    options.gifPalette = PaletteFlag;
    options.alphaTolerance = AlphaTolerance;
    const bool ok = saveToStreamThrough(PictureWriterKind::Gif, options, outStream);
    PaletteFlag = options.gifPalette;
    return ok;
}

bool c32bppDIB::SaveToFile_TGA(const QString& FileName, bool RLE, bool ReduceColors, bool PreMultiplied, bool)
{
    PictureWriteOptions options;
    options.rle = RLE;
    options.colorReduction = ReduceColors;
    options.premultiplied = PreMultiplied;
    return saveToFileThrough(PictureWriterKind::Tga, options, FileName);
}

bool c32bppDIB::SaveToStream_TGA(QByteArray& outStream, bool RLE, bool ReduceColors, bool PreMultiplied, bool)
{
    PictureWriteOptions options;
    options.rle = RLE;
    options.colorReduction = ReduceColors;
    options.premultiplied = PreMultiplied;
    return saveToStreamThrough(PictureWriterKind::Tga, options, outStream);
}

// One entry for three actions: PngClearProps drops the whole store whatever Value holds, a valid
// Value sets a property, and an invalid QVariant removes one. Whether a store exists also decides
// which route savePng tries first.
bool c32bppDIB::PngPropertySet(int32_t PropertyID, const QVariant& Value, const QString& Keyword)
{
    if (PropertyID == PngClearProps) {
        m_PngProps.reset();
        return true;
    }
    if (Value.isValid()) {
        // The store is made on the first set and stays until PngClearProps, even after its last
        // property has been removed.
        if (!m_PngProps)
            m_PngProps = PictureCodecs::newPngPropertyStore();
        return m_PngProps && m_PngProps->SetPngProperty(PropertyID, Value, Keyword);
    }
    // Without a store there is nothing to remove, and the answer is false.
    return m_PngProps && m_PngProps->RemovePngProperty(PropertyID, Keyword);
}

// With a store the question goes to it. Without one the defaults are given here: -1 for the
// background colour, day zero for the date and an empty string for any other ID, so the type of
// the result depends on PropertyID.
QVariant c32bppDIB::PngPropertyGet(int32_t PropertyID, const QString& Keyword) const
{
    if (m_PngProps)
        return m_PngProps->GetPngProperty(PropertyID, Keyword);
    if (PropertyID == PngDefaultBkgColor)
        return QVariant(int32_t(-1));
    if (PropertyID == PngDateTimeModified)
        return QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))); // the date 0
    return QVariant(QString());
}

} // namespace vellumark
