#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace mz {

// The game's only persistent state: named 32-bit integers.
// A key never written reads as 0. A write is visible to every later read, in this run and
// after a restart; implementations that persist make it durable before write() returns.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    virtual std::int32_t read(const std::string& key) = 0;
    virtual void write(const std::string& key, std::int32_t value) = 0;
    // Raises a counter by one in a single step, so that two copies of the game sharing a store
    // both get counted, and returns its new value. It stops at the largest 32-bit value rather
    // than wrap to a negative count.
    virtual std::int32_t increment(const std::string& key) = 0;
    // True while values this store was meant to keep for later runs are not being kept: its
    // file could not be used, or a write could not be committed. The game tells the player.
    virtual bool savingFailed() const { return false; }
    // The store this one hands its reads and writes on to, for one that only adds to another's
    // work; null for any other.
    virtual KeyValueStore* wrapped() { return nullptr; }
    // Every key it holds with its value, for a dump of the game's state, from a store that lists
    // them itself; nullopt from the others (entriesOf() knows the desktop's).
    virtual std::optional<std::map<std::string, std::int32_t>> allEntries() { return std::nullopt; }
};

}  // namespace mz
