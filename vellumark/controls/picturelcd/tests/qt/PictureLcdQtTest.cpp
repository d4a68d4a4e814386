// Runs under Xvfb with the qt display: a banner panel and an alpha image on
// a real window, read back from the X server's screen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/picturelcd/USPictureLCD.h"

namespace {

void pump(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

} // namespace

TEST(PictureLcdQt, PanelAndAlphaImageOnTheQtDisplay)
{
    static int argc = 1;
    static char name[] = "vellumark_controls_picturelcd_qt_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmQt");
        d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(400 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(200 * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName);
        c.name = QStringLiteral("pic");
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
        pump();
        plat::QtSurfaceWindow* window = display->qtWindow(form.hWnd());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        // The X server shows the window once it is mapped and exposed: wait for it.
        QImage shot;
        for (int tries = 0; tries < 100; ++tries) {
            shot = app.primaryScreen()->grabWindow(window->winId()).toImage();
            if (!shot.isNull() && (shot.pixel(shot.width() - 4, 20) & 0xFFFFFF) == 0x62B04Bu)
                break;
            pump(2);
        }
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.pixel(shot.width() - 4, 20) & 0xFFFFFF, 0x62B04Bu); // the panel's flat green band
        EXPECT_EQ(shot.pixel(40, 120) & 0xFFFFFF, 0x2040C0u);              // the alpha image
        EXPECT_TRUE(form.Unload());
        pump();
    }
    plat::testing::resetWindowLayer();
}
