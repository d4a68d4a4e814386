/*
 * Stages a project as a folder of symbolic links and runs genisoimage over it to get an image's
 * size or the UDF volume name it ends up with. Both questions go through one runner, which finds
 * the program, stages the tree, runs the child and removes the stage before its result is looked
 * at. A caller that uses stageUdfTree by itself owns the folder and must hand it to
 * removeUdfStage. The options come from one shared builder, so a measured size and a written image
 * rest on the same ones.
 */
#include "platform/disc/UdfImage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include <QDir>

#include "platform/disc/DiscTypes.h"
#include "platform/disc/Verifier.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/Folders.h"
#include "platform/shell/RunFolder.h"

namespace plat::disc {

namespace {

// Bounds the run that makes the empty image for the volume name as well.
constexpr int kMeasureLimitMs = 60000;

} // namespace

// The returned path has no trailing slash, so a disc path such as "/VIDEO_TS" is appended to it as
// it is. When a folder or link cannot be made, the half-built stage is removed here and the caller
// has nothing to clean up.
Result<QString> stageUdfTree(const ProjectTree& tree)
{
    // In the run's work folder: a killed run's stage goes at the next start.
    const Result<QString> work = runWorkFolder(QStringLiteral("disc"));
    if (!work)
        return work.error();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer, and the stage's
    // name is read from that buffer afterwards.
    QByteArray pattern = (work.value() + QStringLiteral("/stage-XXXXXX")).toUtf8();
    if (!::mkdtemp(pattern.data()))
        return Error(ErrorNumber::PermissionDenied, QStringLiteral("Não foi possível criar a pasta de trabalho: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const QString stage = QString::fromUtf8(pattern);
    // Folders come first because symlink does not create the missing parents of a link.
    for (const QString& folder : tree.folders()) {
        if (!QDir().mkpath(stage + folder)) {
            removeUdfStage(stage);
            return Error(ErrorNumber::PathFileAccessError, QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
        }
    }
    for (const ProjectFile& file : tree.files()) {
        // A link only stores this text and resolves it from its own folder, so the source path has
        // to be absolute. The target is not looked at here: a source deleted meanwhile still gets
        // its link.
        const QByteArray target = file.sourcePath.toUtf8();
        const QByteArray link = (stage + file.discPath).toUtf8();
        if (::symlink(target.constData(), link.constData()) != 0) {
            removeUdfStage(stage);
            return Error(ErrorNumber::PathFileAccessError, QStringLiteral("Não foi possível preparar o arquivo %1").arg(file.sourcePath));
        }
    }
    return stage;
}

void removeUdfStage(const QString& stage)
{
    if (stage.isEmpty())
        return;
    std::error_code ignored;
    // remove_all deletes the links and leaves the files they point to.
    std::filesystem::remove_all(std::filesystem::path(stage.toStdString()), ignored);
}

namespace {

// The arguments of every run but its output and its stage.
QStringList imageArguments(const QString& label, bool dvdVideo)
{
    // The staged names are UTF-8 (stageUdfTree makes them so), whatever
    // the locale: read in its charset they became other names.
    QStringList args{QStringLiteral("-quiet"), QStringLiteral("-follow-links"), QStringLiteral("-input-charset"), QStringLiteral("utf-8"), QStringLiteral("-udf")};
    if (dvdVideo)
        args << QStringLiteral("-dvd-video");
    args << QStringLiteral("-V") << volumeLabel(label);
    return args;
}

// Runs genisoimage on `tree` with these arguments before the stage, while
// the message loop runs; a minute at most.
Result<ChildProcessResult> runOnStage(const ProjectTree& tree, const QStringList& arguments)
{
    const QString program = udfImageProgram();
    if (program.isEmpty())
        return Error(ErrorNumber::FileNotFound, QStringLiteral("O programa genisoimage não foi encontrado."));
    // Staged only once the program is known to exist, so a missing program leaves nothing behind.
    const Result<QString> stage = stageUdfTree(tree);
    if (!stage)
        return stage.error();
    ChildProcessOptions options;
    options.program = program;
    options.arguments = arguments;
    options.arguments << stage.value();
    options.timeLimitMs = kMeasureLimitMs;
    const Result<ChildProcessResult> run = runChildProcess(options);
    // Comes before the result is examined, so a run that failed leaves no stage either.
    removeUdfStage(stage.value());
    return run;
}

} // namespace

QStringList udfImageArguments(const QString& stage, const QString& label, bool dvdVideo, const QString& output)
{
    QStringList args = imageArguments(label, dvdVideo);
    if (output.isEmpty())
        args << QStringLiteral("-print-size");
    else
        args << QStringLiteral("-o") << output;
    args << stage;
    return args;
}

QString udfImageProgram()
{
    return findHelperProgram(QStringLiteral("genisoimage"));
}

Result<int64_t> measureUdfImage(const ProjectTree& tree, const QString& label, bool dvdVideo)
{
    const Result<ChildProcessResult> run = runOnStage(tree, imageArguments(label, dvdVideo) << QStringLiteral("-print-size"));
    if (!run)
        return run.error();
    bool ok = false;
    // The size is the last line of both outputs joined, standard error last, so messages before it
    // do no harm: "note\n1234\n" gives 1234 blocks, which is 2,527,232 bytes.
    const int64_t blocks = QString::fromLocal8Bit(run.value().standardOutput + run.value().standardError).trimmed().section(QLatin1Char('\n'), -1).trimmed().toLongLong(&ok);
    if (run.value().exitKind != ExitKind::Exited || run.value().exitCode != 0 || !ok || blocks <= 0)
        return Error(ErrorNumber::InvalidCall, QStringLiteral("O programa genisoimage não mediu a imagem: %1").arg(QString::fromLocal8Bit(run.value().standardError).trimmed()));
    return blocks;
}

Result<QString> udfVolumeNameOf(const QString& label)
{
    // Without an output the image comes on the standard output.
    const Result<ChildProcessResult> run = runOnStage(ProjectTree{}, imageArguments(label, false));
    if (!run)
        return run.error();
    // The image itself is the standard output here, so trouble in collecting it counts as a failed
    // run too.
    if (run.value().exitKind != ExitKind::Exited || run.value().exitCode != 0 || run.value().collectError)
        return Error(ErrorNumber::InvalidCall, QStringLiteral("O programa genisoimage não fez a imagem: %1").arg(QString::fromLocal8Bit(run.value().standardError).trimmed()));
    const std::unique_ptr<BlockReader> image = memoryBlockReader(run.value().standardOutput);
    const std::optional<QString> name = udfVolumeName(*image);
    if (!name)
        return Error(ErrorNumber::InvalidCall, QStringLiteral("O programa genisoimage fez uma imagem sem nome UDF."));
    return *name;
}

} // namespace plat::disc
