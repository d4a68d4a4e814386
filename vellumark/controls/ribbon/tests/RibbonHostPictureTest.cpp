// The host's pictures bound over the buttons (the main window's icons) stand
// on top of the buttons' hit areas: the pointer over a picture works its
// button (hover frame, press, click) and shows the button's tip.

#include "RibbonFixture.h"

#include "platform/forms/StdPicture.h"

using namespace ribbon_fixture;

namespace ribbon_host_picture_test {

// Checks that pictures bound over the ribbon's buttons pass hover, press and click on to them.
// SetUp loads a form with twelve pictures inside the ribbon, fills in the twelve buttons and binds
// the pictures in the same order, so picture n covers the button whose pieces have index n + 1.
// The tests drive the pointer through the headless display and compare the visible frames and the
// indexes collected in heard.
class RibbonHostPicture : public RibbonTest {
protected:
    void SetUp() override
    {
        RibbonTest::SetUp();
        std::vector<plat::forms::ControlDefinition> extra;
        for (int i = 0; i < 12; ++i) {
            plat::forms::ControlDefinition c;
            c.className = QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName);
            c.name = QStringLiteral("img");
            c.index = i;
            c.container = QStringLiteral("USRibbonEx");
            // 480 twips are 32 pixels at 15 twips each, the size of the surface loaded below.
            c.width = c.height = 480;
            extra.push_back(c);
        }
        plat::forms::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("ButtonCenter"), true, false);
        ASSERT_TRUE(load(bag, extra));
        fillMainWindow(*ribbon);
        for (int i = 0; i < 12; ++i) {
            auto* img = form->control<vellumark::ZIDurirIdodi>(QStringLiteral("img"), i);
            ASSERT_TRUE(img);
            img->LoadImage_FromStdPicture(plat::forms::StdPicture::fromSurface(plat::Surface(32, 32, 0xFF2F78D0u)));
            pictures.push_back(img);
        }
        // Bound last, when both the buttons and the pictures exist.
        ribbon->BindPictureArray(pictures);
        ribbon->ButtonClick.connect([this](int16_t i, int32_t, int32_t) { heard.push_back(i); });
    }
    // The middle of a bound picture in the ribbon's client pixels.
    plat::POINT onPicture(int n) const
    {
        const plat::forms::Control* img = pictures[static_cast<size_t>(n)];
        // Twips to pixels: a picture at 300 and 480 wide has its middle at (300 + 240) / 15 = 36.
        return {(img->Left() + img->Width() / 2) / 15, (img->Top() + img->Height() / 2) / 15};
    }
    void button(plat::POINT client, bool down)
    {
        plat::ClientToScreen(ribbon->hWnd(), &client);
        display->mouseButton(plat::MouseButton::Left, down, client);
        plat::DoEvents();
    }
    void hoverAt(plat::POINT client)
    {
        moveTo(client);
        moveTo({client.x + 1, client.y});
    }

    std::vector<plat::forms::Control*> pictures;
    std::vector<int> heard;
};

} // namespace ribbon_host_picture_test

using namespace ribbon_host_picture_test;

TEST_F(RibbonHostPicture, AClickOnAPictureIsAClickOnItsButton)
{
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        heard.clear();
        const plat::POINT at = onPicture(n);
        hoverAt(at);
        EXPECT_TRUE(shown(Sprite::Button_center, n + 1)) << "the hover frame";
        // One pixel to the right is where hoverAt left the pointer, so the press comes without a
        // further move.
        button({at.x + 1, at.y}, true);
        EXPECT_TRUE(shown(Sprite::Button_center_over, n + 1)) << "the pressed frame";
        button({at.x + 1, at.y}, false);
        // The event carries the button's own index, not its position: the last button is at n = 11
        // but has index 12.
        EXPECT_EQ(heard, std::vector<int>{MainButtons[n].index});
        // The tip is a single line, with the caption's line break turned into a space.
        EXPECT_EQ(pictures[static_cast<size_t>(n)]->ToolTipText(), QString::fromUtf8(MainButtons[n].caption).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        // Takes the pointer off the ribbon, so the next round starts from outside.
        leaveRibbon();
    }
}

TEST_F(RibbonHostPicture, APressOnAPictureReleasedElsewhereClicksNothing)
{
    const plat::POINT at = onPicture(3);
    hoverAt(at);
    button(at, true);
    leaveRibbon();
    // 200 pixels down is 3000 twips, well below the ribbon's 1740, so the release happens outside
    // it.
    button({40, 200}, false);
    EXPECT_TRUE(heard.empty());
    // Picture 3 belongs to the pieces with index 4.
    EXPECT_FALSE(shown(Sprite::Button_center_over, 4)) << "the release reached the button";
    // Unbound, the picture is the host's own again.
    ribbon->RemovePictureArray(pictures);
    // The picture has to be visible for the second click to land on it; that click must not raise
    // ButtonClick.
    pictures[3]->setVisible(true);
    hoverAt(at);
    button(at, true);
    button(at, false);
    EXPECT_TRUE(heard.empty());
}
