/*
 * Serves cells from rows already held as QVariants: the base class moves the cursor, and the
 * getters reach the current value through cell().
 */
#include "platform/data/MemoryRecordset.h"

namespace plat::data {

MemoryRecordset::MemoryRecordset(std::vector<Column> columns, std::vector<std::vector<QVariant>> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
    start();
}

QString MemoryRecordset::fieldName(int column) const
{
    if (column < 0 || column >= fieldCount())
        return {};
    return m_columns[static_cast<size_t>(column)].name;
}

FieldType MemoryRecordset::fieldType(int column) const
{
    if (column < 0 || column >= fieldCount())
        return FieldType::Empty;
    return m_columns[static_cast<size_t>(column)].type;
}

// Null when the cursor is on no row, the column is negative, or the row has fewer values than
// asked for. The pointer leads into m_rows and holds while the record set lives.
const QVariant* MemoryRecordset::cell(int column) const
{
    const qint64 index = currentIndex();
    if (index < 0 || index >= recordCount() || column < 0)
        return nullptr;
    const auto& row = m_rows[static_cast<size_t>(index)];
    if (static_cast<size_t>(column) >= row.size())
        return nullptr;
    return &row[static_cast<size_t>(column)];
}

bool MemoryRecordset::isNull(int column) const
{
    const QVariant* v = cell(column);
    return v == nullptr || !v->isValid();
}

QVariant MemoryRecordset::value(int column) const
{
    const QVariant* v = cell(column);
    return v != nullptr ? *v : QVariant();
}

// Byte arrays are given unchanged; other values become their text in UTF-8, so the number 42 gives
// the bytes of "42".
QByteArray MemoryRecordset::rawValue(int column) const
{
    const QVariant* v = cell(column);
    if (v == nullptr || !v->isValid())
        return {};
    if (v->typeId() == QMetaType::QByteArray)
        return v->toByteArray();
    return v->toString().toUtf8();
}

} // namespace plat::data
