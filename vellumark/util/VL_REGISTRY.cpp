/*
 * Reads and writes registry keys and values addressed by a single path text. parse() splits the
 * path into a root number and a sub-key, openKey() turns these into a key of the shared store, and
 * the members work on that key. The Write members all pass through writeValue(), which may create
 * the key first. Stored text is held as 16-bit units, low byte first, while the binary text form
 * goes through Windows-1252, one character per byte. Failures inside the guarded members come back
 * as fallback values.
 */
#include "vellumark/util/VL_REGISTRY.h"
#include "vellumark/util/VL_REGISTRY_Detail.h"

#include <algorithm>

#include "platform/runtime/Errors.h"
#include "platform/runtime/Windows1252.h"

namespace vellumark {

namespace registry_detail {

namespace {

// shortName must have exactly four characters, because parse() compares the first four of a path
// that holds a backslash. value is the number cast to the store's hive type.
struct RootName {
    const char* longName;
    const char* shortName;
    std::uint32_t value;
};

// In the order the names are tried.
constexpr RootName kRoots[] = {
    {"HKEY_CURRENT_USER", "HKCU", 0x80000001u},
    {"HKEY_LOCAL_MACHINE", "HKLM", 0x80000002u},
    {"HKEY_CLASSES_ROOT", "HKCR", 0x80000000u},
    {"HKEY_USERS", "HKUS", 0x80000003u},
    {"HKEY_PERFORMANCE_DATA", "HKPD", 0x80000004u},
    {"HKEY_DYN_DATA", "HKDD", 0x80000006u},
    {"HKEY_CURRENT_CONFIG", "HKCC", 0x80000005u},
};

} // namespace

// "HKEY_CURRENT_USER\Software\X" is first shortened to "HKCU\Software\X", then split into root
// 0x80000001 and sub-key "Software\X". A root name alone gives an empty sub-key, meaning the root
// itself. Root 0 means the name was not recognised, and callers must test for it before using the
// result.
ParsedKeyPath parse(const QString& Caminho)
{
    // Only a root name at the start is shortened: a sub-key whose name holds
    // a root name keeps it.
    QString path = Caminho;
    for (const RootName& r : kRoots) {
        const QString longName = QString::fromLatin1(r.longName);
        if (path.startsWith(longName, Qt::CaseInsensitive)) {
            path = QString::fromLatin1(r.shortName) + path.mid(longName.size());
            break;
        }
    }
    ParsedKeyPath parsed;
    QString word;
    const qsizetype slash = path.indexOf(u'\\');
    if (slash >= 0) {
        word = path.left(4).toUpper();
        parsed.subkey = path.mid(slash + 1);
    } else {
        word = path.toUpper();
    }
    for (const RootName& r : kRoots) {
        if (word == QLatin1String(r.shortName))
            parsed.root = r.value;
    }
    // Keeps a failed parse from handing on a sub-key that belongs to no root.
    if (parsed.root == 0)
        parsed.subkey.clear();
    return parsed;
}

QString longRootName(std::uint32_t root)
{
    for (const RootName& r : kRoots) {
        if (r.value == root)
            return QString::fromLatin1(r.longName);
    }
    return {};
}

// Only spaces go; tabs and zero characters stay. ReadString depends on this, as it looks for the
// first zero after trimming.
QString trimSpaces(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

// Reads hex digits up to the first other character; text without any gives 0. With maxDigits 2,
// "00FFx" gives 255, while "1FF" has three significant digits and gives nullopt. maxDigits must
// not exceed 8, since the result holds 32 bits.
std::optional<std::uint32_t> leadingHex(const QString& text, int maxDigits)
{
    std::uint32_t v = 0;
    int digits = 0;
    for (const QChar c : text) {
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        if (d < 0)
            break;
        if (digits == 0 && d == 0)
            continue; // leading zeros do not count
        if (++digits > maxDigits)
            return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

// Works from the last byte down, so the first byte ends lowest: 01 02 gives 0x0201, or 513. Empty
// data gives 0, and more than four bytes give nullopt. The cast to unsigned char stops bytes from
// 0x80 up from being sign-extended.
std::optional<std::uint32_t> littleEndian(const QByteArray& bytes)
{
    if (bytes.size() > 4)
        return std::nullopt;
    std::uint32_t v = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return v;
}

// Joins byte pairs with the low byte first, so 41 00 becomes "A". An odd byte at the end is
// dropped.
QString wideUnits(const QByteArray& data)
{
    QString text;
    text.reserve(data.size() / 2);
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(data[i])
                                                | (static_cast<unsigned char>(data[i + 1]) << 8))));
    return text;
}

// The reverse of wideUnits; it adds no terminating zero, so one must already be in the text if it
// is wanted.
QByteArray wideBytes(const QString& units)
{
    QByteArray data;
    data.reserve(units.size() * 2);
    for (const QChar c : units) {
        data.append(static_cast<char>(c.unicode() & 0xff));
        data.append(static_cast<char>(c.unicode() >> 8));
    }
    return data;
}

} // namespace registry_detail

namespace {

using plat::RegistryAccess;
using plat::RegistryValue;
using plat::RegistryValueType;

bool isTextData(RegistryValueType type)
{
    return plat::isRegistryTextType(type) || type == RegistryValueType::MultiString;
}


// The data as the byte-oriented registry calls hand it over: text types in
// the code page, zeros included; everything else as stored.
QByteArray narrowData(const RegistryValue& value)
{
    if (isTextData(value.type))
        return plat::toWindows1252(registry_detail::wideUnits(value.data));
    return value.data;
}

// Clamping keeps 0 free to mean failure: an id below 1 becomes 1. Ids above INT32_MAX all share
// that one number.
std::int32_t keyNumber(const plat::RegistryKey& key)
{
    return static_cast<std::int32_t>(std::clamp<qint64>(key.id(), 1, INT32_MAX));
}

} // namespace

VL_REGISTRY::VL_REGISTRY()
    : m_store(plat::RegistryStore::userStore())
{
}

VL_REGISTRY::VL_REGISTRY(std::shared_ptr<plat::RegistryStore> store)
    : m_store(std::move(store))
{
}

// Gives nullopt alike for a missing store, an unknown root and a key the store does not open, so
// callers need only one test.
std::optional<plat::RegistryKey> VL_REGISTRY::openKey(const QString& Caminho, RegistryAccess access)
{
    if (!m_store)
        return std::nullopt;
    const auto parsed = registry_detail::parse(Caminho);
    if (parsed.root == 0)
        return std::nullopt;
    return m_store->openKey(static_cast<plat::RegistryHive>(parsed.root), parsed.subkey, access);
}

std::int32_t VL_REGISTRY::CreateKey(const QString& Caminho)
{
    return plat::guard<std::int32_t>(0, [&] {
        if (!m_store)
            return 0;
        const auto parsed = registry_detail::parse(Caminho);
        if (parsed.root == 0)
            return 0;
        const auto key = m_store->createKey(static_cast<plat::RegistryHive>(parsed.root), parsed.subkey);
        return key ? keyNumber(*key) : 0;
    });
}

std::int32_t VL_REGISTRY::KillKey(const QString& Caminho)
{
    return plat::guard<std::int32_t>(0, [&] {
        const auto key = openKey(Caminho, RegistryAccess::ReadWrite);
        if (!key)
            return 0;
        // Taken before the deletion, while the key is still there to be numbered. m_store needs no
        // check of its own because openKey has already returned nullopt without one.
        const std::int32_t number = keyNumber(*key);
        return m_store->deleteKey(key->hive(), key->path()) ? number : 0;
    });
}

bool VL_REGISTRY::KeyExists(const QString& Caminho)
{
    // Asks for the same access writeValue needs, so a key that can be opened only for reading
    // counts as absent.
    return plat::guard(false, [&] { return openKey(Caminho, RegistryAccess::ReadWrite).has_value(); });
}

std::int32_t VL_REGISTRY::EnumKeys(const QString& Caminho, QStringList& Chaves)
{
    // Cleared before the key is opened, so a result of -1 comes with an empty list.
    Chaves.clear();
    return plat::guard<std::int32_t>(-1, [&] {
        const auto key = openKey(Caminho, RegistryAccess::Read);
        const auto names = key ? key->subkeyNames() : std::nullopt;
        if (!names)
            return -1;
        Chaves = *names;
        return static_cast<std::int32_t>(Chaves.size());
    });
}

// False also covers a key that could not be opened; EnumKeys tells the two cases apart with -1 and
// 0.
bool VL_REGISTRY::HaveSubkey(const QString& Caminho)
{
    return plat::guard(false, [&] {
        const auto key = openKey(Caminho, RegistryAccess::Read);
        const auto names = key ? key->subkeyNames() : std::nullopt;
        return names && !names->isEmpty();
    });
}

std::int32_t VL_REGISTRY::writeValue(const QString& Caminho, const RegistryValue& value)
{
    return plat::guard<std::int32_t>(0, [&] {
        if (!KeyExists(Caminho)) {
            if (!m_createKeyIfDoesntExists)
                return 0;
            // The result can be ignored: if creation failed, the openKey below fails and 0 is
            // returned.
            CreateKey(Caminho);
        }
        auto key = openKey(Caminho, RegistryAccess::ReadWrite);
        if (!key || !key->setValue(value))
            return 0;
        return keyNumber(*key);
    });
}

std::int32_t VL_REGISTRY::WriteString(const QString& Caminho, const QString& Nome, const QString& Valor)
{
    // "@" is the usual registry-file sign for a key's default value, whose real name is empty. The
    // other members pass Nome on unchanged.
    return writeValue(Caminho, RegistryValue::text(Nome == u"@" ? QString() : Nome, Valor));
}

std::int32_t VL_REGISTRY::WriteDWORD(const QString& Caminho, const QString& Nome, std::int32_t Valor)
{
    // The bits are kept, so -1 is stored as 0xFFFFFFFF and ReadDWORD turns it back into -1. That
    // is also ReadDWORD's default fallback; ValueExists tells the two apart.
    return writeValue(Caminho, RegistryValue::dword(Nome, static_cast<std::uint32_t>(Valor)));
}

std::int32_t VL_REGISTRY::WriteBinary(const QString& Caminho, const QString& Nome, const QString& Valor)
{
    // StrToBin rewrites its argument, so it works on a copy. "4A 00 FF" becomes three characters,
    // which toWindows1252 turns into the bytes 4A 00 FF.
    QString text = Valor;
    return writeValue(Caminho, RegistryValue::binary(Nome, plat::toWindows1252(StrToBin(text))));
}

QString VL_REGISTRY::ReadString(const QString& Caminho, const QString& Nome, const QString& Padrao)
{
    return plat::guard(Padrao, [&] {
        const auto key = openKey(Caminho, RegistryAccess::Read);
        const auto value = key ? key->queryValue(Nome) : std::nullopt;
        if (!value)
            return Padrao;
        // Text values keep every character; other data reads byte by byte.
        const QString raw = isTextData(value->type) ? registry_detail::wideUnits(value->data) : plat::fromWindows1252(value->data);
        const QString text = registry_detail::trimSpaces(raw);
        // Text ends at the first zero, as in a C string: "ab", zero, "cd" gives "ab". Text that
        // starts with a zero gives Padrao, whereas text with no characters at all is returned as
        // empty. A space just before the zero survives, because trimming came first.
        const qsizetype zero = text.indexOf(QChar(0));
        if (zero == 0)
            return Padrao;
        return zero > 0 ? text.left(zero) : text;
    });
}

std::int32_t VL_REGISTRY::ReadDWORD(const QString& Caminho, const QString& Nome, std::int32_t Padrao)
{
    return plat::guard(Padrao, [&] {
        const auto key = openKey(Caminho, RegistryAccess::Read);
        const auto value = key ? key->queryValue(Nome) : std::nullopt;
        if (!value)
            return Padrao;
        // A text value is narrowed first, so "AB" becomes 41 42 and reads as 0x4241, or 16961.
        // Data longer than four bytes gives Padrao.
        const auto number = registry_detail::littleEndian(narrowData(*value));
        return number ? static_cast<std::int32_t>(*number) : Padrao;
    });
}

QString VL_REGISTRY::ReadBinary(const QString& Caminho, const QString& Nome, const QString& Padrao)
{
    return plat::guard(Padrao, [&] {
        const auto key = openKey(Caminho, RegistryAccess::Read);
        const auto value = key ? key->queryValue(Nome) : std::nullopt;
        if (!value)
            return Padrao;
        // BinToStr puts a space before each byte, so 4A 00 FF comes out as " 4A 00 FF"; trimming
        // removes the first one.
        return registry_detail::trimSpaces(BinToStr(plat::fromWindows1252(narrowData(*value))));
    });
}

std::int32_t VL_REGISTRY::KillValue(const QString& Caminho, const QString& Nome)
{
    return plat::guard<std::int32_t>(0, [&] {
        auto key = openKey(Caminho, RegistryAccess::ReadWrite);
        if (!key || !key->deleteValue(Nome))
            return 0;
        return keyNumber(*key);
    });
}

bool VL_REGISTRY::ValueExists(const QString& Caminho, const QString& Nome)
{
    return plat::guard(false, [&] {
        const auto key = openKey(Caminho, RegistryAccess::Read);
        return key && key->queryValue(Nome).has_value();
    });
}

std::int32_t VL_REGISTRY::EnumValues(const QString& Caminho, QStringList& Nome, QList<QVariant>& Valor,
                                     RegistryType Tipo)
{
    return plat::guard<std::int32_t>(-1, [&] {
        const auto key = openKey(Caminho, RegistryAccess::Read);
        if (!key)
            return -1;
        // Cleared only once the key is open: a key that cannot be opened leaves the caller's lists
        // as they were, while a failure to list its values leaves them empty.
        Nome.clear();
        Valor.clear();
        const auto values = key->values();
        if (!values)
            return -1;
        for (const RegistryValue& v : *values) {
            // This cast relies on both enums using the same type numbers.
            const auto type = static_cast<RegistryType>(static_cast<std::int32_t>(v.type));
            if (Tipo != RegistryTypeAll && type != Tipo)
                continue;
            const QString name = registry_detail::trimSpaces(v.name);
            QVariant entry;
            switch (v.type) {
            case RegistryValueType::String:
                // Read again through ReadString so that the entry follows its rules for trimming
                // and for the first zero.
                entry = ReadString(Caminho, name, QString());
                break;
            case RegistryValueType::Binary:
                entry = registry_detail::trimSpaces(BinToStr(plat::fromWindows1252(v.data)));
                break;
            case RegistryValueType::DWord:
                entry = ReadDWORD(Caminho, name, 0);
                break;
            default:
                // The entry stays an invalid QVariant but is still appended below, which keeps
                // both lists in step.
                break;
            }
            Nome.append(name);
            Valor.append(entry);
        }
        return static_cast<std::int32_t>(Nome.size());
    });
}

// "4A F" loses its space and gains a final "0", so "4AF0" gives the bytes 4A F0: the lone digit
// becomes the high half. A pair that starts with no hex digit counts as 0. Two characters cannot
// exceed the two-digit limit, so value_or(0) only unwraps the result.
QString VL_REGISTRY::StrToBin(QString& Valor)
{
    return plat::guard(QString(), [&] {
        Valor.remove(u' ');
        if (Valor.isEmpty())
            return QString();
        if (Valor.size() % 2 != 0)
            Valor.append(u'0');
        QByteArray bytes;
        bytes.reserve(Valor.size() / 2);
        for (qsizetype i = 0; i + 1 < Valor.size(); i += 2)
            bytes.append(static_cast<char>(registry_detail::leadingHex(Valor.mid(i, 2), 2).value_or(0)));
        return plat::fromWindows1252(bytes);
    });
}

QString VL_REGISTRY::BinToStr(const QString& Valor)
{
    return plat::guard(QString(), [&] {
        QString out;
        out.reserve(Valor.size() * 3);
        for (const QChar c : Valor) {
            int byte = plat::windows1252Byte(c.unicode());
            // A character without a Windows-1252 byte is written as 3F, the code of "?", so each
            // character still yields exactly one pair.
            if (byte < 0)
                byte = '?';
            out.append(u' ');
            out.append(QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper());
        }
        return out;
    });
}

// Checks the characters, not their grouping: "4A 0" passes, and StrToBin would pad it. Empty text
// is refused.
bool VL_REGISTRY::isBinValid(const QString& Valor)
{
    if (Valor.isEmpty())
        return false;
    static const QString allowed = QStringLiteral("0123456789ABCDEFabcdef ");
    for (const QChar c : Valor) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

} // namespace vellumark
