#pragma once
// The disc engine as the burner uses it: the drives that can write, their
// media and speeds, erasing, a data project (files and folders in an ISO
// 9660 file system) and an audio project (tracks of CD audio), written to a
// drive or, for data, into an image file, with progress, verification and
// failures reported as events.
//
// Events are raised on the user-interface thread while its loop runs, never
// from inside the call that started the work: Burn, WriteImage and Erase
// return once the work has started, and the events follow as the caller
// pumps messages. A handler may destroy the engine; the run then ends.
//
// The numbers in the interface are those of DiscNumbers.h. No member
// throws; a failure is the documented failure value.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "platform/disc/DiscTypes.h"
#include "platform/forms/Event.h"
#include "platform/runtime/FileMark.h"

namespace plat::disc {

class DiscDevice {
public:
    virtual ~DiscDevice() = default;

    // The device's address ("/dev/sr0", "stdio:/path"), ": ", and its maker
    // and model as the drive names them.
    virtual QString Description() const = 0;
    // The address alone.
    virtual QString Address() const = 0;
    // Writes CD media / writes DVD or Blu-ray media (a file stands in for a DVD).
    virtual bool WriteCapableA() const = 0;
    virtual bool WriteCapableB() const = 0;
    virtual bool SupportsFeature(int32_t code) = 0;

    // The write speeds the drive offers for the loaded medium, fastest
    // first, in kilobytes (1000 bytes) a second.
    virtual int32_t WriteSpeedCount() = 0;
    virtual int32_t WriteSpeed(int32_t index) = 0;
    // A speed as a multiple of the medium's 1x (CD, DVD or Blu-ray).
    virtual double SpeedFactor(int32_t kilobytesPerSecond) = 0;

    // Reads the medium's state anew; with `load` the tray is closed first.
    // False when the drive could not be reached.
    virtual bool RefreshMedia(bool load) = 0;
    virtual MediaInfo Media() const = 0;
    // Opens the tray. False when the drive could not be reached.
    virtual bool Eject() = 0;
    // Free blocks of 2048 bytes on the medium; `refresh` asks the drive
    // again first. 0 without a medium.
    virtual int32_t FreeBlocks(bool refresh) = 0;
    // Whether the loaded medium can be left open for a later session after
    // a write in `writeMode` (WriteMode): not a file, nor a DVD-R written
    // disc-at-once, for instance.
    virtual bool CanLeaveOpen(int32_t writeMode) = 0;
    // How the loaded medium is erased (EraseKind).
    virtual int32_t EraseKind() = 0;
    // Starts erasing (`quick`: only what is needed to write again); non-zero
    // when started. EraseProgress follows.
    virtual int16_t Erase(bool quick, int32_t kind) = 0;
};

// The root of a data project's file system.
class DiscFolder {
public:
    virtual ~DiscFolder() = default;

    virtual void Clear() = 0;
    // Adds the file at `path` as `name` on the disc ("/music.mp3"; only "/"
    // separates folders). False for a missing or unreadable file or a name in use.
    virtual bool AddFile(const QString& path, const QString& name) = 0;
    // Adds a folder of the computer: `pattern` is its path, "/" and a file
    // name pattern ("*.*" and "*" take every file); its subfolders come with
    // everything in them. `folder` is its place on the disc ("/VIDEO_TS").
    virtual bool AddFolder(const QString& pattern, const QString& folder) = 0;
    // Makes the project ready to write and measures it.
    virtual bool Build() = 0;
};

class DataDiscProject {
public:
    virtual ~DataDiscProject() = default;

    virtual DiscFolder& RootFolder() = 0;
    // The volume label (written as volumeLabel makes it).
    QString VolumeLabel;
    // Why a DVD-video image (`dvdVideo`) or another data image would not
    // carry `label` (trimmed) as it is, as plain text: a character or a
    // length its volume names cannot hold (volumeLabelRefusal), or a name
    // the image tool would write otherwise or refuses; empty when it would.
    virtual QString LabelRefusal(const QString& label, bool dvdVideo) = 0;
    DataWriteOptions Options;

    virtual int32_t BlockSize() const = 0;
    virtual double ImageBytes() const = 0;
    virtual int32_t ImageBlocks() const = 0;

    // Start the write; -1 when started.
    virtual int32_t Burn(DiscDevice& device) = 0;
    // The image goes into `path` once whole, replacing nothing there but
    // `replacing`: the file the user agreed to replace, as it was when they
    // agreed. Any other file at that name (one that came or changed
    // meanwhile) stays, and the image takes the next free name beside it
    // ("disco(1).iso"), which ImagePath tells. With Verify, an image in which
    // a file did not read back as its source is put nowhere: it is removed,
    // whatever is at `path` stays as it was, and the write ends finished
    // with ImagePath empty (VerifyFile and VerifyDone tell the difference).
    virtual int32_t WriteImage(const QString& path, const std::optional<plat::FileMark>& replacing) = 0;
    int32_t WriteImage(const QString& path) { return WriteImage(path, std::nullopt); }
    // Where the last image write put its image; empty until one was put
    // in place.
    virtual QString ImagePath() const = 0;
    virtual void Cancel() = 0;
};

class AudioDiscProject {
public:
    virtual ~AudioDiscProject() = default;

    virtual void ClearTracks() = 0;
    // A WAV file of CD audio (44.1 kHz, 16-bit, stereo) as track `number`
    // (from 1, in order); non-zero when added.
    virtual int16_t AddTrack(const QString& path, int32_t number) = 0;
    virtual bool Build() = 0;
    AudioWriteOptions Options;
    // Blocks the tracks take, the pause before the first one included.
    virtual int32_t LengthBlocks() const = 0;

    virtual int32_t Burn(DiscDevice& device) = 0;
    virtual void Cancel() = 0;
};

class DiscEngine {
public:
    virtual ~DiscEngine() = default;

    // Readies the engine; only then are there devices. `quiet` is kept for
    // callers that pass it.
    virtual bool Initialize(bool quiet) = 0;
    virtual void RescanDevices() = 0;
    virtual int32_t DeviceCount() const = 0;
    // Null outside 0 .. DeviceCount() - 1. Valid until the next RescanDevices.
    virtual DiscDevice* Device(int32_t index) = 0;
    virtual DataDiscProject& DataProject() = 0;
    virtual AudioDiscProject& AudioProject() = 0;

    plat::forms::Event<int16_t, int16_t, int32_t> BurnProgress; // percent, track, stage
    plat::forms::Event<const BurnError&> BurnFailure;
    plat::forms::Event<int32_t> VerifyStart; // files to verify
    plat::forms::Event<const VerifyEntry&, int32_t, int32_t, int32_t> VerifyFile; // entry, result, index (from 1), count
    plat::forms::Event<int32_t, int32_t> VerifyDone; // files that matched, files verified
    plat::forms::Event<int32_t, int16_t> EraseProgress; // stage, percent
    plat::forms::Event<const DeviceError&> DeviceFailure;
};

// The engine on the system's drives (and on the "stdio:" pseudo-drives that
// the option VIDLARK_DISC_DRIVES lists, separated by ";").
std::unique_ptr<DiscEngine> createDiscEngine();

} // namespace plat::disc
