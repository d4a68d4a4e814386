#pragma once
// One running copy of a program per user data folder. The first copy holds
// a lock that ends with its process (flock on a file in the folder; what
// is at the file's name when it is no regular file of its own, a link, a
// FIFO or a folder, is moved aside beside it, never followed) and
// listens on a local socket in a private folder of the user (mode 0700); a
// later copy finds the lock taken, hands its message (what it was started
// for) to the first copy over that socket and learns whether it was taken,
// or refused for a cause of its own. Where the private folder cannot be
// used (another user's, a link, a file), the first copy does not listen,
// and a later copy is told why rather than waiting for an answer.
//
// Only the same user is heard, both ways (the peer's uid is checked). What
// the first copy reads is bounded in size and in time, and read on a thread
// of its own, which says at once that the message is in hand: a copy that
// is hung (or stopped) is told apart from one that has it by that word. The
// answer follows from the user-interface thread when the program has taken
// the message in, however long that takes; a first copy that ends first
// closes the connection, and the later copy hears that it was not taken.
//
// A later copy's wait is measured by the window layer's clock (Timers.h),
// which tests may replace.
//
//     switch (plat::claimSingleInstance({plat::userDataFolder(), "vidlark"}, message, onMessage)) ...

#include <functional>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QString>

namespace plat {

struct SingleInstanceOptions {
    // The folder one copy at a time may use: its lock file "<name>.lock",
    // and the key of the socket.
    QString folder;
    QString name = QStringLiteral("instance");
    // How long a later copy tries to hand its message over until the first
    // copy says it has it, retries included (the first copy may be starting
    // and not listen yet), before it gives up. The answer that follows is
    // waited for as long as the first copy keeps the connection.
    int answerTimeoutMs = 5000;
    // How long the first copy waits for the bytes of a message.
    int readTimeoutMs = 2000;
    // The longest message (a longer one is not taken).
    int maxMessageBytes = 64 * 1024;
};

enum class SingleInstanceRole {
    First,      // this copy holds the lock: later copies' messages reach it
    HandedOver, // another copy holds it and took the message
    NoAnswer,   // another copy holds it and did not say in time that it has the message
    // Another copy holds it and had the message, but did not take it in:
    // it ended, or was ending, first.
    NotTaken,
    // Another copy holds it and had the message, and could not take it in
    // for a cause of the message's own (it told its user why).
    Refused,
    // Another copy holds it, and the private folder where copies meet
    // cannot be used (singleInstanceFolderFault says why): that copy could
    // not listen there, nor can this one reach it.
    Unreachable,
    // The lock could not be made (the folder is unusable, or what holds the
    // lock's name cannot be moved aside): nothing keeps other copies out.
    Alone,
};

// What a later copy hears of its message: HandedOver, NotTaken or Refused.
enum class SingleInstanceAnswer { Taken, NotTaken, Refused };

// The answer a later copy waits for: given once, from any thread (the
// calls after the first change nothing). A reply dropped without an
// answer (every copy of it gone, or the process ended) tells that copy its
// message was not taken.
class SingleInstanceReply {
public:
    void operator()(SingleInstanceAnswer answer) const noexcept;
    void operator()(bool taken) const noexcept { (*this)(taken ? SingleInstanceAnswer::Taken : SingleInstanceAnswer::NotTaken); }

private:
    struct Connection;
    friend struct SingleInstanceListener;
    explicit SingleInstanceReply(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}
    std::shared_ptr<Connection> m_connection;
};

// Runs on the user-interface thread with a later copy's message, which that
// copy was told is in hand. `reply` says whether it was taken: at once, or
// later when the program can take it in (that copy waits meanwhile).
using SingleInstanceHandler = std::function<void(const QByteArray& message, const SingleInstanceReply& reply)>;

// Claims the folder for this process. The first copy keeps the lock and the
// socket until it ends; `onMessage` is called for each message in hand.
// A later copy hands `message` over and returns how that went.
SingleInstanceRole claimSingleInstance(const SingleInstanceOptions& options, const QByteArray& message, SingleInstanceHandler onMessage);

// Where the socket of a folder lives (a path of any length: it is reached
// through its folder); empty when the private folder cannot be made or
// held (someone else owns it, or it is not a folder).
QString singleInstanceSocketPath(const SingleInstanceOptions& options);

// Why the user's private folder of sockets cannot be used.
struct SingleInstanceFolderFault {
    enum class Kind {
        None,       // it can
        OtherUsers, // a folder of another user's
        Link,       // a symbolic link, which is never followed
        NotAFolder, // a file, or anything else but a folder
        Unusable,   // it could not be made or opened: `error`
    };
    Kind kind = Kind::None;
    QString folder;
    int error = 0;
};
SingleInstanceFolderFault singleInstanceFolderFault(const SingleInstanceOptions& options);

} // namespace plat
