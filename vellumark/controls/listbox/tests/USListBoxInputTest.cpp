// The list's keyboard map, mouse selection, wheel, drag auto-scroll on the
// test clock, and the in-place editor, all from injected input.

#include "ListFixture.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"

using listtest::Log;
using vellumark::USListBox;

namespace {

class ListInput : public listtest::ListFixture {
protected:
    void key(int vk, const QString& text = QString(), int modifier = 0)
    {
        if (modifier)
            display->key(modifier, true);
        display->typeKey(vk, text);
        if (modifier)
            display->key(modifier, false);
        plat::DoEvents();
    }
    void press(int y, plat::MouseButton button = plat::MouseButton::Left)
    {
        display->mouseMove(screen(20, y));
        display->mouseButton(button, true, screen(20, y));
        plat::DoEvents();
    }
    void moveTo(int y)
    {
        display->mouseMove(screen(20, y));
        plat::DoEvents();
    }
    void release(int y, plat::MouseButton button = plat::MouseButton::Left)
    {
        display->mouseButton(button, false, screen(20, y));
        plat::DoEvents();
    }
    static int rowY(int row) { return row * 21 + 10; }
};

TEST_F(ListInput, TheKeyboardMap)
{
    ASSERT_TRUE(place());
    fill(20);
    list->surfaceBox()->SetFocus();
    plat::DoEvents();
    std::vector<std::string> keys;
    list->KeyDown.connect([&](int16_t& code, int16_t&) { keys.push_back(std::to_string(code)); });
    key(plat::VK_DOWN); // no current row: only KeyDown
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(keys, std::vector<std::string>{"40"});
    const struct {
        int from;
        int vk;
        int to;
    } cases[] = {
        {0, plat::VK_DOWN, 1},   {0, plat::VK_UP, 0},     {19, plat::VK_DOWN, 19}, {5, plat::VK_END, 19},  {5, plat::VK_HOME, 0},
        {5, plat::VK_NEXT, 13},  {11, plat::VK_NEXT, 19}, {10, plat::VK_NEXT, 18}, {9, plat::VK_PRIOR, 1}, {8, plat::VK_PRIOR, 0},
        {7, plat::VK_LEFT, 7},   {7, plat::VK_RIGHT, 7},
    };
    for (const auto& c : cases) {
        list->setListIndex(c.from);
        key(c.vk);
        EXPECT_EQ(list->ListIndex(), c.to) << c.from << " key " << c.vk;
    }
    // Space: a Click; in Multiple mode it also toggles the current mark.
    list->setListIndex(3);
    take();
    key(plat::VK_SPACE, QStringLiteral(" "));
    EXPECT_EQ(take(), Log{"Click"});
    EXPECT_EQ(list->SelectedCount(), 1);
    list->setSelectMode(vellumark::Multiple);
    key(plat::VK_SPACE, QStringLiteral(" "));
    EXPECT_FALSE(list->ItemSelected(3));
    key(plat::VK_DOWN); // moving changes no mark in Multiple mode
    EXPECT_EQ(list->SelectedCount(), 0);
}

TEST_F(ListInput, ClickDragHoverAndWheel)
{
    ASSERT_TRUE(place());
    // An empty list: a left press raises nothing, a right press MouseDown.
    press(rowY(0));
    release(rowY(0));
    press(rowY(0), plat::MouseButton::Right);
    release(rowY(0), plat::MouseButton::Right);
    EXPECT_EQ(take(), Log{"MouseDown"});

    fill(20);
    list->setItemEnabled(5, false);
    press(rowY(2));
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(take(), (Log{"ListIndexChange", "MouseDown"}));
    moveTo(rowY(4)); // a drag chooses the rows entered
    EXPECT_EQ(list->ListIndex(), 4);
    moveTo(rowY(5)); // disabled rows too
    EXPECT_EQ(list->ListIndex(), 5);
    release(rowY(5));
    take();
    press(rowY(5)); // a press on a disabled row chooses nothing
    release(rowY(5));
    EXPECT_EQ(list->ListIndex(), 5);
    EXPECT_EQ(take(), (Log{"MouseDown", "Click"}));

    // Multiple mode: a press toggles, a drag carries the new mark.
    list->setSelectMode(vellumark::Multiple);
    list->setItemSelected(1, true);
    list->setItemSelected(2, true);
    press(rowY(1));
    EXPECT_FALSE(list->ItemSelected(1));
    moveTo(rowY(2));
    release(rowY(2));
    EXPECT_FALSE(list->ItemSelected(2));

    // Hovering without a button moves the current row.
    list->setSelectMode(vellumark::Single);
    list->setHoverSelection(true);
    take();
    moveTo(rowY(6));
    EXPECT_EQ(list->ListIndex(), 6);
    EXPECT_EQ(take(), Log{"ListIndexChange"});

    // The wheel: one row per notch, down for a notch towards the user.
    display->wheel(-120, screen(20, rowY(1)));
    plat::DoEvents();
    EXPECT_EQ(list->barValue(), 1);
    display->wheel(120, screen(20, rowY(1)));
    display->wheel(120, screen(20, rowY(1)));
    plat::DoEvents();
    EXPECT_EQ(list->barValue(), 0);
}

TEST_F(ListInput, DragAutoScrollPacedByTheClock)
{
    ASSERT_TRUE(place());
    fill(30);
    const int h = 8 * 21 + 1;
    press(rowY(7));
    EXPECT_EQ(list->ListIndex(), 7);
    moveTo(h + 1); // one pixel below: a step at once, then every 500 ms
    EXPECT_EQ(list->ListIndex(), 8);
    wait(495);
    EXPECT_EQ(list->ListIndex(), 8);
    wait(10);
    EXPECT_EQ(list->ListIndex(), 9);
    moveTo(h + 24); // 24 pixels below: every 40 ms
    wait(40);
    EXPECT_EQ(list->ListIndex(), 10);
    wait(40);
    EXPECT_EQ(list->ListIndex(), 11);
    moveTo(-1); // one pixel above: a step up at once, then every 480 ms
    EXPECT_EQ(list->ListIndex(), 10);
    wait(475);
    EXPECT_EQ(list->ListIndex(), 10);
    wait(10);
    EXPECT_EQ(list->ListIndex(), 9);
    moveTo(-30); // far above: never under 40 ms
    wait(40);
    EXPECT_EQ(list->ListIndex(), 8);
    release(-30); // the button up ends it
    wait(1000);
    EXPECT_EQ(list->ListIndex(), 8);
}

TEST_F(ListInput, TheInPlaceEditor)
{
    ASSERT_TRUE(place());
    fill(5);
    plat::forms::TextBox* editor = list->editor();
    ASSERT_TRUE(editor);
    list->setListIndex(1);
    take();
    list->StartEdit();
    plat::DoEvents();
    ASSERT_TRUE(list->isEditing());
    EXPECT_EQ(editor->SelText(), QStringLiteral("item 1"));
    for (QChar c : QStringLiteral("novo"))
        key(c.toUpper().unicode(), QString(c));
    key(plat::VK_RETURN, QStringLiteral("\r")); // Enter commits, raising nothing
    EXPECT_FALSE(list->isEditing());
    EXPECT_EQ(list->Item(1).toString(), QStringLiteral("novo"));
    EXPECT_EQ(take(), Log{});

    const struct {
        bool wordWrap;
        int vk;
        const char* text;
        int modifier;
        bool stillOpen;
        const char* item;
    } cases[] = {
        {false, plat::VK_ESCAPE, "\x1b", 0, false, "item 2"},
        {true, plat::VK_RETURN, "\n", plat::VK_CONTROL, true, "item 2"},
        {false, plat::VK_RETURN, "\n", plat::VK_CONTROL, false, "x"},
    };
    for (const auto& c : cases) {
        list->ModifyItem(2, QStringLiteral("item 2"));
        list->setWordWrap(c.wordWrap);
        list->setListIndex(2);
        list->StartEdit();
        key('X', QStringLiteral("x"));
        key(c.vk, QString::fromLatin1(c.text), c.modifier);
        EXPECT_EQ(list->isEditing(), c.stillOpen) << c.vk;
        list->EndEdit(false);
        EXPECT_EQ(list->Item(2).toString(), QString::fromLatin1(c.item)) << c.vk;
    }

    // Moving the current row abandons the edit.
    list->setListIndex(2);
    list->StartEdit();
    key('Y', QStringLiteral("y"));
    list->setListIndex(3);
    EXPECT_FALSE(list->isEditing());
    EXPECT_EQ(list->Item(2).toString(), QStringLiteral("x"));
    // EndEdit(True) with the editor closed writes nothing into the new row.
    list->EndEdit(true);
    EXPECT_EQ(list->Item(3).toString(), QStringLiteral("item 3"));
    // EndEdit(True) on an open editor commits as Enter does.
    list->StartEdit();
    key('Z', QStringLiteral("z"));
    list->EndEdit(true);
    EXPECT_EQ(list->Item(3).toString(), QStringLiteral("z"));
}

} // namespace
