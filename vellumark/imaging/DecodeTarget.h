#pragma once
// Where the GIF and TGA readers put a picture: the bitmap object, or plain
// memory for callers without one (tests, fuzzing, benchmarks).

#include <cstdint>
#include <vector>

namespace vellumark {

class DecodeTarget {
public:
    virtual ~DecodeTarget() = default;
    // A picture of width x height pixels, every byte 0, rows of 4 x width
    // bytes from the bottom row up; null when it cannot be made.
    virtual uint8_t* InitializeDIB(int32_t width, int32_t height) = 0;
    virtual void DestroyDIB() = 0;
    // The picture is complete, with its alpha kind (0 none, 1 simple, 2 complex).
    virtual void SetDecoded(int32_t alphaKind) = 0;
};

// A picture in plain memory; pictures of more than `maxPixels` pixels are refused.
class MemoryDecodeTarget final : public DecodeTarget {
public:
    explicit MemoryDecodeTarget(int64_t maxPixels = int64_t(1) << 28) : m_maxPixels(maxPixels) {}
    uint8_t* InitializeDIB(int32_t width, int32_t height) override;
    void DestroyDIB() override;
    void SetDecoded(int32_t alphaKind) override;

    bool hasPicture() const { return m_decoded; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t alphaKind() const { return m_alphaKind; }
    // Bottom row first, 4 x width bytes a row (blue, green, red, alpha).
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

private:
    int64_t m_maxPixels;
    std::vector<uint8_t> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_alphaKind = -1;
    bool m_decoded = false;
};

} // namespace vellumark
