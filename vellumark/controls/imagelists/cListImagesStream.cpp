// The body of an image-list stream: writing a store and reading one back.
#include <span>

#include "platform/runtime/ErrorRecord.h"
#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/ImageListStream.h"
#include "vellumark/controls/imagelists/cListImage.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/huffman/cHuffman.h"

namespace vellumark {

using namespace imagelists;

namespace {

// The span points into the array's own buffer, so it is valid only while that array lives
// unchanged. `from` must not exceed the size, as the length is the plain difference of the two.
std::span<const uint8_t> bytesOf_CListImagesStream(const QByteArray& b, int64_t from = 0)
{
    return {reinterpret_cast<const uint8_t*>(b.constData()) + from, size_t(b.size() - from)};
}

// Text travels as 16-bit units, low byte first, without length or terminator: U+20AC becomes AC
// 20. The byte counts in the record's header are what lets textAt find the end again.
void appendText(QByteArray& out, const QString& text)
{
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
}

// Does no range check of its own: the caller must have made sure that offset + byteLength lies
// inside the array and that byteLength is even, as an odd last byte would be dropped.
QString textAt(const QByteArray& bytes, int64_t offset, int32_t byteLength)
{
    QString s(byteLength / 2, Qt::Uninitialized);
    for (int32_t i = 0; i < byteLength / 2; ++i)
        s[i] = QChar(uint16_t(uint8_t(bytes[qsizetype(offset + 2 * i)]) | (uint8_t(bytes[qsizetype(offset + 2 * i + 1)]) << 8)));
    return s;
}

} // namespace

// Builds the body as a 16-byte head, the key and tag table, a 7-byte trailer and the image data,
// which runs to the end. trailerOffset counts from the start of `body`; the T that ReadImageBlock
// takes is one more than the trailer's offset in its stream. An empty list or a failed encoding
// gives false.
bool cListImages::WriteImageBlock(QByteArray& body, int32_t& trailerOffset, bool compression)
{
    if (Count() == 0)
        return false;
    uint8_t flags = ImageFile;
    QByteArray imageData;
    if (!stripHasPixels() && m_strip->GetOrginalFormat(imageData)) {
        // A list nobody has drawn from travels as it was read.
    } else {
        if (!ResizeImageStrip(Count(), 0, 0) || !cellReadable(Count()))
            return false;
        // PNG is tried first. If it fails, the pixels go out packed or as a bitmap, as
        // `compression` says. The bitmap keeps the ImageFile flag because the reader loads it
        // through the same picture loader as a PNG; packed pixels need a flag of their own.
        if (!m_strip->SaveToStream_PNG(imageData)) {
            imageData.clear();
            if (compression) {
                cHuffman packer;
                if (!packer.HuffmanPack(*m_strip, imageData))
                    return false;
                flags = PackedPixels;
            } else if (!m_strip->SaveToStream_Bitmap(imageData, true)) {
                return false;
            }
        }
    }
    QByteArray table;
    qsizetype textBytes = 0;
    for (const ImageRecord& r : m_images)
        textBytes += 2 * (r.key.size() + r.tag.size());
    table.reserve(4 * Count() + textBytes);
    for (const ImageRecord& r : m_images) {
        // Both lengths count bytes, the tag's in the high half and the key's in the low half. Key
        // "ab" with tag "xyz" gives 6 * 65536 + 4 = 393220.
        const int32_t header = int32_t((uint32_t(r.tag.size() * 2) << 16) | uint32_t(r.key.size() * 2));
        table.append(4, '\0');
        writeInt32(table, table.size() - 4, header);
        appendText(table, r.key);
        appendText(table, r.tag);
    }
    // The limit is compared with the key and tag bytes alone; the four header bytes per image do
    // not count towards it.
    if (textBytes > kPlainTableLimit) {
        QByteArray packed;
        cHuffman packer;
        if (!packer.HuffmanPack(bytesOf_CListImagesStream(table), packed))
            return false;
        table = packed;
        // Added to the flags, not assigned, since the form of the table and the form of the image
        // data are independent.
        flags |= PackedTable;
    }
    body = QByteArray(16, '\0');
    writeInt32(body, 0, Count());
    // The number of keyed images is written for the format's sake of position: ReadImageBlock
    // takes the values at 0, 8 and 12 and passes over this one.
    writeInt32(body, 4, static_cast<int32_t>(m_keys.size()));
    writeInt32(body, 8, m_width);
    writeInt32(body, 12, m_height);
    body += table;
    trailerOffset = static_cast<int32_t>(body.size());
    body.append(7, '\0');
    // The length 3 covers the two delay bytes and the flags byte but not these four bytes
    // themselves, so the image data starts 7 bytes after trailerOffset.
    writeInt32(body, trailerOffset, 3);
    const int16_t delay = m_delayLoaded ? -1 : 0;
    body[trailerOffset + 4] = char(uint16_t(delay) & 0xFF);
    body[trailerOffset + 5] = char(uint16_t(delay) >> 8);
    body[trailerOffset + 6] = char(flags);
    body += imageData;
    return true;
}

// Replaces the list's contents with those at head offset S and trailer position T. The old
// contents go first, and a failure after the records are filled in clears again, so false leaves a
// cleared list. Damaged keys and tags are tolerated; a bad head, trailer or picture is not.
bool cListImages::ReadImageBlock(const QByteArray& stream, int32_t S, int32_t T, int32_t version)
{
    Clear();
    const int64_t length = stream.size();
    int32_t count = 0, width = 0, height = 0, trailer = 0;
    if (!readInt32(stream, S, count) || !readInt32(stream, S + 8, width) || !readInt32(stream, S + 12, height) ||
        !readInt32(stream, int64_t(T) - 1, trailer))
        return false;
    // The count comes from the stream, so it is held to the limit for this image size before
    // memory is reserved for it.
    if (count <= 0 || width <= 0 || height <= 0 || count > maxImagesFor(width, height))
        return false;
    // The trailer: its length, DelayLoaded and (from version 2) the flags.
    if (trailer < (version > 1 ? 3 : 2) || int64_t(T) + 3 + trailer > length)
        return false;
    const int64_t dataStart = int64_t(T) + 3 + trailer;
    const bool delayLoaded = (uint8_t(stream[T + 3]) | (uint8_t(stream[T + 4]) << 8)) != 0;
    const uint8_t flags = version > 1 ? uint8_t(stream[T + 5]) : 0;
    // With the table bit masked off, what remains must be one of the known forms of image data.
    if ((flags & ~PackedTable) > PackedImageFile)
        return false;
    const int64_t tableStart = int64_t(S) + 16;
    const int64_t tableEnd = int64_t(T) - 1;
    if (tableEnd < tableStart)
        return false;

    // The table: in place, or unpacked. A table too short for one header
    // per image cannot be this list's.
    QByteArray unpacked;
    const QByteArray* records = &stream;
    int64_t at = tableStart, end = tableEnd;
    if (flags & PackedTable) {
        cHuffman unpacker;
        if (unpacker.HuffmanUnpack(bytesOf_CListImagesStream(stream), static_cast<int32_t>(tableStart), unpacked)) {
            records = &unpacked;
            at = 0;
            end = unpacked.size();
        } else {
            end = at; // every image without key and tag
        }
    }
    // An empty table passes only when it is flagged as packed, which covers a failed unpacking.
    // Otherwise four bytes per image are the minimum: 10 images need at least 40.
    if ((end > at || !(flags & PackedTable)) && end - at < 4 * int64_t(count))
        return false;

    m_width = width;
    m_height = height;
    m_images.reserve(size_t(count));
    m_positions.reserve(size_t(count));
    bool recordsGood = true;
    for (int32_t p = 1; p <= count; ++p) {
        auto entry = std::make_shared<cListImage>();
        ImageRecord image{entry, {}, {}};
        int32_t header = 0;
        if (recordsGood && end - at >= 4 && readInt32(*records, at, header)) {
            const int32_t keyBytes = header & 0xFFFF;
            const int32_t tagBytes = header / 65536;
            // Odd lengths cannot hold 16-bit units. The comparison with the bytes left gives the
            // two textAt calls below the range they rely on.
            if ((keyBytes & 1) || tagBytes < 0 || (tagBytes & 1) || end - at - 4 < int64_t(keyBytes) + tagBytes) {
                recordsGood = false; // this image and the rest keep no key or tag
            } else {
                QString key = textAt(*records, at + 4, keyBytes);
                image.tag = textAt(*records, at + 4 + keyBytes, tagBytes);
                at += 4 + int64_t(keyBytes) + tagBytes;
                // A key repeated in the stream leaves the later image without key.
                if (!key.isEmpty()) {
                    const Search k = FindImageKey(key);
                    if (k.isNew) {
                        InsertKey(key, k.position, entry->identity());
                        image.key = std::move(key);
                    }
                }
            }
        } else {
            recordsGood = false;
        }
        m_images.push_back(std::move(image));
        InsertIdentity(entry->identity(), p, 0);
    }
    // Done once all records stand in m_images. shared_from_this() requires that a shared_ptr
    // already owns this list.
    for (const ImageRecord& r : m_images)
        r.entry->InitListImage(shared_from_this());
    m_delayLoaded = delayLoaded;

    QByteArray imageFile;
    const int32_t baseFlags = flags & ~PackedTable;
    if (baseFlags == PackedImageFile) {
        cHuffman unpacker;
        if (!unpacker.HuffmanUnpack(bytesOf_CListImagesStream(stream), static_cast<int32_t>(dataStart), imageFile)) {
            Clear();
            return false;
        }
    } else if (baseFlags == ImageFile) {
        imageFile = stream.mid(qsizetype(dataStart));
    }
    // Packed pixels are exempt because they are unpacked straight into the strip further down and
    // leave imageFile empty.
    if (baseFlags != PackedPixels && imageFile.isEmpty()) {
        Clear();
        return false;
    }
    auto fresh = std::make_unique<c32bppDIB>();
    if (auto parent = m_parent.lock())
        fresh->gdiToken(parent->ClassDataLong(ENUM_DATA_NAMES::Data_GDI_Token, 0));
    fresh->KeepGDIplusActive(true);
    // The new strip takes its place before decoding, since both the unpacker and the picture
    // loader write into *m_strip.
    m_strip = std::move(fresh);
    bool ready = true;
    if (baseFlags == PackedPixels) {
        cHuffman unpacker;
        ready = unpacker.HuffmanUnpack(bytesOf_CListImagesStream(stream), static_cast<int32_t>(dataStart), *m_strip);
    } else if (!delayLoaded) {
        ready = m_strip->LoadPicture_Stream(imageFile, 32, 32, 0, 0, false, 32);
    } else {
        // Only the encoded bytes are kept here, so a picture that cannot be decoded does not make
        // this call fail. WriteImageBlock can pass the same bytes on while the strip has no
        // pixels.
        m_strip->SetOrginalFormat(imageFile);
    }
    // A decoded picture smaller than the list is padded with transparent cells.
    if (ready && stripHasPixels() && (stripCells() < count || m_strip->Height() != height))
        ready = rebuildStrip(std::max(stripCells(), count), stripCells());
    if (!ready) {
        Clear();
        return false;
    }
    // The parent learns the new size only after everything has succeeded; a failed read leaves its
    // values alone.
    if (auto parent = m_parent.lock()) {
        parent->setClassDataLong(ENUM_DATA_NAMES::Data_Height, 0, height);
        parent->setClassDataLong(ENUM_DATA_NAMES::Data_Width, 0, width);
    }
    return true;
}

} // namespace vellumark
