/*
 * Adopts a text box's window into another picture box with SetParent, uses it there and gives it
 * back, checking events, focus and position on the way. The fixture builds the form from JSON,
 * shows it and keeps pointers to the adopter, the hidden original container and the editor. The
 * test depends on its order: each stage starts from the parent, visibility and focus that the one
 * before left behind.
 */
#include "FormFixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

using namespace plat::forms;
using plat::HWND;
using plat::POINT;
using plat::RECT;

// A windowed control whose window another window adopts (SetParent): a grid
// placing its editor, a tool bar holding a host's control.
namespace adoptedwindowtest {

// Positions are in twips, 15 to a pixel here, so txtEditor's 60, 90 inside picGuarda is pixel 4,
// 6. picGuarda starts hidden, so the editor cannot take the focus until it is adopted.
const char* const AdoptForm = R"({
  "name": "FrmAdopt",
  "properties": { "Width": 6000, "Height": 4500 },
  "controls": [
    { "class": "VB.PictureBox", "name": "picArea", "left": 300, "top": 300, "width": 3000, "height": 2000 },
    { "class": "VB.PictureBox", "name": "picGuarda", "left": 3600, "top": 2700, "width": 1500, "height": 1200,
      "extender": { "Visible": false, "TabIndex": 1 } },
    { "class": "VB.TextBox", "name": "txtEditor", "container": "picGuarda", "left": 60, "top": 90,
      "width": 900, "height": 300, "extender": { "TabIndex": 2 }, "properties": { "Text": "" } }
  ] })";

class AdoptedWindow : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        auto def = FormFile::parse(AdoptForm, dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<Form>(def.value());
        form->Show();
        plat::DoEvents();
        area = form->control<PictureBox>(QStringLiteral("picArea"));
        keeper = form->control<PictureBox>(QStringLiteral("picGuarda"));
        editor = form->control<TextBox>(QStringLiteral("txtEditor"));
        ASSERT_TRUE(area && keeper && editor);
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down; area, keeper and editor must not be
        // used after this.
        form.reset();
        formtest::FormTest::TearDown();
    }
    // The window's top-left corner in the client area of `window`.
    POINT cornerIn(HWND window) const
    {
        // Asks the window, not the control's Left and Top, so the pixels returned show where the
        // window really stands.
        RECT r{};
        plat::GetWindowRect(editor->hWnd(), &r);
        POINT p{r.left, r.top};
        plat::ScreenToClient(window, &p);
        return p;
    }

    std::unique_ptr<Form> form;
    PictureBox* area = nullptr;
    PictureBox* keeper = nullptr;
    TextBox* editor = nullptr;
};

TEST_F(AdoptedWindow, PlacedInTheAdopterKeepsEventsAndFocusAndGoesBackWhole)
{
    const HWND window = editor->hWnd();
    ASSERT_EQ(plat::GetParent(window), keeper->hWnd());
    EXPECT_FALSE(editor->SetFocus()) << "its container is hidden";

    ASSERT_EQ(plat::SetParent(window, area->hWnd()), keeper->hWnd());
    // Move now counts from the adopter's client area: 450 / 15 = 30 and 600 / 15 = 40 pixels.
    editor->Move(450, 600, 1200, 300);
    EXPECT_EQ(cornerIn(area->hWnd()).x, 30);
    EXPECT_EQ(cornerIn(area->hWnd()).y, 40);
    EXPECT_TRUE(plat::IsWindowVisible(window));

    int gotFocus = 0, lostFocus = 0, keyPresses = 0, mouseDowns = 0;
    editor->GotFocus.connect([&] { ++gotFocus; });
    editor->LostFocus.connect([&] { ++lostFocus; });
    editor->KeyPress.connect([&](int16_t&) { ++keyPresses; });
    editor->MouseDown.connect([&](int16_t, int16_t, float, float) { ++mouseDowns; });

    // Focus and keys while adopted, though its own container stays hidden.
    ASSERT_TRUE(editor->SetFocus());
    plat::DoEvents();
    EXPECT_EQ(plat::GetFocus(), window);
    EXPECT_EQ(gotFocus, 1);
    display->typeKey('A', QStringLiteral("a"));
    display->typeKey('B', QStringLiteral("b"));
    plat::DoEvents();
    EXPECT_EQ(editor->Text(), QStringLiteral("ab"));
    EXPECT_EQ(keyPresses, 2);
    display->click(window, POINT{5, 5});
    plat::DoEvents();
    EXPECT_EQ(mouseDowns, 1);
    EXPECT_EQ(plat::GetFocus(), window);

    // Hidden and given back: the old container again, as it was.
    editor->setVisible(false);
    EXPECT_EQ(plat::SetParent(window, keeper->hWnd()), area->hWnd());
    EXPECT_EQ(plat::GetParent(window), keeper->hWnd());
    EXPECT_EQ(editor->hWnd(), window);
    editor->Move(60, 90, 900, 300);
    editor->setVisible(true);
    EXPECT_EQ(cornerIn(keeper->hWnd()).x, 4);
    EXPECT_EQ(cornerIn(keeper->hWnd()).y, 6);
    // The editor itself is set visible again, but a window shows only if its parents do, and
    // picGuarda is still hidden.
    EXPECT_FALSE(plat::IsWindowVisible(window));
    EXPECT_FALSE(editor->SetFocus());
    EXPECT_EQ(editor->Text(), QStringLiteral("ab"));
    keeper->setVisible(true);
    EXPECT_TRUE(editor->SetFocus());
    plat::DoEvents();
    // The two gains are the focus while adopted and the one just now; the SetFocus refused before
    // picGuarda was shown adds none. The one loss comes from hiding the editor and giving it back.
    EXPECT_EQ(gotFocus, 2);
    EXPECT_EQ(lostFocus, 1);
}

} // namespace adoptedwindowtest
