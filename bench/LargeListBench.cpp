// Reading the largest list: 1,000,000 rows in 64 MB, just under the size
// of the largest list file read, into the main window's grid; and the list
// menu's import of such a list, its rows read and the list written.
//
// Ours is the window's import (ImportarTb) into the real grid of the main
// window's form on the headless display, with the message loop run as the
// program runs it; for the import, the list is then saved as the menu's
// import saves it, and the loop runs until the file is written. A pulse
// posted to the loop again at each of its passes gives the longest time
// the work held the interface thread without letting the loop run (from
// the call to the first pass and from the last pass to the return
// included). The peer is what a user would otherwise write with Qt:
// QFile::readAll, the text decoded and split into lines and the lines into
// fields, kept as a vector of rows (and for the import, the rows joined
// again and written with QSaveFile); it holds the thread for all of its
// time. Each side runs once in a child process of its own, and reports
// beside the file's size the growth of resident memory at its highest
// (`peak_x_file`, goal within 4) and the longest hold (`hold_ms`, goal
// under 100; `hold_cpu_ms` the same in the thread's processor time, apart
// from whatever else a busy machine runs). Both must hold every row with
// the same texts (a sum of hashes of every row's address and cells, taken
// after the measures); the imported list is written as it was read, by
// both sides, byte for byte.
#include <algorithm>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "bench/ListBenchFiles.h"
#include "bench/LoopPulse.h"
#include "bench/MainWindowStandIns.h"
#include "bench/PairCheck.h"
#include "bench/PeakMemory.h"
#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/win/MessageLoop.h"
#include "testing/LoopWait.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace {

constexpr int kRows = 1000000;

// Rows as a list of new downloads holds them; one in a hundred failed.
const QString& listFile()
{
    static const QString path = bench::listFileMade(QStringLiteral("grande.Tb"), [] {
        QByteArray bytes;
        bytes.reserve(vidlark::kMaiorListaTb);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
            bytes += "N\thttp://v.tv/" + n + "\tV\xC3\xAD" "deo " + n + "\tN\xC3\xA3o Converter\t0\t0\t/tmp/\t\t" + (i % 100 == 0 ? "S" : "")
                     + "\tN\t\t\r\n";
        }
        return bytes;
    });
    return path;
}

// Rows as the program writes them (the site filled in, no row failed), the
// file just under the cap: reading and writing it again gives its bytes.
const QString& importFile()
{
    static const QString path = bench::listFileMade(QStringLiteral("importada.Tb"), [] {
        QByteArray bytes;
        bytes.reserve(vidlark::kMaiorListaTb);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
            bytes += "N\thttp://v.tv/" + n + "\tV" + n + "\tN\xC3\xA3o Converter\tv.tv\t0\t/tmp/\t\t\tN\t\t\r\n";
        }
        return bytes;
    });
    return path;
}

int64_t fileBytes(const QString& path)
{
    return QFile(path).size();
}

// The rows' texts as one number: the same rows with the same texts in the
// same order give the same sum.
uint64_t rowsSum(int32_t rows, const std::function<QStringList(int32_t)>& texts)
{
    uint64_t sum = 0;
    for (int32_t r = 0; r < rows; ++r)
        sum = sum * 31 + qHash(texts(r).join(QLatin1Char('\t')));
    return sum;
}

enum Figure { PeakBytes, HoldNs, HoldCpuNs, TimeNs, Rows, Sum, Figures };

// Where each side writes the list it imported.
QString writtenBy(bool ours)
{
    return bench::listFolder().filePath(ours ? QStringLiteral("ListaPessoal.Tb") : QStringLiteral("qt.Tb"));
}

// In the child: the file's rows into the window's grid; with `save`, the
// list then written as the list menu's import writes it.
std::vector<int64_t> ours(const QString& file, bool save)
{
    qputenv("VIDLARK_FORMS_FOLDER", MAINWINDOW_FORMS);
    bench_support::widgetsApplication();
    const bench::ListGridCore scene(QStringLiteral(MAINWINDOW_FORMS "/FrmPrincipal.json"), bench::listFolder().path(), writtenBy(true));
    if (!scene.core)
        return {};
    vidlark::FlexDownloadGrid* const grid = scene.grid.get();
    vidlark::MainWindowCore* const core = scene.core.get();
    std::vector<int64_t> f(Figures);
    bench::LoopPulse pulse;
    const bench::PeakGrowth growth;
    QElapsedTimer clock;
    clock.start();
    pulse.start();
    // The start reads the list before it may write it; the list menu's
    // import adds to a list read already.
    core->ListaPorLer = !save;
    core->ImportarTb(file);
    core->ListaPorLer = false;
    if (save) {
        core->GravarEmBreve();
        testing_support::runLoopUntil([&] { return fileBytes(writtenBy(true)) >= fileBytes(file); }, 120000);
    }
    pulse.stop();
    f[HoldNs] = pulse.longest();
    f[HoldCpuNs] = pulse.longestCpu();
    f[TimeNs] = clock.nsecsElapsed();
    f[PeakBytes] = growth.bytes();
    f[Rows] = grid->ListCount();
    f[Sum] = static_cast<int64_t>(rowsSum(grid->ListCount(), [&](int32_t r) {
        QStringList texts{grid->RowTag(r)};
        for (int32_t c = 0; c < vidlark::coluna::Total; ++c)
            texts << grid->CellText(r, c);
        return texts;
    }));
    core->detach();
    return f;
}

// In the child: the file read whole and split, as a user would with Qt;
// with `save`, the rows joined again and written with QSaveFile.
std::vector<int64_t> qtReader(const QString& path, bool save)
{
    std::vector<int64_t> f(Figures);
    const bench::PeakGrowth growth;
    QElapsedTimer clock;
    clock.start();
    std::vector<QStringList> rows;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            rows.push_back(line.split(QLatin1Char('\t')));
    }
    if (save && !bench::saveRowsWithQt(writtenBy(false), rows))
        return {};
    f[TimeNs] = f[HoldNs] = clock.nsecsElapsed();
    f[HoldCpuNs] = -1; // not measured: it holds the thread for all of its time
    f[PeakBytes] = growth.bytes();
    f[Rows] = static_cast<int64_t>(rows.size());
    // The grid's texts of the same row: the status with its sign, as read back.
    f[Sum] = static_cast<int64_t>(rowsSum(static_cast<int32_t>(rows.size()), [&](int32_t r) {
        const QStringList& row = rows[static_cast<size_t>(r)];
        QStringList texts{row.value(1)};
        for (int c = 2; c <= 10; ++c)
            texts << (c == 5 ? QStringLiteral("0%") : c == 4 && row.value(c) == QLatin1String("0") ? QStringLiteral("v.tv") : row.value(c));
        return texts;
    }));
    return f;
}

const std::vector<int64_t>& readFigures(bool oursSide)
{
    // The file is made here, before the children, which read it.
    listFile();
    static const std::vector<int64_t> a = bench::inChild([] { return ours(listFile(), false); }),
                                      b = bench::inChild([] { return qtReader(listFile(), false); });
    return oursSide ? a : b;
}

const std::vector<int64_t>& importFigures(bool oursSide)
{
    importFile();
    static const std::vector<int64_t> a = bench::inChild([] { return ours(importFile(), true); }),
                                      b = bench::inChild([] { return qtReader(importFile(), true); });
    return oursSide ? a : b;
}

// Empty when both sides read every row with the same texts.
std::string sameRows(const std::vector<int64_t>& a, const std::vector<int64_t>& b)
{
    if (a.size() != Figures || b.size() != Figures)
        return "a side did not finish";
    if (a[Rows] != kRows || b[Rows] != kRows)
        return "rows read: ours " + std::to_string(a[Rows]) + ", Qt " + std::to_string(b[Rows]);
    return a[Sum] == b[Sum] ? std::string() : "the rows' texts differ";
}

bool readsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "LargeListRead", [] { return sameRows(readFigures(true), readFigures(false)); });
}

bool importsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "LargeListImport", []() -> std::string {
        if (const std::string rows = sameRows(importFigures(true), importFigures(false)); !rows.empty())
            return rows;
        const QByteArray read = bench::bytesOf(importFile());
        if (bench::bytesOf(writtenBy(true)) != read)
            return "ours wrote other bytes than it read";
        return bench::bytesOf(writtenBy(false)) == read ? std::string() : "Qt wrote other bytes than it read";
    });
}

void report(benchmark::State& state, const std::vector<int64_t>& f, const QString& path)
{
    for (auto _ : state)
        state.SetIterationTime(static_cast<double>(f[TimeNs]) / 1e9);
    const double file = static_cast<double>(fileBytes(path));
    state.counters["rows"] = static_cast<double>(f[Rows]);
    state.counters["file_MB"] = file / (1024 * 1024);
    state.counters["peak_MB"] = static_cast<double>(f[PeakBytes]) / (1024 * 1024);
    state.counters["peak_x_file"] = static_cast<double>(f[PeakBytes]) / file;
    state.counters["hold_ms"] = static_cast<double>(f[HoldNs]) / 1e6;
    if (f[HoldCpuNs] >= 0)
        state.counters["hold_cpu_ms"] = static_cast<double>(f[HoldCpuNs]) / 1e6;
}

void LargeListRead_Ours(benchmark::State& state)
{
    if (readsAgree(state))
        report(state, readFigures(true), listFile());
}
BENCHMARK(LargeListRead_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LargeListRead_QtReadAll(benchmark::State& state)
{
    if (readsAgree(state))
        report(state, readFigures(false), listFile());
}
BENCHMARK(LargeListRead_QtReadAll)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LargeListImport_Ours(benchmark::State& state)
{
    if (importsAgree(state))
        report(state, importFigures(true), importFile());
}
BENCHMARK(LargeListImport_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LargeListImport_QtReadAllQSaveFile(benchmark::State& state)
{
    if (importsAgree(state))
        report(state, importFigures(false), importFile());
}
BENCHMARK(LargeListImport_QtReadAllQSaveFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
