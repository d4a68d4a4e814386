#pragma once
// One running copy of a program per user data folder. The first copy holds
// a lock that ends with its process (flock on a file in the folder; what
// is at the file's name when it is no regular file of its own, a link, a
// FIFO or a folder, is moved aside beside it, never followed) and
// listens on a local socket in a private folder of the user (mode 0700); a
// later copy finds the lock taken, hands its message (what it was started
// for) to the first copy over that socket and learns whether it was taken.
//
// Only the same user is heard, both ways (the peer's uid is checked). What
// the first copy reads is bounded in size and in time, and read on a thread
// of its own; the answer comes from its user-interface thread, so a copy
// that is starting or hung is told apart from one that took the message.
//
//     switch (plat::claimSingleInstance({plat::userDataFolder(), "vidlark"}, message, onMessage)) ...

#include <functional>

#include <QByteArray>
#include <QString>

namespace plat {

struct SingleInstanceOptions {
    // The folder one copy at a time may use: its lock file "<name>.lock",
    // and the key of the socket.
    QString folder;
    QString name = QStringLiteral("instance");
    // How long a later copy tries to hand its message over, retries
    // included, before it gives up.
    int answerTimeoutMs = 5000;
    // How long the first copy waits for the bytes of a message.
    int readTimeoutMs = 2000;
    // The longest message (a longer one is not taken).
    int maxMessageBytes = 64 * 1024;
};

enum class SingleInstanceRole {
    First,      // this copy holds the lock: later copies' messages reach it
    HandedOver, // another copy holds it and took the message
    NoAnswer,   // another copy holds it and did not take the message in time
    // The lock could not be made (the folder is unusable, or what holds the
    // lock's name cannot be moved aside): nothing keeps other copies out.
    Alone,
};

// Runs on the user-interface thread with a later copy's message: true when
// it is taken (that copy then ends), false when not now (that copy asks
// again until its time is up). It must answer at once: work it starts goes
// through the message loop (PostTask).
using SingleInstanceHandler = std::function<bool(const QByteArray& message)>;

// Claims the folder for this process. The first copy keeps the lock and the
// socket until it ends; `onMessage` is called for each message taken.
// A later copy hands `message` over and returns how that went.
SingleInstanceRole claimSingleInstance(const SingleInstanceOptions& options, const QByteArray& message, SingleInstanceHandler onMessage);

// Where the socket of a folder lives (a path of any length: it is reached
// through its folder); empty when the private folder cannot be made or
// held (someone else owns it, or it is not a folder).
QString singleInstanceSocketPath(const SingleInstanceOptions& options);

} // namespace plat
