#pragma once
#include "platform/Engine.h"

namespace mz {

// A blink: the alpha of the object's text (else image, else sprite) falls to 0 and rises to 0.5,
// over and over, after a half-second delay.
class lampeggio final : public BehaviourOf<lampeggio> {
  public:
    static constexpr const char* kTypeName = "lampeggio";

    bool alfa = false;   // true while the alpha falls
    float timer = 0.5f;  // start-up delay, never reset

    void onUpdate() override;
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
