#include "PartiteVincibili.h"

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "AiutiAttivi.h"
#include "FettaDiRicerca.h"
#include "NomiOggetti.h"
#include "NumeroPartita.h"
#include "PartitaScelta.h"
#include "Regole.h"

namespace mz {

Posizione PartiteVincibili::apertura(std::int32_t numero, std::int32_t giri) {
    std::vector<CartaDaGioco> mazzo;
    for (const std::string& nome : partita::carte(numero))
        if (const auto c = CartaDaGioco::leggi(nome)) mazzo.push_back(*c);
    return regole::apertura(std::move(mazzo), giri);
}

std::int32_t PartiteVincibili::cerca(Risolutore& r, Random& flusso, std::int32_t giri,
                                     const std::atomic<bool>* ferma) {
    Risolutore::Limiti limiti;
    limiti.passi = kPassi;
    limiti.ferma = ferma;
    while (!(ferma && ferma->load(std::memory_order_relaxed))) {
        const std::int32_t numero = partita::nuovo(flusso);
        if (r.risolvi(apertura(numero, giri), limiti).verdetto == Risolutore::Verdetto::Vinta)
            return numero;
    }
    return 0;
}

int PartiteVincibili::indice(std::int32_t giri) {
    for (std::size_t i = 0; i < kGiri.size(); ++i)
        if (kGiri[i] == giri) return static_cast<int>(i);
    return -1;
}

PartiteVincibili* PartiteVincibili::prepara(Engine& e) {
    if (!AiutiAttivi::leggi(e.store()).soloVincibili) return nullptr;
    if (GameObject* o = e.find(oggetti::PartiteVincibili))
        if (auto* p = o->get<PartiteVincibili>()) return p;
    GameObject* o = e.create(oggetti::PartiteVincibili);
    e.keepAcrossLoads(o);
    return o->add<PartiteVincibili>();
}

void PartiteVincibili::onCreate() {
    // A stream of its own, from the run's: a seeded run finds the same deals.
    flusso.seed(
        static_cast<std::uint32_t>(ctx().random().below(std::numeric_limits<std::int32_t>::max())));
    avvia();
}

bool PartiteVincibili::pronta(std::int32_t giri) const {
    const int i = indice(giri);
    return i >= 0 && pronte[static_cast<std::size_t>(i)] != 0;
}

bool PartiteVincibili::consegna(std::int32_t giri) {
    Engine& e = ctx();
    if (e.find(oggetti::PartitaScelta)) return true;
    const int i = indice(giri);
    if (i < 0) return true;  // an allowance the dealer does not know: an ordinary deal
    std::int32_t& numero = pronte[static_cast<std::size_t>(i)];
    if (numero == 0) {
        // What the table waits for comes first.
        if (inCerca != giri) {
            ricerca.interrompi();
            inCerca = 0;
            avvia(giri);
        }
        return false;
    }
    PartitaScelta::chiedi(e, numero);
    numero = 0;
    avvia();
    return true;
}

void PartiteVincibili::avvia(std::int32_t giri) {
    if (inCerca != 0) return;
    if (giri == 0)
        for (std::int32_t g : kGiri)
            if (!pronta(g)) {
                giri = g;
                break;
            }
    if (giri == 0) return;
    inCerca = giri;
    Risolutore& r = ricerca.risolutore(kVoci);
    ricerca.ferma = false;
    if (kThreadsAvailable) {
        Risolutore* solutore = &r;
        Random* f = &flusso;
        const std::atomic<bool>* ferma = &ricerca.ferma;
        ricerca.futuro =
            inBackground([solutore, f, giri, ferma] { return cerca(*solutore, *f, giri, ferma); });
    } else {
        ricerca.aFette = true;
        candidato = partita::nuovo(flusso);
        r.inizia(apertura(candidato, giri));
    }
}

void PartiteVincibili::fettaDelFotogramma() {
    Risolutore& r = ricerca.risolutore(kVoci);
    if (!fettaDiRicerca(r, kPassi, kFetta)) return;
    if (r.verdetto() == Risolutore::Verdetto::Vinta) {
        ricerca.aFette = false;
        trovata(candidato);
        return;
    }
    // Lost, or not proved within the budget: the next deal.
    candidato = partita::nuovo(flusso);
    r.inizia(apertura(candidato, inCerca));
}

void PartiteVincibili::trovata(std::int32_t numero) {
    const int i = indice(inCerca);
    inCerca = 0;
    if (i >= 0 && numero != 0) pronte[static_cast<std::size_t>(i)] = numero;
    avvia();
}

void PartiteVincibili::onUpdate() {
    // The option turned off: nothing more to look for.
    attiva = AiutiAttivi::leggi(ctx().store()).soloVincibili;
    if (!attiva) {
        ricerca.interrompi();
        ctx().destroy(&object());
        return;
    }
    if (inCerca == 0) return;
    if (ricerca.aFette) {
        // A run that must come out the same everywhere finishes the search in this frame.
        if (ctx().waitForBackground())
            while (ricerca.aFette) fettaDelFotogramma();
        else
            fettaDelFotogramma();
        return;
    }
    if (ricerca.pronta(ctx().waitForBackground())) trovata(ricerca.futuro.get());
}

bool PartiteVincibili::still() const {
    // The option as the last frame read it: another copy of the game may turn it off meanwhile,
    // which the next frame sees. A search under way is not still, on a thread too.
    return inCerca == 0 && attiva;
}

void PartiteVincibili::onDestroy() {
    ricerca.interrompi();
}

void PartiteVincibili::describe(FieldWriter& w) const {
    for (std::size_t i = 0; i < kGiri.size(); ++i)
        w.field(("pronta" + std::to_string(kGiri[i])).c_str(), pronte[i]);
    w.field("inCerca", inCerca);
}

}  // namespace mz
