#pragma once
#include <array>
#include <string>
#include <vector>

namespace mz::modelli {

// The templates the game copies by name (Engine::findTemplate). A copy is named after its
// template with Engine::kCopySuffix; the copies that others find are in NomiOggetti.h.

inline constexpr const char* Bottoni = "Bottoni";          // the button click
inline constexpr const char* MusicaMenu = "MusicaMenu";    // the music of the menu's screens
inline constexpr const char* MusicaGioco = "MusicaGioco";  // the music of one table
inline constexpr const char* Retro = "Retro";              // a dealt back
inline constexpr const char* Sparisci = "Sparisci";        // what a removed card leaves behind

// The 40 cards: a value from 1 to 10 and a suit letter. The value of a card on the table is read
// back from its copy's name (Carta::valoreDaNome).
inline constexpr std::array<char, 4> kSemi = {'B', 'C', 'D', 'S'};
inline std::string carta(int valore, char seme) {
    return std::to_string(valore) + seme;
}
// "1B", "1C" .. "10S": by value, then by suit.
inline std::vector<std::string> carte() {
    std::vector<std::string> nomi;
    for (int v = 1; v <= 10; ++v)
        for (char s : kSemi) nomi.push_back(carta(v, s));
    return nomi;
}

// Every template above.
inline std::vector<std::string> tutti() {
    std::vector<std::string> nomi = {Bottoni, MusicaMenu, MusicaGioco, Retro, Sparisci};
    for (std::string& c : carte()) nomi.push_back(std::move(c));
    return nomi;
}

}  // namespace mz::modelli
