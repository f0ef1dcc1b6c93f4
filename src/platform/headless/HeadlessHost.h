#pragma once
#include <map>

#include "platform/Audio.h"
#include "platform/Host.h"

namespace mz {

// The operating system as a test or script sets it: a fixed clock, reachability on demand.
// What the game asks of it (addresses, quitting) is recorded by the engine's events.
class HeadlessHost final : public Host {
  public:
    LocalTime clock;
    bool online = true;
    bool quitAsked = false;

    LocalTime localTime() override { return clock; }
    bool networkReachable() override { return online; }
    void openAddress(const std::string&) override {}
    void quit() override { quitAsked = true; }
};

// Sound without a sound card: a source plays for its clip's length in game time (forever when
// looping; an unknown clip counts as a one-frame blip).
class HeadlessAudio final : public AudioDevice {
  public:
    void play(int sourceId, const AudioClip* clip, bool loop, float volume) override;
    void stop(int sourceId) override { playing_.erase(sourceId); }
    bool isPlaying(int sourceId) const override;
    // Time passes; sounds that have ended are forgotten.
    void advance(double seconds) override;
    // Sounds still held: those playing, and any that ended since time last passed.
    size_t voices() const { return playing_.size(); }

  private:
    struct Voice {
        double endsAt;
        bool loop;
    };
    std::map<int, Voice> playing_;
    double now_ = 0;
};

}  // namespace mz
