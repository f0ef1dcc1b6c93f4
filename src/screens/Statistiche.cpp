/*
 * Fills the texts once, at creation, from the stored counters. Each frame then eases the panel
 * towards posizione. Moving it only takes a new goal, as when chiudi restores the first one.
 */
#include "Statistiche.h"

#include "Formato.h"
#include "scurisci.h"
#include "settings/Chiavi.h"
#include "table/Clic.h"

namespace mz {

void Statistiche::onCreate() {
    struct Riga {
        const char* partite;
        const char* vittorie;
        UiText* testi[4];
    };
    const Riga righe[] = {
        {chiavi::partitef,
         chiavi::vittorief,
         {testopartitef, testovintef, testopersef, testopercentualef}},
        {chiavi::partitem,
         chiavi::vittoriem,
         {testopartitem, testovintem, testopersem, testopercentualem}},
        {chiavi::partited,
         chiavi::vittoried,
         {testopartited, testovinted, testopersed, testopercentualed}},
    };
    KeyValueStore& store = ctx().store();
    for (const Riga& r : righe) {
        const std::int32_t g = store.read(r.partite);
        const std::int32_t w = store.read(r.vittorie);
        const float G = static_cast<float>(g), W = static_cast<float>(w);
        // Losses are not stored: every game started and not won counts as lost.
        const float L = G - W;
        // With 8 started and 2 won this gives 25, beside 6 lost. The test on g keeps 0 / 0 out, so
        // a difficulty never played shows zero percent.
        const float P = (g != 0 && w != 0) ? W / G * 100 : 0.0f;
        const std::string valori[4] = {formatoGenerale(G), formatoGenerale(W), formatoGenerale(L),
                                       formatoDueDecimali(P) + "%"};
        for (int i = 0; i < 4; ++i)
            if (r.testi[i]) r.testi[i]->text = valori[i];
    }
    // Goal and place start equal, so the panel stays put until posizione changes.
    posizione = object().position();
    posizioneiniziale = posizione;
}

void Statistiche::onUpdate() {
    const Vec3 p = object().position();
    // At dt 0.02 this covers 6% of the remaining way.
    const Vec2 q = lerp(Vec2{p.x, p.y}, Vec2{posizione.x, posizione.y}, 3 * ctx().deltaTime());
    object().setPosition({q.x, q.y, 0});
}

bool Statistiche::still() const {
    const Vec3 p = object().position();
    return p.z == 0 && nearlyThere(Vec2{p.x, p.y}, Vec2{posizione.x, posizione.y});
}

void Statistiche::chiudi() {
    if (!suonaClic(ctx())) return;
    if (!scurisci) return;
    // The backdrop fades and then switches itself off, so it is not deactivated here.
    if (auto* b = scurisci->get<mz::scurisci>()) b->attiva = false;
    posizione = posizioneiniziale;
}

void Statistiche::describe(FieldWriter& w) const {
    w.field("posizione", posizione);
    w.field("posizioneiniziale", posizioneiniziale);
}

}  // namespace mz
