#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/Host.h"

namespace mz {

// The window program's operating system when a script drives it: the real host underneath,
// with the clock and the network fixed when the script asks, so that a script replays the same
// in a window as headless. A script never hands an address to the system (a replay must not
// launch a browser): the address is written to `log` instead.
class ScriptedHost final : public Host {
  public:
    ScriptedHost(Host& inner, std::ostream& log) : inner_(inner), log_(log) {}

    std::optional<LocalTime> clock;  // empty: the real clock
    std::optional<bool> online;      // empty: what the real host says

    LocalTime localTime() override { return clock ? *clock : inner_.localTime(); }
    bool networkReachable() override { return online ? *online : inner_.networkReachable(); }
    void openAddress(const std::string& address) override;
    void quit() override { inner_.quit(); }

  private:
    Host& inner_;
    std::ostream& log_;
};

}  // namespace mz
