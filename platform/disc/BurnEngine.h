#pragma once
// The disc engine on libburn and libisofs (see DiscEngine.h): drives found
// by libburn's scan plus the "stdio:" pseudo-drives of VIDLARK_DISC_DRIVES,
// one data and one audio project, and one job at a time (a write with its
// verification, or an erase), followed by a timer of the user-interface
// thread that raises the engine's events.

#include <memory>
#include <vector>

#include "platform/disc/DiscEngine.h"
#include "platform/win/Types.h"

namespace plat::disc {

class BurnDevice;
class EngineJob;
class IsoDataProject;
class BurnAudioProject;

class BurnEngine : public DiscEngine {
public:
    BurnEngine();
    ~BurnEngine() override;

    bool Initialize(bool quiet) override;
    void RescanDevices() override;
    int32_t DeviceCount() const override;
    DiscDevice* Device(int32_t index) override;
    DataDiscProject& DataProject() override;
    AudioDiscProject& AudioProject() override;

    // A job runs (a write, its verification, or an erase).
    bool busy() const { return m_job != nullptr; }
    // Takes the job and starts following it; false while another runs.
    bool startJob(std::unique_ptr<EngineJob> job);
    void cancelJob();
    // The device when it is one of this engine's, else null.
    BurnDevice* ownDevice(DiscDevice& device) const;

private:
    void poll();
    void releaseDevices();

    bool m_ready = false;
    std::vector<std::unique_ptr<BurnDevice>> m_devices;
    std::unique_ptr<IsoDataProject> m_data;
    std::unique_ptr<BurnAudioProject> m_audio;
    std::unique_ptr<EngineJob> m_job;
    UINT_PTR m_timer = 0;
    bool m_polling = false;
    bool m_scanning = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace plat::disc
