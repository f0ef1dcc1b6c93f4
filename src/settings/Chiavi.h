#pragma once
#include <array>

namespace mz::chiavi {

// The names under which the game keeps its settings and statistics. Saved games depend on the
// exact spelling (case included): renaming one loses what players have stored under it.
// A key never written reads 0, and 0 is every key's default.

// Deck artwork: 0 Neapolitan, 1 Lombard, 2 Sicilian; any other value draws as Neapolitan.
inline constexpr const char* Mazzo = "Mazzo";
// Music: 0 on, 1 off.
inline constexpr const char* SwitchM = "SwitchM";
// Sound effects: 0 on, 1 off.
inline constexpr const char* SwitchS = "SwitchS";
// Table starts, over all difficulties (nothing shows it).
inline constexpr const char* partite = "partite";
// Games started with a redeal allowance other than 2 or 4 (the easy one, 6).
inline constexpr const char* partitef = "partitef";
// Games started with a redeal allowance of 4.
inline constexpr const char* partitem = "partitem";
// Games started with a redeal allowance of 2.
inline constexpr const char* partited = "partited";
// Games won with a redeal allowance other than 2 or 4.
inline constexpr const char* vittorief = "vittorief";
// Games won with a redeal allowance of 4.
inline constexpr const char* vittoriem = "vittoriem";
// Games won with a redeal allowance of 2.
inline constexpr const char* vittoried = "vittoried";
// Consent: 0 not given yet, 1 given.
inline constexpr const char* GDPR = "GDPR";
// Rating prompt: 0 not accepted (it keeps coming back), 1 the player chose to rate the app.
inline constexpr const char* vota = "vota";

inline constexpr std::array<const char*, 12> tutte = {Mazzo,     SwitchM,   SwitchS,  partite,
                                                      partitef,  partitem,  partited, vittorief,
                                                      vittoriem, vittoried, GDPR,     vota};

// The counters: they only grow, one raise at a time.
inline constexpr std::array<const char*, 7> contatori = {partite,   partitef,  partitem, partited,
                                                         vittorief, vittoriem, vittoried};

// The game's own options, beyond the twelve keys above: each changes a rule of the game or how
// it is shown, is set on the second options screen, and is off (0) until the player turns it on.
// A switch reads on only at 1 (settings/Opzioni.h); any other value is off.

// A control on the table that marks an action keeping a win reachable.
inline constexpr const char* Suggerimento = "Suggerimento";
// New deals only among those a search proves winnable at the chosen difficulty.
inline constexpr const char* SoloVincibili = "SoloVincibili";
// A control on the table that takes back the last action, one at a time, to the game's start.
inline constexpr const char* Annulla = "Annulla";
// A tap on a top card that can go somewhere moves it there, as a drag would.
inline constexpr const char* ToccaPerSpostare = "ToccaPerSpostare";
// The language of every text: 0 Italian, 1 English; any other value reads as Italian.
inline constexpr const char* Lingua = "Lingua";

inline constexpr std::array<const char*, 5> opzioni = {Suggerimento, SoloVincibili, Annulla,
                                                       ToccaPerSpostare, Lingua};

}  // namespace mz::chiavi
