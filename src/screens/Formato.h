#pragma once
#include <string>
#include <string_view>

namespace mz {

// Numbers as the statistics show them, with the decimal separator of the current C locale
// (LC_NUMERIC). The programs adopt the system's separator at start with usaSeparatoreDiSistema().

// General format: a whole number without decimals ("3", "-1"), others with up to 7 digits.
std::string formatoGenerale(float v);
// Exactly two decimals, rounded to the nearest hundredth: 66.666664 -> "66.67" (or "66,67").
std::string formatoDueDecimali(float v);
std::string formatoDueDecimali(float v, std::string_view separatore);

// Sets LC_NUMERIC from the environment, so the statistics use the player's separator.
void usaSeparatoreDiSistema();

}  // namespace mz
