#pragma once
// A plain 32-bit pixel buffer: premultiplied BGRA, top-down rows, one uint32_t
// per pixel (B in the low byte, A in the high byte). Every window draws into
// the surface of its top-level window; device contexts draw onto surfaces.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plat {

class Surface {
public:
    Surface() = default;
    Surface(int width, int height, uint32_t fill = 0) { resize(width, height, fill); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isNull() const { return m_width <= 0 || m_height <= 0; }

    // Changes with anything that may have changed the pixels: every
    // non-const member below, a copy or move into or out of the surface, and
    // every drawing call through a DC on it (which notes it). Equal stamps of
    // the same surface mean its pixels are as they were; a stamp is never
    // seen again on another surface or after a copy or move.
    struct WriteStamp {
        uint64_t identity = 0, writes = 0;
        bool operator==(const WriteStamp&) const = default;
    };
    WriteStamp writeStamp() const { return {m_stamp.identity, m_stamp.writes}; }
    // For writers through memory of the surface's held elsewhere.
    void noteWritten() { ++m_stamp.writes; }

    // Resizing drops the old content.
    void resize(int width, int height, uint32_t fill = 0)
    {
        noteWritten();
        m_width = width > 0 ? width : 0;
        m_height = height > 0 ? height : 0;
        m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), fill);
    }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Out-of-range reads give 0; out-of-range writes are ignored.
    uint32_t pixel(int x, int y) const { return contains(x, y) ? m_pixels[index(x, y)] : 0; }
    void setPixel(int x, int y, uint32_t bgra)
    {
        noteWritten();
        if (contains(x, y))
            m_pixels[index(x, y)] = bgra;
    }

    uint32_t* row(int y)
    {
        noteWritten();
        return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }
    const uint32_t* row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    uint32_t* bits()
    {
        noteWritten();
        return m_pixels.data();
    }
    const uint32_t* bits() const { return m_pixels.data(); }
    size_t pixelCount() const { return m_pixels.size(); }

    void fill(uint32_t bgra)
    {
        // Four pixels a store (the compiler keeps a plain loop to one a store).
        noteWritten();
        const uint32_t four[4] = {bgra, bgra, bgra, bgra};
        uint32_t* p = m_pixels.data();
        const size_t n = m_pixels.size();
        size_t i = 0;
        for (; i + 4 <= n; i += 4)
            std::memcpy(p + i, four, sizeof four);
        for (; i < n; ++i)
            p[i] = bgra;
    }

private:
    // A fresh identity for every surface made, copied or moved, the one
    // moved from too (its pixels went).
    struct Stamp {
        uint64_t identity = fresh(), writes = 0;
        Stamp() = default;
        Stamp(const Stamp&) {}
        Stamp(Stamp&& from) noexcept { from.identity = fresh(); }
        Stamp& operator=(const Stamp&)
        {
            identity = fresh();
            return *this;
        }
        Stamp& operator=(Stamp&& from) noexcept
        {
            identity = fresh();
            from.identity = fresh();
            return *this;
        }
        static uint64_t fresh()
        {
            static std::atomic<uint64_t> next{1};
            return next.fetch_add(1, std::memory_order_relaxed);
        }
    };

    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x); }

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
    Stamp m_stamp;
};

} // namespace plat
