// The road of one download through the real main window on the headless
// display: the real plug-in resolves a page of a site played by a local
// server, the download engine fetches the media file, the converter turns
// it into MP3, and the list file keeps the finished row for the next start.
// A second row without conversion ends as a copy under the container's
// extension.

#include <algorithm>
#include <future>
#include <optional>
#include <mutex>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/forms/Label.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/shell/Folders.h"
#include "testing/FakeWebService.h"
#include "testing/FileSizeWatch.h"
#include "testing/UserPermissions.h"
#include "testing/VideoSite.h"
#include "testing/Waits.h"
#include "testing/MediaClips.h"
#include "testing/SmallDisk.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/ribbon/USRibbon.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/core/WebService.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/engines/tests/CutNames.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/tests/DialogsFixture.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

namespace {

using namespace vidlark::coluna;

const QString kPage = testing_support::VideoSite::page(1);
const QString kPage2 = testing_support::VideoSite::page(2);

class MainWindowRoad : public coretest::CoreTest {
protected:
    // A click at the middle of a windowed control.
    void click(plat::forms::Control* c)
    {
        ASSERT_TRUE(c && c->hWnd());
        display->click(c->hWnd(), {c->Width() / 30, c->Height() / 30});
        plat::DoEvents();
    }
    // A click on the ribbon's button of that index, handled by the next
    // pump of the loop.
    void queueRibbonClick(vidlark::FrmPrincipal& form, int piece)
    {
        vellumark::USRibbon* ribbon = form.USRibbonEx();
        ASSERT_TRUE(ribbon);
        plat::forms::Control* mouse = ribbon->pieces().at(vellumark::Sprite::ButMouse, piece);
        ASSERT_TRUE(mouse);
        display->click(ribbon->hWnd(), {(mouse->Left() + mouse->Width() / 2) / 15, (mouse->Top() + mouse->Height() / 2) / 15});
    }
    // The same, handled now; a run of the queue it starts (on a stack of
    // its own) goes on to its end.
    void clickRibbon(vidlark::FrmPrincipal& form, int piece)
    {
        queueRibbonClick(form, piece);
        plat::DoEvents();
        plat::ModalLoopOptions run;
        run.done = [&form] { return !form.core() || !form.core()->Executando(); };
        plat::RunModalLoop(run);
    }
    // Adds a page through an add dialog: the title typed, the preset and
    // the folder chosen, then "Confirmar".
    void add(vidlark::FrmPrincipal& form, const QString& page, const QString& title, const QString& preset)
    {
        form.AbrirAdicionar(page, 0);
        ASSERT_EQ(form.dialogosAdicionar().size(), 1u);
        vidlark::FrmAdicionarArquivo* dialog = form.dialogosAdicionar().front();
        EXPECT_EQ(dialog->txtUrl()->Text(), page);
        EXPECT_EQ(vidlark::JanelasAdicionarAbertas(), 1);
        dialog->txtTitulo()->setText(title);
        vellumark::USComboBox* presets = dialog->txtFormato();
        presets->setListIndex(presets->FindFirst(preset, 0, true));
        ASSERT_EQ(presets->Text(), preset);
        plat::queueModalAnswer(plat::ModalAnswer::folder(folder));
        click(dialog->control(QStringLiteral("USBtn"), 5));
        EXPECT_EQ(dialog->txtLocal()->Text(), folder);
        click(dialog->control(QStringLiteral("USBtn"), 1));
        EXPECT_FALSE(dialog->isLoaded()) << "confirmed: the dialog closed";
        EXPECT_EQ(vidlark::JanelasAdicionarAbertas(), 0);
    }
    void open(vidlark::FrmPrincipal& form)
    {
        // The notice about a configured service that gave no reply.
        if (!vidlark::enderecoServicoWeb().isEmpty())
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        form.Abrir(QString());
        ASSERT_TRUE(form.isLoaded());
    }

    QString folder;
    testing_support::ScopedEnv forms{"VIDLARK_FORMS_FOLDER", QStringLiteral(MAINWINDOW_FORMS)};
    // Nothing on line to ask about the banners.
    testing_support::ScopedEnv online{"VIDLARK_ONLINE_TEST_URL", QStringLiteral("http://127.0.0.1:9/")};
};

TEST_F(MainWindowRoad, AnAddressAddedDownloadedConvertedAndKept)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());
    testing_support::VideoSite site(clip);
    folder = home.filePath(QStringLiteral("Músicas")) + QLatin1Char('/');
    QDir().mkpath(folder);

    QString listFile;
    {
        vidlark::FrmPrincipal form;
        open(form);
        add(form, kPage, QStringLiteral("Clipe"), QStringLiteral("[Audio] MP3 192Kbps"));
        add(form, kPage2, QStringLiteral("Original"), QStringLiteral("Não Converter"));
        vellumark::USFlexGrid* grid = form.GridDownloads();
        ASSERT_EQ(grid->ListCount(), 2);
        EXPECT_EQ(grid->CellText(0, Status), QStringLiteral("0%"));

        // The status cell as the download's events left it.
        QStringList statuses;
        form.DownFile()->Progresso.connect([&](int16_t, const QString&) {
            const int32_t row = form.core()->LocalizarLinha(form.core()->ChaveLinhaAtual).index();
            const QString text = grid->CellText(row, Status);
            if (statuses.isEmpty() || statuses.last() != text)
                statuses << text;
        });
        // "Baixar" (the fourth button); the report at the end answered.
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        clickRibbon(form, 4);
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        EXPECT_TRUE(statuses.contains(QStringLiteral("0%")));
        EXPECT_EQ(statuses.last(), QStringLiteral("100%"));
        for (int row : {0, 1}) {
            EXPECT_EQ(grid->CellText(row, Status), QStringLiteral("100%")) << row;
            EXPECT_FALSE(grid->CellFontStrikethrough(row, Titulo)) << row;
        }
        const std::vector<plat::ModalRequest> shown = plat::modalRequests();
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Parabéns, todos os downloads foram concluídos"))) << shown.back().text.toStdString();

        // The MP3 in the folder, as the media library reads it.
        const QString mp3 = folder + QStringLiteral("Clipe.mp3");
        EXPECT_EQ(grid->CellText(0, Arquivo), mp3);
        vidlark::clsMediaInfoFile info;
        info.OpenFile(mp3);
        EXPECT_EQ(info.General_Format(), QStringLiteral("MPEG Audio"));
        EXPECT_TRUE(info.Audio_BitRate().startsWith(QStringLiteral("192"))) << info.Audio_BitRate().toStdString();
        info.CloseFile();
        // The copy, under the container's extension.
        const QString copy = folder + QStringLiteral("Original.flv");
        EXPECT_EQ(grid->CellText(1, Arquivo), copy);
        EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(clip).size());

        // The media panel of the current row: its duration and size.
        grid->setRow(0);
        form.core()->CarregarInformacoesArquivo();
        const auto* duracao = form.control<plat::forms::Label>(QStringLiteral("lbl"), 0);
        const auto* tamanho = form.control<plat::forms::Label>(QStringLiteral("lbl"), 1);
        EXPECT_TRUE(duracao->Caption().startsWith(QStringLiteral("00:00:03"))) << duracao->Caption().toStdString();
        EXPECT_TRUE(tamanho->Caption().endsWith(QStringLiteral(" Kb"))) << tamanho->Caption().toStdString();

        // Closing writes the list open.
        listFile = form.core()->CaminhoLista;
        ASSERT_TRUE(form.Unload());
    }
    QFile file(listFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QList<QByteArray> fields = lines[0].split('\t');
    // The row made a file: its identity comes last.
    ASSERT_EQ(fields.size(), 13);
    EXPECT_TRUE(vidlark::FinishedFiles::isRowIdentity(QString::fromUtf8(fields[12].trimmed()))) << fields[12].constData();
    EXPECT_EQ(fields[5], "100");
    EXPECT_EQ(QString::fromUtf8(fields[7]), folder + QStringLiteral("Clipe.mp3"));
    EXPECT_TRUE(fields[8].isEmpty());

    // A second main window on the same list shows the rows finished.
    vidlark::FrmPrincipal again;
    open(again);
    ASSERT_EQ(again.GridDownloads()->ListCount(), 2);
    EXPECT_EQ(again.GridDownloads()->CellText(0, Status), QStringLiteral("100%"));
    EXPECT_EQ(again.GridDownloads()->CellText(1, Status), QStringLiteral("100%"));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    clickRibbon(again, 4);
    EXPECT_TRUE(plat::modalRequests().back().text.contains(QStringLiteral("Todos os downloads estão completos")));
    EXPECT_TRUE(again.Unload());
}

// Titles no file can be named after, as a dropped page or an old history
// row gives them: converted by ffmpeg or copied as it came, the file gets the
// program's own name (or the title without its leading dots), visible, in
// the row's folder; the row finishes and shows that name.
// Titles in any script go through the add dialog as typed or fetched: a
// file name here is UTF-8, so only the characters no file name may hold
// are refused. A long title is cut for its file between characters.
TEST_F(MainWindowRoad, TitlesInAnyScriptGoThroughTheAddDialog)
{
    testing_support::VideoSite site(writeInHome(QStringLiteral("clip.flv")));
    site.web.on("/video.php", {.body = "<html><head><title>\xD0\x9A\xD0\xBE\xD0\xBD\xD1\x86\xD0\xB5\xD1\x80\xD1\x82\xE2\x80\xA6 ao vivo</title></head></html>"},
                "www.facebook.com");
    folder = home.filePath(QStringLiteral("Músicas")) + QLatin1Char('/');
    QDir().mkpath(folder);
    vidlark::FrmPrincipal form;
    open(form);
    vellumark::USFlexGrid* grid = form.GridDownloads();
    QString longo;
    while (longo.size() < 150)
        longo += QStringLiteral("東京の夜景と");
    const struct {
        const char* nome;
        QString digitado; // empty: fetched from the page (the dialog's own button)
        QString linha;    // the row's title; empty: refused
    } casos[] = {
        {"Cyrillic", QStringLiteral("Привет мир"), QStringLiteral("Привет мир")},
        {"Japanese", QStringLiteral("東京"), QStringLiteral("東京")},
        {"an emoji", QStringLiteral("Festa 🎉"), QStringLiteral("Festa 🎉")},
        {"a long Japanese title", longo, longo},
        {"a title fetched from the page", QString(), QStringLiteral("Концерт… ao vivo")},
        {"a character no file name holds", QStringLiteral("東京: 🎉"), QString()},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        form.AbrirAdicionar(testing_support::VideoSite::page(++n), 0);
        ASSERT_EQ(form.dialogosAdicionar().size(), 1u);
        vidlark::FrmAdicionarArquivo* dialog = form.dialogosAdicionar().front();
        if (c.digitado.isEmpty()) {
            click(dialog->control(QStringLiteral("USBtn"), 4));
            EXPECT_EQ(dialog->txtTitulo()->Text(), c.linha);
        } else {
            dialog->txtTitulo()->setText(c.digitado);
        }
        vellumark::USComboBox* presets = dialog->txtFormato();
        presets->setListIndex(presets->FindFirst(QStringLiteral("[Audio] MP3 192Kbps"), 0, true));
        plat::queueModalAnswer(plat::ModalAnswer::folder(folder));
        click(dialog->control(QStringLiteral("USBtn"), 5));
        const int32_t antes = grid->ListCount();
        click(dialog->control(QStringLiteral("USBtn"), 1));
        const QString dica = dialog->isLoaded() ? mainwindowtest::textoDaDica(dialog->Dica()) : QString();
        if (c.linha.isEmpty()) {
            EXPECT_TRUE(dica.startsWith(QStringLiteral("O nome informado possui caracteres inválidos."))) << dica.toStdString();
            EXPECT_EQ(grid->ListCount(), antes);
        } else {
            EXPECT_FALSE(dialog->isLoaded()) << "refused: " << dica.toStdString();
        }
        if (dialog->isLoaded()) {
            EXPECT_TRUE(dialog->Unload());
            continue;
        }
        ASSERT_EQ(grid->ListCount(), antes + 1);
        // What a file name holds of it: all of a short one, a long one cut
        // between two characters.
        const QString titulo = grid->CellText(antes, Titulo);
        if (c.linha.size() < 40)
            EXPECT_EQ(titulo, c.linha);
        else
            EXPECT_TRUE(c.linha.startsWith(titulo) && titulo.size() >= 40) << titulo.toStdString();
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(form.Unload());
}

TEST_F(MainWindowRoad, ATitleNoFileCanBeNamedAfterGivesWayToTheProgramsName)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::ShortMp4);
    ASSERT_FALSE(clip.isEmpty());
    folder = home.filePath(QStringLiteral("Músicas")) + QLatin1Char('/');
    QDir().mkpath(folder);
    vidlark::FrmPrincipal form;
    open(form);
    const std::shared_ptr<vidlark::MainWindowCore> core = form.core();
    vellumark::USFlexGrid* grid = form.GridDownloads();
    const struct {
        const char* titulo;
        QString nome;
    } casos[] = {
        {"", vidlark::kTituloSemNome},   {".", vidlark::kTituloSemNome},   {"..", vidlark::kTituloSemNome},
        {"-", vidlark::kTituloSemNome},  {"...", vidlark::kTituloSemNome}, {" ", vidlark::kTituloSemNome},
        {".hidden", QStringLiteral("hidden")},
    };
    int n = 0;
    for (const char* preset : {"[Audio] MP3 192Kbps", "Não Converter"}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(preset) + " '" + c.titulo + "'");
            const QString page = QStringLiteral("http://vimeo.com/%1").arg(++n);
            form.AddLink(page, QString::fromUtf8(c.titulo), QString::fromUtf8(preset), folder, QStringLiteral("N"), QString(), false);
            const int32_t row = grid->ListCount() - 1;
            const QString baixado = core->ArquivoTemporario(page);
            ASSERT_TRUE(QFile::copy(clip, baixado));
            plat::clearModalRequests();
            core->ProcessarDownloadConcluido(row, baixado);
            EXPECT_EQ(grid->CellText(row, Status), QStringLiteral("100%"));
            EXPECT_FALSE(grid->CellFontStrikethrough(row, Titulo));
            EXPECT_EQ(grid->CellText(row, Titulo), c.nome) << "the row shows the name the file got";
            const QFileInfo arquivo(grid->CellText(row, Arquivo));
            EXPECT_TRUE(arquivo.isFile()) << arquivo.filePath().toStdString();
            EXPECT_EQ(arquivo.absolutePath() + QLatin1Char('/'), folder);
            EXPECT_TRUE(arquivo.fileName().startsWith(c.nome)) << arquivo.fileName().toStdString();
            EXPECT_TRUE(plat::modalRequests().empty());
        }
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).filter(QRegularExpression(QStringLiteral("^[.-]"))).isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2 * int(std::size(casos)));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(form.Unload());
}

// The row's folder runs out of room while the download is converted: the
// converter still ends with 0, but the row fails, the box says there is no
// room there, and no cut file is left.
TEST_F(MainWindowRoad, AConversionThatRunsOutOfRoomFailsTheRow)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::ShortMp4);
    ASSERT_FALSE(clip.isEmpty());
    folder = home.filePath(QStringLiteral("Cheio")) + QLatin1Char('/');
    // Room for a third of the second of sound.
    testing_support::SmallDisk disk(folder, 8 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    vidlark::FrmPrincipal form;
    open(form);
    const QString page = QStringLiteral("http://vimeo.com/1");
    form.AddLink(page, QStringLiteral("Clipe"), QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"), QString(), false);
    const QString baixado = form.core()->ArquivoTemporario(page);
    ASSERT_TRUE(QFile::copy(clip, baixado));
    plat::clearModalRequests();
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    form.core()->ProcessarDownloadConcluido(0, baixado);

    vellumark::USFlexGrid* grid = form.GridDownloads();
    EXPECT_EQ(grid->CellText(0, Erro), QStringLiteral("S"));
    EXPECT_EQ(grid->CellText(0, Status), QStringLiteral("0%"));
    EXPECT_TRUE(grid->CellText(0, Arquivo).isEmpty());
    const std::vector<plat::ModalRequest> shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Atenção: Erro ao converter o arquivo:\n\nNão há espaço suficiente em ") + folder
                                 + QStringLiteral(" para gravar o arquivo.\n\n61 - Disco cheio."));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(form.Unload());
}

// Titles whose hidden output cannot hold them whole, of finished downloads
// the main window converts with the real converter: while the converter
// runs, its output is made, and recorded, under the start of the file's
// name cut between characters; then the MP3 stands at the full name (the
// title's first 240 bytes, cut between characters, and ".mp3"), and
// nothing hidden stays beside it, whether the conversion succeeds, fails
// (a download that is no video) or is cancelled.
TEST_F(MainWindowRoad, ATitleCutForItsHiddenOutputEndsAtTheFullName)
{
    enum class End { Converted, Failed, Cancelled };
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::ShortMp4);
    ASSERT_FALSE(clip.isEmpty());
    folder = home.filePath(QStringLiteral("Longos")) + QLatin1Char('/');
    QDir().mkpath(folder);
    vidlark::FrmPrincipal form;
    open(form);
    const std::shared_ptr<vidlark::MainWindowCore> core = form.core();
    vellumark::USFlexGrid* grid = form.GridDownloads();
    const cutnames::RecordHooked record;
    End end = End::Converted;
    QList<QByteArray> during, recordedDuring;
    form.FFMPEGEx()->ProgressoConversao.connect([&](int16_t, const QString& m) {
        if (!m.startsWith(QStringLiteral("Preparando")))
            return;
        during = cutnames::entriesOf(folder);
        recordedDuring = cutnames::recordedIn(folder);
        if (end == End::Cancelled)
            form.FFMPEGEx()->Cancelar();
    });
    int n = 0;
    for (const cutnames::CutName& name : cutnames::namesToCut(cutnames::roomFor(".mp3"), ".mp3")) {
        for (const End e : {End::Converted, End::Failed, End::Cancelled}) {
            if (e != End::Converted && name.into != 1)
                continue;
            SCOPED_TRACE((name.what + QStringLiteral(", end %1").arg(int(e))).toStdString());
            // A title names a file with 240 bytes of it at the most, cut between characters.
            const QByteArray file = cutnames::wholeCharactersWithin(name.name.chopped(4), 240) + ".mp3";
            end = e;
            during.clear();
            recordedDuring.clear();
            const QString page = QStringLiteral("http://vimeo.com/%1").arg(++n);
            form.AddLink(page, QString::fromUtf8(name.name.chopped(4)), QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"), QString(), false);
            const int32_t row = grid->ListCount() - 1;
            const QString baixado = core->ArquivoTemporario(page);
            if (e == End::Failed) {
                QFile broken(baixado);
                ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
                broken.write("isto não é um vídeo");
            } else {
                ASSERT_TRUE(QFile::copy(clip, baixado));
            }
            core->ProcessarDownloadConcluido(row, baixado);
            ASSERT_EQ(during.size(), 1);
            EXPECT_TRUE(cutnames::matches(cutnames::hiddenNameFor(file, ".mp3"), during[0])) << during[0].toHex().constData();
            EXPECT_EQ(recordedDuring, QList<QByteArray>{QFile::encodeName(folder) + during[0] + " marked"});
            EXPECT_EQ(cutnames::entriesOf(folder), e == End::Converted ? QList<QByteArray>{file} : QList<QByteArray>());
            if (e == End::Converted) {
                const QString mp3 = folder + QString::fromUtf8(file);
                EXPECT_EQ(grid->CellText(row, Arquivo), mp3);
                EXPECT_EQ(grid->CellText(row, Status), QStringLiteral("100%"));
                vidlark::clsMediaInfoFile info;
                info.OpenFile(mp3);
                EXPECT_EQ(info.General_Format(), QStringLiteral("MPEG Audio"));
                info.CloseFile();
                QFile::remove(mp3);
            }
            EXPECT_TRUE(cutnames::recordedIn(folder).isEmpty());
        }
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(form.Unload());
}

TEST_F(MainWindowRoad, TheWindowGoesInTheMiddleOfADownload)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());
    testing_support::VideoSite site(clip, std::chrono::milliseconds(100));
    folder = home.filePath(QStringLiteral("Músicas")) + QLatin1Char('/');
    QDir().mkpath(folder);

    // Closing while a download runs is refused, and the download goes on.
    {
        vidlark::FrmPrincipal form;
        open(form);
        form.AddLink(kPage, QStringLiteral("Clipe"), QStringLiteral("Não Converter"), folder, QStringLiteral("N"), QString(), false);
        bool refused = false;
        form.DownFile()->Progresso.connect([&](int16_t, const QString&) {
            if (refused || !form.DownFile()->Baixando())
                return;
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
            refused = !form.Unload();
        });
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1)); // the report
        clickRibbon(form, 4);
        EXPECT_TRUE(refused);
        const auto shown = plat::modalRequests();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const plat::ModalRequest& r) {
            return r.text.contains(QStringLiteral("Existe(m) download(s) em andamento"));
        }));
        EXPECT_EQ(form.GridDownloads()->CellText(0, Status), QStringLiteral("100%"));
        EXPECT_TRUE(form.Unload());
    }
    // The window object itself deleted from an event of the download: the
    // run stops at once and nothing of the window is touched again.
    auto* form = new vidlark::FrmPrincipal;
    open(*form);
    form->AddLink(kPage2, QStringLiteral("Outro"), QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"), QString(), false);
    const std::shared_ptr<vidlark::MainWindowCore> core = form->core();
    const uint64_t window = form->hWnd();
    bool deleted = false;
    form->DownFile()->Progresso.connect([&](int16_t, const QString&) {
        if (deleted)
            return;
        deleted = true;
        delete form;
    });
    core->BaixarArquivos();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(core->attached());
    EXPECT_FALSE(plat::IsWindow(window));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Outro.mp3")));
    EXPECT_TRUE(errors.empty());
}

// The question "interromper o download atual?" holds the transfer: what the
// server sends while it is open is not read. "Não" goes on to the end of
// the file; "Sim" cancels it, though the whole file came meanwhile, and
// nothing of it reaches the folder.
TEST_F(MainWindowRoad, TheCancelQuestionHoldsTheDownload)
{
    testing_support::VideoSite site{QString()};
    folder = home.filePath(QStringLiteral("Músicas")) + QLatin1Char('/');
    QDir().mkpath(folder);
    const std::string body(48 * 1024, 'v');
    const struct {
        int key;
        bool finished;
    } answers[] = {{'N', true}, {'S', false}};
    int n = 0;
    for (const auto& a : answers) {
        SCOPED_TRACE(a.key);
        // Told (once) when the server has handed the whole body to the connection.
        auto allSent = std::make_shared<std::promise<void>>();
        auto once = std::make_shared<std::once_flag>();
        std::future<void> sent = allSent->get_future();
        site.web.on("/videos/clip.flv",
                    {.contentType = "video/x-flv", .body = body, .chunkSize = 16 * 1024, .pieceDelay = std::chrono::milliseconds(20),
                     .sent = [allSent, once] { std::call_once(*once, [&] { allSent->set_value(); }); }},
                    "media.test");
        const QString title = QStringLiteral("Clipe%1").arg(++n);
        vidlark::FrmPrincipal form;
        open(form);
        // A page of its own: no download of the case before is found again.
        form.AddLink(testing_support::VideoSite::page(10 + n), title, QStringLiteral("Não Converter"), folder, QStringLiteral("N"), QString(),
                     false);
        bool clicked = false, answered = false;
        plat::UINT_PTR timer = 0;
        form.DownFile()->Progresso.connect([&](int16_t percent, const QString&) {
            if (clicked || percent <= 0 || percent >= 100)
                return;
            clicked = true;
            // "Cancelar" (the fifth button): its question opens in the engine's next pump.
            queueRibbonClick(form, 5);
            plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput());
            timer = plat::SetTimer(0, 0, 1, [&, key = a.key](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
                const auto shown = plat::modalRequests();
                if (shown.empty() || !shown.back().text.contains(QStringLiteral("Deseja realmente interromper o download atual?")))
                    return;
                plat::KillTimer(0, std::exchange(timer, 0));
                // The user reads the question while the server sends the rest.
                EXPECT_EQ(sent.wait_for(testing_support::testDeadline().remainingTimeAsDuration()), std::future_status::ready);
                answered = true;
                display->queueKey(key, true);
                display->queueKey(key, false);
                plat::queueModalAnswer(plat::ModalAnswer::messageBox(1)); // the report of a run not cancelled
            });
        });
        // "Baixar": the run waits on a stack of its own, the question on the loop's.
        clickRibbon(form, 4);
        if (timer)
            plat::KillTimer(0, timer);
        EXPECT_TRUE(answered);
        const QString copy = folder + title + QStringLiteral(".flv");
        EXPECT_EQ(QFileInfo(copy).size(), a.finished ? qint64(body.size()) : 0);
        EXPECT_EQ(form.GridDownloads()->CellText(0, Status) == QStringLiteral("100%"), a.finished);
        EXPECT_FALSE(form.GridDownloads()->CellFontStrikethrough(0, Titulo)) << "a cancelled row is not failed";
        EXPECT_TRUE(errors.empty());
        plat::clearModalAnswers();
        const QString list = form.core()->CaminhoLista;
        EXPECT_TRUE(form.Unload());
        QFile::remove(list);
    }
}

// A media host that states a length and then sends far more: the queue's
// transfer stops at that length, the row fails with that cause, and nothing
// of the transfer stays in the work folder.
TEST_F(MainWindowRoad, ATransferPastItsStatedLengthFailsTheRowAndLeavesNothing)
{
    constexpr int64_t kStated = 1 << 20;
    testing_support::VideoSite site{QString()};
    const std::string longBody(32 << 20, 'v');
    site.web.onRequest(
        "/videos/clip.flv",
        [&](const testing_support::HttpRecord& r) {
            return r.method == "HEAD" ? testing_support::HttpReply{.contentType = "video/x-flv", .announcedLength = kStated}
                                      : testing_support::HttpReply{.contentType = "video/x-flv", .body = longBody, .chunked = true};
        },
        "media.test");
    folder = home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
    QDir().mkpath(folder);
    const plat::Result<QString> work = plat::engineWorkFolder(QStringLiteral("download"));
    ASSERT_TRUE(work);

    vidlark::FrmPrincipal form;
    open(form);
    form.AddLink(kPage, QStringLiteral("Clipe"), QStringLiteral("Não Converter"), folder, QStringLiteral("N"), QString(), false);
    for (int box = 0; box < 2; ++box) // the failure, the report
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    {
        testing_support::FileSizeWatch watch(work.value());
        form.core()->BaixarArquivos();
        EXPECT_LE(watch.largest(), kStated);
    }
    EXPECT_EQ(form.GridDownloads()->CellText(0, Erro), QStringLiteral("S"));
    const auto shown = plat::modalRequests();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const plat::ModalRequest& r) {
        return r.text.contains(QStringLiteral("O servidor enviou mais do que o tamanho informado"));
    }));
    EXPECT_TRUE(QDir(work.value()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(errors.empty());
    plat::clearModalAnswers();
    EXPECT_TRUE(form.Unload());
}

// A row whose file cannot go to its folder is failed with the folder's own
// cause, whether it is copied or converted: a folder of the system that holds
// no files, and a folder the user may not write to (never "no room", never
// the work file's name).
TEST_F(MainWindowRoad, AFolderThatTakesNoFileIsNamedWithItsCause)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());
    testing_support::VideoSite site(clip);
    const QString readOnly = home.filePath(QStringLiteral("Somente leitura")) + QLatin1Char('/');
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    const plat::Result<QString> work = plat::engineWorkFolder(QStringLiteral("download"));
    ASSERT_TRUE(work);
    const QString permissionDenied = QStringLiteral("70 - Permissão negada ao acessar o diretório/arquivo especificado.");
    const struct {
        QString folder;
        QString format;
    } cases[] = {
        {QStringLiteral("/proc/"), QStringLiteral("Não Converter")},
        {readOnly, QStringLiteral("Não Converter")},
        {readOnly, QStringLiteral("[Audio] MP3 192Kbps")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.folder + c.format).toStdString());
        // Root writes anywhere: the read-only folder is met as a user meets it.
        std::optional<testing_support::UserPermissions> asAUser;
        if (c.folder == readOnly)
            asAUser.emplace();
        plat::clearModalRequests();
        vidlark::FrmPrincipal form;
        open(form);
        form.AddLink(testing_support::VideoSite::page(20 + ++n), QStringLiteral("Clipe"), c.format, c.folder, QStringLiteral("N"), QString(),
                     false);
        for (int box = 0; box < 2; ++box) // the cause, the report
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        form.core()->BaixarArquivos();
        EXPECT_EQ(form.GridDownloads()->CellText(0, Erro), QStringLiteral("S"));
        QStringList texts;
        for (const plat::ModalRequest& r : plat::modalRequests())
            texts << r.text;
        const QString all = texts.join(u'|');
        EXPECT_TRUE(all.contains(QStringLiteral("O arquivo não pôde ser gravado em ") + c.folder) && all.contains(permissionDenied))
            << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("espaço suficiente"))) << all.toStdString();
        EXPECT_FALSE(all.contains(work.value())) << all.toStdString();
        EXPECT_TRUE(errors.empty());
        plat::clearModalAnswers();
        const QString list = form.core()->CaminhoLista;
        EXPECT_TRUE(form.Unload());
        QFile::remove(list);
    }
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QDir(readOnly).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace

// Without a reply of the maker's service the start-up asks whether the
// machine is on line, once, of the page the options name (never of an
// outside host, which may keep it waiting), and goes on with its notice
// when the page answers no.
TEST_F(MainWindowRoad, WithoutAServiceReplyTheStartUpAsksTheOnlinePageOfTheOptions)
{
    testing_support::FakeWebService service;
    service.setOnline(false);
    vidlark::FrmPrincipal form;
    open(form);
    EXPECT_EQ(service.requestsFor("/online").size(), 1u);
    const std::vector<plat::ModalRequest> shown = plat::modalRequests();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.contains(QStringLiteral("servidor central"))) << shown.back().text.toStdString();
    EXPECT_TRUE(form.Unload());
}
