#include "LampeggiaScala.h"

#include <cmath>

namespace mz {

void Lampeggia::onUpdate() {
    timer -= ctx().deltaTime();
    if (timer < 0) {
        angolo += 0.25f;
        // Adding successive sine terms keeps the scale between its starting size and ~0.16 above.
        const float d = std::sin(angolo) / 50;
        Vec3 s = object().localScale();
        s.x += d;
        s.y += d;
        object().setLocalScale(s);
        // Set, not added: a long frame still takes a single step.
        timer = 0.025f;
    }
}

void Lampeggia::describe(FieldWriter& w) const {
    w.field("angolo", angolo);
    w.field("timer", timer);
}

}  // namespace mz
