// The pictures of forms, property bags and StdPicture, coded by the library
// once it is loaded: decoding through c32bppDIB's load dispatch (its own
// readers, GDI+ only where it is switched on), PNG encoding through
// cPNGwriter. Qt's readers stay the form runtime's own fallback.

#include <cstring>

#include "platform/forms/PictureCodec.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/png/cPNGwriter.h"

namespace vellumark {

namespace {

std::optional<plat::Surface> decodePicture(const QByteArray& bytes)
{
    c32bppDIB dib;
    if (!dib.LoadPicture_Stream(bytes))
        return std::nullopt;
    plat::Surface surface(dib.Width(), dib.Height());
    const bool opaque = dib.Alpha() == ENUM_ALPHA_TYPE::AlphaNone;
    const size_t rowBytes = size_t(dib.scanWidth());
    for (int y = 0; y < dib.Height(); ++y) {
        uint32_t* row = surface.row(y);
        std::memcpy(row, dib.BitsPointer() + size_t(dib.Height() - 1 - y) * rowBytes, rowBytes);
        if (opaque)
            for (int x = 0; x < dib.Width(); ++x)
                row[x] |= 0xFF000000u;
    }
    return surface;
}

QByteArray encodePicture(const plat::Surface& surface)
{
    bool partial = false;
    bool transparent = false;
    for (size_t i = 0; i < surface.pixelCount() && !partial; ++i) {
        const uint32_t a = surface.bits()[i] >> 24;
        partial = a != 0 && a != 255;
        transparent = transparent || a == 0;
    }
    const int32_t alphaKind = partial ? 2 : transparent ? 1 : 0;
    cPNGwriter writer;
    QByteArray png;
    writer.EncodePNG({reinterpret_cast<const uint8_t*>(surface.bits()), surface.width(), surface.height(), alphaKind, true}, png);
    return png;
}

const bool installed = [] {
    plat::forms::setPictureCodec({decodePicture, encodePicture});
    return true;
}();

} // namespace

} // namespace vellumark
