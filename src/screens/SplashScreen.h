#pragma once
#include "platform/Engine.h"

namespace mz {

// The entry scene: four seconds of splash, a one-second fade of the object's own image to
// opaque, then the consent scene. The game needs the network: offline, a notice shows, and a
// device still offline when the countdown is over quits.
class SplashScreen final : public BehaviourOf<SplashScreen> {
  public:
    static constexpr const char* kTypeName = "SplashScreen";

    GameObject* testo = nullptr;  // the offline notice
    float tempo = 4;              // countdown, seconds

    void onUpdate() override;
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
