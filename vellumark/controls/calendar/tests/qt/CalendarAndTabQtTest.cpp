// Runs under Xvfb with the qt display: a calendar and a tab control on a
// real window, read back from the X server's screen and compared with what
// each drew.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "vellumark/controls/calendar/USCalendar.h"
#include "vellumark/controls/tab/USTab.h"

namespace {

// Runs Qt's events and the platform layer's messages in turn, since handling one kind can queue
// more of the other. Each round gives Qt at most 20 ms.
void pumpQt(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

// Takes pixels and converts them at 15 twips each. Returns null if the control could not be made
// or is of another type, so the caller must test it.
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

TEST(CalendarAndTabQt, BothShowWhatTheyDrew)
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "vellumark_controls_calendar_qt_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    {
        // The inner block destroys the form before the window layer is reset and the application
        // ends.
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmQt");
        d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(560 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(260 * 15));
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        // The calendar's own size in pixels: 2880 / 15 = 192, and 2320 / 15 rounded up is 155.
        auto* calendar = placeOn<vellumark::USCalendar>(form, "calMes", 10, 10, 192, 155);
        auto* tabs = placeOn<vellumark::USTab>(form, "tabPaginas", 230, 10, 300, 150);
        ASSERT_TRUE(calendar && tabs);
        tabs->setTheme(0);
        form.Show();
        pumpQt();
        plat::QtSurfaceWindow* window = display->qtWindow(form.hWnd());
        ASSERT_NE(window, nullptr);
        const plat::Surface& strip = tabs->surface().Image();
        const int tx = 40, ty = 10; // inside the first tab's fill
        // The expected colour comes from the surface the control painted itself; the mask drops
        // the alpha byte, which may differ on the screen.
        const uint32_t tabPixel = strip.pixel(tx, ty) & 0xFFFFFF;
        QImage shot;
        auto tabShown = [&] { return !shot.isNull() && (shot.pixel(230 + tx, 10 + ty) & 0xFFFFFF) == tabPixel; };
        // The X server shows a window some time after Show returns, so the screen is read again
        // until the tab's colour appears, 100 times at most.
        for (int tries = 0; tries < 100 && !tabShown(); ++tries) {
            pumpQt(2);
            shot = app.primaryScreen()->grabWindow(window->winId()).toImage();
        }
        ASSERT_FALSE(shot.isNull());
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            shot.save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/calendar-tab-qt.png"));
        EXPECT_TRUE(tabShown()) << "the tab strip as the control drew it";
        // Three points near the left edge, in the middle and near the right edge, to catch a body
        // that is shifted or cut off.
        for (int x : {5, 150, 295})
            EXPECT_EQ(shot.pixel(230 + x, 10 + 100) & 0xFFFFFF, strip.pixel(x, 100) & 0xFFFFFF) << "body at " << x;
        // The calendar's header gradient: white at the top, grey at the bottom of the panel.
        auto* header = calendar->control<plat::forms::PictureBox>(QStringLiteral("picHeader"));
        ASSERT_TRUE(header);
        const auto box = header->pixelBox();
        EXPECT_EQ(shot.pixel(10 + box.left + 20, 10 + box.top) & 0xFFFFFF, 0xFFFFFFu);
        // The box's bottom lies just past the panel, so its last row is one less. The 10 added to
        // each coordinate is the calendar's place on the form.
        EXPECT_EQ(shot.pixel(10 + box.left + 20, 10 + box.bottom - 1) & 0xFFFFFF, 0xE5E5E5u);
        // Day numbers are ink on the white grid.
        bool inked = false;
        // The area lies inside the calendar and below its header; one pixel that is not white is
        // enough.
        for (int y = 50; y < 140 && !inked; ++y)
            for (int x = 15; x < 195 && !inked; ++x)
                inked = (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
        EXPECT_TRUE(inked);
        EXPECT_TRUE(form.Unload());
        pumpQt();
    }
    plat::testing::resetWindowLayer();
}
