#pragma once
#include <cstdint>

#include "platform/Engine.h"

namespace mz {

// The difficulty carrier: the object "Difficoltà" brings the chosen number of redeals from the
// difficulty screen into the table, and through its retries.
class Difficoltà final : public BehaviourOf<Difficoltà> {
  public:
    static constexpr const char* kTypeName = "Difficoltà";

    std::int32_t giri = 0;  // redeals a game allows: 2, 4 or 6

    void describe(FieldWriter& w) const override;
};

}  // namespace mz
