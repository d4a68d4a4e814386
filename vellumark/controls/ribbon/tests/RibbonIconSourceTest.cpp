// Where the icons of buttons and tab buttons come from: a host control that
// offers a picture (picture box, image, alpha image), or the image list
// control by image number and list key. The icon handles taken from the
// list are freed once the pieces hold the pictures.

#include "RibbonFixture.h"

#include "platform/forms/Image.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/StdPicture.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"

using namespace ribbon_fixture;

namespace ribbon_icon_source_test {

// Gives only what load needs to place a control on the form; the picture is set later through the
// live control, because the definition carries none.
plat::forms::ControlDefinition hostControl(const char* className, const char* name)
{
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(className);
    c.name = QString::fromLatin1(name);
    c.width = c.height = 480;
    return c;
}

// Takes 0xRRGGBB and forces the alpha to 255, so the picture is fully opaque. GetPixel reports a
// COLORREF with the bytes the other way round: 0x2F7FC8 put in here reads back as 0xC87F2F.
plat::forms::PictureRef solidPicture(uint32_t rgb) { return plat::forms::StdPicture::fromSurface(plat::Surface(32, 32, 0xFF000000u | rgb)); }

// The colour (COLORREF) in the middle of an icon piece; -1 for an empty piece.
int32_t iconColour(const vellumark::RibbonSprites& pieces, Sprite p, int k)
{
    // A piece that isn't a ZIDurirIdodi gives -2, so a missing or mistyped piece can't pass for
    // the -1 expected of an empty one.
    auto* icon = pieces.as<vellumark::ZIDurirIdodi>(p, k);
    if (!icon)
        return -2;
    int32_t alpha = 0;
    const vellumark::c32bppDIB& dib = *icon->dibClass();
    // A 32 x 32 picture is read at (16, 16), away from edges that scaling could blend. The alpha
    // is fetched because the call asks for it, and isn't checked.
    return dib.GetPixel(dib.Width() / 2, dib.Height() / 2, alpha);
}

// Live icons among the handles made since `from` (handles are never reused).
int liveIconsSince(plat::HGDIOBJ from)
{
    // The brush is made only to learn the next handle value and is deleted at once. It closes the
    // range, so the loop visits the handles from `from` up to but not including `to`; those that
    // no longer name an icon add 0.
    const plat::HGDIOBJ to = plat::CreateSolidBrush(0);
    plat::DeleteObject(to);
    int live = 0;
    for (plat::HGDIOBJ h = from; h < to; ++h)
        live += plat::GetIconPicture(h).isNull() ? 0 : 1;
    return live;
}

// A list of 32 x 32 images, one colour each (COLORREF).
void addList(vellumark::USImageList& control, const QString& key, std::initializer_list<uint32_t> colours)
{
    auto list = control.ImageLists()->Add(32, 32, key);
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
    // short list.
    ASSERT_TRUE(list);
    for (uint32_t colour : colours) {
        vellumark::c32bppDIB dib;
        ASSERT_TRUE(dib.InitializeDIB(32, 32));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                dib.SetPixel(x, y, colour, 255);
        // Entries are numbered from 1 in the order they are added, so the third colour becomes
        // image 3.
        ASSERT_TRUE(list->Images()->AddImageEntry(dib, {}, {}, {}, true, 1));
    }
}

} // namespace ribbon_icon_source_test

using namespace ribbon_icon_source_test;

TEST_F(RibbonTest, IconsFromAnyControlOfferingAPicture)
{
    ASSERT_TRUE(load({}, {hostControl("VB.Image", "imgFonte"), hostControl("VB.PictureBox", "picFonte"),
                          hostControl(vellumark::ZIDurirIdodi::ClassName, "aliFonte"), hostControl("VB.Label", "lblFonte")}));
    auto* image = form->control<plat::forms::Image>(QStringLiteral("imgFonte"));
    auto* box = form->control<plat::forms::PictureBox>(QStringLiteral("picFonte"));
    auto* alpha = form->control<vellumark::ZIDurirIdodi>(QStringLiteral("aliFonte"));
    ASSERT_TRUE(image && box && alpha);
    image->setPicture(solidPicture(0x2F7FC8));
    box->setPicture(solidPicture(0x20A040));
    ASSERT_TRUE(alpha->LoadImage_FromStdPicture(solidPicture(0xC03020)));
    ribbon->AddTab(0, QStringLiteral("Principal"));
    ribbon->AddCat(0, 0, QStringLiteral("Arquivos"));
    plat::forms::Control* label = form->control(QStringLiteral("lblFonte"));
    const struct {
        plat::forms::Control* holder;
        // The label has no picture to offer and the null holder names no control; both must leave
        // a valid but empty piece, hence -1 and not -2.
        int32_t colour; // COLORREF
    } cases[] = {{image, 0xC87F2F}, {box, 0x40A020}, {alpha, 0x2030C0}, {label, -1}, {nullptr, -1}};
    // Button pieces count from 1, as piece 0 is the template: the button with Index i shows on
    // piece i + 1. Tab button pieces count from 0.
    for (int16_t i = 0; i < 5; ++i)
        ribbon->AddButton(i, 0, QStringLiteral("B%1").arg(i), cases[i].holder);
    ribbon->AddTabButton(0, alpha, 0, QStringLiteral("Ajuda"));
    ribbon->Refresh();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(iconColour(P(), Sprite::Button_Icon, k + 1), cases[k].colour) << "button " << k;
    EXPECT_EQ(iconColour(P(), Sprite::TabButon_Icon, 0), 0x2030C0);
}

TEST_F(RibbonTest, IconsFromTheImageListByNumberAndKeyFreeTheirHandles)
{
    plat::forms::PropertyBag bag;
    // The ribbon is given the list control by name and finds it on the form while loading; the
    // ASSERT_EQ on ImageList() below confirms the link before any icon is judged.
    bag.WriteProperty(QStringLiteral("ImageList"), QStringLiteral("USImageList1"));
    ASSERT_TRUE(load(bag, {hostControl(vellumark::USImageList::ClassName, "USImageList1")}));
    auto* lists = form->control<vellumark::USImageList>(QStringLiteral("USImageList1"));
    ASSERT_TRUE(lists);
    addList(*lists, QStringLiteral("primeira"), {0x000010, 0x000020, 0x000030});
    // The second list uses the blue byte where the first uses the red one, so a colour tells both
    // the list and the image number it came from.
    addList(*lists, QStringLiteral("icones"), {0x100000, 0x200000, 0x300000});
    ASSERT_EQ(ribbon->ImageList(), lists);
    ribbon->AddTab(0, QStringLiteral("Principal"));
    ribbon->AddCat(0, 0, QStringLiteral("Arquivos"));
    ribbon->AddButton(0, 0, QStringLiteral("Primeira"));       // image 1
    // An explicit image number beats the one derived from the Index: Index 1 alone would give
    // image 2. Without a number it is Index + 1, so Index 5 asks for image 6 of a list of three.
    ribbon->AddButton(1, 0, QStringLiteral("Terceira"), nullptr, 3);
    ribbon->AddButton(5, 0, QStringLiteral("Sexta"));          // image 6: none
    ribbon->AddTabButton(0, nullptr, 2, QStringLiteral("Ajuda"));

    const struct {
        const char* key;
        int32_t first, third, tab;
    } cases[] = {{"", 0x000010, 0x000030, 0x000020}, {"icones", 0x100000, 0x300000, 0x200000}, {"nenhuma", -1, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The same ribbon goes through the keys in turn, so each Refresh has to replace the icons
        // of the pass before. The key that names no list comes last and shows that old pictures
        // are removed, not left standing.
        ribbon->setImageListKey(QString::fromLatin1(c.key));
        // Marks the first handle value that counts for this pass. It must be taken before Refresh,
        // or icons made there would fall outside the range.
        const plat::HGDIOBJ before = plat::CreateSolidBrush(0);
        plat::DeleteObject(before);
        ribbon->Refresh();
        EXPECT_EQ(iconColour(P(), Sprite::Button_Icon, 1), c.first);
        EXPECT_EQ(iconColour(P(), Sprite::Button_Icon, 2), c.third);
        EXPECT_EQ(iconColour(P(), Sprite::Button_Icon, 3), -1) << "an image number past the list";
        EXPECT_EQ(iconColour(P(), Sprite::TabButon_Icon, 0), c.tab);
        // Each resize lays the tab buttons out again, their icons reloaded.
        for (int32_t width : {12000, 9000, 14310})
            ribbon->Extender().setWidth(width);
        plat::DoEvents();
        EXPECT_EQ(iconColour(P(), Sprite::TabButon_Icon, 0), c.tab);
        // Covers the handles of the Refresh and of the three resizes together, so one icon left
        // over from any of them fails the check.
        EXPECT_EQ(liveIconsSince(before), 0);
    }
}
