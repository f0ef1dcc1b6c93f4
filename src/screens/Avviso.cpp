/*
 * Builds a notice as a band with its text as child, sized from the screen, and returns the band.
 */
#include "Avviso.h"

#include <algorithm>

#include "table/NomiFigure.h"

namespace mz {

GameObject* mostraAvviso(Engine& e, const std::string& nome, const std::string& testo, int riga) {
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    const float u = std::min(w / 540, h / 960);
    const Vec2 misura{std::min(w, 500 * u), 64 * u};
    // On a 1080 x 1920 screen u is 2: row 0 is centred at 96 and row 1 at 240, so bands 128 high
    // stay 16 apart.
    const float y = (48 + 72 * static_cast<float>(riga)) * u;
    GameObject* fondo = e.create(nome);
    fondo->setPosition({w / 2, y, 0});
    auto* immagine = fondo->add<UiImage>(Picture{figure::scurisci}, misura);
    immagine->color.a = 0.75f;
    immagine->catchesPointer = false;
    GameObject* scritta = e.create("TestoAvviso", fondo);
    scritta->setPosition({w / 2, y, 0});
    scritta->add<UiText>(testo, 19 * u, Vec2{misura.x * 0.92f, misura.y * 0.9f});
    return fondo;
}

}  // namespace mz
