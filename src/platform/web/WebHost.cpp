/*
 * Answers the engine's questions about the system from inside a browser page. The clock comes from
 * the C library, while the network state and new tabs go through two small JavaScript functions.
 * An address is checked before it is handed to the page's script.
 */
#include "WebHost.h"

#include <emscripten.h>

#include <ctime>
#include <iostream>

#include "platform/sdl/SdlHost.h"

namespace mz {

namespace {
EM_JS(int, mz_web_online, (), { return navigator.onLine ? 1 : 0; });
// noopener: the new tab cannot reach back into the game's page.
EM_JS(void, mz_web_open, (const char* address),
      { window.open(UTF8ToString(address), "_blank", "noopener"); });
}  // namespace

LocalTime WebHost::localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // A time that cannot be converted gives a value-initialised LocalTime.
    if (!localtime_r(&now, &parts)) return {};
    return {parts.tm_hour, parts.tm_min};
}

bool WebHost::networkReachable() {
    return mz_web_online() != 0;
}

void WebHost::openAddress(const std::string& address) {
    if (!isWebAddress(address)) {
        std::cerr << "mazzetti: refusing to open \"" << address
                  << "\" (not an http or https address)\n";
        return;
    }
    mz_web_open(address.c_str());
}

}  // namespace mz
