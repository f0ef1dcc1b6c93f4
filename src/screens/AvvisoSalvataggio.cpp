#include "AvvisoSalvataggio.h"

#include <algorithm>

#include "table/NomiFigure.h"

namespace mz {

void AvvisoSalvataggio::onUpdate() {
    if (!mostrato) {
        if (!ctx().store().savingFailed()) return;
        mostrato = true;
        resto = durata;
    }
    if (resto <= 0) return;
    resto -= ctx().deltaTime();
    GameObject* didascalia = ctx().find(kDidascalia);
    if (resto <= 0) {
        if (didascalia) ctx().destroy(didascalia);
        return;
    }
    if (!didascalia) mostra();
}

bool AvvisoSalvataggio::still() const {
    // A store fails only when written, which only a frame does.
    return mostrato ? resto <= 0 : !ctx().store().savingFailed();
}

void AvvisoSalvataggio::mostra() {
    // Laid out as the other screens are: for a 540 x 960 phone, scaled to fit.
    const float w = static_cast<float>(ctx().screenWidth());
    const float h = static_cast<float>(ctx().screenHeight());
    const float u = std::min(w / 540, h / 960);
    const Vec2 misura{std::min(w, 500 * u), 64 * u};
    GameObject* fondo = ctx().create(kDidascalia);
    fondo->setPosition({w / 2, 48 * u, 0});
    auto* immagine = fondo->add<UiImage>(Picture{figure::scurisci}, misura);
    immagine->color.a = 0.75f;
    // Only a notice: presses reach what lies under it.
    immagine->catchesPointer = false;
    GameObject* scritta = ctx().create("TestoAvviso", fondo);
    scritta->setPosition({w / 2, 48 * u, 0});
    scritta->add<UiText>(kTesto, 19 * u, Vec2{misura.x * 0.92f, misura.y * 0.9f});
}

void AvvisoSalvataggio::describe(FieldWriter& w) const {
    w.field("durata", durata);
    w.field("resto", resto);
    w.field("mostrato", mostrato);
}

}  // namespace mz
