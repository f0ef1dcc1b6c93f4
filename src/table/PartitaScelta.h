#pragma once
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The deal asked for from outside the game (the programs' --deal, the page's ?partita=): the
// object "PartitaScelta" carries the number across scene loads until the next table deals it,
// which takes it and destroys the carrier, so that a retry or any later game is a new deal.
class PartitaScelta final : public BehaviourOf<PartitaScelta> {
  public:
    static constexpr const char* kTypeName = "PartitaScelta";

    std::int32_t numero = 0;  // a valid deal number (NumeroPartita.h)

    void describe(FieldWriter& w) const override;

    // Makes the next table deal game `numero`, replacing any deal asked for before.
    static void chiedi(Engine& e, std::int32_t numero);
    // The number of the deal asked for, taken once: the carrier goes. 0 when none was asked for.
    static std::int32_t prendi(Engine& e);
};

}  // namespace mz
