// Runs under Xvfb with the qt display: a banner panel and an alpha image on
// a real window, read back from the X server's screen.

#include <gtest/gtest.h>

#include "platform/forms/StdPicture.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/picturelcd/USPictureLCD.h"

using namespace testing_support;

// Brings two controls to the window by different routes, the alpha image through the form
// definition and the panel added after Load, and judges both by single pixels of the captured
// window.
TEST(PictureLcdQt, PanelAndAlphaImageOnTheQtDisplay)
{
    QtScreen screen("vellumark_controls_picturelcd_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        // The inner block destroys the form before the screen that shows it.
        plat::forms::FormDefinition d = formInPixels("FrmQt", 400, 200, 0xFFFFFF);
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName);
        c.name = QStringLiteral("pic");
        // Positions are in twips, 15 to the pixel: the image covers x 20 to 59 and y 100 to 139,
        // so the probe at (40, 120) lies inside it.
        c.left = 20 * 15;
        c.top = 100 * 15;
        c.width = c.height = 40 * 15;
        c.properties.WriteProperty(QStringLiteral("Image"), plat::forms::StdPicture::fromSurface(plat::Surface(40, 40, 0xFF2040C0u))->toPng());
        c.properties.WriteProperty(QStringLiteral("Props"), int32_t(1));
        d.controls.push_back(c);
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        auto* panel = dynamic_cast<vellumark::USPictureLCD*>(
            form.ControlsAdd(QString::fromLatin1(vellumark::USPictureLCD::ClassName), QStringLiteral("Banner")));
        ASSERT_TRUE(panel);
        panel->setVisible(true);
        panel->setTheme(3);
        form.Show();
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        pumpQt();
        EXPECT_TRUE(window->isVisible());
        // Theme colours keep red in the low byte, so theme 3's 0x4BB062 reads 0x62B04B in the
        // image.
        const QImage shot = grabWindowWhen(window, [](const QImage& s) { return (s.pixel(s.width() - 4, 20) & 0xFFFFFF) == 0x62B04Bu; });
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.pixel(shot.width() - 4, 20) & 0xFFFFFF, 0x62B04Bu); // the panel's flat green band
        EXPECT_EQ(shot.pixel(40, 120) & 0xFFFFFF, 0x2040C0u);              // the alpha image
        EXPECT_TRUE(form.Unload());
        pumpQt();
    }
}
