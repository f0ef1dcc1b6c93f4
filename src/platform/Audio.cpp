#include "Audio.h"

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

}  // namespace mz
