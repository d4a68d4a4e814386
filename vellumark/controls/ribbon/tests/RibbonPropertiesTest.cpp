// The ribbon's properties: a new ribbon's values and what it saves, the
// round trip of every key, the theme's caption colour and pictures, and the
// window frame's theme push re-skinning every piece.

#include "RibbonFixture.h"

#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/StdFont.h"
#include "vellumark/controls/form/USForm.h"

using namespace ribbon_fixture;
using plat::forms::PropertyBag;

namespace ribbon_properties_test {

// The store picture the skin gives piece `p` (frames: their _Theme array).
plat::forms::PictureRef storePicture(USRibbon& r, const QString& store, int index)
{
    // The lookup is by control name and array index, and a missing control gives a null reference
    // instead of a crash.
    auto* image = r.control<plat::forms::Image>(store, index);
    return image ? image->Picture() : nullptr;
}

// Reads what a piece shows at the moment. The theme test compares this reference with the one from
// storePicture, so a match means both controls hold the same picture.
plat::forms::PictureRef piecePicture(const USRibbon& r, Sprite p, int k)
{
    auto* image = r.pieces().as<plat::forms::Image>(p, k);
    return image ? image->Picture() : nullptr;
}

} // namespace ribbon_properties_test

using namespace ribbon_properties_test;

TEST_F(RibbonTest, ANewRibbonSavesOnlyTheKeysWithoutDefaults)
{
    ASSERT_TRUE(load());
    // This ribbon is added at run time without a property bag, so the getters below show its
    // starting values, not values read from saved properties.
    auto* fresh = dynamic_cast<USRibbon*>(form->ControlsAdd(QString::fromLatin1(USRibbon::ClassName), QStringLiteral("novo")));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Theme(), 2);
    EXPECT_EQ(fresh->ForeColorCat(), 0u);
    EXPECT_EQ(fresh->ForeColorButton(), 0x8B4215u);
    EXPECT_EQ(fresh->TabOffset(), 240);
    EXPECT_TRUE(fresh->ShowTabs());
    // One expectation covers four switches: a single true among them makes the whole expression
    // true and fails it.
    EXPECT_FALSE(fresh->ButtonCenter() || fresh->ShowButtonFocus() || fresh->ButtonHandPointer() || fresh->TabButtonHandPointer());
    EXPECT_EQ(fresh->Extender().Align(), plat::forms::AlignMode::Top);
    EXPECT_EQ(fresh->items().SkinSet, 2);
    PropertyBag saved;
    fresh->WriteProperties(saved);
    // The three keys appear although nothing was assigned. The other properties still equal their
    // defaults and are therefore left out of the bag.
    EXPECT_EQ(saved.keys(), (QStringList{QStringLiteral("ImageListKey"), QStringLiteral("Font"), QStringLiteral("ForeColorCat")}));
}

TEST_F(RibbonTest, EveryKeyRoundTripsAndTheThemeSetsTheCategoryColour)
{
    PropertyBag bag;
    const plat::forms::FontRef font = plat::forms::StdFont::create(QStringLiteral("Verdana"), 9.75f);
    // No default is passed in these writes, so the bag holds each key whatever its value. The
    // values differ from a new ribbon's, so a property that is not read back shows up below.
    bag.WriteProperty(QStringLiteral("ButtonHandPointer"), true);
    bag.WriteProperty(QStringLiteral("TabButtonHandPointer"), true);
    bag.WriteProperty(QStringLiteral("ShowButtonFocus"), true);
    bag.WriteProperty(QStringLiteral("ShowTabs"), false);
    bag.WriteProperty(QStringLiteral("ImageList"), QStringLiteral("USImageList1"));
    bag.WriteProperty(QStringLiteral("ImageListKey"), QStringLiteral("icones"));
    bag.WriteProperty(QStringLiteral("Font"), font);
    bag.WriteProperty(QStringLiteral("ButtonCenter"), true);
    bag.WriteProperty(QStringLiteral("Theme"), int32_t(3));
    bag.WriteProperty(QStringLiteral("ForeColorCat"), int32_t(12085822));
    bag.WriteProperty(QStringLiteral("ForeColorButton"), int32_t(255));
    bag.WriteProperty(QStringLiteral("ForeColorTabNormal"), int32_t(65280));
    bag.WriteProperty(QStringLiteral("ForeColorTabSelected"), int32_t(16711680));
    bag.WriteProperty(QStringLiteral("TabOffSet"), int16_t(300));
    ASSERT_TRUE(load(bag));
    // The bag asks for 12085822, but it also asks for theme 3, whose category colour is white. The
    // label of category 0 must show the same white as the property.
    EXPECT_EQ(ribbon->ForeColorCat(), 0xFFFFFFu) << "the theme's category colour replaces the saved one";
    EXPECT_EQ(ribbon->pieces().as<plat::forms::Label>(Sprite::Cat_Caption, 0)->ForeColor(), 0xFFFFFFu);
    EXPECT_EQ(ribbon->items().TabColorSelected, 16711680u);
    PropertyBag saved;
    ribbon->WriteProperties(saved);
    // The list is in writing order, not alphabetical, and is compared as a whole, so moving,
    // adding or dropping a key in WriteProperties fails here.
    const QStringList order = {"ButtonHandPointer", "TabButtonHandPointer", "ShowButtonFocus", "ShowTabs", "ImageList",
                               "ImageListKey", "Font", "ButtonCenter", "Theme", "ForeColorCat", "ForeColorButton",
                               "ForeColorTabNormal", "ForeColorTabSelected", "TabOffSet"};
    EXPECT_EQ(saved.keys(), order);
    for (const QString& key : order) {
        // These two cannot be compared as plain values: the theme has replaced the category
        // colour, and the font is an object. Both are checked after the loop.
        if (key == QStringLiteral("ForeColorCat") || key == QStringLiteral("Font"))
            continue;
        EXPECT_EQ(saved.value(key), bag.value(key)) << key.toStdString();
    }
    EXPECT_EQ(saved.readFont(QStringLiteral("Font"), nullptr)->Name(), font->Name());
    EXPECT_EQ(saved.readLong(QStringLiteral("ForeColorCat"), 0), 0xFFFFFF);

    // Assignments: a TabOffset beyond 16 bits keeps the old value; the key is trimmed.
    ribbon->setTabOffset(40000);
    // 40000 is above 32767, the largest signed 16-bit number, so the 300 loaded from the bag
    // stays.
    EXPECT_EQ(ribbon->TabOffset(), 300);
    ribbon->setImageListKey(QStringLiteral("  lista  "));
    EXPECT_EQ(ribbon->ImageListKey(), QStringLiteral("lista"));
}

TEST_F(RibbonTest, ThemesPutTheirSkinOnEveryPieceAndTheFramePushesIt)
{
    plat::forms::ControlDefinition frame;
    frame.className = QString::fromLatin1(vellumark::USForm::ClassName);
    frame.name = QStringLiteral("USForm1");
    ASSERT_TRUE(load({}, {frame}));
    fillMainWindow(*ribbon);
    ribbon->AddCat(9, 0, QStringLiteral("Janela"), true);
    ribbon->Refresh();
    auto* usForm = form->control<vellumark::USForm>(QStringLiteral("USForm1"));
    ASSERT_TRUE(usForm);
    // The frame hands its theme on to other controls with this switch on, so it is set before the
    // first setTheme.
    usForm->setChangeThemeControls(true);
    const QString themeA = QStringLiteral("imgThemeA");
    // Ties a piece to its place in the imgThemeA array, which holds 17 pictures for each skin set.
    // With set 2, Cat_Dlg has k = 3 and must show picture 17 * 2 + 3 = 37.
    struct Skinned {
        Sprite piece;
        int k; // picture base + k
    };
    const Skinned skinned[] = {{Sprite::BarraCenter, 1}, {Sprite::Cat_Dlg, 3}, {Sprite::Cat_Left_off, 5}, {Sprite::Cat_Center_on, 9},
                               {Sprite::Tab_right, 13},  {Sprite::Tab_center_over, 15}};
    // Themes 0 and 1 have skin sets of their own, while 2 and 6 share set 2. Theme 6 differs from
    // 2 here in its white category captions.
    for (int theme : {0, 1, 2, 6}) {
        SCOPED_TRACE(theme);
        // The theme is given to the frame alone. The ribbon's own Theme following it proves the
        // push.
        usForm->setTheme(theme);
        const int set = theme < 2 ? theme : 2;
        EXPECT_EQ(ribbon->Theme(), theme);
        EXPECT_EQ(ribbon->items().SkinSet, set);
        // highest gives the last index in use, so the loop includes it.
        for (const Skinned& s : skinned)
            for (int k = 0; k <= ribbon->pieces().highest(s.piece); ++k)
                EXPECT_EQ(piecePicture(*ribbon, s.piece, k), storePicture(*ribbon, themeA, 17 * set + s.k)) << vellumark::spriteName(s.piece).toStdString() << k;
        // The button stores are separate arrays with one picture per set, so the set number is the
        // index itself.
        for (int k = 0; k <= ribbon->pieces().highest(Sprite::Button_center); ++k)
            EXPECT_EQ(piecePicture(*ribbon, Sprite::Button_center, k), storePicture(*ribbon, QStringLiteral("Button_center_Theme"), set));
        EXPECT_EQ(ribbon->ForeColorCat(), theme >= 3 ? 0xFFFFFFu : 0u);
    }
    // A caption of one end piece takes its picture's size.
    EXPECT_FLOAT_EQ(ribbon->pieces().width(Sprite::Tab_left, 0), 75);
    // Themes past 6 put set 0 on the band, categories and tabs and keep the rest.
    ribbon->setForeColorCat(0x123456);
    // The last pushed theme was 6, so the ribbon starts from set 2. The odd colour assigned just
    // before shows that theme 7 leaves the category colour alone.
    ribbon->setTheme(7);
    EXPECT_EQ(ribbon->items().SkinSet, 2);
    EXPECT_EQ(ribbon->ForeColorCat(), 0x123456u);
    // Index 5 is 17 * 0 + 5, the set 0 picture, although SkinSet still says 2. The button frame on
    // the next line keeps its set 2 picture.
    EXPECT_EQ(piecePicture(*ribbon, Sprite::Cat_Left_off, 2), storePicture(*ribbon, themeA, 5));
    EXPECT_EQ(piecePicture(*ribbon, Sprite::Button_left, 3), storePicture(*ribbon, QStringLiteral("Button_left_Theme"), 2));
    // ButtonCenter takes effect at the next layout only.
    EXPECT_FLOAT_EQ(ribbon->pieces().top(Sprite::Button_Icon, 1), 540);
    // The icon's top stays at 540 right after the assignment and moves once Refresh lays the
    // ribbon out again.
    ribbon->setButtonCenter(true);
    EXPECT_FLOAT_EQ(ribbon->pieces().top(Sprite::Button_Icon, 1), 540);
    ribbon->Refresh();
    EXPECT_NE(ribbon->pieces().top(Sprite::Button_Icon, 1), 540);
}
