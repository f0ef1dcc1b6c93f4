#pragma once
#include <cstdint>
#include <string>

namespace mz {

// The letter that names a difficulty's counters, from its redeal allowance: "d" for 2, "m" for 4
// and "f" for any other value (6 through the difficulty screen).
const char* suffissoDifficolta(std::int32_t giri);
// "partite" + the letter: games started at that difficulty.
std::string chiavePartite(std::int32_t giri);
// "vittorie" + the letter: games won at that difficulty.
std::string chiaveVittorie(std::int32_t giri);

}  // namespace mz
