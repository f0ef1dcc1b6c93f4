#pragma once
#include <string>
#include <vector>

#include "NomiModelli.h"
#include "platform/Engine.h"

namespace mz::oggetti {

// The objects that the game's code finds by name at the moment it needs them (Engine::find and
// Engine::findRequired).

// Made by the table scene, which must contain them all (tavolo()).
inline constexpr const char* GestoreGioco = "GestoreGioco";
inline constexpr const char* Mazzo = "Mazzo";
inline constexpr const char* Riavvolgi = "Riavvolgi";
// The piles, "Mazzetto1" .. "Mazzetto4", and their equal-run indicators, for pile 0 to 3.
inline std::string mazzetto(int pila) {
    return "Mazzetto" + std::to_string(pila + 1);
}
inline std::string uguali(int pila) {
    return "Uguali" + std::to_string(pila + 1);
}
// Sound sources: a card picked up, laid on an equal card, sent back; a dealt card turning up.
inline constexpr const char* sposta = "sposta";
inline constexpr const char* corretto = "corretto";
inline constexpr const char* annulla = "annulla";
inline constexpr const char* suonoruota = "suonoruota";

// Carried from scene to scene; each may be missing for a while (see where each is made).
// The difficulty carrier: made by the difficulty screen, read and destroyed by the table.
inline constexpr const char* Difficolta = "Difficoltà";
// The deal asked for from outside: made by the programs, taken and destroyed by the next table.
inline constexpr const char* PartitaScelta = "PartitaScelta";
// Copies of templates, from the menu's first start on.
inline constexpr const char* Bottoni = "Bottoni(Clone)";
inline constexpr const char* MusicaMenu = "MusicaMenu(Clone)";
inline constexpr const char* MusicaGioco = "MusicaGioco(Clone)";
static_assert(Engine::isCopyName(Bottoni, modelli::Bottoni));
static_assert(Engine::isCopyName(MusicaMenu, modelli::MusicaMenu));
static_assert(Engine::isCopyName(MusicaGioco, modelli::MusicaGioco));

// Every object the table scene must contain.
inline std::vector<std::string> tavolo() {
    std::vector<std::string> nomi = {GestoreGioco, Mazzo,   Riavvolgi, sposta,
                                     corretto,     annulla, suonoruota};
    for (int p = 0; p < 4; ++p) {
        nomi.push_back(mazzetto(p));
        nomi.push_back(uguali(p));
    }
    return nomi;
}

}  // namespace mz::oggetti
