#include "TastieraTavolo.h"

#include <utility>

#include "Carta.h"

namespace mz {

Vec2 TastieraTavolo::schermo(const GameObject& o) const {
    const Vec3 s = ctx().camera().worldToScreen(o.position());
    return {s.x, s.y};
}

void TastieraTavolo::tocca(GameObject* o) {
    Engine& e = ctx();
    // A held pointer (a finger, or the keys' own card) leaves no second one to press with.
    if (!o || presa >= 0 || e.pointerIsDown()) return;
    const Vec2 at = schermo(*o);
    e.pointerPressed(at);
    e.pointerReleased(at);
}

void TastieraTavolo::prendi(int pila) {
    Engine& e = ctx();
    GameObject* p = mazzetti[static_cast<size_t>(pila)];
    if (!p || p->childCount() == 0 || e.pointerIsDown()) return;
    // Where its top card is now, as a finger would find it.
    e.pointerPressed(schermo(*p->lastChild()));
    presa = pila;
    meta = -1;
    fotogrammaPresa = e.frameNumber();
}

void TastieraTavolo::porta(int pila) {
    GameObject* p = mazzetti[static_cast<size_t>(pila)];
    if (!p) return;
    // Back where it was is a put-down, not a tap that sends the card on.
    if (pila == presa)
        if (GameObject* tenuto = ctx().pressedObject())
            if (auto* c = tenuto->get<Carta>()) c->posaSenzaMossa();
    meta = pila;
    puntoMeta = schermo(*p);
    ctx().pointerMoved(puntoMeta);
}

void TastieraTavolo::lascia() {
    ctx().pointerReleased(puntoMeta);
    presa = meta = -1;
}

void TastieraTavolo::onUpdate() {
    if (presa < 0) return;
    Engine& e = ctx();
    const GameObject* tenuto = e.pressedObject();
    if (!e.pointerIsDown() || !tenuto || !tenuto->get<Carta>()) {
        // The press found no card to hold (one still on its way, a cover over the table), or the
        // pointer was let go meanwhile: the keys hold nothing.
        if (e.pointerIsDown()) e.pointerReleased(e.pointerPosition());
        presa = meta = -1;
        return;
    }
    // The card follows the pointer in the drag step, from the frame after its press on: once it
    // has been carried there, let go.
    if (meta >= 0 && e.frameNumber() > fotogrammaPresa) lascia();
}

bool TastieraTavolo::onKey(Key key) {
    const int pila = key == Key::Digit1   ? 0
                     : key == Key::Digit2 ? 1
                     : key == Key::Digit3 ? 2
                     : key == Key::Digit4 ? 3
                                          : -1;
    if (pila >= 0) {
        if (presa < 0)
            prendi(pila);
        else if (meta < 0)
            porta(pila);
        return true;
    }
    if (key == Key::Back && presa >= 0) {
        // Put down where it was, before Back means leaving the table.
        if (meta < 0) porta(presa);
        return true;
    }
    if (key == Key::D) {
        tocca(mazzo);
        return true;
    }
    if (key == Key::R) {
        tocca(riavvolgi);
        return true;
    }
    for (auto [tasto, bottone] : {std::pair{Key::U, annulla}, std::pair{Key::H, suggerimento}})
        if (key == tasto && bottone) {
            // A click as the pointer would make it: not while a card is held.
            if (presa < 0 && !ctx().pointerIsDown()) ctx().clickButton(*bottone);
            return true;
        }
    return false;
}

void TastieraTavolo::onDestroy() {
    // A card held when the table goes: the pointer must not stay down in the next scene.
    if (presa >= 0) ctx().pointerReleased(ctx().pointerPosition());
}

void TastieraTavolo::describe(FieldWriter& w) const {
    w.field("presa", presa);
    w.field("meta", meta);
}

}  // namespace mz
