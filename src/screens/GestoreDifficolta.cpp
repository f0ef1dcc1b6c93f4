#include "GestoreDifficolta.h"

#include "table/Clic.h"
#include "table/Difficolta.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/PartiteVincibili.h"

namespace mz {

const SequenceTable<GestoreDifficoltà>& GestoreDifficoltà::sequences() {
    static const SequenceTable<GestoreDifficoltà> t{
        {"AspettaGioca", &GestoreDifficoltà::AspettaGioca},
        {"AspettaIndietro", &GestoreDifficoltà::AspettaIndietro},
    };
    return t;
}

void GestoreDifficoltà::gioca(std::int32_t giri) {
    if (!difficoltà) return;
    if (auto* d = difficoltà->get<Difficoltà>()) d->giri = giri;
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    // A further press during the wait sets giri again and starts another wait; the first wait to
    // end loads the table with the last value chosen.
    startSequence("AspettaGioca");
}

void GestoreDifficoltà::Gioca1() {
    gioca(2);
}
void GestoreDifficoltà::Gioca2() {
    gioca(4);
}
void GestoreDifficoltà::Gioca3() {
    gioca(6);
}

void GestoreDifficoltà::Indietro() {
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    startSequence("AspettaIndietro");
}

Sequence GestoreDifficoltà::AspettaGioca() {
    co_await wait(1);
    Engine& e = ctx();
    // With winnable deals only, the table opens on one of its allowance's: a little longer, if
    // none is ready yet.
    for (;;) {
        const auto* d = difficoltà ? difficoltà->get<Difficoltà>() : nullptr;
        PartiteVincibili* vincibili = PartiteVincibili::prepara(e);
        if (!d || !vincibili || vincibili->consegna(d->giri)) break;
        if (attesa) attesa->setActive(true);
        co_await wait(0.1);
    }
    // The menu music ends on the way into the table.
    GameObject* musica = e.find(oggetti::MusicaMenu);
    if (!musica) co_return;
    e.destroy(musica);
    if (!difficoltà) co_return;
    e.keepAcrossLoads(difficoltà);
    GameObject* bottoni = e.find(oggetti::Bottoni);
    if (!bottoni) co_return;
    e.keepAcrossLoads(bottoni);
    e.loadScene(scene::Gioco);
}

Sequence GestoreDifficoltà::AspettaIndietro() {
    co_await wait(1);
    // The carrier is not kept: it ends with this scene.
    ctx().loadScene(scene::Menu);
}

}  // namespace mz
