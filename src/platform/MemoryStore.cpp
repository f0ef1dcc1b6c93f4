/*
 * Keeps named integers in a map in memory, with standingIn() setting the flag that savingFailed()
 * reports.
 */
#include "MemoryStore.h"

#include <limits>
#include <utility>

namespace mz {

MemoryStore::MemoryStore(std::map<std::string, std::int32_t> initial)
    : values_(std::move(initial)) {}

std::unique_ptr<MemoryStore> MemoryStore::standingIn(std::map<std::string, std::int32_t> initial) {
    auto store = std::make_unique<MemoryStore>(std::move(initial));
    store->standingIn_ = true;
    return store;
}

std::int32_t MemoryStore::read(const std::string& key) {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryStore::write(const std::string& key, std::int32_t value) {
    values_[key] = value;
}

std::int32_t MemoryStore::increment(const std::string& key) {
    // An absent key is inserted as 0, so its first increment returns 1.
    std::int32_t& value = values_[key];
    if (value != std::numeric_limits<std::int32_t>::max()) ++value;
    return value;
}

}  // namespace mz
