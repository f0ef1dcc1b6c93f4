#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace mz::partita {

// A game's deal number: nine digits that fix the whole first pass through the deck. The number
// seeds a generator of its own, which makes that pass's draws and nothing else, so the same
// number deals the same game in the window, the headless program and the page, whatever else
// the run has drawn before; a number can be written down, typed back or shared as a link.
// Every deal after a redeal follows from the piles as they were gathered, so a number and the
// moves played fix the game.

inline constexpr std::int32_t kPrimo = 100'000'000;
inline constexpr std::int32_t kUltimo = 999'999'999;

constexpr bool valido(long long numero) {
    return numero >= kPrimo && numero <= kUltimo;
}

// A new game's number, drawn from the run's own stream (seeded with --seed, or by the clock), so
// that a seeded run plays the same games in the same order.
std::int32_t nuovo(Random& flusso);

// The generator whose draws deal game `numero`'s first pass.
Random generatore(std::int32_t numero);

// The cards of a deck held in `mazzo`'s order, in the order the first pass takes them out with the
// draws of `caso` (a copy of a game's generator tells the cards still to come): each card is
// drawn uniformly among those left, and the gap it leaves is closed keeping the others' order,
// as the deck does with its templates.
template <class T>
std::vector<T> inOrdine(Random caso, std::vector<T> mazzo) {
    std::vector<T> fuori;
    fuori.reserve(mazzo.size());
    while (!mazzo.empty()) {
        const auto k =
            static_cast<std::size_t>(caso.below(static_cast<std::int32_t>(mazzo.size())));
        fuori.push_back(std::move(mazzo[k]));
        mazzo.erase(mazzo.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return fuori;
}
// The same for the draws game `numero` makes from its first.
template <class T>
std::vector<T> inOrdine(std::int32_t numero, std::vector<T> mazzo) {
    return inOrdine(generatore(numero), std::move(mazzo));
}

// The 40 cards by name ("7D", "10S"), in the order game `numero` deals them from the full deck,
// whose templates the table lies out by value, then by suit (modelli::carte()).
std::vector<std::string> carte(std::int32_t numero);

}  // namespace mz::partita
