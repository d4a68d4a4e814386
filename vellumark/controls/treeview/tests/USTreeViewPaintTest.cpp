/*
 * Checks how the tree control lays out and paints its rows, by comparing node rectangles, scroll
 * bar state and single pixels of a rendered image with expected values. A test places a control
 * through TreeFixture, adds nodes and then refreshes or repaints, because ItemRect and the row
 * list are only worth reading once the layout is up to date. Caption heights and widths are
 * measured at run time, so the expected geometry follows the installed font. The helpers in
 * treepainttest supply that measurement and a list of two small pictures.
 */
#include "TreeFixture.h"

#include "platform/forms/ImageList.h"
#include "platform/forms/Painter.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"

using namespace vellumark;
using treetest::Log;
using treetest::TreeFixture;

namespace treepainttest {

// The caption's height as DrawText measures it, and its width as a label does.
int captionHeight(const plat::forms::StdFont& font, const QString& caption)
{
    // The box starts empty and DrawCalcRect only measures, so nothing is drawn on the screen DC;
    // the returned value is the text height.
    plat::forms::paint::Box box;
    return plat::forms::paint::drawText(plat::GetScreenDC(), caption, box, plat::forms::paint::DrawCalcRect, font, 0);
}

// A 16 x 16 picture: opaque `color` with a see-through 2-pixel rim.
plat::forms::PictureRef framedIcon(uint32_t color)
{
    // Only x and y from 2 to 13 are written, a 12 x 12 square. The tests count on the untouched
    // rim staying transparent, so that a corner pixel shows the background behind the picture.
    plat::Surface s(16, 16);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            s.setPixel(x, y, 0xFF000000u | color);
    return plat::forms::StdPicture::fromSurface(std::move(s));
}

std::shared_ptr<plat::forms::ImageList> twoIcons()
{
    // The order matters to the callers: nodes name pictures by an index that starts at 0, so 0 is
    // the red picture and 1 the blue one.
    auto list = std::make_shared<plat::forms::ImageList>();
    list->listImages().Add(framedIcon(0xCC0000));
    list->listImages().Add(framedIcon(0x0000CC));
    return list;
}

} // namespace treepainttest

TEST_F(TreeFixture, RowGeometryFollowsTheMeasuredCaption)
{
    ASSERT_TRUE(place());
    const auto root = tree->Nodes()->AddNode(QStringLiteral("Root &row"), QStringLiteral("r"));
    const auto child = tree->Nodes()->AddNode(QStringLiteral("Child"), QStringLiteral("c"), 0, false, false, false, false, -1, 0, root);
    const auto second = tree->Nodes()->AddNode(QStringLiteral("Second"), QStringLiteral("s"));
    root->Expanded = true;
    tree->RefreshData();
    const plat::forms::StdFont& font = *tree->Font();
    const int ch = treepainttest::captionHeight(font, QStringLiteral("Root &row"));
    ASSERT_GT(ch, 5);
    // The ampersand marks a mnemonic and takes no room in the painted caption, so the width is
    // measured without it.
    const int w = plat::forms::paint::textWidth(font, QStringLiteral("Root row"));
    const int rowHeight = ch + 5;
    // With a caption 13 high, rowHeight is 18: the root spans 5 to 18, and the next tops are 18 +
    // 2 + 5 = 25 and 2 * 20 + 5 = 45. The bottom is rowHeight itself, not top plus rowHeight.
    EXPECT_EQ(root->ItemRect, (plat::RECT{5, 5, 20 + w, rowHeight}));
    EXPECT_EQ(child->ItemRect.left, 20) << "15 pixels per level";
    EXPECT_EQ(child->ItemRect.top, rowHeight + 2 + 5);
    EXPECT_EQ(second->ItemRect.top, 2 * (rowHeight + 2) + 5);
    EXPECT_EQ(tree->rowCount(), 3);
    EXPECT_EQ(tree->lastRow(), 3);
    EXPECT_EQ(tree->maxRowRight(), std::max({root->ItemRect.right, child->ItemRect.right, second->ItemRect.right}));

    // The classic glyph of the expanded root: a black 9 x 9 box with a minus.
    const QImage image = shot();
    // The divisions are integer ones and must stay in this order. For rowHeight 18 this gives (9 +
    // 6) / 2 = 7, so boxTop is 5 + 7 - 7 + 3 = 8. The box then covers y 8 to 16 and x 7 to 15,
    // with the minus through its centre at (11, 12).
    const int boxTop = 5 + ((rowHeight / 2 + (rowHeight - 5) / 2) / 2) - 7 + 3;
    EXPECT_EQ(pixel(image, 7, boxTop), 0x000000u);
    EXPECT_EQ(pixel(image, 15, boxTop + 8), 0x000000u);
    EXPECT_EQ(pixel(image, 11, boxTop + 4), 0x000000u) << "the minus";
    EXPECT_NE(pixel(image, 11, boxTop + 2), 0x000000u) << "no plus";

    // With 16 x 16 pictures every row is at least 16 high and moves right.
    tree->setImageList(treepainttest::twoIcons());
    tree->RefreshData();
    EXPECT_EQ(tree->iconWidth(), 16);
    // Both levels move by the picture width: 5 + 16 = 21 and 20 + 16 = 36.
    EXPECT_EQ(root->ItemRect.left, 21);
    EXPECT_EQ(child->ItemRect.left, 36);
    EXPECT_EQ(root->ItemRect.bottom, std::max(rowHeight, 16));
}

TEST_F(TreeFixture, PicturesComeFromTheObjectOrItsHandle)
{
    ASSERT_TRUE(place());
    tree->setTheme(0);
    const auto list = treepainttest::twoIcons();
    tree->Nodes()->AddNode(QStringLiteral("blue"), QStringLiteral("b"), 0, false, false, false, false, 1);
    // Index 5 lies outside the two-picture list, so painting has to cope with a node that has no
    // picture to show.
    tree->Nodes()->AddNode(QStringLiteral("none"), QStringLiteral("n"), 0, false, false, false, false, 5);
    // The control accepts the list object or its bare handle, and both must give the same size and
    // the same pixels.
    for (const USTreeView::ImageListValue& value : {USTreeView::ImageListValue(list), USTreeView::ImageListValue(list->hImageList())}) {
        tree->setImageList(value);
        tree->RefreshData();
        EXPECT_EQ(tree->iconHeight(), 16);
        const auto& r = tree->rowNode(1)->ItemRect;
        const QImage image = shot();
        // The picture at x = L - 16 + 13, centred on the row.
        const int x = r.left - 16 + 13, y = r.top + (r.bottom - r.top - 16) / 2;
        // With a row left of 21, x is 18 and the sample is taken at 26, inside the opaque square;
        // the point (x, y) itself is the transparent corner.
        EXPECT_EQ(pixel(image, x + 8, y + 8), 0x0000CCu);
        EXPECT_EQ(pixel(image, x, y), 0xFFFFFFu) << "see-through rim";
    }
    // Nothing, or an object whose handle disagrees with its count: no
    // object; an empty list gives no pictures at all.
    tree->setImageList(std::monostate());
    EXPECT_EQ(tree->iconWidth(), 0);
    auto empty = std::make_shared<plat::forms::ImageList>();
    tree->setImageList(empty);
    EXPECT_EQ(tree->iconWidth(), 0);

    // Disabled: pictures in one colour, the button shadow.
    tree->setImageList(list);
    tree->setEnabledProperty(false);
    const QImage image = shot();
    const auto& r = tree->rowNode(1)->ItemRect;
    const int x = r.left - 16 + 13, y = r.top + (r.bottom - r.top - 16) / 2;
    // The picture is blue when enabled, so finding the shadow colour here proves that its own
    // colours were replaced. The mask drops the alpha byte before the comparison.
    EXPECT_EQ(pixel(image, x + 8, y + 8), plat::colorToPixel(plat::GetSysColor(plat::COLOR_BTNSHADOW)) & 0xFFFFFF);
    EXPECT_EQ(pixel(image, 0, 0), 0xC0C0C0u) << "BorderColorDisabled";
}

TEST_F(TreeFixture, ScreenshotsOfThemesZeroAndTwoWithPicturesAndBars)
{
    ASSERT_TRUE(place({}, 220, 150));
    tree->setImageList(treepainttest::twoIcons());
    tree->setShowHorizontalScrollbar(true);
    // Folders 0, 3, 6 and 9 are expanded, which makes 12 + 4 * 2 = 20 rows, too many for a control
    // 150 high. The long captions do the same for the width, so both bars are needed.
    for (int i = 0; i < 12; ++i) {
        const auto n = tree->Nodes()->AddNode(QStringLiteral("Folder number %1 with a long caption").arg(i), QStringLiteral("f%1").arg(i), 0,
                                              i == 1, i == 2, i == 3, false, i % 2);
        for (int j = 0; j < 2; ++j)
            tree->Nodes()->AddNode(QStringLiteral("Item %1.%2").arg(i).arg(j), QStringLiteral("i%1.%2").arg(i).arg(j), 0, false, false, false,
                                   false, 0, j ? 0x0000C0 : 0, n);
        n->Expanded = i % 3 == 0;
    }
    for (int theme : {0, 2}) {
        tree->setTheme(theme);
        // Row numbers start at 1 and folder 0 is expanded, so row 2 is its first child, "Item
        // 0.0".
        NodeRef second = tree->rowNode(2);
        tree->EnsureVisible(second);
        const QImage image = shot();
        keep(QStringLiteral("tree-theme%1.png").arg(theme));
        ASSERT_TRUE(tree->scrollBars());
        // Bar 1 is the vertical one and bar 0 the horizontal one.
        EXPECT_TRUE(tree->scrollBars()->Visible(1));
        EXPECT_TRUE(tree->scrollBars()->Visible(0));
        EXPECT_TRUE(plat::GetWindowLongPtr(tree->hWnd(), plat::GWL_STYLE) & plat::WS_VSCROLL);
        EXPECT_EQ(pixel(image, 0, 0), plat::colorToPixel(theme == 0 ? 0xE2A981u : 0xDBC9BAu) & 0xFFFFFF) << "border";
        // The selection's left edge: theme 2 outlines it in FocusRectColor.
        const auto& r = second->ItemRect;
        if (theme == 2) {
            EXPECT_EQ(pixel(image, r.left + 14, r.top + 1), plat::colorToPixel(0xEAB47E) & 0xFFFFFF);
        }
    }
}

TEST_F(TreeFixture, ScrollRangesFollowTheRows)
{
    ASSERT_TRUE(place({}, 240, 160));
    IAPP_ScrollBars& bars = *tree->scrollBars();
    tree->RefreshData();
    EXPECT_FALSE(bars.Visible(1));
    EXPECT_EQ(bars.Max(1), 0);
    EXPECT_EQ(tree->maxRowRight(), 0);
    for (int i = 0; i < 30; ++i)
        tree->Nodes()->AddNode(QStringLiteral("row %1").arg(i), QString::number(i));
    tree->RefreshData();
    const int ch = treepainttest::captionHeight(*tree->Font(), QStringLiteral("row 0"));
    const double pitch = ch + 8;
    // The pitch is a double so that the quotient keeps its fraction until it is rounded. For a
    // caption 13 high and a ScaleHeight of 160: pitch 21, (630 - 160) / 21 = 22.4, k = 22, and Max
    // and LargeChange are both 21.
    const int k = static_cast<int>(plat::roundHalfEven((30 * pitch - tree->ScaleHeight()) / pitch));
    EXPECT_TRUE(bars.Visible(1));
    EXPECT_EQ(bars.Max(1), k - 1);
    EXPECT_EQ(bars.LargeChange(1), k - 1);
    EXPECT_EQ(bars.SmallChange(1), 1);
    EXPECT_FALSE(bars.Visible(0)) << "ShowHorizontalScrollbar False";

    // Scrolled by 3 rows: row 4 is painted at the top; rows above keep their rectangles.
    const plat::RECT firstBefore = tree->rowNode(1)->ItemRect;
    // The bar's value counts the rows skipped, so the first painted row is value + 1.
    bars.setValue(1, 3);
    EXPECT_EQ(tree->firstRow(), 4);
    EXPECT_EQ(tree->rowNode(4)->ItemRect.top, 5);
    // Rows 1 and 4 now both have a top of 5. A rectangle is therefore current only for rows from
    // firstRow on, and a search by position must not start before it.
    EXPECT_EQ(tree->rowNode(1)->ItemRect, firstBefore);
    EXPECT_EQ(tree->lastRow(), 30) << "every row to the end is laid out";

    // Drops the events logged so far, so that the next take shows only what Clear raises.
    take();
    tree->Clear();
    EXPECT_EQ(take(), (Log{"Cleared"}));
    EXPECT_FALSE(bars.Visible(1));
    EXPECT_EQ(bars.Value(1), 0);
    EXPECT_FALSE(plat::GetWindowLongPtr(tree->hWnd(), plat::GWL_STYLE) & (plat::WS_VSCROLL | plat::WS_HSCROLL));
}

// The row list and a node's parent are weak: a node that the host removes
// without RefreshData paints and hits nothing.
TEST_F(TreeFixture, ANodeRemovedBehindTheControlsBackPaintsAndHitsNothing)
{
    ASSERT_TRUE(place());
    auto parent = tree->Nodes()->AddNode(QStringLiteral("parent"), QStringLiteral("p"));
    auto child = tree->Nodes()->AddNode(QStringLiteral("child"), QStringLiteral("c"), 0, false, false, false, false, -1, 0, parent);
    auto other = tree->Nodes()->AddNode(QStringLiteral("other"), QStringLiteral("o"));
    parent->Expanded = true;
    tree->EnsureVisible(other);
    ASSERT_EQ(tree->rowCount(), 3);
    const plat::RECT childRect = child->ItemRect;
    const std::weak_ptr<TreeNode> watch = child;
    // The removal goes to the inner collection, so the control is not told. It also releases the
    // child, which is why the weak pointer expires once the two local references are reset.
    tree->Nodes()->nodes()->Remove(QStringLiteral("p"));
    parent.reset();
    child.reset();
    ASSERT_TRUE(watch.expired());
    take();
    // The rectangle was copied before the removal because the node that held it no longer exists;
    // a click there must raise no event.
    click(childRect.left + 20, childRect.top + 2);
    EXPECT_EQ(take(), Log{});
    tree->Redraw();
    EXPECT_EQ(other->ItemRect.top, 5) << "the gone rows take no room";
    click(other->ItemRect.left + 20, other->ItemRect.top + 2);
    EXPECT_EQ(take(), (Log{"NodeSelected o"}));
    // Only now is the row count checked again: RefreshData rebuilds the list without the two
    // expired entries.
    tree->RefreshData();
    EXPECT_EQ(tree->rowCount(), 1);
}
