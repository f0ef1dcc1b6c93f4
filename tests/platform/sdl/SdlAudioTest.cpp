#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/sdl/SdlAudio.h"

namespace mz {
namespace {

// A frame holds one sample per channel, so the sample count is frames times channels. The values
// form a ramp from 0 to 9950, well inside 16 bits.
AudioClip tone(const char* name, double seconds) {
    AudioClip c;
    c.name = name;
    const auto frames = static_cast<size_t>(seconds * AudioClip::kRate);
    c.samples.resize(frames * AudioClip::kChannels);
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = static_cast<std::int16_t>((i % 200) * 50);
    return c;
}

// The mixer on SDL's dummy driver: real channels and timing, no sound card.
class SdlAudioMixer : public testing::Test {
  protected:
    // The driver has to be chosen before the mixer is built, since the constructor opens the
    // device.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<SdlAudio>();
        if (audio->silent()) GTEST_SKIP() << "the dummy audio driver did not open";
    }
    // The clips are declared first so they outlive the mixer, which reads their samples.
    AudioClip longClip = tone("lungo", 5.0);
    AudioClip shortClip = tone("corto", 0.03);
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioMixer, PlayStopAndRestartOneSource) {
    audio->play(1, &longClip, false, 1);
    EXPECT_TRUE(audio->isPlaying(1));
    EXPECT_FALSE(audio->isPlaying(2));
    // Playing the same source again restarts it rather than adding a second voice.
    audio->play(1, &longClip, false, 0.5f);
    EXPECT_TRUE(audio->isPlaying(1));
    // One stop is enough to end the source, which would not hold if the second play had added a
    // voice.
    audio->stop(1);
    EXPECT_FALSE(audio->isPlaying(1));
    audio->stop(1);  // stopping twice is harmless
    EXPECT_FALSE(audio->isPlaying(1));
}

TEST_F(SdlAudioMixer, SourcesAreIndependent) {
    audio->play(1, &longClip, false, 1);
    audio->play(2, &longClip, true, 1);
    audio->stop(1);
    EXPECT_FALSE(audio->isPlaying(1));
    EXPECT_TRUE(audio->isPlaying(2));
}

TEST_F(SdlAudioMixer, UnknownClipPlaysNothingAndEndsWhatWasPlaying) {
    audio->play(1, &longClip, true, 1);
    // A null clip still ends the source's earlier loop before playing nothing.
    audio->play(1, nullptr, false, 1);
    EXPECT_FALSE(audio->isPlaying(1));
    AudioClip empty;
    audio->play(3, &empty, false, 1);
    EXPECT_FALSE(audio->isPlaying(3));
}

TEST_F(SdlAudioMixer, AShortClipEndsAndALoopGoesOn) {
    audio->play(1, &shortClip, false, 1);
    audio->play(2, &shortClip, true, 1);
    EXPECT_TRUE(audio->isPlaying(1));
    // The clip ends in real time on the mixer's side, so the test polls for up to five seconds.
    const Uint64 giveUp = SDL_GetTicks64() + 5000;
    while (audio->isPlaying(1) && SDL_GetTicks64() < giveUp) SDL_Delay(10);
    EXPECT_FALSE(audio->isPlaying(1)) << "a 30 ms clip still plays after 5 s";
    EXPECT_TRUE(audio->isPlaying(2));
}

TEST_F(SdlAudioMixer, WhenEveryChannelIsBusyTheOldestVoiceGivesWay) {
    // Three more sources than channels, so the first three are pushed out. With 8 channels, for
    // example, n would be 11 and sources 1 to 3 would lose theirs to 9, 10 and 11.
    const int n = SdlAudio::kChannels + 3;
    for (int id = 1; id <= n; ++id) audio->play(id, &longClip, true, 1);
    int playing = 0;
    for (int id = 1; id <= n; ++id) playing += audio->isPlaying(id) ? 1 : 0;
    EXPECT_EQ(playing, SdlAudio::kChannels);
    for (int id = 1; id <= 3; ++id) EXPECT_FALSE(audio->isPlaying(id)) << id;
    for (int id = 4; id <= n; ++id) EXPECT_TRUE(audio->isPlaying(id)) << id;
    // A stolen source's stop must not silence the voice that took its channel.
    audio->stop(1);
    // Source n - 2 is the first to start once the channels are full, so it took the channel of
    // source 1.
    EXPECT_TRUE(audio->isPlaying(n - 2));
    playing = 0;
    for (int id = 1; id <= n; ++id) playing += audio->isPlaying(id) ? 1 : 0;
    EXPECT_EQ(playing, SdlAudio::kChannels);
}

// A stream of `frames` frames that counts what the mixer asked of it.
struct Contatore {
    // Atomic because the mixer may read the stream on its audio thread while the test looks at the
    // counts.
    std::atomic<long> letti{0}, riavvolti{0};
};
class FlussoDiProva final : public AudioStream {
  public:
    FlussoDiProva(size_t frames, Contatore& c) : frames_(frames), c_(c) {}
    // n and the result count frames, while out takes two samples for each. A stream of 1500 asked
    // for 1024 at a time gives 1024, then 476, then 0, which marks the end.
    size_t read(std::int16_t* out, size_t n) override {
        const size_t k = std::min(n, frames_ - pos_);
        for (size_t i = 0; i < 2 * k; ++i) out[i] = 1000;
        pos_ += k;
        c_.letti += static_cast<long>(k);
        return k;
    }
    void rewind() override {
        pos_ = 0;
        ++c_.riavvolti;
    }

  private:
    size_t frames_, pos_ = 0;
    Contatore& c_;
};
// Each call of the factory makes a new stream starting at its first frame. It holds the counter by
// reference, so the counter must outlive the clip and its streams.
AudioClip streamed(const char* name, size_t frames, Contatore& c) {
    AudioClip clip;
    clip.name = name;
    clip.streamFrames = frames;
    clip.stream = [frames, &c] { return std::make_unique<FlussoDiProva>(frames, c); };
    return clip;
}

TEST_F(SdlAudioMixer, AStreamedClipIsReadAsItPlaysEndsAtItsEndAndLoopsFromItsStart) {
    Contatore unaVolta, inGiro;
    const AudioClip breve = streamed("breve", 1500, unaVolta);
    const AudioClip giro = streamed("giro", 1500, inGiro);
    audio->play(1, &breve, false, 1);
    audio->play(2, &giro, true, 1);
    EXPECT_TRUE(audio->isPlaying(1));
    const Uint64 giveUp = SDL_GetTicks64() + 5000;
    // Waits for both results: the single play has ended and the loop has started over three times.
    while ((audio->isPlaying(1) || inGiro.riavvolti < 3) && SDL_GetTicks64() < giveUp)
        SDL_Delay(10);
    EXPECT_FALSE(audio->isPlaying(1)) << "a 34 ms stream still plays after 5 s";
    // Only frames handed over are counted, so a read at the end adds nothing and the total is
    // exact.
    EXPECT_EQ(unaVolta.letti, 1500);
    EXPECT_EQ(unaVolta.riavvolti, 0);
    EXPECT_TRUE(audio->isPlaying(2));
    EXPECT_GE(inGiro.riavvolti, 3);
    // Each rewind follows a complete pass, so three of them mean at least 4500 frames read.
    EXPECT_GE(inGiro.letti, 3 * 1500);
    // Stopped, it is read no more; its channel goes to the next clip.
    audio->stop(2);
    EXPECT_FALSE(audio->isPlaying(2));
    const long letti = inGiro.letti;
    // 100 ms is about three passes of this stream, so a loop still being read would raise the
    // count.
    SDL_Delay(100);
    EXPECT_EQ(inGiro.letti, letti);
    audio->play(3, &longClip, false, 1);
    EXPECT_TRUE(audio->isPlaying(3));
}

// No device: sources last their clip's length on the clock the test turns.
TEST(SdlAudioSilent, ASourceLastsItsClipsLengthOfWallClockTime) {
    // A driver name SDL does not know makes opening fail and leaves the mixer silent. The other
    // fixture sets the variable again for itself, so the order of tests does not matter.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::uint32_t now = 1000;
    testing::internal::CaptureStderr();
    SdlAudio audio([&now] { return now; });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(audio.silent());
    EXPECT_NE(err.find("no sound"), std::string::npos);
    // The first newline is also the last character, so there is exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line, not " << err;

    const AudioClip second = tone("secondo", 1.0);
    const AudioClip empty;
    audio.play(1, &second, false, 1);
    audio.play(2, &second, true, 1);
    audio.play(3, nullptr, false, 1);
    audio.play(4, &empty, false, 1);
    EXPECT_TRUE(audio.isPlaying(1));
    EXPECT_TRUE(audio.isPlaying(4));  // the moment it starts
    EXPECT_FALSE(audio.isPlaying(3));
    // Started at 1000 and lasting 1000 ms, the clip ends at 2000: it still plays at 1999 and is
    // over at 2001. The empty clip has no length, so it counts as playing only at the moment it
    // starts.
    now = 1999;
    EXPECT_TRUE(audio.isPlaying(1));
    EXPECT_FALSE(audio.isPlaying(4));
    now = 2001;
    EXPECT_FALSE(audio.isPlaying(1));
    EXPECT_TRUE(audio.isPlaying(2));
    audio.play(1, &second, false, 1);  // restarts from now
    // Restarted at 2001, the clip runs until 3001; counted from its first start it would be long
    // over.
    now = 2900;
    EXPECT_TRUE(audio.isPlaying(1));
    audio.stop(2);
    EXPECT_FALSE(audio.isPlaying(2));
}

// ALSA's library tells of a device it cannot open in lines of its own on standard error, before
// SDL hears of it; the game says it once, in one line.
TEST(SdlAudioSilent, ADeviceALSACannotOpenCostsTheTerminalOneLine) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:97", 1);  // no machine has a 98th card
    testing::internal::CaptureStderr();
    bool silent = false;
    {
        SdlAudio audio;
        silent = audio.silent();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");
    ASSERT_TRUE(silent);
    EXPECT_EQ(err.rfind("mazzetti: no sound", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line, not " << err;
}

}  // namespace
}  // namespace mz
