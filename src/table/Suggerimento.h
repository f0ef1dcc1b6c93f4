#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Async.h"
#include "platform/Engine.h"
#include "table/Regole.h"
#include "table/RicercaDiFondo.h"
#include "table/Risolutore.h"

namespace mz {

class GestoreGioco;

// The hint control. A press reads the table at rest into the model (the piles, the deck in the
// order it will deal, the redeals left: the game knows its cards to come) and asks the exact solver
// for an action after which the game can still be won. The search runs on a thread of its own
// where one can be had, otherwise in slices of a few milliseconds between frames, and is abandoned
// if the table changes meanwhile. Its answer is one of:
// - a mark on the top card to move and on the pile to lay it on, round the deck, or round the
//   redeal button, which stays until the table changes;
// - a line that the game can no longer be won;
// - a line that it has no hint, when the search ran out of its budget without deciding.
// It never marks an action that loses: one that wins is the first of a line that wins, so hints
// followed from a position that can be won win. The budget is counted in the search's steps, not
// in seconds, so that every machine gives the same answer to the same table.
class Suggerimento final : public BehaviourOf<Suggerimento> {
  public:
    static constexpr const char* kTypeName = "Suggerimento";
    // The search's budget: about a second here, a few on a slow phone. Most tables are decided in
    // a small part of it; the first hint of a game at 2 redeals may not be.
    static constexpr std::uint64_t kPassi = 8'000'000;
    // Seconds of search in one frame where there are no threads: well inside a 60 Hz frame.
    static constexpr double kFetta = 0.006;
    // Positions the solver remembers as lost (24 bytes each): it keeps them from one hint to the
    // next, since what was lost stays lost.
    static constexpr std::size_t kVoci = std::size_t{1} << 17;
    // How long a line of text stays, in seconds.
    static constexpr float kDurataAvviso = 4;

    GameObject* gestoregioco = nullptr;
    UiImage* immagine = nullptr;  // the button's picture
    UiButton* bottone = nullptr;
    UiText* avviso = nullptr;  // where the answer in words is shown
    // The marks, hidden until a hint: round a card (or the deck) twice, and round a button.
    GameObject* segnoDa = nullptr;
    GameObject* segnoA = nullptr;
    GameObject* segnoTondo = nullptr;
    // An arrow from the card to the pile, under the piles; its sprite is stretched to the gap.
    GameObject* freccia = nullptr;
    std::string testoPersa;   // the game can no longer be won
    std::string testoIgnoto;  // the search gave no answer
    // Whether the search runs on a thread of its own; otherwise in slices between frames.
    bool fili = kThreadsAvailable;

    enum class Stato {
        Nessuno,  // no hint asked for, or the table changed since
        Cerca,    // the search is under way
        Segnato,  // an action is marked
        Persa,    // no action wins any more
        Ignoto,   // the search ran out of its budget
    };
    Stato stato() const { return stato_; }
    // The marked action, in the model's terms, while stato() is Segnato.
    std::optional<regole::Azione> azione() const { return azione_; }

    void onUpdate() override;
    bool still() const override;
    void onDestroy() override;
    void describe(FieldWriter& w) const override;

    // The button's handler.
    void Suggerisci();
    // Finishes a search under way, for tools and tests: its answer shows in the next frame.
    void attendi();

    // What the hint keeps from one answer to the next: the rest of the line that won, and the
    // position its first action leads to. A hint followed needs no new search: the rest of a line
    // that wins still wins from where its first action led.
    struct Memoria {
        std::vector<regole::Azione> linea;
        Posizione dopo;
        // The answer for p, if p is where the last hint led.
        std::optional<Risolutore::Risposta> ricorda(const Posizione& p) const;
        // Keeps a winning answer for p; forgets the last one otherwise.
        void tieni(const Posizione& p, const Risolutore::Risposta& r);
    };
    // The answer to a position, as the control finds it: from memory when the position is where
    // the last hint led, otherwise the solver's within the budget. Its line's first action is the
    // hint.
    static Risolutore::Risposta consiglio(Risolutore& r, Memoria& m, const Posizione& p,
                                          const std::atomic<bool>* ferma = nullptr);
    // One frame's slice of a search begun with inizia(): steps until `secondi` of wall-clock time
    // are up, the search is decided or the budget is spent. Whether it is over.
    static bool fetta(Risolutore& r, double secondi = kFetta);

  private:
    Posizione chiesta;  // what the slices search
    Memoria memoria;    // the thread's while it searches, this one's otherwise
    // Last, so that it goes first: its end waits for a thread that may still use the above.
    RicercaDiFondo<Risolutore::Risposta> ricerca;
    Stato stato_ = Stato::Nessuno;
    std::optional<regole::Azione> azione_;
    std::uint32_t versione = 0;  // the table's, when the hint was asked for
    float tempo = 0;             // since the answer showed

    GestoreGioco* gestore() const;
    void fettaDelFotogramma();
    void fine(const Risolutore::Risposta& r);
    void nascondi();
    void segna(const regole::Azione& a);
};

}  // namespace mz
