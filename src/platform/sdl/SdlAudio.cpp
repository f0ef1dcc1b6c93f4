#include "SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <iostream>

namespace mz {

SdlAudio::SdlAudio(Ticks ticks) : ticks_(std::move(ticks)) {
    if (!ticks_) ticks_ = [] { return static_cast<std::uint32_t>(SDL_GetTicks()); };
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::cerr << "mazzetti: no sound (" << SDL_GetError() << ")\n";
            return;
        }
        subsystemStarted_ = true;
    }
    if (Mix_OpenAudio(AudioClip::kRate, AUDIO_S16SYS, AudioClip::kChannels, 1024) != 0) {
        std::cerr << "mazzetti: no sound (" << Mix_GetError() << ")\n";
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    voices_.resize(kChannels);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        // Quick-loaded chunks do not own their samples: freeing them leaves the clips alone.
        for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
    }
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::haltAll() {
    if (open_) Mix_HaltChannel(-1);
    for (Voice& v : voices_) v = Voice{};
    channelOf_.clear();
    silentVoices_.clear();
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

int SdlAudio::freeChannel() {
    int oldest = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (voices_[ch].source == 0 || !Mix_Playing(ch)) return ch;
        if (voices_[ch].started < voices_[oldest].started) oldest = ch;
    }
    return oldest;
}

void SdlAudio::play(int sourceId, const AudioClip* clip, bool loop, float volume) {
    stop(sourceId);
    if (!clip) return;
    if (!open_) {
        silentVoices_[sourceId] = SilentVoice{ticks_(), clip->seconds(), loop};
        return;
    }
    Mix_Chunk* chunk = chunkFor(*clip);
    if (!chunk) return;
    const int ch = freeChannel();
    if (voices_[ch].source != 0) {
        Mix_HaltChannel(ch);
        channelOf_.erase(voices_[ch].source);
    }
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        voices_[ch] = Voice{};
        return;
    }
    Mix_Volume(ch, static_cast<int>(SDL_clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    voices_[ch] = Voice{sourceId, chunk, ++plays_};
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
    if (!open_) {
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
    return v.source == sourceId && Mix_Playing(ch) != 0 && Mix_GetChunk(ch) == v.chunk;
}

}  // namespace mz
