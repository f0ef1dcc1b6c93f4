#pragma once
#include "platform/Engine.h"

namespace mz {

// Tells the player, once a run, that settings and statistics are not being saved: a caption over
// whatever scene is up, for a few seconds. It sits on an object that outlives scene loads and
// asks the store every frame; the caption itself belongs to the scene on screen, so a new scene
// gets a fresh one, drawn over everything that scene has built.
class AvvisoSalvataggio final : public BehaviourOf<AvvisoSalvataggio> {
  public:
    static constexpr const char* kTypeName = "AvvisoSalvataggio";
    // The caption's object, and what it says.
    static constexpr const char* kDidascalia = "Avviso";
    static constexpr const char* kTesto =
        "Impossibile salvare: impostazioni e statistiche non saranno conservate";

    float durata = 4;       // seconds on screen
    float resto = 0;        // seconds still to show
    bool mostrato = false;  // the notice has been given this run

    void onUpdate() override;
    bool still() const override;
    void describe(FieldWriter& w) const override;

  private:
    void mostra();
};

}  // namespace mz
