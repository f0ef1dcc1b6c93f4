#pragma once
#include <string>

#include "platform/Engine.h"
#include "settings/Testi.h"

namespace mz {

// Lays a notice's caption over the scene on screen: a dark band low on the screen with a line of
// text, its one child, laid out as the other screens are (for a 540 x 960 phone, scaled to fit).
// `riga` 0 is the lowest band; each further row lies a band higher, so that two notices at once
// do not cover each other. Only a notice: presses reach what lies under it.
GameObject* mostraAvviso(Engine& e, const std::string& nome, const std::string& testo, int riga);

// A notice over every scene: once a run, from the first frame its cause holds, a caption for a
// few seconds over whatever scene is up. It sits on an object that outlives scene loads; the
// caption belongs to the scene on screen, so a new scene gets a fresh one, drawn over everything
// that scene has built. D says when it is due (bool dovuto()), the caption object's name
// (kDidascalia), the key of what it says (kChiave, in the player's language) and its row (kRiga).
template <class D>
class Avviso : public BehaviourOf<D> {
  public:
    float durata = 4;       // seconds on screen
    float resto = 0;        // seconds still to show
    bool mostrato = false;  // the notice has been given this run

    void onUpdate() override {
        Engine& e = this->ctx();
        if (!mostrato) {
            if (!static_cast<D&>(*this).dovuto()) return;
            mostrato = true;
            resto = durata;
        }
        if (resto <= 0) return;
        resto -= e.deltaTime();
        GameObject* didascalia = e.find(D::kDidascalia);
        if (resto <= 0) {
            if (didascalia) e.destroy(didascalia);
            return;
        }
        if (!didascalia) mostraAvviso(e, D::kDidascalia, testo(e.store(), D::kChiave), D::kRiga);
    }

    void describe(FieldWriter& w) const override {
        w.field("durata", durata);
        w.field("resto", resto);
        w.field("mostrato", mostrato);
    }
};

}  // namespace mz
