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
// line of actions that wins it. It never guesses: a search that runs out of its budget says
// "unknown" and can be carried on later.
//
// Use:
//   Risolutore r;                          // owns its table of positions known to be lost
//   r.inizia(posizione);                   // any valid position of a game, not only a new deal
//   while (r.prosegui(20000) == Risolutore::Verdetto::Ignoto) { ... }   // in slices
//   r.verdetto(); r.linea(); r.primaAzione();
// or at once, under limits: r.risolvi(posizione, {.nodi = ..., .secondi = ...}).
//
// - In slices: prosegui(n) does at most n more steps of the search and returns; the page, which
//   has one thread, calls it between frames. inizia() abandons a search under way.
// - Threads: a Risolutore holds no global or shared state, so each thread may run its own; one
//   object is used by one thread at a time. Limiti::ferma lets another thread stop a search.
// - Memory: the table of lost positions has a fixed number of entries chosen at construction
//   (24 bytes each; kVociPredefinite is 24 MiB), plus the search's own stack, a few kilobytes.
//   When the table is full, positions that took little work to refute give way; that slows a
//   search and never changes its answer. The table survives inizia(), since what it knows holds
//   for any game: successive positions of one game, or deals, reuse it.
class Risolutore {
  public:
    enum class Verdetto : std::uint8_t {
        Ignoto,  // not decided (yet): the search is under way, or it ran out of its budget
        Vinta,   // can be won; linea() wins it
        Persa,   // cannot be won, whatever is played
    };

    static constexpr std::size_t kBytePerVoce = 24;
    static constexpr std::size_t kVociPredefinite = std::size_t{1} << 20;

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
    // Once Vinta: the actions that win, from the position given to inizia().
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

    struct Ricerca;

  private:
    std::unique_ptr<Ricerca> r_;
};

}  // namespace mz
