// Runs under Xvfb with the qt display: a button, a check box, an option
// button, a marked-up label and a group box on a real window, read back from
// the X server's screen and compared with what each control drew.

#include <gtest/gtest.h>

#include "platform/forms/StdPicture.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/groupbox/USGroupBox.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/optionbutton/USOptionButton.h"

using namespace testing_support;

TEST(ButtonsQt, TheFamilyOnTheQtDisplayShowsWhatItDrew)
{
    QtScreen screen("vellumark_controls_button_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::Form form(formInPixels("FrmQt", 320, 200, 0xFFFFFF));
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
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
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
        const QImage shot = grabWindowWhen(
            window, [&](const QImage& s) { return (s.pixel(10 + 37, 10 + 11) & 0xFFFFFF) == (faceOfButton.pixel(37, 11) & 0xFFFFFF); });
        ASSERT_FALSE(shot.isNull());
        keepScreenshot(shot, QStringLiteral("buttons-qt.png"));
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
}
