// Runs under Xvfb with the qt display: the main window's dialogs (add
// several with addresses typed, the supported sites, about, the history
// with the rows a search found) and the hint panel as a user sees them.
// The pictures go to MAINWINDOW_SHOTS.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/data/SqliteConnection.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "Shots.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vidlark/controls/panelx/PanelX.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/mainwindow/FrmAdicionarVariosArquivos.h"
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"
#include "vidlark/mainwindow/FrmSitesSuportados.h"
#include "vidlark/mainwindow/FrmSobre.h"

using namespace testing_support;
using mainwindowshots::darkPixels;
using mainwindowshots::save;

namespace {

// Pixels that are mostly red (the adult sites' rows).
int redPixels(const QImage& shot, const QRect& box)
{
    // QRect's right() and bottom() are the last pixels inside the box, hence the <= in both loops:
    // QRect(16, 60, 340, 380) covers x 16 to 355 and y 60 to 439. Only those two edges are clipped
    // to the picture, so a box must not start at a negative x or y. A null picture has height 0
    // and gives 0.
    int n = 0;
    for (int y = box.top(); y <= std::min(box.bottom(), shot.height() - 1); ++y)
        for (int x = box.left(); x <= std::min(box.right(), shot.width() - 1); ++x) {
            const QRgb p = shot.pixel(x, y);
            n += qRed(p) > 160 && qGreen(p) < 90 && qBlue(p) < 90 ? 1 : 0;
        }
    return n;
}

// Each channel must be 246 or more, so a slightly off-white background still passes while grey or
// coloured pixels do not.
bool white(QRgb p)
{
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}

// The form shown and grabbed once it is painted (white at `blank`, a point
// of its background) and `ready` holds for the picture.
template <typename F>
QImage shown(QtScreen& screen, plat::forms::Form& form, QPoint blank, F&& ready)
{
    plat::QtSurfaceWindow* window = screen.window(form.hWnd());
    // A null image comes back when the form has no window or it is not exposed in time; its size
    // is 0 x 0, so the callers' size checks fail on it.
    if (!window || !settleQt([&] { return window->isExposed(); }))
        return QImage();
    // The order of the tests matters: valid() guards pixel() against a picture too small to hold
    // the point, and ready runs only once the background is white, so an unpainted dark window
    // cannot pass for dark text.
    return grabWindowWhen(window, [&](const QImage& s) { return s.valid(blank) && white(s.pixel(blank)) && ready(s); });
}

} // namespace

// The five scopes run in turn, and each destroys its form before the next one opens. A failed
// ASSERT leaves the whole test, skipping the later dialogs and the final check of errors; a failed
// EXPECT lets it go on.
TEST(DialogsQt, TheDialogsAndTheHintPanel)
{
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    const QStringList& errors = setUp.errors;

    {
        vidlark::FrmAdicionarVariosArquivos form(nullptr);
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        form.txtLinks()->setText(QStringLiteral("http://www.youtube.com/watch?v=aBcD3fGh1jK\r\nhttp://vimeo.com/1234\r\nhttp://www.dailymotion.com/video/x1"));
        // The wait uses the same box and threshold as the labelled check below, so the picture is
        // taken after the addresses are drawn, not just the empty box.
        const QImage shot = shown(screen, form, QPoint(10, 60), [](const QImage& s) { return darkPixels(s, QRect(24, 64, 300, 40)) > 100; });
        save(shot, "add-several.png");
        EXPECT_EQ(shot.size(), QSize(700, 407));
        EXPECT_GT(darkPixels(shot, QRect(16, 40, 600, 14)), 50) << "the instruction";
        EXPECT_GT(darkPixels(shot, QRect(24, 64, 300, 40)), 100) << "the addresses";
        EXPECT_TRUE(form.Unload());
    }
    {
        vidlark::FrmSitesSuportados form;
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        vellumark::USFlexGrid* grid = form.GridSites();
        ASSERT_EQ(grid->ListCount(), 33);
        // Row 26 exists because the count of 33 was asserted first.
        grid->setRow(26); // scrolled down to the adult sites
        const QImage shot = shown(screen, form, QPoint(10, 60), [](const QImage& s) { return redPixels(s, QRect(16, 60, 340, 380)) > 40; });
        save(shot, "supported-sites.png");
        EXPECT_EQ(shot.size(), QSize(370, 512));
        EXPECT_GT(redPixels(shot, QRect(16, 60, 340, 380)), 40) << "the adult sites in red";
        EXPECT_TRUE(form.Unload());
    }
    {
        vidlark::FrmSobre form;
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        const QImage shot = shown(screen, form, QPoint(10, 100), [](const QImage& s) { return darkPixels(s, QRect(120, 160, 250, 200)) > 100; });
        save(shot, "about.png");
        EXPECT_EQ(shot.size(), QSize(401, 506));
        EXPECT_GT(darkPixels(shot, QRect(120, 160, 250, 200)), 100) << "the values";
        EXPECT_TRUE(form.Unload());
    }
    {
        vidlark::AbrirConexaoPrincipal();
        plat::data::SqliteConnection* db = vidlark::ConexaoPrincipal();
        ASSERT_TRUE(db);
        // The names carry an apostrophe, a percent sign and an underscore, which have special
        // meaning in SQL literals or LIKE patterns. The dates are deliberately not in insertion
        // order.
        const char* const rows[][3] = {
            {"http://www.youtube.com/watch?v=aBcD3fGh1jK", "Show d'Ana", "2013-03-02"},
            {"http://vimeo.com/100", "100% ao vivo", "2013-03-01"},
            {"http://www.dailymotion.com/video/x1", "aula_1", "2013-03-03"},
            {"http://vimeo.com/200", "Clipe de teste", "2013-03-04"},
        };
        // Bound parameters keep the apostrophe in "Show d'Ana" from ending an SQL literal. The
        // time is the same for all rows, so only the date tells them apart in time.
        for (const auto& r : rows)
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO tblUrls (Url, NomeArquivo, DataInclusao, HoraInclusao) VALUES (?, ?, ?, '10:00:00')"),
                                    {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])}));
        vidlark::FrmHistoricoDownloads form(nullptr);
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        // The button's handler is called directly, before the grid's rows are counted.
        form.USBtn_Click(6);
        vellumark::USFlexGrid* grid = form.GridHistorico();
        ASSERT_EQ(grid->ListCount(), 4);
        grid->setRowChecked(1, true);
        const QImage shot = shown(screen, form, QPoint(10, 60), [](const QImage& s) { return darkPixels(s, QRect(40, 150, 700, 90)) > 300; });
        save(shot, "history.png");
        EXPECT_EQ(shot.size(), QSize(791, 606));
        EXPECT_GT(darkPixels(shot, QRect(40, 150, 700, 90)), 300) << "the rows found";
        EXPECT_TRUE(form.Unload());
        // The form object lives until the closing brace, so it is unloaded before the connections
        // close.
        vidlark::FecharConexoes();
    }
    {
        plat::forms::FormDefinition d = formInPixels("FrmDica", 640, 120, 0xFFFFFF);
        // Positions are in twips, 15 to a pixel: the panel starts at pixel (20, 20) and is 600
        // wide and 34 high, which leaves (5, 5) as bare form background.
        plat::forms::ControlDefinition panel =
            plat::forms::placedControl(QString::fromLatin1(vidlark::PanelX::ClassName), QStringLiteral("PanelX1"), 20 * 15, 20 * 15, 600 * 15, 34 * 15);
        panel.properties.WriteProperty(QStringLiteral("Texto"),
                                       QStringLiteral("<b>Dica</b>: Arraste os arquivos e solte na lista, ou clique no botão <b>+</b> para "
                                                      "adicionar. Quando tudo estiver pronto, clique no botão <b>Converter</b>."));
        d.controls.push_back(panel);
        plat::forms::Form form(d);
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        auto* panelX = form.control<vidlark::PanelX>(QStringLiteral("PanelX1"));
        ASSERT_TRUE(panelX);
        // The height is read after loading because the icon and frame probes use 20 + h / 2, the
        // panel's middle row, which moves down as the panel grows.
        const int h = int(panelX->ScaleHeight());
        EXPECT_GT(h, 34) << "grown for two lines";
        const QImage shot = shown(screen, form, QPoint(5, 5), [](const QImage& s) { return darkPixels(s, QRect(80, 30, 500, 30)) > 100; });
        save(shot, "panelx.png");
        EXPECT_GT(darkPixels(shot, QRect(80, 30, 500, 30)), 100) << "the text";
        // The icon's blue disc, 14 pixels from the left and centred.
        const QRgb icon = shot.pixel(20 + 14 + 7, 20 + h / 2);
        // Comparing blue with red rejects white and grey, where the two are equal.
        EXPECT_GT(qBlue(icon), qRed(icon) + 60) << "the icon";
        // The one-pixel frame of the panel's colour.
        EXPECT_EQ(shot.pixel(20, 20 + h / 2) & 0xFFFFFF, 0xBAC9DBu);
        EXPECT_TRUE(form.Unload());
    }
    // Checked last, so that messages from all five scopes, unloading included, count.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
