// Erasing a rewritable medium: blanking (CD-RW, DVD-RW) or formatting anew
// (DVD+RW, DVD-RAM, BD-RE) on libburn's own thread, followed step by step.
// The erase ends in "done" or "failed" in every case: when the drive
// reports the end, when it goes away (after DeviceFailure), or when it has
// taken longer than such an erase ever takes.

#include <algorithm>
#include <chrono>

#include "platform/disc/BurnDevice.h"
#include "platform/disc/BurnLibrary.h"
#include "platform/disc/EngineJobs.h"
#include "platform/disc/LibraryHeaders.h"

namespace plat::disc {

namespace {

using EraseClock = std::chrono::steady_clock;
// Limit for a quick erase. The deadline is set in begin() on the steady clock, so a change of the
// system time neither shortens nor stretches it.
constexpr auto kQuickEraseLimit = std::chrono::minutes(30);
constexpr auto kFullEraseLimit = std::chrono::hours(4);

// One erase, driven by repeated step() calls: the first runs begin(), later ones watch the drive
// until it is idle, gone or past the deadline. The step that returns true has already queued Done
// or Failed.
class EraseJob : public EngineJob {
public:
    EraseJob(BurnDevice& device, bool quick, int32_t kind) : m_device(device), m_quick(quick), m_kind(kind) {}

    ~EraseJob() override
    {
        // m_busy is set only once this job has marked the device itself, so a job refused because
        // the drive was already busy leaves that other mark alone.
        if (m_busy)
            m_device.setBusy(false);
    }

    bool step(PendingEvents& events) override
    {
        if (!m_started)
            return begin(events);
        // Tested before the drive handle is fetched. The address is copied before abandon(), and
        // the lost-device event is queued ahead of Failed.
        if (!m_device.present()) {
            DeviceError lost;
            lost.Text = QStringLiteral("A unidade foi removida durante a operação.");
            lost.Detail = m_device.Address();
            m_device.abandon();
            events.push_back([lost](DiscEngine& e) { e.DeviceFailure.raise(lost); });
            return fail(events);
        }
        burn_progress progress{};
        burn_drive* drive = m_device.drive();
        // Without a drive handle the status counts as idle; `done` below is then false and the job
        // fails instead of waiting.
        const burn_drive_status status = drive ? burn_drive_get_status(drive, &progress) : BURN_DRIVE_IDLE;
        if (status != BURN_DRIVE_IDLE) {
            if (EraseClock::now() > m_deadline)
                return fail(events);
            // Sector 50 of 200 gives 25. The product is widened to 64 bits because an int would
            // overflow past 21,474,836 sectors; a total of zero gives 0.
            const int16_t percent = progress.sectors > 0 ? int16_t(std::clamp<int64_t>(int64_t(progress.sector) * 100 / progress.sectors, 0, 100)) : 0;
            if (percent != m_percent) {
                m_percent = percent;
                events.push_back([percent](DiscEngine& e) { e.EraseProgress.raise(EraseStage::Running, percent); });
            }
            return false;
        }
        bool done = drive && burn_drive_wrote_well(drive);
        if (drive) {
            burn_drive_re_assess(drive, 0);
            m_device.readMedia();
            // Blanking must also leave a medium that reads as blank, so the drive is assessed
            // again and the media read first. A format is judged by the drive's result alone.
            if (m_kind == EraseKind::Blank)
                done = done && m_device.Media().Status == MediaStatus::Blank;
        }
        BurnLibrary::takeDriveMessages();
        if (!done)
            return fail(events);
        events.push_back([](DiscEngine& e) { e.EraseProgress.raise(EraseStage::Done, 100); });
        return true;
    }

    // Does nothing: an erase under way runs on, and the job still ends through step().
    void cancel() override {}

private:
    bool begin(PendingEvents& events)
    {
        m_started = true;
        burn_drive* drive = m_device.drive();
        events.push_back([](DiscEngine& e) { e.EraseProgress.raise(EraseStage::Started, 0); });
        if (!drive || m_device.busy())
            return fail(events);
        m_device.setBusy(true);
        m_busy = true;
        m_deadline = EraseClock::now() + (m_quick ? kQuickEraseLimit : kFullEraseLimit);
        BurnLibrary::takeDriveMessages();
        const burn_disc_status status = burn_disc_get_status(drive);
        if (m_kind == EraseKind::Format) {
            // Bit 4: format anew though formatted; bit 6: no lengthy certification.
            burn_disc_format(drive, 0, (1 << 4) | (m_quick ? (1 << 6) : 0));
        } else if (status == BURN_DISC_FULL || status == BURN_DISC_APPENDABLE) {
            // 1 asks libburn for a fast blanking, 0 for a full one. A disc already blank matches
            // neither branch, so no erase is started for it.
            burn_disc_erase(drive, m_quick ? 1 : 0);
        } else if (status != BURN_DISC_BLANK) {
            return fail(events);
        }
        return false;
    }

    bool fail(PendingEvents& events)
    {
        events.push_back([](DiscEngine& e) { e.EraseProgress.raise(EraseStage::Failed, 0); });
        return true;
    }

    BurnDevice& m_device;
    bool m_quick;
    int32_t m_kind;
    bool m_started = false;
    bool m_busy = false;
    int16_t m_percent = 0;
    EraseClock::time_point m_deadline;
};

} // namespace

std::unique_ptr<EngineJob> makeEraseJob(BurnDevice& device, bool quick, int32_t kind)
{
    return std::make_unique<EraseJob>(device, quick, kind);
}

} // namespace plat::disc
