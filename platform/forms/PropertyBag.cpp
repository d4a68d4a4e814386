/*
 * Stores named values of mixed kinds in a list and converts them to the type a caller asks for.
 * Typed reads go through lookup and readInto, which settles a missing key before a converter sees
 * the value; the read functions that return a value wrap the ReadProperty overloads. Typed writes
 * end in writeUnlessDefault, which keeps only values that differ from their default. The two sides
 * agree only when a key is read with the same default it was written with.
 */
#include "platform/forms/PropertyBag.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/runtime/Numbers.h"

namespace plat::forms {

namespace {

// A text as a number, as the runtime converts "12", " 8.25 " or "&HFF":
// the whole text must be the number.
std::optional<double> numberFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Characters outside this set are refused before plat::Val reads the text: "&HFF" gives 255,
    // "&HXY" gives nothing.
    if (t.startsWith(QLatin1Char('&'))) {
        static const QString digits = QStringLiteral("0123456789ABCDEFabcdefHhOo&");
        for (QChar c : t)
            if (!digits.contains(c))
                return std::nullopt;
        return plat::Val(t);
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// True counts as -1, as in Visual Basic, whether stored as a bool or as the text "True". An empty
// entry, bytes, a font or a picture is no number, so a numeric read of one fails instead of giving
// 0.
std::optional<double> asNumber(const PropertyValue& v)
{
    if (const auto* i = std::get_if<int64_t>(&v))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? -1.0 : 0.0;
    if (const auto* s = std::get_if<QString>(&v)) {
        if (s->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1.0;
        if (s->compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0.0;
        return numberFromText(*s);
    }
    return std::nullopt;
}

std::optional<int64_t> asWhole(const PropertyValue& v, int64_t low, int64_t high)
{
    std::optional<int64_t> whole;
    // A stored integer is taken as it is, since a detour through double is exact only up to 2^53.
    if (const auto* i = std::get_if<int64_t>(&v)) {
        whole = *i;
    } else if (auto n = asNumber(v)) {
        whole = plat::roundToInt64(*n);
    }
    // Out of range is a failure, not a clamp: 40000 asked for as int16_t gives nothing, and so
    // does True (-1) asked for as a byte.
    if (!whole || *whole < low || *whole > high)
        return std::nullopt;
    return whole;
}

template <typename T, typename Convert>
bool readInto(const PropertyValue* saved, T& field, const T& defaultValue, Convert convert)
{
    // No entry is a success that sets the default. An entry that cannot be converted returns false
    // further down and leaves `field` untouched, which the callers that ignore the result rely on.
    if (!saved) {
        field = defaultValue;
        return true;
    }
    std::optional<T> converted = convert(*saved);
    if (!converted)
        return false;
    field = std::move(*converted);
    return true;
}

// "No picture" has two forms, a null reference and a picture of type None, and they count as
// equal. Two real pictures are equal only when the references compare equal; no pixels are looked
// at here.
bool samePicture(const PictureRef& a, const PictureRef& b)
{
    const bool aEmpty = !a || a->Type() == PictureType::None;
    const bool bEmpty = !b || b->Type() == PictureType::None;
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    return a == b;
}

} // namespace

PropertyValue PropertyBag::toValue(float v)
{
    // The shortest decimal form of the single, so 8.25 stays 8.25 and 0.1
    // does not become 0.100000001 in a saved file.
    return QString::number(v, 'g', 7).toDouble();
}

// Keys match in any case, and the linear search lets the entries stay in the order they were
// added.
int PropertyBag::find(const QString& key) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into m_entries, so it holds only until the bag is next changed.
const PropertyValue* PropertyBag::lookup(const QString& key) const
{
    const int i = find(key);
    return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)].second;
}

QStringList PropertyBag::keys() const
{
    QStringList list;
    for (const auto& entry : m_entries)
        list << entry.first;
    return list;
}

PropertyValue PropertyBag::value(const QString& key) const
{
    const PropertyValue* v = lookup(key);
    return v ? *v : PropertyValue{};
}

void PropertyBag::setValue(const QString& key, PropertyValue value)
{
    // An existing entry keeps its place and its first spelling: setting "CAPTION" over "Caption"
    // changes the value alone.
    const int i = find(key);
    if (i >= 0)
        m_entries[static_cast<size_t>(i)].second = std::move(value);
    else
        m_entries.emplace_back(key, std::move(value));
}

void PropertyBag::remove(const QString& key)
{
    const int i = find(key);
    if (i >= 0)
        m_entries.erase(m_entries.begin() + i);
}

void PropertyBag::writeUnlessDefault(const QString& key, PropertyValue value, bool equalsDefault)
{
    // A value back at its default must also drop the entry, or the value written earlier would be
    // read back.
    if (equalsDefault)
        remove(key);
    else
        setValue(key, std::move(value));
}

// Reads.

// Values that keep their kind: the stored one, an empty value for an
// empty entry, nothing for any other kind.
template <typename T>
std::optional<T> sameKindOrEmpty(const PropertyValue& v)
{
    if (const auto* value = std::get_if<T>(&v))
        return *value;
    // An entry stored empty reads as null or as no bytes, not as the default, which is for missing
    // keys. That is how a null font survives being written and read when the default is a real
    // font.
    if (std::holds_alternative<std::monostate>(v))
        return T();
    return std::nullopt;
}

bool PropertyBag::ReadProperty(const QString& key, int32_t& field, int32_t defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, [](const PropertyValue& v) -> std::optional<int32_t> {
        auto w = asWhole(v, INT32_MIN, INT32_MAX);
        return w ? std::optional<int32_t>(static_cast<int32_t>(*w)) : std::nullopt;
    });
}

bool PropertyBag::ReadProperty(const QString& key, int16_t& field, int16_t defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, [](const PropertyValue& v) -> std::optional<int16_t> {
        auto w = asWhole(v, INT16_MIN, INT16_MAX);
        return w ? std::optional<int16_t>(static_cast<int16_t>(*w)) : std::nullopt;
    });
}

bool PropertyBag::ReadProperty(const QString& key, uint8_t& field, uint8_t defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, [](const PropertyValue& v) -> std::optional<uint8_t> {
        auto w = asWhole(v, 0, 255);
        return w ? std::optional<uint8_t>(static_cast<uint8_t>(*w)) : std::nullopt;
    });
}

bool PropertyBag::ReadProperty(const QString& key, bool& field, bool defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, [](const PropertyValue& v) -> std::optional<bool> {
        if (const auto* b = std::get_if<bool>(&v))
            return *b;
        // The number is tested unrounded, so 0.4 gives true; the text "False" arrives here as 0
        // and gives false.
        auto n = asNumber(v);
        return n ? std::optional<bool>(*n != 0) : std::nullopt;
    });
}

bool PropertyBag::ReadProperty(const QString& key, float& field, float defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, [](const PropertyValue& v) -> std::optional<float> {
        auto n = asNumber(v);
        // Tested while still a double, since narrowing a value outside the range of float is
        // undefined in C++: 1e39 fails here.
        if (!n || std::fabs(*n) > std::numeric_limits<float>::max())
            return std::nullopt;
        return static_cast<float>(*n);
    });
}

bool PropertyBag::ReadProperty(const QString& key, QString& field, const QString& defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, [](const PropertyValue& v) -> std::optional<QString> {
        if (const auto* s = std::get_if<QString>(&v))
            return *s;
        if (const auto* i = std::get_if<int64_t>(&v))
            return QString::number(*i);
        // Fifteen digits hide the binary tail of a double: 0.1 becomes "0.1", not
        // "0.10000000000000001".
        if (const auto* d = std::get_if<double>(&v))
            return QString::number(*d, 'g', 15);
        if (const auto* b = std::get_if<bool>(&v))
            return *b ? QStringLiteral("True") : QStringLiteral("False");
        if (std::holds_alternative<std::monostate>(v))
            return QString();
        return std::nullopt;
    });
}

bool PropertyBag::ReadProperty(const QString& key, OleColor& field, OleColor defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, [](const PropertyValue& v) -> std::optional<OleColor> {
        // Saved as the unsigned value or as its signed 32-bit reading.
        auto w = asWhole(v, INT32_MIN, UINT32_MAX);
        // The mask makes both readings one value: -2147483643 and 2147483653 both give 0x80000005.
        return w ? std::optional<OleColor>(static_cast<OleColor>(static_cast<uint64_t>(*w) & 0xFFFFFFFFu)) : std::nullopt;
    });
}

bool PropertyBag::ReadProperty(const QString& key, QByteArray& field, const QByteArray& defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, sameKindOrEmpty<QByteArray>);
}

bool PropertyBag::ReadProperty(const QString& key, FontRef& field, const FontRef& defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, sameKindOrEmpty<FontRef>);
}

bool PropertyBag::ReadProperty(const QString& key, PictureRef& field, const PictureRef& defaultValue) const
{
    return readInto(lookup(key), field, defaultValue, sameKindOrEmpty<PictureRef>);
}

// The result of ReadProperty can be dropped because a failed conversion leaves the default in `v`.
// The functions below work the same way; a caller that must tell a bad entry from a missing one
// needs ReadProperty itself.
int32_t PropertyBag::readLong(const QString& key, int32_t defaultValue) const
{
    int32_t v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

int16_t PropertyBag::readInteger(const QString& key, int16_t defaultValue) const
{
    int16_t v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

uint8_t PropertyBag::readByte(const QString& key, uint8_t defaultValue) const
{
    uint8_t v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

bool PropertyBag::readBoolean(const QString& key, bool defaultValue) const
{
    bool v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

float PropertyBag::readSingle(const QString& key, float defaultValue) const
{
    float v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

QString PropertyBag::readString(const QString& key, const QString& defaultValue) const
{
    QString v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

OleColor PropertyBag::readColor(const QString& key, OleColor defaultValue) const
{
    OleColor v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

QByteArray PropertyBag::readBytes(const QString& key, const QByteArray& defaultValue) const
{
    QByteArray v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

FontRef PropertyBag::readFont(const QString& key, const FontRef& defaultValue) const
{
    FontRef v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

PictureRef PropertyBag::readPicture(const QString& key, const PictureRef& defaultValue) const
{
    PictureRef v = defaultValue;
    ReadProperty(key, v, defaultValue);
    return v;
}

// Writes.

void PropertyBag::WriteProperty(const QString& key, int32_t value, int32_t defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, int16_t value, int16_t defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, uint8_t value, uint8_t defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, bool value, bool defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, float value, float defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, const QString& value, const QString& defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

// Without this overload a string literal would pick the bool one, because C++ prefers the
// pointer-to-bool conversion over building a QString.
void PropertyBag::WriteProperty(const QString& key, const char* value, const char* defaultValue)
{
    WriteProperty(key, QString::fromUtf8(value), QString::fromUtf8(defaultValue));
}

void PropertyBag::WriteProperty(const QString& key, OleColor value, OleColor defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, const QByteArray& value, const QByteArray& defaultValue)
{
    writeUnlessDefault(key, toValue(value), value == defaultValue);
}

void PropertyBag::WriteProperty(const QString& key, const FontRef& value, const FontRef& defaultValue)
{
    // Two distinct font objects that sameAs accepts count as equal, so a separate copy of the
    // default is not stored. One null and one real font differ.
    const bool same = value == defaultValue || (value && defaultValue && value->sameAs(*defaultValue));
    writeUnlessDefault(key, value ? PropertyValue(value) : PropertyValue(), same);
}

void PropertyBag::WriteProperty(const QString& key, const PictureRef& value, const PictureRef& defaultValue)
{
    // A null picture over a real default is stored as an empty value, so it reads back as null.
    // Null against a picture of type None is no difference and stores nothing.
    writeUnlessDefault(key, value ? PropertyValue(value) : PropertyValue(), samePicture(value, defaultValue));
}

} // namespace plat::forms
