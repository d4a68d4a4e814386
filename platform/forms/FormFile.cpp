/*
 * Turns a JSON form file into a FormDefinition and back. Reading goes from the file's bytes to
 * parse, which fills each property set through bagFromJson and valueFromJson; the form file's
 * folder travels along because picture values are separate files beside it. Writing runs the other
 * way through bagToJson, where a PictureWriter saves each picture as its own file and leaves only
 * its name in the JSON. The first error ends a read and comes back in the Result; a failed picture
 * is remembered in the PictureWriter and reported once the whole tree is built.
 */
#include "platform/forms/FormFile.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace plat::forms {

namespace {

// Every fault in the file's content gets the same error number, so only the text tells them apart.
plat::Error invalid(const QString& what)
{
    return plat::Error(plat::ErrorNumber::TypeMismatch, QStringLiteral("Invalid form file: %1").arg(what),
                       QStringLiteral("FormFile"));
}

// Picture files are named by file name alone: no folder parts, nothing
// outside the form's folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

// Records the kind the picture had in memory. The data beside it is PNG for every kind, and
// pictureTypeFromName maps only "icon" back, so a picture written as "emf" is read as a bitmap.
const char* pictureTypeName(PictureType type)
{
    switch (type) {
    case PictureType::Icon:
        return "icon";
    case PictureType::Metafile:
        return "metafile";
    case PictureType::EnhancedMetafile:
        return "emf";
    case PictureType::None:
    case PictureType::Bitmap:
        break;
    }
    return "bitmap";
}

PictureType pictureTypeFromName(const QString& name)
{
    if (name == QLatin1String("icon"))
        return PictureType::Icon;
    return PictureType::Bitmap;
}

// A whole number of the object in [low, high]; else the fallback.
int32_t intField(const QJsonObject& o, const char* name, int32_t fallback, int32_t low = INT32_MIN, int32_t high = INT32_MAX)
{
    // A missing key gives an undefined value, which is no double, so it takes the fallback just as
    // a string or null does.
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isDouble())
        return fallback;
    // Rounds first, so 12.6 counts as 13. A number out of range is replaced by the fallback, not
    // clamped: a Charset of 40000 becomes 0. The range test has to precede the cast, since
    // converting a double that int32_t cannot hold is undefined.
    const double d = std::round(v.toDouble());
    if (!std::isfinite(d) || d < low || d > high)
        return fallback;
    return static_cast<int32_t>(d);
}

FontRef fontFromJson(const QJsonObject& o)
{
    auto font = StdFont::create(o.value(QLatin1String("Name")).toString(QStringLiteral("MS Sans Serif")),
                                static_cast<float>(o.value(QLatin1String("Size")).toDouble(8.25)));
    if (o.contains(QLatin1String("Weight")))
        font->setWeight(static_cast<int16_t>(intField(o, "Weight", 400, INT16_MIN, INT16_MAX)));
    // Runs after setWeight and falls back on the font's own Bold, so a file that gives only Weight
    // is not overruled by a fixed default.
    font->setBold(o.value(QLatin1String("Bold")).toBool(font->Bold()));
    font->setItalic(o.value(QLatin1String("Italic")).toBool(false));
    font->setUnderline(o.value(QLatin1String("Underline")).toBool(false));
    font->setStrikethrough(o.value(QLatin1String("Strikethrough")).toBool(false));
    font->setCharset(static_cast<int16_t>(intField(o, "Charset", 0, INT16_MIN, INT16_MAX)));
    return font;
}

QJsonObject fontToJson(const StdFont& font)
{
    QJsonObject o;
    o.insert(QLatin1String("Name"), font.Name());
    // A float widened to double shows its rounding error: 8.1 would be written as 8.1000003815.
    // Seven significant digits bring back 8.1.
    o.insert(QLatin1String("Size"), QString::number(font.Size(), 'g', 7).toDouble());
    o.insert(QLatin1String("Bold"), font.Bold());
    // Bold already tells 400 from 700, so Weight is written only for values between or beyond
    // them, such as 600.
    if (font.Weight() != 400 && font.Weight() != 700)
        o.insert(QLatin1String("Weight"), font.Weight());
    o.insert(QLatin1String("Italic"), font.Italic());
    o.insert(QLatin1String("Underline"), font.Underline());
    o.insert(QLatin1String("Strikethrough"), font.Strikethrough());
    if (font.Charset() != 0)
        o.insert(QLatin1String("Charset"), font.Charset());
    return o;
}

plat::Result<PropertyValue> valueFromJson(const QJsonValue& v, const QString& folder, const QString& key)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return PropertyValue();
    case QJsonValue::Bool:
        return PropertyValue(v.toBool());
    case QJsonValue::String:
        return PropertyValue(v.toString());
    // JSON has a single number type, so the value decides: 3 and 3.0 become int64_t, 3.5 stays
    // double. A double property holding 2.0 therefore comes back as an integer. The limit lies
    // just under 2^53, up to which a double holds every whole number exactly.
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 9.0e15)
            return PropertyValue(static_cast<int64_t>(d));
        return PropertyValue(d);
    }
    // JSON has no type for fonts, bytes or pictures, so each is an object marked by its key, as
    // bagToJson writes it. An object with none of these marks is an error.
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (o.contains(QLatin1String("font")) && o.value(QLatin1String("font")).isObject())
            return PropertyValue(fontFromJson(o.value(QLatin1String("font")).toObject()));
        if (o.contains(QLatin1String("bytes")) && o.value(QLatin1String("bytes")).isString()) {
            // The abort option makes a stray character fail the read; by default Qt skips such
            // characters and would return altered bytes.
            const auto decoded = QByteArray::fromBase64Encoding(o.value(QLatin1String("bytes")).toString().toLatin1(),
                                                               QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return invalid(QStringLiteral("bad bytes of %1").arg(key));
            return PropertyValue(*decoded);
        }
        if (o.contains(QLatin1String("picture")) && o.value(QLatin1String("picture")).isString()) {
            const QString file = o.value(QLatin1String("picture")).toString();
            // Tested before the join, because filePath keeps ".." as it stands and returns an
            // absolute name unchanged.
            if (!isPlainFileName(file))
                return invalid(QStringLiteral("picture file name of %1").arg(key));
            const QString path = QDir(folder).filePath(file);
            PictureRef picture = StdPicture::loadFile(path, pictureTypeFromName(o.value(QLatin1String("type")).toString()));
            // One picture that cannot be loaded fails the whole read; the property is not left
            // empty.
            if (!picture)
                return plat::Error(plat::ErrorNumber::FileNotFound, QStringLiteral("Picture file not found or unreadable: %1").arg(file),
                                   QStringLiteral("FormFile"));
            return PropertyValue(picture);
        }
        return invalid(QStringLiteral("unknown value of %1").arg(key));
    }
    case QJsonValue::Array:
    case QJsonValue::Undefined:
        break;
    }
    return invalid(QStringLiteral("unknown value of %1").arg(key));
}

// Fills the caller's bag in place, so after an error it still holds the keys read before it. A
// missing or null set counts as empty, which matches write leaving empty sets out.
plat::Result<bool> bagFromJson(const QJsonValue& v, const QString& folder, PropertyBag& bag)
{
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isObject())
        return invalid(QStringLiteral("a property set is no object"));
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        auto value = valueFromJson(it.value(), folder, it.key());
        if (!value)
            return value.error();
        bag.setValue(it.key(), std::move(value).value());
    }
    return true;
}

// Pictures are written beside the form file under names made from the
// owner and the key.
struct PictureWriter {
    QString folder;
    QString baseName;
    // Name of the last picture that could not be saved, empty while all went well. FormFile::write
    // tests it after the bags are built, so bagToJson needs no error result of its own.
    QString error;

    QJsonValue write(const PictureRef& picture, const QString& owner, const QString& key)
    {
        // No picture is a plain null and not a failure, so error stays untouched.
        if (!picture || picture->Type() == PictureType::None)
            return QJsonValue::Null;
        // Base name "Main", owner "Image1_2" and key "Picture" give "Main.Image1_2.Picture.png".
        // All three go into one arg call, so a "%2" inside a name is not taken for a place marker.
        QString name = QStringLiteral("%1.%2.%3.png").arg(baseName, owner, key);
        // A slash left in the name would make isPlainFileName refuse the file on the next read.
        // The changed name is also the one stored in the JSON, so both agree.
        for (QChar& c : name)
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('(') || c == QLatin1Char(')'))
                c = QLatin1Char('_');
        QSaveFile file(QDir(folder).filePath(name));
        const QByteArray png = picture->toPng();
        // The tests run in this order, with commit last: only commit puts the new file in place,
        // and a failure before it leaves an existing picture as it was.
        if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
            error = name;
            return QJsonValue::Null;
        }
        QJsonObject o;
        o.insert(QLatin1String("picture"), name);
        o.insert(QLatin1String("type"), QLatin1String(pictureTypeName(picture->Type())));
        return o;
    }
};

QJsonObject bagToJson(const PropertyBag& bag, PictureWriter& pictures, const QString& owner)
{
    QJsonObject o;
    for (const QString& key : bag.keys()) {
        const PropertyValue v = bag.value(key);
        // Each form chosen below is one that valueFromJson recognises. Null fonts, absent pictures
        // and empty values all become null, so the key survives but reads back as an empty
        // PropertyValue.
        QJsonValue out;
        if (const auto* i = std::get_if<int64_t>(&v))
            out = static_cast<double>(*i);
        else if (const auto* d = std::get_if<double>(&v))
            out = *d;
        else if (const auto* b = std::get_if<bool>(&v))
            out = *b;
        else if (const auto* s = std::get_if<QString>(&v))
            out = *s;
        else if (const auto* bytes = std::get_if<QByteArray>(&v))
            out = QJsonObject{{QLatin1String("bytes"), QString::fromLatin1(bytes->toBase64())}};
        else if (const auto* f = std::get_if<FontRef>(&v))
            out = *f ? QJsonValue(QJsonObject{{QLatin1String("font"), fontToJson(**f)}}) : QJsonValue::Null;
        else if (const auto* p = std::get_if<PictureRef>(&v))
            out = pictures.write(*p, owner, key);
        else
            out = QJsonValue::Null;
        o.insert(key, out);
    }
    return o;
}

} // namespace

plat::Result<FormDefinition> FormFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return plat::Error(plat::ErrorNumber::FileNotFound, QStringLiteral("Form file not found: %1").arg(path),
                           QStringLiteral("FormFile"));
    // Pictures are looked up in the form file's own folder, not in the current directory.
    return parse(file.readAll(), QFileInfo(path).absolutePath());
}

// Builds the whole definition or returns an error; a partly filled form is dropped at the first
// fault. Unknown keys beside the expected ones are ignored.
plat::Result<FormDefinition> FormFile::parse(const QByteArray& json, const QString& folder)
{
    // The out-of-memory result is an argument, so it is built before the body allocates anything.
    return plat::guard(plat::Result<FormDefinition>(invalid(QStringLiteral("out of memory"))), [&]() -> plat::Result<FormDefinition> {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
        if (doc.isNull() || !doc.isObject())
            return invalid(parseError.errorString());
        const QJsonObject root = doc.object();
        FormDefinition form;
        form.name = root.value(QLatin1String("name")).toString();
        if (form.name.isEmpty())
            return invalid(QStringLiteral("no form name"));
        if (auto ok = bagFromJson(root.value(QLatin1String("properties")), folder, form.properties); !ok)
            return ok.error();
        const QJsonValue controls = root.value(QLatin1String("controls"));
        // A form without a controls key is valid: toArray then gives an empty list and the loop
        // does not run.
        if (!controls.isUndefined() && !controls.isArray())
            return invalid(QStringLiteral("controls is no list"));
        // File order is kept, since it is the creation order. Container names are stored as they
        // are, without a check that such a control exists.
        for (const QJsonValue& entry : controls.toArray()) {
            if (!entry.isObject())
                return invalid(QStringLiteral("a control is no object"));
            const QJsonObject o = entry.toObject();
            ControlDefinition control;
            control.className = o.value(QLatin1String("class")).toString();
            control.name = o.value(QLatin1String("name")).toString();
            if (control.className.isEmpty() || control.name.isEmpty())
                return invalid(QStringLiteral("a control without class or name"));
            control.index = intField(o, "index", -1);
            // -1 means no array element and 0 to 32767 are elements. intField is called with its
            // full range so that an index of 40000 arrives here and is reported, where a narrower
            // range would turn it into -1.
            if (control.index < -1 || control.index > 32767)
                return invalid(QStringLiteral("index of %1").arg(control.name));
            control.container = o.value(QLatin1String("container")).toString();
            control.left = intField(o, "left", 0);
            control.top = intField(o, "top", 0);
            control.width = intField(o, "width", 0);
            control.height = intField(o, "height", 0);
            if (auto ok = bagFromJson(o.value(QLatin1String("extender")), folder, control.extender); !ok)
                return ok.error();
            if (auto ok = bagFromJson(o.value(QLatin1String("properties")), folder, control.properties); !ok)
                return ok.error();
            form.controls.push_back(std::move(control));
        }
        return form;
    });
}

plat::Result<bool> FormFile::write(const QString& path, const FormDefinition& form)
{
    return plat::guard(plat::Result<bool>(invalid(QStringLiteral("out of memory"))), [&]() -> plat::Result<bool> {
        const QFileInfo info(path);
        // completeBaseName drops only the last suffix, so "Main.v2.json" gives "Main.v2" and its
        // pictures stay apart from those of "Main.json".
        PictureWriter pictures{info.absolutePath(), info.completeBaseName(), {}};
        QJsonObject root;
        root.insert(QLatin1String("name"), form.name);
        root.insert(QLatin1String("properties"), bagToJson(form.properties, pictures, form.name));
        QJsonArray controls;
        for (const ControlDefinition& c : form.controls) {
            QJsonObject o;
            o.insert(QLatin1String("class"), c.className);
            o.insert(QLatin1String("name"), c.name);
            // Left out for -1, which is what parse assumes when the key is missing.
            if (c.index >= 0)
                o.insert(QLatin1String("index"), c.index);
            if (!c.container.isEmpty())
                o.insert(QLatin1String("container"), c.container);
            o.insert(QLatin1String("left"), c.left);
            o.insert(QLatin1String("top"), c.top);
            o.insert(QLatin1String("width"), c.width);
            o.insert(QLatin1String("height"), c.height);
            // The index keeps the pictures of array elements apart: elements 0 and 1 of "Image1"
            // become "Image1_0" and "Image1_1".
            const QString owner = c.index >= 0 ? QStringLiteral("%1_%2").arg(c.name).arg(c.index) : c.name;
            if (!c.extender.isEmpty())
                o.insert(QLatin1String("extender"), bagToJson(c.extender, pictures, owner));
            if (!c.properties.isEmpty())
                o.insert(QLatin1String("properties"), bagToJson(c.properties, pictures, owner));
            controls.append(o);
        }
        root.insert(QLatin1String("controls"), controls);
        // Tested before the form file is opened, so a failed picture leaves the old form file
        // unchanged. Pictures already committed by then stay on disk.
        if (!pictures.error.isEmpty())
            return plat::Error(plat::ErrorNumber::PathFileAccessError, QStringLiteral("Cannot write picture %1").arg(pictures.error),
                               QStringLiteral("FormFile"));
        QSaveFile file(path);
        const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
        // The size comparison catches a short write. Without a successful commit QSaveFile
        // discards the new data and the previous form file remains.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return plat::Error(plat::ErrorNumber::PathFileAccessError, QStringLiteral("Cannot write form file %1").arg(path),
                               QStringLiteral("FormFile"));
        return true;
    });
}

} // namespace plat::forms
