// Runs under Xvfb with the qt display: a progress bar, a skinned scroll bar
// and an animated image on a real window, read back from the X server.

#include <gtest/gtest.h>

#include "testing/QtScreen.h"
#include "vellumark/controls/animatedimage/USAnimatedImage.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"
#include "vellumark/imaging/gif/GifLzw.h"

using namespace testing_support;

namespace {

// A 16 x 16 one-frame GIF, all blue.
QByteArray blueGif()
{
    // Header, a two-colour table (red, blue), the image descriptor, code size 2.
    std::vector<uint8_t> g{'G', 'I', 'F', '8', '9', 'a', 16, 0,  16, 0, 0x80, 0, 0, 0xFF, 0,
                           0,   0,   0,   0xFF, 0x2C, 0,  0, 0, 0, 16, 0,  16,  0, 0, 2};
    vellumark::GifLzwEncoder encoder(g, 2);
    encoder.add(std::vector<uint8_t>(256, 1));
    encoder.finish();
    g.push_back(0x3B);
    return QByteArray(reinterpret_cast<const char*>(g.data()), qsizetype(g.size()));
}

} // namespace

TEST(BarsQt, ProgressScrollAndAnimatedImageOnTheQtDisplay)
{
    QtScreen screen("vellumark_controls_bars_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d = formInPixels("FrmQt", 400, 200, 0xFFFFFF);
        d.properties.WriteProperty(QStringLiteral("ScaleMode"), int32_t(3));
        const auto add = [&d](const char* cls, const char* nm, int l, int t, int w, int h, auto bag) {
            plat::forms::ControlDefinition c;
            c.className = QString::fromLatin1(cls);
            c.name = QString::fromLatin1(nm);
            c.left = l * 15;
            c.top = t * 15;
            c.width = w * 15;
            c.height = h * 15;
            bag(c.properties);
            d.controls.push_back(c);
        };
        add(vellumark::USProgressBar::ClassName, "bar", 10, 10, 300, 19, [](auto& b) {
            b.WriteProperty(QStringLiteral("Percent"), int32_t(50));
            b.WriteProperty(QStringLiteral("ShowText"), false);
        });
        add(vellumark::USScrollBar::ClassName, "scroll", 350, 10, 17, 150, [](auto&) {});
        add(vellumark::USAnimatedImage::ClassName, "anim", 10, 60, 48, 48, [](auto& b) { b.WriteProperty(QStringLiteral("GIF"), blueGif()); });
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        form.Show();
        pumpQt();
        auto* anim = form.control<vellumark::USAnimatedImage>(QStringLiteral("anim"));
        ASSERT_TRUE(anim);
        EXPECT_EQ(anim->FrameCount(), 1);
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        const QImage shot = grabWindowWhen(window, [](const QImage& s) { return (s.pixel(50, 20) & 0xFFFFFF) == 0x62B04Bu; });
        ASSERT_FALSE(shot.isNull());
        keepScreenshot(shot, QStringLiteral("bars-qt.png"));
        EXPECT_EQ(shot.pixel(50, 20) & 0xFFFFFF, 0x62B04Bu);  // the bar's fill
        EXPECT_EQ(shot.pixel(250, 20) & 0xFFFFFF, 0xE6E6E6u); // its background
        EXPECT_EQ(shot.pixel(34, 84) & 0xFFFFFF, 0x0000FFu);  // the image, scaled to 48 x 48
        EXPECT_NE(shot.pixel(358, 80) & 0xFFFFFF, 0xFFFFFFu); // the scroll bar's track
        EXPECT_TRUE(form.Unload());
    }
}
