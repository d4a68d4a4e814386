/*
 * Judges by effective identity: root passes at once, otherwise the process's group ids are
 * compared with those of the named groups.
 */
#include "vellumark/util/modAdmin.h"

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace vellumark::modAdmin {

bool IsUserAdmin()
{
    if (::geteuid() == 0)
        return true;
    std::vector<gid_t> groups;
    // A size of 0 only asks for the count.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        groups.resize(size_t(count));
        const int got = ::getgroups(count, groups.data());
        groups.resize(got > 0 ? size_t(got) : 0);
    }
    // getgroups may leave out the effective group, so it is added here.
    groups.push_back(::getegid());
    for (const char* adminGroup : {"sudo", "wheel"}) {
        struct group entry {};
        struct group* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getgrnam_r(adminGroup, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
            continue;
        for (gid_t g : groups)
            if (g == found->gr_gid)
                return true;
    }
    return false;
}

} // namespace vellumark::modAdmin
