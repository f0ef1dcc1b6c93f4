#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <ostream>
#include <string>

#include "platform/KeyValueStore.h"

namespace mz {

// What a program does with a file named by --store that holds something other than the game's
// settings (that file is never touched either way): a command-line program refuses to run, the
// window plays on without saving, and says so on screen.
enum class ForeignSettings { Refuse, PlayWithoutSaving };

// The store a program plays on, from its --store option: empty for the game's usual file,
// ":memory:" for one that keeps nothing past the run, else the file it names. Anything to say
// about the file goes to `diagnostics`, in one line. Null only when refused.
std::unique_ptr<KeyValueStore> openSettings(const std::string& option, std::ostream& diagnostics,
                                            ForeignSettings foreign);

// A store still being opened on another thread (openSettings, while the window opens): its first
// use waits for it. Used from one thread only; the opened store must not be null.
class StoreBeingOpened final : public KeyValueStore {
  public:
    explicit StoreBeingOpened(std::future<std::unique_ptr<KeyValueStore>> opening)
        : opening_(std::move(opening)) {}
    std::int32_t read(const std::string& key) override { return store().read(key); }
    void write(const std::string& key, std::int32_t value) override { store().write(key, value); }
    std::int32_t increment(const std::string& key) override { return store().increment(key); }
    bool savingFailed() const override { return store().savingFailed(); }
    KeyValueStore* wrapped() override { return &store(); }

  private:
    KeyValueStore& store() const {
        if (!store_) store_ = opening_.get();
        return *store_;
    }
    mutable std::future<std::unique_ptr<KeyValueStore>> opening_;
    mutable std::unique_ptr<KeyValueStore> store_;
};

}  // namespace mz
