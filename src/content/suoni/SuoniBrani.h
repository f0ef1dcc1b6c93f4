#pragma once
#include <vector>

#include "SuoniSintesi.h"
#include "platform/Audio.h"

// The game's clips, in two families: the short effects and the four pieces of music.

namespace mz::suoni {

// How to make one clip. Each renders on its own (no shared state), so all can be made side by
// side; `nome` is the name of the clip it makes.
struct Ricetta {
    const char* nome;
    AudioClip (*fai)();
};
std::vector<Ricetta> effetti();
// How to write one piece of music: its clip's name and its score.
struct Spartito {
    const char* nome;
    Partitura (*scrivi)();
};
std::vector<Spartito> brani();

// Bar lengths of the looping pieces, in frames: a loop is a whole number of bars, so its seam
// falls on a downbeat.
constexpr long kBattutaMenu = 6 * 7875;    // 6/8, an eighth of 7875 frames (112 per minute)
constexpr long kBattutaGioco = 4 * 33075;  // 4/4, a beat of 33075 frames (80 per minute)

}  // namespace mz::suoni
