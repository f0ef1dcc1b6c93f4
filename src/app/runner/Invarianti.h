#pragma once
#include <string>
#include <vector>

#include "platform/Engine.h"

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

    explicit Tavolo(Engine& e);
    bool completo() const { return gestore && mazzo && riavvolgi; }
    GameObject* cima(int p) const { return pile[p].empty() ? nullptr : pile[p].back(); }
    static int valore(const GameObject* c);
};

// What a player at rest does next, in one fixed order: drag the top card of the leftmost pile
// that has an equal top card to its left onto the first such pile; otherwise tap the deck while
// it has cards and takes presses; otherwise the redeal button while it takes presses.
struct Mossa {
    enum class Tipo { Nessuna, Trascina, Tocca };
    Tipo tipo = Tipo::Nessuna;
    Vec3 da{};     // the card dragged, or the point tapped (world)
    Vec3 verso{};  // where a drag ends (world)
};
Mossa prossimaMossa(const Tavolo& t);

// Nothing moves on the table: no deal, no gather, no card flying, turning or sliding back.
bool tavoloFermo(const Tavolo& t, Engine& e);
// Still, and the input gate open: a player may act.
bool inQuiete(const Tavolo& t, Engine& e);

// Appends one line for each broken rule: on every frame the cards are all accounted for, no card
// takes presses before it is revealed and none under a pile's top is carried; at rest, every card
// lies on its pile's anchor, removed cards come in fours of one value, a lost game has no move
// left, only the top card of a pile takes presses and at most the top two are drawn. `t` must be
// complete.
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
