#include "SdlHost.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <ctime>
#include <iostream>

namespace mz {

LocalTime SdlHost::localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!localtime_r(&now, &parts)) return {};
    return {parts.tm_hour, parts.tm_min};
}

bool anyReachableInterface(const ifaddrs* list) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        if ((flags & IFF_LOOPBACK) != 0) continue;
        if ((flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0) return true;
    }
    return false;
}

bool SdlHost::networkReachable() {
#ifdef __EMSCRIPTEN__
    // A page cannot list the machine's interfaces (and musl's way of asking would pull the
    // socket emulation into it); there the page's own host asks the browser (platform/web).
    return false;
#endif
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    const bool reachable = anyReachableInterface(list);
    freeifaddrs(list);
    return reachable;
}

bool isWebAddress(std::string_view address) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (address.size() <= prefix.size()) return false;  // a bare scheme is no address
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

void SdlHost::openAddress(const std::string& address) {
    // Only web pages: the game never has a reason to hand the system a file or a program.
    if (!isWebAddress(address)) {
        std::cerr << "mazzetti: refusing to open \"" << address
                  << "\" (not an http or https address)\n";
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0)
        std::cerr << "mazzetti: could not open " << address << ": " << SDL_GetError() << "\n";
}

}  // namespace mz
