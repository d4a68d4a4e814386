// The list import on a hostile list file beside a plain line reader.
//
// The file is one line of 60 MB of TABs: no row, and a line far longer
// than any row may be. Ours reads it as the window's import does (the file
// checked before it is read, then read a block at a time, its lines each
// decoded alone and only when they may be a row); the peer is a user's own
// reader of the same file, std::getline over an ifstream, line after line.
// Both must see the one line, checked once outside the timed loops.
// Besides the time, each side runs once more in a child process of its
// own, whose growth in resident memory (the high-water mark above its
// start) is reported beside the file's size: `peak_x_file`, goal within 3.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/PairCheck.h"
#include "bench/PeakMemory.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"

namespace {

constexpr int64_t kFileBytes = 60 * 1024 * 1024;

const QString& tabsFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("tabs.Tb"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(kFileBytes, '\t'));
        return p;
    }();
    return path;
}

// The lines ours reads: rows and lines it skipped.
int64_t ours()
{
    vidlark::LeitorListaTb leitor(tabsFile());
    vidlark::ListaTbLinha linha;
    int64_t rows = 0;
    for (bool mais = true; mais;) {
        if (leitor.proxima(linha))
            ++rows;
        else
            mais = leitor.ler();
    }
    return rows + leitor.ignoradas();
}

int64_t lineReader()
{
    std::ifstream in(QFile::encodeName(tabsFile()).toStdString(), std::ios::binary);
    std::string line;
    int64_t lines = 0;
    while (std::getline(in, line))
        ++lines;
    return lines;
}

// The growth of resident memory while `work` runs once, in a child process
// of its own; bytes, or -1.
int64_t peakGrowth(const std::function<int64_t()>& work)
{
    const std::vector<int64_t> figures = bench::inChild([&]() -> std::vector<int64_t> {
        const bench::PeakGrowth growth;
        benchmark::DoNotOptimize(work());
        return {growth.bytes()};
    });
    return figures.empty() ? -1 : figures[0];
}

bool agree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ListImportLineOfTabs", [] {
        const int64_t a = ours(), b = lineReader();
        return a == 1 && b == 1 ? std::string() : "lines seen: ours " + std::to_string(a) + ", line reader " + std::to_string(b);
    });
}

void run(benchmark::State& state, const std::function<int64_t()>& work)
{
    if (!agree(state))
        return;
    const int64_t growth = peakGrowth(work);
    for (auto _ : state)
        benchmark::DoNotOptimize(work());
    state.counters["peak_MB"] = static_cast<double>(growth) / (1024 * 1024);
    state.counters["peak_x_file"] = static_cast<double>(growth) / kFileBytes;
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void ListImportLineOfTabs_Ours(benchmark::State& state)
{
    run(state, ours);
}
BENCHMARK(ListImportLineOfTabs_Ours)->Unit(benchmark::kMillisecond);

void ListImportLineOfTabs_LineReader(benchmark::State& state)
{
    run(state, lineReader);
}
BENCHMARK(ListImportLineOfTabs_LineReader)->Unit(benchmark::kMillisecond);

} // namespace
