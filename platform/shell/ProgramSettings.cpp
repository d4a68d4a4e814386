/*
 * Keeps each setting as a text value in the current user's hive, under a key built from the
 * application and section names. The functions check the names, ask for the user's store on each
 * call and give the fallback or false as soon as a step fails, so a caller cannot tell a missing
 * store from a missing setting.
 */
#include "platform/shell/ProgramSettings.h"

#include "platform/runtime/Errors.h"
#include "platform/shell/RegistryStore.h"

namespace plat {

namespace {

const QString kRoot = QStringLiteral("Software\\Program Settings");

// Names become key names: they may not be empty or hold the separator.
bool validName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\\'));
}

} // namespace

QString programSettingsPath(const QString& application, const QString& section)
{
    return kRoot + QLatin1Char('\\') + application + QLatin1Char('\\') + section;
}

QString GetSetting(const QString& application, const QString& section, const QString& key, const QString& fallback)
{
    return guard(fallback, [&] {
        if (!validName(application) || !validName(section) || key.isEmpty())
            return fallback;
        const auto store = RegistryStore::userStore();
        if (!store)
            return fallback;
        const auto k = store->openKey(RegistryHive::CurrentUser, programSettingsPath(application, section));
        if (!k)
            return fallback;
        const auto value = k->queryValue(key);
        // A value whose type is not text counts as missing.
        if (!value || !isRegistryTextType(value->type))
            return fallback;
        return value->toText();
    });
}

bool SaveSetting(const QString& application, const QString& section, const QString& key, const QString& setting)
{
    return guard(false, [&] {
        if (!validName(application) || !validName(section) || key.isEmpty())
            return false;
        const auto store = RegistryStore::userStore();
        if (!store)
            return false;
        auto k = store->createKey(RegistryHive::CurrentUser, programSettingsPath(application, section));
        return k && k->setValue(RegistryValue::text(key, setting));
    });
}

bool DeleteSetting(const QString& application, const QString& section, const QString& key)
{
    return guard(false, [&] {
        // An empty section would give a path ending in "\", which the store reads as the
        // application's own key, and deleteTree would then take all its sections.
        if (!validName(application) || !validName(section))
            return false;
        const auto store = RegistryStore::userStore();
        if (!store)
            return false;
        const QString path = programSettingsPath(application, section);
        if (key.isEmpty())
            return store->deleteTree(RegistryHive::CurrentUser, path);
        // deleteValue needs a key opened for writing; openKey, unlike createKey, does not add a
        // missing section.
        auto k = store->openKey(RegistryHive::CurrentUser, path, RegistryAccess::ReadWrite);
        return k && k->deleteValue(key);
    });
}

} // namespace plat
