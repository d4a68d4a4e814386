#pragma once
// The keyed image lists of one image-list control: the lists in Index
// order, a key table kept sorted under the runtime's case-blind key
// comparison (mapping keys to list identities, so moves leave it alone),
// adding with the capacity rule, renaming, moving, removal, enumeration,
// and the image-list stream that carries one list.
//
// No member throws; a refusal is written to the runtime's error record and
// the member returns its empty result.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/win/Types.h"
#include "vellumark/controls/imagelists/SortedSearch.h"
#include "vellumark/foundation/IItemData.h"
#include "vellumark/foundation/modIEnum.h"

namespace vellumark {

class cImageList;

class cImageLists : public IItemData, public std::enable_shared_from_this<cImageLists> {
public:
    // Made by the image-list control only.
    static std::shared_ptr<cImageLists> create();
    ~cImageLists() override;

    // A number (floored) names a list by Index, a text by key; other types name none.
    std::shared_ptr<cImageList> Item(const QVariant& Index) const;
    bool Compression() const { return m_compression; }
    void Compression(bool value) { m_compression = value; }
    bool CompressionNeeded() const;
    int32_t Count() const { return static_cast<int32_t>(m_lists.size()); }
    int32_t Version() const { return 2; }
    void Clear();
    void Remove(const QVariant& Index);
    int32_t MaxImages(int32_t imageWidth, int32_t imageHeight) const;
    std::shared_ptr<cImageList> Add(int32_t Width, int32_t Height, const QString& Key, int32_t InitImageCount = 1);
    int32_t IsKeyAssigned(const QString& Key) const;
    // The list carried by one image-list stream, added under its key made
    // unique; `Key` receives the key it got.
    std::shared_ptr<cImageList> ImportImageList(const QByteArray& inData, QString* Key = nullptr);
    // The stream of the list named by `Index`; `outData` is replaced only on success.
    bool ExportImageList(const QVariant& Index, QByteArray& outData);
    std::shared_ptr<IEnumVARIANT> xcom_IEnum();
    // The picture sizes that an image file's bytes hold: per entry width,
    // height, bit depth and colour count.
    int32_t ImageSizesFromStream(const QByteArray& inStream, std::vector<std::array<int32_t, 4>>& arraySizes) const;

    // Library-internal: the GDI+ token marker handed to the lists' pictures
    // (0 none, -1 GDI+ runs under another object's marker).
    intptr_t gdiToken() const { return m_gdiToken; }
    // GDI+ for the top-level window of `hWnd`, under the marker window that
    // the alpha-image group uses too: the marker, 0 when there is none.
    plat::HWND AttachGDIplusGuard(plat::HWND hWnd);

    int32_t ClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID) override;
    void setClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID, int32_t value) override;
    QString ClassDataString(ENUM_DATA_NAMES DataName, int32_t oID) override;
    void setClassDataString(ENUM_DATA_NAMES DataName, int32_t oID, const QString& value) override;
    ObjectRef ClassDataObject(ENUM_DATA_NAMES DataName, int32_t oID) override;

private:
    cImageLists() = default;

    struct KeyEntry {
        QString key;
        int32_t listId = 0;
    };
    using KeySearch = imagelists::TableSearch;

    KeySearch FindKeyPosition(const QString& key, int32_t n) const;
    // The list and its Index (0 when none).
    std::shared_ptr<cImageList> LocateList(const QVariant& Index, int32_t& index) const;
    int32_t ListIndexOf(int32_t identity) const;
    // 1-based position in the key table, 0 when none.
    int32_t KeyEntryOf(int32_t identity) const;
    void RenameList(int32_t index, const QString& newKey);
    void MoveList(int32_t from, int32_t to);

    std::vector<std::shared_ptr<cImageList>> m_lists;
    std::vector<KeyEntry> m_listKeys;
    intptr_t m_gdiToken = 0;
    imagelists::EnumCursor m_enum;
    bool m_compression = true;
};

} // namespace vellumark
