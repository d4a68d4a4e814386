#pragma once
// cPNGparser reads a PNG into a c32bppDIB. LoadStream and LoadFile offer the
// data to the GDI+ bridge first; when it cannot load them the reader walks
// the chunks itself (IHDR, PLTE, tRNS, IDAT, IEND; CRCs checked while zlib
// is there), inflates the image data (zlib, else its own decoder), undoes
// the row filters and Adam7 passes and writes premultiplied BGRA straight
// into the picture. One instance serves one load.
//
// The answer of a load is True once the data carried the PNG signature,
// also when decoding failed afterwards: the caller looks at the picture to
// know whether one arrived. A chunk length of 2^31 or more gives up (False).
//
// The walk and the decoding are plain byte work (ParsePNG, ParsePNGFile):
// they write into a PngPictureTarget, which the bitmap object or, without
// one, PngMemoryPicture provides.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QString>

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/png/InflateDecoder.h"
#include "vellumark/imaging/png/PngZlib.h"

namespace vellumark {

class c32bppDIB;

// Where the reader puts the picture (the bitmap object gives it the image
// type "Image PNG"), and a picture in plain memory for callers without one.
using PngPictureTarget = DecodeTarget;
using PngMemoryPicture = MemoryDecodeTarget;

class cPNGparser {
public:
    cPNGparser();
    ~cPNGparser();
    cPNGparser(const cPNGparser&) = delete;
    cPNGparser& operator=(const cPNGparser&) = delete;

    // The PNG held in `Stream` (exactly its bytes) into `cHost`.
    bool LoadStream(std::span<const uint8_t> Stream, c32bppDIB& cHost, intptr_t& gdiToken);
    // The PNG file open for reading as `hFile` (the caller's), named
    // `FileName` for GDI+. The file position is left where reading stopped.
    bool LoadFile(int hFile, const QString& FileName, c32bppDIB& cHost, intptr_t& gdiToken);

    // The reader's own walk and decoding, without GDI+.
    bool ParsePNG(std::span<const uint8_t> png, PngPictureTarget& target);
    bool ParsePNGFile(int hFile, PngPictureTarget& target);

    static bool IsPNGSignature(std::span<const uint8_t> bytes);

    // The own inflate decoder (zlib stream into `Output`).
    bool InflateData(std::span<uint8_t> Output, std::span<const uint8_t> Input, bool Deflate64Lengths);

    // Pass geometry of Adam7 passes 1-7; pass 8 is the whole image.
    struct PassLayout {
        uint8_t startRow, startColumn, rowStep, columnStep;
    };
    static const PassLayout passTable[9];

private:
    class ChunkSource;
    class StreamSource;
    class FileSource;
    enum class Walk { Recognised, GiveUp };

    Walk walkChunks(ChunkSource& source, PngPictureTarget& target);
    bool ParseIHDR(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC);
    bool ParsePLTE(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC);
    bool ParsetRNS(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC);
    // False when a stored CRC is given and does not match.
    bool crcMatches(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC);

    // Reconstruction.
    bool DecompressImageData(std::unique_ptr<uint8_t[]> idatBuffer, size_t fill, size_t expectedSize);
    size_t CalcUncompressedSize();
    void GetPixelLayout(int& bytesPerPixel, int& bitsPerPixel) const;
    static size_t ScanlineBytes(int64_t pixelCount, int bitsPerPixel);
    int32_t passColumns(int pass) const;
    int32_t passRows(int pass) const;
    bool DecodeNonInterlaced(uint8_t* rawData, size_t rawSize);
    bool DecodeInterlaced(const uint8_t* rawData, size_t rawSize);
    // Undoes the filter of row `row` of `buffer` (rows of `stride` bytes, the
    // filter-type byte first); false for an unknown filter type.
    static bool unfilterRow(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel);
    static void UnfilterSub(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel);
    static void UnfilterUp(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel);
    static void UnfilterAverage(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel);
    static void UnfilterPaeth(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel);
    bool convertPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride);

    // Pixel conversion.
    bool ConvertColorPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride);
    bool ConvertIndexedPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride);
    bool Convert16BitPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride);
    uint8_t ExtractPackedValue(int shift, uint8_t byte) const;
    void BuildDefaultPalette();
    uint8_t* pixelAt(int32_t x, int32_t y) const;

    // Header and colour data of the PNG being read.
    int32_t m_imgWidth = 0;
    int32_t m_imgHeight = 0;
    uint8_t m_bitDepth = 0;
    uint8_t m_colorType = 0;
    uint8_t m_interlaceMethod = 0;
    bool m_headerSeen = false;
    std::vector<uint8_t> m_paletteBytes;
    std::vector<uint8_t> m_transBytes;
    // -1 no transparency; grey: the transparent level; RGB: R << 16 | G << 8 | B;
    // palette: 0 (m_transBytes holds one alpha per index).
    int32_t m_transKey = -1;
    size_t m_expectedSize = 0;

    PngZlib ZlibCaller;
    InflateDecoder m_inflate;
    PngPictureTarget* m_target = nullptr;
    uint8_t* m_bits = nullptr;
};

} // namespace vellumark
