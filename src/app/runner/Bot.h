#pragma once
#include <cstdint>
#include <iosfwd>

namespace mz {

struct BotOptions {
    int games = 1;
    int giri = 4;  // 2, 4 or 6
    std::uint32_t seed = 1;
    float dt = 1.0f / 60.0f;  // frame duration
    // Every choice is the one the table's hint marks (the hint option on, its control pressed as
    // a player presses it); where it marks nothing, the usual rule below.
    bool suggerimenti = false;
    // Every game is a deal the solver has proved winnable at the allowance, as the option that
    // deals only those chooses it.
    bool soloVincibili = false;
};

// Plays whole games on the table through the pointer only, checking the table's invariants every
// frame. Prints one line per game and a summary line (and, with hints, a line of what the hints
// said); returns the process exit status (0, or 1 on a violation or a stuck game).
int runBot(const BotOptions& options, std::ostream& out);

}  // namespace mz
