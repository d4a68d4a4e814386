/*
 * Builds registry values as raw bytes in the Windows layout and decodes them again. The static
 * makers fill `data` least significant byte first; the text makers share appendUtf16, whose zero
 * terminator readUtf16 looks for when toText and toTextList decode. Malformed data raises no
 * error: a number of the wrong width gives nullopt, and text is read as far as it goes. Only
 * toDWord consults the type, to choose the byte order.
 */
#include "RegistryValue.h"

namespace plat {

namespace {

// Shifting the units keeps the layout independent of the machine's byte order; a surrogate pair
// goes out as its two units. "A" becomes 41 00 00 00, the last two bytes being the terminator.
void appendUtf16(QByteArray& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out.append(static_cast<char>(u & 0xFF));
        out.append(static_cast<char>(u >> 8));
    }
    out.append('\0');
    out.append('\0');
}

// Decodes UTF-16LE units from `from`, stopping at a zero unit; `next`
// receives the offset after it (or the end).
QString readUtf16(const QByteArray& data, qsizetype from, qsizetype* next)
{
    QString text;
    qsizetype i = from;
    // Takes whole units only, so an odd last byte is dropped; text without a terminator runs to
    // the end of the data.
    for (; i + 1 < data.size(); i += 2) {
        // Without the unsigned casts a byte of 0x80 or more would sign-extend and spoil the other
        // half of the unit.
        const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(data[i])
                                                 | (static_cast<unsigned char>(data[i + 1]) << 8));
        if (u == 0) {
            i += 2;
            if (next)
                *next = i;
            return text;
        }
        text.append(QChar(u));
    }
    if (next)
        *next = data.size();
    return text;
}

} // namespace

QString registryHiveName(RegistryHive hive)
{
    switch (hive) {
    case RegistryHive::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryHive::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryHive::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryHive::Users: return QStringLiteral("HKEY_USERS");
    case RegistryHive::PerformanceData: return QStringLiteral("HKEY_PERFORMANCE_DATA");
    case RegistryHive::CurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG");
    case RegistryHive::DynData: return QStringLiteral("HKEY_DYN_DATA");
    }
    // Reached for a number cast to the enum that names no hive.
    return {};
}

bool isRegistryTextType(RegistryValueType type)
{
    return type == RegistryValueType::String || type == RegistryValueType::ExpandString
        || type == RegistryValueType::Link;
}

RegistryValue RegistryValue::text(const QString& name, const QString& text, RegistryValueType type)
{
    RegistryValue v{name, type, {}};
    appendUtf16(v.data, text);
    return v;
}

// "a" and "b" give 61 00 00 00 62 00 00 00 00 00; an empty list gives just the two closing zero
// bytes.
RegistryValue RegistryValue::multiText(const QString& name, const QStringList& items)
{
    RegistryValue v{name, RegistryValueType::MultiString, {}};
    for (const QString& item : items)
        appendUtf16(v.data, item);
    v.data.append('\0');
    v.data.append('\0');
    return v;
}

RegistryValue RegistryValue::dword(const QString& name, std::uint32_t value)
{
    RegistryValue v{name, RegistryValueType::DWord, {}};
    for (int i = 0; i < 4; ++i)
        v.data.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return v;
}

RegistryValue RegistryValue::qword(const QString& name, std::uint64_t value)
{
    RegistryValue v{name, RegistryValueType::QWord, {}};
    for (int i = 0; i < 8; ++i)
        v.data.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return v;
}

RegistryValue RegistryValue::binary(const QString& name, const QByteArray& bytes)
{
    return RegistryValue{name, RegistryValueType::Binary, bytes};
}

QString RegistryValue::toText() const
{
    return readUtf16(data, 0, nullptr);
}

QStringList RegistryValue::toTextList() const
{
    QStringList items;
    qsizetype at = 0;
    // At least one whole unit is left here, so readUtf16 moves `next` on and the loop ends even
    // without the closing item.
    while (at + 1 < data.size()) {
        qsizetype next = at;
        const QString item = readUtf16(data, at, &next);
        if (item.isEmpty())
            break; // the closing empty item
        items.append(item);
        at = next;
    }
    return items;
}

std::optional<std::uint32_t> RegistryValue::toDWord() const
{
    // The width alone decides: four bytes of Binary read as a number too.
    if (data.size() != 4)
        return std::nullopt;
    std::uint32_t v = 0;
    if (type == RegistryValueType::DWordBigEndian) {
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(data[i]);
    } else {
        // Starts at the most significant byte, the last: 04 03 02 01 gives 0x01020304.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(data[i]);
    }
    return v;
}

std::optional<std::uint64_t> RegistryValue::toQWord() const
{
    if (data.size() != 8)
        return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[i]);
    return v;
}

} // namespace plat
