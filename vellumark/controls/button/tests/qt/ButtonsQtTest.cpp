// Runs under Xvfb with the qt display: a button, a check box, an option
// button, a marked-up label and a group box on a real window, read back from
// the X server's screen and compared with what each control drew.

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
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/groupbox/USGroupBox.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/optionbutton/USOptionButton.h"

namespace {

void pumpQt(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

template <typename T>
T* placeOn(plat::forms::Form& form, const char* name, int x, int y, int w, int h)
{
    auto* c = dynamic_cast<T*>(form.ControlsAdd(QString::fromLatin1(T::ClassName), QString::fromLatin1(name)));
    if (c) {
        c->Move(x * 15, y * 15, w * 15, h * 15);
        c->setVisible(true);
    }
    return c;
}

} // namespace

TEST(ButtonsQt, TheFamilyOnTheQtDisplayShowsWhatItDrew)
{
    static int argc = 1;
    static char name[] = "vellumark_controls_button_qt_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmQt");
        d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(320 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(200 * 15));
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        auto* button = placeOn<vellumark::USButton>(form, "cmdOk", 10, 10, 75, 23);
        auto* check = placeOn<vellumark::USCheckBox>(form, "chkOn", 10, 45, 100, 17);
        auto* option = placeOn<vellumark::USOptionButton>(form, "optOn", 10, 70, 100, 17);
        auto* label = placeOn<vellumark::USLabel>(form, "lblMarkup", 10, 100, 140, 40);
        auto* group = placeOn<vellumark::USGroupBox>(form, "grpBox", 170, 10, 140, 100);
        ASSERT_TRUE(button && check && option && label && group);
        button->setCaption(QStringLiteral("OK"));
        check->setCaption(QStringLiteral("Check"));
        check->setValue(1);
        option->setCaption(QStringLiteral("Option"));
        option->setValue(true);
        label->setCaption(QStringLiteral("<b>Bold</b> and <c=255,0,0>red</c>"));
        group->setCaption(QStringLiteral("Group"));
        form.Show();
        pumpQt();
        plat::QtSurfaceWindow* window = display->qtWindow(form.hWnd());
        ASSERT_NE(window, nullptr);
        const QImage faceOfButton = [&] {
            const plat::Surface& s = button->Image()->pixels();
            QImage out(s.width(), s.height(), QImage::Format_RGB32);
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x)
                    out.setPixel(x, y, s.pixel(x, y));
            return out;
        }();
        ASSERT_EQ(faceOfButton.size(), QSize(75, 23));
        // The X server shows the window once it is mapped and exposed: wait for it.
        QImage shot;
        auto buttonShown = [&] {
            return !shot.isNull() && (shot.pixel(10 + 37, 10 + 11) & 0xFFFFFF) == (faceOfButton.pixel(37, 11) & 0xFFFFFF);
        };
        for (int tries = 0; tries < 100 && !buttonShown(); ++tries) {
            pumpQt(2);
            shot = app.primaryScreen()->grabWindow(window->winId()).toImage();
        }
        ASSERT_FALSE(shot.isNull());
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            shot.save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/buttons-qt.png"));
        // The button's face row by row, as it drew it.
        for (int y : {0, 11, 22})
            EXPECT_EQ(shot.pixel(10 + 37, 10 + y) & 0xFFFFFF, faceOfButton.pixel(37, y) & 0xFFFFFF) << "row " << y;
        // Something of each toggle, the red run of the label and the group's frame differ from the white form.
        auto inked = [&](int x0, int y0, int w, int h, auto test) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    if (test(shot.pixel(x, y) & 0xFFFFFF))
                        return true;
            return false;
        };
        auto notWhite = [](QRgb c) { return c != 0xFFFFFFu; };
        EXPECT_TRUE(inked(10, 45, 16, 17, notWhite)) << "check glyph";
        EXPECT_TRUE(inked(10, 70, 16, 17, notWhite)) << "option glyph";
        EXPECT_TRUE(inked(10, 100, 140, 40, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; })) << "red run";
        EXPECT_TRUE(inked(170, 30, 140, 80, notWhite)) << "group frame";
        EXPECT_TRUE(form.Unload());
        pumpQt();
    }
    plat::testing::resetWindowLayer();
}
