// The converter window beside what a user would otherwise run:
// - ConvertBatch: one sixty-second clip to "[Audio] MP3 192Kbps" through the
//   audio converter's batch (confirmation, modes, status line, engine,
//   final check, summary) beside the same ffmpeg command run directly;
//   the two MP3 files are compared once, outside the timed loop. The
//   engine alone on the same clip shows what the window adds to it.
// - AddFilesOneByOne: N files dropped on the list one at a time, each drop
//   reading the new row only, beside the same drops followed each time by a
//   reading of every row (as when the whole list is read again): the first
//   grows with N, the second with N squared. The filled lists are compared
//   once.
// Runs from the program folder (the form files, Config/ and Media/).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/display/Display.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/DropFiles.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "testing/GuiApp.h"
#include "testing/MediaClips.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/media/FrmConversorAudio.h"
#include "vidlark/media/PastaPrograma.h"

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    static const bool home = [] {
        qputenv("VIDLARK_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        return true;
    }();
    (void)home;
    return dir;
}

// A fresh window layer on the headless display for one benchmark, reset
// again at its end (the layer's tables hold windows, cursors and timers).
class HeadlessLayer {
public:
    HeadlessLayer()
    {
        testing_support::guiApplication();
        folder();
        plat::testing::resetWindowLayer();
        plat::installDisplay(plat::DisplayKind::Headless);
    }
    ~HeadlessLayer() { plat::testing::resetWindowLayer(); }
    HeadlessLayer(const HeadlessLayer&) = delete;
    HeadlessLayer& operator=(const HeadlessLayer&) = delete;
};

const QString& longClip()
{
    static const QString path = testing_support::makeClip(folder().path(), testing_support::ClipKind::Mp4, QStringLiteral("sessenta.mp4"),
                                                          {.seconds = 60, .width = 320, .height = 240});
    return path;
}

bool runFfmpeg(const QStringList& arguments)
{
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("ffmpeg");
    options.arguments = arguments;
    options.collectOutput = false;
    const auto run = plat::runChildProcess(options);
    return run && run.value().exitKind == plat::ExitKind::Exited && run.value().exitCode == 0;
}

// The audio converter open with `files` listed, the MP3 preset chosen and
// `destination` as its folder, as a user leaves it before converting.
class OpenConverter {
public:
    OpenConverter(const QStringList& files, const QString& destination)
    {
        QDir().mkpath(destination);
        m_window.Show();
        vellumark::USComboBox* presets = m_window.txtFormato();
        presets->setListIndex(presets->FindFirst(QStringLiteral("[Audio] MP3 192Kbps")));
        for (const QString& f : files)
            m_window.GridArquivos()->AddItem(f);
        plat::queueModalAnswer(plat::ModalAnswer::folder(destination));
        m_window.USBtn(2)->Click.raise();
    }
    ~OpenConverter() { m_window.Unload(); }

    // The convert button, its question and the summary answered.
    bool convert()
    {
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        m_window.USBtn(0)->Click.raise();
        return m_window.isLoaded() && m_window.Lote().Falhas() == 0;
    }

private:
    vidlark::FrmConversorAudio m_window{nullptr};
};

void ConvertBatch_Ours(benchmark::State& state)
{
    HeadlessLayer layer;
    const QString destination = folder().filePath(QStringLiteral("ours/"));
    OpenConverter window({longClip()}, destination);
    for (auto _ : state) {
        if (!window.convert())
            state.SkipWithError("batch failed");
        state.PauseTiming();
        QFile::remove(destination + QStringLiteral("sessenta.mp3"));
        state.ResumeTiming();
    }
}

void ConvertBatch_Ffmpeg(benchmark::State& state)
{
    HeadlessLayer layer;
    const QString output = folder().filePath(QStringLiteral("direct.mp3"));
    const QStringList arguments{QStringLiteral("-i"), QStringLiteral("file:") + longClip(), QStringLiteral("-vn"), QStringLiteral("-c:a"),
                                QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k"), QStringLiteral("-y"),
                                QStringLiteral("file:") + output};
    // Once, untimed: the batch's file and the direct one are the same bytes.
    const QString destination = folder().filePath(QStringLiteral("check/"));
    QFile ours(destination + QStringLiteral("sessenta.mp3"));
    QFile direct(output);
    if (!OpenConverter({longClip()}, destination).convert() || !runFfmpeg(arguments) || !ours.open(QIODevice::ReadOnly)
        || !direct.open(QIODevice::ReadOnly) || ours.readAll() != direct.readAll())
        state.SkipWithError("the two conversions differ");
    for (auto _ : state)
        if (!runFfmpeg(arguments))
            state.SkipWithError("ffmpeg failed");
}

// The window's engine alone on the same clip (no window): what the batch
// adds over the engine.
void ConvertBatch_EngineAlone(benchmark::State& state)
{
    HeadlessLayer layer;
    const QString base = folder().filePath(QStringLiteral("engine"));
    for (auto _ : state) {
        vidlark::FFMPEG engine;
        engine.setArquivoConfiguracao(vidlark::PastaPrograma() + QStringLiteral("/Config/mwrapper.xml"));
        engine.setFormato(QStringLiteral("[Audio] MP3 192Kbps"));
        engine.setArquivoEntrada(longClip());
        engine.setArquivoSaida(base);
        if (!engine.Converter(folder().path()))
            state.SkipWithError("conversion failed");
        state.PauseTiming();
        QFile::remove(engine.ArquivoConvertido());
        state.ResumeTiming();
    }
}

// N copies of a one-second clip, made once.
QStringList manyClips(int n)
{
    static QStringList made;
    if (made.isEmpty()) {
        const QString one = testing_support::makeClip(folder().path(), testing_support::ClipKind::Mp4, QStringLiteral("um.mp4"),
                                                      {.seconds = 1, .width = 160, .height = 120});
        QDir().mkpath(folder().filePath(QStringLiteral("lista")));
        for (int i = 0; i < 200; ++i) {
            const QString copy = folder().filePath(QStringLiteral("lista/%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
            QFile::copy(one, copy);
            made << copy;
        }
    }
    return made.mid(0, n);
}

// Drops the files on the window's list one at a time; `rereadAll` reads
// every row again after each drop. The list's cells, row after row.
QStringList addOneByOne(const QStringList& files, bool rereadAll)
{
    vidlark::FrmConversorAudio window(nullptr);
    window.Show();
    vellumark::USFlexGrid* grid = window.GridArquivos();
    plat::RECT r;
    plat::GetWindowRect(grid->hWnd(), &r);
    for (const QString& f : files) {
        plat::DeliverFileDrop({r.left + 40, r.top + 60}, {f});
        plat::DoEvents();
        if (rereadAll)
            vidlark::AtualizarLista(*grid, 0);
    }
    QStringList cells;
    for (int32_t row = 0; row < grid->ListCount(); ++row)
        for (int32_t col = 0; col < 4; ++col)
            cells << grid->CellText(row, col);
    window.Unload();
    return cells;
}

void AddFilesOneByOne_Ours(benchmark::State& state)
{
    HeadlessLayer layer;
    const QStringList files = manyClips(int(state.range(0)));
    if (addOneByOne(files, false) != addOneByOne(files, true))
        state.SkipWithError("the lists differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(addOneByOne(files, false));
    state.SetComplexityN(state.range(0));
}

void AddFilesOneByOne_RereadAll(benchmark::State& state)
{
    HeadlessLayer layer;
    const QStringList files = manyClips(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(addOneByOne(files, true));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(ConvertBatch_Ours)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(ConvertBatch_EngineAlone)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(ConvertBatch_Ffmpeg)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(AddFilesOneByOne_Ours)->RangeMultiplier(2)->Range(25, 200)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Complexity(benchmark::oN);
BENCHMARK(AddFilesOneByOne_RereadAll)->RangeMultiplier(2)->Range(25, 200)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Complexity(benchmark::oNSquared);
