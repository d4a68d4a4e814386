// The banner panel: a new panel docked to the top with its band, captions,
// line and first picture; the band row by row; the themes; the pictures
// stored as PNG; and every key through a save and a load, label positions
// included.

#include "vellumark/controls/alphaimage/tests/AlphaImageFixture.h"

#include <cmath>

#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "testing/ImageTools.h"
#include "vellumark/controls/picturelcd/USPictureLCD.h"

using namespace vellumark;

namespace {

class PictureLCD : public alphatest::AlphaImageTest {
protected:
    USPictureLCD* place(plat::forms::Form& form)
    {
        auto* panel = dynamic_cast<USPictureLCD*>(form.ControlsAdd(QString::fromLatin1(USPictureLCD::ClassName), QStringLiteral("Banner")));
        if (panel)
            panel->setVisible(true);
        return panel;
    }
    // The band's colour in row y, as 0xRRGGBB, from a column clear of the labels and pictures.
    static QRgb row(const QImage& img, int y) { return img.pixel(img.width() - 4, y) & 0xFFFFFF; }
};

} // namespace

TEST_F(PictureLCD, NewPanelDocksOnTopWithItsBandCaptionsLineAndFirstPicture)
{
    plat::forms::Form form(alphatest::alphaForm({}));
    ASSERT_TRUE(form.Load());
    USPictureLCD* panel = place(form);
    ASSERT_TRUE(panel);
    form.Show();
    plat::DoEvents();
    EXPECT_EQ(panel->Align(), plat::forms::AlignMode::Top);
    EXPECT_EQ(panel->Height(), 855);
    EXPECT_EQ(panel->Top(), 0);
    EXPECT_EQ(panel->CaptionTitle(), QStringLiteral("Banner"));
    EXPECT_EQ(panel->CaptionDescription(), QStringLiteral("Banner"));
    EXPECT_TRUE(panel->FontTitle()->Bold());
    EXPECT_FALSE(panel->FontDescription()->Bold());
    EXPECT_EQ(panel->Theme(), 2);
    EXPECT_EQ(panel->ButtonLineColor(), 0xFFFFFF);
    ZIDurirIdodi* first = panel->picture(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(panel->picture(1)->Visible());
    EXPECT_EQ(std::make_pair(first->Left(), first->Top()), std::make_pair(16 * 15, 5 * 15));
    EXPECT_FALSE(form.collection().find(QStringLiteral("lblCaption"), 0)); // constituents stay private

    // The band of the 57-pixel panel: colour 1, the middle colour on row 28, towards colour 2.
    const QImage img = shown(form, QStringLiteral("picturelcd-theme2.png"));
    EXPECT_EQ(row(img, 0), 0xFFFFFFu);
    EXPECT_EQ(row(img, 14), 0xF8F8F8u); // 255 + 0.5 * (242 - 255) = 248.5, halves to even
    EXPECT_EQ(row(img, 28), 0xF2F2F2u);
    const QRgb r50 = row(img, 50);
    EXPECT_EQ(qRed(r50), static_cast<int>(std::nearbyint(242 + (50 - 28) / 29.0f * (229 - 242))));
    EXPECT_EQ(row(img, 55), 0xFFFFFFu); // the line on the next-to-last row
    EXPECT_EQ(row(img, 57), 0xFFFFFFu); // the form below the panel
}

TEST_F(PictureLCD, ThemesRecolourAtOnceAndUnknownThemesAreOnlyStored)
{
    plat::forms::Form form(alphatest::alphaForm({}));
    ASSERT_TRUE(form.Load());
    USPictureLCD* panel = place(form);
    ASSERT_TRUE(panel);
    form.Show();
    plat::DoEvents();
    QStringList announced;
    panel->PropertyChangedEvent.connect([&](const QString& name) { announced << name; });
    IThemedControl* themed = panel;
    themed->setTheme(3);
    EXPECT_EQ(announced, (QStringList{QStringLiteral("Theme"), QStringLiteral("GradientColor1"), QStringLiteral("GradientColor2")}));
    EXPECT_EQ(panel->ForeColorTitle(), 0xFFFFFF);
    EXPECT_EQ(panel->ForeColorDescription(), 0xFFFFFF);
    const QImage img = shown(form, QStringLiteral("picturelcd-theme3.png"));
    for (int y : {0, 20, 28, 40, 54, 56})
        EXPECT_EQ(row(img, y), 0x62B04Bu) << y; // &H4BB062 as RGB
    announced.clear();
    themed->setTheme(7);
    EXPECT_EQ(announced, QStringList{QStringLiteral("Theme")});
    EXPECT_EQ(panel->Theme(), 7);
    EXPECT_EQ(panel->GradientColor1(), 0x4BB062);
    // A system colour's bits are taken as they are.
    panel->GradientColor1(static_cast<int32_t>(0x8000000Fu));
    EXPECT_EQ(row(shown(form), 0), 0x0F0101u);
}

TEST_F(PictureLCD, PicturesAndEveryKeyThroughASaveAndALoad)
{
    plat::forms::Form form(alphatest::alphaForm({}));
    ASSERT_TRUE(form.Load());
    USPictureLCD* panel = place(form);
    ASSERT_TRUE(panel);
    int changed = 0;
    panel->PictureChanged.connect([&] { ++changed; });
    QStringList announced;
    panel->PropertyChangedEvent.connect([&](const QString& name) { announced << name; });

    // A JPEG into the hidden second picture: loaded, first still shown.
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:#2060C0"), jpeg}));
    EXPECT_TRUE(panel->LoadImage_FromFile(2, jpeg));
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(panel->picture(1)->Visible());
    int32_t w = 0, h = 0, d = 0;
    EXPECT_FALSE(panel->LoadImage_FromArray(3, alphatest::solidPng(4, 4, 0xFF0000), w, h, d));
    EXPECT_EQ(changed, 1);
    panel->Picture32Dib(0, alphatest::solidPng(12, 10, 0x00C000));
    EXPECT_EQ(announced.last(), QStringLiteral("PICPNG0"));
    EXPECT_EQ(changed, 1);
    const QByteArray second = panel->Picture32Dib(1);
    EXPECT_EQ(second.left(4), QByteArray("\x89PNG")); // stored as PNG whatever it was

    panel->ActivePicture(5);
    EXPECT_EQ(panel->ActivePicture(), 2);
    EXPECT_TRUE(panel->picture(1)->Visible());
    EXPECT_FALSE(panel->picture(0)->Visible());
    panel->CaptionTitle(QStringLiteral("Baixar"));
    panel->CaptionDescription(QStringLiteral("Vídeos e músicas"));
    panel->TitleLeft(14);
    panel->DescriptionTop(30); // the writer's old default: must survive
    panel->PictureLeft(4);
    panel->ButtonLineColor(0x123456);
    panel->ShowButtonLine(false);
    panel->setTheme(4);

    const plat::forms::FormDefinition saved = form.describe();
    const plat::forms::PropertyBag& bag = saved.controls[0].properties;
    EXPECT_EQ(bag.keys().mid(0, 2), (QStringList{QStringLiteral("PICPNG1"), QStringLiteral("PICPNG2")}));
    form.Unload();

    plat::forms::Form again(saved);
    ASSERT_TRUE(again.Load());
    auto* back = again.control<USPictureLCD>(QStringLiteral("Banner"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Theme(), 4);
    EXPECT_EQ(back->GradientColor1(), 0x5050C7);
    EXPECT_EQ(back->ActivePicture(), 2);
    EXPECT_EQ(back->CaptionTitle(), QStringLiteral("Baixar"));
    EXPECT_EQ(back->CaptionDescription(), QStringLiteral("Vídeos e músicas"));
    EXPECT_EQ(back->TitleLeft(), 14);
    EXPECT_EQ(back->TitleTop(), 9);
    EXPECT_EQ(back->DescriptionTop(), 30);
    EXPECT_EQ(back->DescriptionLeft(), 96);
    EXPECT_EQ(back->PictureLeft(), 4);
    EXPECT_EQ(back->ButtonLineColor(), 0x123456);
    EXPECT_FALSE(back->ShowButtonLine());
    EXPECT_EQ(back->picture(0)->imageWidth(), 12);
    EXPECT_EQ(back->picture(1)->imageWidth(), 30);
    EXPECT_EQ(back->Picture32Dib(1), second);

    // Cleared: empty, and PictureChanged.
    int cleared = 0;
    back->PictureChanged.connect([&] { ++cleared; });
    back->ClearPicture32Dib(0);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(back->Picture32Dib(0).isEmpty());
}
