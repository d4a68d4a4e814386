#pragma once
// The per-program settings store: text values addressed by application
// name, section and key, kept in the user's registry store below a key of
// their own ("Software\Program Settings\<application>\<section>").
// Names compare without regard to case. No member throws.

#include <memory>

#include <QString>

namespace plat {

class RegistryStore;

// The text kept under the key; `fallback` when there is none (or the store,
// section or key is missing).
QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& fallback = QString());
// Keeps the text, creating the section when missing. False when it could
// not be written (an empty name, a name holding "\", no store).
bool SaveSetting(const QString& application, const QString& section, const QString& key, const QString& setting);
// Removes one key, or with an empty `key` the whole section. False when
// there was nothing to remove or it could not be removed.
bool DeleteSetting(const QString& application, const QString& section, const QString& key = QString());

// The registry path of a section (exposed for tests and tools).
QString programSettingsPath(const QString& application, const QString& section);

} // namespace plat
