/*
 * Pins down the rules on saved data: the exact key names, how the two sound switches are read, and
 * which counters a difficulty uses. The sound and difficulty tests run tables of cases that reach
 * both int32 limits. The sound functions read the store passed to them, while the difficulty ones
 * work from the integer alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/MemoryStore.h"
#include "settings/Chiavi.h"
#include "settings/Difficolta.h"
#include "settings/RegolaSuono.h"

namespace mz {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Saved data is found by these exact names; a rename would silently reset players' settings.
TEST(ChiaviTest, TheTwelveKeysKeepTheirSpelling) {
    const std::vector<std::string> expected = {"Mazzo",     "SwitchM",   "SwitchS",  "partite",
                                               "partitef",  "partitem",  "partited", "vittorief",
                                               "vittoriem", "vittoried", "GDPR",     "vota"};
    // Copied into std::string so that characters and not pointers are compared; order and count
    // must match as well.
    const std::vector<std::string> actual(chiavi::tutte.begin(), chiavi::tutte.end());
    EXPECT_EQ(actual, expected);
}

// effetti depends on switchS alone and musica on switchM alone; in the table -1, 2 and both int32
// limits mute just as 1 does.
struct SoundCase {
    const char* label;
    std::optional<std::int32_t> switchS;  // nullopt: never written
    std::optional<std::int32_t> switchM;
    bool effetti;
    bool musica;
};

TEST(RegolaSuonoTest, OnlyZeroLetsSoundStart) {
    const SoundCase cases[] = {
        {"fresh install", std::nullopt, std::nullopt, true, true},
        {"both written 0", 0, 0, true, true},
        {"effects off", 1, std::nullopt, false, true},
        {"music off", std::nullopt, 1, true, false},
        {"both off", 1, 1, false, false},
        {"effects 2", 2, 0, false, true},
        {"effects -1", -1, 0, false, true},
        {"music max", 0, kMax, true, false},
        {"music min", 0, kMin, true, false},
    };
    for (const SoundCase& c : cases) {
        // A new store per case keeps a nullopt key truly absent; a shared one would still hold the
        // value of an earlier case.
        MemoryStore store;
        if (c.switchS) store.write(chiavi::SwitchS, *c.switchS);
        if (c.switchM) store.write(chiavi::SwitchM, *c.switchM);
        EXPECT_EQ(effettiAttivi(store), c.effetti) << c.label;
        EXPECT_EQ(musicaAttiva(store), c.musica) << c.label;
    }
}

// The same store is asked again after the writes, so a result cached at the first call would fail.
// Turning effects off also leaves music on until its own switch changes.
TEST(RegolaSuonoTest, EachCheckSeesTheSwitchAsItIsNow) {
    MemoryStore store;
    EXPECT_TRUE(effettiAttivi(store));
    store.write(chiavi::SwitchS, 1);
    EXPECT_FALSE(effettiAttivi(store));
    EXPECT_TRUE(musicaAttiva(store));
    store.write(chiavi::SwitchM, 1);
    EXPECT_FALSE(musicaAttiva(store));
    store.write(chiavi::SwitchS, 0);
    store.write(chiavi::SwitchM, 0);
    EXPECT_TRUE(effettiAttivi(store));
    EXPECT_TRUE(musicaAttiva(store));
}

struct DifficultyCase {
    std::int32_t giri;
    const char* suffix;
    const char* partite;
    const char* vittorie;
};

// Only exactly 2 and 4 have counters of their own; odd neighbours, negatives and the limits fall
// to "f". The suffix also ends both keys: 2 gives "d", hence partited and vittoried.
TEST(DifficoltaTest, RedealAllowanceChoosesTheCounters) {
    const DifficultyCase cases[] = {
        {2, "d", chiavi::partited, chiavi::vittoried},
        {4, "m", chiavi::partitem, chiavi::vittoriem},
        {6, "f", chiavi::partitef, chiavi::vittorief},
        {0, "f", chiavi::partitef, chiavi::vittorief},
        {1, "f", chiavi::partitef, chiavi::vittorief},
        {3, "f", chiavi::partitef, chiavi::vittorief},
        {5, "f", chiavi::partitef, chiavi::vittorief},
        {-2, "f", chiavi::partitef, chiavi::vittorief},
        {-4, "f", chiavi::partitef, chiavi::vittorief},
        {kMax, "f", chiavi::partitef, chiavi::vittorief},
        {kMin, "f", chiavi::partitef, chiavi::vittorief},
    };
    for (const DifficultyCase& c : cases) {
        EXPECT_STREQ(suffissoDifficolta(c.giri), c.suffix) << "giri " << c.giri;
        EXPECT_EQ(chiavePartite(c.giri), c.partite) << "giri " << c.giri;
        EXPECT_EQ(chiaveVittorie(c.giri), c.vittorie) << "giri " << c.giri;
    }
}

}  // namespace
}  // namespace mz
