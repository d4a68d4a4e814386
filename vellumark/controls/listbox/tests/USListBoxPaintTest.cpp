// The list as it is painted (themes, bands, selection band and focus frame,
// separators, icons) and its saved properties.

#include <QDir>

#include "ListFixture.h"
#include "platform/forms/StdPicture.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"

using vellumark::USListBox;

namespace {

// Checks the list by reading pixels back from the form's image. Row n covers y from n * 21 to n *
// 21 + 20, which is where the coordinates in these tests come from.
class ListPaint : public listtest::ListFixture {
protected:
    // The pixel at (x, y) of the list, 0xRRGGBB.
    uint32_t at(const QImage& image, int x, int y) const
    {
        // The image shows the whole form, so the list's own corner has to be added. The mask drops
        // the alpha byte.
        const auto box = list->pixelBox();
        return image.pixel(box.left + x, box.top + y) & 0xFFFFFFu;
    }
    void keep(const QImage& image, const QString& name) const
    {
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            image.save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/") + name);
    }
    // Allows a difference of 4 in each channel. It is meant for gradients, where a sample a few
    // pixels in from the end is already slightly off the end colour.
    static bool close(uint32_t a, uint32_t b)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4)
                return false;
        return true;
    }
    // The list's colours keep red in the low byte, while image pixels have it in the high one.
    // 0x123456 becomes 0x563412.
    static uint32_t rgb(uint32_t bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }
};

TEST_F(ListPaint, ThemesColourTheBorderTheBandsAndTheSelection)
{
    ASSERT_TRUE(place());
    fill(6);
    // Runs through the seven presets on one list, so each theme must also replace what the
    // previous one set.
    for (int theme = 0; theme <= 6; ++theme) {
        SCOPED_TRACE(theme);
        list->setTheme(theme);
        const vellumark::ListBoxLook* look = vellumark::ListBoxPreset(theme);
        ASSERT_TRUE(look);
        EXPECT_EQ(list->ForeColorSelected(), look->ForeColor);
        EXPECT_EQ(list->ItemSelectedBackColor(), look->ItemSelectedColor1);
        list->setListIndex(1);
        plat::DoEvents();
        const QImage image = shot();
        keep(image, QStringLiteral("list-theme-%1.png").arg(theme));
        // Column 0 is the left border. The other samples are taken at x 150, to the right of the
        // short item texts, where just the background shows.
        EXPECT_EQ(at(image, 0, 30), rgb(look->BorderColor));
        EXPECT_EQ(at(image, 150, 5), 0xFBFBFBu);  // bands on row positions 0, 2, 4 ...
        EXPECT_EQ(at(image, 150, 47), 0xFBFBFBu);
        EXPECT_EQ(at(image, 150, 68), 0xFFFFFFu); // ... not on 1, 3, 5
        // Row 1 covers y 21 to 41. The frame is at 23, so the gradient is sampled just inside it,
        // at 24 and at 39.
        EXPECT_TRUE(close(at(image, 150, 21 + 3), rgb(look->ItemSelectedColor1)));  // the band's top
        EXPECT_TRUE(close(at(image, 150, 42 - 3), rgb(look->ItemSelectedColor2)));  // and bottom
        EXPECT_EQ(at(image, 150, 21 + 2), rgb(look->ItemSelectedBorderColor));      // the frame
    }
    // Any other theme value: a border and a repaint, no colour changes.
    const auto before = list->BorderColor();
    list->setTheme(7);
    EXPECT_EQ(list->BorderColor(), before);
    EXPECT_EQ(list->BorderStyle(), 1);
}

TEST_F(ListPaint, SelectionSpansSeparatorsAndIcons)
{
    ASSERT_TRUE(place());
    // With one flat colour the band's edges can be tested by exact equality instead of close().
    list->setTheme(3); // a flat selection colour
    list->setSelectMode(vellumark::Multiple);
    const uint32_t green = 0x00C000u;
    // Six rows fit in the eight visible, so the band covers columns 2 to 197 of 200. Twenty rows
    // bring up the 17-pixel scroll bar, and the band then ends at column 181.
    const struct {
        int count;
        int right; // first column past the band
    } cases[] = {{6, 198}, {20, 200 - 17 - 1}};
    for (const auto& c : cases) {
        list->Clear();
        fill(c.count);
        list->setItemSelected(1, true);
        list->Refresh();
        plat::DoEvents();
        const QImage image = shot();
        keep(image, QStringLiteral("list-span-%1.png").arg(c.count));
        SCOPED_TRACE(c.count);
        EXPECT_NE(at(image, 1, 30), green);
        EXPECT_EQ(at(image, 2, 30), green);
        EXPECT_EQ(at(image, c.right - 1, 30), green);
        EXPECT_NE(at(image, c.right, 30), green);
        // In height the band covers y 23 to 40 of row 1, leaving two pixels free above and one
        // below.
        EXPECT_EQ(at(image, 50, 21 + 2), green);  // top + 2
        EXPECT_NE(at(image, 50, 21 + 1), green);
        EXPECT_EQ(at(image, 50, 42 - 2), green);  // bottom - 1 exclusive
        EXPECT_NE(at(image, 50, 42 - 1), green);
    }

    // Separators: left out next to a marked row unless the row above is disabled.
    const uint32_t separator = 0xB3CEF2u;
    // Only an enabled, marked row above takes the line away. In the third case row 2 is marked but
    // disabled, and the line is drawn.
    const struct {
        bool aboveMarked;
        bool aboveEnabled;
        bool drawn;
    } separators[] = {{false, true, true}, {true, true, false}, {true, false, true}, {false, false, true}};
    list->setTheme(2);
    for (const auto& s : separators) {
        list->Clear();
        fill(6);
        list->setItemSeparatorLine(3, true);
        list->setItemSeparatorLine(0, true);
        list->setItemEnabled(2, s.aboveEnabled);
        list->setItemSelected(2, s.aboveMarked);
        list->Refresh();
        plat::DoEvents();
        const QImage image = shot();
        // y 63 is the top pixel row of row 3 (3 * 21), and the line starts at x 5, so x 4 must
        // stay clear.
        EXPECT_EQ(at(image, 5, 63) == separator, s.drawn) << s.aboveMarked << s.aboveEnabled;
        EXPECT_NE(at(image, 4, 63), separator);
        EXPECT_NE(at(image, 5, 0), separator); // never above the first item
    }

    // A bound image list: the icon at (3, 23) on row 1, the text from x 21.
    auto* images = dynamic_cast<vellumark::USImageList*>(
        form->ControlsAdd(QString::fromLatin1(vellumark::USImageList::ClassName), QStringLiteral("USImageList1")));
    ASSERT_TRUE(images);
    auto strip = images->ImageLists()->Add(16, 16, QStringLiteral("Key"));
    ASSERT_TRUE(strip);
    // A plain red 16 by 16 image, easy to find by colour. It is the strip's one image, and
    // setItemIcon() below reaches it as 1, so icons are counted from 1.
    strip->Images()->AddImage_fromStdPicture(plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFFFF0000u)));
    list->Clear();
    fill(3);
    list->setItemIcon(1, 1);
    list->SetUSImageList(list->surfaceBox()); // a picture box: nothing changes
    list->SetUSImageList(images);
    list->Refresh();
    plat::DoEvents();
    const QImage image = shot();
    keep(image, QStringLiteral("list-icons.png"));
    EXPECT_EQ(at(image, 3, 23), 0xFF0000u);
    // The icon's last pixel: 16 pixels from (3, 23) end at (18, 38). Together with the first
    // corner and the pixel to its left, this fixes its place and size.
    EXPECT_EQ(at(image, 18, 38), 0xFF0000u);
    EXPECT_NE(at(image, 2, 23), 0xFF0000u);
    EXPECT_NE(at(image, 3, 44), 0xFF0000u); // row 2 has no icon
    EXPECT_EQ(list->textRects()[1].left + 1, 21);
}

// Each colour byte moves to the high half of a 16-bit channel, with red taken from the low byte:
// 0x123456 gives 0x5600, 0x3400, 0x1200. Values above 0xFFFFFF, system colours included, give
// black, so such colours have to go through SysColorToRGB() first.
TEST(ListColours, VertexColoursAndSystemColours)
{
    const struct {
        int64_t colour;
        vellumark::VertexRGB vertex;
    } cases[] = {
        {0x000000, {0, 0, 0}},
        {0x123456, {0x5600, 0x3400, 0x1200}},
        {0xFFFFFF, {0xFF00, 0xFF00, 0xFF00}},
        {0x1000000, {0, 0, 0}},
        {0x80000005LL, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vellumark::ColorToVertexRGB(c.colour), c.vertex) << std::hex << c.colour;
    EXPECT_EQ(vellumark::SysColorToRGB(0x123456u), 0x123456u);
    // The actual system colour depends on the platform, so the test asks just for a plain 24-bit
    // value.
    EXPECT_LT(vellumark::SysColorToRGB(0x80000005u), 0x1000000u);
}

TEST_F(ListPaint, SavedPropertiesRoundTrip)
{
    ASSERT_TRUE(place());
    plat::forms::PropertyBag empty;
    list->WriteProperties(empty);
    EXPECT_EQ(empty.keys(), QStringList{}) << empty.keys().join(QLatin1Char(',')).toStdString();

    plat::forms::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Theme"), int32_t(4));
    bag.WriteProperty(QStringLiteral("BorderColor"), int32_t(0x123456));
    bag.WriteProperty(QStringLiteral("ScrollBarWidth"), int32_t(5));
    bag.WriteProperty(QStringLiteral("SelectMode"), int32_t(1));
    bag.WriteProperty(QStringLiteral("WordWrap"), true);
    bag.WriteProperty(QStringLiteral("Enabled"), false);
    // VisibleRows follows from the layout and is not a saved property: it is missing from the keys
    // written back below.
    bag.WriteProperty(QStringLiteral("VisibleRows"), int32_t(3));
    form.reset();
    ASSERT_TRUE(place(bag));
    EXPECT_EQ(list->Theme(), 4);
    EXPECT_EQ(list->BorderColor(), 0x123456u); // the theme is not applied on loading
    EXPECT_EQ(list->ScrollBarWidth(), 5);      // nor is anything clamped
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->TopIndex(), -1);
    EXPECT_FALSE(list->Enabled());
    plat::forms::PropertyBag again;
    list->WriteProperties(again);
    QStringList keys = again.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("BorderColor"), QStringLiteral("Enabled"), QStringLiteral("ScrollBarWidth"),
                                 QStringLiteral("SelectMode"), QStringLiteral("Theme"), QStringLiteral("WordWrap")}));

    // ScrollBarWidth is clamped when assigned, and does not size the bar.
    const int barWidth = list->bar()->Width();
    // Assigned values are held between 9 and 100. The 5 that was kept on loading becomes 9 when
    // assigned.
    const struct {
        int assign;
        int stored;
    } widths[] = {{5, 9}, {40, 40}, {150, 100}};
    for (const auto& w : widths) {
        list->setScrollBarWidth(w.assign);
        EXPECT_EQ(list->ScrollBarWidth(), w.stored) << w.assign;
    }
    EXPECT_EQ(list->bar()->Width(), barWidth);
}

// One pixel is set aside for the border, and the remaining 99 hold four whole rows of 21. The list
// shrinks to 4 * 21 + 1 = 85 pixels instead of showing part of a fifth row.
TEST_F(ListPaint, LayoutSnapsToWholeRows)
{
    ASSERT_TRUE(place({}, 200, 100));
    EXPECT_EQ(list->VisibleRows(), 4);
    EXPECT_EQ(list->pixelBox().height(), 85);
}

} // namespace
