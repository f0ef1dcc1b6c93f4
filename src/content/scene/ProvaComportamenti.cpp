#include "ProvaComportamenti.h"

namespace mz {

namespace {
// The table plane z = 0, seen from the camera.
constexpr float kDistanzaTavolo = 10;
}  // namespace

void Trascinabile::onPress() {
    sollevata = true;
    ++prese;
    presa = object().position() - ctx().pointerWorld(kDistanzaTavolo);
    if (auto* s = object().get<Sprite>()) s->layer = "Effetto";
    if (auto* a = object().get<AudioSource>()) a->play();
}

void Trascinabile::onDrag() {
    if (sollevata) segui();
}

void Trascinabile::onRelease() {
    if (!sollevata) return;
    segui();  // the release may come from further on than the last drag step
    sollevata = false;
    if (auto* s = object().get<Sprite>()) s->layer = "Default";
}

void Trascinabile::segui() {
    object().setPosition(ctx().pointerWorld(kDistanzaTavolo) + presa);
}

void Trascinabile::describe(FieldWriter& w) const {
    w.field("sollevata", sollevata);
    w.field("presa", presa);
    w.field("prese", prese);
}

void CambiaScritta::Premi() {
    ++clic;
    if (scritta)
        scritta->text = "Premuto " + std::to_string(clic) + (clic == 1 ? " volta" : " volte");
}

void CambiaScritta::describe(FieldWriter& w) const {
    w.field("clic", clic);
}

}  // namespace mz
