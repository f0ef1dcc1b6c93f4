#pragma once
#include "platform/Engine.h"

namespace mz {

// The darkening backdrop behind panels. A panel activates the object and sets `attiva`; clearing
// `attiva` fades it out, and it deactivates itself once transparent. Only clearing switches it off:
// while `attiva` holds it stays on, even through a frame of no length.
class scurisci final : public BehaviourOf<scurisci> {
  public:
    static constexpr const char* kTypeName = "scurisci";

    bool attiva = false;
    // Start-up delay, counted only while active and never reset: only the first showing waits.
    float tempo = 1;

    void onUpdate() override;
    bool still() const override;
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
