// Runs under Xvfb with the qt display: a form holding a toolbar at its top
// and a status bar at its bottom as a real window; the window's pixels on the
// screen show the bars' gradients, their buttons and panel (drawn in the
// paint cycle after they were added) and the grip dots. The screenshot goes
// to BAR_SHOTS.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>

#include "platform/forms/FormFile.h"
#include "platform/forms/PictureBox.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/statusbar/USStatusBar.h"
#include "vellumark/controls/toolbar/USToolBar.h"

using namespace testing_support;

namespace {

const char* FormJson = R"({ "name": "FrmBarras",
  "properties": { "Caption": "Barras", "Left": 1500, "Top": 1500, "Width": 7500, "Height": 3000, "BorderStyle": 0,
                  "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } },
  "controls": [
    { "class": "Vellumark2013.USToolBar", "name": "USToolBar1", "height": 435, "extender": { "Align": 1 }, "properties": {} },
    { "class": "Vellumark2013.USStatusBar", "name": "USStatusBar1", "height": 400, "extender": { "Align": 2 }, "properties": {} } ] })";

} // namespace

TEST(BarsQt, BothBarsShowOnTheScreen)
{
    QtScreen screen("vellumark_controls_toolbar_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        auto def = plat::forms::FormFile::parse(QByteArray(FormJson), QString());
        ASSERT_TRUE(def);
        plat::forms::Form form(def.value());
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        pumpQt();
        auto* tools = form.control<vellumark::USToolBar>(QStringLiteral("USToolBar1"));
        auto* status = form.control<vellumark::USStatusBar>(QStringLiteral("USStatusBar1"));
        ASSERT_TRUE(tools && status);
        tools->setTheme(0);
        for (const char* caption : {"Novo", "Abrir", "Salvar"}) {
            vellumark::ButtonOptions o;
            o.CaptionAdd = QString::fromLatin1(caption);
            tools->AddButton(o);
        }
        tools->Refresh();
        status->setTheme(0);
        vellumark::PanelOptions panel;
        panel.sCaption = QStringLiteral("Pronto");
        panel.lWidth = 80;
        status->AddPanel(panel);
        pumpQt();

        plat::RECT r;
        plat::GetWindowRect(form.hWnd(), &r);
        // The buttons and the panel, drawn in the paint cycle after they were
        // added, show in both bars: pixels of their dark blue captions
        // (&HB75F31, smoothed at the glyphs' edges) on the light gradients.
        const auto captionIn = [](const QImage& s, int top, int bottom) {
            for (int y = std::max(top, 0); y < std::min(bottom, s.height()); ++y)
                for (int x = 0; x < s.width(); ++x)
                    if (const QRgb p = s.pixel(x, y); qRed(p) < 0x80 && qBlue(p) > qRed(p) + 0x40)
                        return true;
            return false;
        };
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        const QImage shot = grabWindowWhen(window, [&](const QImage& s) { return captionIn(s, 0, 29) && captionIn(s, s.height() - 27, s.height()); });
        shot.save(QDir(QStringLiteral(BAR_SHOTS)).filePath(QStringLiteral("bars-qt.png")));
        ASSERT_EQ(shot.width(), 500);
        EXPECT_TRUE(captionIn(shot, 0, 29)) << "the toolbar's buttons";
        EXPECT_TRUE(captionIn(shot, shot.height() - 27, shot.height())) << "the status bar's panel";
        // The toolbar's strip at its top row: theme 0's first colour (&HFFEFE3).
        const plat::forms::paint::Box strip = tools->PicCenter()->pixelBox();
        EXPECT_EQ(shot.pixel(9 + strip.width() - 2, 0) & 0xFFFFFFu, 0xE3EFFFu);
        // The status bar's grip: a dark dot of theme 0 (&HD5AC8C).
        const int sw = static_cast<int>(status->ScaleWidth()), sh = static_cast<int>(status->ScaleHeight());
        const int barTop = r.height() - sh;
        EXPECT_EQ(shot.pixel(sw - 21 + 3, barTop + sh - 21 + 11) & 0xFFFFFFu, 0x8CACD5u);
        form.Unload();
        pumpQt();
    }
}
