/*
 * Reports whether a network interface other than loopback is up, running and has an address.
 * Nothing is sent, so true does not prove that the internet can be reached.
 */
#include "platform/NetworkState.h"

#include <QNetworkInterface>

namespace {
std::optional<bool> overridden;
}

bool NetworkState::isOnline()
{
    // A set override wins even when it holds false; std::nullopt brings the real check back.
    if (overridden)
        return *overridden;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}

void NetworkState::setOverride(std::optional<bool> online)
{
    overridden = online;
}
