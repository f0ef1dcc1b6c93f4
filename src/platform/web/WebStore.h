#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KeyValueStore.h"

namespace mz {

// The page's settings and statistics: the desktop's SQLite store, in a folder of the page's own
// file system that the page fills from the browser's IndexedDB before the game starts. After
// each write the folder is copied back to IndexedDB: one copy at a time, a copy asked for while
// one is under way starting when that one has ended, so that writes reach IndexedDB in order and
// none is lost to two copies crossing. A copy that fails counts as a value not saved.
class WebStore final : public KeyValueStore {
  public:
    explicit WebStore(std::unique_ptr<KeyValueStore> inner) : inner_(std::move(inner)) {}

    std::int32_t read(const std::string& key) override { return inner_->read(key); }
    void write(const std::string& key, std::int32_t value) override;
    std::int32_t increment(const std::string& key) override;
    bool savingFailed() const override;
    KeyValueStore* wrapped() override { return inner_.get(); }

  private:
    std::unique_ptr<KeyValueStore> inner_;
};

}  // namespace mz
