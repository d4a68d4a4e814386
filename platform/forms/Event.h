#pragma once
// Events from a control or form to its host. An event is declared with the
// types of its arguments; reference types are by-reference arguments that a
// handler may change and the raiser reads back:
//
//     plat::forms::Event<int16_t&, int16_t> KeyDown;    // KeyCode, Shift
//     host: ctl.KeyDown.connect([](int16_t& keyCode, int16_t) { keyCode = 0; });
//     control: int16_t code = 13; KeyDown.raise(code, shift); if (code == 0) ...
//
// Handlers run synchronously in the order connected. A handler may connect
// or disconnect handlers (also itself) or destroy the object that raises
// while it runs; the raise that is in progress then goes on with the
// handlers it started with that are still connected. An exception from a
// handler stops at the raise and goes to the layer's failure hook
// (platform/runtime/FailureHook.h).

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/FailureHook.h"

namespace plat::forms {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns an id for disconnect(); 0 for an empty handler.
    int connect(Handler handler)
    {
        if (!handler)
            return 0;
        const int id = ++m_state->lastId;
        m_state->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    void disconnect(int id)
    {
        auto& entries = m_state->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const Entry& s) { return s.id == id; }), entries.end());
    }

    void disconnectAll() { m_state->entries.clear(); }
    bool hasHandlers() const { return !m_state->entries.empty(); }

    void raise(Args... args)
    {
        // Keep the state alive and walk a snapshot: handlers may change the
        // list or destroy the event's owner.
        const std::shared_ptr<State> state = m_state;
        const std::vector<Entry> snapshot = state->entries;
        for (const Entry& entry : snapshot) {
            if (!state->isConnected(entry.id))
                continue;
            try {
                (*entry.handler)(args...);
            } catch (...) {
                plat::reportUncaughtFailure(std::current_exception());
            }
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Entry> entries;
        int lastId = 0;
        bool isConnected(int id) const
        {
            return std::any_of(entries.begin(), entries.end(), [id](const Entry& s) { return s.id == id; });
        }
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace plat::forms
