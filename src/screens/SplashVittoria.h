#pragma once
#include "platform/Engine.h"

namespace mz {

// The victory banner: darkens the table when it is shown, waits a second, then glides down
// towards the middle of the screen. It must be placed above the middle.
class SplashVittoria final : public BehaviourOf<SplashVittoria> {
  public:
    static constexpr const char* kTypeName = "SplashVittoria";

    GameObject* scurisci = nullptr;  // the table's backdrop
    Vec2 posizione{0, 0};            // where it glides to, set when it is shown
    float timer = 1;                 // delay before it moves

    void onStart() override;
    void onUpdate() override;
    bool still() const override;
    void describe(FieldWriter& w) const override;
};

}  // namespace mz
