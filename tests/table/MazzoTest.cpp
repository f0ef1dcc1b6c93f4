#include <algorithm>

#include "TavoloFixture.h"
#include "settings/Chiavi.h"

namespace mz::test {
namespace {

class MazzoTest : public TavoloFixture {
  protected:
    void SetUp() override { dt = 0.1f; }
    Vec3 posMazzo() const { return trova("Mazzo")->position(); }
};

TEST_F(MazzoTest, UnaDistribuzioneMandaUnaCartaOgniTreDecimi) {
    apri();
    std::vector<int> carteSullePile;
    std::vector<std::string> testi;
    const UiText* contatore = trova("Numero")->get<UiText>();
    testi.push_back(contatore->text);
    double fine = -1;
    for (int f = 0; f < 25; ++f) {
        passo();
        if (fine < 0 && mazzo().finedistribuzione) fine = e->gameTime();
        if (testi.back() != contatore->text) testi.push_back(contatore->text);
    }
    const auto t = quando("play", "suonocarta");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_NEAR(t[0], 0.0, 1e-4);
    EXPECT_NEAR(t[1], 0.3, 1e-4);
    EXPECT_NEAR(t[2], 0.6, 1e-4);
    EXPECT_NEAR(t[3], 0.9, 1e-4);
    EXPECT_NEAR(fine, 1.7, 1e-4);
    EXPECT_EQ(testi, (std::vector<std::string>{"39", "38", "37", "36"}));
    EXPECT_EQ(mazzo().n, 36);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pila(p)->childCount(), 1);
    // The opening deal leaves the deck's collider as the scene gave it; it is on once it ends.
    EXPECT_TRUE(trova("Mazzo")->get<BoxCollider>()->enabled);
    EXPECT_EQ(store.read(chiavi::partite), 1);
}

TEST_F(MazzoTest, LeCarteDistribuiteNonSiRipetonoEILMazzoSiAccorcia) {
    apri();
    passa(2);
    std::vector<std::string> tutte;
    for (int p = 0; p < 4; ++p) tutte.push_back(carteDi(p)[0]);
    for (std::int32_t i = 0; i < mazzo().n; ++i)
        tutte.push_back(mazzo().carte[static_cast<size_t>(i)]->name());
    std::sort(tutte.begin(), tutte.end());
    EXPECT_EQ(std::unique(tutte.begin(), tutte.end()), tutte.end());
    EXPECT_EQ(tutte.size(), 40u);
}

TEST_F(MazzoTest, UnaDistribuzioneConTreCarte) {
    apriVuoto(2);
    riempiMazzo({"1B", "2B", "3B"});
    riavvolgi().giri = 0;
    const double t0 = e->gameTime();
    tocca(posMazzo());
    ASSERT_EQ(suonati("suonomazzo"), 1);
    const double premuto = quando("play", "suonomazzo")[0];
    EXPECT_NEAR(premuto, t0 + dt, 1e-4);
    EXPECT_FALSE(trova("Mazzo")->get<BoxCollider>()->enabled);

    double perso = -1, fine = -1;
    for (int f = 0; f < 40; ++f) {
        passo();
        if (perso < 0 && trova("Perso")) perso = e->gameTime();
        if (fine < 0 && mazzo().finedistribuzione) fine = e->gameTime();
    }
    const auto t = quando("play", "suonocarta");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[1] - premuto, 0.3, 1e-4);
    EXPECT_NEAR(t[2] - premuto, 0.6, 1e-4);
    EXPECT_EQ(pila(0)->childCount(), 1);
    EXPECT_EQ(pila(1)->childCount(), 1);
    EXPECT_EQ(pila(2)->childCount(), 1);
    EXPECT_EQ(pila(3)->childCount(), 0);
    // Ball and backs gone with the last card; the end check (here a defeat) one second later.
    EXPECT_EQ(trova("Palla"), nullptr);
    GameObject* m = trova("Mazzo");
    EXPECT_FALSE(m->get<Sprite>()->enabled);
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(m->child(c)->get<Sprite>()->enabled);
    EXPECT_NEAR(perso - premuto, 1.6, 1e-4);
    EXPECT_NEAR(fine - perso, 0.8, 1e-4);
    // No redeal left: the button is not offered.
    EXPECT_FALSE(trova("Riavvolgi")->get<BoxCollider>()->enabled);
    EXPECT_FALSE(riavvolgi().anima);
    // An empty deck ignores presses, silently.
    tocca(posMazzo());
    EXPECT_EQ(suonati("suonomazzo"), 1);
}

TEST_F(MazzoTest, IlMazzoFinitoOffreIlRiavvolgimento) {
    apriVuoto(4);
    riempiMazzo({"1B", "2B", "3B", "4B"});
    tocca(posMazzo());
    passa(0.9f);
    GameObject* m = trova("Mazzo");
    // Backs vanish as 2 and then 1 cards remain, the deck's own back with the last one.
    EXPECT_FALSE(m->get<Sprite>()->enabled);
    EXPECT_FALSE(trova("Riavvolgi")->get<BoxCollider>()->enabled);
    passa(1.0f);
    EXPECT_EQ(pila(3)->childCount(), 1);
    EXPECT_TRUE(trova("Riavvolgi")->get<BoxCollider>()->enabled);
    EXPECT_TRUE(riavvolgi().anima);
    EXPECT_EQ(trova("Perso"), nullptr);
}

TEST_F(MazzoTest, LeDuePiccoleSpariscono) {
    apriVuoto();
    riempiMazzo({"1B", "2B", "3B", "4B", "5B", "6B"});
    tocca(posMazzo());
    GameObject* m = trova("Mazzo");
    passa(0.35f);  // two cards out: 4 left
    EXPECT_TRUE(m->child(1)->get<Sprite>()->enabled);
    passa(0.3f);  // 3 left
    EXPECT_TRUE(m->child(1)->get<Sprite>()->enabled);
    passa(0.3f);  // 2 left
    EXPECT_FALSE(m->child(1)->get<Sprite>()->enabled);
    EXPECT_FALSE(m->child(1)->child(0)->get<Sprite>()->enabled);
    EXPECT_TRUE(m->child(2)->get<Sprite>()->enabled);
    passa(2);
    tocca(posMazzo());  // deals one: 1 left
    EXPECT_FALSE(m->child(2)->get<Sprite>()->enabled);
    EXPECT_TRUE(m->get<Sprite>()->enabled);
}

TEST_F(MazzoTest, UnaPressioneSenzaComandiNonFaNulla) {
    apriVuoto();
    const std::int32_t n = mazzo().n;
    gestore().comandi = false;
    tocca(posMazzo());
    passa(1);
    EXPECT_EQ(suonati("suonomazzo"), 0);
    EXPECT_EQ(suonati("suonocarta"), 0);
    EXPECT_EQ(mazzo().n, n);
}

TEST_F(MazzoTest, ConGliEffettiSpentiSiDistribuisceInSilenzio) {
    store.write(chiavi::SwitchS, 1);
    apri();
    passa(3);
    EXPECT_EQ(suonati("suonocarta"), 0);
    EXPECT_EQ(suonati("suonoruota"), 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pila(p)->childCount(), 1);
}

TEST_F(MazzoTest, IlDorsoVolaSiAlzaGiraERivelaLaCarta) {
    apriVuoto();
    riempiMazzo({"8C", "9C", "10C", "1C"});
    dt = 1.0f / 60;
    tocca(posMazzo());
    GameObject* retro = trova("Retro(Clone)");
    ASSERT_NE(retro, nullptr);
    EXPECT_EQ(retro->get<Sprite>()->order, 1);
    EXPECT_TRUE(retro->get<Retro>()->inizio);
    const std::string nome = retro->get<Retro>()->nome;
    GameObject* carta = trova(nome);
    ASSERT_NE(carta, nullptr);
    EXPECT_EQ(carta->parent(), pila(0));
    EXPECT_FLOAT_EQ(carta->position().z, -0.5f);
    // Lands on the anchor in the table plane, lifts to the waiting card, turns to 78 degrees.
    ASSERT_TRUE(finche([&] { return retro->position() == Carta::ancore()[0]; }, 2));
    ASSERT_TRUE(finche([&] { return retro->position().z <= -0.5f; }, 1));
    // The back gives way to the card and is freed at the end of that frame: from then on it is
    // only looked for, never touched (the next piles' backs share its name).
    ASSERT_TRUE(finche([&] { return carta->get<Carta>()->enabled; }, 1));
    auto dorsiSullaPila = [&] {
        int n = 0;
        e->forEachObject([&](GameObject& o) {
            if (const Retro* r = o.get<Retro>();
                r && !o.destroyed() && r->posizione == Carta::ancore()[0])
                ++n;
        });
        return n;
    };
    EXPECT_EQ(dorsiSullaPila(), 0);
    EXPECT_EQ(suonati("suonoruota"), 1);
    EXPECT_TRUE(carta->get<Carta>()->enabled);
    EXPECT_TRUE(carta->get<Sprite>()->enabled);
    EXPECT_TRUE(carta->child(0)->get<Sprite>()->enabled);
}

TEST_F(MazzoTest, UnFotogrammaLungoPortaIlDorsoSulBersaglio) {
    apri();
    passo();  // dt 0.1
    GameObject* retro = trova("Retro(Clone)");
    ASSERT_NE(retro, nullptr);
    EXPECT_EQ(retro->position(), Carta::ancore()[0]);
}

TEST_F(MazzoTest, LoStileValeAncheperDorsiEMazzo) {
    store.write(chiavi::Mazzo, 2);
    apri();
    GameObject* m = trova("Mazzo");
    EXPECT_EQ(m->get<Sprite>()->picture.name, "dorso_siciliane");
    EXPECT_EQ(m->child(1)->get<Sprite>()->picture.name, "dorso_siciliane");
    EXPECT_EQ(m->child(2)->get<Sprite>()->picture.name, "dorso_siciliane");
    EXPECT_EQ(trova("Retro(Clone)")->get<Sprite>()->picture.name, "dorso_siciliane");
}

// The deal is over but its last card, the fourth 4 of pile 3, is still on its way: the deck takes
// no press until the card has settled, so no card of a second deal lands on the four while it is
// being taken away. The four goes whole, and the deck deals again afterwards.
TEST_F(MazzoTest, NonDistribuisceMentreUnaCartaArriva) {
    for (float lungo : {1.0f / 60, 1.0f / 3}) {
        SCOPED_TRACE("frames of " + std::to_string(lungo) + " s");
        dt = lungo;
        apriVuoto();
        mettiPila(3, {"10B", "4B", "4C", "4D"});
        passo();
        // Dealt from the back: 2B, 3B, 5B, 4S, then 6B, 6C, 6D, 1B.
        riempiMazzo({"1B", "6D", "6C", "6B", "4S", "5B", "3B", "2B"});
        riavvolgi().fineprimogiro = true;
        tocca(posMazzo());
        ASSERT_TRUE(finche([&] { return pila(3)->childCount() == 5; }, 2));
        GameObject* quarta = pila(3)->lastChild();
        ASSERT_EQ(quarta->name(), "4S(Clone)");
        ASSERT_TRUE(finche([&] { return mazzo().finedistribuzione; }, 5));
        ASSERT_TRUE(quarta->get<Carta>()->inizio || !quarta->get<Carta>()->enabled);
        ASSERT_TRUE(gestore().comandi);
        tocca(posMazzo());
        EXPECT_EQ(suonati("suonomazzo"), 1);
        EXPECT_EQ(mazzo().n, 4);

        ASSERT_TRUE(finche([&] { return !gestore().tavoloOccupato(); }, 10));
        GameObject* cestino = trova("cestino");
        ASSERT_EQ(cestino->childCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cestino->child(i)->get<Carta>()->valore, 4) << cestino->child(i)->name();
        EXPECT_EQ(carteDi(3), std::vector<std::string>{"10B"});
        EXPECT_TRUE(pila(3)->lastChild()->get<BoxCollider>()->enabled);

        tocca(posMazzo());
        EXPECT_EQ(suonati("suonomazzo"), 2);
        ASSERT_TRUE(
            finche([&] { return !gestore().tavoloOccupato() && mazzo().finedistribuzione; }));
        EXPECT_EQ(carteDi(3), (std::vector<std::string>{"10B", "1B"}));
    }
}

// A tap on the deck while cards of a deal are still on their way, by who started that deal.
class ToccoDuranteDistribuzioneTest : public TavoloFixture {
  protected:
    Vec3 posMazzo() const { return trova("Mazzo")->position(); }

    // Nine cards to deal, dealt from the back, 1B first: gathered from the piles, or put in the
    // deck as a redeal leaves it and dealt by a tap.
    void distribuisci(bool raccolta) {
        apriVuoto(4);
        if (raccolta) {
            const std::vector<std::vector<std::string>> pile = {
                {"1B", "2B", "3B"}, {"4B", "5B"}, {"6B", "7B"}, {"8B", "9B"}};
            for (int p = 0; p < 4; ++p) mettiPila(p, pile[static_cast<size_t>(p)]);
            passo();
            mazzo().n = 0;
            GameObject* bottone = trova("Riavvolgi");
            bottone->get<BoxCollider>()->enabled = true;
            tocca(bottone->position());
            ASSERT_TRUE(finche([&] { return !gestore().animazione; }, 10)) << "the hand-over";
        } else {
            riempiMazzo({"9B", "8B", "7B", "6B", "5B", "4B", "3B", "2B", "1B"});
            riavvolgi().fineprimogiro = true;
            tocca(posMazzo());
        }
        e->clearEvents();
    }
    // The cards in the order they appear on the piles from now on.
    std::vector<std::string> visti;
    void guarda() {
        for (int p = 0; p < 4; ++p)
            for (const std::string& c : carteDi(p))
                if (std::find(visti.begin(), visti.end(), c) == visti.end()) visti.push_back(c);
    }
};

TEST_F(ToccoDuranteDistribuzioneTest, DuranteLaDistribuzioneDellaRaccoltaUnToccoNeAvviaUnAltra) {
    struct Caso {
        const char* quando;
        bool raccolta;
        bool finita;  // the deal's own sequence is over, its last card still on its way
        bool distribuisce;
    };
    const Caso casi[] = {
        {"during the deal a gather starts", true, false, true},
        {"as the deal a gather starts ends", true, true, false},
        {"as a deal the player started ends", false, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.quando);
        distribuisci(c.raccolta);
        visti.clear();
        guarda();
        // Input is back (the first card's count has ended) and a card is still arriving.
        ASSERT_TRUE(finche(
            [&] {
                guarda();
                return gestore().comandi && gestore().conteggiInCorso() == 0 &&
                       gestore().tavoloOccupato() && mazzo().finedistribuzione == c.finita &&
                       trova("Mazzo")->get<BoxCollider>()->enabled;
            },
            3));
        const std::int32_t n = mazzo().n;
        const int sulPrimo = pila(0)->childCount();
        tocca(posMazzo());
        guarda();
        EXPECT_EQ(suonati("suonomazzo"), c.distribuisce ? 1 : 0);
        EXPECT_EQ(pila(0)->childCount(), sulPrimo + (c.distribuisce ? 1 : 0));
        EXPECT_EQ(mazzo().n, n - (c.distribuisce ? 1 : 0));
        if (!c.distribuisce) continue;

        // The first deal ends and gives the deck its presses back while the second goes on:
        // the cards take none until the second has ended too.
        ASSERT_TRUE(finche(
            [&] {
                guarda();
                return trova("Mazzo")->get<BoxCollider>()->enabled;
            },
            3));
        EXPECT_FALSE(mazzo().finedistribuzione);
        ASSERT_TRUE(finche(
            [&] {
                guarda();
                return mazzo().finedistribuzione;
            },
            3));
        // Both took their cards in turn from the back of the deck, one onto each pile each.
        EXPECT_EQ(visti,
                  (std::vector<std::string>{"1B", "2B", "3B", "4B", "5B", "6B", "7B", "8B"}));
        EXPECT_EQ(mazzo().n, 1);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(pila(p)->childCount(), 2) << p;
    }
}

}  // namespace
}  // namespace mz::test
