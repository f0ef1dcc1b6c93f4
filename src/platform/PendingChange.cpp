/*
 * Merges a key's uncommitted changes and computes the value they result in.
 */
#include "PendingChange.h"

#include <algorithm>
#include <limits>

namespace mz {

std::int32_t PendingChange::applyTo(std::int32_t committed) const {
    // Held in 64 bits so that 2147483646 plus 3 is capped at 2147483647, not wrapped.
    const std::int64_t from = written.value_or(committed);
    if (raises == 0) return static_cast<std::int32_t>(from);
    const std::int64_t top = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(from + raises, top));
}

void PendingChange::then(const PendingChange& later) {
    if (later.written) {
        *this = later;
        return;
    }
    // An earlier write stays: 5 written, then raised twice, applies as 7.
    raises += later.raises;
}

}  // namespace mz
