#include "Sequence.h"

namespace mz {

namespace {
// Frame durations are summed in double precision; a wait of 0.3 s at 60 fps must end on frame
// 18, not 19, when the sum lands a hair below 0.3.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

bool Sequence::ready(double now, long long frame) const {
    if (done()) return false;
    const auto& p = handle_.promise();
    return p.waiting && frame > p.waitFrame && now + kTimeTolerance >= p.due;
}

void Sequence::resume() {
    // The handle is copied: the body may start another sequence on the same behaviour, which can
    // move this Sequence object inside its owner's list while the body runs. Not const: libc++
    // 13's experimental handle resumes only from a non-const one.
    auto h = handle_;
    auto& p = h.promise();
    p.waiting = false;
    h.resume();
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
}

void Sequence::rethrowIfFailed() {
    if (!handle_) return;
    auto& p = handle_.promise();
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
}

}  // namespace mz
