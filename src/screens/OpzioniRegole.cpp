#include "OpzioniRegole.h"

#include "settings/Chiavi.h"
#include "table/Clic.h"
#include "table/NomiScene.h"

namespace mz {

const SequenceTable<OpzioniRegole>& OpzioniRegole::sequences() {
    static const SequenceTable<OpzioniRegole> t{
        {"AspettaIndietro", &OpzioniRegole::AspettaIndietro},
        {"AspettaAltreOpzioni", &OpzioniRegole::AspettaAltreOpzioni}};
    return t;
}

void OpzioniRegole::onCreate() {
    // The rules screen shares this behaviour for its back button only.
    if (ctx().activeScene() != scene::Opzioni) return;
    const std::int32_t mazzo = ctx().store().read(chiavi::Mazzo);
    // Any value other than 0 or 1 ticks the Sicilian style.
    UiImage* spunta = mazzo == 0 ? spunta1 : mazzo == 1 ? spunta2 : spunta3;
    if (spunta) spunta->enabled = true;
}

void OpzioniRegole::scegli(int spunta, std::int32_t mazzo) {
    if (!suonaClic(ctx())) return;
    UiImage* tutte[] = {spunta1, spunta2, spunta3};
    for (int i = 0; i < 3; ++i)
        if (tutte[i]) tutte[i]->enabled = i == spunta;
    // Read when the next table builds its cards and deck.
    ctx().store().write(chiavi::Mazzo, mazzo);
}

void OpzioniRegole::napoletane() {
    scegli(0, 0);
}
void OpzioniRegole::lombarde() {
    scegli(1, 1);
}
void OpzioniRegole::siciliane() {
    scegli(2, 2);
}

void OpzioniRegole::Indietro() {
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    startSequence("AspettaIndietro");
}

Sequence OpzioniRegole::AspettaIndietro() {
    co_await wait(1);
    ctx().loadScene(scene::Menu);
}

void OpzioniRegole::AltreOpzioni() {
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    startSequence("AspettaAltreOpzioni");
}

Sequence OpzioniRegole::AspettaAltreOpzioni() {
    co_await wait(1);
    // The menu's music and click were marked to outlive loads on the way here: they go on.
    ctx().loadScene(scene::AltreOpzioni);
}

}  // namespace mz
