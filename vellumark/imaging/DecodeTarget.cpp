/*
 * Keeps one decoded picture in a vector: InitializeDIB drops the previous one and hands out zeroed
 * rows, and SetDecoded marks the picture complete.
 */
#include "vellumark/imaging/DecodeTarget.h"

#include <cstddef>
#include <new>

namespace vellumark {

uint8_t* MemoryDecodeTarget::InitializeDIB(int32_t width, int32_t height)
{
    DestroyDIB();
    // The product is taken in 64 bits, so 65536 x 65536 exceeds the default limit instead of
    // wrapping to 0.
    if (width <= 0 || height <= 0 || int64_t(width) * height > m_maxPixels)
        return nullptr;
    try {
        m_pixels.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_width = width;
    m_height = height;
    return m_pixels.data();
}

void MemoryDecodeTarget::DestroyDIB()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_width = m_height = 0;
    m_alphaKind = -1;
    m_decoded = false;
}

void MemoryDecodeTarget::SetDecoded(int32_t alphaKind)
{
    m_alphaKind = alphaKind;
    m_decoded = true;
}

} // namespace vellumark
