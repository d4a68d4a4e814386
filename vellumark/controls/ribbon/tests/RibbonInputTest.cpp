// Scripted pointer and key input on the main window's ribbon: clicks with
// their Index and position in twips, the hover, pressed, category, launcher,
// tab and tab-button looks, leaving the ribbon, and the keyboard.

#include "RibbonFixture.h"

#include "platform/forms/Label.h"
#include "platform/win/Messages.h"

using namespace ribbon_fixture;

namespace ribbon_input_test {

struct Heard {
    QString event;
    int16_t index;
    int32_t x, y;
    int scaleMode;
};

class RibbonInput : public RibbonTest {
protected:
    void fill(bool extras)
    {
        plat::forms::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("ButtonCenter"), true, false);
        bag.WriteProperty(QStringLiteral("ShowButtonFocus"), true, false);
        ASSERT_TRUE(load(bag));
        fillMainWindow(*ribbon);
        if (extras) {
            ribbon->AddTab(1, QStringLiteral("Extra"));
            ribbon->AddTab(2, QStringLiteral("Mais"));
            ribbon->AddCat(20, 1, QStringLiteral("Com janela"), true);
            ribbon->AddButton(30, 20, QStringLiteral("Trinta"));
            ribbon->AddTabButton(40, nullptr, 0, QStringLiteral("Ajuda"));
            ribbon->AddTabButton(41, nullptr, 0, QStringLiteral("Sair"));
        }
        ribbon->Refresh();
        auto note = [this](const char* what) {
            return [this, what](int16_t index, int32_t x, int32_t y) {
                heard.push_back({QString::fromLatin1(what), index, x, y, static_cast<int>(form->scaleMode())});
            };
        };
        ribbon->ButtonClick.connect(note("ButtonClick"));
        ribbon->CatClick.connect(note("CatClick"));
        ribbon->TabButtonClick.connect(note("TabButtonClick"));
        ribbon->TabClick.connect([this](int16_t index) { heard.push_back({QStringLiteral("TabClick"), index, 0, 0, 0}); });
    }
    // Which button pieces show the hover frame and the pressed frame.
    std::vector<int> framed(Sprite p) const
    {
        std::vector<int> out;
        for (int i = 0; i <= P().highest(p); ++i)
            if (shown(p, i))
                out.push_back(i);
        return out;
    }
    std::vector<Heard> heard;
};

} // namespace ribbon_input_test

using namespace ribbon_input_test;

TEST_F(RibbonInput, EveryButtonRaisesItsOwnIndexAtItsLowerLeftCornerInTwips)
{
    fill(false);
    ASSERT_EQ(P().highest(Sprite::ButMouse), 12);
    for (int p = 1; p <= 12; ++p) {
        SCOPED_TRACE(p);
        heard.clear();
        click(Sprite::ButMouse, p);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].event, QStringLiteral("ButtonClick"));
        EXPECT_EQ(heard[0].index, MainButtons[p - 1].index);
        EXPECT_EQ(heard[0].x, static_cast<int32_t>(std::nearbyint(P().left(Sprite::ButMouse, p))));
        EXPECT_EQ(heard[0].y, 450 + 990);
        EXPECT_EQ(heard[0].scaleMode, 1) << "twips while the event runs";
        EXPECT_EQ(static_cast<int>(form->scaleMode()), 3) << "pixels again afterwards";
        EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{p}) << "the clicked button keeps its hover frame";
        EXPECT_TRUE(framed(Sprite::Button_center_over).empty());
    }
    // The tip of the piece under the pointer is the caption on one line.
    EXPECT_EQ(P().at(Sprite::ButMouse, 2)->ToolTipText(), QStringLiteral("Adicionar Vários"));
}

TEST_F(RibbonInput, HoverPressReleaseOutsideAndLeavingTheRibbon)
{
    fill(false);
    hover(Sprite::ButMouse, 1);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{1});
    EXPECT_TRUE(shown(Sprite::Cat_Center_on, 0)) << "its category is highlighted";
    hover(Sprite::ButMouse, 4);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{4});
    EXPECT_FALSE(shown(Sprite::Cat_Center_on, 0));
    EXPECT_TRUE(shown(Sprite::Cat_Center_on, 1));

    // Pressed, then released over another button: no event; the pressed frame stays.
    press(Sprite::ButMouse, 4, true);
    EXPECT_EQ(framed(Sprite::Button_center_over), std::vector<int>{4});
    hover(Sprite::ButMouse, 5);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{4}) << "no frame moves while pressed";
    press(Sprite::ButMouse, 5, false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(framed(Sprite::Button_center_over), std::vector<int>{4});
    hover(Sprite::ButMouse, 5);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{5});
    EXPECT_TRUE(framed(Sprite::Button_center_over).empty());

    // Released over the band: the next button still takes the hover look.
    press(Sprite::ButMouse, 5, true);
    moveTo({5, 100});
    press(Sprite::BarraLeft, 0, false);
    hover(Sprite::ButMouse, 6);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{6});

    // A disabled button takes no look and raises nothing.
    ribbon->setButtonEnabled(MainButtons[6].index, false);
    click(Sprite::ButMouse, 7);
    EXPECT_TRUE(framed(Sprite::Button_center).empty());
    EXPECT_TRUE(heard.empty());

    // Leaving the ribbon clears every look but the focus mark (the ribbon took the focus with the first press).
    hover(Sprite::ButMouse, 2);
    hover(Sprite::TabMouse, 0);
    hover(Sprite::ButMouse, 2);
    leaveRibbon();
    ASSERT_TRUE(ribbon->items().HasFocus);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{ribbon->items().FocusButton});
    EXPECT_FALSE(shown(Sprite::Cat_Center_on, 0));
}

TEST_F(RibbonInput, LauncherTabsAndTabButtons)
{
    fill(true);
    // The launcher lives on tab 1: a click on that tab switches the band and raises TabClick.
    click(Sprite::TabMouse, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, QStringLiteral("TabClick"));
    EXPECT_EQ(heard[0].index, 1);
    EXPECT_EQ(ribbon->items().ActiveTabId, QStringLiteral("1"));
    EXPECT_TRUE(shown(Sprite::Tab_center, 1));
    EXPECT_FALSE(shown(Sprite::Tab_center, 0));
    EXPECT_EQ(P().highest(Sprite::ButMouse), 1);
    press(Sprite::TabMouse, 1, true, 8);
    press(Sprite::TabMouse, 1, false, 8);
    EXPECT_EQ(heard.size(), 2u) << "the active tab raises TabClick again";
    hover(Sprite::TabMouse, 2);
    EXPECT_TRUE(shown(Sprite::Tab_center_over, 2));
    hover(Sprite::TabMouse, 1);
    EXPECT_FALSE(shown(Sprite::Tab_center_over, 1)) << "the active tab shows no hover frame";
    EXPECT_FALSE(shown(Sprite::Tab_center_over, 2));

    // Launcher: category look, then hover look, then the press raises CatClick.
    heard.clear();
    ASSERT_TRUE(shown(Sprite::Cat_Dlg, 0));
    hover(Sprite::BarraCenter, 0);
    moveTo(centre(Sprite::Cat_Dlg, 0));
    EXPECT_TRUE(shown(Sprite::Cat_Center_on, 0));
    EXPECT_TRUE(shown(Sprite::Cat_Dlg_on, 0));
    EXPECT_FALSE(shown(Sprite::Cat_Dlg_over, 0));
    moveTo(centre(Sprite::Cat_Dlg, 0));
    EXPECT_TRUE(shown(Sprite::Cat_Dlg_over, 0));
    press(Sprite::Cat_Dlg, 0, true);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, QStringLiteral("CatClick"));
    EXPECT_EQ(heard[0].index, 20);
    EXPECT_EQ(heard[0].x, static_cast<int32_t>(P().left(Sprite::Cat_Dlg_over, 0)));
    EXPECT_EQ(heard[0].y, static_cast<int32_t>(P().top(Sprite::Cat_Dlg_over, 0) + 210));
    EXPECT_EQ(heard[0].scaleMode, 1);
    EXPECT_TRUE(shown(Sprite::Cat_Dlg_down, 0));
    press(Sprite::BarraCenter, 0, false); // released elsewhere: the pressed look goes
    EXPECT_FALSE(shown(Sprite::Cat_Dlg_down, 0));
    EXPECT_EQ(heard.size(), 1u);

    // Tab buttons: hover face, pressed face, TabButtonClick at the face's lower-left corner.
    heard.clear();
    hover(Sprite::ButTabMouse, 1);
    EXPECT_TRUE(shown(Sprite::TabButonOn, 1));
    EXPECT_FALSE(shown(Sprite::TabButonOn, 0));
    click(Sprite::ButTabMouse, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, QStringLiteral("TabButtonClick"));
    EXPECT_EQ(heard[0].index, 41);
    EXPECT_EQ(heard[0].x, 13910);
    EXPECT_EQ(heard[0].y, 325);
    EXPECT_EQ(heard[0].scaleMode, 1);
    EXPECT_TRUE(shown(Sprite::TabButonOver, 1));
    hover(Sprite::BarraCenter, 0);
    EXPECT_FALSE(shown(Sprite::TabButonOver, 1));
    EXPECT_FALSE(shown(Sprite::TabButonOn, 1));
}

TEST_F(RibbonInput, KeyboardMovesTheFocusMarkAndSwitchesTabs)
{
    fill(true);
    // The focus comes to the ribbon after its layout.
    plat::SetFocus(form->hWnd());
    ribbon->SetFocus();
    plat::DoEvents();
    ASSERT_TRUE(ribbon->items().HasFocus);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{1}) << "the focus mark";
    for (int i = 0; i < 6; ++i)
        key(plat::VK_RIGHT);
    EXPECT_EQ(ribbon->items().FocusButton, 7);
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{7});
    for (int i = 0; i < 20; ++i)
        key(plat::VK_RIGHT);
    EXPECT_EQ(ribbon->items().FocusButton, 12) << "stops at the last button";

    key(plat::VK_UP);
    EXPECT_TRUE(ribbon->TabRowFocus());
    key(plat::VK_UP);
    EXPECT_TRUE(ribbon->TabRowFocus());
    key(plat::VK_DOWN);
    EXPECT_FALSE(ribbon->TabRowFocus());
    key(plat::VK_LEFT);
    EXPECT_EQ(ribbon->items().FocusButton, 11) << "button mode again";

    // Up, Right: the next tab, mark on its first button, no TabClick.
    key(plat::VK_UP);
    key(plat::VK_RIGHT);
    EXPECT_EQ(ribbon->items().ActiveTabId, QStringLiteral("1"));
    EXPECT_EQ(ribbon->items().FocusButton, 1);
    EXPECT_FALSE(ribbon->TabRowFocus());
    EXPECT_TRUE(heard.empty());

    // Enter in tab-row mode clicks the marked button.
    key(plat::VK_UP);
    key(plat::VK_RETURN);
    EXPECT_FALSE(ribbon->TabRowFocus());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, QStringLiteral("ButtonClick"));
    EXPECT_EQ(heard[0].index, 30);

    // Leaving the ribbon keeps the focus mark; losing the focus takes it off; gaining it puts it back.
    hover(Sprite::TabMouse, 2);
    leaveRibbon();
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{1});
    plat::SetFocus(form->hWnd());
    plat::DoEvents();
    EXPECT_FALSE(ribbon->items().HasFocus);
    EXPECT_TRUE(framed(Sprite::Button_center).empty());
    ribbon->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(framed(Sprite::Button_center), std::vector<int>{1});
}
