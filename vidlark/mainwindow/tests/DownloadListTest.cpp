// The download list over the real grid: rows added, counted, found by key
// and removed, and the media panel of the current row.

#include <QFile>
#include <QtEndian>

#include "MainWindowFixture.h"
#include "testing/MediaClips.h"

namespace mainwindowtest {
namespace {

using namespace vidlark::coluna;

// The tests add rows through the core or the fixture, act on them, and compare the grid's cells
// with what the fake host was told to show. Rows are named by a key kept in the row's data,
// because indexes shift when the grid is sorted or a row leaves. Several tests build on the state
// of their earlier steps, such as the current row, a busy flag or the rows left, so the order of
// steps inside a test matters.
class List : public MainWindowTest {};

TEST_F(List, AddLinkFillsARowAndSavesTheListOpen)
{
    struct TitleCase {
        QString given;
        QString shown;
    };
    // Characters that a file name cannot hold are dropped, not replaced, and the ends are trimmed:
    // "1/2" becomes "12". A title with nothing left, like an empty one, gets the placeholder. Text
    // outside ASCII, the emoji included, is kept.
    const TitleCase titles[] = {
        {QString(), QStringLiteral("Arquivo sem nome (clique aqui para editar)")},
        {QStringLiteral("  Aula 1: \"Vetores\" <parte 1/2> "), QStringLiteral("Aula 1 Vetores parte 12")},
        {QStringLiteral("?*|"), QStringLiteral("Arquivo sem nome (clique aqui para editar)")},
        {QStringLiteral("東京の夜 🎬"), QStringLiteral("東京の夜 🎬")},
    };
    // Set before the first row is added, so that the saves go to this list. The check on
    // ListaPessoal.Tb below would catch a save to the default one.
    core->CaminhoLista = home.filePath(QStringLiteral("outra.Tb"));
    for (const TitleCase& t : titles) {
        core->AddLink(QStringLiteral("http://WWW.Vimeo.com/77?x=www.a"), t.given, QStringLiteral("[Audio] MP3 192Kbps"), folder,
                      QStringLiteral("S"), QStringLiteral("12"), false);
        const int32_t row = flex->ListCount() - 1;
        EXPECT_EQ(cell(row, Titulo), t.shown) << t.given.toStdString();
    }
    const int32_t row = 0;
    // The server cell is in lower case and without the leading www, while the row's tag below
    // keeps the address exactly as given.
    EXPECT_EQ(cell(row, Servidor), QStringLiteral("vimeo.com"));
    EXPECT_EQ(cell(row, Status), QStringLiteral("0%"));
    EXPECT_EQ(cell(row, Pasta), folder);
    EXPECT_EQ(cell(row, Copia), QStringLiteral("S"));
    EXPECT_EQ(cell(row, Codigo), QStringLiteral("12"));
    EXPECT_EQ(flex->RowTag(row), QStringLiteral("http://WWW.Vimeo.com/77?x=www.a"));
    // Keys start at 1 because 0 stands for no row.
    EXPECT_GE(flex->RowData(row), 1);
    EXPECT_LE(flex->RowData(row), 9999999);
    // Rows of the same address still get different keys.
    EXPECT_NE(flex->RowData(0), flex->RowData(1));
    EXPECT_EQ(flex->CellAlignment(row, Titulo), vellumark::GRID_ALIGNMENT::AlignToCenterCenter);
    EXPECT_EQ(flex->Row(), 3) << "the new row is current";
    EXPECT_TRUE(core->ListaAlterada);
    // Written to the list open, not to the default list.
    core->GravarPendentesAgora();
    QFile open(core->CaminhoLista);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    // One line break for each of the four rows added so far.
    EXPECT_EQ(open.readAll().count("\r\n"), 4);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("ListaPessoal.Tb"))));
    EXPECT_EQ(host->totals, (QStringList{QStringLiteral("Total de downloads: 4"), QStringLiteral("0"), QStringLiteral("4"), folder}));

    // Starting: only when nothing is busy, and the value replaces the last.
    core->AddLink(QStringLiteral("http://vimeo.com/1"), QStringLiteral("a"), QString(), folder, QStringLiteral("N"), QString(), true);
    EXPECT_TRUE(core->DownloadPendente);
    EXPECT_TRUE(host->timerPendente);
    core->AddLink(QStringLiteral("http://vimeo.com/1"), QStringLiteral("a"), QString(), folder, QStringLiteral("N"), QString(), false);
    // The row before asked to start and this one did not: the later call cancels the pending
    // start.
    EXPECT_FALSE(host->timerPendente);
    // Moves away from the last row, so that the check below can tell a kept current row from a
    // newly chosen one.
    flex->setRow(0);
    download->baixando = true;
    core->AddLink(QStringLiteral("http://vimeo.com/1"), QStringLiteral("a"), QString(), folder, QStringLiteral("N"), QString(), true);
    EXPECT_FALSE(core->DownloadPendente);
    EXPECT_EQ(flex->Row(), 0) << "the current row stays while a download runs";
    download->baixando = false;

    // A text holding a TAB (a preset's name from the presets file) stays in its cell.
    core->AddLink(QStringLiteral("http://vimeo.com/2"), QStringLiteral("b"), QStringLiteral("[Audio]\tMP3"), folder, QStringLiteral("S"),
                  QStringLiteral("7"), false);
    const int32_t last = flex->ListCount() - 1;
    // If the row were passed as TAB-separated text, the extra TAB would push later values one
    // column along. The server and code cells are checked for that reason.
    EXPECT_EQ(cell(last, Formato), QStringLiteral("[Audio]\tMP3"));
    EXPECT_EQ(cell(last, Servidor), QStringLiteral("vimeo.com"));
    EXPECT_EQ(cell(last, Codigo), QStringLiteral("7"));
}

TEST_F(List, CountsAndQueries)
{
    EXPECT_TRUE(core->AllDownloadsFinished()) << "an empty list";
    EXPECT_FALSE(core->ExistemUrlsInvalidas());
    core->AtualizaEstatisticas();
    // With no current row there is no folder to show, hence the dash.
    EXPECT_EQ(host->totals, (QStringList{QStringLiteral("Total de downloads: 0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("-")}));
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("100%"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("99 %"));
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("0%"));
    markFailed(2);
    core->AtualizaEstatisticas();
    // The failed row is left out of the total: of the two others, the one at 100% is finished and
    // the one at 99 % remains.
    EXPECT_EQ(host->totals.mid(0, 3), (QStringList{QStringLiteral("Total de downloads: 2"), QStringLiteral("1"), QStringLiteral("1")}));
    // Gives 2 although one row was marked failed, so the result must not be read as the number of
    // failed rows.
    EXPECT_EQ(core->ErrosDownload(), 2);
    EXPECT_FALSE(core->AllDownloadsFinished());
    EXPECT_TRUE(core->ExistemUrlsInvalidas());
    // The number is found despite spaces, percent signs or letters around it, and text without a
    // number gives 0. The doubles can be compared exactly because each value, 12.5 included, has
    // an exact binary form.
    for (const auto& [text, value] : std::vector<std::pair<const char*, double>>{
             {"50 %", 50}, {"", 0}, {" 7%x", 7}, {"abc", 0}, {"12.5%", 12.5}, {"-", 0}, {"%%100", 100}})
        EXPECT_EQ(vidlark::ValorStatus(QString::fromUtf8(text)), value) << text;
}

TEST_F(List, RowsAreFoundByKeyAndNotFoundIsMinusOne)
{
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("a"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("b"));
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("c"));
    // A list whose rows hold these keys from the start.
    flex->setRowData(0, 42);
    flex->setRowData(2, 42);
    // The old core lets go of the grid before a new one is built over the same rows, which then
    // meets the keys as already present.
    core->detach();
    makeCore();
    EXPECT_EQ(core->LocalizarLinha(42).index(), 0) << "the first row of a key";
    // The cleared state of a key field must not match any row.
    EXPECT_EQ(core->LocalizarLinha(0).index(), -1);
    EXPECT_EQ(core->LocalizarLinha(7).index(), -1);
    const int32_t key = flex->RowData(1);
    flex->Sort(0, 1); // descending: c, b, a, without telling the list
    // Sorted as c, b, a, the row is still at index 1. Removing c then moves it to 0, and the same
    // key has to follow it there.
    EXPECT_EQ(cell(core->LocalizarLinha(key).index(), Titulo), QStringLiteral("b"));
    flex->RemoveRow(0);
    EXPECT_EQ(core->LocalizarLinha(key).index(), 0);
    // No row in process: the first row is not taken for it.
    download->baixando = true;
    // A download is running but no key is set yet. Being in process takes both: the row's key in
    // ChaveLinhaAtual and some work going on.
    EXPECT_FALSE(core->LinhaEmProcesso(0));
    core->ChaveLinhaAtual = key;
    EXPECT_TRUE(core->LinhaEmProcesso(0));
    download->baixando = false;
    EXPECT_FALSE(core->LinhaEmProcesso(0));
    core->Copiando = true;
    EXPECT_TRUE(core->LinhaEmProcesso(0)) << "a row being copied is in process";
}

// A write lets the loop run, and the row above may leave there: a row named
// by its key is found again for each write, and an index held across the
// write stops a debug build at its use, naming where it was found.
TEST_F(List, AnIndexIsGoodOnlyUntilTheLoopRuns)
{
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("acima"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("pedida"));
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("abaixo"));
    const int32_t key = flex->RowData(1);
    // The removal is only queued here. It happens when the loop next runs, which is inside the
    // first write that follows.
    const auto aboveLeavesInTheNextRun = [this] { plat::PostTask([this] { flex->RemoveRow(0); }); };

    aboveLeavesInTheNextRun();
    // The wanted row starts at index 1. The first write lets the row above go, which moves it to
    // 0, and an index kept at 1 would send the second write to the row below.
    const vidlark::RowByKey row(*core, key);
    row.setText(Status, QStringLiteral("10%"));
    row.setText(Arquivo, QStringLiteral("/pedida.mp3"));
    EXPECT_EQ(cell(0, Titulo), QStringLiteral("pedida"));
    EXPECT_EQ(cell(0, Arquivo), QStringLiteral("/pedida.mp3"));
    EXPECT_TRUE(cell(1, Arquivo).isEmpty()) << "the row below was written";
#ifndef NDEBUG
    // This style starts the test program anew for the death check instead of continuing in a
    // forked copy, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so its writes and removal do not reach this test's grid.
    // The first use of the held index is allowed; the loop runs during that write, and the second
    // use must stop the program.
    EXPECT_DEATH(
        {
            aboveLeavesInTheNextRun();
            const vidlark::RowNow held = core->LocalizarLinha(key);
            flex->setCellText(held.index(), Status, QStringLiteral("20%"));
            flex->setCellText(held.index(), Arquivo, QStringLiteral("/outra.mp3"));
        },
        "used after the message loop ran since it was found: found at .*DownloadListTest.cpp");
#endif
}

TEST_F(List, RemovingAsksAndRefuses)
{
    // The cases run in order on one list, and each arrange starts from what the case before left
    // behind. They cannot be reordered or run singly.
    struct RemoveCase {
        const char* name;
        std::function<void()> arrange;
        int32_t answer;
        const char* message; // the first box
        int rowsLeft;
    };
    const RemoveCase cases[] = {
        {"empty list", [] {}, 6, "A lista de arquivos está vazia", 0},
        {"no current row",
         [&] {
             // Added while a download runs: the new row does not become current.
             download->baixando = true;
             // This row stays in the list until the last case removes it.
             addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("a"));
             download->baixando = false;
             // A title that looks like a tag. The question asked later must show it as text, so a
             // zero-width space is expected after its opening bracket.
             flex->setCellText(0, Titulo, QStringLiteral("a <b>"));
         },
         6, "Selecione um item da lista para remoção", 1},
        {"in process",
         [&] {
             // Makes the row current for this case and the ones after it.
             flex->setRow(0);
             core->ChaveLinhaAtual = flex->RowData(0);
             // The plugin's work alone, with no download running, is enough to block the removal.
             plugin->busy = true;
         },
         6, "Você não pôde excluir esta url agora", 1},
        {"answered No",
         [&] {
             // Both the flag and the key are cleared, or the refusal would come again in place of
             // the question.
             plugin->busy = false;
             core->ChaveLinhaAtual = 0;
         },
         7, "Deseja realmente remover o arquivo <b>a <\u200Bb></b> da lista de arquivos?", 1},
        {"answered Yes", [] {}, 6, "Deseja realmente remover o arquivo", 0},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        host->boxes.clear();
        // Assigned rather than appended, because a case that is refused never gets to use its
        // answer. Here 6 is Yes and 7 is No.
        host->answers = {c.answer};
        // Cleared after arrange, since adding a row marks the list as changed.
        core->ListaAlterada = false;
        core->RemoverUrl();
        ASSERT_FALSE(host->boxes.empty());
        EXPECT_TRUE(host->boxes[0].prompt.contains(QString::fromUtf8(c.message))) << host->boxes[0].prompt.toStdString();
        EXPECT_EQ(flex->ListCount(), c.rowsLeft);
        // The name is needed besides the count: the empty list also ends with 0 rows, but nothing
        // was changed there.
        EXPECT_EQ(core->ListaAlterada, c.rowsLeft == 0 && std::string(c.name) == "answered Yes");
    }
}

TEST_F(List, MediaPanelDescribesTheCurrentRowsFile)
{
    const QString mp4 = testing_support::makeClip(home.path(), testing_support::ClipKind::Mp4);
    const QString mp3 = testing_support::makeClip(home.path(), testing_support::ClipKind::Mp3);
    ASSERT_FALSE(mp4.isEmpty());
    ASSERT_FALSE(mp3.isEmpty());
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("video"));
    addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("audio"));
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("nada"));
    // The spaces around the path must be trimmed before the file is looked up.
    flex->setCellText(0, Arquivo, QStringLiteral(" ") + mp4 + QStringLiteral(" "));
    flex->setCellText(1, Arquivo, mp3);
    flex->setCellText(2, Arquivo, home.filePath(QStringLiteral("*")));

    flex->setRow(0);
    core->CarregarInformacoesArquivo();
    ASSERT_EQ(host->info.size(), 7);
    EXPECT_TRUE(host->info[0].startsWith(QStringLiteral("00:00:03"))) << host->info[0].toStdString();
    EXPECT_TRUE(host->info[1].endsWith(QStringLiteral(" Kb"))) << host->info[1].toStdString();
    EXPECT_EQ(host->info[2], QStringLiteral("320x240"));
    // Three seconds at 25 frames a second.
    EXPECT_EQ(host->info[3], QStringLiteral("75"));
    EXPECT_TRUE(host->info[4].startsWith(QStringLiteral("25"))) << host->info[4].toStdString();
    EXPECT_NE(host->info[5], QStringLiteral("-"));
    EXPECT_NE(host->info[6], QStringLiteral("-"));

    flex->setRow(1);
    core->CarregarInformacoesArquivo();
    EXPECT_EQ(host->info[2], QStringLiteral("-")) << "an audio file has no picture";
    // The frame count shows 0 where the picture size and frame rate show a dash.
    EXPECT_EQ(host->info[3], QStringLiteral("0"));
    EXPECT_EQ(host->info[4], QStringLiteral("-"));
    EXPECT_NE(host->info[0], QStringLiteral("-"));

    flex->setRow(2);
    core->CarregarInformacoesArquivo();
    // Every field is reset, so nothing of the audio file shown just before stays in the panel.
    EXPECT_EQ(host->info, QStringList(7, QStringLiteral("-"))) << "a pattern names no file";
    EXPECT_EQ(host->totals[3], folder) << "the totals follow";

    // A frame count over a million, as a whole number: a short clip whose
    // container claims 40800 seconds at 25 frames a second.
    const QString longa = testing_support::makeClip(home.path(), testing_support::ClipKind::WebM, QStringLiteral("longa.webm"),
                                                     {1, 64, 48});
    ASSERT_FALSE(longa.isEmpty());
    {
        // The inner scope closes the file, and so writes it out, before the panel reads it.
        QFile file(longa);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype duration = bytes.indexOf(QByteArray("\x44\x89\x88", 3)); // the segment's Duration, 8 bytes
        ASSERT_GT(duration, 0);
        // The value is in milliseconds, 40800 x 1000, and starts after the three bytes searched
        // for. It overwrites eight bytes in place, so nothing after it in the file moves.
        qToBigEndian(40800000.0, bytes.data() + duration + 3);
        // 11:20:00 is 39600 + 1200 = 40800 seconds, in agreement with the value above. The new
        // text is as long as the old one, which keeps the size unchanged.
        bytes.replace("00:00:01.", "11:20:00."); // the tracks' duration tags
        // readAll() left the position at the end, where the write would have added a second copy.
        file.seek(0);
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Row 2 is still the current one, so changing its cell is enough to describe the new file.
    flex->setCellText(2, Arquivo, longa);
    core->CarregarInformacoesArquivo();
    // 40800 x 25 = 1020000. Six-digit floating-point formatting would show 1.02e+06 here.
    EXPECT_EQ(host->info[3], QStringLiteral("1020000"));
}

} // namespace
} // namespace mainwindowtest
