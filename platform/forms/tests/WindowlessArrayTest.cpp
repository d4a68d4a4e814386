// Windowless constituent arrays of a user control as a control draws with
// them: elements loaded at run time copy element 0 (pointer included), the
// array tells its highest index, ZOrder decides which shown element takes the
// mouse, and the element under the pointer shows its tip and pointer.

#include "FormFixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/ToolTipWindow.h"
#include "platform/forms/UserControl.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace windowless_array_test {

// A user control holding an image array and a label array, both at (0, 0).
class Elements : public UserControl {
protected:
    // The label is added after the image and so lies above it, which the mouse test relies on.
    // Both cover the same 600 by 600 twips, 40 by 40 pixels. Index 0 makes each the first element
    // of an array, the one later elements are copied from.
    void UserControl_Initialize() override
    {
        ControlDefinition image;
        image.className = QStringLiteral("VB.Image");
        image.name = QStringLiteral("imgPeca");
        image.index = 0;
        image.width = 600;
        image.height = 600;
        image.properties.WriteProperty(QStringLiteral("Stretch"), true);
        ControlsAdd(image);
        ControlDefinition label;
        label.className = QStringLiteral("VB.Label");
        label.name = QStringLiteral("lblArea");
        label.index = 0;
        label.width = 600;
        label.height = 600;
        label.properties.WriteProperty(QStringLiteral("BackStyle"), int16_t(0));
        label.properties.WriteProperty(QStringLiteral("Caption"), QString());
        ControlsAdd(label);
    }
};

// The user control has no index, so it is found by name alone. At 200 by 100 pixels it leaves
// ample room around its elements.
const char* const ArraysForm = R"({
  "name": "FrmPecas",
  "properties": { "Width": 4500, "Height": 3000, "BorderStyle": 0 },
  "controls": [ { "class": "Test.Elements", "name": "ucPecas", "width": 3000, "height": 1500 } ] })";

class WindowlessArrays : public formtest::FormTest {
protected:
    // The manual clock lets a test pass a tip's delay by advancing time instead of sleeping.
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        useManualClock();
        registry.add(QStringLiteral("VB.Image"), [] { return std::make_unique<Image>(); });
        registry.add(QStringLiteral("VB.Label"), [] { return std::make_unique<Label>(); });
        registry.add(QStringLiteral("Test.Elements"), [] { return std::make_unique<Elements>(); });
    }
    // The clock moves first and the pump then delivers the timers that have come due; wait(0) only
    // pumps.
    void wait(int ms)
    {
        clock->advance(ms);
        plat::DoEvents();
    }
    // Finds the tip by window class among the top-level windows. A tip window that exists but is
    // hidden does not count, and the result is an empty text when none is visible.
    QString shownTip() const
    {
        for (plat::HWND top : plat::TopLevelWindows())
            if (plat::GetClassName(top) == plat::TOOLTIPS_CLASS && plat::IsWindowVisible(top))
                return plat::GetWindowText(top);
        return {};
    }
    ControlRegistry registry;
};

// The colour includes its alpha, so 0xFF in the top byte gives an opaque picture.
PictureRef solidPicture(int w, int h, uint32_t argb)
{
    plat::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.setPixel(x, y, argb);
    return StdPicture::fromSurface(s);
}

} // namespace windowless_array_test

using namespace windowless_array_test;

TEST_F(WindowlessArrays, ElementsCopyTheTemplateAndTheArrayKnowsItsHighestIndex)
{
    auto def = FormFile::parse(ArraysForm, dir.path());
    ASSERT_TRUE(def);
    Form form(def.value(), registry);
    // Show is enough here: with no Load before it, the form's controls can be looked up right
    // after.
    form.Show();
    auto* uc = form.control<Elements>(QStringLiteral("ucPecas"));
    ASSERT_TRUE(uc);
    auto* area0 = uc->control<Label>(QStringLiteral("lblArea"), 0);
    ASSERT_TRUE(area0);
    const PictureRef hand = solidPicture(8, 8, 0xFF102030);
    // Set on element 0 before any element is loaded, because a new element takes its values at the
    // moment it is created.
    area0->setMousePointer(99);
    area0->setMouseIcon(hand);
    area0->setToolTipText(QStringLiteral("Abrir"));

    EXPECT_EQ(uc->ElementUBound(QStringLiteral("lblArea")), 0);
    // An array that does not exist answers -1, which tells it from one that holds only element 0.
    EXPECT_EQ(uc->ElementUBound(QStringLiteral("semNome")), -1);
    // The gap is deliberate: four elements with the highest index 5 show that the bound is no
    // count, and it falls to 2 once element 5 is unloaded. The name in capitals shows that case
    // does not matter.
    for (int k : {1, 2, 5})
        ASSERT_TRUE(uc->LoadElement(QStringLiteral("LBLAREA"), k));
    EXPECT_EQ(uc->ElementUBound(QStringLiteral("lblArea")), 5);
    auto* area5 = uc->control<Label>(QStringLiteral("lblArea"), 5);
    ASSERT_TRUE(area5);
    // Visibility is the exception to the copying: element 0 is shown, yet a loaded element waits
    // hidden.
    EXPECT_FALSE(area5->Visible());
    EXPECT_EQ(area5->MousePointer(), 99);
    EXPECT_EQ(area5->MouseIcon(), hand);
    EXPECT_EQ(area5->ToolTipText(), QStringLiteral("Abrir"));
    EXPECT_EQ(area5->BackStyle(), 0);
    EXPECT_TRUE(uc->UnloadElement(QStringLiteral("lblArea"), 5));
    EXPECT_EQ(uc->ElementUBound(QStringLiteral("lblArea")), 2);
    EXPECT_FALSE(uc->UnloadElement(QStringLiteral("lblArea"), 0)) << "element 0 is no run-time element";
}

// Both elements cover each point used, so only the z-order and visibility decide which one hears
// the mouse. The steps build on one another, each changing one of the two.
TEST_F(WindowlessArrays, TheTopmostShownPieceTakesTheMouseShowsItsTipAndPointer)
{
    auto def = FormFile::parse(ArraysForm, dir.path());
    ASSERT_TRUE(def);
    Form form(def.value(), registry);
    form.Show();
    auto* uc = form.control<Elements>(QStringLiteral("ucPecas"));
    ASSERT_TRUE(uc);
    auto* image = uc->control<Image>(QStringLiteral("imgPeca"), 0);
    auto* area = uc->control<Label>(QStringLiteral("lblArea"), 0);
    ASSERT_TRUE(image && area);
    QStringList heard;
    image->MouseMove.connect([&](int16_t, int16_t, float, float) { heard << QStringLiteral("image"); });
    area->MouseMove.connect([&](int16_t, int16_t, float, float) { heard << QStringLiteral("area"); });
    area->setToolTipText(QStringLiteral("Baixar"));
    const PictureRef icon = solidPicture(8, 8, 0xFF00FF00);
    area->setMousePointer(99);
    area->setMouseIcon(icon);

    // Taken once, as the window is not moved during the test; moveTo adds its pixels to this
    // screen position.
    plat::POINT origin{0, 0};
    plat::ClientToScreen(uc->hWnd(), &origin);
    auto moveTo = [&](int x, int y) {
        display->mouseMove({origin.x + x, origin.y + y});
        wait(0);
    };
    moveTo(10, 10);
    // Only the newest entry counts. If nothing was heard the index is -1, and QList::value then
    // returns an empty text, so the check fails without reading outside the list.
    EXPECT_EQ(heard.value(heard.size() - 1), QStringLiteral("area")) << "the label was placed last, on top";
    // The same 600 ms are waited in each step, so the missing tip over the image cannot be put
    // down to looking too early.
    wait(600);
    EXPECT_EQ(shownTip(), QStringLiteral("Baixar"));
    plat::Surface cursorPicture;
    plat::POINT hot;
    // A picture can be read back because the label under the pointer uses its own icon, chosen by
    // pointer 99.
    EXPECT_TRUE(plat::GetCursorPicture(plat::GetCursor(), &cursorPicture, &hot));

    // Brings the image in front of the label, which still covers the point but no longer gets the
    // mouse.
    image->ZOrder(0);
    moveTo(12, 12);
    EXPECT_EQ(heard.value(heard.size() - 1), QStringLiteral("image"));
    wait(600);
    EXPECT_EQ(shownTip(), QString()) << "the image has no tip";

    image->setVisible(false);
    moveTo(14, 14);
    EXPECT_EQ(heard.value(heard.size() - 1), QStringLiteral("area")) << "a hidden element takes no mouse";
    wait(600);
    EXPECT_EQ(shownTip(), QStringLiteral("Baixar"));
}
