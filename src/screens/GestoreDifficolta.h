#pragma once
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The difficulty screen: a difficulty button puts its number of redeals on the carrier
// "Difficoltà", which then travels into the table; the back button returns to the menu.
class GestoreDifficoltà final : public BehaviourOf<GestoreDifficoltà> {
  public:
    static constexpr const char* kTypeName = "GestoreDifficoltà";
    static const SequenceTable<GestoreDifficoltà>& sequences();

    GameObject* TransizioneAppari = nullptr;  // fade-in cover
    GameObject* difficoltà = nullptr;         // the carrier, named "Difficoltà"
    // Shown over the cover while the table waits for a winnable deal (that option on).
    GameObject* attesa = nullptr;

    void Gioca1();  // 2 redeals
    void Gioca2();  // 4
    void Gioca3();  // 6
    void Indietro();

    Sequence AspettaGioca();
    Sequence AspettaIndietro();

  private:
    void gioca(std::int32_t giri);
};

}  // namespace mz
