// Reading the largest list: 1,000,000 rows in 64 MB, just under the size
// of the largest list file read, into the main window's grid.
//
// Ours is the window's import (ImportarTb) into the real grid of the main
// window's form on the headless display, with the message loop run as the
// program runs it. A pulse posted to the loop again at each of its passes
// gives the longest time the import held the interface thread without
// letting the loop run (from the call to the first pass and from the last
// pass to the return included). The peer is what a user would otherwise
// write with Qt: QFile::readAll, the text decoded and split into lines and
// the lines into fields, kept as a vector of rows (it holds the thread for
// all of its time). Each side runs once in a child process of its own, and
// reports beside the file's size the growth of resident memory at its
// highest (`peak_x_file`, goal within 4) and the longest hold (`hold_ms`,
// goal under 100; `hold_cpu_ms` the same in the thread's processor time,
// apart from whatever else a busy machine runs). Both must hold every row with the same texts (a sum of
// hashes of every row's address and cells, taken after the measures).
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/MainWindowStandIns.h"
#include "bench/PairCheck.h"
#include "bench/PeakMemory.h"
#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace {

constexpr int kRows = 1000000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Rows as a list of new downloads holds them; one in a hundred failed.
const QString& listFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("grande.Tb"));
        QByteArray bytes;
        bytes.reserve(vidlark::kMaiorListaTb);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
            bytes += "N\thttp://v.tv/" + n + "\tV\xC3\xAD" "deo " + n + "\tN\xC3\xA3o Converter\t0\t0\t/tmp/\t\t" + (i % 100 == 0 ? "S" : "")
                     + "\tN\t\t\r\n";
        }
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return p;
    }();
    return path;
}

int64_t fileBytes()
{
    return QFile(listFile()).size();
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

// The processor time this thread has taken, in nanoseconds.
int64_t threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Passes of the message loop: a task posted again each time it runs. The
// longest time between two passes (the start and the end counted as
// passes), on the clock and in the thread's own processor time (what the
// work took, whatever else the machine ran meanwhile).
class Pulse {
public:
    void start()
    {
        m_clock.start();
        m_cpuLast = threadCpuNs();
        m_on = true;
        post();
    }
    void stop()
    {
        beat();
        m_on = false;
        plat::DoEvents();
    }
    int64_t longest() const { return m_longest; }
    int64_t longestCpu() const { return m_longestCpu; }

private:
    void post()
    {
        plat::PostTask([this] {
            if (m_on) {
                beat();
                post();
            }
        });
    }
    void beat()
    {
        const int64_t now = m_clock.nsecsElapsed(), cpu = threadCpuNs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpu = std::max(m_longestCpu, cpu - m_cpuLast);
        m_last = now;
        m_cpuLast = cpu;
    }

    QElapsedTimer m_clock;
    int64_t m_last = 0, m_cpuLast = 0;
    int64_t m_longest = 0, m_longestCpu = 0;
    bool m_on = false;
};

enum Figure { PeakBytes, HoldNs, HoldCpuNs, TimeNs, Rows, Sum, Figures };

// In the child: the import into the window's grid.
std::vector<int64_t> ours()
{
    qputenv("VIDLARK_FORMS_FOLDER", MAINWINDOW_FORMS);
    bench_support::widgetsApplication();
    plat::installDisplay(plat::DisplayKind::Headless);
    const std::unique_ptr<plat::forms::Form> form = bench::listGridForm(QStringLiteral(MAINWINDOW_FORMS "/FrmPrincipal.json"));
    vellumark::USFlexGrid* flex = form->control<vellumark::USFlexGrid>(QStringLiteral("GridDownloads"));
    if (!flex)
        return {};
    const auto grid = std::make_shared<vidlark::FlexDownloadGrid>(flex);
    const auto core = vidlark::MainWindowCore::create({grid, std::make_shared<bench::QuietHost>(true), std::make_shared<bench::IdleDownload>(),
                                                       std::make_shared<bench::KnownPresets>(), std::make_shared<bench::NoCopies>(),
                                                       folder().path(), folder().filePath(QStringLiteral("ListaPessoal.Tb")), folder().path()});
    std::vector<int64_t> f(Figures);
    Pulse pulse;
    const bench::PeakGrowth growth;
    QElapsedTimer clock;
    clock.start();
    pulse.start();
    core->ImportarTb(listFile());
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

// In the child: the file read whole and split, as a user would with Qt.
std::vector<int64_t> qtReader()
{
    std::vector<int64_t> f(Figures);
    const bench::PeakGrowth growth;
    QElapsedTimer clock;
    clock.start();
    std::vector<QStringList> rows;
    {
        QFile file(listFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            rows.push_back(line.split(QLatin1Char('\t')));
    }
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

const std::vector<int64_t>& figures(bool oursSide)
{
    static const std::vector<int64_t> a = bench::inChild(ours), b = bench::inChild(qtReader);
    return oursSide ? a : b;
}

bool agree(benchmark::State& state)
{
    return bench::requireAgreement(state, "LargeListRead", []() -> std::string {
        const std::vector<int64_t>& a = figures(true);
        const std::vector<int64_t>& b = figures(false);
        if (a.size() != Figures || b.size() != Figures)
            return "a side did not finish";
        if (a[Rows] != kRows || b[Rows] != kRows)
            return "rows read: ours " + std::to_string(a[Rows]) + ", Qt " + std::to_string(b[Rows]);
        return a[Sum] == b[Sum] ? std::string() : "the rows' texts differ";
    });
}

void report(benchmark::State& state, bool oursSide)
{
    listFile();
    if (!agree(state))
        return;
    const std::vector<int64_t>& f = figures(oursSide);
    for (auto _ : state)
        state.SetIterationTime(static_cast<double>(f[TimeNs]) / 1e9);
    const double file = static_cast<double>(fileBytes());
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
    report(state, true);
}
BENCHMARK(LargeListRead_Ours)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LargeListRead_QtReadAll(benchmark::State& state)
{
    report(state, false);
}
BENCHMARK(LargeListRead_QtReadAll)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
