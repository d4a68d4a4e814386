#pragma once
// A record set: the rows a statement returned, held on the client side, with
// a current row that moves over them. Positions follow the data-access
// component the programs were written against: `absolutePosition()` counts
// rows from 1, `bof()` is true before the first row and `eof()` after the
// last (both on an empty set), and pages of `pageSize()` rows start at
// `setAbsolutePage(1)`.
//
// A null value is an invalid QVariant (`QVariant()`); `isNull()` says so.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/data/FieldType.h"

namespace plat::data {

class Recordset {
public:
    // The data-access component's position values for "before the first row"
    // and "after the last".
    static constexpr qint64 PositionBof = -2;
    static constexpr qint64 PositionEof = -3;

    virtual ~Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Columns.
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int column) const = 0;
    virtual FieldType fieldType(int column) const = 0;
    // The column of that name, compared without regard to case; -1 if none.
    int fieldIndex(const QString& name) const;

    // Rows and the current row.
    virtual qint64 recordCount() const = 0;
    bool bof() const;
    bool eof() const;
    qint64 absolutePosition() const;
    // Each returns false when it leaves no current row.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    // Moves to the row at that 1-based position; out of range gives false
    // and leaves the set at BOF (below 1) or EOF (past the end).
    bool moveTo(qint64 position);

    // Pages: blocks of `pageSize()` rows (at least 1).
    void setPageSize(qint64 rows);
    qint64 pageSize() const { return m_pageSize; }
    qint64 pageCount() const;
    // Moves to the first row of page `page` (from 1).
    bool setAbsolutePage(qint64 page);

    // Values of the current row. Out of range (a bad column, no current row)
    // reads as null.
    virtual bool isNull(int column) const = 0;
    // Typed value: qlonglong / qulonglong / double / QString / QByteArray /
    // QDate / QDateTime / bool; TIME values and exact decimals as QString.
    virtual QVariant value(int column) const = 0;
    QVariant value(const QString& name) const { return value(fieldIndex(name)); }
    // The value's bytes: UTF-8 text for texts, numbers and dates, the bytes
    // themselves for binary columns; empty for null. Valid until the current
    // row changes.
    virtual QByteArray rawValue(int column) const = 0;
    // The value as text (binary values as their bytes read as UTF-8).
    virtual QString text(int column) const;

protected:
    Recordset() = default;
    // Puts the set on its first row (or BOF/EOF when empty); derived classes
    // call it once their rows are ready.
    void start();
    // Makes the 0-based row `index` (always in range) the current one.
    virtual void loadRow(qint64 index) = 0;

private:
    bool place(qint64 index);

    qint64 m_index = 0; // -1 before the first row, recordCount() after the last
    qint64 m_pageSize = 10;
};

} // namespace plat::data
