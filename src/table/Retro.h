#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace mz {

// A dealt back: it flies from the deck to its pile, lifts off the table, turns edge-on and
// gives way to the card that waits hidden on the pile.
class Retro final : public BehaviourOf<Retro> {
  public:
    static constexpr const char* kTypeName = "Retro";

    Vec3 posizione{0, 0, 0};        // the dealing position of its pile
    float rot = 0;                  // turn angle about y at which it reveals the card
    std::string nome;               // name of the card copy it reveals
    bool inizio = false;            // the card copy exists; until then the back only flies
    std::vector<Picture> immagini;  // the back in the Lombard and Sicilian styles

    void onCreate() override;
    void onUpdate() override;
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
