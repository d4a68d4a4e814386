// Saving the download list while the program runs, beside what a user
// would otherwise write with Qt.
//
// Saves of a 200,000-row list: a row finishes, the list is saved, three
// times over. Ours is the main window's logic over the real grid of its
// form on the headless display: a row's state changes, the list is asked
// to be saved, and the message loop runs until the file on disk was
// replaced; a pulse posted to the loop again at each of its passes gives
// the longest time the interface thread went without a pass (`hold_ms`,
// goal under 100; `hold_cpu_ms` the same in the thread's processor time).
// The peer keeps the rows in a std::vector and writes them with QSaveFile
// on the same thread (it holds the thread for all of its time). Both files
// must hold the same bytes.
//
// "Criar playlist" of 3,000 rows: ours is the real history window over the
// real main window (a history of 3,000 rows, all ticked, handed back to the
// list) until the list file on disk holds them all; the peer appends the
// same rows to a QStandardItemModel and writes them once with QSaveFile.
// Both lists must hold the same addresses, titles, presets and folders.
//
// Each side runs once in a child process of its own.
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "bench/ListBenchFiles.h"
#include "bench/LoopPulse.h"
#include "bench/MainWindowStandIns.h"
#include "bench/PairCheck.h"
#include "bench/PeakMemory.h"
#include "bench/WidgetsApp.h"
#include "platform/data/SqliteConnection.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/MessageLoop.h"
#include "testing/LoopWait.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/DialogosPrincipal.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/RibbonCommands.h"

namespace {

constexpr int kRows = 200000;
constexpr int kSaves = 3;
constexpr int kPlaylistRows = 3000;
// The ribbon's "Histórico Downloads" button.
constexpr int16_t kBotaoHistorico = 10;
const QString kPreset = QStringLiteral("[Audio] MP3 192Kbps");

// Rows as the list file holds them once the program wrote them: reading
// and writing them again gives the same bytes.
const QString& listFile()
{
    static const QString path = bench::listFileMade(QStringLiteral("lista.Tb"), [] {
        QByteArray bytes;
        for (int i = 0; i < kRows; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
            bytes += "N\thttp://v.tv/" + n + "\tV\xC3\xAD" "deo n\xC3\xBAmero " + n + "\t[Audio] MP3 192Kbps\tv.tv\t0\t/tmp/\t\t\tN\t\t\r\n";
        }
        return bytes;
    });
    return path;
}

// The rows that finish, one per save.
int finishingRow(int save)
{
    return (save + 1) * (kRows / (kSaves + 1));
}

// The file's identity: a save replaces it by a new one.
std::pair<ino_t, int64_t> identity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    return {st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

enum Figure { HoldNs, HoldCpuNs, TimeNs, Figures };

// ---- Saves of a long list ----

QString savedBy(bool ours)
{
    return bench::listFolder().filePath(ours ? QStringLiteral("ListaPessoal.Tb") : QStringLiteral("qt.Tb"));
}

// In the child: the window's logic, a row finished and the list saved.
std::vector<int64_t> oursSaves()
{
    qputenv("VIDLARK_FORMS_FOLDER", MAINWINDOW_FORMS);
    bench_support::widgetsApplication();
    const bench::ListGridCore scene(QStringLiteral(MAINWINDOW_FORMS "/FrmPrincipal.json"), bench::listFolder().path(), savedBy(true));
    if (!scene.core)
        return {};
    vidlark::FlexDownloadGrid* const grid = scene.grid.get();
    vidlark::MainWindowCore* const core = scene.core.get();
    core->ImportarTb(listFile());
    if (grid->ListCount() != kRows)
        return {};
    std::vector<int64_t> f(Figures);
    bench::LoopPulse pulse;
    QElapsedTimer clock;
    clock.start();
    pulse.start();
    for (int save = 0; save < kSaves; ++save) {
        const auto before = identity(savedBy(true));
        grid->setCellText(finishingRow(save), vidlark::coluna::Status, QStringLiteral("100%"));
        core->GravarEmBreve();
        testing_support::runLoopUntil([&] { return identity(savedBy(true)) != before; }, 60000);
    }
    pulse.stop();
    f[HoldNs] = pulse.longest();
    f[HoldCpuNs] = pulse.longestCpu();
    f[TimeNs] = clock.nsecsElapsed();
    core->detach();
    return f;
}

// In the child: the rows in a vector, saved whole with QSaveFile.
std::vector<int64_t> qtSaves()
{
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromUtf8(bench::bytesOf(listFile())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.push_back(line.split(QLatin1Char('\t')));
    std::vector<int64_t> f(Figures);
    QElapsedTimer clock;
    clock.start();
    for (int save = 0; save < kSaves; ++save) {
        rows[static_cast<size_t>(finishingRow(save))][5] = QStringLiteral("100");
        if (!bench::saveRowsWithQt(savedBy(false), rows))
            return {};
    }
    f[TimeNs] = f[HoldNs] = clock.nsecsElapsed();
    f[HoldCpuNs] = -1; // not measured: it holds the thread for all of its time
    return f;
}

// The figures of both sides of a pair, each side run once in a child
// process of its own.
struct Sides {
    Sides(std::vector<int64_t> (*oursSide)(), std::vector<int64_t> (*peerSide)())
        : ours(bench::inChild(oursSide)), peer(bench::inChild(peerSide))
    {
    }
    bool finished() const { return ours.size() == Figures && peer.size() == Figures; }
    const std::vector<int64_t>& of(bool oursSide) const { return oursSide ? ours : peer; }

    std::vector<int64_t> ours, peer;
};

const Sides& saveSides()
{
    static const Sides sides(oursSaves, qtSaves);
    return sides;
}

bool savesAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "LongListSaves", []() -> std::string {
        if (!saveSides().finished())
            return "a side did not finish";
        const QByteArray a = bench::bytesOf(savedBy(true)), b = bench::bytesOf(savedBy(false));
        if (a.count("\r\n") != kRows)
            return "ours saved " + std::to_string(a.count("\r\n")) + " rows";
        return a == b ? std::string() : "the files differ";
    });
}

// A side's time and longest hold, once its pair agrees.
void reportHold(benchmark::State& state, bool (*agree)(benchmark::State&), const Sides& (*sides)(), bool ours)
{
    if (!agree(state))
        return;
    const std::vector<int64_t>& f = sides().of(ours);
    for (auto _ : state)
        state.SetIterationTime(static_cast<double>(f[TimeNs]) / 1e9);
    state.counters["hold_ms"] = static_cast<double>(f[HoldNs]) / 1e6;
    if (f[HoldCpuNs] >= 0)
        state.counters["hold_cpu_ms"] = static_cast<double>(f[HoldCpuNs]) / 1e6;
}

void LongListSaves_Ours(benchmark::State& state)
{
    listFile();
    reportHold(state, savesAgree, saveSides, true);
}
BENCHMARK(LongListSaves_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LongListSaves_QSaveFile(benchmark::State& state)
{
    listFile();
    reportHold(state, savesAgree, saveSides, false);
}
BENCHMARK(LongListSaves_QSaveFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- "Criar playlist" from the history ----

QString historyUrl(int i)
{
    return QStringLiteral("http://vimeo.com/%1").arg(i);
}

QString historyTitle(int i)
{
    return QStringLiteral("Vídeo do histórico %1").arg(i);
}

QString playlistFolder()
{
    static const QString path = [] {
        QDir().mkpath(bench::listFolder().filePath(QStringLiteral("Playlist")));
        return bench::listFolder().filePath(QStringLiteral("Playlist"));
    }();
    return path;
}

// Address, title, preset and folder of each row of a list file, sorted.
QStringList playlistRows(const QString& path)
{
    QStringList rows;
    for (const vidlark::ListaTbLinha& l : vidlark::LerListaTb(bench::bytesOf(path)).linhas)
        rows << QStringList{l.campos[1], l.campos[2], l.campos[3], l.campos[6]}.join(QLatin1Char('|'));
    rows.sort();
    return rows;
}

QString playlistHome()
{
    return bench::listFolder().filePath(QStringLiteral("home"));
}

// In the child: the history window hands every row back to the main window.
std::vector<int64_t> oursPlaylist()
{
    QDir().mkpath(playlistHome());
    qputenv("VIDLARK_HOME", QFile::encodeName(playlistHome()));
    qputenv("VIDLARK_FORMS_FOLDER", MAINWINDOW_FORMS);
    bench_support::widgetsApplication();
    plat::installDisplay(plat::DisplayKind::Headless);
    static std::unique_ptr<vidlark::FrmPrincipal> main;
    vidlark::RegistrarDialogos([] { return main.get(); });
    main = std::make_unique<vidlark::FrmPrincipal>(QStringLiteral("S"));
    main->Abrir(QString());
    plat::data::SqliteConnection* db = vidlark::ConexaoPrincipal();
    if (!main->isLoaded() || !db)
        return {};
    db->execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < kPlaylistRows; ++i)
        db->execute(QStringLiteral("INSERT INTO tblUrls (Url, NomeArquivo, DataInclusao, HoraInclusao) VALUES (?, ?, '2013-03-01', '10:00:00')"),
                    {historyUrl(i), historyTitle(i)});
    db->execute(QStringLiteral("COMMIT"));
    main->ribbon().ButtonClick(kBotaoHistorico);
    vidlark::FrmHistoricoDownloads* history = nullptr;
    for (plat::forms::Form* f : plat::forms::Forms())
        if (f->isLoaded() && f->Name() == QLatin1String("FrmHistoricoDownloads"))
            history = dynamic_cast<vidlark::FrmHistoricoDownloads*>(f);
    if (!history)
        return {};
    history->USBtn_Click(6); // search: every row
    history->USBtn_Click(2); // tick them all
    history->campo(QStringLiteral("txtLocal"))->setText(playlistFolder());
    vellumark::USComboBox* presets = history->txtFormato();
    if (presets->FindFirst(kPreset, 0, true) < 0)
        presets->AddItem(kPreset);
    presets->setListIndex(presets->FindFirst(kPreset, 0, true));
    if (history->GridHistorico()->CheckedCount() != kPlaylistRows)
        return {};
    const QString list = QDir(playlistHome()).filePath(QStringLiteral("ListaPessoal.Tb"));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1)); // the notice that the playlist was made
    std::vector<int64_t> f(Figures);
    bench::LoopPulse pulse;
    QElapsedTimer clock;
    clock.start();
    pulse.start();
    history->USBtn_Click(0);
    testing_support::runLoopUntil([&] { return bench::bytesOf(list).count("\r\n") >= kPlaylistRows; }, 300000);
    pulse.stop();
    f[HoldNs] = pulse.longest();
    f[HoldCpuNs] = pulse.longestCpu();
    f[TimeNs] = clock.nsecsElapsed();
    QFile::copy(list, bench::listFolder().filePath(QStringLiteral("playlist-ours.Tb")));
    // The windows need no orderly end: the child ends with the figures.
    return f;
}

// In the child: the same rows appended to a model and written once.
std::vector<int64_t> qtPlaylist()
{
    bench_support::widgetsApplication();
    QStandardItemModel model;
    model.setColumnCount(9);
    std::vector<int64_t> f(Figures);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kPlaylistRows; ++i) {
        QList<QStandardItem*> cells;
        for (const QString& text : {historyTitle(i), kPreset, vidlark::ServidorUrl(historyUrl(i), true), QStringLiteral("0%"), playlistFolder(),
                                    QString(), QString(), QStringLiteral("N"), QString()})
            cells << new QStandardItem(text);
        cells[0]->setData(historyUrl(i));
        model.appendRow(cells);
    }
    std::vector<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList fields{QStringLiteral("N"), model.item(r, 0)->data().toString()};
        for (int c = 0; c < 9; ++c)
            fields << (c == 3 ? QStringLiteral("0") : model.item(r, c)->text());
        rows.push_back(fields << QString());
    }
    if (!bench::saveRowsWithQt(bench::listFolder().filePath(QStringLiteral("playlist-qt.Tb")), rows))
        return {};
    f[TimeNs] = f[HoldNs] = clock.nsecsElapsed();
    f[HoldCpuNs] = -1;
    return f;
}

const Sides& playlistSides()
{
    static const Sides sides(oursPlaylist, qtPlaylist);
    return sides;
}

bool playlistsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "CriarPlaylist", []() -> std::string {
        if (!playlistSides().finished())
            return "a side did not finish";
        const QStringList a = playlistRows(bench::listFolder().filePath(QStringLiteral("playlist-ours.Tb")));
        const QStringList b = playlistRows(bench::listFolder().filePath(QStringLiteral("playlist-qt.Tb")));
        if (a.size() != kPlaylistRows)
            return "ours listed " + std::to_string(a.size()) + " rows";
        return a == b ? std::string() : "the rows differ: " + a.value(0).toStdString() + " against " + b.value(0).toStdString();
    });
}

void CriarPlaylist_Ours(benchmark::State& state)
{
    reportHold(state, playlistsAgree, playlistSides, true);
}
BENCHMARK(CriarPlaylist_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void CriarPlaylist_QStandardItemModel(benchmark::State& state)
{
    reportHold(state, playlistsAgree, playlistSides, false);
}
BENCHMARK(CriarPlaylist_QStandardItemModel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
