/*
 * Waits out a delay, then moves one colour's alpha up and down, a flag keeping the direction
 * between frames.
 */
#include "lampeggioAlfa.h"

namespace mz {

void lampeggio::onUpdate() {
    const float dt = ctx().deltaTime();
    timer -= dt;
    if (timer > 0) return;
    Vec4* color = nullptr;
    if (auto* t = object().get<UiText>())
        color = &t->color;
    else if (auto* i = object().get<UiImage>())
        color = &i->color;
    else if (auto* s = object().get<Sprite>())
        color = &s->color;
    if (!color) return;
    if (alfa) {
        color->a -= 0.75f * dt;
        if (color->a <= 0) alfa = false;
    } else {
        // At 0.75 a second, the rise from 0 to 0.5 takes two thirds of a second.
        color->a += 0.75f * dt;
        if (color->a >= 0.5f) alfa = true;
    }
}

void lampeggio::describe(FieldWriter& w) const {
    w.field("alfa", alfa);
    w.field("timer", timer);
}

}  // namespace mz
