/*
 * Starting the banner wakes the backdrop and fixes a goal; each frame then runs down the delay and
 * eases the banner there.
 */
#include "SplashVittoria.h"

#include "scurisci.h"

namespace mz {

void SplashVittoria::onStart() {
    if (scurisci) {
        scurisci->setActive(true);
        // Without this flag the backdrop would fade out and switch itself off.
        if (auto* b = scurisci->get<mz::scurisci>()) b->attiva = true;
    }
    const Vec3 p = object().position();
    posizione = {p.x, static_cast<float>(ctx().screenHeight() / 2)};
}

void SplashVittoria::onUpdate() {
    const float dt = ctx().deltaTime();
    timer -= dt;
    if (timer > 0) return;
    const float mezzo = static_cast<float>(ctx().screenHeight() / 2);
    const Vec3 p = object().position();
    // Approached from above and never passed, so once at or below the middle it rests.
    if (p.y > mezzo) {
        // A share of the remaining way: 300 above, dt 0.02 moves 6.
        const Vec2 q = lerp(Vec2{p.x, p.y}, posizione, dt);
        object().setPosition({q.x, q.y, 0});
    }
}

bool SplashVittoria::still() const {
    if (timer > 0) return false;
    const Vec3 p = object().position();
    if (!(p.y > static_cast<float>(ctx().screenHeight() / 2))) return true;
    // Moving sets z to 0, so another z means a step is still due.
    return p.z == 0 && nearlyThere(Vec2{p.x, p.y}, posizione);
}

void SplashVittoria::describe(FieldWriter& w) const {
    w.field("posizione", posizione);
    w.field("timer", timer);
}

}  // namespace mz
