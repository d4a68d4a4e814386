// The icon entries behind an image loaded from an icon file.
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cICOparser.h"

namespace vellumark {

namespace {

// Maps a bit depth to the colour figure reported for an entry. 24 bits gives the pattern
// 0xFF000000 read as a signed number, so it is negative, and deeper entries give -1.
int32_t colorFigure(int32_t bits)
{
    switch (bits) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 4:
        return 16;
    case 8:
        return 256;
    case 24:
        return int32_t(0xFF000000u);
    default:
        return bits > 24 ? -1 : 0xFFFF00;
    }
}

} // namespace

// Fills one row per icon entry with width, height, bit depth and colour figure, and returns their
// number. Images that are not icons or cursors give 0 and leave `sizes` untouched.
int32_t c32bppDIB::SourceIconSizes(std::vector<std::array<int32_t, 4>>& sizes) const
{
    switch (m_ImageType) {
    case ENUM_IMAGE_FORMAT::ImageIcon:
    case ENUM_IMAGE_FORMAT::ImageCursor:
    case ENUM_IMAGE_FORMAT::ImageIconARGB:
    case ENUM_IMAGE_FORMAT::ImagePNGIcon:
    case ENUM_IMAGE_FORMAT::ImageCursorARGB:
        break;
    default:
        return 0;
    }
    if (!m_Handle)
        return 0;
    // Without the kept source bytes, only the loaded image can be described, as a single 32-bit
    // entry.
    if (m_SourceBytes.isEmpty()) {
        sizes.assign(1, {m_Width, m_Height, 32, -1});
        return 1;
    }
    cICOparser parser;
    int32_t length = 0;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(m_SourceBytes.constData()), size_t(m_SourceBytes.size()));
    if (!parser.LoadStream(bytes, 32, 32, nullptr, 0, length, 32, 0))
        return 0;
    sizes.resize(size_t(parser.IconCount()));
    // The parser counts its entries from 1, the vector from 0.
    for (int32_t i = 1; i <= parser.IconCount(); ++i)
        sizes[size_t(i - 1)] = {parser.Width(i), parser.Height(i), parser.bitDepth(i), colorFigure(parser.bitDepth(i))};
    return parser.IconCount();
}

} // namespace vellumark
