// Editing titles and presets in the grid by keys and mouse, the grid's keys,
// its refusals while a conversion or the row's download runs, and what a
// drop of an address, a file or nothing does.

#include "CommandsFixture.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/Timer.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Window.h"
#include "testing/LoopWait.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/NumberedSettings.h"

namespace commandstest {
namespace {

// Where the title and the format of the first rows are, in the grid.
constexpr plat::POINT kTitle0{60, 30};
constexpr plat::POINT kFormat0{300, 30};
constexpr plat::POINT kTitle1{60, 50};

class GridEditing : public CommandsTest {
public:
    vellumark::USTextBox* title() const { return form->control<vellumark::USTextBox>(QStringLiteral("txtTitulo")); }
    vellumark::USComboBox* preset() const { return form->control<vellumark::USComboBox>(QStringLiteral("txtFormato")); }
    // Two clicks in a row, well after any click before (the layer's clock
    // is the test's here).
    void doubleClick(plat::POINT at)
    {
        if (clock)
            clock->advance(2000);
        display->click(grid->hWnd(), at);
        display->click(grid->hWnd(), at);
        plat::DoEvents();
    }
    void key(int vk, const QString& text = QString())
    {
        display->typeKey(vk, text);
        plat::DoEvents();
    }
    void type(const QString& text)
    {
        for (const QChar c : text)
            key(c.toUpper().unicode(), QString(c));
    }
    void dropText(const QString& text)
    {
        plat::forms::DataObject data;
        data.SetData(text);
        int32_t effect = 1;
        int16_t button = 1, shift = 0;
        float x = 10, y = 10;
        grid->OLEDragDrop.raise(data, effect, button, shift, x, y);
        plat::DoEvents();
    }
};

TEST_F(GridEditing, TitleAndPresetInPlace)
{
    useManualClock(100000);
    const int32_t row = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Velho"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Outro"));
    // The title by keys: F2 opens the editor with the title; what no file
    // name may hold is not typed; Enter stores it.
    display->click(grid->hWnd(), kTitle0);
    plat::DoEvents();
    key(plat::VK_F2);
    ASSERT_TRUE(title()->Visible());
    EXPECT_EQ(title()->Text(), QStringLiteral("Velho"));
    title()->setText(QString());
    plat::DoEvents();
    type(QStringLiteral("Novo: nome?*"));
    key(plat::VK_RETURN);
    EXPECT_FALSE(title()->Visible());
    EXPECT_EQ(grid->CellText(row, Titulo), QStringLiteral("Novo nome"));
    // A title left empty keeps the one the cell had.
    doubleClick(kTitle0);
    ASSERT_TRUE(title()->Visible());
    title()->setText(QStringLiteral("   "));
    key(plat::VK_RETURN);
    EXPECT_EQ(grid->CellText(row, Titulo), QStringLiteral("Novo nome"));
    // The page's title from the editor's button.
    doubleClick(kTitle0);
    commands->txtTitulo_ButtonClick();
    EXPECT_EQ(title()->Text(), QStringLiteral("Título da página"));
    key(plat::VK_ESCAPE);
    EXPECT_EQ(grid->CellText(row, Titulo), QStringLiteral("Título da página"));

    // The preset by mouse: a double click opens the list on the row's
    // preset; another one chosen, a click on another row stores it.
    doubleClick(kFormat0);
    ASSERT_TRUE(preset()->Visible());
    EXPECT_EQ(preset()->Text(), QStringLiteral("[Audio] MP3 192Kbps"));
    const int32_t other = preset()->FindFirst(QStringLiteral("[AVI]"));
    ASSERT_GE(other, 0);
    preset()->setListIndex(other);
    clock->advance(2000);
    display->click(grid->hWnd(), kTitle1);
    plat::DoEvents();
    EXPECT_FALSE(preset()->Visible());
    EXPECT_EQ(grid->CellText(row, Formato), preset()->Item(other).toString());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

// A title or a preset edited in place, and a row's folder changed, reach
// the list file as a row's new state does: without a close, within the
// second.
TEST_F(GridEditing, EditsReachTheListFileWithoutAClose)
{
    useManualClock(100000);
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Velho"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Outro"));
    const QString lista = core->CaminhoLista;
    const auto onDisk = [&](const QString& text) {
        clock->advance(vidlark::MainWindowCore::kIntervaloGravacaoMs);
        return testing_support::runLoopUntil([&] { return readFile(lista).contains(u'\t' + text + u'\t'); });
    };
    ASSERT_TRUE(onDisk(QStringLiteral("Outro")));
    display->click(grid->hWnd(), kTitle0);
    plat::DoEvents();
    key(plat::VK_F2);
    title()->setText(QStringLiteral("Novo"));
    key(plat::VK_RETURN);
    EXPECT_TRUE(onDisk(QStringLiteral("Novo"))) << readFile(lista).toStdString();

    doubleClick(kFormat0);
    preset()->setListIndex(preset()->FindFirst(QStringLiteral("[AVI]")));
    clock->advance(2000);
    display->click(grid->hWnd(), kTitle1);
    plat::DoEvents();
    EXPECT_TRUE(onDisk(QStringLiteral("[AVI] Avi Fullscreen 4:3"))) << readFile(lista).toStdString();

    const QString other = home.filePath(QStringLiteral("Outra pasta"));
    QDir().mkpath(other);
    plat::queueModalAnswer(plat::ModalAnswer::folder(other));
    menu(0, QStringLiteral("Alterar local do arquivo"));
    EXPECT_TRUE(onDisk(other + u'/')) << readFile(lista).toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

// The preset editor left without a choice keeps the row's preset, and
// "Não Converter" is among its items, so a row can be given it back.
TEST_F(GridEditing, ThePresetLeftWithoutAChoiceStaysAndNaoConverterIsOffered)
{
    useManualClock(100000);
    const int32_t row = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Cópia"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Outro"));
    const QString naoConverter = QStringLiteral("Não Converter");
    grid->setCellText(row, Formato, naoConverter);
    auto leave = [&] {
        clock->advance(2000);
        display->click(grid->hWnd(), kTitle1);
        plat::DoEvents();
        ASSERT_FALSE(preset()->Visible());
    };
    doubleClick(kFormat0);
    ASSERT_TRUE(preset()->Visible());
    EXPECT_EQ(preset()->Text(), naoConverter) << "the row's own preset is chosen";
    preset()->setListIndex(-1);
    leave();
    EXPECT_EQ(grid->CellText(row, Formato), naoConverter);

    grid->setCellText(row, Formato, QStringLiteral("[Audio] MP3 192Kbps"));
    doubleClick(kFormat0);
    ASSERT_TRUE(preset()->Visible());
    preset()->setListIndex(preset()->FindFirst(naoConverter));
    leave();
    EXPECT_EQ(grid->CellText(row, Formato), naoConverter);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(GridEditing, RefusalsAndKeys)
{
    const QString media = writeFile(folder + QStringLiteral("Feito.mp3"));
    const int32_t waiting = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Espera"));
    const int32_t done = addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Feito"), QStringLiteral("100%"), media);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int32_t row;
        const char* message; // "" none
        bool edits;
    };
    const Case cases[] = {
        {"a conversion runs", [this] { converter->convertendo = true; }, waiting, "aguarde a conversão", false},
        {"the row is being downloaded", [&] { download->baixando = true; core->ChaveLinhaAtual = grid->RowData(waiting); }, waiting,
         "selecione outro arquivo da lista", false},
        {"another row is being downloaded", [&] { download->baixando = true; core->ChaveLinhaAtual = grid->RowData(done); }, waiting, "", true},
        {"a finished row opens its file", [] {}, done, "", false},
        {"a finished row whose file went", [&] { QFile::rename(media, media + QStringLiteral(".x")); }, done, "foi removido", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(c.arrange, c.message);
        bool cancel = false;
        commands->GridDownloads_BeforeEdit(c.row, Titulo, cancel);
        EXPECT_EQ(!cancel, c.edits);
        expectBox(c.message);
        converter->convertendo = download->baixando = false;
        core->ChaveLinhaAtual = 0;
    }
    QFile::rename(media + QStringLiteral(".x"), media);
    plat::clearRecordedDesktopOpens();
    bool cancel = false;
    commands->GridDownloads_BeforeEdit(done, Titulo, cancel);
    EXPECT_EQ(opened(), QStringList{media});

    // Keys: Delete asks and removes; not the row being downloaded, nor
    // while converting (Insert neither); Insert adds.
    auto press = [&](int16_t code, int32_t row) {
        grid->setRow(row);
        int16_t shift = 0;
        grid->KeyDown.raise(code, shift);
        plat::DoEvents();
    };
    plat::clearModalRequests();
    converter->convertendo = true;
    answer(1);
    answer(1);
    press(plat::VK_DELETE, waiting);
    press(plat::VK_INSERT, waiting);
    converter->convertendo = false;
    download->baixando = true;
    core->ChaveLinhaAtual = grid->RowData(waiting);
    answer(1);
    press(plat::VK_DELETE, waiting);
    download->baixando = false;
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Atenção: Por favor aguarde a conversão do arquivo."),
                                    QStringLiteral("Atenção: Por favor aguarde a conversão do arquivo."),
                                    QStringLiteral("Atenção: O Vidlark está efetuando o download deste arquivo.")}));
    EXPECT_EQ(grid->ListCount(), 2);
    answer(6);
    press(plat::VK_DELETE, waiting);
    EXPECT_EQ(grid->ListCount(), 1);
    press(plat::VK_INSERT, 0);
    EXPECT_EQ(form->dialogosAdicionar().size(), 1u);
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

TEST_F(GridEditing, Drops)
{
    // The queue's pending start waits for a clock that moves only here.
    useManualClock(100000);
    vidlark::SalvarPropriedade(9, QStringLiteral("[Audio] MP3 192Kbps"));
    vidlark::SalvarPropriedade(4, folder);
    plugin->supported = [](const QString& url) { return url.contains(QStringLiteral("vimeo.com")); };
    // A supported address: a row with the page's title, the default preset
    // and folder, and the queue's start pending.
    dropText(QStringLiteral(" http://vimeo.com/77 "));
    ASSERT_EQ(grid->ListCount(), 1);
    EXPECT_EQ(grid->RowTag(0), QStringLiteral("http://vimeo.com/77"));
    EXPECT_EQ(grid->CellText(0, Titulo), QStringLiteral("Título da página"));
    EXPECT_EQ(grid->CellText(0, Formato), QStringLiteral("[Audio] MP3 192Kbps"));
    EXPECT_EQ(grid->CellText(0, Pasta), folder);
    EXPECT_EQ(grid->CellText(0, Copia), QStringLiteral("N"));
    EXPECT_TRUE(form->control<plat::forms::Timer>(QStringLiteral("TimerPendente"))->Enabled());
    EXPECT_FALSE(core->ArrastoEmProcesso);
    EXPECT_TRUE(boxes().isEmpty());

    // What is refused, and why.
    answer(1);
    dropText(QStringLiteral("file:///etc/passwd"));
    answer(1);
    dropText(QStringLiteral("vimeo.com, o melhor"));
    answer(1);
    plat::POINT at{100, 60};
    plat::ClientToScreen(grid->hWnd(), &at);
    EXPECT_TRUE(plat::DeliverFileDrop(at, {writeFile(folder + QStringLiteral("x.mp4"))}));
    plat::DoEvents();
    converter->convertendo = true;
    answer(1);
    dropText(QStringLiteral("http://vimeo.com/78"));
    converter->convertendo = false;
    const QStringList shownBoxes = boxes();
    ASSERT_EQ(shownBoxes.size(), 4) << shownBoxes.join(u'\n').toStdString();
    EXPECT_TRUE(shownBoxes[0].startsWith(QStringLiteral("Atenção: Link inválido ou não suportado:\r\nfile:///etc/passwd")));
    EXPECT_TRUE(shownBoxes[1].contains(QStringLiteral("não parece ser uma url válida")));
    EXPECT_TRUE(shownBoxes[2].contains(QStringLiteral("clique e arraste links válidos")));
    EXPECT_TRUE(shownBoxes[3].contains(QStringLiteral("aguarde a conversão")));
    // No data of any kind: nothing.
    plat::forms::DataObject empty;
    int32_t effect = 1;
    int16_t button = 1, shift = 0;
    float x = 0, y = 0;
    grid->OLEDragDrop.raise(empty, effect, button, shift, x, y);
    EXPECT_EQ(boxes().size(), 4);
    EXPECT_EQ(grid->ListCount(), 1);
}

} // namespace
} // namespace commandstest
