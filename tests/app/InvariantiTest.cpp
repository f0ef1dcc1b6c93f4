#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/runner/Invarianti.h"
#include "table/Regole.h"
#include "table/TavoloFixture.h"

namespace mz::test {
namespace {

class InvariantiTest : public TavoloFixture {
  protected:
    std::vector<std::string> guasti() {
        std::vector<std::string> g;
        controllaTavolo(Tavolo(*e), *e, g);
        return g;
    }
};

// A quiet table with a few cards breaks no rule; each fault laid on it is reported, whether the
// table is at rest or not.
TEST_F(InvariantiTest, OgniGuastoVieneDetto) {
    struct Caso {
        const char* guasto;
        std::function<void()> fai;
    };
    const Caso casi[] = {
        {"pile 2 has a card off its place",
         [this] {
             // posizione is changed with the position, so the two agree and only the card's place
             // in the pile is wrong.
             GameObject* c = pila(1)->lastChild();
             c->setPosition({0, -1, 0});
             c->get<Carta>()->posizione = c->position();
         }},
        {"pile 1 card 1 takes presses before it is revealed",
         [this] {
             GameObject* c = pila(0)->lastChild();
             c->get<Carta>()->enabled = false;
             c->get<BoxCollider>()->enabled = true;
         }},
        {"pile 1 card 0 is carried under the top",
         [this] {
             pila(0)->child(0)->setLocalScale({0.6f, 0.6f, 0.6f});
         }},
        {"pile 1 card 0 is carried under the top",
         [this] { pila(0)->child(0)->get<Sprite>()->layer = "Effetto"; }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.guasto);
        apriVuoto();
        mettiPila(0, {"3B", "9C"});
        mettiPila(1, {"6D"});
        // Two cards on one pile and one on the other have left the deck, so its count drops by
        // three to keep the total right.
        mazzo().n = kCarteDelMazzo - 3;
        passo();
        ASSERT_EQ(guasti(), std::vector<std::string>{});
        // No frame runs between the damage and the check, so the game has no chance to put the
        // card back.
        c.fai();
        const auto g = guasti();
        // One fault may break several rules, so the message has only to be among those reported.
        EXPECT_NE(std::find(g.begin(), g.end(), c.guasto), g.end())
            << (g.empty() ? "nothing reported" : g.front());
    }
}

// The table at rest is followed against the rules: its opening is the one its number deals, a
// card moved by hand off the rules' way is reported, and a drop the table takes is what the
// rules make of it.
TEST_F(InvariantiTest, IlTavoloARiposoEDoveLoMettonoLeRegole) {
    apri(4, 7, 246813579);
    ASSERT_TRUE(finche([&] { return inQuiete(Tavolo(*e), *e); }, 5));
    Seguito seguito;
    seguito.nuovaPartita(246813579, 4);
    std::vector<std::string> g;
    seguito.aRiposo(Tavolo(*e).posizione(), g);
    EXPECT_EQ(g, std::vector<std::string>{}) << "the opening";

    // Pile 4's card slipped onto pile 1 by hand, as no rule moves it.
    GameObject* c = pila(3)->lastChild();
    c->setParent(pila(0), true);
    seguito.aRiposo(Tavolo(*e).posizione(), g);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_NE(g[0].find("where the rules put"), std::string::npos) << g[0];

    // Followed from there, an action the rules refuse is told as such.
    g.clear();
    seguito.azione(regole::Azione::spostamento(0, 2), g);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_NE(g[0].find("do not allow"), std::string::npos) << g[0];
}

// A tap while the gather's deal deals starts a second deal beside it: the two take the deck's
// cards in turn, so the piles are not what two deals one after the other would make. A player
// whose actions are not known is followed through it all the same.
TEST_F(InvariantiTest, DueDistribuzioniInsiemeDopoUnaRaccolta) {
    // Frames of a tenth of a second bring input back before the gather's deal has dealt its last
    // card (with shorter ones its first card settles only after that).
    dt = 0.1f;
    apriVuoto(4);
    const std::vector<std::vector<std::string>> pile = {
        {"1B", "2B", "3B"}, {"4B", "5B"}, {"6B", "7B"}, {"8B", "9B"}};
    for (int p = 0; p < 4; ++p) mettiPila(p, pile[static_cast<size_t>(p)]);
    mazzo().n = 0;
    passo();
    ASSERT_TRUE(inQuiete(Tavolo(*e), *e));
    const Posizione prima = Tavolo(*e).posizione();
    Seguito seguito(1);
    std::vector<std::string> g;
    seguito.aRiposo(prima, g);
    GameObject* bottone = trova("Riavvolgi");
    bottone->get<BoxCollider>()->enabled = true;
    tocca(bottone->position());
    ASSERT_TRUE(finche([&] { return !gestore().animazione; }, 10)) << "the hand-over";
    ASSERT_TRUE(finche([&] { return gestore().comandi && !mazzo().finedistribuzione; }, 3));
    tocca(trova("Mazzo")->position());
    ASSERT_TRUE(finche([&] { return inQuiete(Tavolo(*e), *e); }, 10));

    const Posizione dopo = Tavolo(*e).posizione();
    const Posizione inFila = regole::applica(
        regole::applica(prima, regole::Azione::ridistribuzione()), regole::Azione::distribuzione());
    EXPECT_NE(dopo, inFila) << dopo.testo();
    EXPECT_EQ(dopo.mazzo, inFila.mazzo);
    seguito.aRiposo(dopo, g);
    EXPECT_EQ(g, std::vector<std::string>{});
    // Each pile got one card of each deal, in the deck's order.
    for (const auto& m : dopo.mazzetti) {
        ASSERT_EQ(m.size(), 2u);
        EXPECT_LT(m[0].valore(), m[1].valore());
    }
}

}  // namespace
}  // namespace mz::test
