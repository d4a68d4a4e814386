#pragma once
// One message list of a subclassed window (the before list or the after
// list): a count and MSG_ENTRIES entries. Count 0 matches nothing, count -1
// (ALL_MESSAGES) every message, count n the entries 1 to n. A deleted entry
// becomes 0 and keeps its place (a free slot for later additions), so it
// matches message 0 (WM_NULL) as the published behaviour has it.

#include <array>
#include <cstdint>

#include "vellumark/foundation/SubclassTypes.h"

namespace vellumark {

class SubclassMessageList {
public:
    std::int32_t count() const { return m_count; }
    bool isAll() const { return m_count < 0; }

    bool matches(plat::UINT uMsg) const
    {
        if (m_count == 0)
            return false;
        if (m_count < 0)
            return true;
        const auto msg = static_cast<std::int32_t>(uMsg);
        for (std::int32_t i = 0; i < m_count; ++i)
            if (m_entries[static_cast<std::size_t>(i)] == msg)
                return true;
        return false;
    }

    // Adds one message: ALL_MESSAGES switches to every message; a message
    // present already changes nothing; a free slot is reused; else the next
    // entry. False when all MSG_ENTRIES entries are taken. A specific message
    // added to an ALL_MESSAGES list leaves it as it is (every message still matches).
    bool add(std::int32_t msg)
    {
        if (msg == ALL_MESSAGES) {
            m_count = ALL_MESSAGES;
            return true;
        }
        if (m_count < 0)
            return true;
        for (std::int32_t i = 0; i < m_count; ++i) {
            auto& entry = m_entries[static_cast<std::size_t>(i)];
            if (entry == 0 || entry == msg) {
                entry = msg;
                return true;
            }
        }
        if (m_count >= MSG_ENTRIES)
            return false;
        m_entries[static_cast<std::size_t>(m_count)] = msg;
        ++m_count;
        return true;
    }

    // Deletes one message: ALL_MESSAGES empties the list; otherwise the first
    // matching entry becomes a free slot (the count stays).
    void remove(std::int32_t msg)
    {
        if (msg == ALL_MESSAGES) {
            m_count = 0;
            return;
        }
        for (std::int32_t i = 0; i < m_count; ++i) {
            auto& entry = m_entries[static_cast<std::size_t>(i)];
            if (entry == msg) {
                entry = 0;
                return;
            }
        }
    }

    void clear() { m_count = 0; }

private:
    std::int32_t m_count = 0;
    std::array<std::int32_t, MSG_ENTRIES> m_entries{};
};

} // namespace vellumark
