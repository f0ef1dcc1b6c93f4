#pragma once
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The sound-effects switch of the options screen. Its knob slides between its on place, where the
// scene puts it, and an off place a quarter of its x further left.
class SwitchS final : public BehaviourOf<SwitchS> {
  public:
    static constexpr const char* kTypeName = "SwitchS";

    GameObject* ombraS = nullptr;  // the sliding knob
    UiImage* binarioS = nullptr;   // the track, painted on or off as the switch stands
    std::int32_t switchS = 0;      // copy of "SwitchS", for the knob and track: 0 on
    Vec3 ombraSsi{0, 0, 0};        // the knob's on place
    Vec3 ombraSno{0, 0, 0};        // the knob's off place

    void onCreate() override;
    void onUpdate() override;
    void CambiaS();
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
