// libFuzzer target: form files from outside, read and then every value of
// every property bag read through each typed read; what was read is written
// out and read back. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/forms/FormFile.h"

using namespace plat::forms;

// Pictures are not decoded here (their readers have fuzz targets of their
// own): a picture file that exists gives an empty picture.
namespace plat::forms {
PictureRef StdPicture::loadFile(const QString& path, PictureType)
{
    return QFileInfo::exists(path) ? StdPicture::empty() : nullptr;
}
QByteArray StdPicture::toPng() const { return {}; }
StdPicture::OwnedHandle::~OwnedHandle() = default;
} // namespace plat::forms

namespace {

void readEverything(const PropertyBag& bag)
{
    QStringList keys = bag.keys();
    keys << QStringLiteral("Missing");
    for (const QString& key : keys) {
        for (const QString& k : {key, key.toUpper()}) {
            int32_t l = 0;
            int16_t i = 0;
            uint8_t b = 0;
            bool f = false;
            float s = 0;
            QString t;
            OleColor c = 0;
            QByteArray bytes;
            FontRef font;
            PictureRef picture;
            bag.ReadProperty(k, l, 7);
            bag.ReadProperty(k, i, int16_t(7));
            bag.ReadProperty(k, b, uint8_t(7));
            bag.ReadProperty(k, f, true);
            bag.ReadProperty(k, s, 7.5f);
            bag.ReadProperty(k, t, QStringLiteral("x"));
            bag.ReadProperty(k, c, OleColor(0x8000000Fu));
            bag.ReadProperty(k, bytes, QByteArray("x"));
            bag.ReadProperty(k, font, StdFont::create());
            bag.ReadProperty(k, picture, PictureRef());
            if (font)
                (void)font->clone()->sameAs(*font);
        }
    }
}

void readAll(const FormDefinition& form)
{
    readEverything(form.properties);
    for (const ControlDefinition& c : form.controls) {
        readEverything(c.extender);
        readEverything(c.properties);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const bool pictureMade = [] {
        QFile f(dir.filePath(QStringLiteral("pic.png")));
        return f.open(QIODevice::WriteOnly);
    }();
    (void)pictureMade;
    const auto form = FormFile::parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), dir.path());
    if (!form)
        return 0;
    readAll(form.value());
    const QString out = dir.filePath(QStringLiteral("out.json"));
    if (FormFile::write(out, form.value())) {
        const auto again = FormFile::read(out);
        if (!again || again.value().controls.size() != form.value().controls.size())
            __builtin_trap(); // what was written must read back
        readAll(again.value());
    }
    return 0;
}
