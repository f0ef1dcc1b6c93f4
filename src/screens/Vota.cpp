#include "Vota.h"

#include "Indirizzi.h"
#include "scurisci.h"
#include "settings/Chiavi.h"
#include "table/Clic.h"

namespace mz {

const SequenceTable<Vota>& Vota::sequences() {
    static const SequenceTable<Vota> t{{"AspettaVoto", &Vota::AspettaVoto}};
    return t;
}

void Vota::onCreate() {
    KeyValueStore& store = ctx().store();
    partita = store.read(chiavi::partitef);
    if (partita <= 0) partita = store.read(chiavi::partitem);
    if (partita <= 0) partita = store.read(chiavi::partited);
    vota = store.read(chiavi::vota);
    if (vota == 0) {
        if (partita != 0) {
            if (scurisci) {
                scurisci->setActive(true);
                if (auto* b = scurisci->get<mz::scurisci>()) b->attiva = true;
            }
        } else {
            object().setActive(false);
        }
    } else if (vota == 1) {
        object().setActive(false);
    }
    const Vec3 p = object().position();
    posizione = {p.x, static_cast<float>(ctx().screenHeight() / 2)};
}

void Vota::onUpdate() {
    const float dt = ctx().deltaTime();
    tempo -= dt;
    if (tempo > 0) return;
    const Vec3 p = object().position();
    const float mezzo = static_cast<float>(ctx().screenHeight() / 2);
    // It comes down from above and rests in the middle. Once answered its goal lies above the
    // screen, and it leaves from wherever it is: a long frame (a third of a second or more) lands
    // it exactly on the middle, where the test of the way down alone would hold it for good.
    if (p.y > mezzo || posizione.y > mezzo) {
        const Vec2 q = lerp(Vec2{p.x, p.y}, posizione, 3 * dt);
        object().setPosition({q.x, q.y, 0});
    }
}

bool Vota::still() const {
    if (tempo > 0) return false;
    const Vec3 p = object().position();
    const float mezzo = static_cast<float>(ctx().screenHeight() / 2);
    if (!(p.y > mezzo || posizione.y > mezzo)) return true;
    return p.z == 0 && nearlyThere(Vec2{p.x, p.y}, posizione);
}

bool Vota::congeda() {
    if (scurisci)
        if (auto* b = scurisci->get<mz::scurisci>()) b->attiva = false;
    if (!suonaClic(ctx())) return false;
    return true;
}

void Vota::Voto() {
    if (!congeda()) return;
    vota = 1;
    ctx().store().write(chiavi::vota, 1);
    posizione.y = static_cast<float>(ctx().screenHeight()) * 1.5f;
    startSequence("AspettaVoto");
}

void Vota::No() {
    if (!congeda()) return;
    posizione.y = static_cast<float>(ctx().screenHeight()) * 1.5f;
}

Sequence Vota::AspettaVoto() {
    co_await wait(1);
    ctx().openAddress(indirizzoStore());
}

void Vota::describe(FieldWriter& w) const {
    w.field("vota", vota);
    w.field("partita", partita);
    w.field("posizione", posizione);
    w.field("tempo", tempo);
}

}  // namespace mz
