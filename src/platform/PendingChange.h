#pragma once
#include <cstdint>
#include <optional>

namespace mz {

// What a store still has to commit for one key: the last value written, if any, and the raises
// counted after it. Raises stay a count, not a value worked out from what was read, so that once
// they reach the storage they land on whatever another copy of the game committed meanwhile.
struct PendingChange {
    std::optional<std::int32_t> written;
    std::int64_t raises = 0;

    // The value this change makes of `committed`, stopping at the largest 32-bit value as a raise
    // does.
    std::int32_t applyTo(std::int32_t committed) const;
    // This change followed by `later`: a value written later replaces everything before it.
    void then(const PendingChange& later);
    bool empty() const { return !written && raises == 0; }
};

}  // namespace mz
