#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "table/Posizione.h"
#include "table/Regole.h"

namespace mz {

class GestoreGioco;
class Mazzo;
class Riavvolgi;

// What the table must always satisfy, checked from outside by the bot and the monkey.

constexpr int kCarteDelMazzo = 40;

// One frame's view of the table, read fresh every time (objects come and go).
struct Tavolo {
    GestoreGioco* gestore = nullptr;
    Mazzo* mazzo = nullptr;
    Riavvolgi* riavvolgi = nullptr;
    std::vector<GameObject*> pile[4];

    // The redeals the game allows, from the difficulty carrier (the button's own count without
    // one).
    int concessi = 0;

    explicit Tavolo(Engine& e);
    bool completo() const { return gestore && mazzo && riavvolgi; }
    GameObject* cima(int p) const { return pile[p].empty() ? nullptr : pile[p].back(); }
    static int valore(const GameObject* c);
    // The table as the rules see it (table/LetturaTavolo.h). `t` must be complete.
    Posizione posizione() const;
};

// What a player at rest does next, in one fixed order: drag the top card of the leftmost pile
// that the rules let onto a pile to its left onto the first such pile; otherwise tap the deck
// while it has cards and takes presses; otherwise the redeal button while it takes presses.
struct Mossa {
    enum class Tipo { Nessuna, Trascina, Tocca };
    Tipo tipo = Tipo::Nessuna;
    Vec3 da{};              // the card dragged, or the point tapped (world)
    Vec3 verso{};           // where a drag ends (world)
    regole::Azione azione;  // what it is to the rules (when tipo is not Nessuna)
};
Mossa prossimaMossa(const Tavolo& t);

// Follows one game from rest to rest against the rules: the table's first rest must be what the
// rules deal from the game's number, and each later one what they make of the rest before by
// the action the player took. A player whose actions are known (the bot) says each one; for one
// whose are not (a soak's random hands, which may do several things between two rests, taps
// while cards are dealt among them) the new rest must be within `passi` legal actions of the
// one before.
class Seguito {
  public:
    explicit Seguito(int passi = 0) : passi_(passi) {}
    // A new table, dealing game `numero` with `giri` redeals.
    void nuovaPartita(std::int32_t numero, int giri);
    // The table at rest at `ora`: a line in `guasti` when the rules could not have put it there.
    // Without a new table told first, the game is followed from the first rest seen.
    void aRiposo(const Posizione& ora, std::vector<std::string>& guasti);
    // The player takes `a` from the position of the last rest; a line in `guasti` when the rules
    // do not allow it there.
    void azione(const regole::Azione& a, std::vector<std::string>& guasti);

    // Where the table may come to rest next from `p`: after one action of the rules, and after
    // a redeal, also with a second deal tapped while the gather's deal was still dealing, the
    // two deals taking the deck's cards in turn, each one onto every pile.
    static std::vector<Posizione> successori(const Posizione& p);

  private:
    bool raggiungibile(const Posizione& da, const Posizione& a) const;

    int passi_;
    std::optional<Posizione> ultimo_;  // the last rest, or the opening
    std::optional<Posizione> atteso_;  // where an action said should end
};

// Nothing moves on the table: no deal, no gather, no card flying, turning or sliding back.
bool tavoloFermo(const Tavolo& t, Engine& e);
// Still, and the input gate open: a player may act.
bool inQuiete(const Tavolo& t, Engine& e);

// Appends one line for each broken rule: on every frame the cards are all accounted for, no card
// takes presses before it is revealed and none under a pile's top is carried; at rest, every card
// lies on its pile's anchor, removed cards come in fours of one value, a game shown lost or won is
// one the rules call lost or won, only the top card of a pile takes presses and at most the top
// two are drawn. `t` must be complete.
void controllaTavolo(const Tavolo& t, Engine& e, std::vector<std::string>& guasti);

// Watches the input gate: it must not stay closed longer than `limite` seconds of game time
// counted over the frames passed with `conta` true.
class CancelloComandi {
  public:
    explicit CancelloComandi(double limite) : limite_(limite) {}
    void azzera() { chiusoDa_ = -1; }
    // True once per `limite` seconds that the gate stays closed.
    bool bloccato(bool comandi, bool conta, double ora) {
        if (comandi || !conta) {
            chiusoDa_ = -1;
            return false;
        }
        if (chiusoDa_ < 0) {
            chiusoDa_ = ora;
            return false;
        }
        if (ora - chiusoDa_ <= limite_) return false;
        chiusoDa_ = ora;
        return true;
    }

  private:
    double limite_;
    double chiusoDa_ = -1;
};

}  // namespace mz
