// Runs under Xvfb with the qt display: the "Custom Image List" page opened
// from its control as a real window; a real click on the third thumbnail
// selects it. A screenshot goes to PAGE_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/imagelists/pages/ppgImageList.h"
#include "vellumark/imaging/c32bppDIB.h"

TEST(ImageListPageQt, TheThirdThumbnailClicked)
{
    qputenv("VIDLARK_GDIPLUS", "off");
    testing_support::QtScreen screen("vellumark_imagelists_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";

    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmHost");
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(vellumark::USImageList::ClassName);
    c.name = QStringLiteral("USImageList1");
    d.controls.push_back(c);
    {
        plat::forms::Form host(d);
        ASSERT_TRUE(host.Load());
        auto* control = host.control<vellumark::USImageList>(QStringLiteral("USImageList1"));
        ASSERT_TRUE(control);
        auto list = control->ImageLists()->Add(24, 24, QStringLiteral("tones"));
        for (int i = 0; i < 5; ++i) {
            vellumark::c32bppDIB dib;
            ASSERT_TRUE(dib.InitializeDIB(24, 24));
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    dib.SetPixel(x, y, static_cast<plat::COLORREF>(0x3050F0 >> i), 255);
            ASSERT_TRUE(list->Images()->AddImageEntry(dib, {}, {}, {}, true, 1));
        }
        ASSERT_TRUE(control->ShowPropertyPage());
        vellumark::ppgImageList& page = *control->propertyPage();
        plat::QtSurfaceWindow* window = screen.window(page.hWnd());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testing_support::patientMs()));
        EXPECT_EQ(page.selectedIndex(), 1);

        // The middle of cell 3, in the page window's client pixels.
        plat::POINT at{2 * 32 + 16, 16};
        plat::MapWindowPoints(page.picImages()->hWnd(), page.hWnd(), &at, 1);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
        testing_support::settleQt([&] { return page.selectedIndex() == 3; });
        EXPECT_EQ(page.selectedIndex(), 3);
        EXPECT_EQ(page.lblIndex()->Caption(), QStringLiteral("Image Index: 3 of 5 {Maximum: ~1777}"));
        // The X server shows the repaint a little later than the page makes it.
        const QPoint thumb(at.x - 2 * 32, at.y);
        const QImage shot = testing_support::grabWindowWhen(window, [&](const QImage& grab) {
            return grab.valid(thumb) && (grab.pixel(thumb) & 0xFFFFFF) == 0xF05030u;
        });
        ASSERT_FALSE(shot.isNull());
        shot.save(QDir(QStringLiteral(PAGE_SHOTS)).filePath(QStringLiteral("qt-imagelist-page.png")));
        // A thumbnail of the first image is drawn in the strip.
        EXPECT_EQ(shot.pixel(thumb) & 0xFFFFFF, 0xF05030u);
        page.cancel();
    }
}
