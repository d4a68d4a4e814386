#pragma once
// Helpers of the image-list tests: pictures with known pixels, pixel reads
// top-down, and a store's cell as a value.

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QVariant>

#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImage.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace imagelists_test {

using namespace vellumark;

// Pixel (x, y) of a picture counted from its top (premultiplied BGRA).
inline uint32_t px(const c32bppDIB& dib, int x, int y)
{
    const uint8_t* row = dib.BitsPointer() + int64_t(dib.Height() - 1 - y) * dib.scanWidth();
    return uint32_t(row[4 * x]) | (uint32_t(row[4 * x + 1]) << 8) | (uint32_t(row[4 * x + 2]) << 16) | (uint32_t(row[4 * x + 3]) << 24);
}

inline void setPx(c32bppDIB& dib, int x, int y, uint32_t v)
{
    uint8_t* row = dib.BitsPointer() + int64_t(dib.Height() - 1 - y) * dib.scanWidth();
    for (int i = 0; i < 4; ++i)
        row[4 * x + i] = uint8_t(v >> (8 * i));
}

// A w x h picture whose pixel (x, y) is pattern(x, y).
template <typename F>
std::unique_ptr<c32bppDIB> makeDib(int w, int h, F pattern)
{
    auto dib = std::make_unique<c32bppDIB>();
    if (!dib->InitializeDIB(w, h))
        return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPx(*dib, x, y, pattern(x, y));
    return dib;
}

// An opaque picture of one colour (BGR), the colour `tone` in its blue byte
// so that images can be told apart.
inline std::unique_ptr<c32bppDIB> solid(int w, int h, uint32_t bgr)
{
    return makeDib(w, h, [&](int, int) { return 0xFF000000u | bgr; });
}

// Adds a solid picture whose blue byte is `tone`.
inline std::shared_ptr<cListImage> addTone(cListImages& images, uint8_t tone, const QVariant& index = {}, const QString& key = {},
                                           const QString& tag = {})
{
    auto pic = solid(images.Width(), images.Height(), tone);
    return images.AddImageEntry(*pic, index, key, tag, true, 1);
}

// The blue byte of the middle pixel of image n's cell.
inline int toneOf(const cListImages& images, int n)
{
    return int(px(images.strip(), (n - 1) * images.Width() + images.Width() / 2, images.Height() / 2) & 0xFF);
}


} // namespace imagelists_test
