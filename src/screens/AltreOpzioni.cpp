/*
 * Stores the chosen language as soon as its button is pressed, then updates the ticks and this
 * screen's texts in place, without reloading the scene.
 */
#include "AltreOpzioni.h"

#include "settings/Chiavi.h"
#include "table/Clic.h"
#include "table/NomiScene.h"

namespace mz {

const SequenceTable<AltreOpzioni>& AltreOpzioni::sequences() {
    static const SequenceTable<AltreOpzioni> t{{"AspettaIndietro", &AltreOpzioni::AspettaIndietro}};
    return t;
}

void AltreOpzioni::onCreate() {
    spunta(linguaScelta(ctx().store()));
}

void AltreOpzioni::spunta(Lingua lingua) {
    if (spuntaItaliano) spuntaItaliano->enabled = lingua == Lingua::Italiano;
    if (spuntaInglese) spuntaInglese->enabled = lingua == Lingua::Inglese;
}

void AltreOpzioni::scegli(Lingua lingua) {
    // When suonaClic returns false the press is dropped before anything is stored or redrawn.
    if (!suonaClic(ctx())) return;
    ctx().store().write(chiavi::Lingua, static_cast<std::int32_t>(lingua));
    spunta(lingua);
    for (auto& [t, chiave] : testi)
        if (t) t->text = testo(lingua, chiave);
}

void AltreOpzioni::Italiano() {
    scegli(Lingua::Italiano);
}

void AltreOpzioni::Inglese() {
    scegli(Lingua::Inglese);
}

void AltreOpzioni::Indietro() {
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    // The sequence is named by string, which must match its entry in sequences(); the scene
    // changes only after its wait.
    startSequence("AspettaIndietro");
}

Sequence AltreOpzioni::AspettaIndietro() {
    co_await wait(1);
    ctx().loadScene(scene::Opzioni);
}

}  // namespace mz
