// The exact solver over many random deals: how often a deal can be won at each allowance, with a
// 95 % confidence interval, and how long the solver takes to say so, beside a floor measured on
// the same deals in the same run: one game played through with every drop made at once, the
// least any program must do to play a deal. bench/RESULTS.md has the figures.
//   mz_risolutore_bench [--deals N] [--giri 2,4,6] [--limit SECONDS] [--seed N] [--threads N]
//                       [--table ENTRIES] [--show]
// --table sets the size of each solver's table (its default unless given); --show prints the
// decks of the deals not decided, and of the lost ones at allowances above 2.
// Deal k of a seed is the same at every allowance and in every run: a permutation of the 40
// cards drawn from a 64-bit Mersenne twister seeded with seed + k.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "table/Regole.h"
#include "table/Risolutore.h"

namespace {

using Orologio = std::chrono::steady_clock;

// A uniform integer in [0, n), the same with every standard library.
std::uint64_t tira(std::mt19937_64& g, std::uint64_t n) {
    const std::uint64_t limite = ~std::uint64_t{0} - ~std::uint64_t{0} % n;
    std::uint64_t x;
    do x = g();
    while (x >= limite);
    return x % n;
}

std::vector<mz::CartaDaGioco> mazzo(std::uint64_t seme) {
    std::mt19937_64 g(seme);
    std::vector<mz::CartaDaGioco> m;
    for (int c = 0; c < mz::CartaDaGioco::kCarte; ++c) m.push_back(*mz::CartaDaGioco::daCodice(c));
    for (std::size_t i = m.size() - 1; i > 0; --i) std::swap(m[i], m[tira(g, i + 1)]);
    return m;
}

struct Esito {
    mz::Risolutore::Verdetto verdetto = mz::Risolutore::Verdetto::Ignoto;
    double secondi = 0;
    double cpu = 0;  // the thread's own time: the wall time less what other programs took
    std::uint64_t passi = 0;
    double pavimento = 0;  // the floor: one game, every drop at once
    bool avido = false;    // and whether that game won
};

// Wilson's interval for k successes in n at 95 %.
void intervallo(int k, int n, double& basso, double& alto) {
    const double z = 1.959963985, p = double(k) / n;
    const double centro = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double mezzo = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / (1 + z * z / n);
    basso = centro - mezzo;
    alto = centro + mezzo;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * double(v.size())));
    return v[i];
}

double cpuDelFilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string tempo(double s) {
    char b[32];
    if (s < 1e-3)
        std::snprintf(b, sizeof b, "%.1f us", s * 1e6);
    else if (s < 1)
        std::snprintf(b, sizeof b, "%.2f ms", s * 1e3);
    else
        std::snprintf(b, sizeof b, "%.2f s", s);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    int partite = 1000, fili = 1;
    double limite = 5;
    std::uint64_t seme = 1;
    std::vector<int> giri = {6, 4, 2};
    bool mostra = false;
    std::size_t voci = mz::Risolutore::kVociPredefinite;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--show") {
            mostra = true;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            return 2;
        }
        ++i;
        if (a == "--deals") {
            partite = std::max(1, std::atoi(v));
        } else if (a == "--limit") {
            limite = std::atof(v);
        } else if (a == "--seed") {
            seme = std::strtoull(v, nullptr, 10);
        } else if (a == "--table") {
            voci = std::strtoull(v, nullptr, 10);
        } else if (a == "--threads") {
            fili = std::max(1, std::atoi(v));
        } else if (a == "--giri") {
            giri.clear();
            for (const char* c = v; *c; ++c)
                if (*c >= '0' && *c <= '9') giri.push_back(*c - '0');
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::printf(
        "%d deals from seed %llu, %d thread(s), a limit of %.1f s a deal; the table of %zu "
        "entries (%.1f MiB)\n",
        partite, static_cast<unsigned long long>(seme), fili, limite, mz::Risolutore(voci).voci(),
        double(mz::Risolutore(voci).memoria()) / 1048576.0);
    for (int g : giri) {
        std::vector<Esito> esiti(static_cast<std::size_t>(partite));
        std::atomic<int> prossima{0};
        auto lavora = [&] {
            mz::Risolutore r(voci);
            mz::Risolutore::Limiti limiti;
            limiti.secondi = limite;
            for (int k; (k = prossima++) < partite;) {
                Esito& e = esiti[static_cast<std::size_t>(k)];
                const mz::Posizione p = mz::regole::apertura(mazzo(seme + std::uint64_t(k)), g);
                // One solver for all the deals of a thread, as a game keeps one: what its table
                // knows of one deal holds for any other.
                const double c0 = cpuDelFilo();
                const mz::Risolutore::Risposta a = r.risolvi(p, limiti);
                e.cpu = cpuDelFilo() - c0;
                e.verdetto = a.verdetto;
                e.secondi = a.secondi;
                e.passi = a.passi;
                const auto t0 = Orologio::now();
                mz::Posizione q = p;
                while (mz::regole::esito(q) == mz::regole::Esito::InCorso)
                    q = mz::regole::applica(q, mz::regole::azioni(q).front());
                e.pavimento = std::chrono::duration<double>(Orologio::now() - t0).count();
                e.avido = mz::regole::esito(q) == mz::regole::Esito::Vinta;
                if (a.verdetto == mz::Risolutore::Verdetto::Vinta) {
                    // The line is checked by the rules, away from the clock.
                    mz::Posizione s = p;
                    for (const mz::regole::Azione& x : a.linea) s = mz::regole::applica(s, x);
                    if (mz::regole::esito(s) != mz::regole::Esito::Vinta) {
                        std::fprintf(stderr, "deal %d: the line does not win\n", k);
                        std::exit(1);
                    }
                }
            }
        };
        std::vector<std::thread> pool;
        for (int f = 0; f < fili; ++f) pool.emplace_back(lavora);
        for (std::thread& t : pool) t.join();

        int vinte = 0, perse = 0, avide = 0;
        std::vector<double> tutti, cpu, pavimenti;
        std::uint64_t passi = 0;
        for (const Esito& e : esiti) {
            vinte += e.verdetto == mz::Risolutore::Verdetto::Vinta;
            perse += e.verdetto == mz::Risolutore::Verdetto::Persa;
            avide += e.avido;
            tutti.push_back(e.secondi);
            cpu.push_back(e.cpu);
            pavimenti.push_back(e.pavimento);
            passi += e.passi;
        }
        const int ignote = partite - vinte - perse;
        double basso, alto;
        intervallo(vinte, partite, basso, alto);
        std::printf("\nallowance %d\n", g);
        std::printf("  winnable %d, lost %d, unknown %d: winnable %.2f %% (95 %%: %.2f-%.2f %%)",
                    vinte, perse, ignote, 100.0 * vinte / partite, 100 * basso, 100 * alto);
        if (ignote) {
            intervallo(vinte + ignote, partite, basso, alto);
            std::printf(", at most %.2f %% (%.2f %%) if every unknown were winnable",
                        100.0 * (vinte + ignote) / partite, 100 * alto);
        }
        std::printf("\n  decided within %.1f s: %.2f %%; every drop at once wins %.2f %%\n", limite,
                    100.0 * (vinte + perse) / partite, 100.0 * avide / partite);
        std::printf(
            "  solver: median %s, 90 %% %s, 99 %% %s, worst %s; %.0f steps a deal on "
            "average\n",
            tempo(quantile(tutti, 0.5)).c_str(), tempo(quantile(tutti, 0.9)).c_str(),
            tempo(quantile(tutti, 0.99)).c_str(), tempo(quantile(tutti, 1)).c_str(),
            double(passi) / partite);
        std::printf(
            "  the same in the thread's own time: median %s, 90 %% %s, 99 %% %s, worst %s\n",
            tempo(quantile(cpu, 0.5)).c_str(), tempo(quantile(cpu, 0.9)).c_str(),
            tempo(quantile(cpu, 0.99)).c_str(), tempo(quantile(cpu, 1)).c_str());
        // The deals not found winnable: the lost ones only where they are few.
        for (int k = 0; mostra && k < partite; ++k) {
            const mz::Risolutore::Verdetto v = esiti[static_cast<std::size_t>(k)].verdetto;
            if (v == mz::Risolutore::Verdetto::Vinta ||
                (v == mz::Risolutore::Verdetto::Persa && g <= 2))
                continue;
            std::printf("  deal %d, %s: %s\n", k,
                        v == mz::Risolutore::Verdetto::Persa ? "lost" : "unknown",
                        mz::scriviCarte(mazzo(seme + std::uint64_t(k))).c_str());
        }
        std::printf("  floor (one game, every drop at once): median %s, worst %s\n",
                    tempo(quantile(pavimenti, 0.5)).c_str(), tempo(quantile(pavimenti, 1)).c_str());
        std::fflush(stdout);
    }
    return 0;
}
