#include "Carta.h"

#include "Visibilita.h"

#include <cmath>

#include "Disposizione.h"
#include "GestoreGioco.h"
#include "LetturaTavolo.h"
#include "Mazzo.h"
#include "NomiFigure.h"
#include "NomiModelli.h"
#include "NomiOggetti.h"
#include "Regole.h"
#include "settings/Chiavi.h"
#include "settings/RegolaSuono.h"

namespace mz {

namespace {

Sprite* ombra(GameObject& carta) {
    GameObject* o = carta.child(0);
    return o ? o->get<Sprite>() : nullptr;
}

}  // namespace

std::int32_t Carta::valoreDaNome(const std::string& nome) {
    for (char seme : modelli::kSemi)
        if (Engine::isCopyName(nome, modelli::carta(10, seme))) return 10;
    if (nome.empty() || nome[0] < '0' || nome[0] > '9') return 0;
    return nome[0] - '0';
}

std::array<Vec3, 4> Carta::ancore() {
    return disposizione::kPile;
}

void Carta::onStart() {
    mazzetti = ancore();
    if (auto* s = object().get<Sprite>()) {
        const std::int32_t stile = ctx().store().read(chiavi::Mazzo);
        if (stile == 1 && immagini.size() > 0) s->picture = immagini[0];
        if (stile == 2 && immagini.size() > 1) s->picture = immagini[1];
    }
    valore = valoreDaNome(object().name());
    rotazioneiniziale = object().rotation().z;
}

bool Carta::inputConsentito() const {
    GameObject* g = ctx().findRequired(oggetti::GestoreGioco);
    GameObject* m = ctx().findRequired(oggetti::Mazzo);
    const auto* gestore = g ? g->get<GestoreGioco>() : nullptr;
    const auto* mazzo = m ? m->get<Mazzo>() : nullptr;
    return gestore && mazzo && gestore->comandi && mazzo->finedistribuzione;
}

Vec3 Carta::puntatore() const {
    return ctx().pointerWorld(10);
}

void Carta::onUpdate() {
    const float t = ctx().deltaTime();
    GameObject& o = object();

    if (inizio) {
        const Quat q = o.rotation();
        if (q.y < 0) {
            o.rotate({0, 1000 * t, 0});
        } else if (q.y != 0) {
            // The turn went past face-up.
            o.setRotation(Quat{1, 0, 0, 0});
        } else if (o.position().z < 0) {
            o.translate({0, 0, 5 * t});
            // It comes to rest on the table plane, not beyond it: a long frame would otherwise
            // leave it deep behind the table, where the finger's point at the table no longer
            // carries it onto the pile it is drawn over.
            const Vec3 p = o.position();
            if (p.z > 0) o.setPosition({p.x, p.y, 0});
        } else {
            inizio = false;
            posizione = o.position();
            // The count of the pile it has settled on.
            if (GameObject* g = ctx().findRequired(oggetti::GestoreGioco))
                if (auto* gestore = g->get<GestoreGioco>())
                    for (int p = 0; p < 4; ++p)
                        if (o.parent() && gestore->mazzetti[static_cast<size_t>(p)] == o.parent())
                            gestore->startSequence(GestoreGioco::aggiornaugualiDi(p));
        }
    } else if (riposiziona && o.position() != posizione) {
        if (sposta) o.setPosition(lerp(o.position(), posizione, 20 * t));
        const Vec3 p = o.position();
        if (std::abs(p.x - posizione.x) < 0.01f && std::abs(p.y - posizione.y) < 0.01f)
            o.setPosition(posizione);
    }

    if (!inizio) {
        if (animazione) {
            if (o.rotation().z >= rotazioneiniziale + 0.02f) {
                cambiadirezione = false;
            } else if (cambiadirezione) {
                o.rotate({0, 0, 50 * t});
            }
            if (o.rotation().z <= rotazioneiniziale - 0.02f) {
                cambiadirezione = true;
            } else if (!cambiadirezione) {
                o.rotate({0, 0, -50 * t});
            }
        } else {
            // The quaternion's components taken as angles: for an upright card this is the
            // unrotated orientation, so the sway is undone in the first frame after a release.
            const Quat q = o.rotation();
            o.setRotation(quatFromEuler({q.x, q.y, rotazioneiniziale}));
        }
    }
}

void Carta::onPress() {
    // A card still turning face-up or settling is not at rest yet: its place is not taken.
    if (inizio || !inputConsentito()) return;
    presa = true;
    effetto(ctx(), oggetti::sposta);
    if (auto* s = object().get<Sprite>()) s->layer = "Effetto";
    if (auto* s = ombra(object())) s->layer = "Effetto";
    offset = object().position() - puntatore();
}

void Carta::onDrag() {
    if (!presa || !inputConsentito()) return;
    animazione = true;
    object().setLocalScale(disposizione::kScalaPresa);
    sposta = false;
    object().setPosition(puntatore() + offset);
}

void Carta::onRelease() {
    presa = false;
    animazione = false;
    if (auto* s = object().get<Sprite>()) s->layer = "Default";
    if (auto* s = ombra(object())) s->layer = "Ombra";
    object().setLocalScale(disposizione::kScalaCarta);
    sposta = true;

    const Vec3 p = object().position();
    bool presa = false;
    // A drop is a move like any other: while a count or a deal is under way it is refused and the
    // card slides back, so that no card lands on a four that is being taken away.
    const bool libero = inputConsentito();
    for (int i = mazzetto - 1; libero && i >= 0; --i) {
        if (std::abs(mazzetti[i].x - p.x) >= 0.5f || std::abs(mazzetti[i].y - p.y) >= 1) continue;
        GameObject* pila = ctx().findRequired(oggetti::mazzetto(i));
        if (!pila || !siPosaSu(pila, i)) continue;
        spostaSuPila(i);
        presa = true;
    }
    if (!presa) {
        riposiziona = true;
        effetto(ctx(), oggetti::annulla);
    }
}

bool Carta::siPosaSu(const GameObject* pila, int i) const {
    // A card still on its way to pile i has no value yet: nothing lies there to match.
    if (lettura::inArrivo(pila) > 0) return false;
    Posizione tavolo;
    tavolo.mazzetti[static_cast<size_t>(i)] = lettura::pila(pila);
    if (mazzetto >= 0 && mazzetto < Posizione::kPile)
        tavolo.mazzetti[static_cast<size_t>(mazzetto)] = lettura::pila(object().parent());
    return regole::puoSpostare(tavolo, mazzetto, i);
}

void Carta::spostaSuPila(int i) {
    GameObject* pila = ctx().findRequired(oggetti::mazzetto(i));
    GameObject* vecchia = object().parent();

    // A card that lands on three equal ones completes a four, which has its own sound.
    GameObject* ind = ctx().findRequired(oggetti::uguali(i));
    const Sprite* indicatore = ind ? ind->get<Sprite>() : nullptr;
    if (!indicatore || indicatore->picture.name != figure::uguali(3))
        effetto(ctx(), oggetti::corretto);

    collisore(pila->lastChild(), false);
    if (pila->childCount() >= 2) mostraConOmbra(pila->child(pila->childCount() - 2), false);
    object().setParent(pila, true);
    if (auto* s = object().get<Sprite>()) s->order = pila->childCount();
    posizione = mazzetti[i];
    riposiziona = true;

    if (vecchia && vecchia != pila) {
        if (vecchia->childCount() >= 1) collisore(vecchia->lastChild(), true);
        if (vecchia->childCount() >= 2)
            mostraConOmbra(vecchia->child(vecchia->childCount() - 2), true);
    }
    mazzetto = i;
    if (GameObject* g = ctx().findRequired(oggetti::GestoreGioco))
        if (auto* gestore = g->get<GestoreGioco>()) gestore->startSequence("aggiornauguali");
}

void Carta::describe(FieldWriter& w) const {
    w.field("valore", valore);
    w.field("mazzetto", mazzetto);
    w.field("posizione", posizione);
    w.field("inizio", inizio);
    w.field("riposiziona", riposiziona);
}

}  // namespace mz
