/*
 * Keeps a cursor over the rows of a derived record set. The moves go through place(), which holds
 * m_index between -1 (before the first row) and recordCount() (past the last) and calls loadRow()
 * only for an index that exists. A derived class calls start() in its own constructor, once
 * recordCount() is right.
 */
#include "platform/data/Recordset.h"

namespace plat::data {

int Recordset::fieldIndex(const QString& name) const
{
    const int count = fieldCount();
    for (int i = 0; i < count; ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Recordset::bof() const
{
    return m_index < 0 || recordCount() == 0;
}

bool Recordset::eof() const
{
    return m_index >= recordCount();
}

qint64 Recordset::absolutePosition() const
{
    if (m_index < 0 || recordCount() == 0)
        return PositionBof;
    if (m_index >= recordCount())
        return PositionEof;
    return m_index + 1;
}

void Recordset::start()
{
    place(0);
}

bool Recordset::place(qint64 index)
{
    const qint64 count = recordCount();
    if (index < 0) {
        m_index = -1;
        return false;
    }
    if (index >= count) {
        m_index = count;
        return false;
    }
    m_index = index;
    loadRow(index);
    return true;
}

bool Recordset::moveFirst()
{
    return place(0);
}

bool Recordset::moveLast()
{
    return place(recordCount() - 1);
}

bool Recordset::moveNext()
{
    if (m_index >= recordCount())
        return false;
    return place(m_index + 1);
}

bool Recordset::movePrevious()
{
    if (m_index < 0)
        return false;
    return place(m_index - 1);
}

bool Recordset::moveTo(qint64 position)
{
    return place(position - 1);
}

void Recordset::setPageSize(qint64 rows)
{
    m_pageSize = rows < 1 ? 1 : rows;
}

// With pages of 10, 25 rows give 2 full pages and a remainder, so 3; setAbsolutePage(3) then goes
// to index 20.
qint64 Recordset::pageCount() const
{
    const qint64 count = recordCount();
    return count / m_pageSize + (count % m_pageSize != 0 ? 1 : 0);
}

// A page out of range leaves the cursor where it is, whereas moveTo() puts it before the first row
// or past the last.
bool Recordset::setAbsolutePage(qint64 page)
{
    if (page < 1 || page > pageCount())
        return false;
    return place((page - 1) * m_pageSize);
}

QString Recordset::text(int column) const
{
    if (isNull(column))
        return {};
    return value(column).toString();
}

} // namespace plat::data
