// The aids' searches: how long the table's hint takes to answer a position a player meets, how
// often its budget runs out before it decides, and what one frame's slice of it costs where the
// search runs between frames (the page); each beside a floor at the same size. bench/RESULTS.md
// has the figures and how to get them again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <vector>

#include "table/NumeroPartita.h"
#include "table/PartiteVincibili.h"
#include "table/Regole.h"
#include "table/Risolutore.h"
#include "table/Suggerimento.h"

namespace {

using Orologio = std::chrono::steady_clock;
using mz::Posizione;
using mz::Risolutore;
namespace regole = mz::regole;

std::vector<mz::CartaDaGioco> mescolato(std::mt19937& g) {
    std::vector<mz::CartaDaGioco> m;
    for (int c = 0; c < mz::CartaDaGioco::kCarte; ++c) m.push_back(*mz::CartaDaGioco::daCodice(c));
    for (int i = mz::CartaDaGioco::kCarte - 1; i > 0; --i)
        std::swap(m[static_cast<size_t>(i)], m[g() % static_cast<unsigned>(i + 1)]);
    return m;
}

// The positions a player asks a hint at: games from random deals, played half by the hints and
// half by the player's own choice among the legal actions; every fourth position of the way is
// kept, to be asked afresh.
std::vector<Posizione> fai(int giri, int partite) {
    std::mt19937 g(static_cast<unsigned>(giri) * 1000 + 1);
    Risolutore r(mz::Suggerimento::kVoci);
    std::vector<Posizione> out;
    for (int k = 0; k < partite; ++k) {
        Posizione p = regole::apertura(mescolato(g), giri);
        // Along the way the hint keeps its line, as a player following it would find it.
        mz::Suggerimento::Memoria m;
        for (int n = 0; regole::esito(p) == regole::Esito::InCorso; ++n) {
            if (n % 4 == 0) out.push_back(p);
            const auto risposta = mz::Suggerimento::consiglio(r, m, p);
            const auto a = regole::azioni(p);
            const bool suo = g() % 2 == 0 || risposta.verdetto != Risolutore::Verdetto::Vinta;
            if (suo) m = {};
            p = regole::applica(p, suo ? a[g() % a.size()] : risposta.linea.front());
        }
    }
    return out;
}

// Made once per allowance, for the hint and its floor alike.
const std::vector<Posizione>& posizioni(int giri) {
    static std::map<int, std::vector<Posizione>> fatte;
    auto it = fatte.find(giri);
    if (it == fatte.end()) it = fatte.emplace(giri, fai(giri, 20)).first;
    return it->second;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// One fresh hint at each position, as the table's control asks it (Suggerimento::consiglio on a
// thread of its own): the time to the answer, and the share left undecided by the budget. The
// floor: what the control does at each position whatever it finds, the legal actions listed.
void BM_Suggerimento(benchmark::State& state) {
    const int giri = static_cast<int>(state.range(0));
    const auto& tutte = posizioni(giri);
    std::vector<double> ms;
    int ignote = 0, perse = 0;
    for (auto _ : state) {
        Risolutore r(mz::Suggerimento::kVoci);
        ms.clear();
        ignote = perse = 0;
        for (const Posizione& p : tutte) {
            mz::Suggerimento::Memoria m;
            const auto t0 = Orologio::now();
            const auto risposta = mz::Suggerimento::consiglio(r, m, p);
            ms.push_back(std::chrono::duration<double, std::milli>(Orologio::now() - t0).count());
            ignote += risposta.verdetto == Risolutore::Verdetto::Ignoto;
            perse += risposta.verdetto == Risolutore::Verdetto::Persa;
        }
    }
    state.counters["hints"] = static_cast<double>(tutte.size());
    state.counters["unknown_pct"] = 100.0 * ignote / static_cast<double>(tutte.size());
    state.counters["lost_pct"] = 100.0 * perse / static_cast<double>(tutte.size());
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p99_ms"] = quantile(ms, 0.99);
    state.counters["max_ms"] = quantile(ms, 1.0);
}
BENCHMARK(BM_Suggerimento)->Arg(6)->Arg(4)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SuggerimentoPavimento(benchmark::State& state) {
    const auto& tutte = posizioni(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const Posizione& p : tutte) benchmark::DoNotOptimize(regole::azioni(p));
    state.counters["hints"] = static_cast<double>(tutte.size());
}
BENCHMARK(BM_SuggerimentoPavimento)->Arg(6)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond);

// The page's way: the search in slices of Suggerimento::kFetta of wall-clock time, one a frame,
// over a deal at 2 redeals that takes the whole budget. max_slice_ms is the longest any frame
// gave it, against a 60 Hz frame's 16.7 ms; the floor is a frame that only looks at the clock.
void BM_FettaSuggerimento(benchmark::State& state) {
    std::mt19937 g(5);
    Posizione lunga;
    {
        Risolutore r(mz::Suggerimento::kVoci);
        for (;;) {
            Posizione p = regole::apertura(mescolato(g), 2);
            Risolutore::Limiti l;
            l.passi = mz::Suggerimento::kPassi;
            if (r.risolvi(p, l).verdetto == Risolutore::Verdetto::Ignoto) {
                lunga = p;
                break;
            }
        }
    }
    double peggiore = 0;
    long long fette = 0;
    for (auto _ : state) {
        Risolutore r(mz::Suggerimento::kVoci);
        r.inizia(lunga);
        for (bool finita = false; !finita; ++fette) {
            const auto t0 = Orologio::now();
            finita = mz::Suggerimento::fetta(r);
            peggiore = std::max(
                peggiore, std::chrono::duration<double, std::milli>(Orologio::now() - t0).count());
        }
    }
    state.counters["slices"] = static_cast<double>(fette) / static_cast<double>(state.iterations());
    state.counters["max_slice_ms"] = peggiore;
}
BENCHMARK(BM_FettaSuggerimento)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FettaPavimento(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Orologio::now());
}
BENCHMARK(BM_FettaPavimento);

}  // namespace

namespace {

// Winnable deals only: the time from starting to look to a deal kept (proved winnable within the
// dealer's budget), per allowance, over many kept deals; the floor makes the same candidates'
// openings (the deal number's cards, the first deal) without solving them.
void BM_PartitaVincibile(benchmark::State& state) {
    const auto giri = static_cast<std::int32_t>(state.range(0));
    const int tenute = giri == 2 ? 200 : 1000;
    std::vector<double> ms;
    long long candidati = 0;
    for (auto _ : state) {
        Risolutore r(mz::PartiteVincibili::kVoci);
        mz::Random flusso(7);
        ms.clear();
        for (int k = 0; k < tenute; ++k) {
            const mz::Random prima = flusso;
            const auto t0 = Orologio::now();
            const std::int32_t numero = mz::PartiteVincibili::cerca(r, flusso, giri);
            ms.push_back(std::chrono::duration<double, std::milli>(Orologio::now() - t0).count());
            benchmark::DoNotOptimize(numero);
            // How many deals were tried: the stream's draws since.
            mz::Random conta = prima;
            while (mz::partita::nuovo(conta) != numero) ++candidati;
            ++candidati;
        }
    }
    double somma = 0;
    for (double t : ms) somma += t;
    state.counters["kept"] = tenute;
    state.counters["tried_per_kept"] =
        static_cast<double>(candidati) / static_cast<double>(tenute * state.iterations());
    state.counters["mean_ms"] = somma / static_cast<double>(ms.size());
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p90_ms"] = quantile(ms, 0.9);
    state.counters["max_ms"] = quantile(ms, 1.0);
}
BENCHMARK(BM_PartitaVincibile)
    ->Arg(6)
    ->Arg(4)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PartitaVincibilePavimento(benchmark::State& state) {
    const auto giri = static_cast<std::int32_t>(state.range(0));
    mz::Random flusso(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(mz::PartiteVincibili::apertura(mz::partita::nuovo(flusso), giri));
}
BENCHMARK(BM_PartitaVincibilePavimento)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
