#pragma once
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The music switch of the options screen. Its knob slides between its on place, where the
// scene puts it, and an off place a quarter of its x further left.
class SwitchM final : public BehaviourOf<SwitchM> {
  public:
    static constexpr const char* kTypeName = "SwitchM";

    GameObject* ombraM = nullptr;  // the sliding knob
    UiImage* binarioM = nullptr;   // the track, painted on or off as the switch stands
    std::int32_t switchM = 0;      // copy of "SwitchM", for the knob and track: 0 on
    Vec3 ombraMsi{0, 0, 0};        // the knob's on place
    Vec3 ombraMno{0, 0, 0};        // the knob's off place

    void onCreate() override;
    void onUpdate() override;
    void CambiaM();
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
