#pragma once
// One image of a list as its clients see it. It holds nothing but a weak
// link to its store and its own identity: every property is asked of the
// store, so the entry follows its image when it moves, and an entry that
// left its store (or outlived it) reads 0 and empty text and ignores sets.

#include <cstdint>
#include <memory>

#include <QString>

#include "vellumark/foundation/IItemData.h"

namespace vellumark {

class cListImage : public IObject {
public:
    cListImage();

    QString Key() const;
    void Key(const QString& value);
    int32_t Index() const;
    void Index(int32_t value);
    QString Tag() const;
    void Tag(const QString& value);
    int32_t Width() const;
    int32_t Height() const;
    std::nullptr_t xcom_IEnum() const { return nullptr; }

    // Library-internal.
    void InitListImage(const std::weak_ptr<IItemData>& parentData) { m_parent = parentData; }
    int32_t identity() const { return m_id; }

private:
    std::weak_ptr<IItemData> m_parent;
    int32_t m_id;
};

} // namespace vellumark
