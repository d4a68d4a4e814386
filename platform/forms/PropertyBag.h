#pragma once
// The saved properties of one control (or form): values by key name, keys
// compared without regard to case and kept in the order first written.
//
// Reads are typed and take the default for a missing key. The field form
// `ReadProperty(key, field, default)` stores into `field` and returns true;
// when the saved value cannot be converted to the field's type it leaves the
// field as it was and returns false, so restoring goes on with the next key.
// The value forms (`readLong` ...) give the default in that case.
//
// `WriteProperty(key, value, default)` leaves a value equal to its default
// out of the bag (and drops a value saved earlier under that key), so a
// missing key restores as the default; the read default may differ from the
// write default. `WriteProperty(key, value)` always writes.
//
// Type names follow the runtime: Long 32-bit, Integer 16-bit, Byte, Boolean,
// Single, String, OLE colour (32-bit unsigned: 0x00BBGGRR or 0x800000nn for
// a system colour), byte arrays, fonts and pictures (by reference).

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"

namespace plat::forms {

using OleColor = uint32_t;

// A saved value: empty (Nothing), a whole number, a fractional number, a
// Boolean, a text, bytes, a font or a picture.
using PropertyValue = std::variant<std::monostate, int64_t, double, bool, QString, QByteArray, FontRef, PictureRef>;

class PropertyBag {
public:
    // Field forms: true when the field was set (from the bag or the default).
    bool ReadProperty(const QString& key, int32_t& field, int32_t defaultValue) const;
    bool ReadProperty(const QString& key, int16_t& field, int16_t defaultValue) const;
    bool ReadProperty(const QString& key, uint8_t& field, uint8_t defaultValue) const;
    bool ReadProperty(const QString& key, bool& field, bool defaultValue) const;
    bool ReadProperty(const QString& key, float& field, float defaultValue) const;
    bool ReadProperty(const QString& key, QString& field, const QString& defaultValue) const;
    bool ReadProperty(const QString& key, OleColor& field, OleColor defaultValue) const;
    bool ReadProperty(const QString& key, QByteArray& field, const QByteArray& defaultValue) const;
    bool ReadProperty(const QString& key, FontRef& field, const FontRef& defaultValue) const;
    bool ReadProperty(const QString& key, PictureRef& field, const PictureRef& defaultValue) const;

    // Value forms.
    int32_t readLong(const QString& key, int32_t defaultValue) const;
    int16_t readInteger(const QString& key, int16_t defaultValue) const;
    uint8_t readByte(const QString& key, uint8_t defaultValue) const;
    bool readBoolean(const QString& key, bool defaultValue) const;
    float readSingle(const QString& key, float defaultValue) const;
    QString readString(const QString& key, const QString& defaultValue) const;
    OleColor readColor(const QString& key, OleColor defaultValue) const;
    QByteArray readBytes(const QString& key, const QByteArray& defaultValue = {}) const;
    FontRef readFont(const QString& key, const FontRef& defaultValue) const;
    PictureRef readPicture(const QString& key, const PictureRef& defaultValue = nullptr) const;

    void WriteProperty(const QString& key, int32_t value, int32_t defaultValue);
    void WriteProperty(const QString& key, int16_t value, int16_t defaultValue);
    void WriteProperty(const QString& key, uint8_t value, uint8_t defaultValue);
    void WriteProperty(const QString& key, bool value, bool defaultValue);
    void WriteProperty(const QString& key, float value, float defaultValue);
    void WriteProperty(const QString& key, const QString& value, const QString& defaultValue);
    void WriteProperty(const QString& key, const char* value, const char* defaultValue);
    void WriteProperty(const QString& key, OleColor value, OleColor defaultValue);
    void WriteProperty(const QString& key, const QByteArray& value, const QByteArray& defaultValue);
    // Fonts equal their default when their attributes are the same; pictures
    // when they are the same object or both absent or empty.
    void WriteProperty(const QString& key, const FontRef& value, const FontRef& defaultValue);
    void WriteProperty(const QString& key, const PictureRef& value, const PictureRef& defaultValue);

    // Always written.
    template <typename T>
    void WriteProperty(const QString& key, const T& value)
    {
        setValue(key, toValue(value));
    }

    // Raw access, for form files.
    bool contains(const QString& key) const { return find(key) >= 0; }
    // The keys in the order first written, with their written case.
    QStringList keys() const;
    PropertyValue value(const QString& key) const;
    void setValue(const QString& key, PropertyValue value);
    void remove(const QString& key);
    bool isEmpty() const { return m_entries.empty(); }
    int count() const { return static_cast<int>(m_entries.size()); }

private:
    static PropertyValue toValue(int32_t v) { return int64_t(v); }
    static PropertyValue toValue(int16_t v) { return int64_t(v); }
    static PropertyValue toValue(uint8_t v) { return int64_t(v); }
    static PropertyValue toValue(uint32_t v) { return int64_t(v); }
    static PropertyValue toValue(bool v) { return v; }
    static PropertyValue toValue(float v);
    static PropertyValue toValue(double v) { return v; }
    static PropertyValue toValue(const QString& v) { return v; }
    static PropertyValue toValue(const char* v) { return QString::fromUtf8(v); }
    static PropertyValue toValue(const QByteArray& v) { return v; }
    static PropertyValue toValue(const FontRef& v) { return v; }
    static PropertyValue toValue(const PictureRef& v) { return v; }

    int find(const QString& key) const;
    const PropertyValue* lookup(const QString& key) const;
    void writeUnlessDefault(const QString& key, PropertyValue value, bool equalsDefault);

    std::vector<std::pair<QString, PropertyValue>> m_entries;
};

} // namespace plat::forms
