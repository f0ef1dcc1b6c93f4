#pragma once
#include "platform/Engine.h"

namespace mz {

// A pulse: the object's scale swells and relaxes along a sine, one step every 25 ms at most.
// It sits disabled on its object until something enables it.
class Lampeggia final : public BehaviourOf<Lampeggia> {
  public:
    static constexpr const char* kTypeName = "Lampeggia";

    float angolo = 0;      // phase, radians
    float timer = 0.025f;  // seconds to the next step

    void onUpdate() override;
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
