#pragma once
// Every number of the disc engine in one place. The media types of the
// erase table (2, 4, 5, 9, 15), the feature codes (17, 19, 22, 23, 27 and
// 57), the write modes (2, 232, 248), the file-system kinds (0, 5), the
// error kinds, the burn and erase stages and the verification results keep
// the values the burner window is written against; the other numbers are
// the engine's own.

#include <cstdint>

namespace plat::disc {

// MediaInfo::MediaType.
namespace MediaType {
constexpr int32_t None = 0; // no medium, or none the drive can tell
constexpr int32_t CdRom = 1;
constexpr int32_t CdRw = 2;
constexpr int32_t CdR = 3;
constexpr int32_t DvdRw = 4; // sequential or restricted overwrite
constexpr int32_t DvdPlusRw = 5;
constexpr int32_t DvdRom = 6;
constexpr int32_t DvdR = 7;
constexpr int32_t DvdPlusR = 8;
constexpr int32_t DvdRam = 9;
constexpr int32_t DvdRDualLayer = 10;
constexpr int32_t DvdPlusRDualLayer = 11;
constexpr int32_t BdRom = 12;
constexpr int32_t BdR = 13;
constexpr int32_t BdRRandom = 14;
constexpr int32_t BdRe = 15;
constexpr int32_t File = 16;    // a file standing in for a medium ("stdio:" pseudo-drive)
constexpr int32_t Unknown = 17; // a medium of a profile the engine does not know
} // namespace MediaType

// MediaInfo::Status.
namespace MediaStatus {
constexpr int32_t Blank = 0;
constexpr int32_t Appendable = 1;
constexpr int32_t Closed = 2;
constexpr int32_t Unusable = 3; // not ready, or a medium the drive cannot write
} // namespace MediaStatus

// DiscDevice::SupportsFeature.
namespace Feature {
constexpr int32_t EraseDvdRam = 17;
constexpr int32_t EraseDvdRw = 19;
constexpr int32_t EraseCdRw = 22;
constexpr int32_t FormatDvdPlusRw = 23;
constexpr int32_t EraseBdRe = 27;
constexpr int32_t BufferUnderrunProtection = 57;
} // namespace Feature

// DiscDevice::EraseKind and Erase.
namespace EraseKind {
constexpr int32_t Blank = 0;  // sequential media (CD-RW, DVD-RW): blanked
constexpr int32_t Format = 1; // overwritable media (DVD+RW, DVD-RAM, BD-RE): formatted anew
} // namespace EraseKind

// Write options' WriteMode.
namespace WriteMode {
constexpr int32_t TrackAtOnce = 2;
constexpr int32_t DiscAtOnceAudio = 232;
constexpr int32_t DiscAtOnceData = 248;
} // namespace WriteMode

// Data project's FileSystemKind.
namespace FileSystemKind {
constexpr int32_t IsoJolietRockRidge = 0; // ISO 9660 with Joliet and Rock Ridge names
constexpr int32_t IsoUdf = 5;             // ISO 9660 with a UDF bridge (DVD video)
} // namespace FileSystemKind

// BurnError::Kind.
namespace ErrorKind {
constexpr int32_t Device = 1;
constexpr int32_t OutputFile = 2;
constexpr int32_t SourceFile = 3;
constexpr int32_t Write = 4;
constexpr int32_t System = 5;
} // namespace ErrorKind

// BurnProgress's stage.
namespace BurnStage {
constexpr int32_t Preparing = 0;
constexpr int32_t ImageCache = 1;
constexpr int32_t Caching = 2;
constexpr int32_t Writing = 3;
constexpr int32_t ClosingTrack = 4;
constexpr int32_t LeadIn = 5;
constexpr int32_t LeadOut = 6;
constexpr int32_t UpdatingVolume = 8;
constexpr int32_t Finished = 9;
constexpr int32_t Cancelled = 10;
constexpr int32_t Failed = 11;
} // namespace BurnStage

// EraseProgress's stage.
namespace EraseStage {
constexpr int32_t Started = 0;
constexpr int32_t Running = 1;
constexpr int32_t Done = 2;
constexpr int32_t Failed = 3;
} // namespace EraseStage

// VerifyFile's result.
namespace VerifyResult {
constexpr int32_t SourceUnreadable = 0;
constexpr int32_t DiscUnreadable = 1;
constexpr int32_t ContentDiffers = 2;
constexpr int32_t Matched = 3;
constexpr int32_t Skipped = 4; // not a regular file on the computer's side
constexpr int32_t SizeDiffers = 5;
} // namespace VerifyResult

// Bytes of a data block and of an audio block; audio blocks per second.
constexpr int32_t DataBlockBytes = 2048;
constexpr int32_t AudioBlockBytes = 2352;
constexpr int32_t AudioBlocksPerSecond = 75;
// The pause before the first track of an audio disc, in blocks.
constexpr int32_t FirstPregapBlocks = 150;

// Write speeds: kilobytes (1000 bytes) a second at 1x.
constexpr double CdSpeedUnit = 176.4;
constexpr double DvdSpeedUnit = 1385.0;
constexpr double BdSpeedUnit = 4495.5;

} // namespace plat::disc
