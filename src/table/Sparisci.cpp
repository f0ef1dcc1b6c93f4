#include "Sparisci.h"

namespace mz {

const SequenceTable<Sparisci>& Sparisci::sequences() {
    static const SequenceTable<Sparisci> table = {
        {"Distruggi", &Sparisci::Distruggi},
        {"opacita", &Sparisci::opacita},
    };
    return table;
}

void Sparisci::onStart() {
    startSequence("Distruggi");
    startSequence("opacita");
}

Sequence Sparisci::Distruggi() {
    co_await wait(1);
    ctx().destroy(&object());
}

Sequence Sparisci::opacita() {
    // No lower bound: the object is gone after a second whatever its alpha.
    for (;;) {
        if (auto* s = object().get<Sprite>()) s->color.a -= 0.05f;
        co_await wait(0.02);
    }
}

}  // namespace mz
