// The combo box on the headless display: auto-complete, the choice and its
// events, the floating list's placement and outside presses, the keyboard
// map, the wheel, painting and saved properties.

#include "ListFixture.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "vellumark/controls/combobox/USComboBox.h"

using listtest::Log;
using vellumark::USComboBox;

namespace {

// Places a combo instead of a list box. The inherited list pointer stays null here, so fill(),
// texts(), rows() and screen() cannot be used; items(), rectOf() and clickAt() stand in for them.
class Combo : public listtest::ListFixture {
protected:
    // The combo is 150 by 21 pixels and ends 2400 twips from the left; txtOther starts at 3000,
    // clear of it. The second box gives tests a place to send the focus and to press outside the
    // combo.
    USComboBox* placeCombo(const plat::forms::PropertyBag& bag = {}, int top = 150)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmCombo");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(5000));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(USComboBox::ClassName);
        c.name = QStringLiteral("cbo");
        c.left = 150;
        c.top = top;
        c.width = 150 * 15;
        c.height = 21 * 15;
        c.properties = bag;
        d.controls.push_back(c);
        plat::forms::ControlDefinition other;
        other.className = QStringLiteral("VB.TextBox");
        other.name = QStringLiteral("txtOther");
        other.left = 3000;
        other.top = 150;
        other.width = 1500;
        other.height = 300;
        other.extender.WriteProperty(QStringLiteral("TabIndex"), int32_t(1));
        d.controls.push_back(other);
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        plat::DoEvents();
        combo = form->control<USComboBox>(QStringLiteral("cbo"));
        // Hooked up after loading, as in place(). SelectionMade and TotalItems log their arguments
        // too, for example "SelectionMade bravo 2", so a comparison of logs also checks the values
        // passed.
        if (combo) {
            combo->Change.connect([this] { log.push_back("Change"); });
            combo->Click.connect([this] { log.push_back("Click"); });
            combo->ListIndexChange.connect([this] { log.push_back("ListIndexChange"); });
            combo->SelectionMade.connect([this](const QString& text, int32_t index) {
                log.push_back("SelectionMade " + text.toStdString() + " " + std::to_string(index));
            });
            combo->TotalItems.connect([this](int32_t n) { log.push_back("TotalItems " + std::to_string(n)); });
        }
        return combo;
    }
    // Each item added logs a TotalItems line, so tests that compare events call take() after this.
    void items(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts)
            combo->AddItem(QString::fromLatin1(t));
    }
    // The modifier is pumped through before the key and released after it, so the combo sees it
    // held for the whole keystroke. text is the character that goes with the key and stays empty
    // for keys such as the arrows.
    void key(int vk, const QString& text = QString(), int modifier = 0)
    {
        if (modifier) {
            display->key(modifier, true);
            plat::DoEvents();
        }
        display->typeKey(vk, text);
        plat::DoEvents();
        if (modifier) {
            display->key(modifier, false);
            plat::DoEvents();
        }
    }
    // For letters and digits the virtual key code equals the upper-case character: 'm' is sent as
    // key 0x4D with the text "m". Other characters would need their own key codes.
    void type(const QString& text)
    {
        for (QChar c : text)
            key(c.toUpper().unicode(), QString(c));
    }
    // Screen coordinates, with right and bottom one past the last pixel, as GetWindowRect gives
    // them. They can go straight to clickAt().
    plat::RECT rectOf(plat::HWND h) const
    {
        plat::RECT r{};
        plat::GetWindowRect(h, &r);
        return r;
    }
    void clickAt(plat::POINT p)
    {
        clock->advance(1000); // never a double click
        display->mouseMove(p);
        display->mouseButton(plat::MouseButton::Left, true, p);
        display->mouseButton(plat::MouseButton::Left, false, p);
        plat::DoEvents();
    }
    // Aims at the arrow: its glyph starts 12 pixels from the right edge, so 8 pixels from the edge
    // falls inside it. Call it with the list closed, as the same click may not open a list that is
    // already showing.
    void openByClick()
    {
        const plat::RECT r = rectOf(combo->hWnd());
        clickAt({r.right - 8, r.top + 8});
    }
    plat::HWND listWindow() const { return combo->dropList()->hWnd(); }

    // Belongs to the current form; after form.reset() it is stale until placeCombo() sets it
    // again.
    USComboBox* combo = nullptr;
};

// Covers the gap between the current item and the text. Typing moves ListIndex but leaves the
// typed text alone; the item's own text is copied in on Enter or when the focus leaves.
TEST_F(Combo, AutoCompleteMovesTheCurrentItemAndEnterTakesIt)
{
    ASSERT_TRUE(placeCombo());
    // Two items match "mp" without regard to case, with a non-match between them. "mp" must stop
    // at the first, index 0, and the further "3" must move on to index 2.
    items({"MP4 video", "AAC", "Mp3"});
    combo->textBox()->SetFocus();
    take();
    type(QStringLiteral("mp"));
    EXPECT_EQ(combo->Text(), QStringLiteral("mp"));
    EXPECT_EQ(combo->ListIndex(), 0);
    take();
    key(plat::VK_RETURN, QStringLiteral("\r"));
    EXPECT_EQ(combo->Text(), QStringLiteral("MP4 video"));
    // The order matters to hosts: the text has already changed by the time SelectionMade and Click
    // arrive.
    EXPECT_EQ(take(), (Log{"Change", "SelectionMade MP4 video 0", "Click"}));

    // Leaving the box instead takes the current item's text, raising Change only.
    combo->setText(QString());
    type(QStringLiteral("mp3"));
    EXPECT_EQ(combo->ListIndex(), 2);
    // Drops the events raised by typing, so that the log below holds just what leaving the box
    // raises.
    take();
    form->control(QStringLiteral("txtOther"))->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(combo->Text(), QStringLiteral("Mp3"));
    EXPECT_EQ(take(), Log{"Change"});

    // No item contains the text: no current item, and leaving keeps it.
    combo->textBox()->SetFocus();
    combo->setText(QString());
    type(QStringLiteral("ogg"));
    EXPECT_EQ(combo->ListIndex(), -1);
    form->control(QStringLiteral("txtOther"))->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(combo->Text(), QStringLiteral("ogg"));
}

// Matching does not skip disabled items: "mp" stops at the disabled item 0 although "Mp3" is
// enabled. The check comes on leaving, which then keeps the typed text.
TEST_F(Combo, LeavingTheBoxNeverTakesADisabledItem)
{
    ASSERT_TRUE(placeCombo());
    items({"MP4 video", "AAC", "Mp3"});
    combo->setItemEnabled(0, false);
    combo->textBox()->SetFocus();
    type(QStringLiteral("mp"));
    EXPECT_EQ(combo->ListIndex(), 0); // the disabled item is still the current one
    form->control(QStringLiteral("txtOther"))->SetFocus();
    plat::DoEvents();
    EXPECT_EQ(combo->Text(), QStringLiteral("mp"));
}

TEST_F(Combo, ListIndexTextAndClear)
{
    ASSERT_TRUE(placeCombo());
    items({"a", "b", "c"});
    EXPECT_EQ(take(), (Log{"TotalItems 1", "TotalItems 2", "TotalItems 3"}));
    // The cases run in order on one combo, each starting where the one before ended. 99 is past
    // the last index and leaves item 2 current, so ListIndexChange is raised but the text, still
    // "c", gives no Change. Going to -1 empties the text and raises ListIndexChange twice before
    // Change.
    const struct {
        int assign;
        int index;
        const char* text;
        Log events;
    } cases[] = {
        {2, 2, "c", {"ListIndexChange", "Change"}},
        {99, 2, "c", {"ListIndexChange"}},
        {-1, -1, "", {"ListIndexChange", "ListIndexChange", "Change"}},
    };
    for (const auto& c : cases) {
        combo->setListIndex(c.assign);
        EXPECT_EQ(combo->ListIndex(), c.index);
        EXPECT_EQ(combo->Text(), QString::fromLatin1(c.text));
        EXPECT_EQ(take(), c.events) << c.assign;
    }
    // A text equal to an item does not make it current.
    combo->setText(QStringLiteral("b"));
    EXPECT_EQ(combo->ListIndex(), -1);
    // Removes the events of setText() so that the next log shows Clear() alone.
    take();
    combo->Clear();
    // Clear() reports the index three times, with Change after the first, and gives the new count
    // last. The list is compared whole, so an added, lost or reordered event fails here.
    EXPECT_EQ(take(), (Log{"ListIndexChange", "Change", "ListIndexChange", "ListIndexChange", "TotalItems 0"}));
    EXPECT_EQ(combo->ListCount(), 0);
    // Text helpers.
    combo->setText(QStringLiteral("  ab "));
    // Two spaces, two letters and one space make 5; the trimmed text is 2 long.
    EXPECT_EQ(combo->TextLen(), 5);
    EXPECT_EQ(combo->TextLenEx(), 2);
    EXPECT_EQ(combo->TextTrim(), QStringLiteral("ab"));
}

TEST_F(Combo, TheListOpensBelowOrAboveAndClosesOnPressesOutside)
{
    ASSERT_TRUE(placeCombo());
    items({"one", "two", "three"});
    openByClick();
    ASSERT_TRUE(combo->isListOpen());
    plat::RECT c = rectOf(combo->hWnd());
    plat::RECT l = rectOf(listWindow());
    // bottom is one past the combo's last pixel, so this leaves a gap of one pixel between the
    // combo and its list.
    EXPECT_EQ(l.top, c.bottom + 1);
    EXPECT_EQ(l.left, c.left);
    EXPECT_EQ(l.bottom - l.top, 3 * 24 + 1) << "three rows of ListItemHeight and the border";
    EXPECT_EQ(plat::GetAncestor(listWindow(), plat::GA_ROOT), listWindow()) << "a top-level window";
    // For an owned top-level window GetParent gives the owner, which is why this holds together
    // with the GA_ROOT check above. The form also stays the active window while the list is open.
    EXPECT_EQ(plat::GetParent(listWindow()), form->hWnd()) << "owned by the form";
    EXPECT_EQ(plat::GetActiveWindow(), form->hWnd());

    // A click on an item: Change, SelectionMade, Click, and the list closes.
    take();
    // Rows are 24 pixels high, so 34 pixels down is in the second row, which covers 24 to 47.
    clickAt({l.left + 10, l.top + 24 + 10});
    EXPECT_FALSE(combo->isListOpen());
    EXPECT_EQ(combo->Text(), QStringLiteral("two"));
    EXPECT_EQ(take().back(), "Click");
    EXPECT_EQ(plat::GetActiveWindow(), form->hWnd());

    // Presses outside close it: the form, and the combo's own text box.
    for (bool onTextBox : {false, true}) {
        openByClick();
        ASSERT_TRUE(combo->isListOpen());
        // Three pixels inside the corner, so the press lands within the chosen window and not on
        // its edge.
        const plat::RECT t = rectOf(onTextBox ? combo->textBox()->hWnd() : form->control(QStringLiteral("txtOther"))->hWnd());
        clickAt({t.left + 3, t.top + 3});
        EXPECT_FALSE(combo->isListOpen()) << onTextBox;
    }
    // A drag out of the list with the button held does not close it.
    openByClick();
    // Read again because the list has been closed and reopened since l was last set.
    l = rectOf(listWindow());
    display->mouseMove({l.left + 10, l.top + 5});
    display->mouseButton(plat::MouseButton::Left, true, {l.left + 10, l.top + 5});
    display->mouseMove({l.left + 300, l.top + 200});
    plat::DoEvents();
    EXPECT_TRUE(combo->isListOpen());
    display->mouseButton(plat::MouseButton::Left, false, {l.left + 300, l.top + 200});
    plat::DoEvents();

    // Near the bottom of the work area it opens above, one pixel over the combo.
    combo->RestartCombo();
    c = rectOf(combo->hWnd());
    // The open list needs 3 * 24 + 1 = 73 pixels, starting one below the combo. This work area
    // leaves 72, so the list has to go above; the one set further down leaves exactly 73 and the
    // list stays below. RestartCombo() before each change makes the next click open the list
    // afresh, with the new work area.
    display->setWorkArea({0, 0, 1024, c.bottom + 1 + 3 * 24});
    openByClick();
    l = rectOf(listWindow());
    EXPECT_EQ(l.bottom, c.top - 1);
    combo->RestartCombo();
    display->setWorkArea({0, 0, 1024, c.bottom + 1 + 3 * 24 + 1});
    openByClick();
    l = rectOf(listWindow());
    EXPECT_EQ(l.top, c.bottom + 1) << "ending exactly on the work area's bottom stays below " << l.bottom << " " << c.bottom << " " << combo->isListOpen();
}

// In this style there is no text box to type in, so letters search the items instead. The order of
// the steps counts, as each search starts from the item the last one chose.
TEST_F(Combo, KeysOfTheDropList)
{
    plat::forms::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Style"), int32_t(vellumark::DropdownList));
    ASSERT_TRUE(placeCombo(bag));
    items({"alpha", "beta", "bravo", "5 kbps"});
    // "beta" is disabled so that a search for B has to pass over it and reach "bravo".
    combo->setItemEnabled(1, false);
    combo->SetFocus();
    plat::DoEvents();
    std::vector<int> downs;
    combo->KeyDown.connect([&](int16_t& code, int16_t&) { downs.push_back(code); });
    key(115);
    EXPECT_TRUE(combo->isListOpen());
    key(plat::VK_ESCAPE, QStringLiteral("\x1b"));
    EXPECT_FALSE(combo->isListOpen());
    key(plat::VK_DOWN, QString(), plat::VK_MENU);
    EXPECT_TRUE(combo->isListOpen());
    key(plat::VK_UP, QString(), plat::VK_MENU);
    EXPECT_FALSE(combo->isListOpen());
    // Letter search: the next enabled item starting with the letter; keypad digits.
    downs.clear();
    key('B', QStringLiteral("b"));
    EXPECT_EQ(combo->Text(), QStringLiteral("bravo"));
    EXPECT_TRUE(downs.empty()) << "a hit raises no KeyDown";
    // From "bravo" at index 2 the search runs past the end and starts again at the top to reach
    // "alpha" at 0.
    key('A', QStringLiteral("a"));
    EXPECT_EQ(combo->Text(), QStringLiteral("alpha"));
    key(plat::VK_NUMPAD0 + 5, QStringLiteral("5"));
    EXPECT_EQ(combo->Text(), QStringLiteral("5 kbps"));
    key('Z', QStringLiteral("z"));
    // Z matches no item and is the one key reported, which also shows that the hits on A and the
    // keypad 5 raised no KeyDown.
    EXPECT_EQ(downs, std::vector<int>{'Z'});
    // Arrows select and copy the text, open or closed.
    key(plat::VK_HOME);
    combo->setListIndex(0);
    // Unlike the letter search, the arrow does not pass over a disabled item: from 0 it goes to
    // "beta" at 1.
    key(plat::VK_DOWN);
    EXPECT_EQ(combo->Text(), QStringLiteral("beta"));
    // A page is longer than the four items, so the move from 1 ends on the last one, index 3.
    key(plat::VK_NEXT);
    EXPECT_EQ(combo->ListIndex(), 3);
    take();
    combo->setListIndex(2);
    take();
    key(plat::VK_RETURN, QStringLiteral("\r")); // Enter with the list closed takes the current item
    // No Change here: setListIndex(2) had already put "bravo" in the text.
    EXPECT_EQ(take(), (Log{"SelectionMade bravo 2", "Click"}));
}

// With no current item the first notch down picks item 0. After that each notch moves one item,
// and a further notch up at the top stays on 0. Text and tag have to follow the index at every
// step.
TEST_F(Combo, TheWheelOverAClosedComboSelectsLikeTheArrows)
{
    ASSERT_TRUE(placeCombo());
    // The long argument list is there to reach the last parameter, the tag, which CurrentItemTag()
    // returns below.
    for (int i = 0; i < 5; ++i)
        combo->AddItem(QStringLiteral("preset %1").arg(i), 0, -1, -1, 0, true, {}, nullptr, false, false, QStringLiteral("tag %1").arg(i));
    combo->textBox()->SetFocus();
    const plat::RECT r = rectOf(combo->hWnd());
    const struct {
        int delta;
        int index;
    } notches[] = {{-120, 0}, {-120, 1}, {-120, 2}, {120, 1}, {120, 0}, {120, 0}};
    for (const auto& n : notches) {
        display->wheel(n.delta, {r.left + 20, r.top + 5});
        plat::DoEvents();
        EXPECT_EQ(combo->ListIndex(), n.index) << n.delta;
        EXPECT_EQ(combo->Text(), combo->Item(n.index).toString());
        EXPECT_EQ(combo->CurrentItemTag(), QStringLiteral("tag %1").arg(n.index));
    }
}

// The combo's MousePointer reaches the control with the next mouse message
// over it, also when the host changed it after the first one.
TEST_F(Combo, MouseMessagesPutTheMousePointerOnTheControl)
{
    ASSERT_TRUE(placeCombo());
    items({"a", "b"});
    // Read through the base class to get the pointer the control itself has, not the value last
    // given to the combo. The two differ until a mouse message arrives: after setMousePointer(2)
    // the control still says 0.
    plat::forms::UserControl& control = *combo;
    const plat::RECT r = rectOf(combo->hWnd());
    combo->setMousePointer(2);
    EXPECT_EQ(control.MousePointer(), 0);
    display->mouseMove({r.left + 20, r.top + 5});
    plat::DoEvents();
    EXPECT_EQ(control.MousePointer(), 2);
    combo->setMousePointer(3);
    display->mouseMove({r.left + 22, r.top + 6});
    plat::DoEvents();
    EXPECT_EQ(control.MousePointer(), 3);
}

// The expected values fit channel + (255 - channel) * amount / 255 with the fraction dropped. 0xE5
// is 229, and 229 + 26 * 70 / 255 is 236, or 0xEC. For 0xF9 and -500, 249 - 6 * 500 / 255 gives
// 237, or 0xED. A negative amount thus darkens light channels least, and 0x80 would fall below
// zero and is held at 0.
TEST(ComboColours, LightenColorVectors)
{
    const struct {
        int32_t colour, amount, result;
    } cases[] = {
        {0xE5E5E5, 70, 0xECECEC}, {0xFFEADA, 70, 0xFFEFE4}, {0xFEF9F4, -500, 0xFCEDDE}, {0xF8F4F1, -500, 0xEADED5}, {0x808080, -500, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vellumark::LightenColor(c.colour, c.amount), c.result) << std::hex << c.colour << " " << std::dec << c.amount;
}

TEST_F(Combo, FacesInBothStylesAndTheArrowGlyphs)
{
    const struct {
        int style;
        bool enabled;
        uint32_t arrow;
        const char* name;
    } cases[] = {
        {0, true, 0x5C5C5C, "combo-dropdown"},
        {0, false, 0xC4C4C4, "combo-dropdown-disabled"},
        {1, true, 0x5C5C5C, "combo-list"},
        {1, false, 0xC4C4C4, "combo-list-disabled"},
    };
    for (const auto& c : cases) {
        // The old form goes before the next is built, so a single form is on the display for each
        // shot.
        form.reset();
        plat::forms::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("Style"), int32_t(c.style));
        bag.WriteProperty(QStringLiteral("Text"), QStringLiteral("MP3 192 kbps"));
        ASSERT_TRUE(placeCombo(bag));
        // The focus is moved away so that the combo is painted without it, the same way in each
        // case.
        form->control(QStringLiteral("txtOther"))->SetFocus();
        combo->setEnabled(c.enabled);
        plat::DoEvents();
        const QImage image = shot();
        // The variable's value is the folder to write to; without it no image is saved and the
        // checks still run.
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            image.save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/%1.png").arg(QString::fromLatin1(c.name)));
        const auto box = combo->pixelBox();
        const int sw = box.width(), sh = box.height();
        SCOPED_TRACE(c.name);
        // The glyph positions below are fixed pixels for a height of 21, so another height ends
        // the test here.
        ASSERT_EQ(sh, 21);
        // The glyph's corner at (SW - 12, 8): the chevron's top-left pixel.
        EXPECT_EQ(image.pixel(box.left + sw - 12, box.top + 8) & 0xFFFFFF, c.arrow);
        // Three right and five down is the chevron's tip. The pixel above it on the glyph's top
        // row must not have the arrow colour, which tells an open chevron from a filled triangle.
        EXPECT_EQ(image.pixel(box.left + sw - 12 + 3, box.top + 8 + 5) & 0xFFFFFF, c.arrow);
        EXPECT_NE(image.pixel(box.left + sw - 12 + 3, box.top + 8) & 0xFFFFFF, c.arrow);
        const uint32_t outline = image.pixel(box.left, box.top + 10) & 0xFFFFFF;
        // Disabling greys the outline of the editable style alone; the list style keeps its blue
        // one and shows the state through the arrow.
        if (c.style == 0)
            EXPECT_EQ(outline, c.enabled ? 0xBAC9DBu : 0xD4D0C8u);
        else
            EXPECT_EQ(outline, 0xBAC9DBu);
        EXPECT_EQ(combo->textBox()->Visible(), c.style == 0);
    }
}

// A style the box does not know is refused alike from a form file and from
// code: the box stays a drop-down combo (or what it was), never a bare text box.
TEST_F(Combo, AnUnknownStyleIsRefused)
{
    // read comes from the saved properties, set is assigned afterwards, and style is what must
    // remain. An unknown saved value falls back to DropdownCombo, while an unknown assigned value
    // keeps the style in force, as with 1 then 2. The last row is a valid change, to show that
    // setStyle() does work.
    const struct {
        int32_t read;
        int32_t set;
        int32_t style;
    } cases[] = {
        {2, -1, vellumark::DropdownCombo},
        {-1, 2, vellumark::DropdownCombo},
        {1, 2, vellumark::DropdownList},
        {1, -7, vellumark::DropdownList},
        {0, 1, vellumark::DropdownList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.read << " then " << c.set);
        form.reset();
        plat::forms::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("Style"), c.read);
        ASSERT_TRUE(placeCombo(bag));
        combo->setStyle(c.set);
        EXPECT_EQ(combo->Style(), c.style);
        plat::DoEvents();
        // Checks the visible effect as well as the stored value: the text box shows in the combo
        // style and is hidden in the list style.
        EXPECT_EQ(combo->textBox()->Visible(), c.style == vellumark::DropdownCombo);
    }
}

// Properties at their defaults are not written, so an untouched combo leaves the bag empty. A
// control restored from a bag must write back the same keys.
TEST_F(Combo, SavedPropertiesRoundTrip)
{
    ASSERT_TRUE(placeCombo());
    plat::forms::PropertyBag empty;
    combo->WriteProperties(empty);
    EXPECT_EQ(empty.keys(), QStringList{}) << empty.keys().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(combo->ListItemWidth(), 150);
    EXPECT_EQ(combo->NumberItemsToShow(), 7);

    plat::forms::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Theme"), int32_t(5));
    bag.WriteProperty(QStringLiteral("BorderColor"), int32_t(0x123456));
    // Zero is out of range on purpose: loading raises it to 1, and so does the later assignment of
    // -3.
    bag.WriteProperty(QStringLiteral("NumberItemsToShow"), int32_t(0));
    bag.WriteProperty(QStringLiteral("Text"), QStringLiteral("kept"));
    bag.WriteProperty(QStringLiteral("ShowEmptyList"), true);
    form.reset();
    ASSERT_TRUE(placeCombo(bag));
    EXPECT_EQ(combo->BorderColor(), 0x123456u);
    EXPECT_EQ(combo->NumberItemsToShow(), 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("kept"));
    plat::forms::PropertyBag again;
    combo->WriteProperties(again);
    QStringList keys = again.keys();
    // Sorted so that the comparison does not depend on the order in which the properties are
    // written.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("BorderColor"), QStringLiteral("NumberItemsToShow"), QStringLiteral("ShowEmptyList"),
                                 QStringLiteral("Text"), QStringLiteral("Theme")}));
    // A loaded 0 opens one row high; an empty list opens with one blank item.
    openByClick();
    EXPECT_TRUE(combo->isListOpen());
    EXPECT_EQ(combo->ListCount(), 1);
    // One row of 24 pixels plus the border pixel.
    EXPECT_EQ(rectOf(listWindow()).bottom - rectOf(listWindow()).top, 24 + 1);
    combo->setNumberItemsToShow(-3);
    EXPECT_EQ(combo->NumberItemsToShow(), 1);
}

} // namespace
