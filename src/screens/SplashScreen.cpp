#include "SplashScreen.h"

#include "table/NomiScene.h"

namespace mz {

void SplashScreen::onUpdate() {
    const bool rete = ctx().networkReachable();
    if (testo) {
        if (rete)
            testo->setActive(false);
        else if (!testo->activeSelf())
            testo->setActive(true);
    }
    // Checked before this frame's countdown, so the quit comes one frame after it runs out.
    if (!rete && tempo <= 0) {
        ctx().quit();
        return;
    }
    const float dt = ctx().deltaTime();
    tempo -= dt;
    auto* img = object().get<UiImage>();
    if (!img) return;
    if (tempo <= 0) img->color.a += dt;
    if (img->color.a >= 1) ctx().loadScene(scene::GDPR);
}

void SplashScreen::describe(FieldWriter& w) const {
    w.field("tempo", tempo);
}

}  // namespace mz
