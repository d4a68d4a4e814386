#pragma once
// A loopback site that takes every connection and never answers (header
// only): the server a logout must not wait for. It listens on a free port of
// 127.0.0.1 while the object lives, keeps each connection open and sends
// nothing on it.
//
//     testing_support::SilentSite silent;
//     ... "VIDLARK_CONNECT_TO=::" + silent.hostPort() ...
//     waitUntil([&] { return silent.connections() > 0; });

#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

class SilentSite {
public:
    SilentSite()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentSite()
    {
        for (const int connection : m_connections)
            ::close(connection);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    SilentSite(const SilentSite&) = delete;
    SilentSite& operator=(const SilentSite&) = delete;

    // 0 when no port could be had.
    int port() const { return m_port; }
    // "127.0.0.1:<port>", for connect-to overrides.
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The connections made so far (each taken, and left unanswered).
    int connections()
    {
        for (int connection; m_listener >= 0 && (connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            m_connections.push_back(connection);
        return static_cast<int>(m_connections.size());
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_connections;
};

} // namespace testing_support
