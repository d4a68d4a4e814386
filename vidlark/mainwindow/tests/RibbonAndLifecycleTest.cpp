// The ribbon's commands, the closing check and the start-up's list file and
// banners, each as a table of states.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "MainWindowFixture.h"
#include "platform/shell/ProgramSettings.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "testing/LoopWait.h"
#include "testing/ScopedEnv.h"
#include "testing/UnreadableNames.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"
#include "vidlark/mainwindow/RibbonCommands.h"
#include "vidlark/mainwindow/ToolWindows.h"
#include "vidlark/services/Banner.h"

namespace mainwindowtest {
namespace {

using Resposta = vidlark::RespostaListaEntregue;
using vidlark::RibbonCommands;
using vidlark::ToolWindow;
using vidlark::ToolWindows;

// Plays the window's part for the commands: a test sets the clipboard, then reads back the
// dialogs, menus and windows asked for. No real dialog opens, so what a click did can be checked
// as soon as the call returns.
class FakeRibbonWindow : public vidlark::IRibbonWindow {
public:
    QString clipboard;
    bool clipboardOpens = true;
    // Kept in the order the dialogs were asked for, so one comparison checks addresses, positions
    // and count together.
    std::vector<std::pair<QString, int32_t>> opened; // add dialogs: address, position
    int menus = 0;
    bool hasMenu = false;
    int windowsShown = 0;
    // The text is handed over even when the result is false. A command that ignored the result
    // would then open a dialog for the address in it, and the case of the clipboard that cannot be
    // opened would fail.
    bool TextoAreaTransferencia(QString& texto) override
    {
        texto = clipboard;
        return clipboardOpens;
    }
    void AbrirAdicionar(const QString& endereco, int32_t posicao) override { opened.emplace_back(endereco, posicao); }
    // No test here sets hasMenu, so the commands get false back; the count is what tells that the
    // menu was asked for.
    bool MenuDaLista() override
    {
        ++menus;
        return hasMenu;
    }
    // Runs the show function the test registered for the tool window, with no form as its owner.
    // That function is what changes the test's own state, such as marking the window loaded.
    void MostrarJanela(const ToolWindow& w) override
    {
        ++windowsShown;
        w.Mostrar(nullptr);
    }
    void DoEvents() override {}
};

// The main window fixture with the ribbon commands set on a fake window. Tests change the fakes
// directly, click by index and read the boxes from host.
class Ribbon : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Made after the base's SetUp, because it takes the core that the base sets up.
        commandsOwned = std::make_unique<RibbonCommands>(core, window);
    }
    void TearDown() override
    {
        // The registrations are kept by ToolWindows itself and outlive a test, while their lambdas
        // refer to locals of the test body. Left in place, they would let a later test call into
        // variables that are gone. A test that registers another window must add its name here.
        for (const QString& name : {vidlark::janela::ConversorAudioVideo, vidlark::janela::ConversorAudio, vidlark::janela::GravadorCDDVD,
                                    vidlark::janela::Sobre})
            ToolWindows::remover(name);
        MainWindowTest::TearDown();
    }

public:
    // A converter that counts its cancels, the core made again on it.
    struct CountingConverter : FakeConverter {
        int cancels = 0;
        void Cancelar() override { ++cancels; }
    };
    std::shared_ptr<CountingConverter> countingConverter()
    {
        // The same object is kept under its own type for the caller and put in the fixture's
        // converter, so that what the core does to the converter can be read from the returned
        // pointer. commandsOwned was built in SetUp, before this core: tests that call this build
        // their own RibbonCommands afterwards.
        auto counting = std::make_shared<CountingConverter>();
        converter = counting;
        makeCore();
        return counting;
    }

    FakeRibbonWindow window;
    std::unique_ptr<RibbonCommands> commandsOwned;
    const QString notAvailable = QStringLiteral("ainda não está disponível");
    // Gives an empty text when no box was shown, so a check on it fails instead of reading past an
    // empty vector.
    QString lastPrompt() const { return host->boxes.empty() ? QString() : host->boxes.back().prompt; }
};

// No row has been added and no tool window registered, so the list commands complain of the empty
// list and the tool windows of not being available.
TEST_F(Ribbon, ButtonsByIndex)
{
    struct ButtonCase {
        int16_t index;
        const char* message; // the box it shows, "" none
    };
    const ButtonCase cases[] = {
        {1, "ainda não está disponível"},  {2, "A lista de arquivos está vazia"}, {3, "A lista de arquivos está vazia"},
        {4, "A lista de arquivos está vazia"}, {5, "ainda não está disponível"}, {6, "ainda não está disponível"},
        {7, "ainda não está disponível"},  {8, "ainda não está disponível"},  {9, "ainda não está disponível"},
        {10, "ainda não está disponível"}, {11, ""},                          {12, "ainda não está disponível"},
        {13, ""},                          {-1, ""},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.index);
        // Cleared for each click, so the count of one below belongs to this button and not to an
        // earlier one.
        host->boxes.clear();
        commandsOwned->ButtonClick(c.index);
        if (*c.message == 0) {
            EXPECT_TRUE(host->boxes.empty());
        } else {
            ASSERT_EQ(host->boxes.size(), 1u);
            EXPECT_TRUE(lastPrompt().contains(QString::fromUtf8(c.message)));
        }
    }
    // One menu over the whole table of fourteen clicks, and no add dialog from any of them. Index
    // 0 stays out of the table because it answers with a dialog, not a box.
    EXPECT_EQ(window.menus, 1);
    EXPECT_TRUE(window.opened.empty());
    commandsOwned->ButtonClick(0);
    ASSERT_EQ(window.opened.size(), 1u) << "the add command opens an (empty) add dialog";

    // A window that exists opens once: while it is loaded, nothing.
    bool loaded = false;
    // The same index 12 that said "not available" in the table now finds a registered window. The
    // first function tells whether it is loaded, the third shows it; showing sets loaded, as a
    // real window would.
    ToolWindows::registrar(vidlark::janela::Sobre, {[&] { return loaded; }, {}, [&](plat::forms::Form*) { loaded = true; }, {}, {}});
    host->boxes.clear();
    commandsOwned->ButtonClick(12);
    commandsOwned->ButtonClick(12);
    // The first click shows the window and sets loaded to true; the second finds it loaded and
    // shows nothing, without a box.
    EXPECT_EQ(window.windowsShown, 1);
    EXPECT_TRUE(host->boxes.empty());
}

TEST_F(Ribbon, AddingTakesTheClipboardsAddresses)
{
    struct ClipCase {
        const char* name;
        QString clipboard;
        bool opens;
        // The dialogs expected, as address and position. Positions count from 0; text without an
        // address still gives one dialog, with an empty address at position 0.
        std::vector<std::pair<QString, int32_t>> dialogs;
    };
    QString thirty;
    std::vector<std::pair<QString, int32_t>> twentyFive;
    // Thirty lines, numbered 0 to 29, go on the clipboard, but the dialogs expected stop at i =
    // 24. The five addresses after that are dropped without a box.
    for (int i = 0; i < 30; ++i) {
        thirty += QStringLiteral("http://vimeo.com/%1\r\n").arg(i);
        if (i < 25)
            twentyFive.emplace_back(QStringLiteral("http://vimeo.com/%1").arg(i), i);
    }
    const ClipCase cases[] = {
        {"three addresses", QStringLiteral(" http://vimeo.com/1\r\nhttp://vimeo.com/2  \r\nhttp://vimeo.com/3"), true,
         {{QStringLiteral("http://vimeo.com/1"), 0}, {QStringLiteral("http://vimeo.com/2"), 1}, {QStringLiteral("http://vimeo.com/3"), 2}}},
        {"thirty: twenty-five dialogs", thirty, true, twentyFive},
        {"lines ending in a line feed only", QStringLiteral("http://vimeo.com/1\nhttp://vimeo.com/2\n"), true,
         {{QStringLiteral("http://vimeo.com/1"), 0}, {QStringLiteral("http://vimeo.com/2"), 1}}},
        {"lines that are no addresses", QStringLiteral("olá\r\nmundo"), true, {{QString(), 0}}},
        {"an empty clipboard", QString(), true, {{QString(), 0}}},
        {"a clipboard that cannot be opened", QStringLiteral("http://vimeo.com/1"), false, {{QString(), 0}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.opened.clear();
        host->boxes.clear();
        window.clipboard = c.clipboard;
        window.clipboardOpens = c.opens;
        commandsOwned->CarregarNovo();
        EXPECT_EQ(window.opened, c.dialogs);
        // Only the clipboard that cannot be opened brings a box, and the empty add dialog still
        // opens after it.
        EXPECT_EQ(host->boxes.size(), c.opens ? 0u : 1u);
        EXPECT_EQ(window.clipboard, c.clipboard) << "the clipboard stays the user's";
    }
    // Reads the box the last case left behind, so the clipboard that cannot be opened has to stay
    // at the end of the table.
    EXPECT_TRUE(lastPrompt().contains(QStringLiteral("Não foi possível abrir o clipboard")));
}

// The checks come in a fixed order: the empty list first, then a running conversion, then a
// running download. The first that applies gives the one box, and the rest are not looked at.
TEST_F(Ribbon, CancelStopsTheConversionFirstThenTheDownload)
{
    struct CancelCase {
        const char* name;
        bool rows, converting, downloading;
        // The answer given to the question: 6 is Yes, 7 is No. It is set even in the cases whose
        // box asks nothing, where it must have no effect.
        int32_t answer;
        const char* message;
        bool conversionCancelled, downloadCancelled;
    };
    const CancelCase cases[] = {
        {"empty list", false, true, true, 6, "A lista de arquivos está vazia", false, false},
        {"converting and downloading: the conversion", true, true, true, 6, "interromper a conversão do download atual?", true, false},
        {"converting, No", true, true, false, 7, "interromper a conversão", false, false},
        {"nothing runs", true, false, false, 6, "O download dos arquivos não foi iniciado.", false, false},
        {"downloading, No", true, false, true, 7, "interromper o download atual?", false, false},
        {"downloading, Yes", true, false, true, 6, "interromper o download atual?", false, true},
    };
    const auto counting = countingConverter();
    // Built on the core that countingConverter has just made; the fixture's own commands were
    // built before it.
    RibbonCommands fresh(core, window);
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        if (c.rows)
            addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("a"));
        counting->convertendo = c.converting;
        download->baixando = c.downloading;
        // The counters and the flag survive a round, as the fakes and the core are the same for
        // the whole table. Without the reset, one cancel would be counted again in the next case.
        counting->cancels = download->cancels = 0;
        core->DownloadCancelado = false;
        host->boxes.clear();
        host->answers = {c.answer};
        fresh.ButtonClick(4);
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_TRUE(lastPrompt().contains(QString::fromUtf8(c.message)));
        EXPECT_EQ(counting->cancels, c.conversionCancelled ? 1 : 0);
        EXPECT_EQ(download->cancels, c.downloadCancelled ? 1 : 0);
        // The flag belongs to the download alone: a Yes that cancels the conversion leaves it
        // false, even with a download running beside it.
        EXPECT_EQ(core->DownloadCancelado, c.downloadCancelled);
    }
}

// The conversion goes on under the cancel question and may end there: "Sim"
// cancels only the conversion it asked about, if it still runs.
TEST_F(Ribbon, ALateYesCancelsOnlyTheConversionItAskedAbout)
{
    // Each case runs from inside a conversion: ProcessarDownloadConcluido starts it, the
    // converter's hook clicks cancel, the box's hook changes what runs, and only then does the Yes
    // reach the command.
    const auto counting = countingConverter();
    RibbonCommands ribbon(core, window);
    // A row whose download lies in the work folder; its work file.
    const auto downloaded = [&](const QString& title, QString& file) {
        // The address is made from the title, so the two rows differ. The work file's path comes
        // from the row's tag, and the file must exist before the download is reported as finished.
        const int32_t row = addRow(QStringLiteral("http://vimeo.com/") + title, title);
        file = core->ArquivoTemporario(flex->RowTag(row));
        FakeDownload::writeFile(file, 20);
        return row;
    };
    struct LateCase {
        const char* name;
        // Runs while the question is on the screen, before its answer is given back.
        std::function<void()> underTheQuestion;
        int cancels;
    };
    const LateCase cases[] = {
        {"still converting", [] {}, 1},
        {"ended", [&] { counting->convertendo = false; }, 0},
        {"ended, and the next row converts",
         [&] {
             QString next;
             const int32_t row = downloaded(QStringLiteral("Seguinte"), next);
             // Reports the next row's download as finished while the first question is still open.
             // The conversion this starts finds asked already true, so it puts no second question.
             core->ProcessarDownloadConcluido(row, next);
             // Set by hand so that the converter reads as busy when the Yes arrives, though no
             // longer with the file the question was about. A command that looked only at whether
             // something converts would cancel the wrong one, and the count would be 1 instead of
             // 0.
             counting->convertendo = true;
         },
         0},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        QString file;
        const int32_t row = downloaded(QStringLiteral("Clipe"), file);
        counting->cancels = 0;
        host->boxes.clear();
        // The first conversion is asked about; the first box is the question.
        bool asked = false, answered = false;
        // Acts on the first box alone. Boxes that come later in the round, or from within the
        // change itself, must not run it a second time.
        host->onBox = [&](const mainwindowtest::Box&) {
            if (!std::exchange(answered, true))
                c.underTheQuestion();
        };
        counting->during = [&] {
            if (std::exchange(asked, true))
                return;
            // Answered with Yes, and set right before the click, so that it is this question that
            // gets it.
            host->answers = {6};
            ribbon.ButtonClick(4);
        };
        core->ProcessarDownloadConcluido(row, file);
        // Both hooks refer to locals of this round and must be gone before the round ends, or the
        // next conversion would use variables that no longer exist.
        host->onBox = nullptr;
        counting->during = nullptr;
        ASSERT_FALSE(host->boxes.empty());
        // The first box is looked at, not the last, since others may follow the question once the
        // conversion goes on.
        EXPECT_TRUE(host->boxes.front().prompt.contains(QStringLiteral("interromper a conversão do download atual?")));
        EXPECT_EQ(counting->cancels, c.cancels);
    }
}

TEST_F(Ribbon, TheBurnerWantsItsTools)
{
    bool installed = false, installs = false;
    int shown = 0, tries = 0;
    // The fourth function tells whether the tools are installed, the fifth installs them and
    // returns whether that worked. Here an installation succeeds when installs is true, and
    // installed then stays true for the clicks that follow.
    ToolWindows::registrar(vidlark::janela::GravadorCDDVD,
                           {[] { return false; }, {}, [&](plat::forms::Form*) { ++shown; }, [&] { return installed; },
                            [&] {
                                ++tries;
                                installed = installs;
                                return installs;
                            }});
    // With No nothing is installed and nothing opens.
    host->answers = {7};
    commandsOwned->ButtonClick(9);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(tries, 0);
    EXPECT_EQ(host->boxes.back().title, QStringLiteral("Vidlark 2013"));
    host->answers = {6};
    commandsOwned->ButtonClick(9);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(shown, 0) << "a failed installation opens nothing";
    EXPECT_EQ(host->boxes.size(), 2u) << "and says nothing more";
    // From here the installation works: the third click asks, installs and opens the window at
    // once, so shown goes from 0 to 1 without another click.
    installs = true;
    host->answers = {6};
    commandsOwned->ButtonClick(9);
    EXPECT_EQ(shown, 1);
    commandsOwned->ButtonClick(9);
    EXPECT_EQ(shown, 2) << "installed: no question";
    // Four clicks and three questions: the first three found the tools missing, the fourth did
    // not.
    EXPECT_EQ(host->boxes.size(), 3u);
}

// MotivoParaNaoFechar returns the reason as a text and shows no box; an empty text means that the
// window may close.
TEST_F(Ribbon, TheClosingCheckRefusesInItsOrder)
{
    bool avOpen = false, audioOpen = false, burnerOpen = false;
    // Only the first function is given, because the check asks of these windows no more than
    // whether they are open.
    ToolWindows::registrar(vidlark::janela::ConversorAudioVideo, {[&] { return avOpen; }, {}, {}, {}, {}});
    ToolWindows::registrar(vidlark::janela::ConversorAudio, {[&] { return audioOpen; }, {}, {}, {}, {}});
    ToolWindows::registrar(vidlark::janela::GravadorCDDVD, {[&] { return burnerOpen; }, {}, {}, {}, {}});
    struct CloseCase {
        // Switches one reason on or off. Each case switches its own off again, so the next one is
        // tested alone.
        std::function<void(bool)> state;
        const char* message;
    };
    const CloseCase cases[] = {
        {[&](bool on) { avOpen = on; }, "O conversor de vídeos está aberto"},
        {[&](bool on) { audioOpen = on; }, "O extrator de aúdio está aberto"},
        {[&](bool on) { burnerOpen = on; }, "O gravador de CD/DVD/Blu-Ray/HD-DVD está aberto"},
        {[&](bool on) { converter->convertendo = on; }, "está convertendo o arquivo baixado"},
        {[&](bool on) { core->Copiando = on; }, "está copiando/movendo um arquivo baixado"},
        {[&](bool on) { download->baixando = on; }, "Existe(m) download(s) em andamento. Por favor cancele o processo antes"},
        {[&](bool on) { plugin->busy = on; }, "está verificando as informações necessárias"},
    };
    // With nothing running there is no reason at all; otherwise the cases below could pass on a
    // state left from the set-up.
    EXPECT_TRUE(vidlark::MotivoParaNaoFechar(*core).isEmpty());
    for (const CloseCase& c : cases) {
        c.state(true);
        EXPECT_TRUE(vidlark::MotivoParaNaoFechar(*core).contains(QString::fromUtf8(c.message))) << c.message;
        c.state(false);
    }
    // Several at once: the first of the table.
    burnerOpen = download->baixando = true;
    // The burner is third in the table and the download sixth, so the burner's reason is the one
    // given.
    EXPECT_TRUE(vidlark::MotivoParaNaoFechar(*core).contains(QStringLiteral("gravador")));
    // Done after the table, whose last case still uses plugin. Both the fixture's pointer and the
    // core's are cleared.
    plugin.reset();
    core->setPlugin(nullptr);
    burnerOpen = download->baixando = false;
    EXPECT_TRUE(vidlark::MotivoParaNaoFechar(*core).isEmpty()) << "no plug-in object: not busy";

    // The session ending: the transfer stops, the list is written, and
    // nothing refuses the close any more.
    const QString list = core->ports().defaultListPath;
    // Removed first, so that finding the file afterwards proves that the session's end wrote it.
    QFile::remove(list);
    burnerOpen = download->baixando = true;
    download->cancels = 0;
    vidlark::EncerrarSessao(*core);
    EXPECT_EQ(download->cancels, 1);
    EXPECT_TRUE(core->DownloadCancelado);
    EXPECT_TRUE(QFile::exists(list));
    // burnerOpen is still true here, which refused the close a moment ago; after the session's end
    // it no longer counts.
    EXPECT_TRUE(vidlark::MotivoParaNaoFechar(*core).isEmpty());
    EXPECT_TRUE(host->boxes.empty());
}

TEST_F(Ribbon, TheStartOpensTheListOfTheCommandLine)
{
    const QByteArray row = "N\thttp://vimeo.com/1\tUm\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    auto write = [&](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString padrao = core->ports().defaultListPath;
    const QString outra = home.filePath(QStringLiteral("outra lista.Tb"));
    // Two rows in the default list and one in the other, so the row count tells which of them was
    // opened.
    write(padrao, row + row);
    write(outra, row);
    struct StartCase {
        const char* name;
        QString commandLine;
        QString open;
        int rows;
        bool notice;
    };
    const StartCase cases[] = {
        {"a quoted outside list", QLatin1Char('"') + outra + QLatin1Char('"'), outra, 1, true},
        {"the default list named", padrao, padrao, 2, false},
        {"a lower-case extension is no list", home.filePath(QStringLiteral("outra lista.tb")), padrao, 2, false},
        {"a list that cannot be read", home.filePath(QStringLiteral("sumiu.Tb")), padrao, 2, false},
        {"no command line", QString(), padrao, 2, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        host->boxes.clear();
        vidlark::AbrirListaInicial(*core, c.commandLine);
        EXPECT_EQ(core->CaminhoLista, c.open);
        EXPECT_EQ(flex->ListCount(), c.rows);
        // Looks for the notice about an outside list and no other text, so a box with another
        // message, say about a list that could not be read, does not count as one.
        const bool notice = !host->boxes.empty() && host->boxes[0].prompt.contains(QStringLiteral("arquivo de dados externo"));
        EXPECT_EQ(notice, c.notice);
        if (c.notice) {
            // The path in the notice ends without a quotation mark, though the command line had it
            // in quotes.
            EXPECT_TRUE(host->boxes[0].prompt.endsWith(outra));
        }
    }
    // Without any list the window opens empty.
    QFile::remove(padrao);
    flex->Clear();
    vidlark::AbrirListaInicial(*core, QString());
    EXPECT_EQ(flex->ListCount(), 0);
}

TEST_F(Ribbon, AListALaterStartHandsOverIsAddedOnce)
{
    const QString padrao = core->ports().defaultListPath;
    const QString outra = home.filePath(QStringLiteral("outra.Tb"));
    for (const auto& [path, title] : {std::pair{padrao, "Um"}, std::pair{outra, "Dois"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both lists hold the same address; the title is what tells their rows apart.
        f.write("N\thttp://vimeo.com/1\t" + QByteArray(title) + "\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n");
    }
    vidlark::AbrirListaInicial(*core, QString());
    ASSERT_EQ(flex->ListCount(), 1);
    // The list open, however named, and no list add nothing; the later
    // starts hear that their lists were taken.
    std::vector<Resposta> taken;
    const auto tomada = [&taken](Resposta r) { taken.push_back(r); };
    // Three ways to hand over nothing new: the path of the open list, the same file written with
    // "/./" in its path, and no list at all. Comparing the paths as plain text would miss the
    // second and add its row again.
    for (const QString& same : {padrao, home.path() + QStringLiteral("/./ListaPessoal.Tb"), QString()})
        vidlark::ImportarListaDeOutraCopia(*core, same, tomada);
    EXPECT_EQ(flex->ListCount(), 1);
    vidlark::ImportarListaDeOutraCopia(*core, outra, tomada);
    ASSERT_EQ(flex->ListCount(), 2);
    // Four answers, one for each call: the three that added nothing and the one whose row came in.
    EXPECT_EQ(taken, std::vector<Resposta>(4, Resposta::Tomada));
    // Writes what is still waiting to be saved, so that the file read next holds the new row. The
    // row handed over goes into the default list, as that is the one open.
    core->GravarPendentesAgora();
    QFile written(padrao);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains("\tUm\t") && bytes.contains("\tDois\t")) << bytes.constData();
}

// The answer to a later start follows the rows: a list this copy cannot
// read, or none of whose lines it can, is answered "not read" after the
// box that says why, the list open as it was; a file without lines, and
// one of rows, are answered "taken". A row another command adds while the
// loop runs between the read's slices is none of the file's.
TEST_F(Ribbon, AListHandedOverIsAnsweredTakenOnlyWhenItsRowsCameIn)
{
    const QByteArray row = "N\thttp://vimeo.com/1\tUm\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    const QString padrao = core->ports().defaultListPath;
    // With a size, the file is stretched to it after the bytes are written; without one it keeps
    // its own length. The result is false if any step fails, so a case never runs on a half-made
    // file.
    const auto write = [](const QString& path, const QByteArray& bytes, qint64 size = -1) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && (size < 0 || f.resize(size));
    };
    ASSERT_TRUE(write(padrao, row + row));
    const QString grande = home.filePath(QStringLiteral("grande.Tb"));
    // One byte over the cap and with a good row at its start: the list is refused as a whole, not
    // read up to the cap.
    ASSERT_TRUE(write(grande, row, vidlark::kMaiorListaTb + 1));
    const QString ilegiveis = home.filePath(QStringLiteral("ilegiveis.Tb"));
    // Three fields, where a row has twelve, so the line is counted as one that cannot be read.
    ASSERT_TRUE(write(ilegiveis, "N\tu\t1\r\n"));
    const QString vazia = home.filePath(QStringLiteral("vazia.Tb"));
    ASSERT_TRUE(write(vazia, ""));
    const QString boa = home.filePath(QStringLiteral("boa.Tb"));
    ASSERT_TRUE(write(boa, QByteArray(row).replace("\tUm\t", "\tDois\t")));
    testing_support::Latin1Entries latin1;
    const QString nomeIlegivel = latin1.file(home.path(), "lista", ".Tb", row);
    ASSERT_FALSE(nomeIlegivel.isEmpty());
    const struct {
        const char* name;
        QString list;
        Resposta answer;
        const char* box; // what the box says, if one comes
        int rowsAdded;
        // Has a row added to the open list while the file is being read, to show that the answer
        // counts the file's own rows and not the growth of the list.
        bool anotherAdds = false; // a row added by the add command during the read
    } cases[] = {
        {"a missing list", home.filePath(QStringLiteral("sumiu.Tb")), Resposta::NaoLida, "não pôde ser aberto", 0},
        {"a list over the size cap", grande, Resposta::NaoLida, "tem mais de 64 MB", 0},
        {"a list of lines that cannot be read", ilegiveis, Resposta::NaoLida, "1 linha(s)", 0},
        {"a list whose name cannot be read", nomeIlegivel, Resposta::NaoLida, "não consegue ler", 0},
        {"a list without lines", vazia, Resposta::Tomada, nullptr, 0},
        {"a list of rows", boa, Resposta::Tomada, nullptr, 1},
        {"unreadable lines, a row added meanwhile", ilegiveis, Resposta::NaoLida, "1 linha(s)", 0, true},
        {"a list of rows, a row added meanwhile", boa, Resposta::Tomada, nullptr, 1, true},
    };
    // Kept to be put back after each case, since the core is shared by the whole table.
    const int64_t slice = core->FatiaLeituraMs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        vidlark::AbrirListaInicial(*core, QString());
        ASSERT_EQ(flex->ListCount(), 2);
        // After the default list is opened, so that the boxes counted below come from the
        // handed-over list.
        host->boxes.clear();
        bool added = false;
        if (c.anotherAdds) {
            // Every step of the read a slice: the loop runs after each.
            core->FatiaLeituraMs = 0;
            // Adds its row the first time the loop runs and not again, however many slices the
            // read takes.
            host->onDoEvents = [&] {
                if (!std::exchange(added, true))
                    core->AddLink(QStringLiteral("http://vimeo.com/9"), QStringLiteral("Outra"), QStringLiteral("Não Converter"),
                                  home.path(), QString(), QString(), false);
            };
        }
        std::vector<Resposta> heard;
        vidlark::ImportarListaDeOutraCopia(*core, c.list, [&heard](Resposta r) { heard.push_back(r); });
        host->onDoEvents = nullptr;
        core->FatiaLeituraMs = slice;
        // Makes sure that the loop did run during the read. Without this, a read in one go would
        // leave the "meanwhile" cases testing nothing.
        EXPECT_EQ(added, c.anotherAdds);
        // Exactly one answer, and it is there when the call returns, as no other read stood before
        // it.
        EXPECT_EQ(heard, std::vector<Resposta>{c.answer});
        // Worked through for the last case: two rows from the default list, one from the file and
        // one added meanwhile make four. With the unreadable lines it is 2 + 0 + 1 = 3, and the
        // answer is still "not read" although the list grew.
        EXPECT_EQ(flex->ListCount(), 2 + c.rowsAdded + (c.anotherAdds ? 1 : 0));
        if (c.box) {
            ASSERT_EQ(host->boxes.size(), 1u);
            EXPECT_TRUE(host->boxes[0].prompt.contains(QString::fromUtf8(c.box))) << host->boxes[0].prompt.toStdString();
        } else {
            EXPECT_TRUE(host->boxes.empty());
        }
    }
}

// A list handed over while another is read waits for that read. The
// session's end before its own read leaves its rows out of the list the
// close writes, and the later start hears that they were not taken; else
// they come in and it hears that they did.
TEST_F(Ribbon, AListHandedOverJustBeforeTheSessionsEndIsSaidNotToHaveComeIn)
{
    const QString lida = home.filePath(QStringLiteral("lida.Tb"));
    const QString entregue = home.filePath(QStringLiteral("entregue.Tb"));
    const auto row = [](const QByteArray& title) { return "N\thttp://vimeo.com/1\t" + title + "\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n"; };
    // A line the read skips, which it tells in a box.
    for (const auto& [path, lines] : {std::pair{lida, row("Lida") + "N\tu\t1\r\n"}, std::pair{entregue, row("Entregue")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines);
    }
    // Set directly because no list is opened first; this is the file the rows are written to.
    core->CaminhoLista = core->ports().defaultListPath;
    // The round that ends the session comes last, since the core is not made anew between the two.
    for (const bool sessionEnds : {false, true}) {
        SCOPED_TRACE(sessionEnds);
        flex->Clear();
        std::vector<Resposta> taken;
        // The read's box (a line it skipped) lets the loop run: the list is
        // handed over then, and the end signal comes.
        bool handed = false;
        // Runs inside the first read, while its box is open: the second list is handed over at a
        // moment when it cannot be read yet. Further boxes are let through untouched.
        host->onBox = [&](const mainwindowtest::Box&) {
            if (std::exchange(handed, true))
                return;
            vidlark::ImportarListaDeOutraCopia(*core, entregue, [&taken](Resposta r) { taken.push_back(r); });
            EXPECT_TRUE(taken.empty()) << "it waits for the read";
            if (sessionEnds)
                vidlark::EncerrarSessao(*core);
        };
        core->ImportarTb(lida);
        // Without the box the second list would never have been handed over, and the wait below
        // would run until its limit.
        ASSERT_TRUE(handed);
        // The answer does not come from the call itself but from the loop, once the first read is
        // over, so the loop has to run until it is there.
        ASSERT_TRUE(testing_support::runLoopUntil([&] { return !taken.empty(); }));
        host->onBox = nullptr;
        EXPECT_EQ(taken, std::vector<Resposta>{sessionEnds ? Resposta::Deixada : Resposta::Tomada});
        core->GravarPendentesAgora();
        QFile written(core->CaminhoLista);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The first list's row is written in both rounds: the session's end does not drop what was
        // already read.
        EXPECT_TRUE(bytes.contains("\tLida\t")) << bytes.constData();
        EXPECT_EQ(bytes.contains("\tEntregue\t"), !sessionEnds) << bytes.constData();
    }
}

// Unblocks a FIFO's reader unless told in time that nobody waits on it: a
// start that blocks on the FIFO then fails its checks instead of hanging.
class FifoWatch {
public:
    explicit FifoWatch(const QString& fifo)
        : m_thread([this, name = QFile::encodeName(fifo)] {
              std::unique_lock lock(m_mutex);
              // Waits no longer than the time left to the test. It returns true as soon as the
              // destructor sets m_finished, and the FIFO is then never touched.
              if (m_done.wait_for(lock, testing_support::testDeadline().remainingTimeAsDuration(), [this] { return m_finished; }))
                  return;
              m_rescued = true;
              // Opening for writing frees a reader that is blocked in its own open; closing at
              // once gives it an end of file. With O_NONBLOCK the open fails when no reader is
              // there, instead of blocking this thread in turn.
              const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~FifoWatch()
    {
        {
            // The lock is held in a block of its own. The waiting thread needs the mutex to wake
            // up and leave, so a join with the lock still held would never end.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    // Whether the reader sat on the FIFO until a writer came: the start
    // waited on it.
    bool rescued()
    {
        // The thread may still be running when this is asked, so the flag is read under the mutex
        // it is written under.
        std::lock_guard lock(m_mutex);
        return m_rescued;
    }
    // The thread works on this very object through this, so it must be neither copied nor moved.
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_rescued = false;
    // Declared last, because members are made in this order: the mutex, the condition and the
    // flags exist before the thread that uses them starts.
    std::thread m_thread;
};

TEST_F(Ribbon, TheStartRefusesWhatIsNoListAndOpensTheDefault)
{
    const QByteArray row = "N\thttp://vimeo.com/1\tUm\tNão Converter\tvimeo.com\t0\t/tmp/\t\t\tN\t\t\r\n";
    const QString padrao = core->ports().defaultListPath;
    {
        QFile f(padrao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two rows, so that a count of 2 below shows that the default list was opened in place of
        // the refused one.
        f.write(row + row);
    }
    const QString fifo = home.filePath(QStringLiteral("fila.Tb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = home.filePath(QStringLiteral("zero.Tb"));
    // Reading this would never reach an end, so the start has to refuse it before it reads.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString pasta = home.filePath(QStringLiteral("pasta.Tb"));
    QDir().mkpath(pasta);
    const QString grande = home.filePath(QStringLiteral("grande.Tb"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row);
        ASSERT_TRUE(f.resize(vidlark::kMaiorListaTb + 1));
    }
    // One line of 60 MB of TABs: no row, and no more memory than its bytes.
    const QString tabs = home.filePath(QStringLiteral("tabs.Tb"));
    {
        QFile f(tabs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 60 MB stays under the 64 MB cap, so the file gets past the check of its size and its
        // single line has to be handled by the reader itself.
        f.write(QByteArray(60 * 1024 * 1024, '\t'));
    }
    struct RefusedCase {
        const char* name;
        QString list;
        const char* message;
    };
    const RefusedCase cases[] = {
        {"a FIFO", fifo, "não é um arquivo comum"},
        {"a link to a device", zero, "link simbólico"},
        {"a folder", pasta, "não é um arquivo comum"},
        {"over the size cap", grande, "tem mais de 64 MB"},
        {"a line of TABs", tabs, "1 linha(s)"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Clear();
        host->boxes.clear();
        const QFileInfo before(c.list);
        {
            // Watches the FIFO in each round. The block ends the watch, and joins its thread,
            // before the other checks are made.
            FifoWatch watch(fifo);
            vidlark::AbrirListaInicial(*core, c.list);
            EXPECT_FALSE(watch.rescued()) << "the start waits on nothing";
        }
        ASSERT_FALSE(host->boxes.empty());
        EXPECT_TRUE(host->boxes[0].prompt.contains(c.list) && host->boxes[0].prompt.contains(QString::fromUtf8(c.message)))
            << host->boxes[0].prompt.toStdString();
        EXPECT_EQ(core->CaminhoLista, padrao);
        EXPECT_EQ(flex->ListCount(), 2) << "the default list";
        // The list written goes to the default file; the one refused stays.
        core->ExportarTb(QString());
        const QFileInfo after(c.list);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
    }
}

// Notes the calls as texts in their order, so a test can tell that the address is set before the
// banner is switched on.
class RecordingBanner : public vidlark::IBanner {
public:
    QStringList calls;
    void setUrl(const QString& url) override { calls << QStringLiteral("url ") + url; }
    void Ativar(const QString& referer) override { calls << QStringLiteral("ativar ") + referer; }
    void Desativar() override { calls << QStringLiteral("desativar"); }
};

TEST_F(Ribbon, BannersOfTheStartUpReply)
{
    // Separates the fields of the reply; the banners are fields 3 to 5, counted from 0, each
    // written as address, '|' and referer.
    const QChar dot(0x00B7);
    RecordingBanner b1, b2, b3;
    const std::array<vidlark::IBanner*, 3> banners{&b1, &b2, &b3};
    int onlineAsked = 0;
    bool online = true;
    // Counts its calls, because part of what is checked is that the question is not asked when the
    // answer is of no use.
    const auto isOnline = [&] {
        ++onlineAsked;
        return online;
    };
    // Leaves the banners stored by the first reply in the settings, as the later steps show them
    // again. onlineAsked is not reset either.
    auto reset = [&] {
        b1.calls.clear();
        b2.calls.clear();
        b3.calls.clear();
        host->boxes.clear();
    };
    // A reply with three banners: shown and kept whole.
    const QString reply = QStringList{QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("http://a.test/1|http://r.test/"),
                                      QStringLiteral("http://a.test/2|r2"), QStringLiteral("sem-barra")}
                              .join(dot);
    vidlark::CarregarBanners(reply, banners, isOnline, *host);
    EXPECT_EQ(b1.calls, (QStringList{QStringLiteral("url http://a.test/1"), QStringLiteral("ativar http://r.test/")}));
    EXPECT_TRUE(b3.calls.isEmpty()) << "a text without '|' changes nothing";
    // Stored just as it came, address and referer in one text, so that it can be taken apart again
    // when shown later.
    EXPECT_EQ(plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("Banners"), QStringLiteral("Banner 2")), QStringLiteral("http://a.test/2|r2"));
    EXPECT_TRUE(plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("Banners"), QStringLiteral("Banner 3")).isEmpty());
    EXPECT_TRUE(host->boxes.empty());
    // A reply is there, so being on line is not in question.
    EXPECT_EQ(onlineAsked, 0);

    // A later reply without field 4: the stored banner shows again.
    reset();
    vidlark::CarregarBanners(QStringList{QStringLiteral("S"), QString(), QString(), QString(), QString()}.join(dot), banners, isOnline, *host);
    EXPECT_EQ(b2.calls, (QStringList{QStringLiteral("url http://a.test/2"), QStringLiteral("ativar r2")}));
    // The third banner came without '|' in the first reply and was never stored, so there is
    // nothing to show and it is switched off.
    EXPECT_EQ(b3.calls, QStringList{QStringLiteral("desativar")});

    // No service configured: nothing asked, nothing said, the banners hidden.
    reset();
    {
        // Takes the variable out of the environment for this block alone, which is what leaves the
        // service without a host.
        testing_support::ScopedEnv noService("VIDLARK_WEBSERVICE_HOST", std::nullopt);
        vidlark::CarregarBanners(QString(), banners, isOnline, *host);
    }
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(onlineAsked, 0);
    for (const RecordingBanner* b : {&b1, &b2, &b3})
        EXPECT_EQ(b->calls, QStringList{QStringLiteral("desativar")});

    // A service that gave no reply: stored banners on line, none off line;
    // the notice either way.
    testing_support::ScopedEnv service("VIDLARK_WEBSERVICE_HOST", QStringLiteral("servico.test"));
    for (const bool on : {true, false}) {
        reset();
        online = on;
        vidlark::CarregarBanners(QString(), banners, isOnline, *host);
        // On line the stored banner gives two calls, its address and its activation; off line
        // there is a single call.
        EXPECT_EQ(b1.calls.size(), on ? 2 : 1) << on;
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_EQ(host->boxes[0].buttons, 16);
        EXPECT_TRUE(host->boxes[0].prompt.contains(QStringLiteral("não conseguiu se conectar com o servidor central")));
    }
    // Without banner controls nobody asks whether the computer is on line.
    onlineAsked = 0;
    // No control to fill means that being on line makes no difference, and null entries in the
    // array are allowed.
    vidlark::CarregarBanners(QString(), {nullptr, nullptr, nullptr}, isOnline, *host);
    EXPECT_EQ(onlineAsked, 0);
}

} // namespace
} // namespace mainwindowtest
