/*
 * Gives imaging code a set of free functions for pixel access, colour work, row sizes and files,
 * none of which keeps state between calls. FlattenToBackColor builds on two of the others, reading
 * through the view from OverlayDIBBits and sizing 24-bit rows with RowByteWidth. File handles are
 * plain descriptors: what OpenFileHandle returns belongs to the caller until CloseFileHandle.
 */
#include "vellumark/imaging/modParsers.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark::modParsers {

// An image without a handle gives an empty view, so callers test isNull before they read, as
// FlattenToBackColor does.
PixelView OverlayDIBBits(const c32bppDIB& image)
{
    if (!image.Handle())
        return {};
    return {image.BitsPointer(), image.Width(), image.Height(), image.scanWidth()};
}

void GetGrayScaleWeights(ENUM_GRAY_SCALE_FORMULAS formula, float& red, float& green, float& blue)
{
    struct Weights {
        float r, g, b;
    };
    static constexpr Weights kWeights[] = {
        {0.299f, 0.587f, 0.114f}, {0.213f, 0.715f, 0.072f}, {0.333f, 0.334f, 0.333f}, {0.8f, 0.1f, 0.1f},
        {0.1f, 0.8f, 0.1f},       {0.1f, 0.1f, 0.8f},       {0.45f, 0.45f, 0.1f},     {0.1f, 0.45f, 0.45f},
    };
    // The value picks a row by position, so the table order must match the enum. Each row adds up
    // to 1; -1 gives 1 for every channel, and unknown values fall back to the first row.
    const int f = static_cast<int>(formula);
    Weights w = kWeights[0];
    if (f == -1)
        w = {1, 1, 1};
    else if (f >= 0 && f < int(std::size(kWeights)))
        w = kWeights[f];
    red = w.r;
    green = w.g;
    blue = w.b;
}

QByteArray FlattenToBackColor(const c32bppDIB& image, plat::COLORREF fillColor, bool as24bit)
{
    const PixelView view = OverlayDIBBits(image);
    if (view.isNull())
        return {};
    const uint32_t fr = plat::GetRValue(fillColor), fg = plat::GetGValue(fillColor), fb = plat::GetBValue(fillColor);
    // A 24-bit row is padded to four bytes: 5 pixels need 15 and take 16, the last staying zero.
    const int rowBytes = as24bit ? RowByteWidth(24, view.width) : view.rowBytes;
    if (rowBytes <= 0)
        return {};
    QByteArray out(qsizetype(rowBytes) * view.height, '\0');
    const int step = as24bit ? 3 : 4;
    for (int y = 0; y < view.height; ++y) {
        const uint8_t* s = view.row(y);
        auto* d = reinterpret_cast<uint8_t*>(out.data()) + qsizetype(y) * rowBytes;
        for (int x = 0; x < view.width; ++x, s += 4, d += step) {
            const uint32_t a = s[3];
            if (a == 255) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            } else if (a == 0) {
                d[0] = uint8_t(fb);
                d[1] = uint8_t(fg);
                d[2] = uint8_t(fr);
            } else {
                // Source colours are premultiplied, so only the fill is scaled: alpha 128 and blue
                // 64 over 255 give 127 + 64 = 191. The limit catches colours larger than their
                // alpha.
                const uint32_t k = 255 - a;
                d[0] = uint8_t(std::min<uint32_t>(fb * k / 255 + s[0], 255));
                d[1] = uint8_t(std::min<uint32_t>(fg * k / 255 + s[1], 255));
                d[2] = uint8_t(std::min<uint32_t>(fr * k / 255 + s[2], 255));
            }
            if (!as24bit)
                d[3] = 255;
        }
    }
    return out;
}

// Binary search over a rising list, compared as signed numbers, with positions counted from 1. On
// a miss it returns the place to insert: 25 in {10, 20, 30} gives 3, and 35 gives 4.
int32_t FindPaletteIndex(std::span<const int32_t> list, int32_t color, int32_t count, bool& notFound)
{
    notFound = true;
    if (count > int32_t(list.size()))
        count = int32_t(list.size());
    if (count <= 0)
        return 1;
    int32_t low = 1, high = count, middle = 1;
    while (low <= high) {
        middle = low + (high - low) / 2;
        const int32_t entry = list[size_t(middle - 1)];
        if (color == entry) {
            notFound = false;
            return middle;
        }
        if (color >= entry)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return list[size_t(middle - 1)] >= color ? middle : middle + 1;
}

int32_t RowByteWidth(uint8_t bitsPerPixel, int32_t width)
{
    // Summed in 64 bits so that a huge width yields 0 instead of overflowing.
    const int64_t bits = int64_t(width) * bitsPerPixel + 31;
    if (bits > INT32_MAX || bits < 0)
        return 0;
    return static_cast<int32_t>((bits / 32) * 4);
}

int32_t SwapLongBytes(int32_t value)
{
    // Shifting a negative signed value right would smear its sign bit into the result.
    const uint32_t v = static_cast<uint32_t>(value);
    return static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

bool IsDLLFunctionAvailable(const QString& library, const QString& exportName)
{
    if (library.isEmpty() || exportName.isEmpty())
        return false;
    // This really loads the library, so its initialisers run.
    void* handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    const bool found = dlsym(handle, exportName.toLatin1().constData()) != nullptr;
    dlclose(handle);
    return found;
}

// Returns -1 on failure. Opening for writing empties an existing file at once, before anything is
// written.
int OpenFileHandle(const QString& fileName, bool forReading, bool)
{
    if (fileName.isEmpty())
        return -1;
    const QByteArray path = QFile::encodeName(fileName);
    if (forReading)
        return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // Truncating an existing file in place keeps its permissions.
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

void CloseFileHandle(int handle)
{
    if (handle >= 0)
        ::close(handle);
}

bool RemoveFile(const QString& fileName, bool)
{
    if (fileName.isEmpty())
        return false;
    return ::unlink(QFile::encodeName(fileName).constData()) == 0;
}

bool FileExists(const QString& fileName, bool)
{
    if (fileName.isEmpty())
        return false;
    struct stat st;
    // stat follows links, so a dangling link counts as missing, while a directory counts as
    // present.
    return ::stat(QFile::encodeName(fileName).constData(), &st) == 0;
}

} // namespace vellumark::modParsers
