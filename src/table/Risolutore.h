#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "table/Posizione.h"
#include "table/Regole.h"

namespace mz {

// The exact solver: whether a position can still be won with the redeals it has left, and one
// line of actions that wins it (the first found, not the shortest). It never guesses: a search
// that runs out of its budget says "unknown", and can be carried on later.
//
// Use:
//   Risolutore r;                          // owns its table of positions known to be lost
//   r.inizia(posizione);                   // any valid position of a game, not only a new deal
//   while (r.prosegui(20000) == Risolutore::Verdetto::Ignoto) { ... }   // in slices
//   r.verdetto(); r.linea(); r.primaAzione();
// or at once, under limits: r.risolvi(posizione, limiti) (a number of steps, seconds, a flag).
//
// - In slices: prosegui(n) takes at most n more steps and returns; a step plays or takes back
//   one action and costs about a tenth of a microsecond, so 20000 steps are a couple of
//   milliseconds. The page, which has one thread, calls it between frames. inizia() abandons a
//   search under way; between calls the object holds the whole search, nothing else does.
// - Threads: a Risolutore holds no global or shared state, so each thread may run its own; one
//   object is used by one thread at a time. Limiti::ferma lets another thread stop a search.
// - Memory: the table of lost positions has a fixed number of entries chosen at construction
//   (32 bytes each; kVociPredefinite is 2 MiB), plus under 40 kB for the search itself. When
//   the table is full, positions that took little work to refute give way; that slows a search
//   and never changes its answer. The table survives inizia(), since what it knows holds for any
//   game: successive positions of one game, or other deals, reuse it.
// - Times, on one core of the benchmark's machine (bench/RESULTS.md): a new deal with 6 redeals
//   is decided in well under a millisecond, nearly always; with 4, in a few milliseconds; with 2,
//   in tens of milliseconds, now and then seconds.
class Risolutore {
  public:
    enum class Verdetto : std::uint8_t {
        Ignoto,  // not decided (yet): the search is under way, or it ran out of its budget
        Vinta,   // can be won; linea() wins it
        Persa,   // cannot be won, whatever is played
    };

    static constexpr std::size_t kBytePerVoce = 32;
    static constexpr std::size_t kVociPredefinite = std::size_t{1} << 16;

    // `voci`: the number of entries of the table, rounded down to a power of two (at least 1024).
    explicit Risolutore(std::size_t voci = kVociPredefinite);
    ~Risolutore();
    Risolutore(const Risolutore&) = delete;
    Risolutore& operator=(const Risolutore&) = delete;

    // Starts a search from the position, which must be valid (Posizione::valida; otherwise
    // std::invalid_argument). A position already won or lost is decided at once.
    void inizia(const Posizione& p);
    // At most `passi` more steps of the search (a step plays or takes back one action). Returns
    // the verdict: Ignoto while the search is not over.
    Verdetto prosegui(std::uint64_t passi);

    Verdetto verdetto() const;
    // Once Vinta: the actions that win, from the position given to inizia(), to be played in
    // order with regole::applica (a redeal there includes the deal that follows it).
    const std::vector<regole::Azione>& linea() const;
    // Once Vinta: the first action of linea(), if there is one (none when already won).
    std::optional<regole::Azione> primaAzione() const;
    // Steps taken since inizia().
    std::uint64_t passi() const;

    // Forgets every position the table knows.
    void dimentica();
    std::size_t voci() const;
    std::size_t memoria() const { return voci() * kBytePerVoce; }

    struct Limiti {
        std::uint64_t passi = std::numeric_limits<std::uint64_t>::max();
        double secondi = std::numeric_limits<double>::infinity();
        // Read now and then; true stops the search with Ignoto.
        const std::atomic<bool>* ferma = nullptr;
    };
    struct Risposta {
        Verdetto verdetto = Verdetto::Ignoto;
        std::vector<regole::Azione> linea;  // when Vinta
        std::uint64_t passi = 0;
        double secondi = 0;
    };
    // inizia(), then prosegui() until decided or out of limits.
    Risposta risolvi(const Posizione& p, const Limiti& limiti);
    Risposta risolvi(const Posizione& p) { return risolvi(p, Limiti{}); }

  private:
    struct Ricerca;
    std::unique_ptr<Ricerca> r_;
};

}  // namespace mz
