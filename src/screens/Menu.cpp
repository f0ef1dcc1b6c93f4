/*
 * Sets up what the menu needs, then turns a button press into a click, a cover and a named
 * sequence that waits a second before leaving. Three sequences go on to another scene through
 * portaConTeE; the fourth quits. The statistics button stays in the scene, giving the panel a new
 * target and turning on the backdrop.
 */
#include "Menu.h"

#include "Statistiche.h"
#include "scurisci.h"
#include "settings/RegolaSuono.h"
#include "table/Clic.h"
#include "table/NomiModelli.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"

namespace mz {

const SequenceTable<Menu>& Menu::sequences() {
    static const SequenceTable<Menu> t{
        {"AspettaGioca", &Menu::AspettaGioca},
        {"AspettaOpzioni", &Menu::AspettaOpzioni},
        {"AspettaRegole", &Menu::AspettaRegole},
        {"AspettaEsci", &Menu::AspettaEsci},
    };
    return t;
}

void Menu::onCreate() {
    Engine& e = ctx();
    e.setTargetFrameRate(60);
    // An object kept across loads is still here on the way back from the options or rules screen;
    // without this check each return would add another.
    if (!e.find(oggetti::Bottoni)) {
        if (const GameObject* t = e.findTemplate(modelli::Bottoni))
            e.instantiate(*t, object().position(), object().rotation());
    }
    // Coming back from the table finds no music (the difficulty screen removed it).
    if (!e.find(oggetti::MusicaMenu)) {
        if (const GameObject* t = e.findTemplate(modelli::MusicaMenu)) e.instantiate(*t);
    }
    if (musicaAttiva(e.store())) {
        AudioSource* m = sorgente(e, oggetti::MusicaMenu);
        // Music already playing is left alone, so coming back does not restart it.
        if (m && !m->isPlaying()) m->play();
    }
}

// The name passed in must be one of the entries of sequences().
void Menu::esci(const char* sequenza) {
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    startSequence(sequenza);
}

void Menu::Gioca() {
    esci("AspettaGioca");
}
void Menu::Opzioni() {
    esci("AspettaOpzioni");
}
void Menu::Regole() {
    esci("AspettaRegole");
}
void Menu::Esci() {
    esci("AspettaEsci");
}

void Menu::Partite() {
    if (!suonaClic(ctx())) return;
    if (!statistiche) return;
    // Only the target moves here; the panel slides there in its own onUpdate.
    if (auto* s = statistiche->get<Statistiche>())
        s->posizione.y = static_cast<float>(ctx().screenHeight() / 2);
    if (!scurisci) return;
    scurisci->setActive(true);
    if (auto* b = scurisci->get<mz::scurisci>()) b->attiva = true;
}

void Menu::portaConTeE(const char* scena) {
    Engine& e = ctx();
    GameObject* musica = e.find(oggetti::MusicaMenu);
    // The scene loads only after both objects have been found and kept.
    if (!musica) return;
    e.keepAcrossLoads(musica);
    GameObject* bottoni = e.find(oggetti::Bottoni);
    if (!bottoni) return;
    e.keepAcrossLoads(bottoni);
    e.loadScene(scena);
}

Sequence Menu::AspettaGioca() {
    co_await wait(1);
    portaConTeE(scene::Difficolta);
}

Sequence Menu::AspettaOpzioni() {
    co_await wait(1);
    portaConTeE(scene::Opzioni);
}

Sequence Menu::AspettaRegole() {
    co_await wait(1);
    portaConTeE(scene::Regole);
}

Sequence Menu::AspettaEsci() {
    co_await wait(1);
    ctx().quit();
}

}  // namespace mz
