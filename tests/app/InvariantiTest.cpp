/*
 * Lays one fault at a time on a small, valid table and checks that controllaTavolo names it. Each
 * case pairs the expected message with a function that does the damage, and the loop rebuilds the
 * table before each, so no fault carries over to the next. In the messages piles count from 1 and
 * cards from 0, so pila(1) is "pile 2" and child(0) is "card 0".
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/runner/Invarianti.h"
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

}  // namespace
}  // namespace mz::test
