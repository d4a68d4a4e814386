// The history dialog on the real main window: the search by title, period
// and address (quotes and wildcards in the user's text are plain
// characters, and case is ignored for every letter), the ticked rows handed
// back to the list and deleted.

#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CommandNumbers.h"
#include "DialogsFixture.h"
#include "platform/data/Recordset.h"
#include "platform/data/SqliteConnection.h"
#include "testing/PaintCounter.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"
#include "vidlark/mainwindow/HistoricoDownloads.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace mainwindowtest {
namespace {

using Historico = vidlark::FrmHistoricoDownloads;

// The texts are plain pointers so that a missing value can be written as null and bound as a
// database Null, which differs from an empty text.
struct Linha {
    const char* url;
    const char* titulo; // null: Null
    // Year first, so that sorting and comparing the stored texts gives the order of the days; the
    // boxes and the grid use day/month/year.
    const char* dia;
    const char* hora;   // null: Null
};

// In insertion order; the search gives them by day.
const Linha kLinhas[] = {
    {"http://www.youtube.com/watch?v=aaaaaaaaaaa", "Show d'Ana", "2013-03-02", "10:00:00"},
    {"http://vimeo.com/100", "100% ao vivo", "2013-03-01", "09:30:00"},
    {"http://vimeo.com/200", "1000 ao vivo", "2013-03-05", "11:00:00"},
    {"http://www.dailymotion.com/video/x1", "aula_1", "2013-03-03", nullptr},
    {"http://www.dailymotion.com/video/x2", "aulaX1", "2013-03-04", "12:00:00"},
    {"http://vimeo.com/300", nullptr, "2013-03-06", "13:00:00"},
};

// Each test starts with the six rows in the table and the dialog open but not yet searched. A
// failed ASSERT in the set-up keeps the test's body from running, so the bodies use the pointers
// without checking them.
class HistoryDialog : public DialogsTest {
protected:
    void SetUp() override
    {
        // The base comes first: the main connection and the window used below exist only after it.
        DialogsTest::SetUp();
        db = vidlark::ConexaoPrincipal();
        ASSERT_TRUE(db && db->isOpen());
        // Values are bound and not pasted into the statement, so the apostrophe in one of the
        // titles needs no care here.
        for (const Linha& l : kLinhas)
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO tblUrls (Url, NomeArquivo, DataInclusao, HoraInclusao) VALUES (?, ?, ?, ?)"),
                                    {QString::fromUtf8(l.url), l.titulo ? QVariant(QString::fromUtf8(l.titulo)) : QVariant(),
                                     QString::fromUtf8(l.dia), l.hora ? QVariant(QString::fromUtf8(l.hora)) : QVariant()}));
        // The dialog is opened through the ribbon's command as a user would, and then looked up by
        // its name.
        main->ribbon().ButtonClick(botao::HistoricoDownloads);
        dialog = aberto<Historico>(QStringLiteral("FrmHistoricoDownloads"));
        ASSERT_TRUE(dialog);
        grid = dialog->GridHistorico();
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->ListCount(), 0) << "nothing searched before Pesquisar";
    }

public:
    // All four boxes are set at each call, so nothing of an earlier search is left in a filter.
    void filtros(const QString& titulo, const QString& inicio, const QString& fim, const QString& url)
    {
        dialog->campo(QStringLiteral("txtTitulo"))->setText(titulo);
        dialog->campo(QStringLiteral("txtDataIni"))->setText(inicio);
        dialog->campo(QStringLiteral("txtDataFim"))->setText(fim);
        dialog->campo(QStringLiteral("txtUrl"))->setText(url);
    }
    // The titles in the grid, in order.
    QStringList titulos() const
    {
        // A Null title comes out as an empty text, which is why the expected lists may end with
        // one.
        QStringList out;
        for (int32_t i = 0; i < grid->ListCount(); ++i)
            out << grid->CellText(i, Historico::Titulo);
        return out;
    }
    // A failed query gives -1, which cannot be taken for an empty table.
    qint64 linhasNaTabela() const
    {
        auto rs = db->execute(QStringLiteral("SELECT COUNT(*) FROM tblUrls"));
        return rs ? rs.value()->value(0).toLongLong() : -1;
    }

    // These three point to objects held elsewhere and are only borrowed; the dialog's must be
    // fetched again after it is unloaded, and the connection's after the databases are closed.
    plat::data::SqliteConnection* db = nullptr;
    Historico* dialog = nullptr;
    vellumark::USFlexGrid* grid = nullptr;
};

TEST_F(HistoryDialog, SearchesByTitlePeriodAndAddress)
{
    const QString semData; // an empty box shows the bare mask
    // Sorted by day, not by insertion: "100% ao vivo" of 1 March comes before "Show d'Ana" of 2
    // March although it was inserted after it, and the row without a title, of 6 March, closes the
    // list.
    const QStringList todos{QStringLiteral("100% ao vivo"), QStringLiteral("Show d'Ana"), QStringLiteral("aula_1"), QStringLiteral("aulaX1"),
                            QStringLiteral("1000 ao vivo"), QString()};
    struct Busca {
        const char* name;
        QString titulo, inicio, fim, url;
        QStringList titulos;
    };
    // The titles are chosen in pairs that a wildcard would confuse: as a pattern "100%" would also
    // find "1000 ao vivo", and "aula_" would also find "aulaX1". The period from 2 to 4 March must
    // give three rows, both end days included.
    const Busca buscas[] = {
        {"every filter empty: the whole table, oldest day first", QString(), semData, semData, QString(), todos},
        {"an apostrophe, blanks around", QStringLiteral("  d'Ana "), semData, semData, QString(), {QStringLiteral("Show d'Ana")}},
        {"a percent sign is no wildcard", QStringLiteral("100%"), semData, semData, QString(), {QStringLiteral("100% ao vivo")}},
        {"an underscore is no wildcard", QStringLiteral("aula_"), semData, semData, QString(), {QStringLiteral("aula_1")}},
        {"a backslash is a character", QStringLiteral("aula\\_"), semData, semData, QString(), {}},
        {"both days, both included", QString(), QStringLiteral("02/03/2013"), QStringLiteral("04/03/2013"), QString(),
         {QStringLiteral("Show d'Ana"), QStringLiteral("aula_1"), QStringLiteral("aulaX1")}},
        {"one day only: no period", QString(), QStringLiteral("02/03/2013"), semData, QString(), todos},
        {"a part of the address", QString(), semData, semData, QStringLiteral("dailymotion"), {QStringLiteral("aula_1"), QStringLiteral("aulaX1")}},
        {"title and address together", QStringLiteral("vivo"), semData, semData, QStringLiteral("vimeo.com/2"), {QStringLiteral("1000 ao vivo")}},
        {"a quote that would end the text", QStringLiteral("' OR '1'='1"), semData, semData, QString(), {}},
    };
    for (const Busca& b : buscas) {
        SCOPED_TRACE(b.name);
        filtros(b.titulo, b.inicio, b.fim, b.url);
        // The answer has to be queued before the click that brings up the box, and only where a
        // box is expected, since one left over would answer a later question.
        if (b.titulos.isEmpty())
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        dialog->USBtn_Click(6);
        EXPECT_EQ(titulos(), b.titulos);
        const QStringList shown = caixas();
        // An empty result is told in exactly one message; a search that finds something says
        // nothing.
        const QStringList esperadas = b.titulos.isEmpty() ? QStringList{QStringLiteral("Atenção: Nenhum registro encontrado.")} : QStringList();
        EXPECT_EQ(shown, esperadas);
    }
    // The cells of a row, and the Null time as an empty cell.
    filtros(QStringLiteral("aula_1"), semData, semData, QString());
    dialog->USBtn_Click(6);
    ASSERT_EQ(grid->ListCount(), 1);
    EXPECT_EQ(grid->CellText(0, Historico::Url), QStringLiteral("http://www.dailymotion.com/video/x1"));
    EXPECT_EQ(grid->CellText(0, Historico::Data), QStringLiteral("03/03/2013"));
    EXPECT_EQ(grid->CellText(0, Historico::Hora), QString());
    EXPECT_EQ(grid->CellText(0, Historico::Botao), QStringLiteral("..."));
    // The key is the table's own count: this row was the fourth inserted, though it is the third
    // by day.
    EXPECT_EQ(grid->CellText(0, Historico::Codigo), QStringLiteral("4"));
    // The row's button opens its address.
    grid->CellButtonClick.raise(0, Historico::Botao);
    // The address is the last argument of the recorded call, and a single click opens it a single
    // time.
    ASSERT_EQ(plat::recordedDesktopOpens().size(), 1u);
    EXPECT_EQ(plat::recordedDesktopOpens()[0].last(), QStringLiteral("http://www.dailymotion.com/video/x1"));

    // A closed database: the grid keeps its rows and nothing is said.
    vidlark::FecharConexoes();
    // The filters are emptied first: had the search run, it would have brought back all six rows,
    // so the single row left shows that the grid was not touched.
    filtros(QString(), semData, semData, QString());
    dialog->USBtn_Click(6);
    EXPECT_EQ(grid->ListCount(), 1);
    EXPECT_TRUE(caixas().isEmpty());
    // A failing statement goes to the error handler.
    vidlark::AbrirConexaoPrincipal();
    // The connection is asked for again, as the one fetched in the set-up was closed with the
    // others.
    ASSERT_TRUE(vidlark::ConexaoPrincipal()->execute(QStringLiteral("DROP TABLE tblUrls")));
    dialog->USBtn_Click(6);
    ASSERT_EQ(errors.size(), 1u);
    // The handler's text begins with the form and the method, so the source of the failure can be
    // told; the rows already shown stay where they are.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("FrmHistoricoDownloads|Pesquisar()|"))) << errors[0].toStdString();
    EXPECT_EQ(grid->ListCount(), 1);
}

// Case is ignored for every letter, accented capitals included, in titles
// and addresses alike.
TEST_F(HistoryDialog, SearchIgnoresTheCaseOfEveryLetter)
{
    // Each address contains its title, so both filters can be tried on accented letters. SQLite's
    // own case folding covers only ASCII, which would miss these.
    for (const char* titulo : {"Minha música", "ÁUDIO do show", "canção de ninar"})
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO tblUrls (Url, NomeArquivo, DataInclusao) VALUES (?, ?, '2013-04-01')"),
                                {QStringLiteral("http://vimeo.com/música/") + QString::fromUtf8(titulo), QString::fromUtf8(titulo)}));
    const QString semData;
    // All three addresses contain "música", yet the first search must find one row: the title
    // filter looks at the title alone. In the last one it is the capital after the final slash
    // that singles out the row.
    const struct {
        QString titulo, url;
        QString achado;
    } buscas[] = {
        {QStringLiteral("MÚSICA"), QString(), QStringLiteral("Minha música")},
        {QStringLiteral("áudio"), QString(), QStringLiteral("ÁUDIO do show")},
        {QStringLiteral("CANÇÃO"), QString(), QStringLiteral("canção de ninar")},
        {QString(), QStringLiteral("VIMEO.COM/MÚSICA/Á"), QStringLiteral("ÁUDIO do show")},
    };
    for (const auto& b : buscas) {
        SCOPED_TRACE(b.titulo.toStdString() + b.url.toStdString());
        filtros(b.titulo, semData, semData, b.url);
        dialog->USBtn_Click(6);
        EXPECT_EQ(titulos(), QStringList{b.achado});
        EXPECT_TRUE(caixas().isEmpty());
    }
}

// One long path through the dialog, in which each step uses the grid as the step before left it:
// search, tick, hand back, delete.
TEST_F(HistoryDialog, TickedRowsGoBackToTheListAndAreDeleted)
{
    // Ticking all needs rows to tick: before a search the button answers with a message instead.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    dialog->USBtn_Click(2);
    EXPECT_EQ(caixas(), QStringList{QStringLiteral("Atenção: A lista de arquivos está vazia. Por efetue uma consulta válida.")});
    dialog->USBtn_Click(6);
    ASSERT_EQ(grid->ListCount(), 6);

    // Nothing ticked; then all ticked and unticked again.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    // With nothing ticked the handing back stops at once, before it looks at the folder.
    dialog->USBtn_Click(0);
    EXPECT_EQ(caixas(), QStringList{QStringLiteral("Atenção: Nenhum item foi selecionado.")});
    dialog->USBtn_Click(2);
    EXPECT_EQ(grid->CheckedCount(), 6);
    dialog->USBtn_Click(3);
    EXPECT_EQ(grid->CheckedCount(), 0);

    // Rows 1 and 3 ticked; no folder, then a missing folder not made.
    grid->setRowChecked(1, true);
    grid->setRowChecked(3, true);
    vellumark::USTextBox* local = dialog->campo(QStringLiteral("txtLocal"));
    // Blanks count as no folder at all. That is told in a balloon tip at the box, so no answer is
    // queued for it.
    local->setText(QStringLiteral("   "));
    dialog->USBtn_Click(0);
    EXPECT_EQ(textoDaDica(dialog->Dica()), QStringLiteral("Onde você deseja salvar os arquivos?"));
    const QString faltando = home.filePath(QStringLiteral("Nova pasta"));
    local->setText(faltando);
    // The answer 7 is No to making the folder: the tip then asks for another place, and neither
    // the disk nor the list changes.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(7));
    dialog->USBtn_Click(0);
    EXPECT_EQ(caixas().size(), 1);
    EXPECT_EQ(textoDaDica(dialog->Dica()), QStringLiteral("O local informado não existe. Por favor selecione outro local."));
    EXPECT_FALSE(QDir(faltando).exists());
    EXPECT_EQ(main->GridDownloads()->ListCount(), 0);

    // Yes: the folder is made and the two rows go to the list, in grid order.
    // The presets file is the program folder's: the list as it would fill it.
    vellumark::USComboBox* presets = dialog->txtFormato();
    // Two presets, with the wanted one second, so that the format checked later comes from the
    // choice and not from a default.
    for (const char* preset : {"[AVI] Avi Fullscreen 4:3", "[Audio] MP3 192Kbps"})
        presets->AddItem(QString::fromUtf8(preset));
    presets->setListIndex(presets->FindFirst(QStringLiteral("[Audio] MP3 192Kbps"), 0, true));
    // The text must have been found; otherwise nothing would be selected and the format check
    // below would fail far from its cause.
    ASSERT_GE(presets->ListIndex(), 0);
    dialog->USCheck()->setValue(1);
    // The blanks around the path are dropped when the folder is made, but the list keeps the text
    // with them, as checked below.
    local->setText(QStringLiteral(" ") + faltando + QStringLiteral(" "));
    // Answers are used in the order they are queued: Yes to making the folder, then the closing of
    // the notice.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1)); // the notice, closed before its five seconds
    dialog->USBtn_Click(0);
    EXPECT_TRUE(QDir(faltando).exists());
    vellumark::USFlexGrid* lista = main->GridDownloads();
    ASSERT_EQ(lista->ListCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        // The rows keep the grid's order: the first in the list comes from grid row 1, the second
        // from grid row 3.
        const int32_t origem = i == 0 ? 1 : 3;
        SCOPED_TRACE(origem);
        // The address travels as the row's tag in the download list, while the history shows it in
        // a cell.
        EXPECT_EQ(lista->RowTag(i), grid->CellText(origem, Historico::Url));
        EXPECT_EQ(lista->CellText(i, vidlark::coluna::Titulo), grid->CellText(origem, Historico::Titulo));
        EXPECT_EQ(lista->CellText(i, vidlark::coluna::Formato), QStringLiteral("[Audio] MP3 192Kbps"));
        EXPECT_EQ(lista->CellText(i, vidlark::coluna::Pasta), QStringLiteral(" ") + faltando + QStringLiteral(" ")) << "the folder as typed";
        EXPECT_EQ(lista->CellText(i, vidlark::coluna::Copia), QStringLiteral("S"));
        // The history's key is not carried over: in the download list this cell stays empty.
        EXPECT_EQ(lista->CellText(i, vidlark::coluna::Codigo), QString());
        // A row handed back loses its tick and gets a colour, so pressing the button again would
        // not send it twice, and the user sees which ones went.
        EXPECT_FALSE(grid->RowChecked(origem));
        EXPECT_EQ(grid->CellBackColor(origem, Historico::Url), Historico::kCorReenviada);
    }
    EXPECT_NE(grid->CellBackColor(0, Historico::Url), Historico::kCorReenviada);
    // The requests are read before the boxes are taken, because the time limit is kept only in the
    // request.
    const std::vector<plat::ModalRequest> shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QStringLiteral("A playlist foi criada com sucesso."));
    EXPECT_EQ(shown[1].timeoutMs, 5000);
    // Called only to take the boxes shown so far, so that the count after the next question starts
    // from nothing.
    caixas();

    // Delete three: No deletes nothing, Yes deletes exactly those.
    for (int32_t row : {0, 2, 5})
        grid->setRowChecked(row, true);
    // The key of a row that stays is noted, to show that the grid still ties the right key to the
    // right title after the removal.
    const QString codigoMantido = grid->CellText(1, Historico::Codigo);
    // No first: both the grid and the table must keep their six rows.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(7));
    dialog->USBtn_Click(4);
    EXPECT_EQ(caixas().size(), 1);
    EXPECT_EQ(grid->ListCount(), 6);
    EXPECT_EQ(linhasNaTabela(), 6);
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    dialog->USBtn_Click(4);
    EXPECT_EQ(grid->ListCount(), 3);
    // Rows 0, 2 and 5 are gone, which leaves the former 1, 3 and 4 in their old order.
    EXPECT_EQ(titulos(), (QStringList{QStringLiteral("Show d'Ana"), QStringLiteral("aulaX1"), QStringLiteral("1000 ao vivo")}));
    EXPECT_EQ(grid->CellText(0, Historico::Codigo), codigoMantido);
    // The table is counted as well, since the grid alone could lose rows that are still stored.
    EXPECT_EQ(linhasNaTabela(), 3);
    EXPECT_TRUE(errors.empty());
}

// The folder's balloon tip goes when the focus leaves the box.
TEST_F(HistoryDialog, TheFoldersTipGoesWhenTheFocusLeaves)
{
    dialog->USBtn_Click(6);
    // A ticked row is needed to get as far as the folder: without one the button stops earlier
    // with a message box.
    grid->setRowChecked(0, true);
    vellumark::USTextBox* local = dialog->campo(QStringLiteral("txtLocal"));
    local->setText(QStringLiteral(" "));
    dialog->USBtn_Click(0);
    ASSERT_EQ(textoDaDica(dialog->Dica()), QStringLiteral("Onde você deseja salvar os arquivos?"));
    // Going into the box that the tip belongs to must not hide it, or the user could not read it
    // while typing.
    local->SetFocus();
    EXPECT_FALSE(textoDaDica(dialog->Dica()).isEmpty()) << "its own box";
    dialog->campo(QStringLiteral("txtTitulo"))->SetFocus();
    EXPECT_TRUE(textoDaDica(dialog->Dica()).isEmpty());
}

TEST_F(HistoryDialog, TheFolderAndTheCopyOptionAreRemembered)
{
    const QString folder = home.filePath(QStringLiteral("Escolhida"));
    // The folder is made beforehand, as the picker returns one that exists.
    QDir().mkpath(folder);
    plat::queueModalAnswer(plat::ModalAnswer::folder(folder));
    dialog->USBtn_Click(5);
    // The path gets a closing slash both in the box and in the stored setting.
    EXPECT_EQ(dialog->campo(QStringLiteral("txtLocal"))->Text(), folder + QLatin1Char('/'));
    EXPECT_EQ(vidlark::CarregarPropriedade(4).toString(), folder + QLatin1Char('/'));
    // A cancelled choice leaves the earlier folder in the box instead of emptying it.
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::Folder));
    dialog->USBtn_Click(5);
    EXPECT_EQ(dialog->campo(QStringLiteral("txtLocal"))->Text(), folder + QLatin1Char('/'));

    vellumark::USCheckBox* copia = dialog->USCheck();
    ASSERT_EQ(copia->Value(), 0);
    copia->setValue(1);
    // The value is set first and the click raised after it, so the handler stores the new state
    // and not the old one.
    copia->Click.raise();
    EXPECT_EQ(vidlark::CarregarPropriedade(16).toInt(), 1);
    // Only a newly opened dialog shows that the values come from the settings and not from the
    // controls that were just set.
    ASSERT_TRUE(dialog->Unload());
    main->ribbon().ButtonClick(botao::HistoricoDownloads);
    dialog = aberto<Historico>(QStringLiteral("FrmHistoricoDownloads"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->USCheck()->Value(), 1);
    EXPECT_EQ(dialog->campo(QStringLiteral("txtLocal"))->Text(), folder + QLatin1Char('/'));
}

// Many rows handed back at once are one change of the list: it is painted
// once and its file written once, with every row.
TEST_F(HistoryDialog, ManyRowsHandedBackArePaintedAndSavedOnce)
{
    constexpr int kRows = 300;
    // One transaction around the inserts, so SQLite commits once instead of 300 times.
    ASSERT_TRUE(db->execute(QStringLiteral("BEGIN")));
    for (int i = 0; i < kRows; ++i)
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO tblUrls (Url, NomeArquivo, DataInclusao) VALUES (?, ?, '2013-04-01')"),
                                {QStringLiteral("http://vimeo.com/%1").arg(1000 + i), QStringLiteral("Aula %1").arg(i)}));
    ASSERT_TRUE(db->execute(QStringLiteral("COMMIT")));
    dialog->USBtn_Click(6);
    dialog->USBtn_Click(2);
    const int32_t ticked = grid->CheckedCount();
    // The 300 rows added here and the six of the set-up, 306 in all.
    ASSERT_EQ(ticked, kRows + 6);
    // An existing folder, so no question about making one comes up and the notice is the only box
    // to answer.
    dialog->campo(QStringLiteral("txtLocal"))->setText(home.path());
    vellumark::USComboBox* presets = dialog->txtFormato();
    presets->AddItem(QStringLiteral("[Audio] MP3 192Kbps"));
    presets->setListIndex(presets->FindFirst(QStringLiteral("[Audio] MP3 192Kbps"), 0, true));

    // The list file's replacements: a save renames its new file onto the name.
    const QString lista = main->core()->CaminhoLista;
    // The watch does not block, so that reading it later ends when there are no more events. It
    // must be in place before the click, as renames made earlier are not reported.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched and not the file: a rename puts a new file under the name, and a watch
    // on the old one would not follow it.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(lista).absolutePath()).constData(), IN_MOVED_TO), 0);
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1)); // the notice
    {
        const testing_support::PaintCounter paints(main->GridDownloads()->hWnd());
        dialog->USBtn_Click(0);
        // The waiting save is made now, so the test need not sit out the interval between two
        // writes.
        main->core()->GravarPendentesAgora();
        plat::DoEvents();
        // The bound leaves room for a few extra paints from the window system, yet lies far below
        // the 306 that a paint for each row would take.
        EXPECT_LT(paints.paints(), 10) << "not one a row";
    }
    int saves = 0;
    // The buffer is aligned for the event structure, because the bytes are read in place as such
    // structures.
    alignas(inotify_event) char events[64 * 1024];
    // One read can bring several events; when none are left it returns an error, which ends the
    // loop.
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            // Only renames onto the list's own name count: other files may change in the same
            // folder, and an event without a name has the length 0.
            saves += e->len > 0 && QFile::decodeName(e->name) == QFileInfo(lista).fileName();
            // Events differ in length: the fixed part is followed by as many bytes of name as it
            // states, and the next one starts right after them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    ::close(watch);
    EXPECT_EQ(saves, 1);
    QFile file(lista);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each row is one line ended by CR and LF, so the single write must hold all 306.
    EXPECT_EQ(file.readAll().count("\r\n"), ticked);
}

// The statement is built without a dialog or a database, so its text and its values can be
// compared directly.
TEST(HistorySearch, TheStatementBindsEveryValue)
{
    vidlark::FiltroHistorico f;
    // The blanks around it are trimmed, while the percent sign, the underscore and the apostrophe
    // go into the value unchanged; the text of the statement holds only a question mark for it.
    f.titulo = QStringLiteral(" 50%_off' ");
    f.url = QStringLiteral("youtube");
    f.dataInicial = QStringLiteral("2013-01-01");
    f.dataFinal = QStringLiteral("2013-12-31");
    const vidlark::ConsultaSql c = vidlark::ConsultaHistorico(f);
    EXPECT_EQ(c.sql, QStringLiteral("SELECT * FROM tblUrls WHERE Codigo > 0 AND contem(NomeArquivo, ?) AND DataInclusao >= ? AND "
                                    "DataInclusao <= ? AND contem(Url, ?) ORDER BY DataInclusao"));
    // The values must stand in the order of the question marks: title, first day, last day,
    // address.
    EXPECT_EQ(c.parametros, (QVariantList{QStringLiteral("50%_off'"), f.dataInicial, f.dataFinal, QStringLiteral("youtube")}));
    // With one day missing the other is left out too, and a title of blanks counts as none, so of
    // the four values only the address remains.
    f.dataFinal.clear();
    f.titulo = QStringLiteral("  ");
    EXPECT_EQ(vidlark::ConsultaHistorico(f).parametros, QVariantList{QStringLiteral("youtube")});
}

} // namespace
} // namespace mainwindowtest
