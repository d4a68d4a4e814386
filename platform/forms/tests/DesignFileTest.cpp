// Design files of user controls, constituent control arrays, docking inside
// a user control, and forms loaded in design mode.

#include "FormFixture.h"

#include <QFile>

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Image.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/StandardControls.h"
#include "platform/forms/Timer.h"
#include "platform/forms/UserControl.h"

using namespace plat::forms;

namespace {

// Holds one case of each kind: a docked picture box, a timer inside it, a picture named by a file
// beside the design file, and a control array whose element 0 is the pattern for later ones. That
// element lies at left -3000, outside the visible part.
const char* const BarDesign = R"({
  "name": "UCBarra",
  "properties": { "BackColor": 16777215, "ScaleMode": 3, "AutoRedraw": true },
  "controls": [
    { "class": "VB.PictureBox", "name": "picTopo", "width": 600, "height": 300,
      "extender": { "Align": 1 }, "properties": { "BorderStyle": 0, "BackColor": 255 } },
    { "class": "VB.Timer", "name": "tmrPasso", "container": "picTopo", "extender": { "Enabled": false },
      "properties": { "Interval": 100 } },
    { "class": "VB.Image", "name": "imgSprite", "index": 0, "extender": { "Visible": false },
      "properties": { "Picture": { "picture": "sprite.png" } } },
    { "class": "VB.PictureBox", "name": "picItem", "index": 0, "left": -3000, "width": 1935, "height": 360,
      "properties": { "BorderStyle": 0, "BackColor": 14854529, "AutoRedraw": true } }
  ] })";

// The registry makes a Bar without arguments, so the folder reaches it this way. It must be set
// before the first Bar is initialized.
QString g_designFolder;

class Bar : public UserControl {
public:
    // Keeps the result of LoadDesign, which Initialize itself has no way to return.
    bool loaded = false;
    // Starts as true, so the false expected in design mode can only come from one of the two
    // events below.
    bool userMode = true;

protected:
    // The design is loaded here so that the constituents exist by the time the control's own
    // properties are read or initialized.
    void UserControl_Initialize() override { loaded = LoadDesign(g_designFolder + QStringLiteral("/UCBarra.json")); }
    // Both events note the run mode, so it is caught whichever of them a control gets.
    void UserControl_ReadProperties(const PropertyBag&) override { userMode = Ambient().UserMode; }
    void UserControl_InitProperties() override { userMode = Ambient().UserMode; }
};

const char* const HostForm = R"({
  "name": "FrmBarra",
  "properties": { "Width": 4500, "Height": 3000 },
  "controls": [ { "class": "Test.Bar", "name": "ucBarra", "width": 3000, "height": 600 } ] })";

class DesignFiles : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        registerStandardControls(registry);
        registry.add(QStringLiteral("Test.Bar"), [] { return std::make_unique<Bar>(); });
        g_designFolder = dir.path();
        // Both files are closed at the end of SetUp and so are complete when a Bar reads them. The
        // sprite lies in the same folder because the design names it without a path.
        QFile design(dir.filePath(QStringLiteral("UCBarra.json")));
        ASSERT_TRUE(design.open(QIODevice::WriteOnly));
        design.write(BarDesign);
        QFile sprite(dir.filePath(QStringLiteral("sprite.png")));
        ASSERT_TRUE(sprite.open(QIODevice::WriteOnly));
        // Four pixels wide and two high; the width is checked again after loading.
        sprite.write(StdPicture::fromSurface(plat::Surface(4, 2, 0xFF00FF00u))->toPng());
    }
    // An ASSERT returns without a value and would not compile in a function that gives a result,
    // hence the EXPECT.
    FormDefinition hostForm()
    {
        auto def = FormFile::parse(HostForm, dir.path());
        EXPECT_TRUE(def);
        return def.value();
    }
    ControlRegistry registry;
};

} // namespace

TEST_F(DesignFiles, PlaceConstituentsWithPicturesArraysAndDocking)
{
    Form form(hostForm(), registry);
    form.Show();
    auto* bar = form.control<Bar>(QStringLiteral("ucBarra"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->loaded);
    EXPECT_TRUE(bar->userMode);
    // The 3 in the design file.
    EXPECT_EQ(bar->scaleMode(), ScaleMode::Pixels);
    EXPECT_EQ(bar->BackColor(), 0xFFFFFFu);
    EXPECT_TRUE(bar->AutoRedraw());
    EXPECT_TRUE(form.Controls().size() == 1); // constituents stay private

    // The docked picture spans the control and follows its width.
    auto* top = bar->control<PictureBox>(QStringLiteral("picTopo"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Left(), 0);
    // Docking replaces the 600 of the file with the host's 3000 but keeps the height of 300. The
    // scale mode of pixels does not change the unit these numbers are given in.
    EXPECT_EQ(top->Width(), 3000);
    EXPECT_EQ(top->Height(), 300);
    bar->Move(0, 0, 4200, 600);
    EXPECT_EQ(top->Width(), 4200);
    auto* timer = bar->control<Timer>(QStringLiteral("tmrPasso"));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->Container(), top);
    // The picture control is an array of one, so index 0 has to be given to find it.
    auto* sprite = bar->control<Image>(QStringLiteral("imgSprite"), 0);
    ASSERT_TRUE(sprite && sprite->Picture());
    EXPECT_EQ(sprite->Picture()->widthPixels(), 4);

    // Run-time elements copy the lowest one and start hidden; only they unload.
    auto* item1 = dynamic_cast<PictureBox*>(bar->LoadElement(QStringLiteral("picItem"), 1));
    // Width, back colour and AutoRedraw all come from element 0 of the design file. Visible is the
    // exception: the element stays hidden until the caller has placed it and shows it.
    ASSERT_TRUE(item1);
    EXPECT_FALSE(item1->Visible());
    EXPECT_EQ(item1->Width(), 1935);
    EXPECT_EQ(item1->surface().BackColor(), 14854529u);
    EXPECT_TRUE(item1->surface().AutoRedraw());
    EXPECT_EQ(bar->LoadElement(QStringLiteral("picItem"), 1), nullptr);  // index in use
    EXPECT_EQ(bar->LoadElement(QStringLiteral("picTopo"), 1), nullptr);  // no array
    // Refused by origin, not by index: what the design file placed can't be unloaded, while
    // element 1, made by LoadElement, can.
    EXPECT_FALSE(bar->UnloadElement(QStringLiteral("picItem"), 0));      // from the design file
    EXPECT_TRUE(bar->UnloadElement(QStringLiteral("picItem"), 1));
    EXPECT_EQ(bar->control(QStringLiteral("picItem"), 1), nullptr);
    EXPECT_TRUE(bar->LoadElement(QStringLiteral("picItem"), 1));          // the index is free again

    // A missing design file says so.
    Bar loose;
    // This Bar belongs to no form. The false returned is what Initialize would keep in loaded.
    EXPECT_FALSE(loose.LoadDesign(dir.filePath(QStringLiteral("none.json"))));
}

TEST_F(DesignFiles, AFormInDesignModeGivesItsControlsUserModeFalse)
{
    Form form(hostForm(), registry);
    // Must come before Load: the controls note the run mode in events raised while they are
    // loaded, and a later change would not reach userMode.
    form.setDesignMode(true);
    ASSERT_TRUE(form.Load());
    auto* bar = form.control<Bar>(QStringLiteral("ucBarra"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->userMode);
    EXPECT_FALSE(bar->Ambient().UserMode);
    // Constituents share their host's run mode.
    auto* added = dynamic_cast<Bar*>(form.ControlsAdd(QStringLiteral("Test.Bar"), QStringLiteral("ucNova")));
    // A control added after loading is told the form's mode as well, not just those in the file.
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->userMode);
}
