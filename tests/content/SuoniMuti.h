#pragma once
// Every clip of the game, silent, for the tests that play it without waiting for the synthesiser.
// A headless source plays a silent clip as a blip of one frame.
#include "content/NomiClip.h"
#include "platform/Audio.h"

namespace mz::test {

inline AudioLibrary suoniMuti() {
    AudioLibrary muti;
    for (const char* nome : clip::tutti) muti.add(AudioClip{nome, {}});
    return muti;
}

}  // namespace mz::test
