// A write job: the writer's progress as burn stages, then the verification
// when it was asked for, then the image put in place, then the end
// (finished, cancelled or failed). Nothing is put in place before the
// verification has ended and its events were heard, so a cancel asked at
// any moment until then leaves the place as it was; an image that did not
// read back as its files is never put in place (its verification's events
// tell why), so what the user had at its name stays.

#include "platform/disc/EngineJobs.h"
#include "platform/disc/Verifier.h"

namespace plat::disc {

namespace {

class WriteJob : public EngineJob {
public:
    WriteJob(std::unique_ptr<Writer> writer, std::optional<VerifyPlan> verify)
        : m_writer(std::move(writer)), m_verify(std::move(verify))
    {
    }

    bool step(PendingEvents& events) override
    {
        switch (m_phase) {
        case Phase::Start:
            return begin(events);
        case Phase::Writing:
            return followWriter(events);
        case Phase::Verifying:
            return followVerifier(events);
        case Phase::Placing:
            return place(events);
        }
        return true;
    }

    void cancel() override
    {
        m_cancelRequested = true;
        if (m_phase == Phase::Writing)
            m_writer->cancel();
        if (m_verifier)
            m_verifier->cancel();
    }

private:
    enum class Phase { Start, Writing, Verifying, Placing };

    static PendingEvent progress(int16_t percent, int16_t track, int32_t stage)
    {
        return [=](DiscEngine& e) { e.BurnProgress.raise(percent, track, stage); };
    }

    bool begin(PendingEvents& events)
    {
        events.push_back(progress(0, 1, BurnStage::Preparing));
        if (m_cancelRequested) {
            events.push_back(progress(0, 1, BurnStage::Cancelled));
            return true;
        }
        BurnError error;
        if (!m_writer->start(error)) {
            events.push_back(progress(0, 1, BurnStage::Failed));
            events.push_back([error](DiscEngine& e) { e.BurnFailure.raise(error); });
            return true;
        }
        m_phase = Phase::Writing;
        return false;
    }

    bool followWriter(PendingEvents& events)
    {
        const WriterState state = m_writer->poll();
        if (state.deviceLost)
            events.push_back([lost = *state.deviceLost](DiscEngine& e) { e.DeviceFailure.raise(lost); });
        if (!state.finished) {
            if (state.stage != m_stage || state.percent != m_percent || state.track != m_track) {
                m_stage = state.stage;
                m_percent = state.percent;
                m_track = state.track;
                events.push_back(progress(m_percent, m_track, m_stage));
            }
            return false;
        }
        if (state.cancelled || m_cancelRequested) {
            events.push_back(progress(m_percent, m_track, BurnStage::Cancelled));
            return true;
        }
        if (!state.ok) {
            events.push_back(progress(m_percent, m_track, BurnStage::Failed));
            events.push_back([error = state.error](DiscEngine& e) { e.BurnFailure.raise(error); });
            return true;
        }
        if (m_percent != 100)
            events.push_back(progress(100, m_track, BurnStage::Writing));
        m_percent = 100;
        if (!m_verify)
            return place(events);
        m_verifier = std::make_unique<Verifier>(m_writer->reader(), std::move(m_verify->files), m_verify->tree);
        events.push_back([count = m_verifier->count()](DiscEngine& e) { e.VerifyStart.raise(count); });
        m_verifier->start();
        m_phase = Phase::Verifying;
        return false;
    }

    bool followVerifier(PendingEvents& events)
    {
        const bool finished = m_verifier->finished();
        const int32_t count = m_verifier->count();
        for (Verifier::Outcome& outcome : m_verifier->take()) {
            ++m_verified;
            if (outcome.result == VerifyResult::Matched)
                ++m_matched;
            events.push_back([outcome, count](DiscEngine& e) { e.VerifyFile.raise(outcome.entry, outcome.result, outcome.index, count); });
        }
        if (!finished)
            return false;
        if (m_cancelRequested) {
            events.push_back(progress(m_percent, m_track, BurnStage::Cancelled));
            return true;
        }
        events.push_back([matched = m_matched, verified = m_verified](DiscEngine& e) { e.VerifyDone.raise(matched, verified); });
        // At the next step: the verification's events (a difference's box
        // among them) are heard first, and a cancel asked meanwhile counts.
        m_phase = Phase::Placing;
        return false;
    }

    bool place(PendingEvents& events)
    {
        if (m_cancelRequested) {
            events.push_back(progress(m_percent, m_track, BurnStage::Cancelled));
            return true;
        }
        if (m_verifier && m_matched != m_verifier->count()) {
            m_writer->drop();
            events.push_back(progress(100, m_track, BurnStage::Finished));
            return true;
        }
        BurnError error;
        if (!m_writer->place(error)) {
            events.push_back(progress(m_percent, m_track, BurnStage::Failed));
            events.push_back([error](DiscEngine& e) { e.BurnFailure.raise(error); });
            return true;
        }
        events.push_back(progress(100, m_track, BurnStage::Finished));
        return true;
    }

    std::unique_ptr<Writer> m_writer;
    std::optional<VerifyPlan> m_verify;
    std::unique_ptr<Verifier> m_verifier;
    Phase m_phase = Phase::Start;
    bool m_cancelRequested = false;
    int32_t m_stage = BurnStage::Preparing;
    int16_t m_percent = 0;
    int16_t m_track = 1;
    int32_t m_matched = 0;
    int32_t m_verified = 0;
};

} // namespace

std::unique_ptr<EngineJob> makeWriteJob(std::unique_ptr<Writer> writer, std::optional<VerifyPlan> verify)
{
    return std::make_unique<WriteJob>(std::move(writer), std::move(verify));
}

} // namespace plat::disc
