#include "HeadlessHost.h"

namespace mz {

void HeadlessAudio::play(int sourceId, const AudioClip* clip, bool loop, float) {
    playing_[sourceId] = Voice{now_ + (clip ? clip->seconds() : 0.0), loop};
}

void HeadlessAudio::advance(double seconds) {
    now_ += seconds;
    // Past its end a voice plays no more, whatever comes: nothing of it is left to know.
    std::erase_if(playing_,
                  [this](const auto& v) { return !v.second.loop && v.second.endsAt < now_; });
}

bool HeadlessAudio::isPlaying(int sourceId) const {
    auto it = playing_.find(sourceId);
    if (it == playing_.end()) return false;
    // The frame in which it started counts as playing, even for a zero-length clip.
    return it->second.loop || now_ < it->second.endsAt || it->second.endsAt == now_;
}

}  // namespace mz
