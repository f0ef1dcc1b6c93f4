#pragma once
#include "platform/Engine.h"

namespace mz {

// The fade-in cover of a screen: inactive until a leaving button turns it on, then it darkens
// the screen while the one-second wait before the load runs.
class TransizioneAppari final : public BehaviourOf<TransizioneAppari> {
  public:
    static constexpr const char* kTypeName = "TransizioneAppari";

    void onUpdate() override;
};

}  // namespace mz
