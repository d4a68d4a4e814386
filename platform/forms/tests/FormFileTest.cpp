/*
 * Takes form files through their full round trip: JSON is parsed into a definition, loadControls
 * makes controls from it by way of a registry, describeControl turns these back into definitions,
 * and a written copy is read again. A small control defined here takes the place of the real ones,
 * so a single registered class is enough. Bad input is met at two stages, since some files fail to
 * parse and others parse but can't be turned into controls. Numbers out of range are no failure
 * and fall back to defaults. The taskbar test at the end stands apart and works on updates
 * recorded for the whole process, so it clears them first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/forms/ControlLoader.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/TaskbarButton.h"

using namespace plat::forms;

namespace {

// A control of the test's own, saving three keys with their defaults.
class Box : public Control {
public:
    QString caption;
    OleColor backColor = 0xFFFFFF;
    PictureRef picture;
    int reads = 0;

    // The caption's default is the display name, so name and index must be set before the bag is
    // read. That is how the second lbl, which has no properties in the file, comes to be captioned
    // "lbl(1)".
    void ReadProperties(const PropertyBag& bag) override
    {
        ++reads;
        bag.ReadProperty(QStringLiteral("Caption"), caption, displayName());
        bag.ReadProperty(QStringLiteral("BackColor"), backColor, OleColor(0xFFFFFFu));
        bag.ReadProperty(QStringLiteral("Picture"), picture, PictureRef());
    }
    // The defaults must be the same as in ReadProperties. A value equal to its default is left out
    // of the bag, and with another default there it would come back changed.
    void WriteProperties(PropertyBag& bag) const override
    {
        bag.WriteProperty(QStringLiteral("Caption"), caption, displayName());
        bag.WriteProperty(QStringLiteral("BackColor"), backColor, OleColor(0xFFFFFFu));
        bag.WriteProperty(QStringLiteral("Picture"), picture, PictureRef());
    }
};

// Class names are matched without regard to case: the sample's "test.box" is made by this entry
// too.
ControlRegistry testRegistry()
{
    ControlRegistry registry;
    registry.add(QStringLiteral("Test.Box"), [] { return std::make_unique<Box>(); });
    return registry;
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed on
// return, so the bytes can be read back at once.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Chosen for its edge cases: a colour above the signed 32-bit range, class and key names in other
// letter case, base64 bytes that begin with a zero, controls inside another control, and a last
// control with nothing but its identity and container.
const char* const SampleForm = R"({
  "name": "FrmTeste",
  "properties": { "Caption": "Teste", "Width": 4800, "Font": { "font": { "Name": "Tahoma", "Size": 8.25, "Bold": true } } },
  "controls": [
    { "class": "Test.Box", "name": "picFundo", "left": 0, "top": 0, "width": 4500, "height": 3000,
      "properties": { "BackColor": 2147483653, "Picture": { "picture": "fundo.png" } } },
    { "class": "test.box", "name": "lbl", "index": 0, "container": "picFundo", "left": 120, "top": 120,
      "width": 1200, "height": 255, "extender": { "TabIndex": 3, "Tag": "E", "Visible": false },
      "properties": { "caption": "&Nome:", "Data": { "bytes": "AAH/" } } },
    { "class": "Test.Box", "name": "lbl", "index": 1, "container": "picFundo" }
  ] })";

} // namespace

TEST(FormFile, LoadsControlsWithExtenderBagsAndPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    plat::Surface pixels(4, 2, 0xFF00FF00u);
    // The picture is written before the form is read, for a form naming a picture that is not
    // there does not parse.
    writeFile(dir.filePath(QStringLiteral("fundo.png")), StdPicture::fromSurface(pixels)->toPng());
    writeFile(dir.filePath(QStringLiteral("FrmTeste.json")), SampleForm);

    auto form = FormFile::read(dir.filePath(QStringLiteral("FrmTeste.json")));
    ASSERT_TRUE(form) << form.error().description.toStdString();
    EXPECT_EQ(form.value().name, QStringLiteral("FrmTeste"));
    // The file spells the key "Width"; the bag finds it in any case.
    EXPECT_EQ(form.value().properties.readLong(QStringLiteral("width"), 0), 4800);
    EXPECT_TRUE(form.value().properties.readFont(QStringLiteral("Font"), nullptr)->Bold());
    // "AAH/" decodes to 00 01 FF. The length is given because the constructor would otherwise stop
    // at the leading zero byte and make an empty array.
    EXPECT_EQ(form.value().controls[1].properties.readBytes(QStringLiteral("Data")), QByteArray("\x00\x01\xFF", 3));

    const ControlRegistry registry = testRegistry();
    auto controls = loadControls(form.value(), registry);
    ASSERT_TRUE(controls) << controls.error().description.toStdString();
    ASSERT_EQ(controls.value().size(), 3u);
    // Controls come in the order of the file. The cast needs no check because the registry makes
    // nothing but Box.
    auto* fundo = static_cast<Box*>(controls.value()[0].get());
    auto* lbl0 = static_cast<Box*>(controls.value()[1].get());
    auto* lbl1 = static_cast<Box*>(controls.value()[2].get());
    // 2147483653 is above the signed maximum of 2147483647 and must arrive whole, with its top bit
    // set.
    EXPECT_EQ(fundo->backColor, 0x80000005u);
    ASSERT_TRUE(fundo->picture);
    EXPECT_EQ(fundo->picture->widthPixels(), 4);
    EXPECT_EQ(fundo->caption, QStringLiteral("picFundo")); // default: the display name
    EXPECT_EQ(lbl0->caption, QStringLiteral("&Nome:"));
    EXPECT_EQ(lbl0->Container(), fundo);
    EXPECT_EQ(lbl0->displayName(), QStringLiteral("lbl(0)"));
    EXPECT_EQ(lbl0->TabIndex(), 3);
    EXPECT_EQ(lbl0->Tag(), QStringLiteral("E"));
    EXPECT_FALSE(lbl0->Visible());
    EXPECT_EQ(lbl0->Width(), 1200);
    EXPECT_EQ(lbl1->caption, QStringLiteral("lbl(1)"));
    // The spelling of the file is kept, not that of the registry.
    EXPECT_EQ(lbl0->className(), QStringLiteral("test.box"));

    // Written back from the controls' WriteProperties and read again.
    lbl1->caption = QStringLiteral("Outro");
    // Name and properties are taken over, but the controls start empty and are filled from the
    // live objects, so the changed caption gets into the copy.
    FormDefinition saved{form.value().name, form.value().properties, {}};
    for (const auto& c : controls.value())
        saved.controls.push_back(describeControl(*c));
    // Its caption is "picFundo", the same as its display name, so it is not written.
    EXPECT_FALSE(saved.controls[0].properties.contains(QStringLiteral("Caption")));
    // A folder of its own, made before writing. The picture has to be written next to the copy
    // under a name built from form, control and property, since a file may not point to one
    // outside its folder.
    const QString copyPath = dir.filePath(QStringLiteral("copy/FrmCopia.json"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("copy"))));
    ASSERT_TRUE(FormFile::write(copyPath, saved));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("copy/FrmCopia.picFundo.Picture.png"))));

    auto reread = FormFile::read(copyPath);
    ASSERT_TRUE(reread) << reread.error().description.toStdString();
    auto again = loadControls(reread.value(), registry);
    ASSERT_TRUE(again);
    auto* fundo2 = static_cast<Box*>(again.value()[0].get());
    ASSERT_TRUE(fundo2->picture);
    // The far corner of the 4 by 2 picture, so the whole of it must have survived.
    EXPECT_EQ(fundo2->picture->pixels().pixel(3, 1), 0xFF00FF00u);
    EXPECT_EQ(fundo2->backColor, 0x80000005u);
    EXPECT_EQ(static_cast<Box*>(again.value()[2].get())->caption, QStringLiteral("Outro"));
    EXPECT_FALSE(again.value()[1]->Visible());
    // Compared with the newly loaded control: the container was found again by name, not carried
    // over.
    EXPECT_EQ(again.value()[1]->Container(), fundo2);
    EXPECT_TRUE(reread.value().properties.readFont(QStringLiteral("Font"), nullptr)->Bold());
}

TEST(FormFile, NumbersOutOfRangeKeepTheirDefaults)
{
    // A font weight or charset beyond 16 bits is no smaller number cut from it.
    auto form = FormFile::parse(R"({"name": "F", "properties": {"Font": {"font": {"Name": "Tahoma", "Size": 1e300,
        "Weight": 66000, "Charset": 65538}}}, "controls": [{"class": "Test.Box", "name": "x", "left": 1e300, "top": -3e9,
        "width": 2147483647.4, "height": 15.5}]})",
                                QString());
    // One bad number does not spoil the file: it still parses, and just that value is given up.
    ASSERT_TRUE(form);
    const FontRef font = form.value().properties.readFont(QStringLiteral("Font"), nullptr);
    ASSERT_TRUE(font);
    // Cut to 16 bits, 66000 would become 464 and 65538 would become 2, both believable values. The
    // defaults 400 and 0 show that no cutting took place.
    EXPECT_EQ(font->Weight(), 400);
    EXPECT_EQ(font->Charset(), 0);
    EXPECT_FLOAT_EQ(font->Size(), 8.25f);
    const ControlDefinition& c = form.value().controls.at(0);
    // Both 1e300 and -3e9 lie outside 32 bits and give 0, not the nearest limit.
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    // Fractions are rounded: 2147483647.4 comes down to the largest 32-bit value and still counts
    // as in range, and 15.5 goes up to 16.
    EXPECT_EQ(c.width, INT32_MAX);
    EXPECT_EQ(c.height, 16);
}

TEST(FormFile, RefusesBrokenFiles)
{
    QTemporaryDir dir;
    const ControlRegistry registry = testRegistry();
    struct Case {
        const char* json;
        // False when parsing itself must fail. True when the JSON is well formed and the refusal
        // has to come from loadControls, which is the case for unknown classes and containers and
        // for two names that differ only in case.
        bool parses;
    } cases[] = {
        {"not json", false},
        {R"({"controls": []})", false},                                                                // no name
        {R"({"name": "F", "controls": [{"class": "Test.Box"}]})", false},                               // no control name
        {R"({"name": "F", "properties": {"Picture": {"picture": "../x.png"}}})", false},              // outside the folder
        {R"({"name": "F", "properties": {"Picture": {"picture": "missing.png"}}})", false},
        {R"({"name": "F", "properties": {"Data": {"bytes": "***"}}})", false},
        {R"({"name": "F", "controls": [{"class": "No.Such", "name": "x"}]})", true},                    // unknown class
        {R"({"name": "F", "controls": [{"class": "Test.Box", "name": "x", "container": "y"}]})", true}, // unknown container
        {R"({"name": "F", "controls": [{"class": "Test.Box", "name": "x"}, {"class": "Test.Box", "name": "X"}]})", true},
    };
    for (const Case& c : cases) {
        // The folder given is where picture names are looked up. It is empty, so "missing.png"
        // can't be found.
        auto form = FormFile::parse(c.json, dir.path());
        EXPECT_EQ(bool(form), c.parses) << c.json;
        if (form) {
            // Reached only by the forms that parsed, and each of them must then fail here.
            EXPECT_FALSE(loadControls(form.value(), registry)) << c.json;
        }
    }
}

TEST(TaskbarButton, HeadlessDisplayRecordsLauncherUpdates)
{
    // The record is shared by the whole process, so updates left by earlier tests would upset the
    // count and the positions below.
    TaskbarButton::clearRecordedUpdates();
    EXPECT_TRUE(TaskbarButton::setState(TaskbarState::Normal));
    EXPECT_TRUE(TaskbarButton::setValue(45, 100));
    // A total of 0 gives no fraction to show. The call is refused and records nothing, which is
    // why five calls leave four updates.
    EXPECT_FALSE(TaskbarButton::setValue(1, 0));
    EXPECT_TRUE(TaskbarButton::setState(TaskbarState::Error));
    EXPECT_TRUE(TaskbarButton::setState(TaskbarState::NoProgress));
    const auto updates = TaskbarButton::recordedUpdates();
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_TRUE(updates[0].appUri.startsWith(QLatin1String("application://")));
    EXPECT_TRUE(updates[0].properties.value(QStringLiteral("progress-visible")).toBool());
    // 45 of 100 is sent as the fraction 0.45.
    EXPECT_DOUBLE_EQ(updates[1].properties.value(QStringLiteral("progress")).toDouble(), 0.45);
    // The error state is passed on as the launcher's urgent mark.
    EXPECT_TRUE(updates[2].properties.value(QStringLiteral("urgent")).toBool());
    EXPECT_FALSE(updates[3].properties.value(QStringLiteral("progress-visible")).toBool());
}
