#pragma once
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The rating prompt: at each start of the menu, once some game has been started and until the
// player accepts, it waits a second above the screen and slides down to the middle.
class Vota final : public BehaviourOf<Vota> {
  public:
    static constexpr const char* kTypeName = "Vota";
    static const SequenceTable<Vota>& sequences();

    GameObject* scurisci = nullptr;  // the menu's backdrop
    std::int32_t vota = 0;           // copy of "vota"
    std::int32_t partita = 0;        // the first positive games counter, or the last one read
    Vec2 posizione{0, 0};            // where it slides to
    float tempo = 1;                 // delay before it moves

    void onCreate() override;
    void onUpdate() override;
    bool still() const override;
    void Voto();
    void No();
    Sequence AspettaVoto();
    void describe(FieldWriter& w) const override;

  private:
    // What Voto and No share: clear the backdrop, click, send the prompt up and out of view.
    bool congeda();
};

}  // namespace mz
