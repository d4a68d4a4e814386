#pragma once
// A picture held outside a bitmap, as the pixel stages hand it on: rows of
// 4-byte pixels (blue, green, red, alpha, premultiplied), storage row 0 the
// bottom row. Allocation never throws: a block that cannot be had leaves the
// array empty, and callers treat that as the failure it is.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace vellumark {

class PixelArray {
public:
    PixelArray() = default;

    // A width x height array, all bytes 0 (left as they come without
    // `zeroed`, for a caller that writes every pixel); false (and empty) when
    // the size is not positive, too large or the memory cannot be had.
    bool allocate(int width, int height, bool zeroed = true)
    {
        release();
        if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
            return false;
        const size_t bytes = size_t(width) * size_t(height) * 4;
        m_bytes.reset(new (std::nothrow) uint8_t[bytes]);
        if (!m_bytes)
            return false;
        if (zeroed)
            std::memset(m_bytes.get(), 0, bytes);
        m_width = width;
        m_height = height;
        return true;
    }
    void release()
    {
        m_bytes.reset();
        m_width = m_height = 0;
    }

    bool isEmpty() const { return !m_bytes; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int rowBytes() const { return m_width * 4; }
    // Storage row y, from the bottom.
    uint8_t* row(int y) { return m_bytes.get() + size_t(y) * size_t(rowBytes()); }
    const uint8_t* row(int y) const { return m_bytes.get() + size_t(y) * size_t(rowBytes()); }
    uint8_t* bits() { return m_bytes.get(); }
    const uint8_t* bits() const { return m_bytes.get(); }
    size_t byteCount() const { return size_t(m_width) * size_t(m_height) * 4; }

    // The largest picture any stage makes (1 GiB of pixels).
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    int m_width = 0;
    int m_height = 0;
};

} // namespace vellumark
