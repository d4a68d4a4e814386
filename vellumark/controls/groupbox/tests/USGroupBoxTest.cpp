/*
 * Loads a real form with two group boxes and three option buttons, then checks the boxes through
 * their getters, window regions and drawn pixels. The fixture builds a fresh form for each test,
 * so a theme or size set in one test does not reach the next. Properties hold colours as 0xBBGGRR
 * while the pixel probe returns 0xRRGGBB, so expected pixel values have their outer bytes swapped.
 * Form positions are in twips and probes in pixels, at 15 twips to the pixel.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/groupbox/USGroupBox.h"
#include "vellumark/controls/optionbutton/USOptionButton.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;

namespace {

// The name doubles as the caption, so each control has text to draw; a container name places the
// control inside that other control.
ControlDefinition control(const char* className, const char* name, int left, int top, int width, int height, const char* container = "")
{
    ControlDefinition c;
    c.className = QString::fromLatin1(className);
    c.name = QString::fromLatin1(name);
    c.container = QString::fromLatin1(container);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(name));
    return c;
}

// Keeps one box per look: grpLook in the GroupBox appearance, and grpFrame, which has no saved
// appearance, as a Frame with a round border and two option buttons inside. The third button sits
// directly on the form.
class GroupBoxes : public testing_support::WindowLayerFixture {
public:
    void SetUp() override
    {
        // The base fixture comes up before the form and goes down after it, so the form's windows
        // live entirely within it.
        WindowLayerFixture::SetUp();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmGroups");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(7500));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3600));
        auto group = control(USGroupBox::ClassName, "grpLook", 150, 150, 3000, 1500);
        // Frame is passed as the default value, so GroupBox differs from it and is stored.
        group.properties.WriteProperty(QStringLiteral("Appearance"), int32_t(GroupBox), int32_t(Frame));
        d.controls.push_back(group);
        auto frame = control(USGroupBox::ClassName, "grpFrame", 3450, 150, 3000, 1500);
        frame.properties.WriteProperty(QStringLiteral("RoundBorder"), true);
        d.controls.push_back(frame);
        d.controls.push_back(control(USOptionButton::ClassName, "optIn1", 150, 450, 1500, 255, "grpFrame"));
        d.controls.push_back(control(USOptionButton::ClassName, "optIn2", 150, 750, 1500, 255, "grpFrame"));
        d.controls.push_back(control(USOptionButton::ClassName, "optOut", 150, 1800, 1500, 255));
        form = std::make_unique<plat::forms::Form>(d);
        // A failed assertion in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them again.
        ASSERT_TRUE(form->Load());
        form->Show();
        // Pending window messages are handled before a test looks at the controls.
        plat::DoEvents();
        look = form->control<USGroupBox>(QStringLiteral("grpLook"));
        frame_ = form->control<USGroupBox>(QStringLiteral("grpFrame"));
        ASSERT_TRUE(look && frame_);
    }
    void TearDown() override
    {
        // Destroys the controls too, after which look and frame_ dangle; the messages this leaves
        // are then run before the base fixture goes.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // Masks off the alpha byte, leaving 0xRRGGBB: a border colour of 0x4BB062 is read here as
    // 0x62B04B.
    static uint32_t at(USGroupBox* g, int x, int y) { return g->surface().Image().pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<plat::forms::Form> form;
    // Borrowed from the form, which owns the controls.
    USGroupBox* look = nullptr;
    USGroupBox* frame_ = nullptr;
};

} // namespace

TEST_F(GroupBoxes, ThemesAppearanceAndOpacity)
{
    // Expected colours per theme, as 0xBBGGRR. Themes 0 to 2 repeat the body gradient in the
    // header; themes 3 to 6 share a flat body and use the border colour for the whole header.
    const struct {
        int theme;
        uint32_t fore, g1, g2, border, h1, h2;
    } themes[] = {
        {0, 0x000000, 0xFFEFE3, 0xFFE3CE, 0xE2A981, 0xFFEFE3, 0xFFE3CE}, {1, 0x000000, 0xFFFFFF, 0xE0E0E0, 0x808080, 0xFFFFFF, 0xE0E0E0},
        {2, 0x000000, 0xFFFFFF, 0xE5E5E5, 0xDBC9BA, 0xFFFFFF, 0xE5E5E5}, {3, 0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x4BB062, 0x4BB062, 0x4BB062},
        {4, 0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x5050C7, 0x5050C7, 0x5050C7}, {5, 0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x119CF3, 0x119CF3, 0x119CF3},
        {6, 0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x000000, 0x000000, 0x000000},
    };
    // Goes through the interface, so the test also covers the route by which a caller knowing only
    // IThemedControl sets a theme.
    IThemedControl* themed = frame_;
    for (const auto& t : themes) {
        themed->setTheme(t.theme);
        EXPECT_EQ(frame_->ForeColor(), t.fore) << t.theme;
        EXPECT_EQ(frame_->GradientColor1(), t.g1) << t.theme;
        EXPECT_EQ(frame_->GradientColor2(), t.g2) << t.theme;
        EXPECT_EQ(frame_->BorderColor(), t.border) << t.theme;
        EXPECT_EQ(frame_->GradientHeader1(), t.h1) << t.theme;
        EXPECT_EQ(frame_->GradientHeader2(), t.h2) << t.theme;
    }
    // An unknown theme changes no colour; the back colour is not the theme's.
    frame_->setTheme(9);
    EXPECT_EQ(frame_->Theme(), 9);
    // Zero is the border of theme 6, the last one the loop set.
    EXPECT_EQ(frame_->BorderColor(), 0u);
    EXPECT_EQ(frame_->BackColor(), 0xFFFFFFu);
    // Frame copies the border colour into the body; GroupBox takes the container's back colour.
    frame_->setBorderColor(0x123456);
    frame_->setAppearance(Frame);
    EXPECT_EQ(frame_->GradientColor1(), 0x123456u);
    frame_->setAppearance(GroupBox);
    EXPECT_EQ(frame_->GradientColor1(), frame_->Ambient().BackColor);
    // Levels are clamped to 0..100: -5 reads back as 0, 250 as 100, and 40 is kept.
    for (const auto& [set, read] : {std::pair{-5, 0}, {250, 100}, {40, 40}}) {
        frame_->setPictureOpacityLevel(set);
        EXPECT_EQ(frame_->PictureOpacityLevel(), read);
    }
}

TEST_F(GroupBoxes, LooksDrawOutlineCaptionHeaderAndBorder)
{
    // GroupBox: the outline at half the height of "H", broken by the caption box.
    look->setBorderColor(0x0000FF);
    // Derived from the control's own font so that the probe follows the text height: a height of
    // 13 gives row 6.
    const int top = static_cast<int>(std::nearbyint(look->TextHeight(QStringLiteral("H")))) / 2;
    EXPECT_EQ(at(look, 100, top), 0xFF0000u) << "the top edge right of the caption";
    EXPECT_EQ(at(look, 100, 50), 0xFFFFFFu) << "inside: the back colour";
    const auto box = look->captionRect();
    EXPECT_EQ(box.left, 6);
    EXPECT_EQ(at(look, box.left + 1, top), 0xFFFFFFu) << "the caption box in GradientColor1 hides the edge";
    plat::Region region;
    EXPECT_TRUE(plat::GetWindowRgn(look->hWnd(), &region)) << "the GroupBox look shapes its window";

    // Frame: the header, the separator below it in the border colour, the border.
    frame_->setRoundBorder(false);
    // Both body gradient stops are 0xF9F9F9 in this theme, so the body probe does not depend on
    // how far down the gradient it lands.
    frame_->setTheme(3);
    EXPECT_EQ(at(frame_, 100, 10), 0x62B04Bu) << "header";
    EXPECT_EQ(at(frame_, 100, 22), 0x62B04Bu) << "separator at HeaderHeight + 1";
    EXPECT_EQ(at(frame_, 100, 40), 0xF9F9F9u) << "body";
    EXPECT_EQ(at(frame_, 0, 50), 0x62B04Bu) << "border";
    EXPECT_EQ(frame_->captionRect().top, 5);
    EXPECT_EQ(frame_->captionRect().left, 8);
}

TEST_F(GroupBoxes, ContainerRoundRegionAndPicture)
{
    // Option buttons placed in the group box are a group of their own.
    auto* in1 = form->control<USOptionButton>(QStringLiteral("optIn1"));
    auto* in2 = form->control<USOptionButton>(QStringLiteral("optIn2"));
    auto* out = form->control<USOptionButton>(QStringLiteral("optOut"));
    ASSERT_TRUE(in1 && in2 && out);
    EXPECT_EQ(in1->Container(), frame_);
    // The outer button is set between the two inner ones: in2 must clear in1, its neighbour in the
    // box, yet leave out alone.
    in1->setValue(true);
    out->setValue(true);
    in2->setValue(true);
    EXPECT_FALSE(in1->Value());
    EXPECT_TRUE(out->Value());

    // A shown Frame with RoundBorder at run time is round, and stays so at its new size.
    frame_->Move(frame_->Left(), frame_->Top(), 4500, 1500);
    plat::Region region;
    ASSERT_TRUE(plat::GetWindowRgn(frame_->hWnd(), &region));
    EXPECT_TRUE(region.contains(290, 50)) << "the region grew with the box";

    // Pictures: bytes that do not decode leave the picture; Clear removes it.
    plat::Surface red(8, 8, 0xFFFF0000u);
    const QByteArray png = plat::forms::StdPicture::fromSurface(red)->toPng();
    // At full opacity the red pixel arrives unblended and can be compared exactly.
    frame_->setPictureOpacityLevel(100);
    frame_->setPicture32Dib(png);
    EXPECT_EQ(frame_->Picture32Dib(), png);
    EXPECT_EQ(at(frame_, 2, 2), 0xFF0000u);
    frame_->setPicture32Dib(QByteArray(19, 'x'));
    frame_->setPicture32Dib(QByteArray(64, 'x'));
    EXPECT_EQ(frame_->Picture32Dib(), png);
    frame_->ClearPicture32Dib();
    EXPECT_TRUE(frame_->Picture32Dib().isEmpty());
    // With the picture cleared, saving must leave its property out altogether.
    PropertyBag bag;
    frame_->WriteProperties(bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("DibPicture")));
}

// Asserts only that the window could be saved as an image; the picture itself is for a person to
// look at.
TEST_F(GroupBoxes, BothLooksOnScreen)
{
    look->setTheme(0);
    frame_->setTheme(5);
    plat::DoEvents();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("group-boxes.png"));
    ASSERT_TRUE(display->saveWindowPng(form->hWnd(), png));
    // The temporary directory is deleted with its object, so a copy is made when the variable
    // names a directory to keep it in.
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS")) {
        const QString kept = qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/group-boxes.png");
        // QFile::copy does not overwrite an existing file, so the earlier copy has to go first.
        QFile::remove(kept);
        QFile::copy(png, kept);
    }
}
