// The main window's download list: the title and format columns edited
// through a USTextBox and a USComboBox of the form bound to them, the host
// filling the editor in BeforeEdit and giving the value in AfterEdit, and
// a drop on the grid reaching the host.

#include "GridFixture.h"

#include <string>

#include <QDir>
#include <QFile>

#include "platform/forms/DataObject.h"
#include "platform/forms/TextDrag.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/TextBox.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/controls/textbox/USTextBox.h"

namespace vellumark {
namespace griddownloadlisttest {

// The accented letters are escapes in a plain literal and are decoded with fromUtf8 where the text
// is used, so the literal has to be compiled as UTF-8.
const char* const Columns =
    "T\u00edtulo (Duplo-clique para editar);3300;5;0;;;4;0;0;-1;0|Formato (Duplo-clique para editar);4380;5;0;;;4;0;0;-1;0|"
    "Servidor;1500;5;0;;;4;0;0;-1;-1|Status;1530;5;4;;;4;0;0;-1;-1|Caminho do arquivo baixado;5000;5;0;;;4;0;0;0;0|"
    "Arquivo baixado;5000;5;0;;;4;0;0;0;0|Erro?;1000;5;0;;;4;0;0;0;0|C\u00f3pia?;1000;5;0;;;4;0;0;0;0|C\u00f3digo tabela;2000;5;0;;;4;0;0;0;0";

// Fixture that plays the host window. BindControl ties an editor to a column; ForceCellEdit raises
// BeforeEdit, where the host fills the editor, and shows it over the cell. UpdateCell raises
// AfterEdit, where the host sets the value that the grid then stores.
class DownloadList : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The main window's layout: the grid, its two editors hidden on the
        // form, and a frame holding a spare editor.
        plat::forms::FormDefinition d = gridtest::gridForm();
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(900 * 15));
        // Positions are pixels times 15 twips. The grid stands away from the form's corner on
        // purpose: an editor placed by its cell alone would be 150 twips too far left, and the
        // position checks would notice.
        d.controls[0].left = 10 * 15;
        d.controls[0].top = 20 * 15;
        d.controls[0].width = 800 * 15;
        d.controls[0].height = 200 * 15;
        auto hidden = [](plat::forms::ControlDefinition c) {
            c.extender.WriteProperty(QStringLiteral("Visible"), false);
            return c;
        };
        d.controls.push_back(hidden(plat::forms::placedControl(QString::fromLatin1(USTextBox::ClassName), QStringLiteral("txtTitulo"), 0, 0, 1500, 300)));
        d.controls.push_back(hidden(plat::forms::placedControl(QString::fromLatin1(USComboBox::ClassName), QStringLiteral("txtFormato"), 0, 0, 1500, 300)));
        d.controls.push_back(plat::forms::placedControl(QStringLiteral("VB.PictureBox"), QStringLiteral("picPanel"), 0, 240 * 15, 3000, 900));
        auto spare = hidden(plat::forms::placedControl(QString::fromLatin1(USTextBox::ClassName), QStringLiteral("txtSpare"), 60, 60, 1500, 300));
        // Puts this editor on another parent than the grid's, which is what makes the grid borrow
        // and return it.
        spare.container = QStringLiteral("picPanel");
        d.controls.push_back(spare);
        auto extra = hidden(plat::forms::placedControl(QString::fromLatin1(USTextBox::ClassName), QStringLiteral("txtExtra"), 0, 0, 1500, 300));
        // An index makes it the first element of a control array, so that a test can load and
        // unload element 1.
        extra.index = 0;
        d.controls.push_back(extra);
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        form->Show();
        // Fetched anew because the controls belong to the form just made. The form owns them; the
        // members are plain pointers valid as long as it lives.
        grid = form->control<USFlexGrid>(QStringLiteral("Grid"));
        titulo = form->control<USTextBox>(QStringLiteral("txtTitulo"));
        formato = form->control<USComboBox>(QStringLiteral("txtFormato"));
        spareBox = form->control<USTextBox>(QStringLiteral("txtSpare"));
        ASSERT_TRUE(grid && titulo && formato && spareBox);

        // The text is parsed into columns only with user mode off. It goes back on at once, since
        // the tests are about run time.
        GridTestAccess::setUserMode(*grid, false);
        grid->setHeaderFormatString(QString::fromUtf8(Columns));
        GridTestAccess::setUserMode(*grid, true);
        // Just the first four of the nine columns get a text, which are the visible ones.
        for (const char* row : {"Concerto\tMP4 720p\tvideos.example\t100%", "Aula\tWebM 480p\tvideos.example\t50%",
                                "Entrevista\tMP3 192k\taudio.example\t0%"})
            grid->AddItem(QString::fromUtf8(row));
        grid->setRowForeColor(2, 0x0000FF);
        grid->setRowFontStrikethrough(2, true);
        grid->setAllowEdit(true);
        grid->setRedraw(true);
        // The order counts: the tests choose by list index, where 1 is "MP4 720p".
        for (const char* preset : {"N\u00e3o Converter", "MP4 720p", "WebM 480p", "MP3 192k"})
            formato->AddItem(QString::fromUtf8(preset));
        grid->BindControl(0, titulo);
        grid->BindControl(1, formato);

        // The main window's handlers: fill the editor, then give its value.
        grid->BeforeEdit.connect([this](int32_t row, int32_t col, bool&) {
            // Editors are filled from the cell on every edit, so no text is left over from the
            // cell edited before. The combo box selects by index, "MP3 192k" being found at 3.
            if (col == 0)
                titulo->setText(grid->CellText(row, 0));
            else if (col == 1)
                formato->setListIndex(formato->FindFirst(grid->CellText(row, 1)));
        });
        grid->AfterEdit.connect([this](int32_t, int32_t col, QString& value, bool&) {
            // Recorded before it is overwritten, so that a test can see what the grid passed in.
            // The parameter is a reference, and what it holds on return goes into the cell.
            afterValues << value;
            if (col == 0)
                value = titulo->Text().trimmed();
            else if (col == 1)
                value = formato->Text();
        });
    }
    // The form's window as the display shows it: the grid with the bound editor over it.
    void save(const QString& name)
    {
        // Pending paint messages have to run first, or the surface would show the window as it was
        // before the edit.
        plat::DoEvents();
        const plat::Surface* shown = plat::GetWindowSurface(form->hWnd());
        ASSERT_TRUE(shown);
        QDir().mkpath(QStringLiteral(GRID_SHOTS));
        QFile f(QDir(QStringLiteral(GRID_SHOTS)).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plat::forms::StdPicture::fromSurface(*shown)->toPng());
    }
    // The cell's rectangle in pixels within the grid, found by adding the heights of the rows
    // above to the bottom of the header. It holds only while the grid is not scrolled and no row
    // above is hidden.
    plat::RECT cellExtent(int32_t row, int32_t col)
    {
        const GridColumn& c = grid->ColumnArray()[static_cast<size_t>(col)];
        int32_t top = grid->LayoutMetrics().HeaderBottom;
        for (int32_t r = 0; r < row; ++r)
            top += static_cast<int32_t>(grid->RowHeight(r));
        return plat::RECT{c.left, top, c.left + c.widthPixels, top + static_cast<int32_t>(grid->RowHeight(row))};
    }

    USTextBox* titulo = nullptr;
    USComboBox* formato = nullptr;
    USTextBox* spareBox = nullptr;
    QStringList afterValues;
};

TEST_F(DownloadList, TitleAndFormatAreEditedInTheirBoundControls)
{
    grid->ForceCellEdit(1, 0);
    ASSERT_TRUE(grid->EditPending());
    EXPECT_TRUE(titulo->Visible());
    EXPECT_TRUE(titulo->Enabled());
    EXPECT_EQ(titulo->Text(), QStringLiteral("Aula")) << "the host filled it";
    EXPECT_EQ(titulo->BackColor(), grid->viewSettings().BackColorEdit);
    EXPECT_EQ(titulo->ForeColor(), grid->viewSettings().ForeColorEdit);
    EXPECT_FALSE(grid->txtEdit()->Visible()) << "the inner editor stays away";
    // 0 means that no parent has to be restored, because this editor was never moved.
    EXPECT_EQ(GridTestAccess::editorParentWindow(*grid), 0u) << "already on the grid's container";
    // Over the cell inside its grid lines: the grid's place plus the cell's, in twips.
    const plat::RECT cell = cellExtent(1, 0);
    const int32_t line = grid->viewSettings().GridLineWidth;
    // With a line width of 0 the checks below could not tell whether the editor is set inside the
    // lines.
    ASSERT_GT(line, 0);
    EXPECT_EQ(titulo->Left(), grid->Left() + (cell.left + line) * 15);
    EXPECT_EQ(titulo->Top(), grid->Top() + (cell.top + line) * 15);
    // Only one line is taken off, as left and top have already moved in by one. With a line of 1
    // pixel, the 220-pixel title column gives 219 * 15 = 3285 twips.
    EXPECT_EQ(titulo->Width(), (cell.right - cell.left - line) * 15);
    EXPECT_EQ(titulo->Height(), (cell.bottom - cell.top - line) * 15);

    grid->Refresh();
    save(QStringLiteral("downloads-editing-title.png"));

    // The blanks around the text are removed by the host's AfterEdit handler, which shows that the
    // cell takes the handler's value and not the raw text.
    titulo->setText(QStringLiteral("  Aula de culin\u00e1ria "));
    ASSERT_TRUE(grid->UpdateCell());
    EXPECT_EQ(afterValues.back(), QString()) << "a bound control's value starts empty";
    EXPECT_EQ(grid->CellText(1, 0), QStringLiteral("Aula de culin\u00e1ria"));
    EXPECT_FALSE(titulo->Visible());
    EXPECT_TRUE(grid->CellsChanged()) << "the list is saved by what changed";

    grid->ForceCellEdit(2, 1);
    ASSERT_TRUE(grid->EditPending());
    EXPECT_TRUE(formato->Visible());
    EXPECT_EQ(formato->Text(), QStringLiteral("MP3 192k"));
    formato->setListIndex(1);
    ASSERT_TRUE(grid->UpdateCell());
    EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("MP4 720p"));
    EXPECT_FALSE(formato->Visible());
    EXPECT_EQ(grid->CellText(2, 3), QStringLiteral("0%")) << "the status column is untouched";
}

TEST_F(DownloadList, EscCommitAndClearGiveABorrowedEditorBackToItsContainer)
{
    auto* panel = form->control(QStringLiteral("picPanel"));
    ASSERT_TRUE(panel && spareBox->hWnd());
    const auto spareWindow = static_cast<plat::HWND>(spareBox->hWnd());
    // The starting point that each way of ending the edit has to bring back.
    ASSERT_EQ(plat::GetParent(spareWindow), static_cast<plat::HWND>(panel->hWnd()));
    // Takes the place of the title editor for column 0. The host's handlers still fill and read
    // the old one, so a commit writes the cell's own text back.
    grid->BindControl(0, spareBox);
    // The last way empties the grid.
    for (const char* end : {"Esc", "commit", "Clear"}) {
        grid->ForceCellEdit(0, 0);
        ASSERT_TRUE(grid->EditPending());
        // While the edit lasts the grid remembers the parent it took the editor from, here the
        // panel.
        EXPECT_EQ(GridTestAccess::editorParentWindow(*grid), panel->hWnd());
        EXPECT_EQ(plat::GetParent(spareWindow), static_cast<plat::HWND>(grid->containerWindow())) << "lent to the grid's container for the edit";
        // The focus is on a window inside the control, so the test asks for a child and not for
        // the control's own window.
        EXPECT_TRUE(plat::IsChild(spareWindow, plat::GetFocus())) << "the editor's text box takes the keys";
        // Compared as std::string, since two char pointers would compare by address.
        if (end == std::string("Esc"))
            GridTestAccess::cancelEdit(*grid);
        else if (end == std::string("commit"))
            ASSERT_TRUE(grid->UpdateCell());
        else
            grid->Clear();
        EXPECT_FALSE(grid->EditPending());
        EXPECT_FALSE(spareBox->Visible()) << end;
        EXPECT_EQ(plat::GetParent(spareWindow), static_cast<plat::HWND>(panel->hWnd())) << end;
        EXPECT_EQ(plat::GetFocus(), static_cast<plat::HWND>(grid->hWnd())) << end << ": the keys go on to the grid";
    }
}

TEST_F(DownloadList, AnEditorUnloadedSinceBindingIsNotUsed)
{
    // Element 1 is made at run time from the array's element 0, so it can be unloaded again while
    // the grid still has it bound.
    auto* extra = form->LoadElement(QStringLiteral("txtExtra"), 1);
    ASSERT_TRUE(extra);
    grid->BindControl(1, extra);
    // The binding is left in place on purpose. The edit below must find out that the control is
    // gone and fall back instead of using the old pointer.
    ASSERT_TRUE(form->UnloadElement(QStringLiteral("txtExtra"), 1));
    plat::DoEvents();
    grid->ForceCellEdit(0, 1);
    EXPECT_TRUE(grid->txtEdit()->Visible()) << "the inner editor takes the column back";
    EXPECT_TRUE(grid->UpdateCell());
}

TEST_F(DownloadList, ADropOnTheGridReachesTheHost)
{
    QStringList dropped;
    grid->OLEDragDrop.connect([&](plat::forms::DataObject& data, int32_t&, int16_t&, int16_t&, float&, float&) {
        // Files are numbered from 1, so the loop runs up to and including Count.
        for (int i = 1; i <= data.Files().Count(); ++i)
            dropped << data.Files().Item(i);
    });
    // A point in the grid's own client area, turned into screen coordinates because drops are
    // delivered by screen position.
    plat::POINT p{40, 60};
    plat::ClientToScreen(static_cast<plat::HWND>(grid->hWnd()), &p);
    ASSERT_TRUE(plat::DeliverFileDrop(p, {QStringLiteral("/tmp/lista.txt")}));
    plat::DoEvents();
    EXPECT_EQ(dropped, QStringList{QStringLiteral("/tmp/lista.txt")});

    // An address dragged over the grid and dropped as text.
    QStringList texts;
    grid->OLEDragDrop.connect([&](plat::forms::DataObject& data, int32_t& effect, int16_t&, int16_t&, float&, float&) {
        texts << QStringLiteral("drop ") + data.GetData();
        // The effect is passed by reference and comes back as the result of textDrop, 1 here in
        // place of the 2 offered while dragging.
        effect = 1; // copied: the source keeps it
    });
    plat::forms::DataObject text;
    text.SetData(QStringLiteral("https://example.org/v/1"));
    plat::forms::TextDragInfo info;
    // Just a pointer is stored, so the data object must outlive the calls that use info.
    info.data = &text;
    EXPECT_EQ(plat::forms::textDragOver(p, info), 2) << "a move unless the host says otherwise";
    EXPECT_EQ(plat::forms::textDrop(p, info), 1);
    EXPECT_EQ(texts, QStringList{QStringLiteral("drop https://example.org/v/1")});
    // With mode 0 the drop is turned down before the host hears of it: the result is 0 and the
    // handler adds no second text.
    grid->setOLEDropMode(0);
    EXPECT_EQ(plat::forms::textDrop(p, info), 0) << "no drops taken";
    EXPECT_EQ(texts.size(), 1);
}

} // namespace griddownloadlisttest
} // namespace vellumark
