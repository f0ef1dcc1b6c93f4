#pragma once
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The options screen's deck-style ticks, its way on to the other options, and the way back to
// the menu from the options and rules screens.
class OpzioniRegole final : public BehaviourOf<OpzioniRegole> {
  public:
    static constexpr const char* kTypeName = "OpzioniRegole";
    static const SequenceTable<OpzioniRegole>& sequences();

    UiImage* spunta1 = nullptr;  // Neapolitan tick
    UiImage* spunta2 = nullptr;  // Lombard tick
    UiImage* spunta3 = nullptr;  // Sicilian tick
    GameObject* TransizioneAppari = nullptr;

    void onCreate() override;

    void napoletane();
    void lombarde();
    void siciliane();
    void Indietro();
    // To the second options screen (AltreOpzioni), by the way every screen is left.
    void AltreOpzioni();

    Sequence AspettaIndietro();
    Sequence AspettaAltreOpzioni();

  private:
    void scegli(int spunta, std::int32_t mazzo);
};

}  // namespace mz
