// The disc engine's data image beside xorriso's mkisofs emulation, on the
// same tree of 2 GiB of files (64 files of 32 MiB in four folders): ISO
// 9660 with Joliet and Rock Ridge names and the same label, written to a
// file in memory (/dev/shm where there is one), so that the disk's
// write-back of earlier runs weighs on neither side. Each image is read back
// once after the timed runs and compared file by file with the tree, so
// both hold the same files.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/disc/DiscEngine.h"
#include "platform/disc/ProjectTree.h"
#include "platform/disc/Verifier.h"
#include "platform/shell/ChildProcess.h"
#include "platform/win/MessageLoop.h"

namespace {

constexpr int kFolders = 4;
constexpr int kFilesPerFolder = 16;
constexpr qint64 kFileBytes = qint64(32) << 20;
constexpr qint64 kTreeBytes = kFolders * kFilesPerFolder * kFileBytes;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The tree of incompressible files, made once.
const QString& tree()
{
    static const QString root = [] {
        const QString r = folder().filePath(QStringLiteral("dados"));
        QByteArray block(8 << 20, '\0');
        QRandomGenerator rng(11);
        for (int d = 0; d < kFolders; ++d) {
            const QString sub = r + QStringLiteral("/pasta %1").arg(d);
            QDir().mkpath(sub);
            for (int f = 0; f < kFilesPerFolder; ++f) {
                QFile file(sub + QStringLiteral("/arquivo %1.mp3").arg(f));
                if (!file.open(QIODevice::WriteOnly))
                    return QString();
                for (qint64 done = 0; done < kFileBytes; done += block.size()) {
                    rng.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
                    file.write(block);
                }
            }
        }
        return r;
    }();
    return root;
}

// Where the images go.
QString imagePath(const QString& name)
{
    static QTemporaryDir memory(QStringLiteral("/dev/shm/vidlark-bench-XXXXXX"));
    return memory.isValid() ? memory.filePath(name) : folder().filePath(name);
}

// Reads the image back against the tree: true when every file matched.
bool holdsTheTree(const QString& image)
{
    plat::disc::ProjectTree expected;
    if (!expected.addFolder(tree() + QStringLiteral("/*"), QStringLiteral("/dados")))
        return false;
    plat::disc::Verifier verifier(plat::disc::fileBlockReader(image), expected.files());
    verifier.start();
    while (!verifier.finished())
        plat::WaitMessageTimeout(50);
    const auto outcomes = verifier.take();
    if (outcomes.size() != expected.files().size())
        return false;
    for (const auto& o : outcomes) {
        if (o.result != plat::disc::VerifyResult::Matched)
            return false;
    }
    return true;
}

void DataImage2GiB_Ours(benchmark::State& state)
{
    if (tree().isEmpty()) {
        state.SkipWithError("tree");
        return;
    }
    const QString image = imagePath(QStringLiteral("ours.iso"));
    auto engine = plat::disc::createDiscEngine();
    if (!engine->Initialize(false)) {
        state.SkipWithError("engine");
        return;
    }
    bool ended = false;
    bool failed = false;
    engine->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) { ended = ended || stage >= plat::disc::BurnStage::Finished; });
    engine->BurnFailure.connect([&](const plat::disc::BurnError&) { failed = true; });
    plat::disc::DataDiscProject& project = engine->DataProject();
    for (auto _ : state) {
        ended = false;
        project.RootFolder().Clear();
        project.VolumeLabel = QStringLiteral("DADOS");
        if (!project.RootFolder().AddFolder(tree() + QStringLiteral("/*"), QStringLiteral("/dados")) || !project.RootFolder().Build()
            || project.WriteImage(image) != -1) {
            state.SkipWithError("project");
            return;
        }
        while (!ended) {
            plat::DoEvents();
            plat::WaitMessageTimeout(5);
        }
        if (failed) {
            state.SkipWithError("write failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTreeBytes);
    if (!holdsTheTree(image))
        state.SkipWithError("the image does not hold the tree");
    QFile::remove(image);
}

void DataImage2GiB_Xorriso(benchmark::State& state)
{
    if (tree().isEmpty()) {
        state.SkipWithError("tree");
        return;
    }
    const QString image = imagePath(QStringLiteral("xorriso.iso"));
    for (auto _ : state) {
        plat::ChildProcessOptions options;
        options.program = QStringLiteral("xorriso");
        options.arguments = {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"), QStringLiteral("-R"), QStringLiteral("-J"),
                             QStringLiteral("-V"), QStringLiteral("DADOS"), QStringLiteral("-o"), image, QStringLiteral("-graft-points"),
                             QStringLiteral("/dados=") + tree()};
        const auto run = plat::runChildProcess(options);
        if (!run || run.value().exitCode != 0) {
            state.SkipWithError("xorriso failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTreeBytes);
    if (!holdsTheTree(image))
        state.SkipWithError("the image does not hold the tree");
    QFile::remove(image);
}

} // namespace

BENCHMARK(DataImage2GiB_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(DataImage2GiB_Xorriso)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
