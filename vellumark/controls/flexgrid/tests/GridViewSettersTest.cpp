// The view's settings: the key each one reports for saving, and the caption
// colours kept as RGB.

#include "GridFixture.h"

#include <cmath>

namespace vellumark {
namespace gridviewsetterstest {

using gridtest::GridTest;

TEST_F(GridTest, ViewSettersReportTheirSavingKeys)
{
    QStringList told;
    grid->PropertyChangedEvent.connect([&](const QString& name) { told << name; });
    struct Case {
        std::function<void()> set;
        const char* key;
    };
    const Case cases[] = {
        {[&] { grid->setAllowColumnHover(true); }, "HotHeaderTracking"},
        {[&] { grid->setFocusRectHide(true); }, "HideSelection"},
        {[&] { grid->setAllowColumnResizing(true); }, "AllowColumnResizing"},
        {[&] { grid->setAllowRowResizing(true); }, "AllowRowResizing"},
        {[&] { grid->setHeaderGradientColorOver1(0x123456); }, "HeaderGradientColorOver1"},
        {[&] { grid->setCaptionWordWrap(true); }, "CaptionWordWrap"},
        {[&] { grid->setForeColorHeader(0xFF); }, "ForeColorHeader"},
        {[&] { grid->setBorderColor(0xFF); }, "BorderColor"},
    };
    for (const Case& c : cases) {
        told.clear();
        c.set();
        EXPECT_EQ(told, QStringList{QString::fromLatin1(c.key)});
    }
    EXPECT_TRUE(grid->AllowColumnHover() && grid->FocusRectHide() && grid->AllowRowResizing());
    EXPECT_EQ(grid->HeaderGradientColorOver1(), 0x123456u);
    grid->PropertyChangedEvent.disconnectAll();

    // A system colour is resolved when it is set.
    grid->setCaptionGradientColor1(0x80000005u);
    EXPECT_EQ(grid->CaptionGradientColor1(), static_cast<plat::forms::OleColor>(USFlexGrid::TranslateColor(0x80000005u)));
    EXPECT_LT(grid->CaptionGradientColor1(), 0x1000000u);
}

// The caption's setters lay the grid out and draw the band at once, also
// while the host has painting off; the band is never lower than its text.
TEST_F(GridTest, CaptionSettersDrawTheBandAndKeepItsTextInside)
{
    build({GRID_DATA_TYPE::TypeString}, {QStringLiteral("a")});
    grid->setRedraw(true);
    grid->setRedraw(false);
    const int64_t passes = grid->PaintCount();
    const plat::Surface before = grid->surface().Image();
    grid->setCaptionHeight(30);
    grid->setCaption(QStringLiteral("Downloads"));
    EXPECT_EQ(grid->LayoutMetrics().CaptionBandHeight, 30);
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += grid->surface().Image().pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed, before.width()) << "the band is drawn";
    EXPECT_EQ(grid->PaintCount(), passes) << "the rest waits for painting";
    EXPECT_TRUE(grid->RedrawPending());

    grid->setCaptionHeight(1);
    const int32_t text = static_cast<int32_t>(std::lround(grid->surface().TextHeight(QStringLiteral("ABCDWXYZ"))));
    EXPECT_GT(text, 1);
    EXPECT_EQ(grid->CaptionHeight(), text);
    EXPECT_EQ(grid->LayoutMetrics().CaptionBandHeight, text);
}

} // namespace gridviewsetterstest
} // namespace vellumark
