#pragma once
// Windows icon and cursor data into c32bppDIB. LoadStream validates the
// directory (every size and offset against the data), picks the entry that
// best fits a wanted size and depth, and converts it: PNG entries through
// the PNG reader, bitmap entries of any depth through the DIB calls, then
// transparency from the AND mask or, for 32-bit entries, from their alpha.
// ConvertstdPicTo32bpp does the same for an icon or cursor handle. After a
// load the directory answers for every entry.
//
// One object serves one job. No member throws.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace vellumark {

class c32bppDIB;

class cICOparser {
public:
    // Entries count from 1; an index outside 1 .. IconCount gives 0 (False,
    // and 256 for Width and Height, as a width byte of 0 reads).
    int32_t Height(int32_t index) const;
    int32_t Width(int32_t index) const;
    bool IsIconPNG(int32_t index) const;
    int32_t bitDepth(int32_t index) const;
    int16_t IconCount() const { return static_cast<int16_t>(m_Header.idCount); }
    // Palette entries: biClrUsed when it is not 0, else 2^bits (0 above 8
    // bits). Both read the entry's header and mean something only during
    // LoadStream.
    int32_t ColorCount(int32_t index) const;
    int32_t ColorByteOffset(int32_t index) const;

    // The icon data lies at [streamOffset, streamOffset + streamLength) of
    // `bytes`; a length of 0 means up to the end and comes back as the count.
    // Without cHost only the directory is read. True when the data is a
    // valid icon (and, with cHost, converted as far as it goes).
    bool LoadStream(std::span<const uint8_t> bytes, int32_t cx, int32_t cy, c32bppDIB* cHost, int32_t streamOffset, int32_t& streamLength,
                    int32_t wantBits, intptr_t gdiToken);
    bool ConvertstdPicTo32bpp(plat::HICON hIcon, c32bppDIB& cHost);

private:
    struct IconDirEntry {
        uint8_t bWidth = 0;
        uint8_t bHeight = 0;
        uint8_t bColorCount = 0;
        uint8_t bReserved = 0;
        uint16_t wPlanes = 0;   // 255 marks a PNG entry
        uint16_t wBitCount = 0;
        uint32_t dwBytesInRes = 0;
        uint32_t dwImageOffset = 0;
    };
    struct IconDirHeader {
        uint16_t idReserved = 0;
        uint16_t idType = 0; // 1 icon, 2 cursor
        uint16_t idCount = 0;
    };

    int64_t MaskByteOffset(int32_t index) const;
    int64_t ColorByteSize(int32_t index) const;
    int64_t MaskByteSize(int32_t index) const;
    void ApplyIconMasks(int32_t index, c32bppDIB& cHost);
    int32_t FindBestIcon(int32_t cx, int32_t cy, int32_t wantBits) const;
    bool CheckPNGEntry(int32_t index);

    const IconDirEntry* entry(int32_t index) const;
    int64_t colorOffset(int32_t index) const; // ColorByteOffset in full
    bool validate();
    bool convertBitmapEntry(int32_t index, c32bppDIB& cHost);

    std::vector<IconDirEntry> m_Entries;
    IconDirHeader m_Header;
    // During one call: the caller's icon data, or the mask rows of a handle.
    std::span<const uint8_t> m_Bytes;
    std::vector<uint8_t> m_MaskRows;
};

} // namespace vellumark
