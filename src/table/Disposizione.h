#pragma once
#include <array>

#include "platform/Maths.h"

namespace mz::disposizione {

// Where the table's cards, piles and deck lie and how big a card is, in world units on the table
// plane z = 0 (y up). The table scene is built from these, and the cards, the redeal and the
// gather move things back to them.

// A card's sprite and collider before its scale, and its scale at rest and while dragged.
inline constexpr Vec2 kCarta{2.2f, 3.5f};
inline constexpr Vec3 kScalaCarta{0.53f, 0.52f, 1};
inline constexpr Vec3 kScalaPresa{0.6f, 0.6f, 0.6f};

// Where the piles and their cards rest, left to right.
inline constexpr std::array<Vec3, 4> kPile = {Vec3{-2.05f, 1, 0}, Vec3{-0.68f, 1, 0},
                                              Vec3{0.68f, 1, 0}, Vec3{2.05f, 1, 0}};
// Where the deck rests, and where it waits off the left edge of the table while a gather runs.
inline constexpr Vec3 kMazzo{0, -2.5f, 0};
inline constexpr Vec3 kMazzoFuori{-4, -2.5f, 0};

}  // namespace mz::disposizione
