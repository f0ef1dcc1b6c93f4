#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/StoreCache.h"

namespace mz {

// The page's settings and statistics, in the browser's own database (IndexedDB), one record per
// key, shared by every tab of the page and by the installed app. The page's script
// (web/archivio.js) reads every record before the game starts and runs the transactions; this
// side keeps what the game reads.
// - The game never waits: reads answer from the records as last known with the changes not
//   committed yet on top. Changes go out as one readwrite transaction at a time, which reads each
//   record it changes and writes it, so that a raise lands on whatever another tab committed
//   first and no raise is lost. A transaction that fails (the quota, an abort, an error) sends
//   its changes again with the next; savingFailed() says so meanwhile.
// - What another tab commits is seen at the next read: its message, or a fresh read of every
//   record when the page shows again.
// - When the records could not be read at the start, the run plays without saving, from the
//   defaults, and writes nothing over what may be there.
// - The page's older store (an SQLite file in the browser's storage, which a tab of the older
//   page may still be writing) is brought over at the first start, and whatever it gains later
//   at the next start: counters by as much as they grew, other keys as they stand.
class WebStore final : public KeyValueStore {
  public:
    // `counters`: the keys that only grow, by raises. `diagnostics` must outlive the store.
    WebStore(std::set<std::string> counters, std::ostream& diagnostics);
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    std::int32_t read(const std::string& key) override { return cache_.read(key); }
    void write(const std::string& key, std::int32_t value) override;
    std::int32_t increment(const std::string& key) override;
    bool savingFailed() const override;
    std::optional<std::map<std::string, std::int32_t>> allEntries() override;

    // From the page's script: a record as committed (read at the start, left by this store's
    // transaction, committed by another tab, or read again); the transaction on its way ended;
    // time to try again; at the start, a value of the older store as last brought over.
    void seen(const std::string& key, std::int32_t value, std::int64_t version);
    void transactionEnded(bool committed);
    void commitNext();
    void broughtBefore(const std::string& key, std::int32_t value);
    // Every change so far committed.
    bool saved() const { return usable_ && !cache_.pending(); }

  private:
    void bringOverOlderStore();

    std::set<std::string> counters_;
    std::ostream& diagnostics_;
    StoreCache cache_;
    std::map<std::string, std::int32_t> broughtBefore_;  // at the start only
    bool usable_ = false;                                // the records were read at the start
    bool failing_ = false;                               // the last transaction did not commit
};

}  // namespace mz
