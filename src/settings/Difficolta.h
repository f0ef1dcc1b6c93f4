#pragma once
#include <cstdint>
#include <string>

#include "platform/KeyValueStore.h"

namespace mz {

// The letter that names a difficulty's counters, from its redeal allowance: "d" for 2, "m" for 4
// and "f" for any other value (6 through the difficulty screen).
const char* suffissoDifficolta(std::int32_t giri);
// "partite" + the letter: games started at that difficulty.
std::string chiavePartite(std::int32_t giri);
// "vittorie" + the letter: games won at that difficulty.
std::string chiaveVittorie(std::int32_t giri);

// Raises a counter by one. It stops at the largest 32-bit value rather than wrap to a negative
// count.
void incrementa(KeyValueStore& store, const std::string& key);

}  // namespace mz
