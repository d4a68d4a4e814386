// The converter windows on the headless display: what they show when they
// open, files added by the open dialog and by drops, rows removed when
// ticked and by Delete, ticking all and none, the destination folder, the
// folders remembered, and the entries the main window opens them with.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/shell/Folders.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Window.h"
#include "testing/UnreadableNames.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/media/FrmConversorAudio.h"
#include "vidlark/media/FrmConversorAudioVideo.h"
#include "vidlark/media/JanelasConversor.h"
#include "vidlark/media/tests/MediaFixture.h"

using namespace mediatest;

namespace {

class ConverterWindowTest : public MediaFixture {
protected:
    void TearDown() override
    {
        if (audioVideo.isLoaded())
            audioVideo.Unload();
        if (audio.isLoaded())
            audio.Unload();
        MediaFixture::TearDown();
    }

    static QStringList column(const vidlark::FrmConversor& w, int col)
    {
        QStringList cells;
        const vellumark::USFlexGrid* grid = w.GridArquivos();
        for (int32_t r = 0; grid && r < grid->ListCount(); ++r)
            cells << grid->CellText(r, col);
        return cells;
    }

    static void click(vidlark::FrmConversor& w, int button) { w.USBtn(button)->Click.raise(); }

    // The dialog's choice, then the answers of the boxes that follow it.
    void chooseFiles(vidlark::FrmConversor& w, const QStringList& files, std::initializer_list<int> boxes = {})
    {
        plat::queueModalAnswer(plat::ModalAnswer::openFiles(files));
        for (int b : boxes)
            answer(b);
        click(w, 3);
    }

    void drop(vidlark::FrmConversor& w, const QStringList& files)
    {
        plat::RECT r;
        ASSERT_TRUE(plat::GetWindowRect(w.GridArquivos()->hWnd(), &r));
        ASSERT_TRUE(plat::DeliverFileDrop({r.left + 40, r.top + 60}, files));
        plat::DoEvents();
    }

    vidlark::FrmConversorAudioVideo audioVideo{&principal};
    vidlark::FrmConversorAudio audio{&principal};
};

TEST_F(ConverterWindowTest, EachKindOpensWithItsPresetsAndTheStoredChoices)
{
    audioVideo.Show();
    ASSERT_TRUE(audioVideo.isLoaded());
    EXPECT_TRUE(audioVideo.Carregado());
    EXPECT_FALSE(audioVideo.Ocupado());
    // Every preset, the default of setting 9, and setting 6's default folder.
    EXPECT_EQ(audioVideo.txtFormato()->ListCount(), 21);
    EXPECT_EQ(audioVideo.txtFormato()->Text(), QStringLiteral("[AVI] Avi Fullscreen 4:3"));
    EXPECT_EQ(audioVideo.txtDestino()->Text(), plat::documentsFolder() + QStringLiteral("/Meus vídeos/"));
    EXPECT_EQ(audioVideo.USCheck(0)->Value(), 0);
    EXPECT_NE(audioVideo.USCheck(2), nullptr);
    EXPECT_TRUE(audioVideo.Unload());
    EXPECT_FALSE(audioVideo.Carregado());

    const QString folder = home->filePath(QStringLiteral("convertidos/"));
    QDir().mkpath(folder);
    vidlark::SalvarPropriedade(10, QStringLiteral("[Audio] OGG Vorbis"));
    vidlark::SalvarPropriedade(6, folder);
    audio.Show();
    const vellumark::USComboBox* presets = audio.txtFormato();
    EXPECT_EQ(presets->ListCount(), 8);
    for (int32_t i = 0; i < presets->ListCount(); ++i)
        EXPECT_TRUE(presets->Item(i).toString().startsWith(QStringLiteral("[Audio] ")));
    EXPECT_EQ(presets->Text(), QStringLiteral("[Audio] OGG Vorbis"));
    EXPECT_EQ(audio.txtDestino()->Text(), folder);
    EXPECT_EQ(audio.USCheck(2), nullptr);
}

TEST_F(ConverterWindowTest, TheDialogAddsNewMediaFilesAndRefusesDuplicates)
{
    const QString a = clip(QStringLiteral("a.mp4"));
    const QString b = clip(QStringLiteral("b.mp4"));
    const QString c = clip(QStringLiteral("c.mp4"));
    const QString text = home->filePath(QStringLiteral("notas.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    vidlark::SalvarPropriedade(7, home->path());
    audioVideo.Show();

    chooseFiles(audioVideo, {a});
    // Three chosen, one listed already, and a text file: two rows more and one message.
    chooseFiles(audioVideo, {b, a, text, c}, {1});
    EXPECT_EQ(column(audioVideo, 0), (QStringList{a, b, c}));
    EXPECT_EQ(column(audioVideo, 1).first(), vellumark::VL().VL_FormatarBytes(double(QFileInfo(a).size())));
    EXPECT_EQ(column(audioVideo, 2), (QStringList(3, QStringLiteral("00:00:01"))));
    EXPECT_EQ(column(audioVideo, 3), (QStringList(3, QStringLiteral("Aguardando..."))));
    // The duplicate named by its whole path; alone, by its name.
    chooseFiles(audioVideo, {c}, {1});
    const QStringList texts = boxTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(a)) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("c.mp4")) && !texts[1].contains(home->path())) << texts[1].toStdString();
    EXPECT_EQ(column(audioVideo, 0).size(), 3);

    // The folder of the chosen files is remembered for the next dialog.
    EXPECT_EQ(QFileInfo(vidlark::CarregarPropriedade(7).toString()).canonicalFilePath(), QFileInfo(home->path()).canonicalFilePath());
}

TEST_F(ConverterWindowTest, AddingReadsTheNewRowsOnly)
{
    const QString a = clip(QStringLiteral("a.mp4"));
    const QString b = clip(QStringLiteral("b.mp4"));
    audioVideo.Show();
    chooseFiles(audioVideo, {a});
    // The first file grows to two seconds: a second addition does not read it again.
    ASSERT_FALSE(testing_support::makeClip(home->path(), testing_support::ClipKind::Mp4, QStringLiteral("a.mp4"),
                                           {.seconds = 2, .width = 160, .height = 120})
                     .isEmpty());
    chooseFiles(audioVideo, {b});
    EXPECT_EQ(column(audioVideo, 2), (QStringList{QStringLiteral("00:00:01"), QStringLiteral("00:00:01")}));
    EXPECT_EQ(column(audioVideo, 3), (QStringList(2, QStringLiteral("Aguardando..."))));
}

TEST_F(ConverterWindowTest, DropsAddMediaFilesAsTheyCome)
{
    const QString a = clip(QStringLiteral("a.mp4"));
    audio.Show();
    drop(audio, {a, home->filePath(QStringLiteral("x.txt")), a});
    // Twice, as dropped; the text file is left out; a missing media file is listed.
    EXPECT_EQ(column(audio, 0), (QStringList{a, a}));
    drop(audio, {home->filePath(QStringLiteral("sumiu.mp3"))});
    EXPECT_EQ(column(audio, 0).size(), 3);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// A name may hold a tab: the row keeps the whole path, by dialog and by
// drop, and shows that file's size and duration, not another's whose name
// ends at the tab.
TEST_F(ConverterWindowTest, ARowKeepsItsPathWhateverItHolds)
{
    const QString tab = clip(QStringLiteral("a\tb.mp4"));
    QFile other(home->filePath(QStringLiteral("a")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("outro arquivo");
    other.close();
    const QString size = vellumark::VL().VL_FormatarBytes(double(QFileInfo(tab).size()));
    audio.Show();
    drop(audio, {tab});
    audioVideo.Show();
    chooseFiles(audioVideo, {tab});
    for (const vidlark::FrmConversor* w : {static_cast<vidlark::FrmConversor*>(&audio), static_cast<vidlark::FrmConversor*>(&audioVideo)}) {
        EXPECT_EQ(column(*w, 0), QStringList{tab});
        EXPECT_EQ(column(*w, 1), QStringList{size});
        EXPECT_EQ(column(*w, 2), QStringList{QStringLiteral("00:00:01")});
    }
}

TEST_F(ConverterWindowTest, TickedRowsAndTheCurrentRowAreRemovedAfterAsking)
{
    audio.Show();
    // Removing from an empty list, and with nothing ticked.
    answer(1);
    click(audio, 4);
    QStringList files;
    for (const char* n : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"})
        files << home->filePath(QLatin1String(n));
    drop(audio, files);
    answer(1);
    click(audio, 4);
    // Delete before any row was made current.
    vellumark::USFlexGrid* grid = audio.GridArquivos();
    ASSERT_EQ(grid->Row(), -1);
    answer(1);
    int16_t key = 46, shift = 0;
    grid->KeyDown.raise(key, shift);
    EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("Atenção: A lista de arquivos está vazia."),
                                       QStringLiteral("Atenção: Nenhum item selecionado para exclusão."),
                                       QStringLiteral("Atenção: Selecione um item da lista para remoção.")}));

    click(audio, 5);
    EXPECT_EQ(grid->CheckedCount(), 4);
    click(audio, 6);
    EXPECT_EQ(grid->CheckedCount(), 0);
    for (int r : {1, 2})
        grid->setRowChecked(r, true);
    answer(No);
    click(audio, 4);
    EXPECT_EQ(grid->ListCount(), 4);
    answer(Yes);
    click(audio, 4);
    EXPECT_EQ(column(audio, 0), (QStringList{files[0], files[3]}));

    // Delete on the current row: a question whose default is No.
    grid->setRow(1);
    answer(Yes);
    grid->SetFocus();
    display->typeKey(46);
    plat::DoEvents();
    EXPECT_EQ(column(audio, 0), (QStringList{files[0]}));
    EXPECT_EQ(plat::modalRequests().back().style, 292);
}

// Every button of both form files reaches its handler: on an empty list
// each shows a box or a dialog or closes the window, and none is reported
// as a button without its branch.
TEST_F(ConverterWindowTest, EveryButtonOfBothFormsReachesItsHandler)
{
    QStringList faults;
    const vidlark::ErrorHandler handler = vidlark::setErrorHandler(
        [&faults](const QString& modulo, const QString& procedimento, int32_t, const QString& descricao, int32_t) {
            faults << modulo + QLatin1Char('.') + procedimento + QStringLiteral(": ") + descricao;
        });
    // Every box and dialog is left unanswered: it ends at once.
    const plat::UnansweredModalHandler unanswered = plat::setUnansweredModalHandler([](const plat::ModalRequest&) {});
    for (vidlark::FrmConversor* w : {static_cast<vidlark::FrmConversor*>(&audio), static_cast<vidlark::FrmConversor*>(&audioVideo)}) {
        w->Show();
        std::vector<int32_t> buttons;
        for (const plat::forms::Control* c : w->Controls()) {
            if (c->Name() == QLatin1String("USBtn"))
                buttons.push_back(c->Index());
        }
        EXPECT_GE(buttons.size(), 7u);
        for (const int32_t i : buttons) {
            SCOPED_TRACE(w->Name().toStdString() + " USBtn(" + std::to_string(i) + ")");
            if (!w->isLoaded())
                w->Show();
            const size_t asked = plat::modalRequests().size();
            w->USBtn(i)->Click.raise();
            plat::DoEvents();
            EXPECT_TRUE(plat::modalRequests().size() > asked || !w->isLoaded());
        }
    }
    plat::setUnansweredModalHandler(unanswered);
    vidlark::setErrorHandler(handler);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConverterWindowTest, TheChosenFolderEndsWithASlashAndIsRemembered)
{
    const QString folder = home->filePath(QStringLiteral("destino"));
    QDir().mkpath(folder);
    audioVideo.Show();
    plat::queueModalAnswer(plat::ModalAnswer::folder(folder));
    click(audioVideo, 2);
    EXPECT_EQ(audioVideo.txtDestino()->Text(), folder + QLatin1Char('/'));
    EXPECT_EQ(vidlark::CarregarPropriedade(6).toString(), folder + QLatin1Char('/'));
    // Cancelled: nothing changes.
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::Folder));
    click(audioVideo, 2);
    EXPECT_EQ(audioVideo.txtDestino()->Text(), folder + QLatin1Char('/'));
}

// A destination folder, or a file to convert, whose name is no UTF-8 (a
// Latin-1 "é", as Qt gives it: U+FFFD), chosen by the folder button, the
// open dialog (alone or among others) or a drop: refused with the message
// naming it, no row and no folder taken, nothing made.
TEST_F(ConverterWindowTest, ANameThatCannotBeReadIsRefusedWhereItIsChosen)
{
    testing_support::Latin1Entries latin1;
    const QString folder = latin1.folder(home->path());
    const QString file = latin1.file(home->path(), "clipe", ".mp4", "x");
    const QString inFolder = latin1.file(QFile::encodeName(home->path()) + "/caf\xE9/a.mp4", "x");
    ASSERT_FALSE(folder.isEmpty() || file.isEmpty() || inFolder.isEmpty());
    const QString good = clip(QStringLiteral("bom.mp4"));
    const QString lido = QStringLiteral(" contém caracteres que o Vidlark não consegue ler. ");
    const QString deFolder = QStringLiteral("Atenção: O nome caf\uFFFD") + lido + QStringLiteral("Renomeie a pasta ou escolha outra.");
    const QString deFile = QStringLiteral("Atenção: O nome clipe\uFFFD.mp4") + lido + QStringLiteral("Renomeie o arquivo ou escolha outro.");
    const struct {
        const char* name;
        std::function<void()> choose;
        QStringList said;
        QStringList rows;
    } cases[] = {
        {"the destination folder's button",
         [&] {
             plat::queueModalAnswer(plat::ModalAnswer::folder(folder));
             answer(1);
             click(audioVideo, 2);
         },
         {deFolder},
         {}},
        {"one file in the open dialog", [&] { chooseFiles(audioVideo, {file}, {1}); }, {deFile}, {}},
        {"files in the open dialog", [&] { chooseFiles(audioVideo, {inFolder, good, file}, {1, 1}); }, {deFolder, deFile}, {good}},
        {"a drop", [&] {
             answer(1);
             answer(1);
             drop(audioVideo, {file, good, inFolder});
         },
         {deFile, deFolder}, {good}},
    };
    audioVideo.Show();
    const QString destination = audioVideo.txtDestino()->Text();
    const QString remembered = vidlark::CarregarPropriedade(6).toString();
    const QList<QByteArray> before = testing_support::treeOf(home->path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::clearModalRequests();
        while (audioVideo.GridArquivos()->ListCount() > 0)
            audioVideo.GridArquivos()->RemoveRow(0);
        c.choose();
        EXPECT_EQ(boxTexts(), c.said);
        EXPECT_EQ(column(audioVideo, 0), c.rows);
        EXPECT_EQ(audioVideo.txtDestino()->Text(), destination);
        EXPECT_EQ(vidlark::CarregarPropriedade(6).toString(), remembered);
        for (const QByteArray& entry : testing_support::treeOf(home->path()))
            EXPECT_TRUE(before.contains(entry) || !entry.contains("\xEF\xBF\xBD")) << entry.constData();
    }
}

TEST_F(ConverterWindowTest, TheRibbonOpensOneWindowOfEachKind)
{
    vidlark::JanelasConversor janelas(&principal);
    vidlark::FrmConversorAudio& w = janelas.ConversorAudio();
    janelas.ExibirConversorAudio(nullptr);
    ASSERT_TRUE(w.Carregado());
    const plat::HWND first = w.hWnd();
    janelas.ExibirConversorAudio(nullptr);
    EXPECT_EQ(w.hWnd(), first);
    EXPECT_EQ(&janelas.ConversorAudio(), &w);
    EXPECT_FALSE(janelas.ConversorAudioVideo().Carregado());
    janelas.ConversorAudioVideo().MarcarDesligamento();
    w.MarcarDesligamento();
    EXPECT_EQ(w.USCheck(1)->Value(), 1);
    EXPECT_TRUE(w.Unload());
}

} // namespace
