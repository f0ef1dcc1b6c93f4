#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "platform/MemoryStore.h"

namespace mz {
namespace {

TEST(MemoryStoreTest, ReadsBackWhatWasWrittenAndZeroForTheRest) {
    MemoryStore store;
    EXPECT_EQ(store.read("Mazzo"), 0);
    store.write("Mazzo", 2);
    store.write("SwitchM", std::numeric_limits<std::int32_t>::min());
    store.write("Mazzo", 1);
    EXPECT_EQ(store.read("Mazzo"), 1);
    EXPECT_EQ(store.read("mazzo"), 0) << "keys are case-sensitive";
    EXPECT_EQ(store.read("SwitchM"), std::numeric_limits<std::int32_t>::min());
    // Reading absent keys must not make them show up in the dump.
    const std::map<std::string, std::int32_t> expected = {
        {"Mazzo", 1}, {"SwitchM", std::numeric_limits<std::int32_t>::min()}};
    EXPECT_EQ(store.entries(), expected);
}

TEST(MemoryStoreTest, StartsFromTheValuesItIsGiven) {
    MemoryStore store({{"GDPR", 1}});
    EXPECT_EQ(store.read("GDPR"), 1);
    store.write("vota", 1);
    EXPECT_EQ(store.entries().size(), 2u);
    EXPECT_FALSE(store.savingFailed()) << "keeping nothing is what it was asked to do";
}

// In place of a settings file that could not be used, it plays the same but owns up.
TEST(MemoryStoreTest, StandingInForAFileSaysNothingIsSaved) {
    const auto store = MemoryStore::standingIn({{"Mazzo", 2}});
    EXPECT_TRUE(store->savingFailed());
    EXPECT_EQ(store->read("Mazzo"), 2);
    EXPECT_EQ(store->increment("partite"), 1);
    EXPECT_EQ(store->entries().size(), 2u);
}

}  // namespace
}  // namespace mz
