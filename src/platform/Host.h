#pragma once
#include <string>

namespace mz {

struct LocalTime {
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
};

// What the engine asks of the operating system; each backend provides one.
class Host {
  public:
    virtual ~Host() = default;
    virtual LocalTime localTime() = 0;
    virtual bool networkReachable() = 0;
    // Only called with the game's own addresses (build settings).
    virtual void openAddress(const std::string& address) = 0;
    // The app asked to quit; the backend ends its loop after the current frame.
    virtual void quit() = 0;
};

}  // namespace mz
