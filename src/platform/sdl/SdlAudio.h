#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace mz {

// Sound through SDL2_mixer: one mixer channel per playing source, from a fixed pool. A clip held
// whole is played from its own samples; a streamed clip's channel plays silence, into which an
// effect writes the stream's samples as the mixer asks for them.
// When no audio device can be opened the game runs silent, and a source then counts as playing
// for its clip's length of wall-clock time, as the headless device does in game time.
class SdlAudio final : public AudioDevice {
  public:
    static constexpr int kChannels = 32;
    using Ticks = std::function<std::uint32_t()>;  // milliseconds

    // Opens the device (SDL's audio subsystem is started here if needed). `ticks` is the clock of
    // the silent mode; by default SDL_GetTicks.
    explicit SdlAudio(Ticks ticks = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(int sourceId, const AudioClip* clip, bool loop, float volume) override;
    void stop(int sourceId) override;
    bool isPlaying(int sourceId) const override;

    bool silent() const override { return !open_; }
    // Stops every channel; the owner calls it before the clips' library goes away.
    void haltAll();

  private:
    Mix_Chunk* chunkFor(const AudioClip& clip);
    int freeChannel();

    bool open_ = false;
    bool subsystemStarted_ = false;
    Ticks ticks_;

    // Chunks point into the clips' own samples (no copy); made on a clip's first play.
    struct Converted {
        const std::int16_t* data;
        size_t size;
        Mix_Chunk* chunk;
    };
    std::map<const AudioClip*, Converted> chunks_;

  public:
    // A streamed clip being played on a channel; read by the mixer's thread.
    struct Streaming {
        std::unique_ptr<AudioStream> stream;
        bool loop = false;
        std::atomic<bool> ended{false};
    };

  private:
    struct Voice {
        int source = 0;  // 0: free
        Mix_Chunk* chunk = nullptr;
        std::uint64_t started = 0;  // for stealing the oldest voice when all are busy
        std::unique_ptr<Streaming> streaming;
    };
    // Silences a channel and lets go of what it played.
    void release(int channel);
    bool busy(int channel) const;
    Mix_Chunk* silence_ = nullptr;  // what a streamed clip's channel plays under its stream
    std::vector<Voice> voices_;
    std::map<int, int> channelOf_;  // source id -> channel
    std::uint64_t plays_ = 0;

    // Silent mode.
    struct SilentVoice {
        std::uint32_t startedMs;
        double seconds;
        bool loop;
    };
    std::map<int, SilentVoice> silentVoices_;
};

}  // namespace mz
