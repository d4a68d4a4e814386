#pragma once
// Sets (or, with std::nullopt, unsets) one environment variable for a
// scope, and restores what was there before.

#include <optional>

#include <QByteArray>
#include <QString>

namespace testing_support {

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QString> value) : m_name(name)
    {
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had = false;
};

} // namespace testing_support
