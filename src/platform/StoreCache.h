#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "PendingChange.h"

namespace mz {

// What the game reads from a store whose commits finish later, in the background (the page's,
// over the browser's database): the values last known committed, under the changes not committed
// yet. Reads and changes answer at once; the changes go out in batches, one batch on its way at a
// time, and a batch that fails is merged back under the changes made since, to go with the next.
// Values committed elsewhere (another tab) come in with a version, the number of commits of that
// key so far, so that news arriving out of order never puts an older value back.
class StoreCache {
  public:
    struct Committed {
        std::int32_t value = 0;
        std::int64_t version = 0;
        bool operator==(const Committed&) const = default;
    };
    using Changes = std::map<std::string, PendingChange>;
    struct Batch {
        // Changes brought in from elsewhere (an older store), to be committed before `changes`
        // and only if no one did so first: the storage decides, in the batch's own transaction.
        Changes brought;
        Changes changes;
    };

    // What the storage held when the game started.
    explicit StoreCache(std::map<std::string, Committed> committed = {});

    std::int32_t read(const std::string& key) const;
    void write(const std::string& key, std::int32_t value);
    // Counted as a raise to apply to whatever the storage holds when the batch commits.
    std::int32_t increment(const std::string& key);

    // Changes to bring in with the next batch, beneath every change the game makes.
    void bringIn(Changes changes);

    // The next batch to commit, when one is due and none is on its way.
    std::optional<Batch> takeBatch();
    // The batch on its way committed; `now` holds the values it left (at least every key it
    // changed), and everything that the storage already held before it.
    void batchCommitted(const std::map<std::string, Committed>& now);
    // The batch on its way did not commit: its changes wait for the next one.
    void batchFailed();
    // A value committed elsewhere, or read again; taken when newer than the one known.
    void seen(const std::string& key, const Committed& committed);

    // Changes not committed yet (on their way or waiting).
    bool pending() const;
    bool batchOnItsWay() const { return onItsWay_; }
    // Every key with a value: committed, or changed since.
    std::map<std::string, std::int32_t> entries() const;

  private:
    std::map<std::string, Committed> committed_;
    Changes brought_;  // waiting or on their way, until a batch commits
    Changes sent_;     // the game's changes on their way
    Changes waiting_;  // the game's changes made since
    bool onItsWay_ = false;
};

// How an older store's values changed between two looks at them (`before` the one last brought
// over, `now`), as changes to bring in: a counter (a key in `counters`) raised by as much as it
// grew, never lowered; any other key written as it stands now. Keys never written count as 0.
StoreCache::Changes changesBetween(const std::map<std::string, std::int32_t>& before,
                                   const std::map<std::string, std::int32_t>& now,
                                   const std::set<std::string>& counters);

}  // namespace mz
