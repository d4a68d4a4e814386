/*
 * Turns a tree of files or a list of WAV tracks into a write job for the burn engine. The data
 * project's root folder fills the tree, build() makes the image and measures it, and a write is
 * accepted only after that; the audio project follows the same path with its track list. Changing
 * the tree or the tracks through these methods drops the built mark, so a build must follow the
 * last change. Both projects share the engine, which is asked first whether it is busy; a write
 * returns -1 once its job has started and 0 when refused.
 */
#include "platform/disc/DiscProjects.h"

#include <algorithm>

#include "platform/disc/BurnDevice.h"
#include "platform/disc/BurnEngine.h"
#include "platform/disc/EngineJobs.h"
#include "platform/disc/UdfImage.h"

namespace plat::disc {

namespace {

// Track numbers on an audio CD end at 99.
constexpr int kMaxAudioTracks = 99;

// The options count speeds from 1 and WriteSpeed counts from 0, so index 3 reads WriteSpeed(2).
// Index 0 or less gives 0, which libburn takes as the highest speed.
int32_t speedOf(BurnDevice& device, int32_t index)
{
    return index > 0 ? device.WriteSpeed(index - 1) : 0;
}

} // namespace

// ---- data project ----

IsoDataProject::IsoDataProject(BurnEngine& engine) : m_engine(engine) {}

void IsoDataProject::Root::Clear()
{
    m_project.m_tree.clear();
    m_project.m_built = false;
}

bool IsoDataProject::Root::AddFile(const QString& path, const QString& name)
{
    // Dropped before the tree is touched, so even a refused file calls for a new build.
    m_project.m_built = false;
    return m_project.m_tree.addFile(path, name);
}

bool IsoDataProject::Root::AddFolder(const QString& pattern, const QString& folder)
{
    m_project.m_built = false;
    return m_project.m_tree.addFolder(pattern, folder);
}

bool IsoDataProject::Root::Build()
{
    return m_project.build();
}

// The built mark is set only at the very end, so each early return leaves the project unbuilt and
// both kinds of write refuse it.
bool IsoDataProject::build()
{
    m_built = false;
    m_imageBytes = 0;
    m_udfBytes = 0;
    if (m_tree.isEmpty())
        return false;
    // Taken once for each build: measuring and writing use the same stamp, so the image written
    // matches the one measured.
    m_stamp = std::time(nullptr);
    Result<IsoImagePtr> image = buildIsoImage(m_tree);
    if (!image)
        return false;
    const int64_t bytes = isoImageBytes(image.value(), VolumeLabel, m_stamp);
    if (bytes <= 0)
        return false;
    m_image = image.value();
    m_imageBytes = bytes;
    // A DVD-video project is written with its UDF bridge: measured as such.
    if (m_tree.hasRootFolder(QStringLiteral("VIDEO_TS"))) {
        const Result<int64_t> blocks = measureUdfImage(m_tree, VolumeLabel, true);
        if (!blocks)
            return false;
        m_udfBytes = blocks.value() * DataBlockBytes;
        // The larger size is kept, so the reported size is enough for either form of the image.
        m_imageBytes = std::max(m_imageBytes, m_udfBytes);
    }
    m_built = true;
    return true;
}

int32_t IsoDataProject::ImageBlocks() const
{
    // A started block counts whole: 2049 bytes give (2049 + 2047) / 2048 = 2 blocks. The result
    // stops at INT32_MAX instead of wrapping.
    return int32_t(std::min<int64_t>((m_imageBytes + DataBlockBytes - 1) / DataBlockBytes, INT32_MAX));
}

bool IsoDataProject::usesUdf() const
{
    return Options.DVDVideo || Options.FileSystemKind == FileSystemKind::IsoUdf;
}

bool IsoDataProject::measureUdf()
{
    // build() resets the size to 0, so a positive one was measured after the last build and is
    // used again.
    if (m_udfBytes > 0)
        return true;
    const Result<int64_t> blocks = measureUdfImage(m_tree, VolumeLabel, Options.DVDVideo);
    if (!blocks)
        return false;
    m_udfBytes = blocks.value() * DataBlockBytes;
    return true;
}

std::optional<VerifyPlan> IsoDataProject::verifyPlan() const
{
    if (!Options.Verify)
        return std::nullopt;
    // The files are compared through the file system that was written, so this choice has to
    // follow usesUdf() just as the writers do.
    return VerifyPlan{m_tree.files(), usesUdf() ? VerifiedTree::Udf : VerifiedTree::Iso9660};
}

int32_t IsoDataProject::WriteImage(const QString& path, const std::optional<plat::FileMark>& replacing)
{
    if (!m_built || m_engine.busy() || path.trimmed().isEmpty())
        return 0;
    m_imagePath->clear();
    // The job holds only a weak pointer: when the project is gone, lock() gives null and the path
    // is simply not told.
    ImageTarget target{path, replacing, [told = std::weak_ptr<QString>(m_imagePath)](const QString& placed) {
                           if (const std::shared_ptr<QString> at = told.lock())
                               *at = placed;
                       }};
    std::unique_ptr<Writer> writer;
    if (usesUdf()) {
        if (!measureUdf())
            return 0;
        writer = makeUdfFileWriter(m_tree, VolumeLabel, Options.DVDVideo, m_udfBytes, std::move(target));
    } else {
        writer = makeIsoFileWriter(m_image, VolumeLabel, m_stamp, std::move(target));
    }
    return m_engine.startJob(makeWriteJob(std::move(writer), verifyPlan())) ? -1 : 0;
}

int32_t IsoDataProject::Burn(DiscDevice& device)
{
    BurnDevice* drive = m_engine.ownDevice(device);
    if (!drive || !m_built || m_engine.busy() || drive->busy())
        return 0;
    DriveSource source;
    source.label = VolumeLabel;
    source.stamp = m_stamp;
    if (usesUdf()) {
        if (!measureUdf())
            return 0;
        // Setting the tree makes the drive writer take the genisoimage path; without it the writer
        // streams the libisofs image set below.
        source.udfTree = m_tree;
        source.dvdVideo = Options.DVDVideo;
        source.udfBytes = m_udfBytes;
    } else {
        source.image = m_image;
    }
    DriveWriteOptions options;
    options.speedKilobytes = speedOf(*drive, Options.WriteSpeedIndex);
    options.bufferProtection = Options.BufferProtection;
    options.closeDisc = Options.CloseDisc;
    options.discAtOnce = isDiscAtOnce(Options.WriteMode);
    return m_engine.startJob(makeWriteJob(makeDriveWriter(*drive, std::move(source), options), verifyPlan())) ? -1 : 0;
}

void IsoDataProject::Cancel()
{
    m_engine.cancelJob();
}

QString IsoDataProject::LabelRefusal(const QString& label, bool dvdVideo)
{
    // What the disc's names cannot hold is refused by their rules, before
    // anything runs; libisofs writes the rest as it is. What genisoimage
    // writes in the UDF name is then read back from an image of an empty
    // tree (a missing program is the build's failure, not the label's).
    const QString refusal = volumeLabelRefusal(label, dvdVideo);
    if (!refusal.isEmpty() || !dvdVideo || udfImageProgram().isEmpty())
        return refusal;
    const Result<QString> written = udfVolumeNameOf(label);
    if (!written)
        return written.error().description;
    // Compared with the label as it would be written, so an empty one is checked as "DISCO" and
    // outer spaces do not count as a difference.
    if (written.value() != volumeLabel(label))
        return QStringLiteral("O programa genisoimage gravaria o nome do disco como \"%1\".").arg(written.value());
    return {};
}

// ---- audio project ----

void BurnAudioProject::ClearTracks()
{
    m_tracks.clear();
    m_built = false;
}

int16_t BurnAudioProject::AddTrack(const QString& path, int32_t number)
{
    m_built = false;
    // Tracks are added strictly in order: with two in the list, only number 3 is accepted.
    if (number != int32_t(m_tracks.size()) + 1 || m_tracks.size() >= size_t(kMaxAudioTracks))
        return 0;
    const std::optional<WavSound> sound = readCdAudioWav(path);
    if (!sound || sound->bytes <= 0)
        return 0;
    m_tracks.emplace_back(path, *sound);
    return 1;
}

bool BurnAudioProject::Build()
{
    m_built = !m_tracks.empty();
    return m_built;
}

int32_t BurnAudioProject::LengthBlocks() const
{
    if (m_tracks.empty())
        return 0;
    int64_t blocks = FirstPregapBlocks;
    // Each track is rounded up by itself, since a track starts on a block of its own: two tracks
    // of 2353 bytes take 2 + 2 blocks, 154 with the pause.
    for (const auto& track : m_tracks)
        blocks += (track.second.bytes + AudioBlockBytes - 1) / AudioBlockBytes;
    return int32_t(std::min<int64_t>(blocks, INT32_MAX));
}

int32_t BurnAudioProject::Burn(DiscDevice& device)
{
    BurnDevice* drive = m_engine.ownDevice(device);
    if (!drive || !m_built || m_engine.busy() || drive->busy())
        return 0;
    DriveSource source;
    source.audioTracks = m_tracks;
    DriveWriteOptions options;
    options.speedKilobytes = speedOf(*drive, Options.WriteSpeedIndex);
    options.bufferProtection = Options.BufferProtection;
    options.discAtOnce = isDiscAtOnce(Options.WriteMode);
    // There is no verification plan: an audio disc has no files to compare.
    return m_engine.startJob(makeWriteJob(makeDriveWriter(*drive, std::move(source), options), std::nullopt)) ? -1 : 0;
}

void BurnAudioProject::Cancel()
{
    m_engine.cancelJob();
}

} // namespace plat::disc
