// The view's settings: the key each one reports for saving, and the caption
// colours kept as RGB.

#include "GridFixture.h"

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

} // namespace gridviewsetterstest
} // namespace vellumark
