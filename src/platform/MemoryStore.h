#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "KeyValueStore.h"

namespace mz {

// A store that lives only as long as the process: for tests, and the fallback when the settings
// file cannot be used.
class MemoryStore final : public KeyValueStore {
  public:
    MemoryStore() = default;
    explicit MemoryStore(std::map<std::string, std::int32_t> initial);
    // One that takes the place of a settings file that cannot be used: it says savingFailed().
    static std::unique_ptr<MemoryStore> standingIn(std::map<std::string, std::int32_t> initial);

    std::int32_t read(const std::string& key) override;
    void write(const std::string& key, std::int32_t value) override;
    std::int32_t increment(const std::string& key) override;
    bool savingFailed() const override { return standingIn_; }

    // Every key written so far (reading an absent key adds nothing).
    const std::map<std::string, std::int32_t>& entries() const { return values_; }

  private:
    std::map<std::string, std::int32_t> values_;
    bool standingIn_ = false;
};

}  // namespace mz
