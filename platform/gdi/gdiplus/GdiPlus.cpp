/*
 * Loads, creates, orients, saves and draws images behind the GDI+ flat interface, with Qt doing
 * the decoding, encoding and painting. A caller starts up to get a token, and the Gdip image and
 * graphics calls fail until one is live. Images, graphics and attribute objects go out as raw
 * pointers registered in one mutex-guarded state, and later calls look a pointer up there before
 * touching it. Rotations and flips are only recorded, and take effect when the image is measured,
 * saved or drawn. Drawing composes placement, world transform and DC origins into one matrix.
 */
#include "platform/gdi/gdiplus/GdiPlus.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>

#include "platform/gdi/GdiInternal.h"
#include "platform/runtime/Options.h"

namespace plat::gdiplus {

// The base pixels stay untouched while rotations and flips pile up in the matrix. Code that needs
// the caller's view must go through oriented(), because the size of base is wrong after a quarter
// turn.
struct GpImage {
    QImage base;            // the pixels as loaded or wrapped (upright memory order)
    QTransform orientation; // rotations and flips asked for since
    bool hasOrientation = false;

    // The image as the caller sees it now.
    QImage oriented() const
    {
        if (!hasOrientation || orientation.isIdentity())
            return base;
        // transformed() moves the result back to the origin, so the matrix needs no translation.
        // The turns and mirrors recorded here map pixels one to one, so the fast mode loses
        // nothing.
        return base.transformed(orientation, Qt::FastTransformation);
    }
};

struct GpGraphics {
    HDC dc = 0;
    QTransform world;
    int interpolation = InterpolationModeDefault;
};

struct GpImageAttributes {
    bool hasMatrix = false;
    ColorMatrix matrix;
};

namespace {

// The mutex guards these members only, not the contents of the registered objects.
struct State {
    std::mutex mutex;
    std::set<uintptr_t> tokens;
    // Counts up from 1, so the 0 that a failed startup leaves in the caller's token is not a live
    // one.
    uintptr_t nextToken = 1;
    // Addresses of the images, graphics and attributes handed out and not yet disposed of.
    std::set<const void*> objects;
};

State& state()
{
    static State s;
    return s;
}

// The option is asked for again on each call; no answer is kept here.
bool switchedOff()
{
    return !plat::optionFlag(QStringLiteral("VIDLARK_GDIPLUS"), true);
}

// Off, or no live token: every call fails this way.
bool ready()
{
    if (switchedOff())
        return false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return !s.tokens.empty();
}

// Registers a new object and passes it through, so creation and hand-over fit in one expression.
// An object that skips this step is rejected by live() in every later call.
template <typename T>
T* track(T* obj)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.objects.insert(obj);
    return obj;
}

// Only compares the address with the registered ones and does not dereference it, so a stale or
// null pointer can be tested.
bool live(const void* obj)
{
    if (!obj)
        return false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.objects.count(obj) > 0;
}

bool untrack(const void* obj)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.objects.erase(obj) > 0;
}

// Returns from the enclosing function, so it must stand as a statement of its own at the top. The
// token test comes first, and the condition is not evaluated without a live token. Conditions are
// joined with && so that live() precedes any use of the object. The variadic form lets a condition
// contain commas.
#define GDIP_GUARD(...)                                                                                                                            \
    if (!ready())                                                                                                                                  \
        return Status::GdiplusNotInitialized;                                                                                                      \
    if (!(__VA_ARGS__))                                                                                                                            \
        return Status::InvalidParameter;

struct Codec {
    GUID clsid;
    const char16_t* name;
    const char16_t* mime;
    const char16_t* extensions;
    const char* qtFormat;
};

// Class identifiers of our own; callers find encoders by MIME type.
const Codec kCodecs[] = {
    {{0x7A1C0001, 0x51E2, 0x4D0B, {0x9C, 0x21, 0x56, 0x49, 0x44, 0x4C, 0x00, 0x01}}, u"PNG", u"image/png", u"*.PNG", "png"},
    {{0x7A1C0002, 0x51E2, 0x4D0B, {0x9C, 0x21, 0x56, 0x49, 0x44, 0x4C, 0x00, 0x02}}, u"JPEG", u"image/jpeg", u"*.JPG;*.JPEG;*.JPE;*.JFIF", "jpeg"},
    {{0x7A1C0003, 0x51E2, 0x4D0B, {0x9C, 0x21, 0x56, 0x49, 0x44, 0x4C, 0x00, 0x03}}, u"BMP", u"image/bmp", u"*.BMP;*.DIB", "bmp"},
    {{0x7A1C0004, 0x51E2, 0x4D0B, {0x9C, 0x21, 0x56, 0x49, 0x44, 0x4C, 0x00, 0x04}}, u"TIFF", u"image/tiff", u"*.TIF;*.TIFF", "tiff"},
};

const Codec* codecFor(const GUID* clsid)
{
    if (!clsid)
        return nullptr;
    for (const Codec& c : kCodecs)
        if (c.clsid == *clsid)
            return &c;
    return nullptr;
}

// Writes the image as the caller sees it, with its turns and flips applied. A null or unknown
// encoder id fails before anything reaches the device.
Status encode(GpImage* image, const GUID* encoder, const EncoderParameters* params, QIODevice* device)
{
    const Codec* codec = codecFor(encoder);
    if (!codec)
        return Status::InvalidParameter;
    // -1 means that no quality was given, and the writer then keeps its own default.
    int quality = -1;
    if (params) {
        // Only the first parameter is looked at. A quality outside the range is pulled in, so 150
        // becomes 100.
        for (uint32_t i = 0; i < params->Count && i < 1; ++i) {
            const EncoderParameter& p = params->Parameter[i];
            if (p.Guid == EncoderQuality() && p.Type == EncoderParameterValueTypeLong && p.NumberOfValues >= 1 && p.Value)
                quality = std::clamp(*static_cast<const int32_t*>(p.Value), 0, 100);
        }
    }
    QImage img = image->oriented();
    if (QByteArray(codec->qtFormat) == "jpeg")
        img = img.convertToFormat(QImage::Format_RGB32); // no alpha in JPEG
    else
        img = img.convertToFormat(QImage::Format_ARGB32);
    QImageWriter writer(device, codec->qtFormat);
    if (quality >= 0)
        writer.setQuality(quality);
    return writer.write(img) ? Status::Ok : Status::Win32Error;
}

// A 16-bit RGB PNG with a tRNS colour key, which Qt's PNG reader turns into
// scrambled pixels (the key's bytes coming out as alpha). GDI+ reads it; its
// stand-in leaves it to the library's own reader.
bool pngQtMisreads(const QByteArray& bytes)
{
    // PNG lengths are big-endian. The casts to uint8_t keep a byte such as 0x89 from being
    // sign-extended over the higher bits.
    const auto u32 = [&](qsizetype at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 | uint32_t(uint8_t(bytes[at + 2])) << 8 |
               uint8_t(bytes[at + 3]);
    };
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum). Byte 24 is the bit depth and byte 25 the colour type, where 2 is plain RGB.
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.mid(12, 4) != "IHDR" || uint8_t(bytes[24]) != 16 ||
        uint8_t(bytes[25]) != 2)
        return false;
    // The chunks before the image data: the key must come before it.
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "tRNS")
            return true;
        if (type == "IDAT")
            return false;
        // 12 covers the length, type and checksum fields around the data. From 8, an IHDR of 13
        // bytes leads to 8 + 12 + 13 = 33, the start of the next chunk.
        at += 12 + qsizetype(u32(at));
    }
    return false;
}

// Reads one image from the device's current position and registers it. *out is set only on
// success, so callers clear it beforehand.
Status decode(QIODevice* device, GpImage** out)
{
    // peek() leaves the position alone, so the reader below still starts at the first byte. At
    // most 1 MiB is examined; a key chunk beyond that goes unnoticed.
    if (pngQtMisreads(device->peek(std::min<qint64>(device->size() - device->pos(), 1 << 20))))
        return Status::UnknownImageFormat;
    QImageReader reader(device);
    // An orientation stored in the file's metadata is not applied; the pixels come out as stored.
    reader.setAutoTransform(false);
    // The formats GDI+ itself decodes; Qt's further readers (TGA, WebP,
    // Netpbm ...) are not GDI+'s.
    static const QByteArrayList kGdiPlusFormats{"bmp", "dib", "gif", "jpeg", "jpg", "png", "ico", "cur", "tif", "tiff"};
    // format() is empty when Qt recognises nothing, so unknown data ends here too.
    if (!kGdiPlusFormats.contains(reader.format()))
        return Status::UnknownImageFormat;
    QImage img = reader.read();
    if (img.isNull())
        return reader.error() == QImageReader::UnsupportedFormatError ? Status::UnknownImageFormat : Status::GenericError;
    auto* image = new GpImage;
    image->base = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    *out = track(image);
    return Status::Ok;
}

// The low two bits count quarter turns and bit 4 adds a left-right mirror after the turn. Type 6
// turns by 180 degrees and then mirrors x, which amounts to a top-bottom flip.
QTransform rotateFlipTransform(int type)
{
    QTransform t;
    t.rotate(90.0 * (type & 3));
    if (type & 4)
        t = t * QTransform(-1, 0, 0, 1, 0, 0);
    return t;
}

// Applies a colour matrix to straight colours.
QImage applyMatrix(const QImage& src, const ColorMatrix& cm)
{
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const float in[5] = {qRed(p) / 255.0f, qGreen(p) / 255.0f, qBlue(p) / 255.0f, qAlpha(p) / 255.0f, 1.0f};
            float o[4];
            // The colour is a row vector multiplied by the matrix, so row i holds what input i
            // adds to each output. The fifth input is always 1, which makes row 4 a constant
            // offset. With m[0][0] = 0.5 and the rest of column 0 zero, red 255 gives 0.5 and is
            // stored as 128.
            for (int j = 0; j < 4; ++j) {
                float v = 0;
                for (int i = 0; i < 5; ++i)
                    v += in[i] * cm.m[i][j];
                o[j] = std::clamp(v, 0.0f, 1.0f);
            }
            auto c = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
            row[x] = qRgba(c(o[0]), c(o[1]), c(o[2]), c(o[3]));
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Accepts only the 38-character form with braces and hyphens, after trimming. On failure *out is
// left as it was, and a null out merely checks the text.
bool guidFromString(const QString& text, GUID* out)
{
    const QString t = text.trimmed();
    // The length test must come first, since the indexing after it relies on 38 characters.
    if (t.size() != 38 || t[0] != u'{' || t[37] != u'}' || t[9] != u'-' || t[14] != u'-' || t[19] != u'-' || t[24] != u'-')
        return false;
    bool ok1, ok2, ok3, ok4, ok5;
    const uint32_t d1 = t.mid(1, 8).toUInt(&ok1, 16);
    const uint16_t d2 = static_cast<uint16_t>(t.mid(10, 4).toUInt(&ok2, 16));
    const uint16_t d3 = static_cast<uint16_t>(t.mid(15, 4).toUInt(&ok3, 16));
    const uint16_t d4 = static_cast<uint16_t>(t.mid(20, 4).toUInt(&ok4, 16));
    const uint64_t d5 = t.mid(25, 12).toULongLong(&ok5, 16);
    if (!ok1 || !ok2 || !ok3 || !ok4 || !ok5)
        return false;
    // The last two groups are stored byte by byte, highest first. 9CDD gives 0x9C, 0xDD, and
    // 5DB35105E7EB gives 0x5D (shift 40) down to 0xEB (shift 0).
    if (out) {
        out->Data1 = d1;
        out->Data2 = d2;
        out->Data3 = d3;
        out->Data4[0] = static_cast<uint8_t>(d4 >> 8);
        out->Data4[1] = static_cast<uint8_t>(d4);
        for (int i = 0; i < 6; ++i)
            out->Data4[2 + i] = static_cast<uint8_t>(d5 >> (8 * (5 - i)));
    }
    return true;
}

const GUID& EncoderQuality()
{
    static const GUID g = [] {
        GUID out;
        guidFromString(QStringLiteral("{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}"), &out);
        return out;
    }();
    return g;
}

// The end itself is a valid position, from which a write appends. Refusing anything beyond it
// means a write cannot leave a gap of unset bytes.
bool Stream::seek(qint64 pos)
{
    if (pos < 0 || pos > m_bytes.size())
        return false;
    m_pos = pos;
    return true;
}

// Overwrites from the current position and grows the stream only as needed. With 10 bytes and
// position 8, writing 5 bytes replaces two, extends the size to 13 and leaves the position there.
void Stream::write(const QByteArray& data)
{
    const qint64 end = m_pos + data.size();
    if (end > m_bytes.size())
        m_bytes.resize(end);
    std::copy(data.begin(), data.end(), m_bytes.begin() + m_pos);
    m_pos = end;
}

// Returns what follows the current position and moves to the end, so a second call yields nothing
// until seek() goes back.
QByteArray Stream::readAll()
{
    QByteArray out = m_bytes.mid(m_pos);
    m_pos = m_bytes.size();
    return out;
}

bool gdiplusAvailable()
{
    return !switchedOff();
}

// Each successful call adds a token of its own, and the library stays started until the last one
// is shut down.
Status GdiplusStartup(uintptr_t* token, const GdiplusStartupInput* input, void*)
{
    if (!token)
        return Status::InvalidParameter;
    *token = 0;
    if (switchedOff())
        return Status::GenericError;
    if (!input || input->GdiplusVersion != 1)
        return Status::InvalidParameter;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    *token = s.nextToken++;
    s.tokens.insert(*token);
    return Status::Ok;
}

// Unknown tokens are ignored. Registered objects are not freed here, and the dispose calls need a
// live token, so objects must be disposed of before the last shutdown.
void GdiplusShutdown(uintptr_t token)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.tokens.erase(token);
}

int liveTokenCount()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.tokens.size());
}

// With scan0 the image wraps the caller's memory without copying, so that memory must outlive the
// image, and later changes to it show up in drawing. Without scan0 the image owns zero-filled
// pixels and stride is ignored.
Status GdipCreateBitmapFromScan0(int width, int height, int stride, int format, uint8_t* scan0, GpBitmap** out)
{
    // The product is taken in 64 bits so that it cannot overflow before the comparison. The cap of
    // 2^28 pixels equals 16384 by 16384.
    GDIP_GUARD(out && width > 0 && height > 0 && int64_t(width) * height <= (int64_t(1) << 28));
    *out = nullptr;
    QImage::Format qf;
    int bytesPerPixel;
    switch (format) {
    case PixelFormat32bppPARGB:
        qf = QImage::Format_ARGB32_Premultiplied;
        bytesPerPixel = 4;
        break;
    case PixelFormat32bppARGB:
        qf = QImage::Format_ARGB32;
        bytesPerPixel = 4;
        break;
    case PixelFormat32bppRGB:
        qf = QImage::Format_RGB32;
        bytesPerPixel = 4;
        break;
    case PixelFormat24bppRGB:
        qf = QImage::Format_BGR888;
        bytesPerPixel = 3;
        break;
    default:
        return Status::InvalidParameter;
    }
    auto* image = new GpImage;
    if (!scan0) {
        image->base = QImage(width, height, qf);
        image->base.fill(0);
    } else {
        // Widened before abs(), because the smallest int has no positive counterpart. A row must
        // hold all its pixels and be a multiple of 4 bytes: 24-bit pixels at width 5 need 15
        // bytes, so 16 is the least stride accepted.
        const int64_t absStride = std::abs(int64_t(stride));
        if (absStride < int64_t(width) * bytesPerPixel || absStride % 4 != 0) {
            delete image;
            return Status::InvalidParameter;
        }
        // Rows running upwards: wrap from the lowest address and turn it over.
        uint8_t* first = stride < 0 ? scan0 + int64_t(height - 1) * stride : scan0;
        image->base = QImage(first, width, height, static_cast<qsizetype>(absStride), qf);
        if (stride < 0) {
            // The wrapped rows are in reverse order, so a top-bottom flip is recorded as the first
            // orientation and later turns build on it.
            image->orientation = QTransform(1, 0, 0, -1, 0, 0);
            image->hasOrientation = true;
        }
    }
    *out = track(image);
    return Status::Ok;
}

Status GdipImageRotateFlip(GpImage* image, int type)
{
    GDIP_GUARD(live(image) && type >= 0 && type <= 7);
    // In Qt's order the left factor acts first, so the new turn applies to the image as already
    // turned. Swapping the factors would change the result when flips and quarter turns mix.
    image->orientation = image->orientation * rotateFlipTransform(type);
    image->hasOrientation = true;
    return Status::Ok;
}

Status GdipLoadImageFromFile(const QString& file, GpImage** out)
{
    GDIP_GUARD(out != nullptr);
    *out = nullptr;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return f.exists() ? Status::AccessDenied : Status::FileNotFound;
    return decode(&f, out);
}

Status GdipLoadImageFromStream(Stream* stream, GpImage** out)
{
    GDIP_GUARD(out && stream);
    *out = nullptr;
    // Takes everything from the stream's current position and leaves the stream at its end, even
    // if decoding then fails.
    QByteArray bytes = stream->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, out);
}

Status GdipDisposeImage(GpImage* image)
{
    GDIP_GUARD(live(image));
    // Unregistered before the delete, so the address is no longer listed once the allocator can
    // hand it out again.
    untrack(image);
    delete image;
    return Status::Ok;
}

Status GdipGetImageBounds(GpImage* image, RectF* bounds, int* unit)
{
    GDIP_GUARD(live(image) && bounds && unit);
    // Measured after orientation: a 40 by 30 image turned once reports 30 by 40. This builds the
    // whole turned image just to read its size.
    const QSize sz = image->oriented().size();
    *bounds = RectF{0, 0, float(sz.width()), float(sz.height())};
    *unit = UnitPixel;
    return Status::Ok;
}

Status GdipGetImageWidth(GpImage* image, uint32_t* width)
{
    GDIP_GUARD(live(image) && width);
    *width = static_cast<uint32_t>(image->oriented().width());
    return Status::Ok;
}

Status GdipGetImageHeight(GpImage* image, uint32_t* height)
{
    GDIP_GUARD(live(image) && height);
    *height = static_cast<uint32_t>(image->oriented().height());
    return Status::Ok;
}

Status GdipGetImageEncodersSize(uint32_t* count, uint32_t* size)
{
    GDIP_GUARD(count && size);
    *count = static_cast<uint32_t>(std::size(kCodecs));
    *size = static_cast<uint32_t>(sizeof(ImageCodecInfo) * std::size(kCodecs));
    return Status::Ok;
}

Status GdipGetImageEncoders(uint32_t count, uint32_t size, ImageCodecInfo* encoders)
{
    GDIP_GUARD(encoders != nullptr);
    // The count must match exactly, while the buffer may be larger than needed. Both values come
    // from GdipGetImageEncodersSize.
    if (count != std::size(kCodecs) || size < sizeof(ImageCodecInfo) * std::size(kCodecs))
        return Status::InsufficientBuffer;
    for (size_t i = 0; i < std::size(kCodecs); ++i) {
        ImageCodecInfo info;
        info.Clsid = kCodecs[i].clsid;
        info.FormatID = kCodecs[i].clsid;
        info.CodecName = kCodecs[i].name;
        info.FormatDescription = kCodecs[i].name;
        info.FilenameExtension = kCodecs[i].extensions;
        info.MimeType = kCodecs[i].mime;
        info.Flags = 0x10007; // encoder, decoder, supports bitmaps, built in
        info.Version = 1;
        encoders[i] = info;
    }
    return Status::Ok;
}

Status GdipSaveImageToFile(GpImage* image, const QString& file, const GUID* encoder, const EncoderParameters* params)
{
    GDIP_GUARD(live(image) && !file.isEmpty());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // encode leaves an existing file intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Status::AccessDenied;
    const Status s = encode(image, encoder, params, &out);
    if (s != Status::Ok) {
        out.cancelWriting();
        return s;
    }
    return out.commit() ? Status::Ok : Status::Win32Error;
}

Status GdipSaveImageToStream(GpImage* image, Stream* stream, const GUID* encoder, const EncoderParameters* params)
{
    GDIP_GUARD(live(image) && stream);
    // Encoded into memory first, so a failure leaves the stream's bytes and position unchanged.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const Status s = encode(image, encoder, params, &buffer);
    if (s == Status::Ok)
        stream->write(bytes);
    return s;
}

Status GdipCreateFromHDC(HDC dc, GpGraphics** out)
{
    GDIP_GUARD(out && gdi::findDc(dc));
    auto* g = new GpGraphics;
    // Only the handle is kept, not the DC itself; drawing looks it up again, since the DC may be
    // gone by then.
    g->dc = dc;
    *out = track(g);
    return Status::Ok;
}

Status GdipDeleteGraphics(GpGraphics* graphics)
{
    GDIP_GUARD(live(graphics));
    untrack(graphics);
    delete graphics;
    return Status::Ok;
}

Status GdipSetInterpolationMode(GpGraphics* graphics, int mode)
{
    GDIP_GUARD(live(graphics) && mode >= 0 && mode <= 7);
    graphics->interpolation = mode;
    return Status::Ok;
}

namespace {

Status transformWorld(GpGraphics* graphics, const QTransform& op, int order)
{
    GDIP_GUARD(live(graphics) && (order == MatrixOrderPrepend || order == MatrixOrderAppend));
    // The left factor acts first. With a world that moves x by 10, prepending a scale of 2 takes 1
    // to 2 and then 12, while appending it takes 1 to 11 and then 22.
    graphics->world = order == MatrixOrderPrepend ? op * graphics->world : graphics->world * op;
    return Status::Ok;
}

} // namespace

Status GdipRotateWorldTransform(GpGraphics* graphics, float angle, int order)
{
    return transformWorld(graphics, QTransform().rotate(angle), order);
}

Status GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, int order)
{
    return transformWorld(graphics, QTransform::fromTranslate(dx, dy), order);
}

Status GdipScaleWorldTransform(GpGraphics* graphics, float sx, float sy, int order)
{
    return transformWorld(graphics, QTransform::fromScale(sx, sy), order);
}

Status GdipResetWorldTransform(GpGraphics* graphics)
{
    GDIP_GUARD(live(graphics));
    graphics->world.reset();
    return Status::Ok;
}

Status GdipCreateImageAttributes(GpImageAttributes** out)
{
    GDIP_GUARD(out != nullptr);
    *out = track(new GpImageAttributes);
    return Status::Ok;
}

Status GdipDisposeImageAttributes(GpImageAttributes* attributes)
{
    GDIP_GUARD(live(attributes));
    untrack(attributes);
    delete attributes;
    return Status::Ok;
}

// Switching off needs no matrix and leaves the stored one in place, unused while hasMatrix is
// false. The second matrix is ignored.
Status GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, int adjustType, bool enable, const ColorMatrix* matrix, const ColorMatrix*,
                                         int flags)
{
    GDIP_GUARD(live(attributes) && (adjustType == ColorAdjustTypeDefault || adjustType == ColorAdjustTypeBitmap) && flags == ColorMatrixFlagsDefault);
    if (enable && !matrix)
        return Status::InvalidParameter;
    attributes->hasMatrix = enable;
    if (enable)
        attributes->matrix = *matrix;
    return Status::Ok;
}

// Cuts out the source rectangle, recolours it if asked, and paints it through one combined matrix
// into the DC's bitmap, within the DC's drawable region.
Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, int unit,
                              const GpImageAttributes* attributes, void*, void*)
{
    GDIP_GUARD(live(graphics) && live(image) && unit == UnitPixel && (!attributes || live(attributes)));
    auto dc = gdi::findDc(graphics->dc);
    if (!dc)
        return Status::InvalidParameter;
    // Nothing to draw counts as success. Returning here also keeps the scale factors below from
    // dividing by zero.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return Status::Ok;
    if (!dc->target)
        return Status::Ok; // the screen DC shows nothing
    // Any part of the rectangle outside the image is filled with zero pixels by copy().
    QImage src = image->oriented().copy(QRect(sx, sy, sw, sh).normalized());
    if (src.isNull())
        return Status::InvalidParameter;
    if (attributes && attributes->hasMatrix)
        src = applyMatrix(src, attributes->matrix);

    // A view of the DC's pixels; other depths go through a 32-bit copy.
    gdi::Bitmap& t = *dc->target;
    const bool direct = t.bpp() == 32;
    // Row addresses that fall as y grows mean the bitmap is stored bottom row first. QImage needs
    // the lowest address, so the view then starts at the last row and the flip is made up for in
    // toCanvas. A single row has no direction to test.
    const bool bottomUp = direct && t.height() > 1 && t.row(1) < t.row(0);
    QImage canvas;
    if (direct) {
        canvas = QImage(bottomUp ? t.row(t.height() - 1) : t.row(0), t.width(), t.height(), t.rowBytes(), QImage::Format_ARGB32_Premultiplied);
    } else {
        // The whole bitmap is copied in as opaque pixels. Painting over opaque pixels keeps them
        // opaque, so the colours can be read back below with the alpha simply masked off.
        canvas = QImage(t.width(), t.height(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                canvas.setPixel(x, y, t.getPixel(x, y) | 0xFF000000);
    }
    // Device pixels to canvas rows, then the DC's own origins, then the world.
    QTransform toCanvas = QTransform::fromTranslate(dc->surfaceOrigin.x, dc->surfaceOrigin.y);
    // Maps y to height - y. In a bitmap 100 rows high, the device row spanning 0 to 1 lands on 99
    // to 100, the canvas's last row.
    if (bottomUp)
        toCanvas = toCanvas * QTransform(1, 0, 0, -1, 0, t.height());
    const POINT origin = dc->toDevice(0, 0);
    const QTransform logicalToDevice = QTransform::fromTranslate(origin.x, origin.y);
    QRegion clip;
    for (const RECT& r : dc->drawable().rects())
        clip += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    {
        // The painter lives in its own block so that it has finished before the canvas is read
        // back or destroyed.
        QPainter p(&canvas);
        p.setTransform(toCanvas);
        // The region is in device coordinates and is fixed under the transform set just before.
        // Setting it after the final matrix would scale and move the clip along with the image.
        p.setClipRegion(clip);
        // The source rectangle lands on the destination rectangle, mirrored by negative extents.
        const QTransform place = QTransform::fromScale(double(dw) / src.width(), double(dh) / src.height()) * QTransform::fromTranslate(dx, dy);
        // Factors apply from left to right: source to destination rectangle, world, device,
        // canvas. A source 10 wide drawn at dx 50 with dw -20 has scale -2, so its edges 0 and 10
        // land at 50 and 30, mirrored.
        const QTransform all = place * graphics->world * logicalToDevice * toCanvas;
        // Pixels that land one on one, mirrored or not, are copied as they
        // are: interpolating between them would only round their colours.
        const bool oneToOne = all.type() <= QTransform::TxScale && std::abs(all.m11()) == 1 && std::abs(all.m22()) == 1 &&
                              all.dx() == std::round(all.dx()) && all.dy() == std::round(all.dy());
        // Every mode but nearest neighbour is drawn smoothly, the default included.
        const bool smooth = graphics->interpolation != InterpolationModeNearestNeighbor && !oneToOne;
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.setTransform(all);
        p.drawImage(QPointF(0, 0), src);
    }
    // Copies the whole canvas back, dropping the alpha added above. A 32-bit target was painted in
    // place and needs no such step.
    if (!direct)
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                t.setPixel(x, y, canvas.pixel(x, y) & 0xFFFFFF);
    return Status::Ok;
}

Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width, int height)
{
    // Only the image is checked here, because its size is read next; the call below checks the
    // graphics.
    GDIP_GUARD(live(image));
    const QSize sz = image->oriented().size();
    return GdipDrawImageRectRectI(graphics, image, x, y, width, height, 0, 0, sz.width(), sz.height(), UnitPixel, nullptr, nullptr, nullptr);
}

#undef GDIP_GUARD

} // namespace plat::gdiplus
