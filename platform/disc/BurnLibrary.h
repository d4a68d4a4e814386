#pragma once
// The two disc libraries (libburn for drives, libisofs for ISO 9660 file
// systems), started once for the process while any engine uses them, with
// their messages kept for the engine instead of printed.

#include <vector>

#include <QString>

namespace plat::disc {

struct LibraryMessage {
    int code = 0;
    QString severity; // "SORRY", "FAILURE", "FATAL", ...
    QString text;
    int osErrno = 0;
};

class BurnLibrary {
public:
    // Starts the libraries on the first call; false when they cannot start.
    static bool acquire();
    // The last release ends them.
    static void release();

    // The messages the libraries queued since the last call, oldest first
    // (only problems: "SORRY" and worse).
    static std::vector<LibraryMessage> takeDriveMessages();
    static std::vector<LibraryMessage> takeImageMessages();
};

// The last of the messages that reads as an error ("FAILURE" and worse,
// else the last one); an empty text when there is none.
QString lastProblem(const std::vector<LibraryMessage>& messages);

} // namespace plat::disc
