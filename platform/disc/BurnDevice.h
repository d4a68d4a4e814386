#pragma once
// A drive of the system, or a "stdio:" pseudo-drive (a file standing in for
// a blank DVD), on libburn. The drive is taken (grabbed) when it is first
// used and kept until it is ejected or the engine lets it go; while a write
// or an erase runs on it, the device is busy and refuses other work.

#include <vector>

#include "platform/disc/DiscEngine.h"

struct burn_drive;
struct burn_drive_info;

namespace plat::disc {

class BurnEngine;

// Whether the medium in the grabbed drive can stay appendable after a write
// disc-at-once (`discAtOnce`) or track-at-once.
bool mediumCanLeaveOpen(burn_drive* drive, bool discAtOnce);
// Whether a write mode (WriteMode) writes the disc at once.
bool isDiscAtOnce(int32_t writeMode);

// What a scan found out about a drive.
struct DriveFacts {
    QString address;
    QString vendor;
    QString product;
    bool writesCd = false;
    bool writesDvd = false;
    bool pseudo = false;
    // The media profiles the drive can handle (MMC profile numbers).
    std::vector<int> profiles;
};

class BurnDevice : public DiscDevice {
public:
    BurnDevice(BurnEngine& engine, DriveFacts facts);
    ~BurnDevice() override;

    QString Description() const override;
    QString Address() const override { return m_facts.address; }
    bool WriteCapableA() const override { return m_facts.writesCd; }
    bool WriteCapableB() const override { return m_facts.writesDvd; }
    bool SupportsFeature(int32_t code) override;
    int32_t WriteSpeedCount() override;
    int32_t WriteSpeed(int32_t index) override;
    double SpeedFactor(int32_t kilobytesPerSecond) override;
    bool RefreshMedia(bool load) override;
    MediaInfo Media() const override { return m_media; }
    bool Eject() override;
    int32_t FreeBlocks(bool refresh) override;
    bool CanLeaveOpen(int32_t writeMode) override;
    int32_t EraseKind() override;
    int16_t Erase(bool quick, int32_t kind) override;

    BurnEngine& engine() const { return m_engine; }
    // The grabbed drive, grabbing it first when needed; null when it cannot be had.
    burn_drive* take(bool load);
    burn_drive* drive() const { return m_drive; }
    // Lets the drive go (when idle); `eject` opens the tray.
    void release(bool eject);
    // The drive is gone while in use: forget it without touching it again.
    void abandon();
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    bool isPseudo() const { return m_facts.pseudo; }
    // The drive's device file is still there (a pseudo-drive always is).
    bool present() const;
    // The file of a pseudo-drive ("" for a real drive).
    QString pseudoFile() const;
    // Reads the medium's state from the grabbed drive.
    void readMedia();

private:
    BurnEngine& m_engine;
    DriveFacts m_facts;
    burn_drive_info* m_info = nullptr;
    burn_drive* m_drive = nullptr;
    MediaInfo m_media;
    int m_profile = 0;
    std::vector<int32_t> m_speeds;
    int m_underrunProof = -1; // unknown until asked
    bool m_busy = false;
};

} // namespace plat::disc
