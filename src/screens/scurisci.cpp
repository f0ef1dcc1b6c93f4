#include "scurisci.h"

namespace mz {

void scurisci::onUpdate() {
    const float dt = ctx().deltaTime();
    tempo -= dt;
    if (tempo > 0) return;
    auto* img = object().get<UiImage>();
    if (!img) return;
    if (attiva) {
        // Checked before the step, so it may end a little above 0.7.
        if (img->color.a < 0.7f) img->color.a += 2 * dt;
    } else {
        img->color.a -= 2 * dt;
        // Clamped: an overshoot below 0 would outlast a short first frame of the next showing,
        // which would then find the alpha still at or below 0 and switch the backdrop off.
        if (img->color.a <= 0) {
            img->color.a = 0;
            object().setActive(false);
        }
    }
}

bool scurisci::still() const {
    if (tempo > 0) return false;
    const auto* img = object().get<UiImage>();
    // Dark enough and meant to stay; fading out it switches itself off.
    return !img || (attiva && img->color.a >= 0.7f);
}

void scurisci::describe(FieldWriter& w) const {
    w.field("attiva", attiva);
    w.field("tempo", tempo);
}

}  // namespace mz
