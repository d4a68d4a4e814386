// The transfer engines beside the tools a user would otherwise run: a 1 GiB
// loopback download by DownloadCls beside curl (the test server streams the
// file from disk), a 1 GiB copy by clsCopyFile beside cp, and a conversion
// by FFMPEG beside the same ffmpeg command run directly. The tools run
// through the platform launcher, so both sides pay for starting a process
// where they start one. Each side's output is checked once, after its
// timed runs: the downloads and copies hold the source's bytes, and both
// conversions give the same file.
#include <cstring>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/shell/ChildProcess.h"
#include "testing/HttpFixture.h"
#include "testing/MediaClips.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/engines/clsCopyFile.h"

namespace {

constexpr qint64 kBigFile = qint64(1) << 30;

QTemporaryDir& folder()
{
    // The engines' busy pointer and any warning go to the headless display.
    static const bool headless = [] {
        plat::installDisplay(plat::DisplayKind::Headless);
        return true;
    }();
    (void)headless;
    static QTemporaryDir dir;
    return dir;
}

// 1 GiB of incompressible bytes (no holes a copier could skip), made once.
const QString& bigFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("big.bin"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        QByteArray block(8 << 20, '\0');
        QRandomGenerator rng(7);
        for (qint64 done = 0; done < kBigFile; done += block.size()) {
            rng.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            f.write(block);
        }
        return p;
    }();
    return path;
}

bool runTool(const QString& program, const QStringList& arguments)
{
    plat::ChildProcessOptions options;
    options.program = program;
    options.arguments = arguments;
    options.collectOutput = false;
    const auto run = plat::runChildProcess(options);
    return run && run.value().exitKind == plat::ExitKind::Exited && run.value().exitCode == 0;
}

testing_support::HttpFixture& server()
{
    static testing_support::HttpFixture web;
    static const bool scripted = [] {
        web.on("/big.bin", {.contentType = "application/octet-stream", .bodyFile = bigFile().toStdString()});
        return true;
    }();
    (void)scripted;
    return web;
}

// The same bytes in both files.
bool sameFile(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    if (fa.size() == 0)
        return true;
    const uchar* pa = fa.map(0, fa.size());
    const uchar* pb = fb.map(0, fb.size());
    return pa && pb && std::memcmp(pa, pb, size_t(fa.size())) == 0;
}

// Each copy or download writes a new file: replacing the last run's 1 GiB
// output would time the file system freeing it and writing back the new
// one early (a file renamed over another), which the sides meet unlike.
void removeOutside(benchmark::State& state, const QString& path)
{
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
}

// After the timed runs: the last run's output must hold the source's bytes.
void requireCopyOf(benchmark::State& state, const QString& output, const QString& source)
{
    if (!sameFile(output, source))
        state.SkipWithError("the output differs from the source");
}

void setBytes(benchmark::State& state, qint64 bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void Download_Ours(benchmark::State& state)
{
    const QString url = QString::fromStdString(server().url("/big.bin"));
    const QString target = folder().filePath(QStringLiteral("down.bin"));
    for (auto _ : state) {
        removeOutside(state, target);
        vidlark::DownloadCls engine;
        std::string failure = "download failed";
        engine.Erros.connect([&](const QString& text, int32_t code) {
            failure = std::to_string(code) + " " + text.toStdString();
        });
        if (!engine.Baixar(url, target))
            state.SkipWithError(failure.c_str());
    }
    requireCopyOf(state, target, bigFile());
    setBytes(state, kBigFile);
    QFile::remove(target);
}

void Download_Curl(benchmark::State& state)
{
    const QString url = QString::fromStdString(server().url("/big.bin"));
    const QString target = folder().filePath(QStringLiteral("curl.bin"));
    for (auto _ : state) {
        removeOutside(state, target);
        if (!runTool(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), target, url}))
            state.SkipWithError("curl failed");
    }
    requireCopyOf(state, target, bigFile());
    setBytes(state, kBigFile);
    QFile::remove(target);
}

void Copy_Ours(benchmark::State& state)
{
    if (bigFile().isEmpty())
        state.SkipWithError("no source file");
    const QString target = folder().filePath(QStringLiteral("copy.bin"));
    for (auto _ : state) {
        removeOutside(state, target);
        vidlark::clsCopyFile copier;
        if (!copier.Copy(bigFile(), target, nullptr))
            state.SkipWithError("copy failed");
    }
    requireCopyOf(state, target, bigFile());
    setBytes(state, kBigFile);
    QFile::remove(target);
}

void Copy_Cp(benchmark::State& state)
{
    if (bigFile().isEmpty())
        state.SkipWithError("no source file");
    const QString target = folder().filePath(QStringLiteral("cp.bin"));
    for (auto _ : state) {
        removeOutside(state, target);
        if (!runTool(QStringLiteral("cp"), {bigFile(), target}))
            state.SkipWithError("cp failed");
    }
    requireCopyOf(state, target, bigFile());
    setBytes(state, kBigFile);
    QFile::remove(target);
}

const QString& clip()
{
    static const QString path = testing_support::makeClip(folder().path(), testing_support::ClipKind::Flv);
    return path;
}

// The same preset's arguments as the presets file below.
const char* const kPresets = R"(<presets><library><label>MP3 192Kbps</label><conversor>ffmpeg</conversor>)"
                             R"(<params>-vn -c:a libmp3lame -b:a 192k</params><category>Audio</category>)"
                             R"(<extension>mp3</extension></library></presets>)";

const QString& presetsFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("presets.xml"));
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly) || file.write(kPresets) < 0)
            return QString();
        return p;
    }();
    return path;
}

// The engine's conversion of the clip; the converted file's path, empty on failure.
QString convertOurs(const QString& name)
{
    vidlark::FFMPEG engine;
    engine.setArquivoConfiguracao(presetsFile());
    engine.setFormato(QStringLiteral("[Audio] MP3 192Kbps"));
    engine.setArquivoEntrada(clip());
    engine.setArquivoSaida(folder().filePath(name));
    return engine.Converter(folder().path()) ? engine.ArquivoConvertido() : QString();
}

bool convertDirect(const QString& output)
{
    return runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-i"), QStringLiteral("file:") + clip(), QStringLiteral("-vn"), QStringLiteral("-c:a"),
                                              QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k"), QStringLiteral("-y"),
                                              QStringLiteral("file:") + output});
}

bool conversionsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "Convert", [] {
        const QString ours = convertOurs(QStringLiteral("check"));
        const QString direct = folder().filePath(QStringLiteral("check-direct.mp3"));
        const bool ran = !ours.isEmpty() && convertDirect(direct);
        const bool same = ran && sameFile(ours, direct);
        QFile::remove(ours);
        QFile::remove(direct);
        return !ran ? std::string("a conversion failed") : same ? std::string() : std::string("the files differ");
    });
}

void Convert_Ours(benchmark::State& state)
{
    if (presetsFile().isEmpty())
        state.SkipWithError("presets file");
    if (!conversionsAgree(state))
        return;
    for (auto _ : state) {
        const QString output = convertOurs(QStringLiteral("engine"));
        if (output.isEmpty())
            state.SkipWithError("conversion failed");
        QFile::remove(output);
    }
}

void Convert_Ffmpeg(benchmark::State& state)
{
    if (!conversionsAgree(state))
        return;
    const QString output = folder().filePath(QStringLiteral("direct.mp3"));
    for (auto _ : state)
        if (!convertDirect(output))
            state.SkipWithError("ffmpeg failed");
    QFile::remove(output);
}

} // namespace

BENCHMARK(Download_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Download_Curl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Copy_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Copy_Cp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Convert_Ours)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(Convert_Ffmpeg)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
