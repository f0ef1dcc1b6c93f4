#pragma once
#include <string>
#include <string_view>

#include "platform/Host.h"

struct ifaddrs;

namespace mz {

// The operating system seen from the window program.
class SdlHost final : public Host {
  public:
    LocalTime localTime() override;
    // Whether some interface other than loopback is up and running with an IP address. Only
    // asks the OS: nothing is sent, so it says "a network is there", not "the internet answers".
    bool networkReachable() override;
    // Opens http and https addresses in the system's browser; anything else is refused.
    void openAddress(const std::string& address) override;
    void quit() override { quitAsked_ = true; }

    bool quitAsked() const { return quitAsked_; }

  private:
    bool quitAsked_ = false;
};

// An http:// or https:// address with something after the scheme (scheme in any case).
bool isWebAddress(std::string_view address);
// The rule of networkReachable over a getifaddrs() list.
bool anyReachableInterface(const ifaddrs* list);

}  // namespace mz
