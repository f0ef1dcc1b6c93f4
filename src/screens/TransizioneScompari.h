#pragma once
#include "platform/Engine.h"

namespace mz {

// The fade-out cover that uncovers a freshly loaded screen, then removes itself.
class TransizioneScompari final : public BehaviourOf<TransizioneScompari> {
  public:
    static constexpr const char* kTypeName = "TransizioneScompari";

    void onUpdate() override;
};

}  // namespace mz
