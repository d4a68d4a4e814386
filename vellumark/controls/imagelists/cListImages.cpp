/*
 * Keeps the images of one list side by side in a single picture, the strip, in cells of m_width by
 * m_height with possible spare cells at the end. Three tables describe it: m_images in Index
 * order, m_keys sorted by key, and m_positions sorted by identity. A key leads to an identity, the
 * identity to a 1-based position, and the position to the record and its cell. Adding, removing
 * and moving ready the strip first, since that step can fail, and change the tables afterwards.
 */
#include "vellumark/controls/imagelists/cListImages.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/KeyComparison.h"
#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/cListImage.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace imagelists;

namespace {

// Strips smaller than this grow fourfold, larger ones twofold.
constexpr int64_t kQuickGrowthBytes = 1024 * 1024;

void reportLowResources()
{
    plat::Err::Raise(LowResources, QStringLiteral("Images"), QStringLiteral("Low system resource preventing appending additional images"));
}

// Start of row `y` counted from the top of a bottom-up picture.
uint8_t* rowFromTop(const c32bppDIB& dib, int32_t y)
{
    // The bottom row comes first in memory: in a picture 16 rows high, y = 0 is memory row 15. The
    // product is formed in 64 bits.
    return dib.BitsPointer() + int64_t(dib.Height() - 1 - y) * dib.scanWidth();
}

// The rows of a bottom-up picture from the top, for loops over many rows.
struct RowsFromTop {
    uint8_t* top;
    int64_t scan;
    explicit RowsFromTop(const c32bppDIB& dib) : top(rowFromTop(dib, 0)), scan(dib.scanWidth()) {}
    // Going down the picture means going back in memory, so the offset is subtracted.
    uint8_t* operator[](int32_t y) const { return top - y * scan; }
};

} // namespace

cListImages::cListImages() : m_strip(std::make_unique<c32bppDIB>()) {}

cListImages::~cListImages()
{
    Clear();
}

void cListImages::InitImageStore(const std::shared_ptr<IItemData>& parent, int32_t width, int32_t height, int32_t capacity)
{
    m_parent = parent;
    m_width = width;
    m_height = height;
    // Only table space is reserved, and no more than the size allows; the strip itself is made on
    // first use by makeStripReady.
    if (capacity > 0) {
        m_images.reserve(size_t(std::min(capacity, maxImagesFor(width, height))));
        m_positions.reserve(m_images.capacity());
    }
}

const std::weak_ptr<IItemData>& cListImages::selfLink()
{
    // A link that was never set also counts as expired, so the first call fills it. The
    // constructor could not do this, as no shared_ptr owns the store yet.
    if (m_selfLink.expired())
        m_selfLink = shared_from_this();
    return m_selfLink;
}

int32_t cListImages::MaxImages() const
{
    auto p = m_parent.lock();
    // The store does not know the list's identity and passes 0; the list replaces it with its own.
    return p ? p->ClassDataLong(ENUM_DATA_NAMES::Data_Max_Image_Count, 0) : 0;
}

// ---- searches ----

cListImages::Search cListImages::FindImageKey(const QString& key) const
{
    // Images without a key have no record here, so the table's own size bounds the search, not
    // Count().
    return halvingSearch(static_cast<int32_t>(m_keys.size()), [&](int32_t i) { return plat::compareKeys(key, m_keys[size_t(i - 1)].key); });
}

cListImages::Search cListImages::FindIdentity(int32_t identity, int32_t n) const
{
    return halvingSearch(n, [&](int32_t i) {
        const int32_t here = m_positions[size_t(i - 1)].identity;
        return identity < here ? -1 : identity > here ? 1 : 0;
    });
}

int32_t cListImages::PositionFromIdentity(int32_t identity) const
{
    const Search s = FindIdentity(identity, static_cast<int32_t>(m_positions.size()));
    // 0 means that the identity is not in the list, as for an entry whose image was removed.
    return s.isNew ? 0 : m_positions[size_t(s.position - 1)].position;
}

QString cListImages::KeyFromIdentity(int32_t identity) const
{
    const int32_t p = PositionFromIdentity(identity);
    return p ? m_images[size_t(p - 1)].key : QString();
}

// `position` is written only when an image is found, so callers set it to 0 beforehand.
std::shared_ptr<cListImage> cListImages::FindImage(const QVariant& Index, int32_t& position) const
{
    int32_t n = 0;
    if (indexAsNumber(Index, n)) {
        if (n < 1 || n > Count())
            return nullptr;
    } else if (Index.typeId() == QMetaType::QString) {
        const QString key = Index.toString();
        if (key.isEmpty())
            return nullptr;
        const Search s = FindImageKey(key);
        if (s.isNew)
            return nullptr;
        // The key table gives an identity rather than a position, so moving images means
        // renumbering m_positions and leaves m_keys alone.
        n = PositionFromIdentity(m_keys[size_t(s.position - 1)].identity);
        if (n == 0)
            return nullptr;
    } else {
        return nullptr;
    }
    position = n;
    return m_images[size_t(n - 1)].entry;
}

std::shared_ptr<cListImage> cListImages::Item(const QVariant& Index)
{
    int32_t p = 0;
    return FindImage(Index, p);
}

int32_t cListImages::IsKeyAssigned(const QString& Key) const
{
    if (Key.isEmpty())
        return 0;
    const Search s = FindImageKey(Key);
    return s.isNew ? 0 : PositionFromIdentity(m_keys[size_t(s.position - 1)].identity);
}

// ---- tables ----

void cListImages::InsertKey(const QString& key, int32_t position, int32_t identity)
{
    // A position other than 0 is a slot from an earlier search and holds only while m_keys has not
    // changed since.
    if (position == 0)
        position = FindImageKey(key).position;
    m_keys.insert(m_keys.begin() + (position - 1), KeyRecord{key, identity});
}

void cListImages::InsertIdentity(int32_t identity, int32_t position, int32_t adjust)
{
    const Search s = FindIdentity(identity, static_cast<int32_t>(m_positions.size()) + adjust);
    m_positions.insert(m_positions.begin() + (s.position - 1), PosRecord{position, identity});
}

void cListImages::RemoveKeyRecord(int32_t k)
{
    m_keys.erase(m_keys.begin() + (k - 1));
    if (m_keys.empty())
        m_keys.shrink_to_fit();
}

// Adds delta to the positions first to last. A short span looks up each image by identity, a long
// one walks the whole table once: with 90 images, 10 to 20 is searched and 5 to 60 is walked. It
// must run before m_images changes, because the search reads from it who stands at each old
// position.
void cListImages::RenumberPositions(int32_t first, int32_t last, int32_t delta, int32_t adjust)
{
    const int32_t n = static_cast<int32_t>(m_positions.size()) + adjust;
    if (last - first < Count() / 3) {
        for (int32_t i = first; i <= last; ++i) {
            const Search s = FindIdentity(m_images[size_t(i - 1)].entry->identity(), n);
            if (!s.isNew)
                m_positions[size_t(s.position - 1)].position += delta;
        }
        return;
    }
    for (PosRecord& r : m_positions)
        if (r.position >= first && r.position <= last)
            r.position += delta;
}

// ---- the strip ----

bool cListImages::stripHasPixels() const
{
    return m_strip->Handle() != 0 && m_strip->BitsPointer() != nullptr;
}

// Counts whole cells, spare ones included, so the result may exceed Count(). A width of 0 gives 0
// instead of a division by zero.
int32_t cListImages::stripCells() const
{
    return stripHasPixels() && m_width > 0 ? m_strip->Width() / m_width : 0;
}

bool cListImages::cellReadable(int32_t p) const
{
    return p >= 1 && p <= stripCells() && m_strip->Height() >= m_height;
}

// Replaces the strip by one of `cells` cells and carries over the first `keep`. The old strip is
// untouched until the new picture exists, so a false result leaves it as it was; reporting is left
// to the caller.
bool cListImages::rebuildStrip(int32_t cells, int32_t keep)
{
    // The kept cells are copied in and only the rest is blanked, instead of
    // blanking the whole strip first; the plain way stays behind the switch.
    const bool blankFirst = !plat::fastPaths();
    if (!m_grownStrip)
        m_grownStrip = std::make_unique<c32bppDIB>();
    c32bppDIB& fresh = *m_grownStrip;
    if (int64_t(cells) * m_width > INT32_MAX || !fresh.InitializeDIB(cells * m_width, m_height, blankFirst))
        return false;
    // Bytes to copy per row, at 4 a pixel. Growing from 3 to 12 cells of width 16 copies 3 * 16 *
    // 4 = 192 of 768 bytes. Without old pixels it is 0 and the new strip comes out blank.
    const int64_t bytes =
        stripHasPixels() ? std::max<int64_t>(std::min<int64_t>(int64_t(std::min(keep, cells)) * m_width, m_strip->Width()) * 4, 0) : 0;
    const int32_t rows = bytes > 0 ? std::min(m_height, m_strip->Height()) : 0;
    const int64_t rowBytes = fresh.scanWidth();
    const RowsFromTop to(fresh);
    for (int32_t y = 0; y < m_height; ++y) {
        const int64_t copied = y < rows ? bytes : 0;
        if (copied > 0)
            std::memcpy(to[y], rowFromTop(*m_strip, y), size_t(copied));
        if (!blankFirst)
            std::memset(to[y] + copied, 0, size_t(rowBytes - copied));
    }
    fresh.ImageType(m_strip->ImageType());
    // The contents are swapped while the objects stay, so m_strip remains the same object and the
    // old pixels end up in the spare one, where they are freed.
    m_strip->SwapDIBs(&fresh);
    fresh.DestroyDIB();
    fresh.SetOrginalFormat({});
    return true;
}

// Brings the strip into a state with pixels. It may already have them, may hold only a picture in
// its stored format, which is decoded now, or may be empty and get a blank picture. On failure low
// resources are reported, and a stored picture is put back.
bool cListImages::makeStripReady()
{
    if (stripHasPixels())
        return true;
    if (m_width <= 0 || m_height <= 0) {
        reportLowResources();
        return false;
    }
    QByteArray kept;
    if (m_strip->GetOrginalFormat(kept)) {
        if (!m_strip->LoadPicture_FromOrignalFormat(32, 32, 32)) {
            // The stored picture stays as it was, to be written back unchanged.
            m_strip->DestroyDIB();
            m_strip->SetOrginalFormat(kept);
            reportLowResources();
            return false;
        }
        // Later changes would not reach the stored bytes, so these are dropped once decoded;
        // `kept` still has them in case the rebuild below fails.
        m_strip->SetOrginalFormat({});
        // A picture smaller than the list's cells is padded with transparent cells.
        const int32_t cells = m_strip->Width() / m_width;
        if ((cells < Count() || m_strip->Height() != m_height) && !rebuildStrip(std::max(cells, Count()), cells)) {
            m_strip->DestroyDIB();
            m_strip->SetOrginalFormat(kept);
            reportLowResources();
            return false;
        }
        return true;
    }
    // A fresh strip starts with three cells if the size allows and fewer if not, but with no fewer
    // than the images need and at least 1.
    const int32_t cells = std::max({Count(), std::min(3, maxImagesFor(m_width, m_height)), 1});
    if (!m_strip->InitializeDIB(cells * m_width, m_height)) {
        reportLowResources();
        return false;
    }
    return true;
}

// Fits the strip to a change. A newCount of 0 only readies it, and position 0 sets exactly
// newCount cells. A positive delta opens that many cells at the position, with newCount as the
// count afterwards; a negative one closes the cells that end at the position.
bool cListImages::ResizeImageStrip(int32_t newCount, int32_t position, int32_t delta, bool blankOpened)
{
    if (!makeStripReady())
        return false;
    if (newCount == 0)
        return true;
    int32_t cells = stripCells();
    const int64_t rowBytes = int64_t(m_width) * 4;
    const int32_t rows = m_strip->Height();
    if (position == 0) {
        if (cells == newCount)
            return true;
        if (!rebuildStrip(newCount, newCount)) {
            reportLowResources();
            return false;
        }
        return true;
    }
    if (delta >= 1) {
        if (cells < newCount) {
            // Geometric growth keeps appending linear; spare cells mean nothing.
            // A strip under a megabyte grows fourfold: each growth copies every
            // cell, and a list filled from empty would copy them over and over.
            const int32_t limit = std::max(newCount, maxImagesFor(m_width, m_height));
            const int32_t factor = int64_t(cells) * m_width * m_height * 4 < kQuickGrowthBytes ? 4 : 2;
            // Three cells of 16 by 16 take 3072 bytes, so such a strip grows to 12 cells.
            // Comparing with limit / factor before multiplying avoids an overflow, and the clamp
            // secures room for newCount.
            const int32_t grown = std::clamp<int32_t>(cells > limit / factor ? limit : cells * factor, newCount, limit);
            if (!rebuildStrip(grown, cells)) {
                reportLowResources();
                return false;
            }
            cells = grown;
        }
        // The cells from the position to the last image move aside; the
        // spare cells past them hold nothing anyone reads (saving trims them).
        const int64_t moving = int64_t(std::min(cells - delta, newCount - delta) - position + 1) * rowBytes;
        const RowsFromTop strip(*m_strip);
        for (int32_t y = 0; y < rows; ++y) {
            uint8_t* row = strip[y];
            if (moving > 0)
                std::memmove(row + (position - 1 + delta) * rowBytes, row + (position - 1) * rowBytes, size_t(moving));
            // Spare cells can hold old pixels, so an opened cell is blanked unless the caller will
            // overwrite it. Rows below the cell height are blanked in any case, since the caller's
            // copy does not reach them.
            if (blankOpened || y >= m_height)
                std::memset(row + (position - 1) * rowBytes, 0, size_t(std::min<int64_t>(delta, cells - position + 1) * rowBytes));
        }
        return true;
    }
    // Closing cell 3 of 12 moves cells 4 to 12 one place to the left. The strip keeps its width,
    // and the last cell becomes a spare one.
    const int64_t moving = int64_t(cells - position) * rowBytes;
    if (moving > 0 && position + delta >= 0)
        for (int32_t y = 0; y < rows; ++y) {
            uint8_t* row = rowFromTop(*m_strip, y);
            std::memmove(row + (position + delta) * rowBytes, row + position * rowBytes, size_t(moving));
        }
    return true;
}

c32bppDIB* cListImages::cellPicture(std::unique_ptr<c32bppDIB>& kept)
{
    // The kept picture is reused while it has the cell size, and replaced only once a new one has
    // been made.
    if (!kept || kept->Width() != m_width || kept->Height() != m_height) {
        auto made = std::make_unique<c32bppDIB>();
        if (!made->InitializeDIB(m_width, m_height))
            return nullptr;
        kept = std::move(made);
    }
    return kept.get();
}

// ---- adding ----

std::shared_ptr<cListImage> cListImages::AddImageEntry(c32bppDIB& picture, const QVariant& Index, const QString& Key, const QString& Tag,
                                                       bool Scaled, int32_t growStrip)
{
    // No table changes until the limit, the lengths, the key and the strip have all been checked.
    if (Count() + 1 > maxImagesFor(m_width, m_height)) {
        plat::Err::Raise(TooManyImages, QStringLiteral("Images.Add"), tooManyImagesText());
        return nullptr;
    }
    if (Key.size() > kMaxImageKeyLength || Tag.size() > kMaxImageTagLength) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("Images.Add"), QStringLiteral("Invalid Key"));
        return nullptr;
    }
    Search keyAt;
    if (!Key.isEmpty()) {
        keyAt = FindImageKey(Key);
        if (!keyAt.isNew) {
            plat::Err::Raise(DuplicatedKey, QStringLiteral("Images.Add"), duplicatedKeyText());
            return nullptr;
        }
    }
    int32_t p = 0;
    // An Index that names an image puts the new one in its place and moves that image up. One that
    // names none means append: with 3 images, 9 gives position 4.
    if (!FindImage(Index, p))
        p = Count() + 1;
    int32_t w = m_width, h = m_height, ox = 0, oy = 0;
    // A picture of the cell's size scales to it as it is.
    if (Scaled && (picture.Width() != m_width || picture.Height() != m_height)) {
        picture.ScaleImage(m_width, m_height, w, h, ENUM_SCALE_OPTIONS::ScaleToSize);
        // Centres the scaled picture: a result of 32 by 16 in a cell of 32 by 32 gives ox = 0 and
        // oy = 8.
        ox = (m_width - w) / 2;
        oy = (m_height - h) / 2;
    }
    // A picture of the cell's size that the system blend would draw lands
    // in the blank cell unchanged: its rows are copied in, over the whole
    // cell, which therefore need not be blanked first.
    const bool copiedIn = plat::fastPaths() && w == m_width && h == m_height && picture.Width() == w && picture.Height() == h &&
                          picture.BitsPointer() && picture.Handle() && picture.RendersThroughSystemBlend();
    const int32_t newCount = Count() + 1;
    // With growStrip 0 the strip is taken as it is. Blanking is skipped only when exactly one cell
    // opens and the row copy below fills it.
    if (growStrip != 0 && !ResizeImageStrip(newCount, p, growStrip, !copiedIn || growStrip != 1))
        return nullptr;
    if (!cellReadable(newCount)) {
        reportLowResources();
        return nullptr;
    }
    auto entry = std::make_shared<cListImage>();
    // Done while m_images still has the old order and before the new identity is added; otherwise
    // the new record could be moved on as well.
    if (p < newCount)
        RenumberPositions(p, newCount - 1, +1, 0);
    m_images.insert(m_images.begin() + (p - 1), ImageRecord{entry, Key, Tag});
    if (!Key.isEmpty())
        InsertKey(Key, keyAt.position, entry->identity());
    InsertIdentity(entry->identity(), p, 0);

    if (copiedIn) {
        const RowsFromTop strip(*m_strip), from(picture);
        for (int32_t y = 0; y < m_height; ++y)
            std::memcpy(strip[y] + int64_t(p - 1) * m_width * 4, from[y], size_t(m_width) * 4);
    } else if (c32bppDIB* cell = cellPicture(m_addedCell)) {
        // Drawn into a picture of one cell, then copied: the cell is blank, and
        // drawing straight into the strip would cost work over the whole strip.
        // The cell is kept from one image to the next, blanked as a new one is.
        cell->EraseDIB();
        picture.Render(0, ox, oy, w, h, 0, 0, 0, 0, 100, true, true, cell);
        for (int32_t y = 0; y < m_height; ++y)
            std::memcpy(rowFromTop(*m_strip, y) + int64_t(p - 1) * m_width * 4, rowFromTop(*cell, y), size_t(m_width) * 4);
    }
    entry->InitListImage(selfLink());
    return entry;
}

// The common path of the AddImage methods: `load` fills a temporary picture, which goes into the
// strip if it loaded. The error record is cleared whatever happened, so a caller learns of a
// failure, such as a taken key, only from the null result.
template <typename Load>
std::shared_ptr<cListImage> cListImages::addLoaded(const QVariant& Index, const QString& Key, const QString& Tag, bool Scaled, Load load)
{
    c32bppDIB picture;
    std::shared_ptr<cListImage> added;
    if (load(picture))
        added = AddImageEntry(picture, Index, Key, Tag, Scaled, 1);
    plat::Err::Clear();
    return added;
}

std::shared_ptr<cListImage> cListImages::AddImage_fromStream(const QByteArray& inStream, const QVariant& Index, const QString& Key,
                                                             const QString& Tag, int32_t streamStart, int32_t streamLength, int32_t iconBitDepth,
                                                             bool Scaled)
{
    return addLoaded(Index, Key, Tag, Scaled, [&](c32bppDIB& pic) {
        // A negative start counts as 0.
        return pic.LoadPicture_Stream(inStream, m_width, m_height, std::max(streamStart, 0), streamLength, false, iconBitDepth);
    });
}

std::shared_ptr<cListImage> cListImages::AddImage_fromFile(const QString& FileName, const QVariant& Index, const QString& Key, const QString& Tag,
                                                           int32_t iconBitDepth, bool Scaled)
{
    return addLoaded(Index, Key, Tag, Scaled,
                     [&](c32bppDIB& pic) { return pic.LoadPicture_File(FileName, m_width, m_height, false, iconBitDepth); });
}

std::shared_ptr<cListImage> cListImages::AddImage_fromResource(const QVariant& ResIndex, const QVariant& ResSection, const QString& ResourceFolder,
                                                               const QVariant& Index, const QString& Key, const QString& Tag, int32_t streamStart,
                                                               int32_t streamLength, int32_t iconBitDepth, bool Scaled)
{
    return addLoaded(Index, Key, Tag, Scaled, [&](c32bppDIB& pic) {
        return pic.LoadPicture_Resource(ResIndex, ResSection, ResourceFolder, m_width, m_height, streamStart, streamLength, iconBitDepth);
    });
}

std::shared_ptr<cListImage> cListImages::AddImage_fromStdPicture(const plat::forms::PictureRef& Picture, const QVariant& Index, const QString& Key,
                                                                 const QString& Tag, bool Scaled)
{
    return addLoaded(Index, Key, Tag, Scaled, [&](c32bppDIB& pic) { return pic.LoadPicture_StdPicture(Picture); });
}

std::shared_ptr<cListImage> cListImages::AddImage_fromHandle(plat::HGDIOBJ Handle, const QVariant& Index, const QString& Key, const QString& Tag,
                                                             bool Scaled)
{
    return addLoaded(Index, Key, Tag, Scaled, [&](c32bppDIB& pic) { return pic.LoadPicture_ByHandle(Handle); });
}

std::shared_ptr<cListImage> cListImages::AddImage_fromClipBoard(const QVariant& Index, const QString& Key, const QString& Tag, bool Scaled)
{
    return addLoaded(Index, Key, Tag, Scaled, [&](c32bppDIB& pic) { return pic.LoadPicture_ClipBoard(); });
}

// ---- removing, moving, keys ----

void cListImages::Remove(const QVariant& Index)
{
    if (Count() == 0)
        return;
    int32_t p = 0;
    auto entry = FindImage(Index, p);
    if (!entry)
        return;
    // The last image needs no shifting, and Clear also frees the strip.
    if (Count() == 1) {
        Clear();
        return;
    }
    if (!ResizeImageStrip(Count(), p, -1))
        return; // the list stays as it was; the error stays reported
    if (!m_images[size_t(p - 1)].key.isEmpty()) {
        const Search k = FindImageKey(m_images[size_t(p - 1)].key);
        if (!k.isNew)
            RemoveKeyRecord(k.position);
    }
    // The search takes Count() as the table length, so it comes before the image is erased.
    const Search q = FindIdentity(entry->identity(), Count());
    if (p < Count())
        RenumberPositions(p + 1, Count(), -1, 0);
    m_images.erase(m_images.begin() + (p - 1));
    if (!q.isNew)
        m_positions.erase(m_positions.begin() + (q.position - 1));
    plat::Err::Clear();
}

void cListImages::MoveImage(int32_t from, int32_t to)
{
    if (from == to)
        return;
    if (to < 1 || to > Count()) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("Images.Index"), invalidKeyOrIndexText());
        return;
    }
    if (from < 1 || from > Count())
        return;
    // With three zeros the call only makes sure that the strip has pixels to move.
    if (!ResizeImageStrip(0, 0, 0) || !cellReadable(Count()))
        return;
    const Search r = FindIdentity(m_images[size_t(from - 1)].entry->identity(), Count());
    const int64_t rowBytes = int64_t(m_width) * 4;
    const int64_t span = int64_t(std::abs(from - to)) * rowBytes;
    std::vector<uint8_t> cell(static_cast<size_t>(rowBytes));
    for (int32_t y = 0; y < m_strip->Height(); ++y) {
        uint8_t* row = rowFromTop(*m_strip, y);
        std::memcpy(cell.data(), row + (from - 1) * rowBytes, cell.size());
        // Moving 4 to 2 shifts cells 2 and 3 one place to the right and then puts the saved cell
        // into 2. Source and target can overlap, hence memmove.
        if (to < from)
            std::memmove(row + to * rowBytes, row + (to - 1) * rowBytes, size_t(span));
        else
            std::memmove(row + (from - 1) * rowBytes, row + from * rowBytes, size_t(span));
        std::memcpy(row + (to - 1) * rowBytes, cell.data(), cell.size());
    }
    if (to < from) {
        RenumberPositions(to, from - 1, +1, 0);
        std::rotate(m_images.begin() + (to - 1), m_images.begin() + (from - 1), m_images.begin() + from);
    } else {
        RenumberPositions(from + 1, to, -1, 0);
        std::rotate(m_images.begin() + (from - 1), m_images.begin() + from, m_images.begin() + to);
    }
    // Set last, because `to` lies in the range just renumbered and the record could otherwise be
    // shifted with it.
    if (!r.isNew)
        m_positions[size_t(r.position - 1)].position = to;
}

void cListImages::SetImageKey(int32_t position, const QString& key)
{
    if (position < 1 || position > Count())
        return;
    if (key.size() > kMaxImageKeyLength) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("Images.Key"), QStringLiteral("Invalid Key"));
        return;
    }
    ImageRecord& image = m_images[size_t(position - 1)];
    int32_t old = 0;
    if (!image.key.isEmpty()) {
        const Search s = FindImageKey(image.key);
        old = s.isNew ? 0 : s.position;
    }
    if (!key.isEmpty()) {
        const Search k = FindImageKey(key);
        if (!k.isNew) {
            // The new key matches the image's own record, so the two differ at most in ways the
            // comparison ignores, such as case. The order stays, and only the text is replaced in
            // both tables.
            if (k.position == old) {
                m_keys[size_t(old - 1)].key = key;
                image.key = key;
            } else {
                plat::Err::Raise(DuplicatedKey, QStringLiteral("Images.Key"), duplicatedKeyText());
            }
            return;
        }
    } else if (old == 0) {
        return;
    }
    if (old)
        RemoveKeyRecord(old);
    image.key = key;
    // Removing the old record may have moved the slot found above, so 0 makes InsertKey search
    // again. An empty key leaves the image without a record.
    if (!key.isEmpty())
        InsertKey(key, 0, image.entry->identity());
}

void cListImages::SetImageTag(int32_t position, const QString& tag)
{
    // A tag that is too long is ignored without an error, whereas SetImageKey raises one for a
    // key.
    if (position < 1 || position > Count() || tag.size() > kMaxImageTagLength)
        return;
    m_images[size_t(position - 1)].tag = tag;
}

void cListImages::Clear()
{
    m_images.clear();
    m_images.shrink_to_fit();
    m_keys.clear();
    m_keys.shrink_to_fit();
    m_positions.clear();
    m_positions.shrink_to_fit();
    // Pixels and stored bytes both go, so makeStripReady starts from a blank strip next time. The
    // cell size stays, and the list can be filled again.
    m_strip->DestroyDIB();
    m_strip->SetOrginalFormat({});
}

std::shared_ptr<IEnumVARIANT> cListImages::xcom_IEnum()
{
    return modIEnum::CreateEnumVariant(shared_from_this());
}

// ---- answers to the entries ----

int32_t cListImages::ClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID)
{
    switch (DataName) {
    case ENUM_DATA_NAMES::Data_Index:
        return PositionFromIdentity(oID);
    case ENUM_DATA_NAMES::Data_Width:
        return m_width;
    case ENUM_DATA_NAMES::Data_Height:
        return m_height;
    case ENUM_DATA_NAMES::Data_Next:
        return m_enum.next(Count());
    default:
        return 0;
    }
}

void cListImages::setClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID, int32_t value)
{
    if (DataName == ENUM_DATA_NAMES::Data_Reset) {
        m_enum.reset();
    } else if (DataName == ENUM_DATA_NAMES::Data_Index) {
        if (const int32_t from = PositionFromIdentity(oID)) {
            MoveImage(from, value);
            // MoveImage may have refused the new index; the caller sees this only in the unchanged
            // Index.
            plat::Err::Clear();
        }
    }
}

QString cListImages::ClassDataString(ENUM_DATA_NAMES DataName, int32_t oID)
{
    if (DataName == ENUM_DATA_NAMES::Data_Key)
        return KeyFromIdentity(oID);
    if (DataName == ENUM_DATA_NAMES::Data_Tag) {
        const int32_t p = PositionFromIdentity(oID);
        return p ? m_images[size_t(p - 1)].tag : QString();
    }
    return {};
}

void cListImages::setClassDataString(ENUM_DATA_NAMES DataName, int32_t oID, const QString& value)
{
    const int32_t p = PositionFromIdentity(oID);
    // An entry whose image is gone finds no position here, so its sets do nothing.
    if (p == 0)
        return;
    if (DataName == ENUM_DATA_NAMES::Data_Key) {
        SetImageKey(p, value);
        plat::Err::Clear();
    } else if (DataName == ENUM_DATA_NAMES::Data_Tag) {
        SetImageTag(p, value);
    }
}

ObjectRef cListImages::ClassDataObject(ENUM_DATA_NAMES DataName, int32_t oID)
{
    (void)oID;
    // A walk may go on after images were removed, so the cursor is checked against the present
    // count before the table is read.
    if (DataName != ENUM_DATA_NAMES::Data_Item || !m_enum.onItem(Count()))
        return nullptr;
    return m_images[size_t(m_enum.position - 1)].entry;
}

} // namespace vellumark
