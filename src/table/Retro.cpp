/*
 * Keeps no stage variable: each frame the position, inizio and the angle pick the one branch that
 * runs, the last of which reveals the card called nome and destroys the back.
 */
#include "Retro.h"

#include "Visibilita.h"

#include <cmath>

#include "Carta.h"
#include "settings/Chiavi.h"
#include "settings/RegolaSuono.h"

namespace mz {

void Retro::onCreate() {
    auto* s = object().get<Sprite>();
    if (!s) return;
    const std::int32_t stile = ctx().store().read(chiavi::Mazzo);
    if (stile == 1 && immagini.size() > 0) s->picture = immagini[0];
    if (stile == 2 && immagini.size() > 1) s->picture = immagini[1];
}

void Retro::onUpdate() {
    const float t = ctx().deltaTime();
    GameObject& o = object();
    const Vec3 p = o.position();

    // Only x and y are compared, so the later lift in z does not restart the flight. The test is
    // exact while each step covers just a fraction of the way left (a sixth at 1/60 s), hence the
    // snap within 0.01.
    if (p.y != posizione.y || p.x != posizione.x) {
        o.setPosition(lerp(p, posizione, 10 * t));
        const Vec3 q = o.position();
        if (std::abs(q.x - posizione.x) < 0.01f && std::abs(q.y - posizione.y) < 0.01f)
            o.setPosition(posizione);
    } else if (!inizio) {
        // The card copy does not exist yet.
    } else if (p.z > -0.5f) {
        o.translate({0, 0, -5 * t});
    } else if (o.eulerAngles().y < rot) {
        o.rotate({0, 1000 * t, 0});
    } else {
        if (GameObject* carta = ctx().find(nome)) {
            if (auto* c = carta->get<Carta>()) {
                c->inizio = true;
                c->enabled = true;
            }
            mostraConOmbra(carta, true);
            // Pressed from now on, if nothing was dealt onto it while it waited.
            collisore(carta, carta->parent() && carta->parent()->lastChild() == carta);
        }
        // Outside the lookup, so the back goes away even when no card is found.
        effetto(ctx(), "suonoruota");
        ctx().destroy(&o);
    }
}

void Retro::describe(FieldWriter& w) const {
    w.field("posizione", posizione);
    w.field("inizio", inizio);
    w.field("nome", nome);
    w.field("rot", rot);
}

}  // namespace mz
