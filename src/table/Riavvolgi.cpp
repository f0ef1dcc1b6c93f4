#include "Riavvolgi.h"

#include <algorithm>

#include "Visibilita.h"

#include "Carta.h"
#include "Difficolta.h"
#include "Disposizione.h"
#include "GestoreGioco.h"
#include "NomiOggetti.h"
#include "settings/RegolaSuono.h"

namespace mz {

void Riavvolgi::onCreate() {
    // Without a carrier (a table opened by hand) the allowance keeps its own default.
    if (GameObject* d = ctx().find(oggetti::Difficolta))
        if (auto* diff = d->get<Difficoltà>()) giri = diff->giri;
    if (Giri && giri >= 0 && giri < static_cast<std::int32_t>(immagini.size()))
        Giri->picture = immagini[static_cast<size_t>(giri)];
}

void Riavvolgi::onUpdate() {
    const float dt = ctx().deltaTime();
    GameObject& o = object();

    if (anima) {
        Vec3 s = o.localScale();
        if (s.x < 2 && !grande1) {
            s.x += dt;
            s.y += dt;
            if (s.x >= 1.2f) grande1 = true;
        } else if (grande1 && s.x > 1) {
            s.x -= dt;
            s.y -= dt;
        } else {
            grande1 = false;
        }
        o.setLocalScale(s);
    }

    if (elimina) {
        Vec3 s = o.localScale();
        if (s.x >= 2 && !grande) return;
        if (!grande) {
            s.x += 5 * dt;
            s.y += 5 * dt;
            o.setLocalScale(s);
            if (s.x < 2) return;
            grande = true;
        } else {
            if (s.x > 0) {
                s.x -= 10 * dt;
                s.y -= 10 * dt;
                o.setLocalScale(s);
            }
        }
        if (auto* sp = o.get<Sprite>()) {
            if (sp->color.a > 0) {
                sp->color.a -= dt;
            } else {
                elimina = false;
            }
            // The counter is the button's child and goes with it: left whole, it would stay
            // behind, shrunk to a speck by the button's last scale.
            if (Giri) Giri->color.a = std::max(0.0f, std::min(Giri->color.a, sp->color.a));
        }
    }
}

void Riavvolgi::onPress() {
    auto* gestore = gestoregioco ? gestoregioco->get<GestoreGioco>() : nullptr;
    if (!gestore) return;
    // A redeal must not begin while a four is being taken off, nor while a dealt card is still
    // settling (its count may find a four): the removal would pull cards from piles that the
    // gather is moving and destroying. The press is simply not honoured; the button stays offered
    // and pulsing, so the player presses again a moment later.
    if (gestore->tavoloOccupato()) return;

    gestore->comandi = false;
    fineprimogiro = true;
    anima = false;
    auto* collider = object().get<BoxCollider>();
    if (collider) collider->enabled = false;
    effetto(ctx(), riavvolgi);

    if (mazzo) {
        mazzo->setPosition(disposizione::kMazzoFuori);
        const int c = mazzo->childCount();
        mostraConOmbra(mazzo->child(c - 2), true);
        mostraConOmbra(mazzo->child(c - 1), true);
        mostra(mazzo, true);
        mostra(mazzo->child(0), true);
    }

    for (GameObject* pila : mazzetti) {
        if (!pila) continue;
        for (int j = pila->childCount() - 1; j >= 0; --j) {
            GameObject* carta = pila->child(j);
            if (auto* c = carta->get<Carta>()) {
                c->riposiziona = false;
                carta->setPosition(c->posizione);
            }
            if (auto* b = carta->get<BoxCollider>()) b->enabled = false;
        }
    }
    for (int k = 1; k <= 4; ++k) {
        GameObject* pila = mazzetti[static_cast<size_t>(k - 1)];
        if (!pila || pila->childCount() < 1) continue;
        if (auto* s = pila->lastChild()->get<Sprite>()) s->order = 39 + k;
        if (pila->childCount() >= 2) mostraConOmbra(pila->child(pila->childCount() - 2), false);
    }

    if (giri >= 1) {
        --giri;
        if (Giri && giri < static_cast<std::int32_t>(immagini.size()))
            Giri->picture = immagini[static_cast<size_t>(giri)];
    }
    if (giri == 0) elimina = true;
    if (collider) collider->enabled = false;

    const Picture zero = immagini.empty() ? Picture{} : immagini[0];
    for (Sprite* u : {uguali4, uguali3, uguali2, uguali1})
        if (u) u->picture = zero;
    gestore->animazione = true;
}

void Riavvolgi::describe(FieldWriter& w) const {
    w.field("giri", giri);
    w.field("anima", anima);
    w.field("elimina", elimina);
    w.field("fineprimogiro", fineprimogiro);
    w.field("grande", grande);
    w.field("grande1", grande1);
}

}  // namespace mz
