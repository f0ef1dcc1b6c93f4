// The table played from the keyboard through the script runner's `key` command: a number picks up
// a pile's top card, a second number drops it, D deals and R redeals, each judged by the cards,
// the deck and the redeal button as a finger's press, drag and release would be.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TavoloFixture.h"
#include "app/runner/ScriptRunner.h"
#include "screens/Tastiera.h"
#include "settings/Chiavi.h"
#include "table/TastieraTavolo.h"

namespace mz::test {
namespace {

class TastieraTavoloTest : public TavoloFixture {
  protected:
    std::unique_ptr<HeadlessHooks> hooks;
    std::unique_ptr<ScriptRunner> runner;
    std::ostringstream out, err;

    void apriConTasti() {
        apriVuoto();
        hooks = std::make_unique<HeadlessHooks>(*e, host);
        runner = std::make_unique<ScriptRunner>(*e, *hooks, out);
    }
    void tasti(const std::vector<std::string>& nomi) {
        for (const auto& n : nomi) {
            std::istringstream in("key " + n + "\n");
            ASSERT_EQ(runner->run(in, err), ScriptRunner::kOk) << err.str();
        }
    }
    TastieraTavolo& tastiera() const { return *trova("TastieraTavolo")->get<TastieraTavolo>(); }
};

TEST_F(TastieraTavoloTest, APickedCardLandsWhereADragWouldLandItAndOnlyThere) {
    using Pile = std::vector<std::vector<std::string>>;
    struct Caso {
        const char* nome;
        Pile prima;
        std::vector<std::string> tasti;
        Pile dopo;
        const char* suono;                                        // heard at the drop
        enum { Aperto, Comandi, Distribuzione } chiuso = Aperto;  // an input gate shut
    };
    const Caso casi[] = {
        {"onto an equal top on its left",
         {{"5B"}, {"5C"}, {}, {}},
         {"2", "1"},
         {{"5B", "5C"}, {}, {}, {}},
         "corretto"},
        {"past a pile between",
         {{"5B"}, {"2C"}, {"5D"}, {}},
         {"3", "1"},
         {{"5B", "5D"}, {"2C"}, {}, {}},
         "corretto"},
        {"onto an unequal top",
         {{"3B"}, {"7C"}, {}, {}},
         {"2", "1"},
         {{"3B"}, {"7C"}, {}, {}},
         "annulla"},
        {"rightwards", {{"5B"}, {"5C"}, {}, {}}, {"1", "2"}, {{"5B"}, {"5C"}, {}, {}}, "annulla"},
        {"onto its own pile",
         {{"5B"}, {"5C"}, {}, {}},
         {"2", "2"},
         {{"5B"}, {"5C"}, {}, {}},
         "annulla"},
        {"put down by Back",
         {{"5B"}, {"5C"}, {}, {}},
         {"2", "back"},
         {{"5B"}, {"5C"}, {}, {}},
         "annulla"},
        {"while a count shuts input",
         {{"5B"}, {"5C"}, {}, {}},
         {"2", "1"},
         {{"5B"}, {"5C"}, {}, {}},
         "annulla",
         Caso::Comandi},
        {"while a deal is under way",
         {{"5B"}, {"5C"}, {}, {}},
         {"2", "1"},
         {{"5B"}, {"5C"}, {}, {}},
         "annulla",
         Caso::Distribuzione},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        apriConTasti();
        for (int p = 0; p < 4; ++p) mettiPila(p, c.prima[static_cast<size_t>(p)]);
        passo();
        if (c.chiuso == Caso::Comandi) gestore().comandi = false;
        if (c.chiuso == Caso::Distribuzione) mazzo().finedistribuzione = false;
        e->clearEvents();
        tasti({c.tasti[0]});
        EXPECT_EQ(suonati("sposta"), c.chiuso == Caso::Aperto ? 1 : 0)
            << "picked up as under a finger";
        tasti({c.tasti[1]});
        passa(0.5f);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(carteDi(p), c.dopo[static_cast<size_t>(p)]);
        EXPECT_EQ(suonati(c.suono), 1);
        EXPECT_EQ(suonati(c.suono == std::string("annulla") ? "corretto" : "annulla"), 0);
        EXPECT_EQ(e->activeScene(), "Gioco");
        EXPECT_FALSE(e->pointerIsDown()) << "the keys let go";
        EXPECT_EQ(tastiera().presa, -1);
        // Every card rests on its pile's place again.
        for (int p = 0; p < 4; ++p) {
            if (GameObject* cima = pila(p)->lastChild()) {
                EXPECT_EQ(cima->position(), Carta::ancore()[static_cast<size_t>(p)]);
            }
        }
    }
}

// A window may hand over both keys before one frame: the card must still be carried before it is
// let go, or it would be judged where it was picked up.
TEST_F(TastieraTavoloTest, BothNumbersInOneFrameStillCarryTheCardThere) {
    apriConTasti();
    mettiPila(0, {"5B"});
    mettiPila(1, {"5C"});
    passo();
    e->keyPressed(Key::Digit2);
    e->keyPressed(Key::Digit1);
    passa(0.5f);
    EXPECT_EQ(carteDi(0), (std::vector<std::string>{"5B", "5C"}));
    EXPECT_EQ(suonati("corretto"), 1);
}

TEST_F(TastieraTavoloTest, ANumberOnAnEmptyPileHoldsNothingAndTheNextOnePicksUp) {
    apriConTasti();
    metti(0, "5B");
    passo();
    tasti({"2"});
    EXPECT_EQ(tastiera().presa, -1);
    EXPECT_FALSE(e->pointerIsDown());
    tasti({"1"});
    EXPECT_EQ(tastiera().presa, 0);
    EXPECT_EQ(e->pressedObject(), pila(0)->lastChild());
}

TEST_F(TastieraTavoloTest, DDealsAsATapOnTheDeckAndIsRefusedAsOneWouldBe) {
    apriConTasti();
    riempiMazzo({"1B", "2B", "3B", "4B", "5C", "6C", "7C", "8C"});
    passo();
    tasti({"d"});
    EXPECT_EQ(suonati("suonomazzo"), 1);
    // A second D while the deal runs finds the deck shut, as a tap would.
    tasti({"d"});
    passa(2.5f);
    EXPECT_EQ(suonati("suonomazzo"), 1);
    EXPECT_EQ(mazzo().n, 4);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pila(p)->childCount(), 1) << "pile " << p;

    // While the keys hold a card there is no second pointer to tap the deck with.
    tasti({"1", "d"});
    passa(0.5f);
    EXPECT_EQ(mazzo().n, 4);
    tasti({"back"});
    passa(1.0f);

    // The last four cards, then the redeal the spent deck offers.
    tasti({"d"});
    ASSERT_TRUE(finche([&] { return riavvolgi().anima; }, 5));
    ASSERT_TRUE(finche([&] { return gestore().comandi && !gestore().tavoloOccupato(); }, 5));
    const std::int32_t giri = riavvolgi().giri;
    tasti({"r"});
    EXPECT_TRUE(gestore().animazione) << "the gather runs";
    EXPECT_EQ(riavvolgi().giri, giri - 1);
}

TEST_F(TastieraTavoloTest, LeavingWithACardHeldLetsThePointerGo) {
    store.write(chiavi::SwitchS, 1);  // no click object here: a silent menu button
    apriConTasti();
    metti(0, "5B");
    passo();
    // The ring goes onto the menu button only when moved there; Enter then clicks it.
    tasti({"1"});
    ASSERT_TRUE(e->pointerIsDown());
    tasti({"tab"});
    ASSERT_EQ(trova("Tastiera")->get<Tastiera>()->fuoco, trova("Menu"));
    tasti({"enter"});
    passa(1.2f);
    ASSERT_EQ(e->activeScene(), "Menu");
    passo();
    EXPECT_FALSE(e->pointerIsDown()) << "a finger on the menu would be taken for a second one";
}

// Both of the table's buttons leave the game, which then counts as lost: no key but Tab or an
// arrow puts the ring on one, so an Enter meant for the cards clicks nothing.
TEST_F(TastieraTavoloTest, TheRingLandsOnAButtonOnlyWhenMovedThereSoEnterAloneNeverLeaves) {
    apriConTasti();
    metti(0, "5B");
    metti(1, "5C");
    passo();
    Tastiera& anello = *trova("Tastiera")->get<Tastiera>();
    const auto* immagine = trova("Tastiera")->get<UiImage>();
    for (const char* tasto : {"enter", "space", "2", "1", "enter"}) {
        tasti({tasto});
        EXPECT_EQ(anello.fuoco, nullptr) << "after " << tasto;
        EXPECT_FALSE(immagine->enabled) << "after " << tasto;
    }
    passa(1.5f);
    EXPECT_EQ(e->activeScene(), "Gioco");
    EXPECT_EQ(suonati("Bottoni(Clone)"), 0);
    EXPECT_EQ(carteDi(0), (std::vector<std::string>{"5B", "5C"})) << "the keys still play";

    // Tab shows the ring on the top button; Enter there does what that button does.
    tasti({"tab"});
    EXPECT_EQ(anello.fuoco, trova("Menu"));
    EXPECT_TRUE(immagine->enabled);
    tasti({"right"});
    EXPECT_EQ(anello.fuoco, trova("Riprova"));
    tasti({"enter"});
    passa(1.2f);
    EXPECT_EQ(suonati("Bottoni(Clone)"), 1);
    EXPECT_EQ(e->activeScene(), "Gioco") << "a new game";
    EXPECT_EQ(trova("Tastiera")->get<Tastiera>()->fuoco, nullptr) << "and no ring on it";
}

}  // namespace
}  // namespace mz::test
