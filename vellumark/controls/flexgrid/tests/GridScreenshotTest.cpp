// Screenshots of the download list as the main window fills it, in the
// looks a user meets: themes, selection styles, caption, totals line, row
// numbers, check boxes and header states. Saved under the build's shots folder.

#include "GridFixture.h"

#include <QDir>
#include <QFile>

#include "platform/forms/StdPicture.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {
namespace gridscreenshottest {

const char* const DownloadColumns =
    "T\u00edtulo (Duplo-clique para editar);3300;5;0;;;4;0;0;-1;0|Formato (Duplo-clique para editar);4380;5;0;;;4;0;0;-1;0|"
    "Servidor;1500;5;0;;;4;0;0;-1;-1|Status;1530;5;4;;;4;0;0;-1;-1|Caminho do arquivo baixado;5000;5;0;;;4;0;0;0;0|"
    "Arquivo baixado;5000;5;0;;;4;0;0;0;0|Erro?;1000;5;0;;;4;0;0;0;0|C\u00f3pia?;1000;5;0;;;4;0;0;0;0|C\u00f3digo tabela;2000;5;0;;;4;0;0;0;0";

class GridScreenshots : public gridtest::GridTest {
protected:
    void fillDownloads()
    {
        GridTestAccess::setUserMode(*grid, false);
        grid->setHeaderFormatString(QString::fromUtf8(DownloadColumns));
        GridTestAccess::setUserMode(*grid, true);
        const char* const rows[][4] = {
            {"Concerto ao vivo", "MP4 720p", "videos.example", "100%"},
            {"Aula de culin\u00e1ria", "WebM 480p", "videos.example", "50%"},
            {"Document\u00e1rio", "MP3 192k", "audio.example", "0%"},
            {"Entrevista cancelada", "MP4 360p", "videos.example", "Erro"},
        };
        for (const auto& r : rows)
            grid->AddItem(QString::fromUtf8(r[0]) + QLatin1Char('\t') + QString::fromUtf8(r[1]) + QLatin1Char('\t') + QString::fromUtf8(r[2]) +
                          QLatin1Char('\t') + QString::fromUtf8(r[3]));
        grid->setRowForeColor(3, 0x0000FF);
        grid->setRowFontStrikethrough(3, true);
        grid->setRedraw(true);
    }
    // A header's hover and pressed looks last until the next full repaint: those are saved as they stand.
    void save(const QString& name, bool repaint = true)
    {
        if (repaint)
            grid->Refresh();
        QDir().mkpath(QStringLiteral(GRID_SHOTS));
        QFile f(QDir(QStringLiteral(GRID_SHOTS)).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plat::forms::StdPicture::fromSurface(grid->surface().Image())->toPng());
    }
};

TEST_F(GridScreenshots, DownloadListInItsLooks)
{
    fillDownloads();
    for (int16_t theme : {0, 2, 4}) {
        grid->setTheme(theme);
        grid->RowColSet(1, 0);
        save(QStringLiteral("downloads-theme%1.png").arg(theme));
        // The theme's header colour reaches the header band.
        const uint32_t header = grid->surface().Image().pixel(40, grid->LayoutMetrics().HeaderBottom - 4) & 0xFFFFFF;
        if (theme == 4) {
            EXPECT_EQ(header, 0xC75050u);
        }
    }
    // Selection styles, caption, totals line, row numbers and check boxes.
    grid->setTheme(2);
    grid->setMultiSelect(GRID_MULTISELECT::MultiStandard);
    grid->setRowSelected(0, true);
    grid->setRowSelected(2, true);
    for (int32_t style : {0, 1, 2}) {
        grid->setFocusRowHighlightStyle(style);
        save(QStringLiteral("downloads-selection%1.png").arg(style));
    }
    grid->setCaption(QStringLiteral("Downloads"));
    grid->setShowRowNumbers(true);
    grid->setRowCheckBoxes(true);
    grid->setRowChecked(1, true);
    grid->setTotalLineShow(true);
    grid->Sort(0, GRID_SORT_TYPE::SortAscending);
    save(QStringLiteral("downloads-caption-totals-numbers.png"));
    EXPECT_GT(grid->RowNumberWidth(), 18.0f);

    // Header states: the pointer over the first header, then a press on the
    // second (the pointer counts once the form is shown, the headers react
    // while a header click sorts). Sampled at the top of the band, clear of
    // the captions.
    form->Show();
    plat::DoEvents();
    grid->setAllowColumnSort(true);
    grid->setAllowColumnHover(true);
    const int y = grid->LayoutMetrics().CaptionBandHeight + 2;
    const int numbers = static_cast<int>(grid->RowNumberWidth());
    const int hoverX = numbers + grid->ColumnArray()[0].left + 10, pressX = numbers + grid->ColumnArray()[1].left + 10;
    const uint32_t normal = grid->surface().Image().pixel(hoverX, y), normalPressed = grid->surface().Image().pixel(pressX, y);
    const auto hwnd = static_cast<plat::HWND>(grid->hWnd());
    plat::SendMessage(hwnd, plat::WM_MOUSEMOVE, 0, plat::MAKELPARAM(hoverX, y));
    save(QStringLiteral("downloads-header-hover.png"), false);
    EXPECT_NE(grid->surface().Image().pixel(hoverX, y), normal) << "the hover look";
    plat::SendMessage(hwnd, plat::WM_MOUSEMOVE, 0, plat::MAKELPARAM(pressX, y));
    plat::SendMessage(hwnd, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(pressX, y));
    save(QStringLiteral("downloads-header-pressed.png"), false);
    EXPECT_NE(grid->surface().Image().pixel(pressX, y), normalPressed) << "the pressed look";
    plat::SendMessage(hwnd, plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(pressX, y));
}

} // namespace gridscreenshottest
} // namespace vellumark
