#pragma once
// Typed registry values with the Windows type numbers and data layout, so
// values written by one member read back byte for byte through another.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plat {

// The roots of the registry, with the numbers callers and saved data know.
enum class RegistryHive : std::uint32_t {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
    PerformanceData = 0x80000004u,
    CurrentConfig = 0x80000005u,
    DynData = 0x80000006u,
};

// "HKEY_CURRENT_USER" and so on.
QString registryHiveName(RegistryHive hive);

enum class RegistryValueType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    DWordBigEndian = 5,
    Link = 6,
    MultiString = 7,
    ResourceList = 8,
    FullResourceDescriptor = 9,
    ResourceRequirementsList = 10,
    QWord = 11,
};

// True for the types whose data is UTF-16 text (String, ExpandString, Link).
bool isRegistryTextType(RegistryValueType type);

// One value of a key. `data` holds the bytes as Windows keeps them:
// text types UTF-16LE with a terminating zero, multi-strings each item
// terminated plus one more zero, DWORD four bytes least significant first,
// QWORD eight. The empty name is the key's default value.
struct RegistryValue {
    QString name;
    RegistryValueType type = RegistryValueType::None;
    QByteArray data;

    static RegistryValue text(const QString& name, const QString& text,
                              RegistryValueType type = RegistryValueType::String);
    static RegistryValue multiText(const QString& name, const QStringList& items);
    static RegistryValue dword(const QString& name, std::uint32_t value);
    static RegistryValue qword(const QString& name, std::uint64_t value);
    static RegistryValue binary(const QString& name, const QByteArray& bytes);

    // The text up to the first zero character, whatever the type claims.
    QString toText() const;
    QStringList toTextList() const;
    // The number when the data has exactly the width of the type.
    std::optional<std::uint32_t> toDWord() const;
    std::optional<std::uint64_t> toQWord() const;
};

} // namespace plat
