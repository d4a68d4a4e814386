#pragma once
// cPNGwriter is the library's own PNG encoder for a c32bppDIB, and the store
// of the PNG properties an image carries into its PNG saves: the ten
// standard text keywords, own keywords with their texts, a modification
// time, a background colour and the row filter choice.
//
// A save chooses the colour type from the pixels (palette or grey for at
// most 256 values, else RGB with a key colour or RGBA), writes 8-bit samples
// in the chunk order IHDR, tEXt (Title, Author), PLTE, bKGD, tRNS, one IDAT,
// tIME, tEXt (Description ... Comment), own keywords (tEXt, or zTXt above
// 1024 characters), IEND, and compresses with zlib's compress2 at level 9;
// without zlib it writes nothing. Files are written atomically.
//
// Texts and keywords are Windows-1252. A text holding a control character
// other than tab and line feed is refused. tIME is written in UTC.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "vellumark/imaging/png/PngZlib.h"

namespace vellumark {

class c32bppDIB;

// The pixels a save encodes: premultiplied blue, green, red, alpha, rows of
// 4 x width bytes, the bottom row first (a bitmap) or the top row (a surface).
struct PngSourceImage {
    const uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // 0 none (every pixel taken as opaque), 1 simple, 2 complex.
    int32_t alphaKind = 0;
    bool topDown = false;
};

// Row filter choices of a save.
enum class ENUM_FILTER_METHODS : int32_t {
    FilterDefault = 0, // none for grey and palette images, Paeth for RGB(A)
    FilterNone = 1,
    FilterAdjLeft = 2,
    FilterAdjTop = 3,
    FilterAdjAvg = 4,
    FilterPaeth = 5,
    FilterAdaptive = 6,
};

class cPNGwriter {
public:
    // ---- property store (ids of ENUM_PNG_PROPERTIES) ----
    // `value`: text, number or date; an object or null value is refused.
    bool SetPngProperty(int32_t id, const QVariant& value, QString keyword);
    bool RemovePngProperty(int32_t id, QString keyword);
    QVariant GetPngProperty(int32_t id, QString keyword) const;

    // ---- saving ----
    // Into `FileName` (atomically), or with an empty name into `OutBytes`
    // (emptied when the save fails).
    bool WritePNGFile(const c32bppDIB& SourceDIB, const QString& FileName, QByteArray& OutBytes);
    // The PNG of `image` into `out`; false (and `out` empty) when it cannot be made.
    bool EncodePNG(const PngSourceImage& image, QByteArray& out);

    // Helpers of the store, open for their tests.
    static bool IsValidPropertyId(int32_t id);
    static std::optional<QString> CleanPropertyText(const QString& text);
    // Cleans `keyword` in place: 0 empty, a standard keyword's id, or -1.
    static int32_t ValidateKeyword(QString& keyword);
    static int32_t StandardKeywordId(const QString& keyword);

private:
    // Property ids the writer itself looks at.
    static constexpr int32_t kMiscellaneous = 1024;
    static constexpr int32_t kDateTimeModified = 2048;
    static constexpr int32_t kBkgColor = 4096;
    static constexpr int32_t kFilterMethod = 8192;
    // Text entries: 0-9 the standard keywords, 10 the time, 11 on own keywords.
    static constexpr int kTimeEntry = 10;
    static constexpr int kFirstOwnEntry = 11;
    static const char* const kStandardKeywords[10];

    int FindPropertySlot(int32_t id, const QString& keyword) const;
    void ensureTexts();

    // Colour analysis.
    bool AnalyzePalette(int32_t alphaKind);
    void AnalyzeTrueColor(int32_t alphaKind);

    // Chunk writers (onto m_out).
    bool writeChunk(const char (&type)[5], const uint8_t* data, size_t length);
    // `prefix`, then `length` bytes from `source` compressed.
    bool writeCompressedChunk(const char (&type)[5], const QByteArray& prefix, const uint8_t* source, size_t length);
    // Length, type and CRC around data already placed at start + 8.
    bool finishChunk(qsizetype start, const char (&type)[5], size_t length);
    bool WriteIHDR();
    bool WriteTextChunks(bool firstGroup);
    bool WritePLTE(bool& paletteFull);
    bool WriteBKGD();
    bool WriteTRNS();
    bool BuildIDATData(int32_t method);
    bool WriteTIME();
    bool WriteMiscTextChunks();
    bool WriteIEND();

    // Row filters.
    static void filterRow(int type, const uint8_t* row, const uint8_t* above, size_t rowBytes, int bytesPerPixel, uint8_t* out);
    static int chooseFilter(const uint8_t* row, const uint8_t* above, size_t rowBytes, int bytesPerPixel);

    // The property store.
    int32_t m_PropertyFlags = 0;
    QStringList m_PropertyTexts;
    QDateTime m_modified;
    int32_t m_BkgColor = 0;
    int32_t m_FilterMethod = 0;

    // One save.
    PngSourceImage m_source;
    int32_t m_ColorType = 0;
    int32_t m_TransColor = -1;
    std::vector<uint8_t> m_PaletteBytes; // red, green, blue per entry
    std::vector<uint8_t> m_TransBytes;   // one alpha per leading palette entry
    std::vector<uint8_t> m_PixelBytes;   // unfiltered rows in the source's order, no padding
    uint8_t m_BkgPaletteIndex = 0;
    QByteArray m_out;
    PngZlib ZlibCaller;
};

} // namespace vellumark
