#include "FettaDiRicerca.h"

#include <algorithm>
#include <chrono>

namespace mz {

namespace {
// How many steps go between two looks at the clock: a fraction of a millisecond.
constexpr std::uint64_t kPassiPerSguardo = 4096;
}  // namespace

bool fettaDiRicerca(Risolutore& r, std::uint64_t budget, double secondi) {
    using Orologio = std::chrono::steady_clock;
    const auto t0 = Orologio::now();
    auto finita = [&] {
        return r.verdetto() != Risolutore::Verdetto::Ignoto || r.passi() >= budget;
    };
    while (!finita() && std::chrono::duration<double>(Orologio::now() - t0).count() < secondi)
        r.prosegui(std::min(kPassiPerSguardo, budget - r.passi()));
    return finita();
}

}  // namespace mz
