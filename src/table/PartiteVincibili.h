#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>

#include "platform/Async.h"
#include "platform/Engine.h"
#include "table/RicercaDiFondo.h"
#include "table/Risolutore.h"

namespace mz {

// The dealer of winnable deals, for the option that deals only those. It lives on the carried
// object "PartiteVincibili", made as the menu shows with the option on and kept across scenes,
// and looks ahead, for each allowance (6, 4 and 2 redeals, the quickest first), for a deal that
// the solver proves winnable: it draws new deal numbers from a stream of its own (seeded from the
// run's, so that a seeded run deals the same games), solves each deal from its opening within a
// budget, and keeps the first one proved won. Deals it cannot prove within the budget are passed
// over like lost ones: what it keeps is always a proved win. The search runs on a thread of its
// own where one can be had, otherwise in slices between frames.
//
// A table about to open takes its allowance's deal (consegna): the number goes to PartitaScelta,
// the deal the next table deals, and the search for the next one of that allowance begins. While
// none is ready the screen that leads to the table waits, saying so. With the option off the
// dealer ends itself.
class PartiteVincibili final : public BehaviourOf<PartiteVincibili> {
  public:
    static constexpr const char* kTypeName = "PartiteVincibili";
    // The budget of one deal's search, in steps (about a tenth of a second here): at 2 redeals,
    // where some 28 % of deals can be won, it keeps one deal in four or five; four times as
    // much would keep hardly more, at three times the wait.
    static constexpr std::uint64_t kPassi = 1'000'000;
    // Seconds of search in one frame where there are no threads.
    static constexpr double kFetta = 0.006;
    static constexpr std::size_t kVoci = std::size_t{1} << 17;
    static constexpr std::array<std::int32_t, 3> kGiri = {6, 4, 2};

    void onCreate() override;
    void onUpdate() override;
    bool still() const override;
    void onDestroy() override;
    void describe(FieldWriter& w) const override;

    // The dealer of the engine's run, made if the option is on and there is none yet; nullptr
    // with the option off.
    static PartiteVincibili* prepara(Engine& e);
    // Whether a winnable deal waits for a table of `giri` redeals.
    bool pronta(std::int32_t giri) const;
    // Hands that deal to the next table (PartitaScelta) and looks for the next one; false when
    // none is ready yet. A deal already asked for (from the command line, or by an earlier
    // press) is left as it is, and counts as handed.
    bool consegna(std::int32_t giri);

    // The search itself, for one allowance: deal numbers from `flusso` until one is proved
    // winnable within kPassi steps. 0 if `ferma` stopped it first.
    static std::int32_t cerca(Risolutore& r, Random& flusso, std::int32_t giri,
                              const std::atomic<bool>* ferma = nullptr);
    // The opening of deal `numero` at `giri` redeals, as the table deals it.
    static Posizione apertura(std::int32_t numero, std::int32_t giri);

  private:
    std::int32_t candidato = 0;  // in slices: the deal under search
    Random flusso;
    std::array<std::int32_t, 3> pronte{};  // a proved deal per allowance of kGiri; 0: none yet
    std::int32_t inCerca = 0;              // the allowance being searched; 0: none
    bool attiva = true;                    // the option, as the last frame read it
    // Last, so that it goes first: its end waits for a thread that may still use the stream.
    RicercaDiFondo<std::int32_t> ricerca;

    static int indice(std::int32_t giri);
    // Looks for the allowance's deal, or with 0 for the first one missing, unless a search is
    // under way already.
    void avvia(std::int32_t giri = 0);
    void fettaDelFotogramma();
    void trovata(std::int32_t numero);
};

}  // namespace mz
