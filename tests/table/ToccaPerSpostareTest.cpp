// A tap on a top card, with the option that lets it move the card: where it goes, what is heard,
// and what still counts as a drag or a put-down.
#include <sstream>
#include <string>
#include <vector>

#include "TavoloFixture.h"
#include "app/runner/ScriptRunner.h"

namespace mz::test {
namespace {

using Pile = std::vector<std::vector<std::string>>;

// Each test lays out a table with apriCon, plays a press with premi, then reads the piles and the
// recorded sounds.
class ToccaPerSpostareTest : public TavoloFixture {
  protected:
    // `pile` must hold four entries, one for each pile and empty where it has no cards, because
    // the loop indexes 0 to 3. The option is stored before the table opens, so the scene finds it
    // already set.
    void apriCon(const Pile& pile, bool opzione) {
        store.write("ToccaPerSpostare", opzione ? 1 : 0);
        apriVuoto();
        for (int p = 0; p < 4; ++p) mettiPila(p, pile[static_cast<size_t>(p)]);
        passo();
        // The indicators show the runs, as after any move.
        gestore().startSequence("aggiornauguali");
        passo();
        // Sounds from the set-up are dropped here, so the tests count just those of the press that
        // follows.
        e->clearEvents();
    }
    Pile pile() const {
        Pile v;
        for (int p = 0; p < 4; ++p) v.push_back(carteDi(p));
        return v;
    }
    // Press on the top card of pile p, `tenuta` frames held with the pointer `spostato` away in
    // x (and back, if `torna`), then let go where it is.
    void premi(int p, int tenuta = 1, float spostato = 0, bool torna = false) {
        // The pile must not be empty. The start point is read before the press, so `spostato` is
        // measured from where the card rested even if the card then follows the pointer.
        const Vec3 da = pila(p)->lastChild()->position();
        e->pointerPressed(schermo(da));
        passo();
        Vec3 dove = da;
        // With `tenuta` 0 the pointer never moves and is released one frame after the press. With
        // 5, 0.6 and `torna`, four frames are spent 0.6 away and the fifth is back at the start.
        for (int f = 0; f < tenuta; ++f) {
            dove = {da.x + spostato, da.y, 0};
            if (torna && f == tenuta - 1) dove = da;
            e->pointerMoved(schermo(dove));
            passo();
        }
        e->pointerReleased(schermo(dove));
        passo();
        // Long enough for a completed four to be taken away, which lasts about 2.2 s, so the piles
        // are read at rest.
        passa(3);
    }
};

TEST_F(ToccaPerSpostareTest, ATapMovesTheCardWhereItMakesTheLongestRun) {
    struct Caso {
        const char* nome;
        Pile prima;
        int tocca;
        Pile dopo;
        std::vector<std::string> suoni;  // at the press and the release, in order
    };
    // In the second case the 5S could join a run of two on the first pile (5B, 5C) or of one on
    // the second (5D). The first wins with three, though the second is nearer; the 2B underneath
    // adds nothing.
    const Caso casi[] = {
        {"onto the one equal top to its left",
         {{"5B"}, {"9C"}, {"5D"}, {}},
         2,
         {{"5B", "5D"}, {"9C"}, {}, {}},
         {"sposta", "corretto"}},
        {"onto the longer run, not the nearer pile",
         {{"2B", "5B", "5C"}, {"5D"}, {}, {"5S"}},
         3,
         {{"2B", "5B", "5C", "5S"}, {"5D"}, {}, {}},
         {"sposta", "corretto"}},
        {"onto the leftmost of equal runs",
         {{"5B"}, {"5C"}, {"5D"}, {}},
         2,
         {{"5B", "5D"}, {"5C"}, {}, {}},
         {"sposta", "corretto"}},
        {"making a four: its own sound, and the four goes",
         {{"5B", "5C", "5D"}, {"5S"}, {}, {}},
         1,
         {{}, {}, {}, {}},
         {"sposta", "quattro"}},
        {"no equal top to its left: refused",
         {{"7B"}, {"5C"}, {"5D"}, {}},
         1,
         {{"7B"}, {"5C"}, {"5D"}, {}},
         {"sposta", "annulla"}},
        {"the leftmost pile has nowhere to go",
         {{"5B"}, {"5C"}, {}, {}},
         0,
         {{"5B"}, {"5C"}, {}, {}},
         {"sposta", "annulla"}},
        {"a pile to its right does not count",
         {{"8B"}, {"5C"}, {"5D"}, {}},
         1,
         {{"8B"}, {"5C"}, {"5D"}, {}},
         {"sposta", "annulla"}},
    };
    // Other sounds, such as those of the four's removal, are filtered out, so the comparison is
    // about these and their order.
    const std::vector<std::string> tutti = {"sposta", "corretto", "annulla", "quattro"};
    for (const Caso& c : casi) {
        apriCon(c.prima, true);
        premi(c.tocca);
        EXPECT_EQ(pile(), c.dopo) << c.nome;
        std::vector<std::string> sentiti;
        for (const auto& ev : e->events())
            if (ev.kind == "play" &&
                std::find(tutti.begin(), tutti.end(), ev.object) != tutti.end())
                sentiti.push_back(ev.object);
        EXPECT_EQ(sentiti, c.suoni) << c.nome;
        // Whichever pile it went to, it rests on that pile's anchor.
        for (int p = 0; p < 4; ++p)
            if (GameObject* cima = pila(p)->lastChild()) {
                // Compared exactly: the card must be set on the anchor, not just brought close to
                // it. Emptied piles are skipped.
                EXPECT_EQ(cima->position().x, Carta::ancore()[static_cast<size_t>(p)].x) << c.nome;
                EXPECT_TRUE(cima->get<BoxCollider>()->enabled) << c.nome;
            }
    }
}

// The 5C has an equal top to its left, so it is the option alone that keeps it from moving.
TEST_F(ToccaPerSpostareTest, WithTheOptionOffATapRefusesAsEver) {
    // Any value but 1 leaves the option off.
    for (int valore : {0, 2, -1}) {
        store.write("ToccaPerSpostare", valore);
        apriVuoto();
        mettiPila(0, {"5B"});
        mettiPila(1, {"5C"});
        passo();
        e->clearEvents();
        premi(1);
        EXPECT_EQ(carteDi(0), (std::vector<std::string>{"5B"})) << valore;
        EXPECT_EQ(suonati("sposta"), 1);
        EXPECT_EQ(suonati("annulla"), 1);
        EXPECT_EQ(suonati("corretto"), 0);
    }
}

TEST_F(ToccaPerSpostareTest, OnlyAPressThatStaysPutIsATap) {
    struct Caso {
        const char* nome;
        int tenuta;
        float spostato;
        bool torna;
        bool muove;
    };
    // A shift of 0.2 still counts as a tap and 0.6 does not. The fourth case ends where it began,
    // so the release point alone cannot decide.
    const Caso casi[] = {
        {"a quick tap", 0, 0, false, true},
        {"a long press, held still", 20, 0, false, true},
        {"a finger's wobble", 5, 0.2f, false, true},
        {"carried away and brought back: a drag", 5, 0.6f, true, false},
        {"let go between the piles: a drag", 5, 0.68f, false, false},
    };
    for (const Caso& c : casi) {
        apriCon({{"5B"}, {"5C"}, {}, {}}, true);
        premi(1, c.tenuta, c.spostato, c.torna);
        EXPECT_EQ(carteDi(0).size(), c.muove ? 2u : 1u) << c.nome;
        EXPECT_EQ(suonati("annulla"), c.muove ? 0 : 1) << c.nome;
    }
}

TEST_F(ToccaPerSpostareTest, TheKeysPutDownStaysAPutDown) {
    // Both ways of putting the card down leave it on its own pile, although the 5B would accept it
    // if this counted as a tap.
    for (const char* giu : {"2", "back"}) {
        apriCon({{"5B"}, {"5C"}, {}, {}}, true);
        HeadlessHooks hooks(*e, host);
        std::ostringstream out, err;
        ScriptRunner runner(*e, hooks, out);
        std::istringstream in(std::string("key 2\nkey ") + giu + "\nrun 2\n");
        // Must be an ASSERT: a script that failed to run would also leave the piles unchanged, and
        // the checks below would pass for nothing.
        ASSERT_EQ(runner.run(in, err), ScriptRunner::kOk) << err.str();
        EXPECT_EQ(carteDi(0), (std::vector<std::string>{"5B"})) << giu;
        EXPECT_EQ(carteDi(1), (std::vector<std::string>{"5C"})) << giu;
    }
}

TEST_F(ToccaPerSpostareTest, ATapWhileInputIsShutMovesNothing) {
    apriCon({{"5B"}, {"5C"}, {}, {}}, true);
    // Set after apriCon, since the opening needs input to be on. The pick-up is then silent, but
    // the release is still heard as refused.
    gestore().comandi = false;
    premi(1);
    EXPECT_EQ(carteDi(0), (std::vector<std::string>{"5B"}));
    EXPECT_EQ(suonati("sposta"), 0);
    EXPECT_EQ(suonati("annulla"), 1);
}

}  // namespace
}  // namespace mz::test
