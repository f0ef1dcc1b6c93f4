#include "MemoryStore.h"

#include <utility>

namespace mz {

MemoryStore::MemoryStore(std::map<std::string, std::int32_t> initial)
    : values_(std::move(initial)) {}

std::int32_t MemoryStore::read(const std::string& key) {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryStore::write(const std::string& key, std::int32_t value) {
    values_[key] = value;
}

}  // namespace mz
