/*
 * Supplies the small numeric rules for image lists: capacity, object identities and index
 * conversion.
 */
#include "vellumark/controls/imagelists/ImageListErrors.h"

#include <atomic>
#include <cmath>

namespace vellumark::imagelists {

int32_t maxImagesFor(int32_t imageWidth, int32_t imageHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return 0;
    // Multiplied in 64 bits so the overflow test sees the true area; 32 x 32 gives 1024 and so
    // 1000 images.
    const int64_t area = int64_t(imageWidth) * imageHeight;
    if (area > INT32_MAX)
        return 0;
    return static_cast<int32_t>(1024000 / area);
}

int32_t newObjectId()
{
    static std::atomic<int32_t> next{0};
    int32_t id;
    // Zero is skipped when the counter wraps round.
    do
        id = ++next;
    while (id == 0);
    return id;
}

bool indexAsNumber(const QVariant& index, int32_t& number)
{
    double value = 0;
    switch (index.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        number = index.toInt();
        return true;
    case QMetaType::Float:
    case QMetaType::Double:
        value = std::floor(index.toDouble());
        break;
    default:
        return false;
    }
    // Checked before the cast, which is undefined for values outside the target range.
    if (!std::isfinite(value) || value < double(INT32_MIN) || value > double(INT32_MAX))
        return false;
    number = static_cast<int32_t>(value);
    return true;
}

} // namespace vellumark::imagelists
