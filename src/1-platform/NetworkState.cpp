#include "1-platform/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {
std::optional<bool> overridden;

bool carriesAddress(const ifaddrs* entry)
{
    return entry->ifa_addr &&
           (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
}
} // namespace

// Asked of the system directly: Qt Network would load TLS, Kerberos and proxy
// libraries at every start for this one answer.
bool NetworkState::isOnline()
{
    if (overridden)
        return *overridden;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool online = false;
    for (const ifaddrs* entry = list; entry && !online; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        online = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
                 carriesAddress(entry);
    }
    ::freeifaddrs(list);
    return online;
}

void NetworkState::setOverride(std::optional<bool> online)
{
    overridden = online;
}
