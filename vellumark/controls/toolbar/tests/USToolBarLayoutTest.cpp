// Measuring, placing and fitting the toolbar's row, what the button
// properties set off, removal and moving.

#include "ToolBarFixture.h"

#include "platform/forms/StdFont.h"

using namespace vellumark;
using namespace toolbartest;

namespace toolbarlayout {

// Checks how the toolbar turns button content into a row and the row into its own size. Adding a
// button, or setting a property that affects its size, measures the buttons from left to right,
// and the tallest one raises the control's minimum height. A separate fit pass then hides whole
// buttons that do not fit the width, so the tests pump messages before they read Visible. Button
// positions and sizes are in pixels, while the control's own widths and heights are in twips, 15
// to the pixel: the empty bar's 435 is 29 pixels.
TEST_F(ToolBars, ButtonsMeasureByTheirContent)
{
    open();
    EXPECT_EQ(bar->PreferredWidth(), 400);
    EXPECT_EQ(bar->PreferredHeight(), 435);
    EXPECT_EQ(bar->Height(), 435);
    ASSERT_EQ(bar->PicCenter()->surface().heightPixels(), 27);
    // This button is added only to read the drawn height of the 27-pixel strip, 27 - 5 = 22. It is
    // deleted again so that the rows below start at index 1.
    bar->AddButton();
    EXPECT_EQ(bar->ButtonRHeight(1), 22);
    bar->DeleteButton(1);
    const plat::forms::FontRef font = form->Font();
    const QString caption = QStringLiteral("Baixar");
    const int tw = plat::forms::paint::textWidth(*font, caption), th = plat::forms::paint::lineHeight(*font);
    const auto icon = solidPicture(16, 16, 0xFF00FF00u);
    struct Row {
        const char* what;
        ButtonOptions options;
        int width, height;
    };
    // Widths are the content plus 8 pixels of padding, and an empty button counts as a 16-pixel
    // icon: 16 + 8 = 24. A drop-down adds 13, giving 37. An icon beside a caption adds a gap of 4,
    // so 16 + 4 + 8 = 28 on top of the text width. Stacked content is one pixel higher than that
    // sum: 16 + 4 + 8 + 1 = 29, or 61 with a 48-pixel icon.
    const Row rows[] = {
        {"empty", {}, 24, 24},
        {"empty drop-down", opt([](ButtonOptions& o) { o.StyleAdd = DropdownButton; }), 37, 24},
        {"caption", opt([&](ButtonOptions& o) { o.CaptionAdd = caption; }), tw + 8, th + 8},
        {"icon", opt([&](ButtonOptions& o) { o.IconAdd = icon; }), 24, 24},
        {"icon left", opt([&](ButtonOptions& o) { o.CaptionAdd = caption, o.IconAdd = icon; }), tw + 28, std::max(th, 16) + 8},
        {"icon right", opt([&](ButtonOptions& o) { o.CaptionAdd = caption, o.IconAdd = icon, o.ButtonAlignmentAdd = 1; }), tw + 28, std::max(th, 16) + 8},
        {"icon top", opt([&](ButtonOptions& o) { o.CaptionAdd = caption, o.IconAdd = icon, o.ButtonAlignmentAdd = 2; }), std::max(tw, 16) + 8, th + 29},
        {"icon 48 below", opt([&](ButtonOptions& o) { o.CaptionAdd = caption, o.IconAdd = icon, o.IconSizeAdd = 48, o.ButtonAlignmentAdd = 3; }),
         std::max(tw, 48) + 8, th + 61},
        {"alignment 9 as left", opt([&](ButtonOptions& o) { o.CaptionAdd = caption, o.IconAdd = icon, o.ButtonAlignmentAdd = 9; }), tw + 28,
         std::max(th, 16) + 8},
    };
    // Declared outside the loop because the separator checks below need the last button added.
    int16_t index = 0;
    for (const Row& r : rows) {
        index = bar->AddButton(r.options);
        EXPECT_EQ(bar->ButtonWidth(index), r.width) << r.what;
        EXPECT_EQ(bar->ButtonHeight(index), r.height) << r.what;
        EXPECT_EQ(bar->ButtonTop(index), 2) << r.what;
        // The drawn height follows the strip, not the button's own content. The strip's height is
        // read again for each row because a taller button may have raised it.
        EXPECT_EQ(bar->ButtonRHeight(index), bar->PicCenter()->surface().heightPixels() - 5) << r.what;
    }
    EXPECT_EQ(bar->ButtonLeft(1), 2);
    EXPECT_EQ(bar->ButtonLeft(2), 2 + 24 + 2);
    // The tallest button raises the control; separators count for nothing.
    EXPECT_EQ(bar->MinimumHeight(), (th + 61 + 5) * 15);
    EXPECT_EQ(bar->Height(), bar->MinimumHeight());
    // The drop-down style is set to show that it adds no 13 pixels to a separator, which stays 2
    // wide. With the gap of 2, the next button starts 4 further on.
    const int16_t sep = bar->AddButton(opt([](ButtonOptions& o) { o.TypeAdd = TypeSeparator, o.StyleAdd = DropdownButton; }));
    const int16_t after = bar->AddButton();
    EXPECT_EQ(bar->ButtonLeft(sep), bar->ButtonLeft(index) + bar->ButtonWidth(index) + 2);
    EXPECT_EQ(bar->ButtonLeft(after), bar->ButtonLeft(sep) + 4);
    EXPECT_EQ(bar->ButtonWidth(sep), 2);
    // A separator is inset 2 pixels more than a button at both ends: top 4 instead of 2, and
    // height less 9 instead of less 5.
    EXPECT_EQ(bar->ButtonTop(sep), 4);
    EXPECT_EQ(bar->ButtonRHeight(sep), bar->PicCenter()->surface().heightPixels() - 9);
    // The last button's right edge, the gap of 2 and the 9 + 13 pixels that the fit pass also
    // takes off the width.
    EXPECT_EQ(bar->PreferredWidth(), (bar->ButtonLeft(after) + 24 + 2 + 9 + 13) * 15);
    EXPECT_EQ(bar->Width(), bar->PreferredWidth());
}

TEST_F(ToolBars, PreferredWidthAndHeightsOfAStrip)
{
    open();
    // An icon of 90 px: a button from 2 to 100.
    bar->AddButton(opt([](ButtonOptions& o) { o.IconAdd = solidPicture(16, 16, 0xFF0000FFu), o.IconSizeAdd = 90; }));
    EXPECT_EQ(bar->ButtonLeft(1) + bar->ButtonWidth(1), 100);
    // (100 + 2 + 9 + 13) * 15 = 1860. The height below follows from 90 + 8 = 98 for the button,
    // plus 5.
    EXPECT_EQ(bar->PreferredWidth(), 1860);
    EXPECT_EQ(bar->MinimumHeight(), 103 * 15);
    // A row wider than 2184 px no longer overflows its preferred width.
    bar->setButtonIcon(1, nullptr);
    bar->setButtonCaption(1, QString(400, QLatin1Char('W')));
    // 2184 * 15 is 32760, the last whole pixel whose twips fit a signed 16-bit number, so the row
    // has to be wider than that to prove the point.
    EXPECT_GT(bar->ButtonWidth(1), 2200);
    EXPECT_EQ(bar->PreferredWidth(), (2 + bar->ButtonWidth(1) + 24) * 15);
}

TEST_F(ToolBars, TheFitPassHidesWholeButtonsFromTheEndAndShowsThemAgain)
{
    open();
    for (int i = 0; i < 5; ++i)
        bar->AddButton();
    // Available width = inner width - 9 - 13; button 3 ends at 2 + 3 * 26 - 2 = 78.
    bar->Move(0, 0, (78 + 22) * 15, 435);
    pump();
    // Button 3 ends exactly at the available 78 pixels and still shows, so the limit is inclusive.
    // One pixel less, below, hides it.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(bar->buttonState(i)->Visible, i <= 3) << i;
    bar->setWidth((77 + 22) * 15);
    pump();
    EXPECT_FALSE(bar->buttonState(3)->Visible);
    EXPECT_TRUE(bar->buttonState(2)->Visible);
    EXPECT_EQ(bar->ButtonFromPoint(bar->ButtonLeft(3) + 1, 5), -1) << "hidden buttons take no hover";
    bar->setWidth(bar->PreferredWidth());
    pump();
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(bar->buttonState(i)->Visible) << i;
    // Hiding does not disturb the layout: with a pitch of 24 + 2, button 5 is back at 106.
    EXPECT_EQ(bar->ButtonLeft(5), 2 + 4 * 26);
    // Narrower than 400 twips or lower than its minimum, the control grows back.
    bar->Move(0, 0, 300, 200);
    pump();
    EXPECT_EQ(bar->Width(), 400);
    EXPECT_EQ(bar->Height(), 435);
}

TEST_F(ToolBars, EachButtonPropertyMeasuresAndSizesAsItsCodeSays)
{
    open();
    // The font has to look different from the form's, because setting one that looks the same
    // leaves the button's font as it was.
    const auto font = plat::forms::StdFont::create(QStringLiteral("Verdana"), 12);
    // remeasures means the setter lays the row out again, which overwrites planted positions.
    // setsWidth means it also brings the control to its preferred width. Captions and alignments
    // do the first without the second.
    struct Row {
        const char* property;
        std::function<void(USToolBar&)> let;
        bool remeasures, setsWidth;
    };
    const Row rows[] = {
        {"ButtonCaption", [](USToolBar& b) { b.setButtonCaption(1, QStringLiteral("Novo")); }, true, false},
        {"ButtonAlignment", [](USToolBar& b) { b.setButtonAlignment(1, 2); }, true, false},
        {"ButtonStyle", [](USToolBar& b) { b.setButtonStyle(1, DropdownButton); }, true, true},
        {"ButtonType", [](USToolBar& b) { b.setButtonType(1, TypeSeparator); }, true, true},
        {"ButtonFont", [&](USToolBar& b) { b.setButtonFont(1, font); }, true, true},
        {"ButtonIconSize", [](USToolBar& b) { b.setButtonIconSize(1, 32); }, true, true},
        {"ButtonEnabled", [](USToolBar& b) { b.setButtonEnabled(1, false); }, false, false},
        {"ButtonState", [](USToolBar& b) { b.setButtonState(1, 4); }, false, false},
        {"ButtonValue", [](USToolBar& b) { b.setButtonValue(1, true); }, false, false},
        {"ButtonForeColor", [](USToolBar& b) { b.setButtonForeColor(1, 0xFF); }, false, false},
        {"ButtonKey", [](USToolBar& b) { b.setButtonKey(1, QStringLiteral("k")); }, false, false},
        {"ButtonToolTipText", [](USToolBar& b) { b.setButtonToolTipText(1, QStringLiteral("t")); }, false, false},
        {"ButtonMaskColor", [](USToolBar& b) { b.setButtonMaskColor(1, 0xFF); }, false, false},
        {"ButtonUseMaskColor", [](USToolBar& b) { b.setButtonUseMaskColor(1, false); }, false, false},
        {"ButtonIcon", [](USToolBar& b) { b.setButtonIcon(1, solidPicture(16, 16, 0xFF00FF00u)); }, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.property);
        // Deleting index 1 until none is left works because the later buttons move down, so each
        // property starts from two fresh buttons.
        while (bar->ButtonCount() > 0)
            bar->DeleteButton(1);
        bar->AddButton();
        bar->AddButton();
        // Positions a measure would overwrite, and a width it would set.
        bar->setButtonLeft(2, 99);
        bar->setButtonWidth(1, 5);
        bar->Extender().setWidth(6000);
        pump();
        // Planted again after the pump, so that whatever the resize did to the row cannot pass for
        // the setter's work. A measure would put button 2 at 28, not 99.
        bar->setButtonLeft(2, 99);
        bar->setButtonWidth(1, 5);
        r.let(*bar);
        EXPECT_EQ(bar->ButtonLeft(2) != 99, r.remeasures);
        EXPECT_EQ(bar->Width() == bar->PreferredWidth(), r.setsWidth);
    }
    // Out-of-range indexes read empty and change nothing.
    for (int16_t i : {int16_t(0), int16_t(-1), int16_t(3)}) {
        bar->setButtonCaption(i, QStringLiteral("x"));
        EXPECT_EQ(bar->ButtonCaption(i), QString()) << i;
        EXPECT_EQ(bar->ButtonFont(i), nullptr) << i;
        EXPECT_EQ(bar->ButtonIconSize(i), 0) << i;
    }
}

TEST_F(ToolBars, StateEnabledAndValueKeepTheirOwnRules)
{
    open();
    bar->AddButton();
    const int16_t disabled = bar->AddButton(opt([](ButtonOptions& o) { o.StateAdd = StateButtonDisabled; }));
    // Adding a button in the disabled state sets only what is drawn; Enabled stays True.
    EXPECT_TRUE(bar->ButtonEnabled(disabled));
    EXPECT_EQ(bar->buttonState(disabled)->DrawState, 5);
    EXPECT_EQ(bar->ButtonValue(1), false);
    bar->setButtonValue(1, true);
    EXPECT_EQ(bar->ButtonState(1), StatePressed);
    EXPECT_TRUE(bar->buttonState(1)->Toggled);
    bar->setButtonValue(1, false);
    EXPECT_EQ(bar->ButtonState(1), StateNormal);
    bar->setButtonEnabled(1, false);
    EXPECT_EQ(bar->ButtonState(1), StateButtonDisabled);
    // Setting the state leaves Enabled at False, so the True that follows is a real change and
    // takes effect.
    bar->setButtonState(1, StatePressed);
    bar->setButtonEnabled(1, true);
    EXPECT_EQ(bar->ButtonState(1), StateNormal) << "True gives State Normal whatever came before";
    // State 5 with Enabled already True: ButtonEnabled True does nothing, as always.
    bar->setButtonState(1, StateButtonDisabled);
    bar->setButtonEnabled(1, true);
    EXPECT_EQ(bar->ButtonState(1), StateButtonDisabled);

    // The font is compared by its look, not its character set, nor its object.
    const auto font = form->Font();
    auto same = font->clone();
    same->setCharset(2);
    bar->setButtonFont(1, same);
    EXPECT_EQ(bar->ButtonFont(1), font);
    bar->setButtonCaption(1, QStringLiteral("Caso"));
    // This width covers the caption alone. The icon set next would need 20 pixels more, but they
    // are not added until something measures.
    const int16_t width = bar->ButtonWidth(1);
    bar->setButtonIcon(1, solidPicture(16, 16, 0xFF00FF00u));
    EXPECT_EQ(bar->ButtonWidth(1), width) << "an icon change does not measure";
}

TEST_F(ToolBars, DeleteButtonAnswersMinusOneForNoButton)
{
    open();
    EXPECT_EQ(bar->DeleteButton(1), -1) << "empty toolbar";
    for (int i = 0; i < 3; ++i)
        bar->AddButton(opt([i](ButtonOptions& o) { o.KeyAdd = QString::number(i + 1), o.IconSizeAdd = int16_t(16 + 8 * i); }));
    for (int16_t index : {int16_t(0), int16_t(-3), int16_t(4)})
        EXPECT_EQ(bar->DeleteButton(index), -1) << index;
    EXPECT_EQ(bar->ButtonCount(), 3);
    const int16_t left2 = bar->ButtonLeft(2);
    // The answer is the number of buttons left, so deleting the last one gives 0 and only a
    // refused index gives -1.
    EXPECT_EQ(bar->DeleteButton(2), 2);
    EXPECT_EQ(bar->ButtonKey(2), QStringLiteral("3"));
    // The former third button takes over the place of the deleted one, since button 1 before it
    // has not changed.
    EXPECT_EQ(bar->ButtonLeft(2), left2);
    bar->DeleteButton(1);
    EXPECT_EQ(bar->DeleteButton(1), 0);
    EXPECT_EQ(bar->Width(), 400);
    EXPECT_EQ(bar->Height(), 435);
}

TEST_F(ToolBars, MoveButtonSwapsNeighboursAndRefusesTheEnds)
{
    open();
    for (int i = 0; i < 4; ++i)
        bar->AddButton(opt([i](ButtonOptions& o) { o.KeyAdd = QString::number(i + 1); }));
    bar->setButtonIconSize(3, 32);
    bar->setButtonIcon(3, solidPicture(32, 32, 0xFF0000FFu));
    // Setting an icon does not measure, so the size is changed away and back to force it: 32 + 8 =
    // 40.
    bar->setButtonIconSize(3, 33);
    bar->setButtonIconSize(3, 32); // measured with its icon: 40 wide
    ASSERT_EQ(bar->ButtonWidth(3), 40);
    // Moved off its measured 28 so that the swap can be seen to reuse the neighbour's actual
    // position. The moved button starts at 30, and the other follows at 30 + 40 + 2 = 72.
    bar->setButtonLeft(2, 30);
    int32_t left = ToLeft, right = ToRight, other = 7;
    EXPECT_EQ(bar->MoveButton(3, left), 2);
    EXPECT_EQ(bar->ButtonKey(2), QStringLiteral("3"));
    EXPECT_EQ(bar->ButtonLeft(2), 30);
    EXPECT_EQ(bar->ButtonKey(3), QStringLiteral("2"));
    EXPECT_EQ(bar->ButtonLeft(3), 72);
    struct Row {
        int16_t index;
        int32_t* direction;
    };
    // The first button cannot go left nor the last one right. Indexes outside the row and an
    // unknown direction are refused with 0 too, and the order stays.
    for (const Row& r : {Row{1, &left}, Row{4, &right}, Row{0, &right}, Row{5, &left}, Row{-2, &right}, Row{2, &other}})
        EXPECT_EQ(bar->MoveButton(r.index, *r.direction), 0) << r.index;
    EXPECT_EQ(bar->ButtonKey(1), QStringLiteral("1"));
    EXPECT_EQ(bar->ButtonKey(4), QStringLiteral("4"));
}

} // namespace toolbarlayout

TEST_F(ToolBars, ARowPastThirtyTwoThousandPixelsKeepsItsPositionsAndHits)
{
    constexpr int Count = 300;
    QString properties = QStringLiteral("{ \"ButtonCount\": %1").arg(Count);
    for (int i = 1; i <= Count; ++i)
        properties += QStringLiteral(", \"ButtonCaption%1\": \"Baixar os arquivos selecionados\"").arg(i);
    open(properties + QLatin1Char('}'));
    ASSERT_EQ(bar->ButtonCount(), Count);
    // Checked on the stored Left, which holds the whole value, because ButtonLeft stops at 32767
    // and could not show the chain past that point.
    for (int i = 2; i <= Count; ++i)
        ASSERT_EQ(bar->button(i)->Left, bar->button(i - 1)->Left + bar->button(i - 1)->Width + 2) << i;
    ASSERT_GT(bar->button(Count)->Left, 32767);
    EXPECT_EQ(bar->ButtonLeft(Count), 32767) << "the 16-bit member reads its end";
    // Over the shown part of the strip, every point hits the button drawn there.
    const int y = bar->button(1)->Top + 3;
    // Both edges are excluded: a point exactly on a button's left or right edge misses, as does
    // one in the gap.
    const auto inside = [&](int i, int x) { return bar->button(i)->Left < x && x < bar->button(i)->Left + bar->button(i)->Width; };
    for (int x = 0; x < 380; ++x) {
        const int16_t hit = bar->ButtonFromPoint(x, y);
        // All captions are equal, so the pitch is constant and the index comes from a division.
        // With a width of 160, x = 170 gives 168 / 162 + 1 = 2.
        const int under = x < 2 ? 0 : (x - 2) / (bar->button(1)->Width + 2) + 1;
        ASSERT_EQ(hit, under > 0 && bar->buttonState(under)->Visible && inside(under, x) ? under : -1) << x;
    }
}
