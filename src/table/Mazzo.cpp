#include "Mazzo.h"

#include "Visibilita.h"

#include <algorithm>
#include <string>

#include "Carta.h"
#include "Disposizione.h"
#include "GestoreGioco.h"
#include "NomiModelli.h"
#include "NumeroPartita.h"
#include "PartitaScelta.h"
#include "Retro.h"
#include "Riavvolgi.h"
#include "settings/Chiavi.h"
#include "settings/ChiaviDifficolta.h"
#include "settings/RegolaSuono.h"

namespace mz {

const SequenceTable<Mazzo>& Mazzo::sequences() {
    static const SequenceTable<Mazzo> table = {{"Distribuisci", &Mazzo::Distribuisci}};
    return table;
}

void Mazzo::onCreate() {
    const std::int32_t stile = ctx().store().read(chiavi::Mazzo);
    const int voce = stile == 1 ? 0 : stile == 2 ? 1 : -1;
    if (voce >= 0 && static_cast<int>(immagini.size()) > voce) {
        const Picture& p = immagini[static_cast<size_t>(voce)];
        if (auto* s = object().get<Sprite>()) s->picture = p;
        for (int c = 1; c <= 2; ++c)
            if (GameObject* dorso = object().child(c))
                if (auto* s = dorso->get<Sprite>()) s->picture = p;
    }
    ctx().store().increment(chiavi::partite);
    numero = PartitaScelta::prendi(ctx());
    if (!partita::valido(numero)) numero = partita::nuovo(ctx().random());
    caso = partita::generatore(numero);
    if (testonumero) testonumero->text = std::to_string(numero);
    rotazioni = {78, 86, 94, 101};
    posizioni = disposizione::kPile;
    startSequence("Distribuisci");
}

void Mazzo::onPress() {
    const auto* gestore = gestoregioco ? gestoregioco->get<GestoreGioco>() : nullptr;
    if (!gestore || !gestore->comandi || n <= 0) return;
    // A card of the last deal still on its way may yet complete a four, whose removal takes the
    // top cards of its pile: a card of a new deal landing there meanwhile would go in its place.
    // The deal a gather starts lays its cards on empty piles, where no four can form: during it
    // a tap starts a second deal beside it, and only a count under way is waited for.
    const bool occupato =
        distribuzioniraccolta > 0 ? gestore->conteggiInCorso() > 0 : gestore->tavoloOccupato();
    if (occupato) return;
    effetto(ctx(), suonomazzo);
    collisore(&object(), false);
    startSequence("Distribuisci");
}

void Mazzo::distribuisciDopoRaccolta() {
    prossimadopoRaccolta = true;
    startSequence("Distribuisci");
}

Sequence Mazzo::Distribuisci() {
    const bool dopoRaccolta = prossimadopoRaccolta;
    prossimadopoRaccolta = false;
    ++distribuzioniincorso;
    if (dopoRaccolta) ++distribuzioniraccolta;
    finedistribuzione = false;
    for (int i = 0; i < 4; ++i) {
        if (n < 1) continue;
        daiCarta(i);
        if (n == 0) {
            if (palla) palla->setActive(false);
            mostraConOmbra(&object(), false);
            co_await wait(1);
            if (auto* r = riavvolgi ? riavvolgi->get<Riavvolgi>() : nullptr; r && r->giri >= 1) {
                collisore(riavvolgi, true);
                r->anima = true;
            }
            if (auto* g = gestoregioco ? gestoregioco->get<GestoreGioco>() : nullptr)
                g->verificafine();
            co_await wait(0.3);
        } else {
            co_await wait(0.3);
        }
    }
    co_await wait(0.5);
    --distribuzioniincorso;
    if (dopoRaccolta) --distribuzioniraccolta;
    // Cards take presses once no deal is under way: with two deals side by side, when the later
    // one ends.
    finedistribuzione = distribuzioniincorso == 0;
    collisore(&object(), true);
}

void Mazzo::daiCarta(int i) {
    Engine& e = ctx();
    effetto(e, suonocarta);

    GameObject* retro = nullptr;
    if (const GameObject* t = e.findTemplate(modelli::Retro))
        retro = e.instantiate(*t, object().position(), object().rotation());
    Retro* dorso = retro ? retro->get<Retro>() : nullptr;
    if (retro) {
        if (auto* s = retro->get<Sprite>()) s->order = i + 1;
    }
    if (dorso) {
        dorso->posizione = posizioni[static_cast<size_t>(i)];
        dorso->rot = rotazioni[static_cast<size_t>(i)];
    }

    const auto* r = riavvolgi ? riavvolgi->get<Riavvolgi>() : nullptr;
    const std::int32_t k = (r && r->fineprimogiro) ? n - 1 : caso.below(n);
    const GameObject* modello = carte[static_cast<size_t>(k)];
    const Vec3 dove = posizioni[static_cast<size_t>(i)];
    GameObject* copia = e.instantiate(*modello, {dove.x, dove.y, -0.5f}, modello->localRotation());
    if (auto* c = copia->get<Carta>()) c->mazzetto = i;
    // Hidden until its back reveals it, the copy takes no press: nothing of it is on view.
    collisore(copia, false);

    GameObject* pila = mazzetti[static_cast<size_t>(i)];
    if (pila->childCount() >= 1) collisore(pila->lastChild(), false);
    if (pila->childCount() >= 2) mostraConOmbra(pila->child(pila->childCount() - 2), false);
    copia->setParent(pila, true);
    if (auto* s = copia->get<Sprite>()) s->order = pila->childCount();

    if (dorso) {
        dorso->nome = copia->name();
        dorso->inizio = true;
    }

    for (std::int32_t j = k; j + 1 < n; ++j)
        carte[static_cast<size_t>(j)] = carte[static_cast<size_t>(j + 1)];
    --n;
    if (carterimanenti) carterimanenti->text = std::to_string(n);

    if (n == 2) mostraConOmbra(object().child(object().childCount() - 2), false);
    if (n == 1) mostraConOmbra(object().child(object().childCount() - 1), false);
}

std::vector<const GameObject*> Mazzo::prossime() const {
    const std::size_t quante = std::min(carte.size(), static_cast<std::size_t>(std::max(n, 0)));
    std::vector<const GameObject*> restanti(carte.begin(),
                                            carte.begin() + static_cast<std::ptrdiff_t>(quante));
    const auto* r = riavvolgi ? riavvolgi->get<Riavvolgi>() : nullptr;
    if (r && r->fineprimogiro) return {restanti.rbegin(), restanti.rend()};
    return partita::inOrdine(caso, std::move(restanti));
}

void Mazzo::describe(FieldWriter& w) const {
    w.field("n", n);
    w.field("numero", numero);
    w.field("finedistribuzione", finedistribuzione);
    std::vector<std::string> nomi;
    for (std::int32_t i = 0; i < n && i < static_cast<std::int32_t>(carte.size()); ++i)
        nomi.push_back(carte[static_cast<size_t>(i)] ? carte[static_cast<size_t>(i)]->name() : "");
    w.field("carte", nomi);
}

}  // namespace mz
