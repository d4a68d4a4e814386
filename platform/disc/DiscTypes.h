#pragma once
// The values the disc engine hands out: the state of a medium, amounts of
// blocks, the errors of a write, the file pairs of a verification and the
// write options of the two projects.

#include <cstdint>

#include <QString>

#include "platform/disc/DiscNumbers.h"

namespace plat::disc {

// A medium as the drive last reported it (DiscDevice::RefreshMedia).
struct MediaInfo {
    int32_t MediaType = MediaType::None;
    bool IsReady = false;
    bool IsCD = false;
    bool IsDVD = false;
    bool IsRewritable = false;
    int32_t Status = MediaStatus::Unusable;
    // The drive's name for the medium ("DVD+RW", "stdio file"); empty with none.
    QString ProfileName;
};

// An amount of blocks: Value compares, Text shows it as the playing time
// of that many audio blocks ("74:00").
class BlockCount {
public:
    BlockCount() = default;
    explicit BlockCount(int32_t blocks) : m_blocks(blocks < 0 ? 0 : blocks) {}

    int32_t Blocks() const { return m_blocks; }
    void setBlocks(int32_t blocks) { m_blocks = blocks < 0 ? 0 : blocks; }
    int32_t Value() const { return m_blocks; }
    // Minutes (as many digits as needed, at least two) ":" seconds.
    QString Text() const;

private:
    int32_t m_blocks = 0;
};

// The volume label a disc gets: trimmed, "DISCO" when that leaves nothing,
// cut to its first 32 bytes of UTF-8 (the image tools' limit) between two
// characters.
QString volumeLabel(const QString& label);
// Why a disc would not carry `label` (trimmed) as it is, as plain text;
// empty when it would. Its ISO 9660 name holds 32 bytes of UTF-8; the name
// readers show holds only characters up to U+FFFF, and no control
// characters: Joliet's (a data image) 16 of them, UDF's (`udf`: an image
// made by genisoimage) 30, or 15 when one is beyond U+00FF.
QString volumeLabelRefusal(const QString& label, bool udf);

struct DeviceError {
    int32_t Code = 0;
    QString Text;
    QString Detail;
    QString DetailCode;
};

struct FileError {
    int32_t Code = 0;
    QString Text;
    QString FileName;
};

struct BurnError {
    int32_t Kind = ErrorKind::Write;
    QString Message;
    int32_t SystemCode = 0;
    plat::disc::DeviceError DeviceError;
    plat::disc::FileError FileError;
};

// A file of a finished write: where it lies on the disc ("/VIDEO_TS/VTS_01_1.VOB")
// and the file it was written from.
struct VerifyEntry {
    QString DiscPath;
    QString SourcePath;
};

// Options of a data project, set before Burn or WriteImage.
struct DataWriteOptions {
    bool WriteToImage = false;
    // 0: the drive's highest speed; k: the k-th speed of DiscDevice::WriteSpeed (from 1).
    int32_t WriteSpeedIndex = 0;
    bool BufferProtection = true;
    bool CloseDisc = true;
    int32_t WriteMode = WriteMode::TrackAtOnce;
    int32_t FileSystemKind = FileSystemKind::IsoJolietRockRidge;
    // The root holds a DVD-video structure (AUDIO_TS, VIDEO_TS), written with
    // the UDF bridge and the file order players expect.
    bool DVDVideo = false;
    // Read every file back after the write and compare it with its source.
    bool Verify = false;
    // Kept for callers that set it; the engine always closes its tracks.
    int32_t FixedOption = 1;
};

// Options of an audio project, set before Burn.
struct AudioWriteOptions {
    bool WriteToImage = false;
    int32_t WriteSpeedIndex = 0;
    bool BufferProtection = true;
    int32_t WriteMode = WriteMode::TrackAtOnce;
    int32_t FixedOption = 1;
};

} // namespace plat::disc
