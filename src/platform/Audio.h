#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component.h"

namespace mz {

// Sound as the game sees it: clips by name, and sources that play them.

// Samples made as they are played, for a clip too long to hold whole (the music).
class AudioStream {
  public:
    virtual ~AudioStream() = default;
    // Writes up to `frames` frames (interleaved stereo) from where the last call ended; fewer
    // only at the clip's end. Until the stream is ready to play it writes silence and stays at
    // the start. Never waits: the mixer calls it.
    virtual size_t read(std::int16_t* out, size_t frames) = 0;
    // Back to the first frame.
    virtual void rewind() = 0;
    // Whether read() would play now rather than write silence while the stream gets ready.
    virtual bool ready() const { return true; }
};

// A clip: 16-bit interleaved stereo PCM at 44100 Hz, made by the game's own synthesiser. Held
// whole in `samples`, or streamed: `stream` makes a fresh player from the first frame, each
// player making `streamFrames` frames.
struct AudioClip {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    std::string name;
    std::vector<std::int16_t> samples;
    std::function<std::unique_ptr<AudioStream>()> stream = nullptr;
    size_t streamFrames = 0;
    // For a streamed clip whose players need work done first, where no thread can do it: a
    // slice of that work (a few milliseconds), true once none is left. Null when there is none.
    std::function<bool()> prepare = nullptr;
    bool streamed() const { return static_cast<bool>(stream); }
    size_t frames() const { return streamed() ? streamFrames : samples.size() / kChannels; }
    double seconds() const { return double(frames()) / kRate; }
};

// Clips by name. A clip may still be in the making when it is added (the game synthesises its
// sounds on worker threads while it starts): find() waits for it the first time it is asked for,
// so a clip is always whole when it plays. Copies of a library share their clips, which never
// change once made.
class AudioLibrary {
  public:
    void add(AudioClip clip);
    void add(const std::string& name, std::shared_future<AudioClip> clip);
    // Work under way that makes some of the clips added: waited for when the library goes, before
    // its clips do.
    void keep(std::shared_future<void> work) { work_.push_back(std::move(work)); }
    // nullptr for an unknown name. Waits for a clip still in the making; if making it failed,
    // its error is thrown here.
    const AudioClip* find(const std::string& name) const;
    bool contains(const std::string& name) const { return clips_.count(name) != 0; }
    // A slice of what the clips still need before they play without a wait, for a program
    // without threads to call between frames: one clip made that waits to be made (in the order
    // the names sort), or one slice of a streamed clip's preparation. False once nothing is left.
    bool prepareSome();

  private:
    std::map<std::string, std::shared_future<AudioClip>> clips_;
    std::set<std::string> prepared_;  // found to need nothing more
    std::vector<std::shared_future<void>> work_;
};

// The backend's sound output. A source is known by an id the engine gives it.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void play(int sourceId, const AudioClip* clip, bool loop, float volume) = 0;
    virtual void stop(int sourceId) = 0;
    virtual bool isPlaying(int sourceId) const = 0;
    // Game time passes (the headless device measures clips against it).
    virtual void advance(double /*seconds*/) {}
    // True when no sound device could be opened: everything plays on in silence, and the game
    // tells the player once.
    virtual bool silent() const { return false; }
};

// A sound source on an object. play() starts its clip from the beginning (stopping it first if
// it was playing); a source stops when its object is destroyed. play() and stop() are recorded as
// events by the engine (Engine::events).
class AudioSource final : public Cloneable<AudioSource> {
  public:
    AudioSource() = default;
    explicit AudioSource(std::string c, bool l = false, float v = 1)
        : clip(std::move(c)), loop(l), volume(v) {}
    AudioSource(const AudioSource& o)
        : Cloneable(o), clip(o.clip), loop(o.loop), volume(o.volume) {}

    std::string clip;
    bool loop = false;
    float volume = 1;

    AudioSource* asAudioSource() override { return this; }
    void play();
    void stop();
    bool isPlaying() const;

  private:
    friend class Engine;
    int id_ = 0;  // given when the object enters a live scene
};

}  // namespace mz
