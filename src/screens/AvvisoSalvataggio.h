#pragma once
#include "Avviso.h"

namespace mz {

// Tells the player, once a run, that settings and statistics are not being saved (the store
// says so every frame it is asked).
class AvvisoSalvataggio final : public Avviso<AvvisoSalvataggio> {
  public:
    static constexpr const char* kTypeName = "AvvisoSalvataggio";
    // The caption's object, and what it says.
    static constexpr const char* kDidascalia = "Avviso";
    static constexpr Chiave kChiave{"avviso.salvataggio"};
    static constexpr int kRiga = 0;
    // What it says in Italian.
    static constexpr const char* kTesto = testoItaliano("avviso.salvataggio");

    bool dovuto();
};

}  // namespace mz
