/*
 * Writes the address to the log without calling the inner host.
 */
#include "app/runner/ScriptedHost.h"

#include <ostream>

namespace mz {

void ScriptedHost::openAddress(const std::string& address) {
    log_ << "mazzetti: not opening " << address << " (a script is running)\n";
}

}  // namespace mz
