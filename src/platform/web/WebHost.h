#pragma once
#include <string>

#include "platform/Host.h"

namespace mz {

// The system seen from a browser page.
class WebHost final : public Host {
  public:
    LocalTime localTime() override;
    // The browser's own notion of being online (navigator.onLine): whether it has a network,
    // not whether any server answers.
    bool networkReachable() override;
    // Opens http and https addresses in a new tab, the game's page staying where it is;
    // anything else is refused.
    void openAddress(const std::string& address) override;
    // A page cannot close its tab: the page shows that the game is closed instead (WebApp).
    void quit() override { quitAsked_ = true; }

    bool quitAsked() const { return quitAsked_; }

  private:
    bool quitAsked_ = false;
};

}  // namespace mz
