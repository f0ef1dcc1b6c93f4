#pragma once
#include <array>

namespace mz::clip {

// The names of the game's sound clips: what registraSuoni makes and what the sources play.

// The effects.
inline constexpr const char* sposta = "sposta";          // a card picked up
inline constexpr const char* corretto = "corretto";      // laid on an equal card
inline constexpr const char* annulla = "annulla";        // sent back
inline constexpr const char* suonoruota = "suonoruota";  // a dealt card turning face-up
inline constexpr const char* suonocarta = "suonocarta";  // a card dealt
inline constexpr const char* suonomazzo = "suonomazzo";  // the deck tapped
inline constexpr const char* quattro = "quattro";        // four equal cards
inline constexpr const char* distruggi = "distruggi";    // one of them taken off
inline constexpr const char* mazzetto = "mazzetto";      // a pile gathered onto the next
inline constexpr const char* riavvolgi = "riavvolgi";    // the redeal button pressed
inline constexpr const char* click = "click";            // a button
// The music.
inline constexpr const char* musicaMenu = "musica_menu";
inline constexpr const char* musicaGioco = "musica_gioco";
inline constexpr const char* musicaVittoria = "musica_vittoria";
inline constexpr const char* musicaPerso = "musica_perso";

inline constexpr std::array<const char*, 15> tutti = {
    sposta,   corretto,  annulla, suonoruota, suonocarta,  suonomazzo,     quattro,    distruggi,
    mazzetto, riavvolgi, click,   musicaMenu, musicaGioco, musicaVittoria, musicaPerso};

}  // namespace mz::clip
