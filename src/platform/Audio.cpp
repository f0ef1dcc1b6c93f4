#include "Audio.h"

#include <chrono>

namespace mz {

void AudioLibrary::add(AudioClip clip) {
    std::string name = clip.name;
    std::promise<AudioClip> made;
    made.set_value(std::move(clip));
    clips_[name] = made.get_future().share();
}

void AudioLibrary::add(const std::string& name, std::shared_future<AudioClip> clip) {
    if (clip.valid()) clips_[name] = std::move(clip);
}

const AudioClip* AudioLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second.get();
}

bool AudioLibrary::prepareSome() {
    for (const auto& [name, clip] : clips_) {
        if (prepared_.count(name)) continue;
        // A clip deferred for want of a thread is made here; one being made on a thread is
        // waited for by whoever plays it.
        if (clip.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
            clip.wait();
            return true;
        }
        if (clip.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        const AudioClip& c = clip.get();
        if (!c.prepare || c.prepare()) prepared_.insert(name);
        if (c.prepare) return true;
    }
    return false;
}

}  // namespace mz
