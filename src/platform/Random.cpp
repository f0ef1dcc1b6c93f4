#include "Random.h"

namespace mz {

std::int32_t Random::below(std::int32_t n) {
    if (n <= 1) return 0;
    const auto range = static_cast<std::uint32_t>(n);
    // Rejection keeps every value equally likely: drop the top sliver that does not divide evenly.
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
    std::uint32_t x;
    do x = static_cast<std::uint32_t>(engine_());
    while (x > limit);
    return static_cast<std::int32_t>(x % range);
}

}  // namespace mz
