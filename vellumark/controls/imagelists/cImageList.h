#pragma once
// One keyed list of a collection: its image size and its image store. Key,
// Index and MaxImages are asked of the collection by the list's identity
// through a weak link, so a list that left its collection reads empty text
// and 0 and ignores sets, while keeping its size and images.

#include <cstdint>
#include <memory>

#include <QString>

#include "vellumark/foundation/IItemData.h"

namespace vellumark {

class cListImages;

class cImageList : public IItemData, public std::enable_shared_from_this<cImageList> {
public:
    cImageList();
    ~cImageList() override;

    const std::shared_ptr<cListImages>& Images() const { return m_images; }
    QString Key() const;
    void Key(const QString& value);
    int32_t Index() const;
    void Index(int32_t value);
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t MaxImages() const;
    std::nullptr_t xcom_IEnum() const { return nullptr; }

    // Library-internal.
    void InitImageList(int32_t Width, int32_t Height, int32_t InitImageCount, const std::shared_ptr<IItemData>& parentData);
    int32_t identity() const { return m_id; }

    int32_t ClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID) override;
    void setClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID, int32_t value) override;

private:
    std::weak_ptr<IItemData> m_parent;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::shared_ptr<cListImages> m_images;
    int32_t m_id;
};

} // namespace vellumark
