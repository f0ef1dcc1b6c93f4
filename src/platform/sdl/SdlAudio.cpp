#include "SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <iostream>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mz {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA's library writes every failure of its own on standard error, several lines for one device
// it cannot find, before SDL hears of it. While SDL opens the device those lines are kept quiet:
// the game says in one line of its own what came of it. SDL loads the library at run time, so
// the game does too, only to reach its error handler; without the library there is nothing to
// quiet.
class QuietAlsa {
  public:
    QuietAlsa() {
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library_) return;
        setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&ignore);
    }
    ~QuietAlsa() {
        // ALSA's own handler again, for whatever it has to say once the device is open.
        if (setHandler_) setHandler_(nullptr);
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};
#else
struct QuietAlsa {};
#endif

#ifdef __EMSCRIPTEN__
// A page keeps its device and lets the browser's audio sleep: a device opened again would be a
// new audio context, which a phone's browser keeps silent until the player's next gesture. The
// page's own script wakes a sleeping context at every gesture anyway.
// clang-format off
EM_JS(void, mz_web_audio_sleep, (), {
    var a = Module.SDL2 && Module.SDL2.audioContext;
    if (a && a.state === 'running') a.suspend();
});
EM_JS(void, mz_web_audio_wake, (), {
    var a = Module.SDL2 && Module.SDL2.audioContext;
    if (a && a.state === 'suspended' && !document.hidden) a.resume();
});
EM_JS(int, mz_web_audio_running, (), {
    var a = Module.SDL2 && Module.SDL2.audioContext;
    return a && a.state === 'running' ? 1 : 0;
});
// clang-format on
#endif

// The loop a streamed clip's channel plays: a mixer buffer's worth of silence.
constexpr int kSilenceFrames = 4096;
std::int16_t silenceSamples[kSilenceFrames * AudioClip::kChannels] = {};

// On the mixer's thread, over the silence of a streamed clip's channel: the stream's samples,
// from the start again at its end for a loop; silence once it is over.
void streamInto(int, void* buffer, int bytes, void* data) {
    auto& s = *static_cast<SdlAudio::Streaming*>(data);
    auto* out = static_cast<std::int16_t*>(buffer);
    const size_t frames =
        static_cast<size_t>(bytes) / (sizeof(std::int16_t) * AudioClip::kChannels);
    size_t done = 0;
    bool rewound = false;
    while (done < frames && !s.ended.load(std::memory_order_relaxed)) {
        const size_t n = s.stream->read(out + done * AudioClip::kChannels, frames - done);
        done += n;
        if (done == frames) break;
        // At the end; a stream that gives nothing right after going back to its start is empty.
        if (!s.loop || (rewound && n == 0)) {
            s.ended.store(true, std::memory_order_relaxed);
        } else {
            s.stream->rewind();
            rewound = n == 0;
        }
    }
    std::fill(out + done * AudioClip::kChannels, out + frames * AudioClip::kChannels,
              std::int16_t(0));
}
}  // namespace

SdlAudio::SdlAudio(Ticks ticks) : ticks_(std::move(ticks)) {
    if (!ticks_) ticks_ = [] { return static_cast<std::uint32_t>(SDL_GetTicks()); };
    voices_.resize(kChannels);
    [[maybe_unused]] const QuietAlsa quiet{};
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::cerr << "mazzetti: no sound device, playing silently (" << SDL_GetError() << ")\n";
            silent_ = true;
            return;
        }
        subsystemStarted_ = true;
    }
    if (!open()) {
        std::cerr << "mazzetti: no sound device, playing silently (" << Mix_GetError() << ")\n";
        silent_ = true;
        return;
    }
    silence_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silenceSamples), sizeof silenceSamples);
}

SdlAudio::~SdlAudio() {
    close();
    // Quick-loaded chunks do not own their samples: freeing them leaves the clips alone.
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    if (silence_) Mix_FreeChunk(silence_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open() {
    // Opened again after a quiet spell too: ALSA's lines are kept quiet each time.
    [[maybe_unused]] const QuietAlsa quiet{};
    if (Mix_OpenAudio(AudioClip::kRate, AUDIO_S16SYS, AudioClip::kChannels, 1024) != 0)
        return false;
    open_ = true;
    Mix_AllocateChannels(kChannels);
    lastSounded_ = ticks_();
    return true;
}

void SdlAudio::close() {
    if (!open_) return;
    haltAll();
    // The chunks are the clips' samples, not the device's: they stay for the next opening.
    Mix_CloseAudio();
    open_ = false;
}

void SdlAudio::haltAll() {
    // Halting a channel takes its stream's effect off it: the streams may go after.
    if (open_) Mix_HaltChannel(-1);
    for (Voice& v : voices_) v = Voice{};
    channelOf_.clear();
    silentVoices_.clear();
}

int SdlAudio::quiet() {
    if (!open_) return -1;
    const std::uint32_t now = ticks_();
#ifdef __EMSCRIPTEN__
    if (asleep_) {
        if (!mz_web_audio_running()) return -1;
        // Woken by the page (a gesture, the page shown again): quiet from now on.
        asleep_ = false;
        lastSounded_ = now;
    }
#endif
    std::uint32_t longest = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!busy(ch)) continue;
        const Voice& v = voices_[ch];
        // A loop, or a stream, whose end the mixer's thread alone knows.
        if (v.loop || v.streaming) return -1;
        longest = std::max(longest, v.endsMs - std::min(v.endsMs, now) + 1);
    }
    if (longest > 0) {
        lastSounded_ = now;
        return static_cast<int>(longest + kQuietMs);
    }
    const std::uint32_t since = now - lastSounded_;
    if (since < kQuietMs) return static_cast<int>(kQuietMs - since);
#ifdef __EMSCRIPTEN__
    haltAll();
    mz_web_audio_sleep();
    asleep_ = true;
#else
    close();
#endif
    return -1;
}

Mix_Chunk* SdlAudio::chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    // A clip replaced in the library under the same name has new samples: convert it again.
    if (it != chunks_.end() && it->second.data == clip.samples.data() &&
        it->second.size == clip.samples.size())
        return it->second.chunk;
    if (it != chunks_.end()) {
        for (int ch = 0; ch < kChannels; ++ch)
            if (voices_[ch].chunk == it->second.chunk) {
                Mix_HaltChannel(ch);
                voices_[ch] = Voice{};
            }
        Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    if (clip.samples.empty()) return nullptr;
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip.samples.data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip.samples.size() * 2));
    if (!chunk) return nullptr;
    chunks_[&clip] = Converted{clip.samples.data(), clip.samples.size(), chunk};
    return chunk;
}

void SdlAudio::release(int ch) {
    Mix_HaltChannel(ch);
    channelOf_.erase(voices_[ch].source);
    voices_[ch] = Voice{};
}

bool SdlAudio::busy(int ch) const {
    const Voice& v = voices_[ch];
    return v.source != 0 && Mix_Playing(ch) != 0 &&
           (!v.streaming || !v.streaming->ended.load(std::memory_order_relaxed));
}

int SdlAudio::freeChannel() {
    int oldest = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!busy(ch)) return ch;
        if (voices_[ch].started < voices_[oldest].started) oldest = ch;
    }
    return oldest;
}

void SdlAudio::play(int sourceId, const AudioClip* clip, bool loop, float volume) {
    stop(sourceId);
    if (!clip) return;
    if (!silent_ && !open_ && !open()) {
        // The device went away while closed: the rest of the run is silent, and the screen says so.
        std::cerr << "mazzetti: no sound device, playing silently (" << Mix_GetError() << ")\n";
        silent_ = true;
    }
#ifdef __EMSCRIPTEN__
    if (asleep_) {
        mz_web_audio_wake();
        asleep_ = false;
    }
#endif
    if (silent_) {
        silentVoices_[sourceId] = SilentVoice{ticks_(), clip->seconds(), loop};
        return;
    }
    std::unique_ptr<Streaming> streaming;
    Mix_Chunk* chunk = nullptr;
    if (clip->streamed()) {
        if (!silence_) return;
        streaming = std::make_unique<Streaming>();
        streaming->stream = clip->stream();
        streaming->loop = loop;
        if (!streaming->stream) return;
        chunk = silence_;
    } else {
        chunk = chunkFor(*clip);
    }
    if (!chunk) return;
    const int ch = freeChannel();
    if (voices_[ch].source != 0 || Mix_Playing(ch)) release(ch);
    // The effect is set before the channel starts, so its first buffer is already the stream's.
    if (streaming && Mix_RegisterEffect(ch, streamInto, nullptr, streaming.get()) == 0) return;
    // A stream loops by itself; its channel loops the silence under it for as long as it plays.
    if (Mix_PlayChannel(ch, chunk, loop || streaming ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(ch);
        voices_[ch] = Voice{};
        return;
    }
    Mix_Volume(ch, static_cast<int>(SDL_clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    const std::uint32_t now = ticks_();
    lastSounded_ = now;
    voices_[ch] = Voice{sourceId, chunk,
                        ++plays_, std::move(streaming),
                        loop,     now + static_cast<std::uint32_t>(clip->seconds() * 1000)};
    channelOf_[sourceId] = ch;
}

void SdlAudio::stop(int sourceId) {
    silentVoices_.erase(sourceId);
    auto it = channelOf_.find(sourceId);
    if (it == channelOf_.end()) return;
    const int ch = it->second;
    channelOf_.erase(it);
    if (voices_[ch].source != sourceId) return;
    Mix_HaltChannel(ch);
    voices_[ch] = Voice{};
}

bool SdlAudio::isPlaying(int sourceId) const {
    if (silent_) {
        auto it = silentVoices_.find(sourceId);
        if (it == silentVoices_.end()) return false;
        const SilentVoice& v = it->second;
        const std::uint32_t elapsed = ticks_() - v.startedMs;
        // The moment it started counts as playing, even for an empty clip.
        return v.loop || elapsed == 0 || elapsed < v.seconds * 1000.0;
    }
    auto it = channelOf_.find(sourceId);
    if (it == channelOf_.end()) return false;
    const int ch = it->second;
    const Voice& v = voices_[ch];
    return v.source == sourceId && busy(ch) && Mix_GetChunk(ch) == v.chunk;
}

}  // namespace mz
