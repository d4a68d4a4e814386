/*
 * Reads and writes single values in the user's registry store, with the stored type deciding how
 * text is converted. Each routine gets the store for itself and gives up quietly when there is
 * none, so no handle is shared between calls.
 */
#include "vidlark/core/modRegistry.h"

#include "platform/runtime/Errors.h"
#include "platform/runtime/Numbers.h"
#include "platform/shell/RegistryStore.h"

namespace vidlark {

using plat::RegistryValue;
using plat::RegistryValueType;

void CriarChave(RegistryRoot root, const QString& subkey)
{
    plat::guard(false, [&] {
        const auto store = plat::RegistryStore::userStore();
        return store && store->createKey(root, subkey).has_value();
    });
}

void ApagarChave(RegistryRoot root, const QString& subkey)
{
    plat::guard(false, [&] {
        const auto store = plat::RegistryStore::userStore();
        // The outcome is dropped, so a refused deletion goes unnoticed by the caller.
        return store && store->deleteKey(root, subkey);
    });
}

QString LerValor(RegistryRoot root, const QString& subkey, const QString& valueName)
{
    return plat::guard(QString(), [&]() -> QString {
        const auto store = plat::RegistryStore::userStore();
        if (!store)
            return {};
        const auto key = store->openKey(root, subkey);
        if (!key)
            return {};
        const auto value = key->queryValue(valueName);
        if (!value)
            return {};
        switch (value->type) {
        case RegistryValueType::String:
        case RegistryValueType::ExpandString:
            return value->toText();
        case RegistryValueType::DWord: {
            const auto number = value->toDWord();
            // The 32 bits are read as signed: 4294967295 comes back as "-1".
            return number ? QString::number(static_cast<int32_t>(*number)) : QString();
        }
        default:
            return {};
        }
    });
}

bool GravarValor(RegistryRoot root, const QString& subkey, const QString& valueName, const QString& text)
{
    return plat::guard(false, [&] {
        const auto store = plat::RegistryStore::userStore();
        if (!store)
            return false;
        auto key = store->createKey(root, subkey);
        if (!key)
            return false;
        // The present type is looked up before writing, so that a number is not replaced by a text
        // value.
        const auto existing = key->queryValue(valueName);
        const RegistryValueType type = existing ? existing->type : RegistryValueType::String;
        switch (type) {
        case RegistryValueType::String:
        case RegistryValueType::ExpandString:
            // Passing the type on keeps an expandable text expandable.
            return key->setValue(RegistryValue::text(valueName, text, type));
        case RegistryValueType::DWord: {
            // "15 itens" is stored as 15. Negative numbers are refused, so the "-1" LerValor may
            // return cannot be written back through here.
            const auto number = plat::roundToInt32(plat::Val(text));
            if (!number || *number < 0)
                return false;
            return key->setValue(RegistryValue::dword(valueName, static_cast<uint32_t>(*number)));
        }
        default:
            return false;
        }
    });
}

} // namespace vidlark
