#include <gtest/gtest.h>

#include <future>

#include "platform/Async.h"
#include "platform/Audio.h"

namespace mz {
namespace {

AudioClip clipNamed(const char* name) {
    AudioClip c;
    c.name = name;
    c.samples = {1, 2};
    return c;
}

// A program without threads makes its sounds between frames: prepareSome() makes the clips that
// wait for want of a thread and runs the slices of those that need preparing, one step a call,
// and says when nothing is left.
TEST(AudioLibraryTest, PrepareSomeMakesWaitingClipsAndSlicesUntilNothingIsLeft) {
    AudioLibrary lib;
    int made = 0, slices = 0;
    lib.add("b", inBackground(
                     [&made] {
                         ++made;
                         return clipNamed("b");
                     },
                     false)
                     .share());
    AudioClip a = clipNamed("a");
    a.prepare = [&slices] { return ++slices >= 3; };
    lib.add(a);
    lib.add(clipNamed("c"));
    EXPECT_EQ(made, 0) << "deferred: nothing is made until asked for";

    int steps = 0;
    while (lib.prepareSome()) ASSERT_LT(++steps, 10);
    EXPECT_EQ(steps, 4) << "three slices of a, then b made";
    EXPECT_EQ(slices, 3);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(lib.prepareSome());
    EXPECT_EQ(slices, 3) << "a prepared clip is not asked again";
    ASSERT_NE(lib.find("b"), nullptr);
    EXPECT_EQ(made, 1);
}

TEST(AudioLibraryTest, ADeferredClipIsMadeByTheFirstFind) {
    AudioLibrary lib;
    int made = 0;
    lib.add("b", inBackground(
                     [&made] {
                         ++made;
                         return clipNamed("b");
                     },
                     false)
                     .share());
    ASSERT_NE(lib.find("b"), nullptr);
    EXPECT_EQ(lib.find("b")->samples.size(), 2u);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(lib.prepareSome());
}

}  // namespace
}  // namespace mz
