#pragma once
// A record set whose rows are held as values in memory: what the SQLite
// connection gives, and the empty set of statements that return no rows.

#include <vector>

#include "platform/data/Recordset.h"

namespace plat::data {

class MemoryRecordset final : public Recordset {
public:
    struct Column {
        QString name;
        FieldType type = FieldType::Empty;
    };

    MemoryRecordset(std::vector<Column> columns, std::vector<std::vector<QVariant>> rows);
    // No columns, no rows.
    MemoryRecordset() : MemoryRecordset({}, {}) {}

    int fieldCount() const override { return static_cast<int>(m_columns.size()); }
    QString fieldName(int column) const override;
    FieldType fieldType(int column) const override;
    qint64 recordCount() const override { return static_cast<qint64>(m_rows.size()); }
    bool isNull(int column) const override;
    QVariant value(int column) const override;
    QByteArray rawValue(int column) const override;

protected:
    void loadRow(qint64) override {}

private:
    const QVariant* cell(int column) const;

    std::vector<Column> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace plat::data
