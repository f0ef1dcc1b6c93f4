#pragma once
#include <array>

namespace mz::scene {

// The scenes, loaded by name (Engine::loadScene).

inline constexpr const char* Splash = "Splash";  // the entry
inline constexpr const char* GDPR = "GDPR";
inline constexpr const char* Menu = "Menu";
inline constexpr const char* Difficolta = "Difficoltà";
inline constexpr const char* Gioco = "Gioco";  // the table
inline constexpr const char* Opzioni = "Opzioni";
inline constexpr const char* Regole = "Regole";
// The game's own options and the language, opened from the options screen.
inline constexpr const char* AltreOpzioni = "AltreOpzioni";
// The table straight away, with the middle difficulty, as if chosen on the difficulty screen.
inline constexpr const char* GiocoProva = "GiocoProva";
// A small scene to try the engine with.
inline constexpr const char* Prova = "Prova";

inline constexpr std::array<const char*, 10> tutte = {
    Splash, GDPR, Menu, Difficolta, Gioco, Opzioni, Regole, AltreOpzioni, GiocoProva, Prova};

}  // namespace mz::scene
