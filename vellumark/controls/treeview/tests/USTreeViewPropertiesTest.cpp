/*
 * Checks the tree control's properties: their starting values, what a theme changes, which change
 * notices are raised, and what survives a save and a load through a PropertyBag. The fixture's
 * placeNew starts a control as newly created, while place loads it from a bag, and the two give
 * different defaults. Setters record their names in the fixture's changes list, which a test
 * clears before the calls it wants to observe. The later tests make sure that painting does not
 * leak row styles or outline colours into the host's own font and ForeColor, and that design mode
 * has no scroll bars.
 */
#include "TreeFixture.h"

#include "platform/forms/PropertyBag.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"

using namespace vellumark;
using treetest::Log;
using treetest::TreeFixture;

namespace treepropertiestest {

// The field order is part of the contract: the expected values below are brace lists without
// names, and coloursOf fills the fields in the same order. The defaulted comparison lets one check
// cover all five colours.
struct Colours {
    uint32_t border, focus, selected1, selected2, borderDisabled;
    bool operator==(const Colours&) const = default;
};

Colours coloursOf(const USTreeView& t)
{
    return {t.BorderColor(), t.FocusRectColor(), t.BackColorSelected1(), t.BackColorSelected2(), t.BorderColorDisabled()};
}

} // namespace treepropertiestest

using treepropertiestest::Colours;
using treepropertiestest::coloursOf;

TEST_F(TreeFixture, ANewControlAndAnEmptyBagStartDifferently)
{
    ASSERT_TRUE(placeNew());
    EXPECT_EQ(tree->Theme(), 2);
    EXPECT_EQ(coloursOf(*tree), (Colours{0xDBC9BA, 0xEAB47E, 0xFFFFFF, 0xE5E5E5, 0xD9D9D9}));
    EXPECT_EQ(tree->IncrementalScrollBarHeight(), 8);
    EXPECT_EQ(tree->ForeColorSelected(), 0x80000008u);
    EXPECT_FALSE(tree->ShowHorizontalScrollbar());
    ASSERT_TRUE(tree->BackGroundPicture()) << "an empty picture, not Nothing";
    EXPECT_EQ(tree->BackGroundPicture()->Type(), plat::forms::PictureType::None);
    EXPECT_FALSE(tree->SelectedNode());
    const auto nodes = tree->Nodes();
    EXPECT_EQ(tree->Nodes(), nodes);
    EXPECT_EQ(nodes->nodes()->Count(), 0);
    tree->Clear();
    // Clear replaces the collection instead of emptying it, so a reference taken earlier no longer
    // belongs to the control and Nodes() has to be called again.
    EXPECT_NE(tree->Nodes(), nodes);
    plat::forms::PropertyBag saved;
    tree->WriteProperties(saved);
    // 0xD9D9D9 differs from the 0xC0C0C0 that an empty bag yields, so it has to be written or it
    // would be lost on loading. Theme is still at its default of 2 and is left out.
    EXPECT_TRUE(saved.contains(QStringLiteral("BorderColorDisabled")));
    EXPECT_TRUE(saved.contains(QStringLiteral("BackGroundPicture")));
    EXPECT_FALSE(saved.contains(QStringLiteral("Theme")));

    ASSERT_TRUE(place());
    EXPECT_EQ(tree->BorderColorDisabled(), 0xC0C0C0u);
    EXPECT_FALSE(tree->BackGroundPicture());
}

TEST_F(TreeFixture, ThemesSetFourColoursAndTellOnlyTheirOwnChange)
{
    ASSERT_TRUE(place());
    struct Case {
        int32_t theme;
        Colours colours;
    };
    // The cases depend on their order: 9 has no colours of its own, so it expects those that theme
    // 6 set just before it. BorderColorDisabled stays 0xC0C0C0 throughout because no theme touches
    // it.
    const Case cases[] = {
        {0, {0xE2A981, 0xE2A981, 0xFFEFE3, 0xFFE3CE, 0xC0C0C0}}, {1, {0x808080, 0x808080, 0xFFFFFF, 0xE0E0E0, 0xC0C0C0}},
        {2, {0xDBC9BA, 0xEAB47E, 0xFFFFFF, 0xE5E5E5, 0xC0C0C0}}, {3, {0x4BB062, 0x00C000, 0x4BB062, 0x4BB062, 0xC0C0C0}},
        {4, {0x5050C7, 0x4343E0, 0x5050C7, 0x5050C7, 0xC0C0C0}}, {5, {0x119CF3, 0x80C0FF, 0x119CF3, 0x119CF3, 0xC0C0C0}},
        {6, {0x000000, 0x808080, 0x000000, 0x000000, 0xC0C0C0}},
        {9, {0x000000, 0x808080, 0x000000, 0x000000, 0xC0C0C0}}, // outside the table: colours stay
    };
    for (const Case& c : cases) {
        changes.clear();
        tree->setTheme(c.theme);
        EXPECT_EQ(tree->Theme(), c.theme);
        EXPECT_EQ(coloursOf(*tree), c.colours) << c.theme;
        // The four colours change without a notice of their own; a host that shows them has to
        // read them again when Theme is reported.
        EXPECT_EQ(changes, (std::vector<std::string>{"Theme"})) << c.theme;
    }
    tree->setTheme(0);
    tree->setBorderColor(0x123456);
    EXPECT_EQ(tree->BorderColor(), 0x123456u);
    // The theme is already 0 here, yet the border goes from 0x123456 back to 0xE2A981. Returning
    // early for an unchanged theme would break this.
    tree->setTheme(0);
    EXPECT_EQ(tree->BorderColor(), 0xE2A981u) << "the next theme overwrites a colour set after it";
}

TEST_F(TreeFixture, PropertiesRoundTripThroughTheSavedData)
{
    ASSERT_TRUE(place());
    changes.clear();
    // The theme is set before the colours, since a theme in the table would overwrite them. The
    // values are all different, so two properties saved under each other's keys would show up.
    tree->setTheme(9);
    tree->setIncrementalScrollBarHeight(3);
    tree->setFocusRectColor(0x010203);
    tree->setBackColorSelected1(0x040506);
    tree->setBackColorSelected2(0x070809);
    tree->setBorderColor(0x0A0B0C);
    tree->setBorderColorDisabled(0x0D0E0F);
    tree->setForeColorSelected(0x101112);
    tree->setForeColor(0x131415);
    tree->setShowHorizontalScrollbar(true);
    tree->setEnabledProperty(false);
    plat::forms::FontRef font = plat::forms::StdFont::create(QStringLiteral("Verdana"), 11.25f);
    font->setItalic(true);
    tree->setFont(font);
    plat::Surface pixels(3, 2);
    pixels.setPixel(1, 1, 0xFF00FF00u);
    tree->setBackGroundPicture(plat::forms::StdPicture::fromSurface(pixels));
    // Each setter reports once, in call order, and setEnabledProperty reports under the name
    // "Enabled".
    EXPECT_EQ(changes, (std::vector<std::string>{"Theme", "IncrementalScrollBarHeight", "FocusRectColor", "BackColorSelected1",
                                                 "BackColorSelected2", "BorderColor", "BorderColorDisabled", "ForeColorSelected",
                                                 "ForeColor", "ShowHorizontalScrollbar", "Enabled", "Font", "BackGroundPicture"}));
    plat::forms::PropertyBag saved;
    tree->WriteProperties(saved);
    // Added to the bag by hand, to show that the control carries this key from the loaded data
    // into the next save.
    saved.WriteProperty(QStringLiteral("DisplayHorizontalScrollbar"), true);

    ASSERT_TRUE(place(saved));
    EXPECT_EQ(tree->Theme(), 9);
    EXPECT_EQ(tree->IncrementalScrollBarHeight(), 3);
    EXPECT_EQ(coloursOf(*tree), (Colours{0x0A0B0C, 0x010203, 0x040506, 0x070809, 0x0D0E0F}));
    EXPECT_EQ(tree->ForeColorSelected(), 0x101112u);
    EXPECT_EQ(tree->ForeColor(), 0x131415u);
    EXPECT_TRUE(tree->ShowHorizontalScrollbar());
    EXPECT_FALSE(tree->EnabledProperty());
    ASSERT_TRUE(tree->Font());
    EXPECT_EQ(tree->Font()->Name(), QStringLiteral("Verdana"));
    EXPECT_TRUE(tree->Font()->Italic());
    ASSERT_TRUE(tree->BackGroundPicture());
    EXPECT_EQ(tree->BackGroundPicture()->pixels().pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    plat::forms::PropertyBag again;
    tree->WriteProperties(again);
    // The variable and the default are both false, so true can only come from the saved key.
    bool display = false;
    again.ReadProperty(QStringLiteral("DisplayHorizontalScrollbar"), display, false);
    EXPECT_TRUE(display) << "kept only to be saved again";

    // Loading applies no theme: theme 4 keeps the keys' default colours.
    plat::forms::PropertyBag theme4;
    theme4.WriteProperty(QStringLiteral("Theme"), int32_t(4));
    ASSERT_TRUE(place(theme4));
    EXPECT_EQ(tree->Theme(), 4);
    EXPECT_EQ(coloursOf(*tree), (Colours{0xDBC9BA, 0xEAB47E, 0xFFFFFF, 0xE5E5E5, 0xC0C0C0}));
}

// Painting draws each row in a styled copy of the font: the host's font is
// what it set, also when saved after a repaint.
TEST_F(TreeFixture, PaintingLeavesTheHostsFontAsSet)
{
    ASSERT_TRUE(place());
    const plat::forms::FontRef font = plat::forms::StdFont::create(QStringLiteral("Tahoma"), 9.0f);
    tree->setFont(font);
    // All four style flags are on, so any style written to the shared font instead of the row's
    // copy would be seen below.
    const auto bold = tree->Nodes()->AddNode(QStringLiteral("bold"), QStringLiteral("b"), 0, true, true, true, true);
    tree->RefreshData();
    EXPECT_EQ(tree->Font(), font);
    EXPECT_FALSE(font->Bold() || font->Italic() || font->Underline() || font->Strikethrough());
    ASSERT_TRUE(bold->NodeFont);
    EXPECT_TRUE(bold->NodeFont->Bold() && bold->NodeFont->Strikethrough()) << "the row's own font carries its style";
    plat::forms::PropertyBag saved;
    tree->WriteProperties(saved);
    plat::forms::FontRef written;
    // The default is null, so a font here proves that the key was really saved.
    saved.ReadProperty(QStringLiteral("Font"), written, nullptr);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->Bold());
}

// Under theme 2 the selected row's outline has FocusRectColor, and the
// host's ForeColor stays what it set.
TEST_F(TreeFixture, PaintingLeavesTheHostsForeColorAsSet)
{
    ASSERT_TRUE(place());
    tree->setForeColor(0x00336699);
    tree->Nodes()->AddNode(QStringLiteral("one"), QStringLiteral("1"));
    tree->RefreshData();
    // Nothing was selected by hand, so this confirms that there is a selected row and that its
    // outline was part of the painting.
    ASSERT_TRUE(tree->SelectedNode());
    EXPECT_EQ(tree->ForeColor(), 0x00336699u);
    plat::forms::PropertyBag saved;
    tree->WriteProperties(saved);
    plat::forms::OleColor written = 0;
    saved.ReadProperty(QStringLiteral("ForeColor"), written, plat::forms::OleColor(0));
    EXPECT_EQ(written, 0x00336699u);
}

TEST_F(TreeFixture, InDesignModeTheControlHasNoScrollBars)
{
    // The last argument turns on design mode. Forty rows in a height of 80 would need a vertical
    // bar at run time; here scrollBars() is null, so callers must test it before use, while the
    // layout still reaches row 40.
    ASSERT_TRUE(place({}, 240, 80, true));
    for (int i = 0; i < 40; ++i)
        tree->Nodes()->AddNode(QStringLiteral("row %1").arg(i), QString::number(i));
    tree->RefreshData();
    EXPECT_FALSE(tree->scrollBars());
    EXPECT_FALSE(plat::GetWindowLongPtr(tree->hWnd(), plat::GWL_STYLE) & (plat::WS_VSCROLL | plat::WS_HSCROLL));
    EXPECT_EQ(tree->lastRow(), 40);
}
