#pragma once
// Stand-ins for what can fail under the game: a sound device that could not be opened, and a
// store that cannot save. The notices over every screen are what they make show.
#include <cstdint>
#include <string>

#include "platform/Audio.h"
#include "platform/KeyValueStore.h"
#include "platform/MemoryStore.h"

namespace mz::test {

// Plays nothing, as the window's device does when none could be opened (while `muto`).
class AudioMuto final : public AudioDevice {
  public:
    void play(int, const AudioClip*, bool, float) override {}
    void stop(int) override {}
    bool isPlaying(int) const override { return false; }
    bool silent() const override { return muto; }
    bool muto = true;
};

// Keeps its values, but says that it cannot save them (while `guasto`).
class StoreGuasto final : public KeyValueStore {
  public:
    std::int32_t read(const std::string& k) override { return valori.read(k); }
    void write(const std::string& k, std::int32_t v) override { valori.write(k, v); }
    std::int32_t increment(const std::string& k) override { return valori.increment(k); }
    bool savingFailed() const override { return guasto; }
    MemoryStore valori;
    bool guasto = true;
};

}  // namespace mz::test
