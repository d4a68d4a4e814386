#pragma once
// A flag that says a piece of work runs: set for as long as a scope lasts
// and cleared however the scope ends (a return, an exception).

namespace vidlark {

class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

} // namespace vidlark
