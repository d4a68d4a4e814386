/*
 * Counts the users of libburn and libisofs, starts both for the first and ends both with the last,
 * under one mutex. While they run, their messages wait in queues that the take functions empty
 * into plain records, from which lastProblem picks the text to show.
 */
#include "platform/disc/BurnLibrary.h"

#include <cstdint>
#include <mutex>
#include <sys/types.h>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

namespace plat::disc {

namespace {

std::mutex g_libraryMutex;
int g_users = 0;

bool isFailureSeverity(const QString& severity)
{
    return severity == QLatin1String("FAILURE") || severity == QLatin1String("FATAL") || severity == QLatin1String("ABORT");
}

} // namespace

bool BurnLibrary::acquire()
{
    std::lock_guard lock(g_libraryMutex);
    // The count rises only after both libraries have started, so a failed acquire leaves it at
    // zero and must not be paired with a release.
    if (g_users == 0) {
        if (!burn_initialize())
            return false;
        if (iso_init() < 0) {
            // Ends libburn again, so that a failure leaves neither library running and the next
            // acquire starts afresh.
            burn_finish();
            return false;
        }
        // Problems are queued for the engine, nothing goes to standard error.
        burn_msgs_set_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"), const_cast<char*>("vidlark"));
        iso_set_msgs_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"), const_cast<char*>("vidlark"));
        // File names reach the libraries as UTF-8 whatever the locale says.
        iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
    }
    ++g_users;
    return true;
}

void BurnLibrary::release()
{
    std::lock_guard lock(g_libraryMutex);
    // A release without a matching acquire is ignored, which keeps the count from going negative.
    if (g_users <= 0)
        return;
    if (--g_users == 0) {
        iso_finish();
        burn_finish();
    }
}

std::vector<LibraryMessage> BurnLibrary::takeDriveMessages()
{
    std::vector<LibraryMessage> out;
    // Stops at an empty queue or an error; the bound of 1000 keeps a steady flow of messages from
    // holding the caller, and the rest waits for the next call.
    for (int i = 0; i < 1000; ++i) {
        int code = 0;
        int osErrno = 0;
        char text[BURN_MSGS_MESSAGE_LEN] = {};
        char severity[80] = {};
        if (burn_msgs_obtain(const_cast<char*>("SORRY"), &code, text, &osErrno, severity) <= 0)
            break;
        out.push_back({code, QString::fromLatin1(severity), QString::fromUtf8(text).trimmed(), osErrno});
    }
    return out;
}

std::vector<LibraryMessage> BurnLibrary::takeImageMessages()
{
    std::vector<LibraryMessage> out;
    for (int i = 0; i < 1000; ++i) {
        int code = 0;
        int imageId = 0;
        char text[4096] = {};
        char severity[80] = {};
        if (iso_obtain_msgs(const_cast<char*>("SORRY"), &code, &imageId, text, severity) <= 0)
            break;
        // libisofs reports an image id where libburn gives a system error number, so osErrno is
        // always 0 here.
        out.push_back({code, QString::fromLatin1(severity), QString::fromUtf8(text).trimmed(), 0});
    }
    return out;
}

QString lastProblem(const std::vector<LibraryMessage>& messages)
{
    // Searches from the newest back: after FAILURE "a" and then SORRY "b" the answer is "a", while
    // SORRY messages alone give the text of the last one, even if empty.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (isFailureSeverity(it->severity) && !it->text.isEmpty())
            return it->text;
    }
    return messages.empty() ? QString() : messages.back().text;
}

} // namespace plat::disc
