// What the ribbon shows, headless: its pieces drawn in the themes 0 to 3
// with a hover, a pressed and a focus look (saved as PNG files beside the
// test, under ribbon-screens/), the focus rectangle drawn and removed
// without trace, and the colours of the flat skin where they must show.

#include "RibbonFixture.h"

#include <QDir>
#include <QImage>

#include "platform/forms/Image.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Messages.h"

using namespace ribbon_fixture;

namespace ribbon_picture_test {

// A 32 x 32 icon: a rounded coloured square with a white bar.
plat::forms::PictureRef iconPicture(uint32_t rgb)
{
    plat::Surface s(32, 32, 0);
    for (int y = 3; y < 29; ++y)
        for (int x = 3; x < 29; ++x)
            s.setPixel(x, y, 0xFF000000u | ((x > 10 && x < 22 && y > 13 && y < 18) ? 0xFFFFFFu : rgb));
    return plat::forms::StdPicture::fromSurface(s);
}

class RibbonPicture : public RibbonTest {
protected:
    // The main window's ribbon, each button with an icon from a picture holder.
    void build(int32_t theme)
    {
        plat::forms::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("Theme"), theme, 2);
        bag.WriteProperty(QStringLiteral("ButtonCenter"), true, false);
        bag.WriteProperty(QStringLiteral("ShowButtonFocus"), true, false);
        plat::forms::ControlDefinition holder;
        holder.className = QStringLiteral("VB.Image");
        holder.name = QStringLiteral("imgFonte");
        holder.extender.WriteProperty(QStringLiteral("Visible"), false);
        ASSERT_TRUE(load(bag, {holder}));
        auto* source = form->control<plat::forms::Image>(QStringLiteral("imgFonte"));
        ASSERT_TRUE(source);
        source->setPicture(iconPicture(0x2F7FC8));
        ribbon->AddTab(0, QStringLiteral("Principal"));
        ribbon->AddTab(1, QStringLiteral("Ferramentas"));
        for (int16_t i = 0; i < 5; ++i)
            ribbon->AddCat(i, 0, QString::fromUtf8(MainCategories[i]), i == 2);
        for (const MainButton& b : MainButtons)
            ribbon->AddButton(b.index, b.category, QString::fromUtf8(b.caption), source, 0, b.index == 5);
        ribbon->AddTabButton(1, source, 0, QStringLiteral("Ajuda"));
        ribbon->Refresh();
    }
    QImage shot() const { return display->windowImage(form->hWnd()).copy(0, 0, 954, 116); }
    void save(const QImage& image, const QString& name) const
    {
        QDir().mkpath(QStringLiteral("ribbon-screens"));
        EXPECT_TRUE(image.save(QStringLiteral("ribbon-screens/%1.png").arg(name)));
    }
    static uint32_t rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }
};

} // namespace ribbon_picture_test

using namespace ribbon_picture_test;

TEST_F(RibbonPicture, ThemesWithHoverPressedAndFocusLooks)
{
    for (int32_t theme : {0, 1, 2, 3}) {
        SCOPED_TRACE(theme);
        build(theme);
        hover(Sprite::ButMouse, 2);
        hover(Sprite::TabMouse, 1);
        hover(Sprite::ButMouse, 2);
        const QImage hovered = shot();
        save(hovered, QStringLiteral("theme%1-hover").arg(theme));
        press(Sprite::ButMouse, 4, true);
        const QImage pressed = shot();
        save(pressed, QStringLiteral("theme%1-pressed").arg(theme));
        press(Sprite::ButMouse, 4, false);
        ribbon->SetFocus();
        leaveRibbon();
        key(plat::VK_RIGHT);
        key(plat::VK_UP);
        const QImage focused = shot();
        save(focused, QStringLiteral("theme%1-focus").arg(theme));
        if (theme == 2) {
            // The flat skin: white tab row, the body colour, the hover frame's edge.
            EXPECT_EQ(rgb(hovered, 700, 10), 0xFFFFFFu);
            EXPECT_EQ(rgb(hovered, 940, 60), 0xF5F6F7u);
            const int hoverLeft = static_cast<int>(P().left(Sprite::Button_left, 2) / 15);
            EXPECT_EQ(rgb(hovered, hoverLeft, 60), 0xA4CEF9u);
            const int pressedLeft = static_cast<int>(P().left(Sprite::Button_left, 4) / 15);
            EXPECT_EQ(rgb(pressed, pressedLeft, 60), 0x62A2E4u);
        }
        form.reset();
    }
}

TEST_F(RibbonPicture, TheFocusRectangleSurroundsTheActiveCaptionAndLeavesNoTrace)
{
    build(2);
    measureCaptions({{QStringLiteral("Principal"), {600, 195}}});
    ribbon->Refresh();
    ASSERT_FLOAT_EQ(P().left(Sprite::Tab_caption, 0), 315);
    ribbon->SetFocus();
    leaveRibbon();
    const QImage before = shot();
    key(plat::VK_UP);
    const QImage with = shot();
    QRect changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != with.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // Corners (18, 3) and (64, 20): the rectangle's right and bottom edges lie inside.
    EXPECT_EQ(changed, QRect(QPoint(18, 3), QPoint(63, 19)));
    key(plat::VK_DOWN);
    EXPECT_EQ(shot(), before);
}
