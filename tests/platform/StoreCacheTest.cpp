#include "platform/StoreCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace mz {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
using Values = std::map<std::string, std::int32_t>;

// The shared storage as the browser's database would treat a batch: in one transaction, what is
// brought in first (unless someone brought it already), then each change on the record as it is
// at that moment, each commit of a key counting one more version. Answers every record.
struct Storage {
    std::map<std::string, StoreCache::Committed> records;
    bool broughtIn = false;

    std::map<std::string, StoreCache::Committed> commit(const StoreCache::Batch& batch) {
        if (!broughtIn) {
            apply(batch.brought);
            broughtIn = true;
        }
        apply(batch.changes);
        return records;
    }
    void apply(const StoreCache::Changes& changes) {
        for (const auto& [key, change] : changes) {
            StoreCache::Committed& record = records[key];
            record.value = change.applyTo(record.value);
            ++record.version;
        }
    }
    Values values() const {
        Values all;
        for (const auto& [key, record] : records) all[key] = record.value;
        return all;
    }
};

// Sends the cache's next batch to the storage and hands the answer back, telling `other` (another
// tab) what was committed, as the page's message does; false when no batch was due.
bool commitNext(StoreCache& cache, Storage& storage, StoreCache* other = nullptr) {
    const auto batch = cache.takeBatch();
    if (!batch) return false;
    const auto now = storage.commit(*batch);
    cache.batchCommitted(now);
    if (other)
        for (const auto& [key, committed] : now) other->seen(key, committed);
    return true;
}

TEST(StoreCacheTest, ReadsAnswerAtOnceFromWhatIsCommittedAndWhatIsNot) {
    StoreCache cache({{"partite", {20, 3}}, {"Mazzo", {2, 1}}});
    EXPECT_EQ(cache.read("partite"), 20);
    EXPECT_EQ(cache.read("GDPR"), 0) << "a key never written";
    EXPECT_EQ(cache.increment("partite"), 21);
    cache.write("Mazzo", 1);
    cache.write("GDPR", 1);
    EXPECT_EQ(cache.read("Mazzo"), 1);
    EXPECT_TRUE(cache.pending());
    EXPECT_EQ(cache.entries(), (Values{{"GDPR", 1}, {"Mazzo", 1}, {"partite", 21}}));

    // Another tab committed meanwhile: its value, with the raise still to make on top.
    cache.seen("partite", {25, 4});
    EXPECT_EQ(cache.read("partite"), 26);
    cache.seen("partite", {24, 2});
    EXPECT_EQ(cache.read("partite"), 26) << "older news changes nothing";
    cache.seen("Mazzo", {0, 5});
    EXPECT_EQ(cache.read("Mazzo"), 1) << "the value written here is still to commit";
}

// One batch on its way at a time; what the game does meanwhile waits for the next, and a batch
// that fails goes again with it, in the order the game made the changes.
TEST(StoreCacheTest, FailedBatchesGoAgainBeneathTheChangesMadeSince) {
    StoreCache cache({{"partite", {10, 1}}, {"vittoried", {kMax - 1, 1}}});
    cache.increment("partite");
    cache.increment("partite");
    cache.write("Mazzo", 2);
    cache.increment("SwitchS");
    cache.increment("vittoried");
    const auto first = cache.takeBatch();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->changes.at("partite").raises, 2) << "raises go as raises";
    EXPECT_FALSE(first->changes.at("partite").written);
    EXPECT_FALSE(cache.takeBatch()) << "one batch at a time";

    cache.increment("partite");
    cache.write("SwitchS", 0);
    cache.increment("Mazzo");
    cache.increment("vittoried");
    EXPECT_EQ(cache.read("partite"), 13);
    EXPECT_EQ(cache.read("vittoried"), kMax) << "stops at the top";
    cache.batchFailed();
    EXPECT_TRUE(cache.pending());
    EXPECT_EQ(cache.entries(),
              (Values{{"Mazzo", 3}, {"SwitchS", 0}, {"partite", 13}, {"vittoried", kMax}}))
        << "nothing the game sees changes with the failure";

    const auto again = cache.takeBatch();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->changes.at("partite").raises, 3);
    EXPECT_EQ(again->changes.at("Mazzo").written, 2) << "a value written, then raised";
    EXPECT_EQ(again->changes.at("Mazzo").raises, 1);
    EXPECT_EQ(again->changes.at("SwitchS").written, 0) << "a raise, then a value written";
    EXPECT_EQ(again->changes.at("SwitchS").raises, 0);
    cache.batchCommitted(
        {{"partite", {13, 2}}, {"Mazzo", {3, 1}}, {"SwitchS", {0, 1}}, {"vittoried", {kMax, 2}}});
    EXPECT_FALSE(cache.pending());
    EXPECT_FALSE(cache.takeBatch());
    EXPECT_EQ(cache.read("partite"), 13);
}

// Two tabs on one storage, their batches crossing and now and then failing: a tab's raises land on
// what the other committed, so no raise is lost, whichever commits first.
TEST(StoreCacheTest, TwoTabsRaisingAtOnceLoseNoRaise) {
    Storage storage;
    StoreCache first, second;
    for (int i = 0; i < 50; ++i) {
        first.increment("partite");
        second.increment("partite");
        if (i % 3 == 0) commitNext(first, storage, &second);
        if (i % 7 == 0) commitNext(second, storage, &first);
        if (i % 5 == 0 && second.takeBatch()) second.batchFailed();
    }
    EXPECT_LT(storage.values()["partite"], 100);
    while (commitNext(first, storage, &second) || commitNext(second, storage, &first)) {
    }
    EXPECT_EQ(storage.values(), (Values{{"partite", 100}}));
    EXPECT_EQ(first.read("partite"), 100);
    EXPECT_EQ(second.read("partite"), 100);
}

// What an older store brought in lies beneath the game's own changes and goes with the first
// batch; when another tab brought it first, the storage leaves it out and the tab reads what the
// storage holds.
TEST(StoreCacheTest, WhatIsBroughtInGoesWithTheFirstBatchAndOnlyOnce) {
    Storage storage;
    StoreCache first, second;
    for (StoreCache* tab : {&first, &second}) {
        StoreCache::Changes old;
        old["partite"].raises = 20;
        old["GDPR"].written = 1;
        tab->bringIn(old);
    }
    EXPECT_EQ(first.read("partite"), 20);
    EXPECT_EQ(first.increment("partite"), 21);
    first.write("GDPR", 0);
    EXPECT_EQ(first.read("GDPR"), 0) << "the game's change over what was brought";

    ASSERT_TRUE(second.takeBatch());
    second.batchFailed();
    EXPECT_EQ(second.read("GDPR"), 1) << "still there after a failure";
    commitNext(first, storage, &second);
    EXPECT_EQ(storage.values(), (Values{{"GDPR", 0}, {"partite", 21}}));
    second.increment("partite");
    commitNext(second, storage, &first);
    EXPECT_EQ(storage.values(), (Values{{"GDPR", 0}, {"partite", 22}})) << "brought in once";
    EXPECT_FALSE(second.pending());
    EXPECT_EQ(second.read("partite"), 22);
    EXPECT_EQ(first.read("partite"), 22);
}

struct BetweenCase {
    const char* what;
    Values before, now;
    std::map<std::string, std::int64_t> raised;  // the counters' raises
    Values written;                              // the others' values
};

TEST(ChangesBetweenTest, CountersGrowByTheirDifferenceAndTheRestTakeTheirValue) {
    const std::set<std::string> counters = {"partite", "vittoried"};
    const BetweenCase cases[] = {
        {"first look",
         {},
         {{"partite", 7}, {"Mazzo", 2}, {"GDPR", 0}},
         {{"partite", 7}},
         {{"Mazzo", 2}}},
        {"nothing changed", {{"partite", 7}, {"Mazzo", 2}}, {{"partite", 7}, {"Mazzo", 2}}, {}, {}},
        {"grown and changed",
         {{"partite", 7}, {"Mazzo", 2}, {"SwitchS", 1}},
         {{"partite", 10}, {"vittoried", 1}, {"Mazzo", 0}, {"SwitchS", 1}, {"GDPR", 1}},
         {{"partite", 3}, {"vittoried", 1}},
         {{"Mazzo", 0}, {"GDPR", 1}}},
        {"a counter that went down is not lowered", {{"partite", 9}}, {{"partite", 4}}, {}, {}},
        {"a key gone counts as 0", {{"Mazzo", 1}}, {}, {}, {{"Mazzo", 0}}},
        {"at the edges", {{"partite", -5}}, {{"partite", kMax}}, {{"partite", kMax + 5LL}}, {}},
    };
    for (const BetweenCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::int64_t> raised;
        Values written;
        for (const auto& [key, change] : changesBetween(c.before, c.now, counters)) {
            if (change.written) {
                written[key] = *change.written;
                EXPECT_EQ(change.raises, 0) << key;
            } else {
                raised[key] = change.raises;
            }
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(written, c.written);
    }
}

}  // namespace
}  // namespace mz
