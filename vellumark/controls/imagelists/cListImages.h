#pragma once
// The images of one list, all of one size, side by side in one 32-bit
// premultiplied strip (image n in cell n), with per image an entry object,
// an optional key unique in the list and a tag. Keys map to entry
// identities and identities to positions (both tables sorted, searched by
// halving), so entries and keys survive moves untouched.
//
// The strip may hold spare cells (it grows geometrically); they mean
// nothing and are cut off when the list is written. A list read
// delay-loaded keeps its picture as the strip's source bytes until
// something needs the pixels.
//
// No member throws; refusals go to the runtime's error record.

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/forms/StdPicture.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/imagelists/SortedSearch.h"
#include "vellumark/foundation/IItemData.h"
#include "vellumark/foundation/modIEnum.h"
#include "vellumark/imaging/ImagingEnums.h"

namespace vellumark {

class c32bppDIB;
class cListImage;

class cListImages : public IItemData, public std::enable_shared_from_this<cListImages> {
public:
    cListImages();
    ~cListImages() override;
    cListImages(const cListImages&) = delete;
    cListImages& operator=(const cListImages&) = delete;

    // ---- lookups ----
    std::shared_ptr<cListImage> Item(const QVariant& Index);
    int32_t Count() const { return static_cast<int32_t>(m_images.size()); }
    int32_t MaxImages() const;
    int32_t IsKeyAssigned(const QString& Key) const;
    bool DelayLoaded() const { return m_delayLoaded; }
    void DelayLoaded(bool value) { m_delayLoaded = value; }
    std::shared_ptr<IEnumVARIANT> xcom_IEnum();

    // ---- adding and removing ----
    // `Index` naming an image inserts before it; anything else appends.
    std::shared_ptr<cListImage> AddImage_fromStream(const QByteArray& inStream, const QVariant& Index = {}, const QString& Key = {},
                                                    const QString& Tag = {}, int32_t streamStart = 0, int32_t streamLength = 0,
                                                    int32_t iconBitDepth = 32, bool Scaled = true);
    std::shared_ptr<cListImage> AddImage_fromFile(const QString& FileName, const QVariant& Index = {}, const QString& Key = {},
                                                  const QString& Tag = {}, int32_t iconBitDepth = 32, bool Scaled = true);
    // Resources are files of a resource folder, as the picture loader reads
    // them (`ResourceFolder` empty: the library's own).
    std::shared_ptr<cListImage> AddImage_fromResource(const QVariant& ResIndex, const QVariant& ResSection, const QString& ResourceFolder = {},
                                                      const QVariant& Index = {}, const QString& Key = {}, const QString& Tag = {},
                                                      int32_t streamStart = 0, int32_t streamLength = 0, int32_t iconBitDepth = 32,
                                                      bool Scaled = true);
    std::shared_ptr<cListImage> AddImage_fromStdPicture(const plat::forms::PictureRef& Picture, const QVariant& Index = {}, const QString& Key = {},
                                                        const QString& Tag = {}, bool Scaled = true);
    std::shared_ptr<cListImage> AddImage_fromHandle(plat::HGDIOBJ Handle, const QVariant& Index = {}, const QString& Key = {},
                                                    const QString& Tag = {}, bool Scaled = true);
    std::shared_ptr<cListImage> AddImage_fromClipBoard(const QVariant& Index = {}, const QString& Key = {}, const QString& Tag = {},
                                                       bool Scaled = true);
    void Remove(const QVariant& Index);
    void Clear();

    // ---- drawing ----
    bool Render(const QVariant& Index, plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth = 0, int32_t destHeight = 0,
                int32_t SrcX = 0, int32_t SrcY = 0, int32_t SrcWidth = 0, int32_t SrcHeight = 0, int32_t Opacity = 100,
                ENUM_GRAY_SCALE_FORMULAS grayScale = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, float LightAdjustment = 0, float Angle = 0,
                bool CenterOnDestXY = false);
    void RenderRange(const QVariant& StartIndex, const QVariant& StopIndex, plat::HDC destinationDC, int32_t destX, int32_t destY,
                     int32_t imageWidth, int32_t imageHeight);

    // ---- icons (the handle belongs to the caller) ----
    plat::HICON ExtractIcon(const QVariant& Index, int32_t* Rtn_BitDepth = nullptr);
    plat::HICON ExtractIconEx(const QVariant& Index, bool MirrorAxisX = false, bool MirrorAxisY = false, int32_t Opacity = 100,
                              ENUM_GRAY_SCALE_FORMULAS grayScale = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, float LightAdjustment = 0,
                              float Angle = 0, int32_t* Rtn_iconWidth = nullptr, int32_t* Rtn_iconHeight = nullptr,
                              int32_t* Rtn_BitDepth = nullptr);

    // ---- library-internal ----
    void InitImageStore(const std::shared_ptr<IItemData>& parent, int32_t width, int32_t height, int32_t capacity);
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // `growStrip`: blank cells to open at the image's place (0: opened already).
    std::shared_ptr<cListImage> AddImageEntry(c32bppDIB& picture, const QVariant& Index, const QString& Key, const QString& Tag, bool Scaled,
                                              int32_t growStrip);
    // Makes the strip hold pixels, then opens (delta > 0) or closes (delta
    // < 0) cells at `position`, or with position 0 cuts it to newCount cells.
    // Opened cells are blanked unless the caller is to fill them whole.
    bool ResizeImageStrip(int32_t newCount, int32_t position, int32_t delta, bool blankOpened = true);
    std::shared_ptr<cListImage> FindImage(const QVariant& Index, int32_t& position) const;
    int32_t PositionFromIdentity(int32_t identity) const;
    QString KeyFromIdentity(int32_t identity) const;
    void SetImageKey(int32_t position, const QString& key);
    void SetImageTag(int32_t position, const QString& tag);
    void MoveImage(int32_t from, int32_t to);
    // The strip (its pixels, or the kept source bytes of a delay-loaded list).
    c32bppDIB& strip() const { return *m_strip; }
    bool stripHasPixels() const;
    // The stream body of this list, from its image count to the end of its
    // image data; `trailerOffset` receives where in `body` the trailer
    // starts. False for an empty list or a strip that cannot be written.
    bool WriteImageBlock(QByteArray& body, int32_t& trailerOffset, bool compression);
    // Replaces the content of this store by the body of `stream` at S (its
    // trailer at T - 1); every field is checked against the bytes present.
    bool ReadImageBlock(const QByteArray& stream, int32_t S, int32_t T, int32_t version);

    // ---- for the editor page ----
    // Mode 1 takes a copy of the list (keys, tags, pictures, DelayLoaded)
    // unless one is held; 2 puts a held copy back and drops it; any other
    // mode drops it. After a restore the entries at each position (those
    // callers hold stay valid) show the image now there.
    void EditSnapshot(int32_t mode);
    bool HasEditSnapshot() const { return m_editSnapshot != nullptr; }
    // count >= 2 opens `count` blank cells at `position`; 1 adds the picture
    // there, growing the strip; 0 adds it into a cell opened before; below
    // 0 closes that many unfilled opened cells at `position` again. The new
    // entry for 1 and 0, else null.
    std::shared_ptr<cListImage> EditorPlaceImages(c32bppDIB& picture, int32_t position, const QString& key, const QString& tag, bool scaled,
                                                  int32_t count);
    c32bppDIB& GetStrip() const { return *m_strip; }

    int32_t ClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID) override;
    void setClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID, int32_t value) override;
    QString ClassDataString(ENUM_DATA_NAMES DataName, int32_t oID) override;
    void setClassDataString(ENUM_DATA_NAMES DataName, int32_t oID, const QString& value) override;
    ObjectRef ClassDataObject(ENUM_DATA_NAMES DataName, int32_t oID) override;

private:
    struct ImageRecord {
        std::shared_ptr<cListImage> entry;
        QString key; // shares its text with the key table's record
        QString tag;
    };
    struct KeyRecord {
        QString key;
        int32_t identity = 0;
    };
    struct PosRecord {
        int32_t position = 0;
        int32_t identity = 0;
    };
    using Search = imagelists::TableSearch;

    Search FindImageKey(const QString& key) const;
    Search FindIdentity(int32_t identity, int32_t n) const;
    void InsertKey(const QString& key, int32_t position, int32_t identity);
    void InsertIdentity(int32_t identity, int32_t position, int32_t adjust);
    void RemoveKeyRecord(int32_t k);
    void RenumberPositions(int32_t first, int32_t last, int32_t delta, int32_t adjust);
    // The picture-loading part of the add members.
    template <typename Load>
    std::shared_ptr<cListImage> addLoaded(const QVariant& Index, const QString& Key, const QString& Tag, bool Scaled, Load load);
    // Decodes the kept source bytes (or makes a blank strip) when the strip
    // holds no pixels; false (1977) when neither works, the list untouched.
    bool makeStripReady();
    // The strip replaced by one of `cells` cells whose first `keep` cells
    // (and every row up to the list's height) are copied.
    bool rebuildStrip(int32_t cells, int32_t keep);
    int32_t stripCells() const;
    // Whether cell p may be read: the strip holds pixels and is wide and high enough.
    bool cellReadable(int32_t p) const;
    bool renderPrepared(const QVariant& Index, int32_t& p, const char* source, bool reportMissing);
    // The strip selected in a DC of its own, for blending straight from it.
    plat::HDC stripDC();
    plat::HICON BuildIconFromStrip(const c32bppDIB& picture, int32_t cell, int32_t* bits, int32_t width, int32_t height) const;

    // The editor's undo: the list as it was when the copy was taken.
    struct EditCopy {
        std::vector<QString> keys; // by position
        std::vector<QString> tags;
        std::unique_ptr<c32bppDIB> strip;
        bool delayLoaded = false;
    };

    std::weak_ptr<IItemData> m_parent;
    // This store as its entries link to it, made once instead of a shared
    // pointer taken and dropped for every entry added.
    std::weak_ptr<IItemData> m_selfLink;
    const std::weak_ptr<IItemData>& selfLink();
    // The picture a growing strip is made in before it is swapped in, kept
    // empty between growths instead of made and dropped for each.
    std::unique_ptr<c32bppDIB> m_grownStrip;
    std::unique_ptr<EditCopy> m_editSnapshot;
    std::vector<ImageRecord> m_images;
    std::vector<KeyRecord> m_keys;
    std::vector<PosRecord> m_positions;
    std::unique_ptr<c32bppDIB> m_strip;
    std::unique_ptr<c32bppDIB> m_cellBuffer;
    // The cell an added picture is drawn into before it is copied.
    std::unique_ptr<c32bppDIB> m_addedCell;
    // A picture of one cell kept in `kept` for the next use, made again when
    // the cells' size changed; null when it cannot be made.
    c32bppDIB* cellPicture(std::unique_ptr<c32bppDIB>& kept);
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_delayLoaded = false;
    imagelists::EnumCursor m_enum;
};

} // namespace vellumark
