// The transfer engines beside the tools a user would otherwise run: a 1 GiB
// loopback download by DownloadCls beside curl, a 1 GiB copy by clsCopyFile
// beside cp, and a conversion by FFMPEG beside the same ffmpeg command run
// directly. The tools run through the platform launcher, so both sides pay
// for starting a process where they start one.
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

void setBytes(benchmark::State& state, qint64 bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void Download_DownloadCls(benchmark::State& state)
{
    const QString url = QString::fromStdString(server().url("/big.bin"));
    const QString target = folder().filePath(QStringLiteral("down.bin"));
    for (auto _ : state) {
        vidlark::DownloadCls engine;
        std::string failure = "download failed";
        engine.Erros.connect([&](const QString& text, int32_t code) {
            failure = std::to_string(code) + " " + text.toStdString();
        });
        if (!engine.Baixar(url, target))
            state.SkipWithError(failure.c_str());
    }
    setBytes(state, kBigFile);
    QFile::remove(target);
}

void Download_Curl(benchmark::State& state)
{
    const QString url = QString::fromStdString(server().url("/big.bin"));
    const QString target = folder().filePath(QStringLiteral("curl.bin"));
    for (auto _ : state)
        if (!runTool(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), target, url}))
            state.SkipWithError("curl failed");
    setBytes(state, kBigFile);
    QFile::remove(target);
}

void Copy_clsCopyFile(benchmark::State& state)
{
    const QString target = folder().filePath(QStringLiteral("copy.bin"));
    for (auto _ : state) {
        vidlark::clsCopyFile copier;
        if (!copier.Copy(bigFile(), target, nullptr))
            state.SkipWithError("copy failed");
    }
    setBytes(state, kBigFile);
    QFile::remove(target);
}

void Copy_Cp(benchmark::State& state)
{
    const QString target = folder().filePath(QStringLiteral("cp.bin"));
    for (auto _ : state)
        if (!runTool(QStringLiteral("cp"), {bigFile(), target}))
            state.SkipWithError("cp failed");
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

void Convert_FFMPEG(benchmark::State& state)
{
    const QString presets = folder().filePath(QStringLiteral("presets.xml"));
    QFile file(presets);
    if (!file.open(QIODevice::WriteOnly) || file.write(kPresets) < 0)
        state.SkipWithError("presets file");
    file.close();
    for (auto _ : state) {
        vidlark::FFMPEG engine;
        engine.setArquivoConfiguracao(presets);
        engine.setFormato(QStringLiteral("[Audio] MP3 192Kbps"));
        engine.setArquivoEntrada(clip());
        engine.setArquivoSaida(folder().filePath(QStringLiteral("engine")));
        if (!engine.Converter(folder().path()))
            state.SkipWithError("conversion failed");
        QFile::remove(engine.ArquivoConvertido());
    }
}

void Convert_Ffmpeg(benchmark::State& state)
{
    const QString output = folder().filePath(QStringLiteral("direct.mp3"));
    for (auto _ : state)
        if (!runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-i"), QStringLiteral("file:") + clip(), QStringLiteral("-vn"),
                                                 QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                                                 QStringLiteral("192k"), QStringLiteral("-y"), QStringLiteral("file:") + output}))
            state.SkipWithError("ffmpeg failed");
    QFile::remove(output);
}

} // namespace

BENCHMARK(Download_DownloadCls)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Download_Curl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Copy_clsCopyFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Copy_Cp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Convert_FFMPEG)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(Convert_Ffmpeg)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
