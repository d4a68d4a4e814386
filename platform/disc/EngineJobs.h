#pragma once
// The work the engine runs in the background of the user-interface thread:
// a write (to an image file or a drive, with its verification) or an erase.
// The engine's poll timer calls step(), which reports what happened as
// events for the engine to raise; a job never raises them itself.

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/disc/DiscEngine.h"
#include "platform/disc/IsoImageBuild.h"
#include "platform/disc/ProjectTree.h"
#include "platform/disc/Verifier.h"
#include "platform/disc/WavFile.h"
#include "platform/runtime/FileMark.h"

namespace plat::disc {

class BurnDevice;

using PendingEvent = std::function<void(DiscEngine&)>;
using PendingEvents = std::vector<PendingEvent>;

class EngineJob {
public:
    virtual ~EngineJob() = default;
    // One step; true once the job has ended (its last events are in `events`).
    virtual bool step(PendingEvents& events) = 0;
    // Asks the job to stop; it ends through step().
    virtual void cancel() = 0;
};

// How a writer stands, read on every step.
struct WriterState {
    int32_t stage = BurnStage::Preparing;
    int16_t percent = 0;
    int16_t track = 1;
    bool finished = false;
    bool ok = false;
    bool cancelled = false;
    BurnError error;
    // The drive went away during the write.
    std::optional<DeviceError> deviceLost;
};

// Moves the bytes of one write to where they go.
class Writer {
public:
    virtual ~Writer() = default;
    virtual bool start(BurnError& error) = 0;
    virtual WriterState poll() = 0;
    virtual void cancel() = 0;
    // After a good write: the written image, for reading it back.
    virtual std::unique_ptr<BlockReader> reader() = 0;
    // After a good write, read back when that was asked: puts the image
    // where it goes (an image file at its name; a disc is there already).
    // False with `error` set when it could not be, nothing then put anywhere.
    virtual bool place(BurnError&) { return true; }
    // After a write that did not read back as its files: an image file is
    // removed, never put at its name; a disc stays as written.
    virtual void drop() {}
};

// Where an image file goes (OutputFile.h): the user's path, the file there
// they agreed to replace as it was when they agreed, and who is told where
// the finished image was put.
struct ImageTarget {
    QString path;
    std::optional<plat::FileMark> replacing;
    std::function<void(const QString&)> placed;
};

// A data image, made by libisofs, into a file.
std::unique_ptr<Writer> makeIsoFileWriter(IsoImagePtr image, QString label, std::time_t stamp, ImageTarget target);
// An image with a UDF bridge, made by genisoimage, into a file;
// `expectedBytes` is its size as genisoimage measured it.
std::unique_ptr<Writer> makeUdfFileWriter(ProjectTree tree, QString label, bool dvdVideo, int64_t expectedBytes, ImageTarget target);

// What a drive write takes its bytes from.
struct DriveSource {
    IsoImagePtr image;          // a libisofs image, or
    std::optional<ProjectTree> udfTree; // a genisoimage image (DVD video)
    bool dvdVideo = false;
    int64_t udfBytes = 0;
    std::vector<std::pair<QString, WavSound>> audioTracks; // or CD audio
    QString label;
    std::time_t stamp = 0;
};
struct DriveWriteOptions {
    int32_t speedKilobytes = 0; // 0: the highest
    bool bufferProtection = true;
    bool closeDisc = true;
    bool discAtOnce = false;
};
std::unique_ptr<Writer> makeDriveWriter(BurnDevice& device, DriveSource source, DriveWriteOptions options);

// What a write's verification reads back: the project's files, in the
// image's tree its readers take.
struct VerifyPlan {
    std::vector<ProjectFile> files;
    VerifiedTree tree = VerifiedTree::Iso9660;
};

// A write with its verification when `verify` is set.
std::unique_ptr<EngineJob> makeWriteJob(std::unique_ptr<Writer> writer, std::optional<VerifyPlan> verify);
std::unique_ptr<EngineJob> makeEraseJob(BurnDevice& device, bool quick, int32_t kind);

} // namespace plat::disc
