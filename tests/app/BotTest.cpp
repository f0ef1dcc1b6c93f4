#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/runner/Bot.h"

namespace mz {
namespace {

// Whole games through the pointer, with frames as short as a window steps and as long as the
// runner takes: every game is won or lost, with no broken rule and no stuck game. Each wait of
// the table lasts at least one frame, so long frames make a game long in seconds, not stuck.
TEST(BotTest, EveryFrameLengthPlaysGamesToTheirEnd) {
    for (float dt : {1.0f / 60, 1.0f, 3.0f, 10.0f}) {
        std::ostringstream out;
        const int esito = runBot({3, 4, 4242, dt}, out);
        EXPECT_EQ(esito, 0) << "frames of " << dt << " s:\n" << out.str();
        EXPECT_EQ(out.str().find("stuck"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("violations 0 "), std::string::npos) << out.str();
    }
}

}  // namespace
}  // namespace mz

namespace mz {
namespace {

// With --hints every choice is the table's hint, pressed as a player presses it: from deals that
// can be won (all of them at 6 redeals, nearly all at 4) every game is won.
TEST(BotTest, HintsFollowedWinEveryGame) {
    for (int giri : {6, 4}) {
        std::ostringstream out;
        BotOptions o;
        o.games = 4;
        o.giri = giri;
        o.seed = 77;
        o.dt = 1.0f / 30;
        o.suggerimenti = true;
        EXPECT_EQ(runBot(o, out), 0) << out.str();
        EXPECT_NE(out.str().find("games 4 won 4 lost 0 violations 0 "), std::string::npos)
            << out.str();
        EXPECT_NE(out.str().find("hints marked "), std::string::npos) << out.str();
    }
}

}  // namespace
}  // namespace mz

namespace mz {
namespace {

// With --winnable-only the bot is dealt only deals proved winnable; with the hints as well, it
// wins every one, at the hardest allowance too.
TEST(BotTest, WinnableDealsFollowedByTheHintsAreAllWon) {
    std::ostringstream out;
    BotOptions o;
    o.games = 3;
    o.giri = 2;
    o.seed = 5;
    o.dt = 1.0f / 30;
    o.suggerimenti = true;
    o.soloVincibili = true;
    EXPECT_EQ(runBot(o, out), 0) << out.str();
    EXPECT_NE(out.str().find("games 3 won 3 lost 0 violations 0 "), std::string::npos) << out.str();
}

}  // namespace
}  // namespace mz
