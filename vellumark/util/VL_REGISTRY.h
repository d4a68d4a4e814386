#pragma once
// Registry keys and values named by one path text each ("HKCU\Software\X"
// or "HKEY_CURRENT_USER\Software\X"), the binary text form ("4A 00 FF"),
// registry-file export and import, and file-type registration. No member
// fails to its caller: each returns its documented failure value.

#include <cstdint>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/shell/RegistryStore.h"

namespace vellumark {

enum class RegistryMainKey : std::uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
    HKEY_PERFORMANCE_DATA = 0x80000004u,
    HKEY_CURRENT_CONFIG = 0x80000005u,
    HKEY_DYN_DATA = 0x80000006u,
};

enum class RegistryType : std::int32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_LITTLE_ENDIAN = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
    REG_RESOURCE_LIST = 8,
    REG_FULL_RESOURCE_DESCRIPTOR = 9,
    REG_RESOURCE_REQUIREMENTS_LIST = 10,
};
// `EnumValues` with this type lists values of every type.
inline constexpr RegistryType RegistryTypeAll = static_cast<RegistryType>(-1);

// The text-box members `ExportToReg` shows its progress with.
class VL_REGISTRY_Output {
public:
    virtual ~VL_REGISTRY_Output() = default;
    virtual void setText(const QString& text) = 0;
};

class VL_REGISTRY {
public:
    // Works on the user's registry store.
    VL_REGISTRY();
    // Works on the given store (nullptr: every member fails).
    explicit VL_REGISTRY(std::shared_ptr<plat::RegistryStore> store);

    bool CreateKeyIfDoesntExists() const { return m_createKeyIfDoesntExists; }
    void setCreateKeyIfDoesntExists(bool value) { m_createKeyIfDoesntExists = value; }

    // The nonzero numbers returned identify the key; 0 is failure.
    std::int32_t CreateKey(const QString& Caminho);
    // Nonzero only when the key (which must have no sub-keys) was deleted.
    std::int32_t KillKey(const QString& Caminho);
    bool KeyExists(const QString& Caminho);
    // Count of sub-keys, -1 when the key cannot be opened.
    std::int32_t EnumKeys(const QString& Caminho, QStringList& Chaves);
    bool HaveSubkey(const QString& Caminho);

    std::int32_t WriteString(const QString& Caminho, const QString& Nome, const QString& Valor);
    QString ReadString(const QString& Caminho, const QString& Nome, const QString& Padrao = QString(QChar(0)));
    std::int32_t WriteDWORD(const QString& Caminho, const QString& Nome, std::int32_t Valor);
    std::int32_t ReadDWORD(const QString& Caminho, const QString& Nome, std::int32_t Padrao = -1);
    std::int32_t WriteBinary(const QString& Caminho, const QString& Nome, const QString& Valor);
    QString ReadBinary(const QString& Caminho, const QString& Nome, const QString& Padrao = QString());
    // Nonzero only when the value was deleted.
    std::int32_t KillValue(const QString& Caminho, const QString& Nome);
    bool ValueExists(const QString& Caminho, const QString& Nome);
    // Parallel lists from index 0: names, and texts (string and binary
    // values), numbers (DWORD values) or empty variants (other types).
    // Count of entries, -1 when the key cannot be opened.
    std::int32_t EnumValues(const QString& Caminho, QStringList& Nome, QList<QVariant>& Valor,
                            RegistryType Tipo = RegistryTypeAll);

    bool ExportToReg(const QString& Caminho, const QString& Arquivo, bool SubChaves = true,
                     VL_REGISTRY_Output* Output = nullptr);
    bool ImportFromReg(const QString& Arquivo);

    // `Valor` receives the text with its spaces removed (and a "0" added
    // when its length is odd).
    QString StrToBin(QString& Valor);
    QString BinToStr(const QString& Valor);
    bool isBinValid(const QString& Valor);

    // `Extensao` receives its lower-case form.
    std::int32_t addShell(QString& Extensao, const QString& Descricao, const QString& Menu, const QString& Texto,
                          const QString& Comando, const QString& Icone = QString());

private:
    bool importRegText(const QByteArray& fileBytes);
    std::optional<plat::RegistryKey> openKey(const QString& Caminho, plat::RegistryAccess access);
    std::int32_t writeValue(const QString& Caminho, const plat::RegistryValue& value);
    bool exportKey(const QString& Caminho, const QString& Arquivo, bool SubChaves, VL_REGISTRY_Output* Output);

    std::shared_ptr<plat::RegistryStore> m_store;
    bool m_createKeyIfDoesntExists = true;
};

} // namespace vellumark
