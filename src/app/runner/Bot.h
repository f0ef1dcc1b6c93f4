#pragma once
#include <cstdint>
#include <iosfwd>

namespace mz {

struct BotOptions {
    int games = 1;
    int giri = 4;  // 2, 4 or 6
    std::uint32_t seed = 1;
    float dt = 1.0f / 60.0f;  // frame duration
};

// Plays whole games on the table through the pointer only, checking the table's invariants every
// frame. Prints one line per game and a summary line; returns the process exit status (0, or 1 on
// a violation or a stuck game).
int runBot(const BotOptions& options, std::ostream& out);

}  // namespace mz
