#pragma once

#include <optional>

// Whether the computer is connected: any network interface that is up and
// running, is not the loopback and carries an address counts.
namespace NetworkState {
bool isOnline();
// Tests fix the answer; std::nullopt asks the system again.
void setOverride(std::optional<bool> online);
} // namespace NetworkState
