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
// The device is open only while it is needed: an open device keeps the mixer's thread waking at
// every buffer, sound or none, so once nothing has sounded for kQuietMs it is closed (quiet()),
// and the next play() opens it again. In a browser page the device stays open and the page's
// audio sleeps instead.
// When no audio device can be opened the game runs silent, and a source then counts as playing
// for its clip's length of wall-clock time, as the headless device does in game time.
class SdlAudio final : public AudioDevice {
  public:
    static constexpr int kChannels = 32;
    static constexpr std::uint32_t kQuietMs = 5000;
    using Ticks = std::function<std::uint32_t()>;  // milliseconds

    // Opens the device (SDL's audio subsystem is started here if needed). `ticks` is the clock of
    // the silent mode and of the quiet; by default SDL_GetTicks.
    explicit SdlAudio(Ticks ticks = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(int sourceId, const AudioClip* clip, bool loop, float volume) override;
    void stop(int sourceId) override;
    bool isPlaying(int sourceId) const override;

    bool silent() const override { return silent_; }
    // Whether the device is open now (closed while quiet, and in the silent mode).
    bool deviceOpen() const { return open_; }
    // Stops every channel; the owner calls it before the clips' library goes away.
    void haltAll();
    // For a loop that sleeps: closes the device once nothing has sounded for kQuietMs, and says
    // in how many milliseconds it would close; -1 when nothing waits to close (the device is
    // closed, or a loop sounds, which may go on for any time).
    int quiet();

  private:
    bool open();
    void close();
    Mix_Chunk* chunkFor(const AudioClip& clip);
    int freeChannel();

    bool open_ = false;
    bool silent_ = false;
#ifdef __EMSCRIPTEN__
    bool asleep_ = false;  // the page's audio sleeping while quiet
#endif
    std::uint32_t lastSounded_ = 0;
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
        bool loop = false;
        std::uint32_t endsMs = 0;  // when a clip held whole ends, by `ticks`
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
