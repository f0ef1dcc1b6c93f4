#pragma once
#include <cstdint>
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
};

}  // namespace mz
