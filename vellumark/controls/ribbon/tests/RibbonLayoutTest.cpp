// Geometry of the band, the buttons, the tab row and the tab buttons, from
// given caption sizes (the layer's fonts measure otherwise) and from the
// captions as the labels measure them.

#include "RibbonFixture.h"

#include "platform/forms/Label.h"

using namespace ribbon_fixture;

namespace ribbon_layout_test {

// The third argument of WriteProperty is the property's default. These settings are read when the
// ribbon loads, so a test that needs others has to load again.
plat::forms::PropertyBag withTheme(int32_t theme, bool buttonCenter = true)
{
    plat::forms::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Theme"), theme, 2);
    bag.WriteProperty(QStringLiteral("ButtonCenter"), buttonCenter, false);
    return bag;
}

// One expected piece: k is its number within the kind, and the positions are in twips.
struct Expect {
    Sprite piece;
    int k;
    float left, top, width;
};

} // namespace ribbon_layout_test

using namespace ribbon_layout_test;

// A's centre is as wide as its button, 1410 + 90 = 1500, with the caption centred in it: 180 +
// (1500 - 900) / 2 = 480. B's centre follows its caption plus the launcher, 1200 + 225 = 1425,
// since its button needs only 600. The 60 wide edges then put B's right edge at 1800 + 1425 =
// 3225.
TEST_F(RibbonTest, TwoCategoriesLayOutAsTheWorkedExample)
{
    ASSERT_TRUE(load(withTheme(0)));
    // A: no launcher, caption 900, one button 1500 wide; B: launcher, caption 1200, one button 600 wide.
    measureCaptions({{QStringLiteral("A"), {900, 195}}, {QStringLiteral("B"), {1200, 195}}, {QStringLiteral("a1"), {1410, 195}},
                     {QStringLiteral("b1"), {510, 195}}});
    ribbon->AddTab(0, QStringLiteral("T"));
    ribbon->AddCat(1, 0, QStringLiteral("A"), false);
    ribbon->AddCat(2, 0, QStringLiteral("B"), true);
    // Tab 9 doesn't exist, so this category must neither get pieces nor take up room in the band.
    ribbon->AddCat(3, 9, QStringLiteral("other tab"), true);
    ribbon->AddButton(0, 1, QStringLiteral("a1"));
    ribbon->AddButton(1, 2, QStringLiteral("b1"));
    ribbon->Refresh();
    const Expect rows[] = {
        {Sprite::Cat_Left_off, 0, 120, 390, 60},    {Sprite::Cat_Center_off, 0, 180, 390, 1500}, {Sprite::Cat_Caption, 0, 480, 1440, 900},
        {Sprite::Cat_Right_off, 0, 1680, 390, 60},  {Sprite::Cat_Left_off, 1, 1740, 390, 60},    {Sprite::Cat_Center_off, 1, 1800, 390, 1425},
        {Sprite::Cat_Caption, 1, 1800, 1440, 1200}, {Sprite::Cat_Right_off, 1, 3225, 390, 60},   {Sprite::Cat_Dlg, 1, 3015, 1425, 225},
        {Sprite::CatMouse, 1, 2975, 1425, 225},     {Sprite::Cat_Center_on, 1, 1800, 390, 1425}, {Sprite::ButMouse, 1, 180, 450, 1500},
        {Sprite::ButMouse, 2, 1800, 450, 600},
    };
    for (const Expect& e : rows) {
        SCOPED_TRACE(vellumark::spriteName(e.piece).toStdString() + "(" + std::to_string(e.k) + ")");
        EXPECT_FLOAT_EQ(P().left(e.piece, e.k), e.left);
        EXPECT_FLOAT_EQ(P().top(e.piece, e.k), e.top);
        EXPECT_FLOAT_EQ(P().width(e.piece, e.k), e.width);
    }
    EXPECT_EQ(P().highest(Sprite::CatMouse), 1) << "categories of other tabs have no pieces";
    EXPECT_TRUE(shown(Sprite::Cat_Dlg, 1));
    EXPECT_FALSE(shown(Sprite::Cat_Dlg, 0));
    EXPECT_FALSE(shown(Sprite::Cat_Center_on, 1));
    // The Tag holds the category's Index as text, here 2, and not its piece number, which is 1.
    EXPECT_EQ(P().at(Sprite::Cat_Caption, 1)->Tag(), QStringLiteral("2"));
    // Running it again gives the same result.
    ribbon->Refresh();
    // The last position in the row would show any offset carried over from the first run.
    EXPECT_FLOAT_EQ(P().left(Sprite::Cat_Right_off, 1), 3225);
}

// The button is 90 wider than the larger of the 480 icon and the caption, and the narrower of the
// two is centred: a 900 caption gives width 990 and icon offset (900 - 480) / 2 = 210, while a 300
// caption gives 570 and caption offset 90.
TEST_F(RibbonTest, ButtonsCentreIconAndCaptionAsTheExamples)
{
    struct Case {
        const char* caption;
        QSizeF size;
        bool glyph, centre;
        float iconTop, captionTop, width, iconOffset, captionOffset, glyphTop;
    };
    // With centring on, icon and caption are centred as one block in the 990 high button: 480 +
    // 195 = 675 leaves 157.5 above, so the icon starts at 450 + 157.5 = 607.5. A glyph moves both
    // up by 48.75. With centring off, the icon stays 90 below the button's top whatever the
    // caption's height. A glyphTop of -1 is a filler that is not compared.
    const Case cases[] = {
        {"one", {900, 195}, false, true, 607.5f, 1087.5f, 990, 210, 0, -1},
        {"two\r\nlines", {600, 390}, false, true, 510, 990, 690, 60, 0, -1},
        {"narrow", {300, 195}, false, true, 607.5f, 1087.5f, 570, 0, 90, -1},
        {"glyph", {900, 195}, true, true, 558.75f, 1038.75f, 990, 210, 0, 1301.25f},
        {"uncentred", {600, 390}, false, false, 540, 1020, 690, 60, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each case loads its own form, because centring is a loaded property; the reset at the
        // end of the loop drops the form before the next load.
        ASSERT_TRUE(load(withTheme(2, c.centre)));
        measureCaptions({{QString::fromLatin1(c.caption), c.size}});
        ribbon->AddTab(0, QStringLiteral("T"));
        ribbon->AddCat(0, 0, QStringLiteral("C"));
        ribbon->AddButton(5, 0, QString::fromLatin1(c.caption), nullptr, 0, c.glyph);
        ribbon->Refresh();
        // Offsets are taken from the middle piece, so the table doesn't depend on where the
        // category starts.
        const float middle = P().left(Sprite::Button_center, 1);
        EXPECT_FLOAT_EQ(P().top(Sprite::ButMouse, 1), 450);
        EXPECT_FLOAT_EQ(P().top(Sprite::Button_Icon, 1), c.iconTop);
        EXPECT_FLOAT_EQ(P().top(Sprite::Button_Caption, 1), c.captionTop);
        EXPECT_FLOAT_EQ(P().width(Sprite::ButMouse, 1), c.width);
        EXPECT_FLOAT_EQ(P().left(Sprite::Button_Icon, 1), middle + c.iconOffset);
        EXPECT_FLOAT_EQ(P().left(Sprite::Button_Caption, 1), middle + c.captionOffset);
        EXPECT_FLOAT_EQ(P().left(Sprite::Button_right, 1), middle + c.width - 90);
        EXPECT_EQ(shown(Sprite::Glip_off, 1), c.glyph);
        if (c.glyph) {
            EXPECT_FLOAT_EQ(P().top(Sprite::Glip_off, 1), c.glyphTop);
        }
        EXPECT_EQ(P().at(Sprite::ButMouse, 1)->Tag(), QStringLiteral("5"));
        EXPECT_TRUE(ribbon->ButtonEnabled(5));
        form.reset();
    }
}

TEST_F(RibbonTest, TabRowAndTabButtonsStandWhereTheExamplesPutThem)
{
    ASSERT_TRUE(load(withTheme(2)));
    measureCaptions({{QStringLiteral("Um"), {600, 195}}, {QStringLiteral("Dois"), {450, 195}}});
    ribbon->AddTab(0, QStringLiteral("Um"));
    ribbon->AddTab(1, QStringLiteral("Dois"));
    ribbon->AddTab(2, QStringLiteral("Um"));
    ribbon->AddTabButton(7);
    ribbon->Refresh();
    // The table below is built on edges 75 wide, so the test stops here if the picture has another
    // width. Tab 0 then spans 75 + 600 + 75 = 750, and tab 1 starts at 240 + 750 = 990.
    ASSERT_FLOAT_EQ(P().width(Sprite::Tab_left, 0), 75);
    const Expect tabs[] = {
        {Sprite::Tab_left, 0, 240, 0, 75},    {Sprite::Tab_center, 0, 315, 0, 600}, {Sprite::Tab_caption, 0, 315, 60, 600},
        {Sprite::Tab_right, 0, 915, 0, 75},   {Sprite::TabMouse, 0, 240, 0, 750},   {Sprite::Tab_left, 1, 990, 0, 75},
        {Sprite::Tab_center, 1, 1065, 0, 450}, {Sprite::Tab_left, 2, 1590, 0, 75},  {Sprite::TabButon, 0, 13900, 10, 330},
        {Sprite::TabButon_Icon, 0, 13945, 47.5f, 240},
    };
    for (const Expect& e : tabs) {
        SCOPED_TRACE(vellumark::spriteName(e.piece).toStdString() + "(" + std::to_string(e.k) + ")");
        EXPECT_FLOAT_EQ(P().left(e.piece, e.k), e.left);
        EXPECT_FLOAT_EQ(P().top(e.piece, e.k), e.top);
        EXPECT_FLOAT_EQ(P().width(e.piece, e.k), e.width);
    }
    // The first tab is active after the first layout: only it shows a frame, and its caption takes
    // the selected colour.
    EXPECT_TRUE(shown(Sprite::Tab_center, 0));
    EXPECT_FALSE(shown(Sprite::Tab_center, 1));
    auto* active = P().as<plat::forms::Label>(Sprite::Tab_caption, 0);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->ForeColor(), ribbon->ForeColorTabSelected());

    ribbon->AddTabButton(8);
    ribbon->Refresh();
    // A second button moves the first one 330 to the left, from 13900 to 13570, and stands 340 to
    // the right of it, at 13910.
    EXPECT_FLOAT_EQ(P().left(Sprite::TabButon, 0), 13570);
    EXPECT_FLOAT_EQ(P().left(Sprite::TabButon, 1), 13910);
    // A narrower ribbon moves them with its right edge at once.
    form->Move(0, 0, 9000, 4500);
    // No Refresh is called here; the move to the new width has to come from the resize itself.
    plat::DoEvents();
    // The last button keeps its distance of 400 from the right edge.
    EXPECT_FLOAT_EQ(P().left(Sprite::TabButon, 1), 9000 - 400);
    EXPECT_FLOAT_EQ(P().left(Sprite::BarraRight, 0), 9000 - P().width(Sprite::BarraRight, 0));
    // Clear leaves the tab buttons' pieces; the next layout takes them out of view.
    ribbon->Clear();
    ribbon->Refresh();
    EXPECT_FALSE(shown(Sprite::TabButon, 0));
    EXPECT_FALSE(shown(Sprite::ButTabMouse, 0));
}

TEST_F(RibbonTest, WithoutTabsTheContentMovesUp)
{
    plat::forms::PropertyBag bag = withTheme(0);
    // Loaded with the tab row off, the category frames and buttons stand 340 higher than with it
    // on in the same theme: 390 becomes 50 and 450 becomes 110. The category captions rise by 350,
    // from 1440 to 1090.
    bag.WriteProperty(QStringLiteral("ShowTabs"), false, true);
    std::vector<plat::forms::ControlDefinition> images;
    plat::forms::ControlDefinition img;
    img.className = QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName);
    img.name = QStringLiteral("img");
    // The images form a control array inside the ribbon, so their positions can be compared
    // directly with those of the ribbon's pieces.
    img.container = QStringLiteral("USRibbonEx");
    img.width = img.height = 480;
    for (int i = 0; i < 3; ++i) {
        img.index = i;
        images.push_back(img);
    }
    ASSERT_TRUE(load(bag, images));
    measureCaptions({});
    fillMainWindow(*ribbon);
    ribbon->Refresh();
    EXPECT_EQ(ribbon->Extender().Height(), 1400);
    EXPECT_FLOAT_EQ(P().top(Sprite::BarraCenter, 0), -730);
    EXPECT_FLOAT_EQ(P().top(Sprite::Cat_Left_off, 0), 50);
    EXPECT_FLOAT_EQ(P().top(Sprite::Cat_Caption, 1), 1090);
    EXPECT_FLOAT_EQ(P().left(Sprite::Cat_Left_off, 0), 90);
    EXPECT_FLOAT_EQ(P().top(Sprite::ButMouse, 1), 110);
    EXPECT_EQ(P().highest(Sprite::TabMouse), 0);
    EXPECT_FALSE(shown(Sprite::Tab_center, 0)) << "no tab frame shows without the tab row";
    std::vector<plat::forms::Control*> bound;
    for (int i = 0; i < 3; ++i)
        bound.push_back(form->control(QStringLiteral("img"), i));
    ribbon->BindPictureArray(bound);
    EXPECT_EQ(bound[1]->Top(), 180);
    // Array elements count from 0 and button pieces from 1, so element 1 goes where the icon of
    // the second button stands.
    EXPECT_EQ(bound[1]->Left(), ribbon->pieces().at(Sprite::Button_Icon, 2)->Left());
    EXPECT_TRUE(bound[2]->Visible());
}

TEST_F(RibbonTest, MeasuredCaptionsSizeTheirPieces)
{
    ASSERT_TRUE(load(withTheme(2)));
    fillMainWindow(*ribbon);
    std::vector<plat::forms::Control*> none;
    ribbon->BindPictureArray(none); // runs the first Refresh
    // The measurements below mean nothing before a layout has run, so the test stops here without
    // one.
    ASSERT_TRUE(ribbon->items().LaidOut);
    ASSERT_EQ(P().highest(Sprite::ButMouse), 12);
    auto* two = P().as<plat::forms::Label>(Sprite::Button_Caption, 2);
    auto* one = P().as<plat::forms::Label>(Sprite::Button_Caption, 1);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->Caption(), QStringLiteral("Adicionar\r\nVários"));
    // Font metrics differ between systems, so two lines need only be more than one and a half
    // times as high as one.
    EXPECT_GT(two->Height(), one->Height() * 3 / 2) << "two lines";
    for (int p = 1; p <= 12; ++p) {
        SCOPED_TRACE(p);
        const float caption = P().width(Sprite::Button_Caption, p);
        EXPECT_GT(caption, 0);
        // Checks the rule and not fixed numbers, since the caption's width comes from the font: a
        // caption narrower than the 480 icon still gives 570.
        EXPECT_FLOAT_EQ(P().width(Sprite::ButMouse, p), 90 + std::max(480.0f, caption));
        // Neighbours with equal Tags belong to one category and stand edge to edge. Where the Tag
        // changes, the category frames lie between the buttons, so that pair is left out.
        if (p > 1 && P().at(Sprite::Button_center, p)->Tag() == P().at(Sprite::Button_center, p - 1)->Tag()) {
            EXPECT_FLOAT_EQ(P().left(Sprite::ButMouse, p), P().left(Sprite::ButMouse, p - 1) + P().width(Sprite::ButMouse, p - 1));
        }
    }
    // Each category abuts the previous one.
    for (int k = 1; k < 5; ++k)
        EXPECT_FLOAT_EQ(P().left(Sprite::Cat_Left_off, k), P().left(Sprite::Cat_Right_off, k - 1) + P().width(Sprite::Cat_Right_off, k));
}
