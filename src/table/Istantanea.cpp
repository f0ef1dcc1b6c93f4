/*
 * Copies the table into one value that can be kept and compared, and reduces that value to a
 * position of the model. leggi() walks the piles, the deck, the ball, the indicators and the
 * redeal control in turn and only reads them; a missing object leaves its fields at their
 * defaults. posizione() then works from the copied values alone, without going back to the scene.
 */
#include "Istantanea.h"

#include <functional>

#include "Carta.h"
#include "GestoreGioco.h"
#include "LetturaTavolo.h"
#include "Mazzo.h"
#include "Riavvolgi.h"

namespace mz {

namespace {

bool disegnato(const GameObject* o) {
    const Sprite* s = o ? o->get<Sprite>() : nullptr;
    return s && s->enabled;
}

bool premibile(const GameObject* o) {
    const BoxCollider* b = o ? o->get<BoxCollider>() : nullptr;
    return b && b->enabled;
}

std::string figura(const Sprite* s) {
    return s ? s->picture.name : std::string();
}

// Every card object is a copy of its card's template, and every template is named after its card.
CartaDaGioco cartaDi(const GameObject& o) {
    // An unreadable name gives a default card instead of none, so each entry of a pile still
    // matches the child at the same index.
    return lettura::carta(o).value_or(CartaDaGioco{});
}
// A template's bare name lacks the copy suffix that lettura::carta requires.
CartaDaGioco cartaDelModello(const GameObject& t) {
    return CartaDaGioco::leggi(t.name()).value_or(CartaDaGioco{});
}

}  // namespace

Istantanea Istantanea::leggi(const GestoreGioco& g) {
    Istantanea s;
    for (std::size_t p = 0; p < 4; ++p) {
        const GameObject* pila = g.mazzetti[p];
        if (!pila) continue;
        for (int i = 0; i < pila->childCount(); ++i) {
            const GameObject* c = pila->child(i);
            CartaFerma f;
            f.carta = cartaDi(*c);
            if (const Carta* k = c->get<Carta>()) {
                f.posizione = k->posizione;
                f.riposiziona = k->riposiziona;
            }
            if (const Sprite* sp = c->get<Sprite>()) f.ordine = sp->order;
            f.faccia = disegnato(c);
            f.ombra = disegnato(c->child(0));
            f.premibile = premibile(c);
            s.pile[p].push_back(f);
        }
    }

    if (const Mazzo* m = g.mazzo ? g.mazzo->get<Mazzo>() : nullptr) {
        // Copied whole, leftovers past n included: dealing A from A, B, C leaves B, C, C with n =
        // 2, and operator== compares that last C too.
        s.carte = m->carte;
        s.n = m->n;
        s.estrazioni = m->estrazioni();
        for (const GameObject* t : m->prossime())
            if (t) s.prossime.push_back(cartaDelModello(*t));
        const std::function<void(const GameObject&)> dorsi = [&](const GameObject& o) {
            // An object without a sprite still adds a false, so an index keeps meaning the same
            // object while the hierarchy is unchanged.
            s.dorsi.push_back(disegnato(&o));
            for (int i = 0; i < o.childCount(); ++i) dorsi(*o.child(i));
        };
        dorsi(*g.mazzo);
    }
    if (g.palla) {
        s.palla = g.palla->activeSelf();
        if (const GameObject* numero = g.palla->child(0))
            if (const auto* t = numero->get<UiText>()) s.contatore = t->text;
    }
    s.indicatori = {figura(g.uguali1), figura(g.uguali2), figura(g.uguali3), figura(g.uguali4)};

    if (const Riavvolgi* r = g.riavvolgi ? g.riavvolgi->get<Riavvolgi>() : nullptr) {
        s.giri = r->giri;
        s.figuraGiri = figura(r->Giri);
        s.fineprimogiro = r->fineprimogiro;
        s.offerto = premibile(g.riavvolgi);
        s.anima = r->anima;
        s.elimina = r->elimina;
        s.grande = r->grande;
        s.grande1 = r->grande1;
        s.scala = g.riavvolgi->localScale();
        if (const Sprite* sp = g.riavvolgi->get<Sprite>()) s.alfa = sp->color.a;
    }
    s.concessi = g.giriDifficolta();
    s.persa = g.perso && g.perso->activeSelf();
    return s;
}

Posizione Istantanea::posizione() const {
    Posizione p;
    // Cards still on their way count here, unlike in lettura::posizione, which cuts them off.
    for (std::size_t i = 0; i < 4; ++i)
        for (const CartaFerma& c : pile[i]) p.mazzetti[i].push_back(c.carta);
    p.mazzo = prossime;
    p.giri = giri;
    p.concessi = concessi;
    return p;
}

}  // namespace mz
