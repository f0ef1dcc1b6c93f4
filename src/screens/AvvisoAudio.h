#pragma once
#include "Avviso.h"

namespace mz {

// Tells the player, once a run, that no sound device could be opened and the game plays without
// sound; the terminal gets one line of it too (platform/sdl/SdlAudio). Above the save notice,
// should both be due.
class AvvisoAudio final : public Avviso<AvvisoAudio> {
  public:
    static constexpr const char* kTypeName = "AvvisoAudio";
    static constexpr const char* kDidascalia = "AvvisoSenzaSuono";
    static constexpr Chiave kChiave{"avviso.audio"};
    static constexpr int kRiga = 1;

    bool dovuto();
};

}  // namespace mz
