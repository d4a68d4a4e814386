/*
 * Runs the disc engine's life: it readies the libraries, lists the drives and steers one job at a
 * time. Initialize has to succeed before a rescan or a job does anything. A started job is stepped
 * from a timer in poll, which gathers the events of the step and raises them afterwards. Scanning
 * and raising events both run foreign code that may destroy the engine, so they watch m_alive
 * through a weak pointer and return without touching a member once it has expired.
 */
#include "platform/disc/BurnEngine.h"

#include <chrono>

#include "platform/disc/BurnDevice.h"
#include "platform/disc/BurnLibrary.h"
#include "platform/disc/DiscProjects.h"
#include "platform/disc/EngineJobs.h"
#include "platform/disc/LibraryHeaders.h"
#include "platform/runtime/Options.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"

namespace plat::disc {

namespace {

constexpr UINT kPollMilliseconds = 100;
// The drive scan runs on a thread of libburn's; it takes about a second a drive.
constexpr int kScanLimitMs = 30000;

bool isCdProfile(int profile)
{
    return profile == 0x09 || profile == 0x0a;
}

bool isDvdOrBdWriteProfile(int profile)
{
    // The range starts above 0x10 and leaves out 0x40, the read-only DVD-ROM and BD-ROM profiles:
    // 0x11 and 0x41 pass, 0x10 and 0x40 do not.
    return (profile >= 0x11 && profile <= 0x2b) || (profile >= 0x41 && profile <= 0x43);
}

} // namespace

BurnEngine::BurnEngine()
    : m_data(std::make_unique<IsoDataProject>(*this)), m_audio(std::make_unique<BurnAudioProject>(*this))
{
}

BurnEngine::~BurnEngine()
{
    *m_alive = false;
    // With the last strong reference gone, a timer callback, a scan or a poll still on the stack
    // sees the engine as expired. The rest goes in order of dependence: timer, job, projects,
    // devices, and the libraries last.
    m_alive.reset();
    if (m_timer)
        KillTimer(0, m_timer);
    if (m_job)
        m_job->cancel();
    m_job.reset();
    m_data.reset();
    m_audio.reset();
    releaseDevices();
    if (m_ready)
        BurnLibrary::release();
}

bool BurnEngine::Initialize(bool)
{
    if (m_ready)
        return true;
    if (!BurnLibrary::acquire())
        return false;
    // Set before the scan, since RescanDevices returns at once while the engine is not ready. It
    // also tells the destructor that there is an acquire to undo.
    m_ready = true;
    RescanDevices();
    return true;
}

void BurnEngine::releaseDevices()
{
    m_devices.clear();
}

void BurnEngine::RescanDevices()
{
    // A rescan destroys the devices, so it is refused while a job may hold one. m_scanning stops a
    // second scan begun by a message handler that DoEvents runs below.
    if (!m_ready || busy() || m_scanning)
        return;
    m_scanning = true;
    releaseDevices();
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // The scan must be asked until it answers; meanwhile the loop runs.
    const std::weak_ptr<bool> alive = m_alive;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScanLimitMs);
    int scanned = burn_drive_scan(&infos, &count);
    // Zero means the scan is still under way, a positive result that it is done, a negative one
    // that it failed. After a failure or the time limit the list holds no real drives, but
    // pseudo-drives are still added.
    while (scanned == 0 && std::chrono::steady_clock::now() < until) {
        WaitMessageTimeout(10);
        DoEvents();
        if (alive.expired())
            return;
        scanned = burn_drive_scan(&infos, &count);
    }
    if (scanned > 0 && infos) {
        for (unsigned int i = 0; i < count; ++i) {
            char address[BURN_DRIVE_ADR_LEN] = {};
            if (burn_drive_d_get_adr(infos[i].drive, address) <= 0)
                continue;
            DriveFacts facts;
            facts.address = QString::fromUtf8(address);
            facts.vendor = QString::fromLatin1(infos[i].vendor).trimmed();
            facts.product = QString::fromLatin1(infos[i].product).trimmed();
            facts.writesCd = infos[i].write_cdr || infos[i].write_cdrw;
            facts.writesDvd = infos[i].write_dvdr || infos[i].write_dvdram;
            int number = 0;
            int profiles[64] = {};
            char current[64] = {};
            if (burn_drive_get_all_profiles(infos[i].drive, &number, profiles, current) == 1) {
                for (int p = 0; p < number && p < 64; ++p) {
                    facts.profiles.push_back(profiles[p]);
                    // Profiles can only add an ability to what the drive's flags claim: a drive
                    // without DVD flags that lists 0x41 still counts as writing DVD or Blu-ray.
                    facts.writesCd = facts.writesCd || isCdProfile(profiles[p]);
                    facts.writesDvd = facts.writesDvd || isDvdOrBdWriteProfile(profiles[p]);
                }
            }
            m_devices.push_back(std::make_unique<BurnDevice>(*this, std::move(facts)));
        }
    }
    if (infos)
        burn_drive_info_free(infos);
    // Empties the queue, so that problems of the scan are not handed to whoever takes messages
    // next.
    BurnLibrary::takeDriveMessages();

    const QStringList pseudo = option(QStringLiteral("VIDLARK_DISC_DRIVES"), QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : pseudo) {
        const QString address = entry.trimmed();
        // "stdio:" alone is six characters, so an entry needs at least one more to name a file.
        if (!address.startsWith(QLatin1String("stdio:")) || address.size() <= 6)
            continue;
        DriveFacts facts;
        facts.address = address;
        facts.vendor = QStringLiteral("Arquivo");
        facts.writesDvd = true;
        facts.pseudo = true;
        m_devices.push_back(std::make_unique<BurnDevice>(*this, std::move(facts)));
    }
    m_scanning = false;
}

int32_t BurnEngine::DeviceCount() const
{
    return int32_t(m_devices.size());
}

DiscDevice* BurnEngine::Device(int32_t index)
{
    return index >= 0 && index < DeviceCount() ? m_devices[size_t(index)].get() : nullptr;
}

DataDiscProject& BurnEngine::DataProject()
{
    return *m_data;
}

AudioDiscProject& BurnEngine::AudioProject()
{
    return *m_audio;
}

BurnDevice* BurnEngine::ownDevice(DiscDevice& device) const
{
    // Compares addresses only, so a device of another engine yields null and is never cast.
    for (const auto& own : m_devices) {
        if (own.get() == &device)
            return own.get();
    }
    return nullptr;
}

bool BurnEngine::startJob(std::unique_ptr<EngineJob> job)
{
    // A refused job is destroyed on return, as the engine took it by value.
    if (m_job || !job || !m_ready)
        return false;
    m_job = std::move(job);
    if (!m_timer) {
        const std::weak_ptr<bool> alive = m_alive;
        m_timer = SetTimer(0, 0, kPollMilliseconds, [this, alive](HWND, UINT, UINT_PTR, DWORD) {
            if (!alive.expired())
                poll();
        });
    }
    return true;
}

void BurnEngine::cancelJob()
{
    if (m_job)
        m_job->cancel();
}

void BurnEngine::poll()
{
    // A handler that pumps messages lets the timer fire again; the flag keeps that tick from
    // stepping a job or raising events in the middle of this round.
    if (m_polling || !m_job)
        return;
    m_polling = true;
    PendingEvents events;
    if (m_job->step(events)) {
        // The job lets go of its drive before anyone hears it has ended.
        m_job.reset();
        if (m_timer)
            KillTimer(0, m_timer);
        // Cleared before the events go out, so a handler that starts the next job gets a fresh
        // timer.
        m_timer = 0;
    }
    const std::weak_ptr<bool> alive = m_alive;
    for (const PendingEvent& event : events) {
        event(*this);
        if (alive.expired())
            return;
    }
    m_polling = false;
}

std::unique_ptr<DiscEngine> createDiscEngine()
{
    return std::make_unique<BurnEngine>();
}

} // namespace plat::disc
