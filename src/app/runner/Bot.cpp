#include "Bot.h"

#include <ostream>

namespace mz {
// Placeholder until the table exists.
int runBot(const BotOptions&, std::ostream& out) {
    out << "the bot needs the table scene\n";
    return 1;
}
}  // namespace mz
