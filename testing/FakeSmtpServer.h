#pragma once
// A mail server on loopback for the tests of the report mail: it listens on
// a free port of 127.0.0.1 in its own thread from construction until
// stop() or destruction and plays one of four servers:
//
// - StartTls: offers STARTTLS and, once the connection runs over TLS, a
//   login (PLAIN and LOGIN) and the submission; every message it takes is
//   recorded with its sender, recipients, login and data.
// - NoStartTls: the same dialogue without STARTTLS ever offered.
// - Silent: takes the connection and never says a word.
// - Late: says nothing for kLateAnswerMs after taking the connection, then
//   plays StartTls: a client that kept to a shorter limit has gone by then,
//   and one that did not gets its message through.
//
// Its certificate is made at construction for 127.0.0.1, issued by a
// certificate authority of its own whose certificate caFile() holds, so a
// client that trusts that file (and nothing else) verifies it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// One part of a MIME message, its transfer encoding undone.
struct MimePart {
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;
};

struct ReceivedMail {
    std::string mailFrom;
    std::vector<std::string> recipients;
    std::string user;
    std::string password;
    bool overTls = false;
    std::string data; // as sent, dot-stuffing undone

    // A top-level header (name compared without case, folded lines joined).
    std::string header(const std::string& name) const;
    // The Subject with its RFC 2047 words decoded.
    std::string subject() const;
    // The parts of a multipart message (the whole body as one part when it
    // is not multipart).
    std::vector<MimePart> parts() const;
};

class FakeSmtpServer {
public:
    enum class Mode { StartTls, NoStartTls, Silent, Late };
    static constexpr int kLateAnswerMs = 10'000;

    explicit FakeSmtpServer(Mode mode = Mode::StartTls);
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    int port() const;
    // The certificate file a client trusts to verify this server.
    std::string caFile() const;
    std::vector<ReceivedMail> mails() const;
    // Connections accepted so far.
    int connections() const;

    // Stops listening, ends the open connection and joins the thread; idempotent.
    void stop();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace testing_support
