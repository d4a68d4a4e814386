/*
 * Represents one optical drive, or a file standing in for one, on top of libburn. The drive is
 * grabbed only when a call needs it, by `take`, which also reads the medium; `release` and
 * `abandon` clear the drive, medium, profile and speeds together. Calls that would touch the drive
 * give up while `m_busy` is set. Erasing is not done here but handed to the engine as a job.
 */
#include "platform/disc/BurnDevice.h"

#include <algorithm>
#include <climits>

#include <QFileInfo>

#include "platform/disc/BurnEngine.h"
#include "platform/disc/BurnLibrary.h"
#include "platform/disc/EngineJobs.h"
#include "platform/disc/LibraryHeaders.h"

namespace plat::disc {

namespace {

constexpr int kProfileCdRw = 0x0a;
constexpr int kProfileDvdRam = 0x12;
constexpr int kProfileDvdRwOverwrite = 0x13;
constexpr int kProfileDvdRwSequential = 0x14;
constexpr int kProfileDvdPlusRw = 0x1a;
constexpr int kProfileBdRe = 0x43;
constexpr int kProfileFile = 0xffff;

// A Blu-ray profile sets neither `cd` nor `dvd`; `SpeedFactor` recognises it by its media type
// instead.
struct ProfileKind {
    int profile;
    int32_t mediaType;
    bool cd;
    bool dvd;
    bool rewritable;
};

// MMC profiles as the engine's media types.
constexpr ProfileKind kProfiles[] = {
    {0x08, MediaType::CdRom, true, false, false},
    {0x09, MediaType::CdR, true, false, false},
    {kProfileCdRw, MediaType::CdRw, true, false, true},
    {0x10, MediaType::DvdRom, false, true, false},
    {0x11, MediaType::DvdR, false, true, false},
    {kProfileDvdRam, MediaType::DvdRam, false, true, true},
    {kProfileDvdRwOverwrite, MediaType::DvdRw, false, true, true},
    {kProfileDvdRwSequential, MediaType::DvdRw, false, true, true},
    {0x15, MediaType::DvdRDualLayer, false, true, false},
    {0x16, MediaType::DvdRDualLayer, false, true, false},
    {kProfileDvdPlusRw, MediaType::DvdPlusRw, false, true, true},
    {0x1b, MediaType::DvdPlusR, false, true, false},
    {0x2a, MediaType::DvdPlusRw, false, true, true},
    {0x2b, MediaType::DvdPlusRDualLayer, false, true, false},
    {0x40, MediaType::BdRom, false, false, false},
    {0x41, MediaType::BdR, false, false, false},
    {0x42, MediaType::BdRRandom, false, false, false},
    {kProfileBdRe, MediaType::BdRe, false, false, true},
    {kProfileFile, MediaType::File, false, true, false},
};

bool hasProfile(const std::vector<int>& profiles, std::initializer_list<int> wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&](int p) { return std::find(profiles.begin(), profiles.end(), p) != profiles.end(); });
}

} // namespace

// The answer depends on the write mode as well as the medium, so libburn is asked for the mode
// that would be used. The capabilities are its allocation and are freed whichever way the test
// went.
bool mediumCanLeaveOpen(burn_drive* drive, bool discAtOnce)
{
    if (!drive)
        return false;
    burn_multi_caps* caps = nullptr;
    const bool possible = burn_disc_get_multi_caps(drive, discAtOnce ? BURN_WRITE_SAO : BURN_WRITE_TAO, &caps, 0) > 0 && caps && caps->multi_session == 1;
    burn_disc_free_multi_caps(&caps);
    BurnLibrary::takeDriveMessages();
    return possible;
}

bool isDiscAtOnce(int32_t writeMode)
{
    return writeMode == WriteMode::DiscAtOnceData || writeMode == WriteMode::DiscAtOnceAudio;
}

BurnDevice::BurnDevice(BurnEngine& engine, DriveFacts facts) : m_engine(engine), m_facts(std::move(facts)) {}

BurnDevice::~BurnDevice()
{
    release(false);
}

QString BurnDevice::Description() const
{
    // `simplified()` trims the blanks around and between the two names; if nothing remains, the
    // address stands alone.
    const QString model = (m_facts.vendor + QLatin1Char(' ') + m_facts.product).simplified();
    return model.isEmpty() ? m_facts.address : m_facts.address + QStringLiteral(": ") + model;
}

QString BurnDevice::pseudoFile() const
{
    // libburn marks such addresses with "stdio:", six characters, so "stdio:/tmp/a.iso" gives
    // "/tmp/a.iso".
    return m_facts.pseudo ? m_facts.address.mid(6) : QString();
}

bool BurnDevice::present() const
{
    // A pseudo drive counts as present even if its file does not exist yet.
    return m_facts.pseudo || QFileInfo::exists(m_facts.address);
}

// Returns the drive already held, in which case `load` has no effect, or grabs it and reads its
// medium. Null means absent or not grabbed, so callers have to check.
burn_drive* BurnDevice::take(bool load)
{
    if (m_drive)
        return m_drive;
    if (!present())
        return nullptr;
    QByteArray address = m_facts.address.toUtf8();
    burn_drive_info* info = nullptr;
    if (burn_drive_scan_and_grab(&info, address.data(), load ? 1 : 0) != 1 || !info) {
        BurnLibrary::takeDriveMessages();
        return nullptr;
    }
    // `m_drive` points into this array, so it is kept until the drive is released.
    m_info = info;
    m_drive = info[0].drive;
    readMedia();
    return m_drive;
}

void BurnDevice::release(bool eject)
{
    if (!m_drive)
        return;
    if (burn_drive_get_status(m_drive, nullptr) == BURN_DRIVE_IDLE) {
        burn_drive_release(m_drive, eject ? 1 : 0);
        burn_drive_info_free(m_info);
    }
    // A drive still at work is left to libburn rather than freed under it.
    m_info = nullptr;
    m_drive = nullptr;
    m_media = MediaInfo{};
    m_profile = 0;
    m_speeds.clear();
}

// Forgets the drive as `release` does but makes no libburn call: the drive is not given back and
// its info is not freed here.
void BurnDevice::abandon()
{
    m_info = nullptr;
    m_drive = nullptr;
    m_media = MediaInfo{};
    m_profile = 0;
    m_speeds.clear();
}

// Clears the old facts first, so nothing of an earlier medium survives if a query below fails.
void BurnDevice::readMedia()
{
    m_media = MediaInfo{};
    m_profile = 0;
    m_speeds.clear();
    if (!m_drive)
        return;
    int profile = 0;
    char name[80] = {};
    if (burn_disc_get_profile(m_drive, &profile, name) == 1)
        m_profile = profile;
    const burn_disc_status status = burn_disc_get_status(m_drive);
    switch (status) {
    case BURN_DISC_BLANK:
        m_media.Status = MediaStatus::Blank;
        break;
    case BURN_DISC_APPENDABLE:
        m_media.Status = MediaStatus::Appendable;
        break;
    case BURN_DISC_FULL:
        m_media.Status = MediaStatus::Closed;
        break;
    // Takes in an empty drive as well as a medium that cannot be used.
    default:
        m_media.Status = MediaStatus::Unusable;
        break;
    }
    const bool loaded = status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE || status == BURN_DISC_FULL;
    // An unusable medium with a known profile still gets its type and name, though `IsReady` stays
    // false; an empty drive gets neither. A profile missing from the table remains Unknown.
    if (loaded || (status != BURN_DISC_EMPTY && m_profile != 0)) {
        m_media.MediaType = MediaType::Unknown;
        for (const ProfileKind& kind : kProfiles) {
            if (kind.profile == m_profile) {
                m_media.MediaType = kind.mediaType;
                m_media.IsCD = kind.cd;
                m_media.IsDVD = kind.dvd;
                m_media.IsRewritable = kind.rewritable;
            }
        }
        m_media.ProfileName = QString::fromLatin1(name);
    }
    m_media.IsReady = loaded;

    burn_speed_descriptor* list = nullptr;
    if (burn_drive_get_speedlist(m_drive, &list) == 1 && list) {
        std::vector<int32_t> all;
        for (burn_speed_descriptor* s = list; s; s = s->next) {
            if (s->write_speed <= 0)
                continue;
            all.push_back(s->write_speed);
            // Speeds listed for the loaded profile are preferred; if there are none, all the
            // positive ones serve.
            if (s->profile_loaded == m_profile)
                m_speeds.push_back(s->write_speed);
        }
        burn_drive_free_speedlist(&list);
        if (m_speeds.empty())
            m_speeds = all;
        // `unique` removes only neighbours, so the sort must come first: 2770, 5540, 2770 becomes
        // 5540, 2770.
        std::sort(m_speeds.begin(), m_speeds.end(), std::greater<>());
        m_speeds.erase(std::unique(m_speeds.begin(), m_speeds.end()), m_speeds.end());
    }
    if (m_facts.pseudo)
        m_speeds.clear();
}

// The erase and format questions are answered from the profiles in `m_facts`, without touching the
// drive.
bool BurnDevice::SupportsFeature(int32_t code)
{
    switch (code) {
    case Feature::EraseDvdRam:
        return hasProfile(m_facts.profiles, {kProfileDvdRam});
    case Feature::EraseDvdRw:
        return hasProfile(m_facts.profiles, {kProfileDvdRwOverwrite, kProfileDvdRwSequential});
    case Feature::EraseCdRw:
        return hasProfile(m_facts.profiles, {kProfileCdRw});
    case Feature::FormatDvdPlusRw:
        return hasProfile(m_facts.profiles, {kProfileDvdPlusRw});
    case Feature::EraseBdRe:
        return hasProfile(m_facts.profiles, {kProfileBdRe});
    case Feature::BufferUnderrunProtection: {
        // Negative means not asked yet; afterwards 0 or 1 is kept. A busy or unavailable drive
        // returns false without storing it, so a later call asks again.
        if (m_underrunProof < 0) {
            if (m_busy || !take(false))
                return false;
            burn_write_opts* opts = burn_write_opts_new(m_drive);
            m_underrunProof = opts && burn_write_opts_set_underrun_proof(opts, 1) == 1 ? 1 : 0;
            if (opts)
                burn_write_opts_free(opts);
            BurnLibrary::takeDriveMessages();
        }
        return m_underrunProof == 1;
    }
    default:
        return false;
    }
}

int32_t BurnDevice::WriteSpeedCount()
{
    return int32_t(m_speeds.size());
}

int32_t BurnDevice::WriteSpeed(int32_t index)
{
    return index >= 0 && index < int32_t(m_speeds.size()) ? m_speeds[size_t(index)] : 0;
}

double BurnDevice::SpeedFactor(int32_t kilobytesPerSecond)
{
    // The starting guess for an empty drive: the DVD unit only if it writes DVDs but not CDs. A
    // known medium overrides it.
    double unit = m_facts.writesDvd && !m_facts.writesCd ? DvdSpeedUnit : CdSpeedUnit;
    if (m_media.IsCD)
        unit = CdSpeedUnit;
    else if (m_media.IsDVD)
        unit = DvdSpeedUnit;
    else if (m_media.MediaType >= MediaType::BdRom && m_media.MediaType <= MediaType::BdRe)
        unit = BdSpeedUnit;
    return kilobytesPerSecond / unit;
}

bool BurnDevice::RefreshMedia(bool load)
{
    if (m_busy)
        return false;
    // `take` would return the held drive at once and ignore `load`, so it is given up and grabbed
    // anew.
    if (m_drive && load)
        release(false);
    if (m_drive) {
        burn_drive_re_assess(m_drive, 0);
        readMedia();
    } else if (!take(load)) {
        return false;
    }
    BurnLibrary::takeDriveMessages();
    return true;
}

bool BurnDevice::Eject()
{
    if (m_busy)
        return false;
    // `release` ejects only a drive that is held, so it is grabbed first.
    if (!take(false))
        return false;
    release(true);
    BurnLibrary::takeDriveMessages();
    return true;
}

// Counts free data blocks and gives 0 when there is no drive, no ready medium or a job at work.
// Without `refresh` it does not grab the drive.
int32_t BurnDevice::FreeBlocks(bool refresh)
{
    if (refresh)
        RefreshMedia(false);
    if (!m_drive || m_busy || !m_media.IsReady)
        return 0;
    const off_t bytes = burn_disc_available_space(m_drive, nullptr);
    // Capped in the wide type before the cast, so a huge size cannot turn negative.
    return int32_t(std::min<off_t>(bytes / DataBlockBytes, INT32_MAX));
}

bool BurnDevice::CanLeaveOpen(int32_t writeMode)
{
    if (m_busy || !take(false))
        return false;
    return mediumCanLeaveOpen(m_drive, isDiscAtOnce(writeMode));
}

// Uses the profile last read and does not grab the drive; with no profile known the answer is
// Blank.
int32_t BurnDevice::EraseKind()
{
    switch (m_profile) {
    case kProfileDvdRam:
    case kProfileDvdRwOverwrite:
    case kProfileDvdPlusRw:
    case kProfileBdRe:
        return EraseKind::Format;
    default:
        return EraseKind::Blank;
    }
}

// Returns 1 when the job was started, not when the medium is erased. The busy and pseudo checks
// come first, so a refused call leaves the drive alone.
int16_t BurnDevice::Erase(bool quick, int32_t kind)
{
    if (m_busy || m_engine.busy() || m_facts.pseudo || !take(false))
        return 0;
    // Has to follow `take`, which fills in the medium's facts; before that the flag says nothing
    // about the disc.
    if (!m_media.IsRewritable)
        return 0;
    return m_engine.startJob(makeEraseJob(*this, quick, kind)) ? 1 : 0;
}

} // namespace plat::disc
