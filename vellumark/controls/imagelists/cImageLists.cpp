/*
 * Keeps two tables in step: m_lists holds the lists in Index order, and m_listKeys holds a record
 * per list, sorted by key and naming the list by identity. A key is found by halving the key
 * table, and its identity is then sought in m_lists. The lists ask for their key, index and
 * capacity through the ClassData methods. Adding and removing must change both tables, because
 * Count() also serves as the length of the key table.
 */
#include "vellumark/controls/imagelists/cImageLists.h"

#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/KeyComparison.h"
#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/foundation/cCrossComm.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace imagelists;

std::shared_ptr<cImageLists> cImageLists::create()
{
    // make_shared cannot reach the private constructor. A shared_ptr must own the object, since
    // Add and xcom_IEnum call shared_from_this.
    return std::shared_ptr<cImageLists>(new cImageLists());
}

cImageLists::~cImageLists()
{
    Clear();
}

cImageLists::KeySearch cImageLists::FindKeyPosition(const QString& key, int32_t n) const
{
    // Positions are 1-based. For a missing key the result has isNew set and gives the slot where
    // the key must go to keep the order.
    return halvingSearch(n, [&](int32_t i) { return plat::compareKeys(key, m_listKeys[size_t(i - 1)].key); });
}

int32_t cImageLists::ListIndexOf(int32_t identity) const
{
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i]->identity() == identity)
            return static_cast<int32_t>(i + 1);
    return 0;
}

int32_t cImageLists::KeyEntryOf(int32_t identity) const
{
    // The table is sorted by key, so an identity has to be sought record by record.
    for (size_t i = m_listKeys.size(); i > 0; --i)
        if (m_listKeys[i - 1].listId == identity)
            return static_cast<int32_t>(i);
    return 0;
}

std::shared_ptr<cImageList> cImageLists::LocateList(const QVariant& Index, int32_t& index) const
{
    index = 0;
    int32_t n = 0;
    if (indexAsNumber(Index, n)) {
        if (n >= 1 && n <= Count()) {
            index = n;
            return m_lists[size_t(n - 1)];
        }
        return nullptr;
    }
    if (Index.typeId() != QMetaType::QString)
        return nullptr;
    const QString key = Index.toString();
    if (key.isEmpty())
        return nullptr;
    const KeySearch s = FindKeyPosition(key, Count());
    if (s.isNew)
        return nullptr;
    index = ListIndexOf(m_listKeys[size_t(s.position - 1)].listId);
    return index ? m_lists[size_t(index - 1)] : nullptr;
}

std::shared_ptr<cImageList> cImageLists::Item(const QVariant& Index) const
{
    int32_t index = 0;
    return LocateList(Index, index);
}

bool cImageLists::CompressionNeeded() const
{
    c32bppDIB probe;
    // The answer is true only when neither GDI+ nor zlib is available.
    if (probe.isGDIplusEnabled())
        return false;
    return !probe.isZlibEnabled();
}

void cImageLists::Clear()
{
    m_lists.clear();
    m_listKeys.clear();
}

int32_t cImageLists::MaxImages(int32_t imageWidth, int32_t imageHeight) const
{
    return maxImagesFor(imageWidth, imageHeight);
}

std::shared_ptr<cImageList> cImageLists::Add(int32_t Width, int32_t Height, const QString& Key, int32_t InitImageCount)
{
    // An empty key is treated as already taken, so it ends in the duplicate-key error.
    const KeySearch s = Key.isEmpty() ? KeySearch{1, false} : FindKeyPosition(Key, Count());
    if (!s.isNew) {
        plat::Err::Raise(DuplicatedKey, QStringLiteral("ImageLists.Add"), duplicatedKeyText());
        return nullptr;
    }
    if (InitImageCount <= 0)
        InitImageCount = 1;
    // The count is at least 1 by now, so a size with room for no image at all is refused here too.
    // Both checks come before either table changes.
    if (MaxImages(Width, Height) < InitImageCount) {
        plat::Err::Raise(TooManyImages, QStringLiteral("ImageLists.Add"), tooManyImagesText());
        return nullptr;
    }
    auto list = std::make_shared<cImageList>();
    m_lists.push_back(list);
    m_listKeys.insert(m_listKeys.begin() + (s.position - 1), KeyEntry{Key, list->identity()});
    list->InitImageList(Width, Height, InitImageCount, shared_from_this());
    return list;
}

void cImageLists::Remove(const QVariant& Index)
{
    int32_t idx = 0;
    auto list = LocateList(Index, idx);
    if (!list) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("ImageLists.Remove"), invalidKeyOrIndexText());
        return;
    }
    if (Count() == 1) {
        Clear();
        return;
    }
    if (const int32_t k = KeyEntryOf(list->identity()))
        m_listKeys.erase(m_listKeys.begin() + (k - 1));
    m_lists.erase(m_lists.begin() + (idx - 1));
}

int32_t cImageLists::IsKeyAssigned(const QString& Key) const
{
    if (Key.isEmpty())
        return 0;
    const KeySearch s = FindKeyPosition(Key, Count());
    // The answer is the Index of the list that has the key, not just yes or no.
    return s.isNew ? 0 : ListIndexOf(m_listKeys[size_t(s.position - 1)].listId);
}

void cImageLists::RenameList(int32_t index, const QString& newKey)
{
    if (newKey.isEmpty()) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("ImageLists.Key"), QStringLiteral("Invalid Key"));
        return;
    }
    const int32_t old = KeyEntryOf(m_lists[size_t(index - 1)]->identity());
    const KeySearch s = FindKeyPosition(newKey, Count());
    if (!s.isNew) {
        // The new key equals the list's own under the case-blind comparison, as with Icons and
        // ICONS. Its place in the order is unchanged, so the text is replaced where it stands.
        if (s.position == old)
            m_listKeys[size_t(old - 1)].key = newKey;
        else
            plat::Err::Raise(DuplicatedKey, QStringLiteral("ImageLists.Key"), duplicatedKeyText());
        return;
    }
    KeyEntry entry{newKey, m_lists[size_t(index - 1)]->identity()};
    if (old)
        m_listKeys.erase(m_listKeys.begin() + (old - 1));
    // Erasing can shift the slot. In a, c, e, renaming a to d first finds slot 3; once a is gone,
    // d belongs at slot 2. The table can now be shorter than Count(), so its own size is passed.
    const KeySearch again = FindKeyPosition(newKey, static_cast<int32_t>(m_listKeys.size()));
    m_listKeys.insert(m_listKeys.begin() + (again.position - 1), std::move(entry));
}

void cImageLists::MoveList(int32_t from, int32_t to)
{
    if (from == to)
        return;
    if (to < 1 || to > Count()) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("ImageLists.Index"), QStringLiteral("Invalid Index"));
        return;
    }
    auto list = m_lists[size_t(from - 1)];
    m_lists.erase(m_lists.begin() + (from - 1));
    // `to` is the final place in either direction. Moving 1 to 3 in A B C D first leaves B C D,
    // and inserting at offset 2 gives B C A D.
    m_lists.insert(m_lists.begin() + (to - 1), std::move(list));
}

plat::HWND cImageLists::AttachGDIplusGuard(plat::HWND hWnd)
{
    return cCrossComm::AttachGDIplusMarker(hWnd, m_gdiToken);
}

std::shared_ptr<IEnumVARIANT> cImageLists::xcom_IEnum()
{
    return modIEnum::CreateEnumVariant(shared_from_this());
}

int32_t cImageLists::ImageSizesFromStream(const QByteArray& inStream, std::vector<std::array<int32_t, 4>>& arraySizes) const
{
    c32bppDIB picture;
    if (!picture.LoadPicture_Stream(inStream, 32, 32, 0, 0, true, 32)) {
        arraySizes.clear();
        return 0;
    }
    const int32_t n = picture.SourceIconSizes(arraySizes);
    if (n == 0) {
        // A picture without icon sizes counts as one entry: 48 by 20 gives {48, 20, 0, 0}, with
        // bit depth and colour count left at 0.
        arraySizes.assign(1, {picture.Width(), picture.Height(), 0, 0});
        return 1;
    }
    return n;
}

int32_t cImageLists::ClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID)
{
    switch (DataName) {
    case ENUM_DATA_NAMES::Data_Index:
        return ListIndexOf(oID);
    case ENUM_DATA_NAMES::Data_GDI_Token:
        return static_cast<int32_t>(m_gdiToken);
    case ENUM_DATA_NAMES::Data_Max_Image_Count: {
        const int32_t idx = ListIndexOf(oID);
        return idx ? MaxImages(m_lists[size_t(idx - 1)]->Width(), m_lists[size_t(idx - 1)]->Height()) : 0;
    }
    case ENUM_DATA_NAMES::Data_Next:
        // Reading this value moves the cursor, which the collection holds itself.
        return m_enum.next(Count());
    default:
        return 0;
    }
}

void cImageLists::setClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID, int32_t value)
{
    if (DataName == ENUM_DATA_NAMES::Data_Reset) {
        m_enum.reset();
    } else if (DataName == ENUM_DATA_NAMES::Data_Index) {
        // A refused move changes nothing and leaves no error behind.
        if (const int32_t from = ListIndexOf(oID)) {
            MoveList(from, value);
            plat::Err::Clear();
        }
    }
}

QString cImageLists::ClassDataString(ENUM_DATA_NAMES DataName, int32_t oID)
{
    if (DataName != ENUM_DATA_NAMES::Data_Key)
        return {};
    const int32_t k = KeyEntryOf(oID);
    return k ? m_listKeys[size_t(k - 1)].key : QString();
}

void cImageLists::setClassDataString(ENUM_DATA_NAMES DataName, int32_t oID, const QString& value)
{
    if (DataName != ENUM_DATA_NAMES::Data_Key)
        return;
    if (const int32_t idx = ListIndexOf(oID)) {
        RenameList(idx, value);
        // A refused key leaves the old one in place, and the error is dropped.
        plat::Err::Clear();
    }
}

ObjectRef cImageLists::ClassDataObject(ENUM_DATA_NAMES DataName, int32_t oID)
{
    (void)oID;
    // Lists may have been removed during a walk, so the cursor is checked against the present
    // count before it serves as an index.
    if (DataName != ENUM_DATA_NAMES::Data_Item || !m_enum.onItem(Count()))
        return nullptr;
    return m_lists[size_t(m_enum.position - 1)];
}

} // namespace vellumark
