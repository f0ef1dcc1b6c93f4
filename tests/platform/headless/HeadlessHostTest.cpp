#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/HeadlessHost.h"

namespace mz {
namespace {

AudioClip lasting(double seconds) {
    AudioClip c;
    c.name = "suono";
    c.samples.assign(static_cast<size_t>(seconds * AudioClip::kRate) * AudioClip::kChannels, 0);
    return c;
}

TEST(HeadlessAudioTest, ASourcePlaysForItsClipsLengthOfGameTimeAndALoopForEver) {
    HeadlessAudio audio;
    const AudioClip tenth = lasting(0.1), none;
    audio.play(1, &tenth, false, 1);
    audio.play(2, &tenth, true, 1);
    audio.play(3, &none, false, 1);
    audio.play(4, nullptr, false, 1);
    EXPECT_TRUE(audio.isPlaying(1));
    EXPECT_TRUE(audio.isPlaying(3)) << "an empty clip, in the frame it started";
    EXPECT_TRUE(audio.isPlaying(4)) << "an unknown one, a blip";
    audio.advance(1.0 / 60);
    EXPECT_FALSE(audio.isPlaying(3));
    EXPECT_FALSE(audio.isPlaying(4));
    audio.advance(0.08);
    EXPECT_TRUE(audio.isPlaying(1));
    audio.advance(0.01);
    EXPECT_FALSE(audio.isPlaying(1));
    audio.advance(3600);
    EXPECT_TRUE(audio.isPlaying(2));
    audio.stop(2);
    EXPECT_FALSE(audio.isPlaying(2));
}

// A long run plays sounds without end: what has ended is not kept, so what is held stays as
// few as the sounds that overlap, however many have played.
TEST(HeadlessAudioTest, EndedSoundsAreForgottenSoAGameWithoutEndHoldsFewVoices) {
    HeadlessAudio audio;
    const AudioClip tenth = lasting(0.1);
    size_t most = 0;
    for (int id = 1; id <= 100000; ++id) {
        audio.play(id, &tenth, false, 1);
        most = std::max(most, audio.voices());
        audio.advance(1.0 / 60);
    }
    EXPECT_LE(most, 8u) << "a tenth of a second's sounds, one a frame";
    audio.advance(1);
    EXPECT_EQ(audio.voices(), 0u);
    EXPECT_FALSE(audio.isPlaying(100000));
    // Played again, a source that had ended sounds as new.
    audio.play(7, &tenth, false, 1);
    EXPECT_TRUE(audio.isPlaying(7));
}

}  // namespace
}  // namespace mz
