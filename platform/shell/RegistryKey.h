#pragma once
// A key opened in a RegistryStore. It names the key itself, not its path:
// once the key is deleted (by this process or another) every call on it
// fails, as with a stale handle.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/shell/RegistryValue.h"

namespace plat {

class RegistryStore;

struct RegistryKeyInfo {
    int subkeyCount = 0;
    int valueCount = 0;
    int maxSubkeyNameLength = 0; // in UTF-16 units
    int maxValueNameLength = 0;
    int maxValueDataSize = 0; // in bytes
};

class RegistryKey {
public:
    RegistryHive hive() const { return m_hive; }
    // The path below the hive as it was asked for.
    QString path() const { return m_path; }
    bool isWritable() const { return m_writable; }
    // A positive number that identifies the key while it exists.
    qint64 id() const { return m_id; }
    bool exists() const;

    // The value of that name (empty: the default value).
    std::optional<RegistryValue> queryValue(const QString& name) const;
    // Adds the value, or replaces type and data of the value of that name
    // (keeping the name's first spelling and its place in the order).
    bool setValue(const RegistryValue& value);
    bool deleteValue(const QString& name);

    std::optional<QStringList> subkeyNames() const;
    std::optional<std::vector<RegistryValue>> values() const;
    std::optional<RegistryKeyInfo> info() const;

private:
    friend class RegistryStore;
    RegistryKey(std::shared_ptr<RegistryStore> store, RegistryHive hive, QString path, qint64 id, bool writable)
        : m_store(std::move(store)), m_hive(hive), m_path(std::move(path)), m_id(id), m_writable(writable) {}

    std::shared_ptr<RegistryStore> m_store;
    RegistryHive m_hive;
    QString m_path;
    qint64 m_id = 0;
    bool m_writable = false;
};

} // namespace plat
