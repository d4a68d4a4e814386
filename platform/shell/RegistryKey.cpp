/*
 * Passes each call to the store with the key's row id and keeps no copy of names or data, so
 * answers reflect the store at that moment. Writes through a key opened for reading fail here,
 * before the store is asked.
 */
#include "RegistryKey.h"

#include "platform/shell/RegistryStore.h"

namespace plat {

bool RegistryKey::exists() const
{
    return m_store->keyExists(m_id);
}

std::optional<RegistryValue> RegistryKey::queryValue(const QString& name) const
{
    return m_store->queryValue(m_id, name);
}

bool RegistryKey::setValue(const RegistryValue& value)
{
    return m_writable && m_store->setValue(m_id, value);
}

bool RegistryKey::deleteValue(const QString& name)
{
    return m_writable && m_store->deleteValue(m_id, name);
}

std::optional<QStringList> RegistryKey::subkeyNames() const
{
    return m_store->subkeyNames(m_id);
}

std::optional<std::vector<RegistryValue>> RegistryKey::values() const
{
    return m_store->values(m_id);
}

std::optional<RegistryKeyInfo> RegistryKey::info() const
{
    return m_store->info(m_id);
}

} // namespace plat
