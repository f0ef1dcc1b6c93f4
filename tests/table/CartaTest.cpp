#include <cmath>
#include <functional>

#include "TavoloFixture.h"
#include "settings/Chiavi.h"

namespace mz::test {
namespace {

struct CasoValore {
    const char* nome;
    std::int32_t valore;
};

class ValoreCarta : public ::testing::TestWithParam<CasoValore> {};

TEST_P(ValoreCarta, DalNomeDellaCopia) {
    EXPECT_EQ(Carta::valoreDaNome(GetParam().nome), GetParam().valore);
}

INSTANTIATE_TEST_SUITE_P(Nomi, ValoreCarta,
                         ::testing::Values(CasoValore{"1B(Clone)", 1}, CasoValore{"1S(Clone)", 1},
                                           CasoValore{"5D(Clone)", 5}, CasoValore{"9C(Clone)", 9},
                                           CasoValore{"10B(Clone)", 10},
                                           CasoValore{"10C(Clone)", 10},
                                           CasoValore{"10D(Clone)", 10},
                                           CasoValore{"10S(Clone)", 10},
                                           // Only the four exact names of the tens read 10.
                                           CasoValore{"10B", 1}));

class CartaTest : public TavoloFixture {};

TEST_F(CartaTest, UnaCartaRivelataHaIlSuoValoreEPrimaZero) {
    apri();
    // The first card of the opening deal waits hidden on pile 0 until its back reveals it.
    GameObject* attesa = pila(0)->lastChild();
    ASSERT_NE(attesa, nullptr);
    EXPECT_EQ(attesa->get<Carta>()->valore, 0);
    EXPECT_FALSE(attesa->get<Carta>()->enabled);
    EXPECT_FALSE(attesa->get<Sprite>()->enabled);
    passa(3);
    for (int p = 0; p < 4; ++p) {
        GameObject* c = pila(p)->lastChild();
        EXPECT_EQ(c->get<Carta>()->valore, Carta::valoreDaNome(c->name()));
        EXPECT_GE(c->get<Carta>()->valore, 1);
        // At rest: face-up, upright, in the table plane (within one frame's settling).
        const Quat q = c->rotation();
        EXPECT_NEAR(q.w, 1, 1e-5);
        EXPECT_GE(c->position().z, 0);
        EXPECT_LE(c->position().z, 5 * dt + 1e-5);
        EXPECT_EQ(c->get<Carta>()->posizione, c->position());
        EXPECT_EQ(indicatore(p), "1");
    }
}

TEST_F(CartaTest, LoStileDelMazzoSceglieLaFaccia) {
    struct Caso {
        std::int32_t stile;
        const char* faccia;
    };
    for (Caso c : {Caso{0, "carta_napoletane_4C"}, Caso{1, "carta_lombarde_4C"},
                   Caso{2, "carta_siciliane_4C"}, Caso{3, "carta_napoletane_4C"}}) {
        store.write(chiavi::Mazzo, c.stile);
        apriVuoto();
        GameObject* carta = metti(0, "4C");
        passo();
        EXPECT_EQ(carta->get<Sprite>()->picture.name, c.faccia) << "Mazzo " << c.stile;
    }
}

// Pile 0 holds a 5; the 5 on pile `da` is let go at `dove`.
struct CasoRilascio {
    const char* caso;
    int da;
    float dx;  // from pile 0's anchor
    float dy;
    bool prende;  // pile 0 takes the card
};

class RilascioTest : public TavoloFixture, public ::testing::WithParamInterface<CasoRilascio> {};

TEST_P(RilascioTest, PortataDellaPila) {
    const CasoRilascio c = GetParam();
    apriVuoto();
    metti(0, "5B");
    GameObject* carta = metti(c.da, "5C");
    passo();
    const Vec3 a = Carta::ancore()[0];
    trascina(carta, {a.x + c.dx, a.y + c.dy, 0});
    EXPECT_EQ(carta->parent() == pila(0), c.prende);
    EXPECT_EQ(suonati("annulla"), c.prende ? 0 : 1);
    EXPECT_EQ(suonati("corretto"), c.prende ? 1 : 0);
    passa(0.5f);
    // Either way the card comes to rest on an anchor: pile 0's, or back on its own.
    const Vec3 riposo = Carta::ancore()[static_cast<size_t>(c.prende ? 0 : c.da)];
    EXPECT_FLOAT_EQ(carta->position().x, riposo.x);
    EXPECT_FLOAT_EQ(carta->position().y, riposo.y);
    EXPECT_EQ(carta->get<Carta>()->mazzetto, c.prende ? 0 : c.da);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RilascioTest,
    ::testing::Values(CasoRilascio{"dentro_a_0_49", 1, 0.49f, 0, true},
                      CasoRilascio{"dentro_a_0_49_a_sinistra", 1, -0.49f, 0.9f, true},
                      CasoRilascio{"fuori_a_0_5", 1, 0.5f, 0, false},
                      CasoRilascio{"fuori_in_y", 1, 0, 1.0f, false},
                      CasoRilascio{"tra_due_pile", 1, 0.68f, 0, false},
                      CasoRilascio{"da_tre_pile_a_destra", 3, 0, 0, true}),
    [](const ::testing::TestParamInfo<CasoRilascio>& i) { return std::string(i.param.caso); });

TEST_F(CartaTest, SoloPileASinistraConUnaCartaUguale) {
    apriVuoto();
    metti(1, "6B");
    GameObject* sinistra = metti(0, "6C");
    metti(2, "8B");
    GameObject* diversa = metti(3, "6D");
    passo();
    // The leftmost pile's card never moves, not even onto an equal card to its right.
    trascina(sinistra, Carta::ancore()[1]);
    EXPECT_EQ(sinistra->parent(), pila(0));
    // Onto an unequal card: refused, the target unchanged.
    trascina(diversa, Carta::ancore()[2]);
    EXPECT_EQ(diversa->parent(), pila(3));
    EXPECT_EQ(carteDi(2), std::vector<std::string>{"8B"});
    EXPECT_EQ(suonati("annulla"), 2);
    // Onto an empty pile: refused whatever the value.
    passa(0.5f);
    GameObject* p2 = pila(2)->lastChild();
    p2->setParent(nullptr, true);
    e->destroy(p2);
    passo();
    trascina(diversa, Carta::ancore()[2]);
    EXPECT_EQ(diversa->parent(), pila(3));
    EXPECT_EQ(pila(2)->childCount(), 0);
    EXPECT_EQ(suonati("annulla"), 3);
}

TEST_F(CartaTest, UnToccoSenzaTrascinarePrendeERifiuta) {
    apriVuoto();
    GameObject* carta = metti(2, "3B");
    passo();
    tocca(carta->position());
    EXPECT_EQ(suonati("sposta"), 1);
    EXPECT_EQ(suonati("annulla"), 1);
    EXPECT_EQ(carta->parent(), pila(2));
    EXPECT_EQ(carta->get<Sprite>()->layer, "Default");
    EXPECT_EQ(carta->child(0)->get<Sprite>()->layer, "Ombra");
}

TEST_F(CartaTest, ConComandiSpentiSoloIlRilascioSuona) {
    apriVuoto();
    GameObject* carta = metti(1, "3C");
    passo();
    gestore().comandi = false;
    tocca(carta->position());
    EXPECT_EQ(suonati("sposta"), 0);
    EXPECT_EQ(suonati("annulla"), 1);
    // A drag while the gate is shut does not pick the card up.
    e->pointerPressed(schermo(carta->position()));
    passo();
    e->pointerMoved(schermo({0, -1, 0}));
    passi(3);
    EXPECT_EQ(carta->position(), carta->get<Carta>()->posizione);
    EXPECT_EQ(carta->localScale(), (Vec3{0.53f, 0.52f, 1}));
    e->pointerReleased(schermo({0, -1, 0}));
    passo();
    EXPECT_EQ(suonati("annulla"), 2);
}

TEST_F(CartaTest, TrascinataOndeggiaESiIngrandisce) {
    apriVuoto();
    GameObject* carta = metti(1, "2B");
    passo();
    e->pointerPressed(schermo(carta->position()));
    passo();
    EXPECT_EQ(carta->get<Sprite>()->layer, "Effetto");
    EXPECT_EQ(carta->child(0)->get<Sprite>()->layer, "Effetto");
    float minZ = 1, maxZ = -1;
    for (int i = 0; i < 60; ++i) {
        e->pointerMoved(schermo({-0.68f + 0.01f * i, 0.0f, 0}));
        passo();
        minZ = std::min(minZ, carta->rotation().z);
        maxZ = std::max(maxZ, carta->rotation().z);
    }
    EXPECT_EQ(carta->localScale(), (Vec3{0.6f, 0.6f, 0.6f}));
    EXPECT_NEAR(carta->position().x, -0.68f + 0.59f, 1e-3);
    // The sway stays within a narrow band around upright, going both ways.
    EXPECT_LT(minZ, -0.015f);
    EXPECT_GT(maxZ, 0.015f);
    EXPECT_GT(minZ, -0.03f);
    EXPECT_LT(maxZ, 0.03f);
    e->pointerReleased(schermo({0, 0, 0}));
    passo();
    passo();
    EXPECT_NEAR(carta->rotation().w, 1, 1e-6);
    passa(0.5f);
    EXPECT_EQ(carta->position(), carta->get<Carta>()->posizione);
}

TEST_F(CartaTest, LaTerzaUgualeSuonaLaQuartaNo) {
    apriVuoto();
    mettiPila(0, {"7B", "7C"});
    GameObject* terza = metti(1, "7D");
    GameObject* quarta = metti(2, "7S");
    passo();
    gestore().startSequence("aggiornauguali1");
    EXPECT_EQ(indicatore(0), "2");
    trascina(terza, Carta::ancore()[0]);
    EXPECT_EQ(suonati("corretto"), 1);
    EXPECT_EQ(indicatore(0), "3");
    passa(0.5f);
    trascina(quarta, Carta::ancore()[0]);
    EXPECT_EQ(quarta->parent(), pila(0));
    EXPECT_EQ(suonati("corretto"), 1);
    EXPECT_EQ(suonati("quattro"), 1);
    EXPECT_EQ(indicatore(0), "4");
}

TEST_F(CartaTest, DopoUnaMossaLaVecchiaPilaSiScopre) {
    apriVuoto();
    metti(0, "4B");
    mettiPila(1, {"1B", "2B", "4C"});
    passo();
    GameObject* sotto = pila(1)->child(1);
    GameObject* terza = pila(1)->child(0);
    EXPECT_FALSE(sotto->get<BoxCollider>()->enabled);
    EXPECT_FALSE(terza->get<Sprite>()->enabled);
    GameObject* cima = pila(1)->lastChild();
    trascina(cima, Carta::ancore()[0]);
    ASSERT_EQ(cima->parent(), pila(0));
    EXPECT_EQ(cima->get<Sprite>()->order, 2);
    EXPECT_FALSE(pila(0)->child(0)->get<BoxCollider>()->enabled);
    EXPECT_TRUE(sotto->get<BoxCollider>()->enabled);
    EXPECT_TRUE(terza->get<Sprite>()->enabled);
    EXPECT_TRUE(terza->child(0)->get<Sprite>()->enabled);
    // Input is back in the same frame (no four); the new top takes a press.
    EXPECT_TRUE(gestore().comandi);
    tocca(sotto->position());
    EXPECT_EQ(suonati("sposta"), 2);
}

// ---------------------------------------------------------------- presses while a deal runs

// Piles 0 to 3 hold 3B, 8B, 1B and 7C; a tap on the deck deals 7S, 7D, 2B and 9B onto them, so
// that after the deal pile 0's 7S is equal both to the 7D dealt onto pile 1 and to the 7C left
// under pile 3's new top.
class DistribuzioneTest : public TavoloFixture {
  protected:
    const std::vector<std::vector<std::string>> dopo = {
        {"3B", "7S"}, {"8B", "7D"}, {"1B", "2B"}, {"7C", "9B"}};

    void prepara() {
        apriVuoto();
        mettiPila(0, {"3B"});
        mettiPila(1, {"8B"});
        mettiPila(2, {"1B"});
        mettiPila(3, {"7C"});
        passo();
        // Cards left over, so that the deal does not spend the deck.
        riempiMazzo({"10B", "10C", "10D", "10S", "9B", "2B", "7D", "7S"});
        riavvolgi().fineprimogiro = true;  // deal from the back: 7S first
        tocca(trova("Mazzo")->position());
        e->clearEvents();
    }
    // Time since the tap on the deck.
    double inizio = 0;
    void segna() { inizio = e->gameTime(); }
    void finoA(double secondi) {
        while (e->gameTime() - inizio < secondi - 1e-6) passo();
    }
    bool tenuta() const {
        bool si = false;
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < pila(p)->childCount(); ++i)
                si = si || pila(p)->child(i)->localScale().x == 0.6f;
        return si;
    }
    void controllaDopo() {
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(carteDi(p), dopo[static_cast<size_t>(p)]) << "pile " << p + 1;
            for (int i = 0; i < pila(p)->childCount(); ++i) {
                const Vec3 c = pila(p)->child(i)->position();
                EXPECT_NEAR(c.x, Carta::ancore()[static_cast<size_t>(p)].x, 1e-4f);
                EXPECT_NEAR(c.y, 1, 1e-4f);
            }
        }
    }
};

// A finger put down while the deal runs, wherever it lands, is held until the deal is over and
// then drawn onto pile 0: no card follows it, nothing moves and neither "sposta" nor "corretto"
// plays. Beneath it lie pile 3's old top (which a card covers while the finger is down), empty
// table between the piles and beyond them, and the cards still waiting hidden on their piles.
TEST_F(DistribuzioneTest, UnDitoTenutoDuranteLaDistribuzioneNonPrendeNulla) {
    struct Caso {
        float x;
        double quando;  // seconds after the tap
    };
    for (const Caso c : {Caso{2.05f, 0.4}, Caso{1.37f, 0.4}, Caso{3.6f, 0.4}, Caso{-1.37f, 0.1},
                         Caso{-0.68f, 0.45}, Caso{2.05f, 1.0}}) {
        SCOPED_TRACE("press at x " + std::to_string(c.x) + ", " + std::to_string(c.quando) +
                     " s into the deal");
        prepara();
        segna();
        finoA(c.quando);
        ASSERT_FALSE(mazzo().finedistribuzione);
        e->pointerPressed(schermo({c.x, 1, 0}));
        bool presa = false;
        ASSERT_TRUE(finche([&] {
            presa = presa || tenuta();
            return mazzo().finedistribuzione && !gestore().tavoloOccupato();
        }));
        passa(0.5f);
        for (int k = 1; k <= 6; ++k) {
            e->pointerMoved(schermo(lerp(Vec3{c.x, 1, 0}, Carta::ancore()[0], k / 6.0f)));
            passo();
            presa = presa || tenuta();
        }
        e->pointerReleased(schermo(Carta::ancore()[0]));
        passa(1);
        EXPECT_FALSE(presa) << "a card followed the finger";
        controllaDopo();
        EXPECT_EQ(suonati("sposta"), 0);
        EXPECT_EQ(suonati("corretto"), 0);
    }
}

// While the deal runs a tap on a card that is on view picks nothing up, and its release still
// plays "annulla": on a top card the deal has not reached yet, on one still turning face-up,
// and on one that has settled before the deal is over.
TEST_F(DistribuzioneTest, UnToccoSuUnaCartaDuranteLaDistribuzioneSuonaSoloAnnulla) {
    struct Caso {
        const char* cosa;
        int pila;
        std::function<bool()> pronta;
    };
    auto inCima0 = [this] { return pila(0)->lastChild()->get<Carta>(); };
    const Caso casi[] = {
        {"not reached yet", 1, [] { return true; }},
        {"turning", 0, [&] { return inCima0()->enabled && inCima0()->inizio; }},
        {"settled", 0,
         [&] { return inCima0()->enabled && !inCima0()->inizio && gestore().comandi; }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        prepara();
        ASSERT_TRUE(finche(c.pronta, 2));
        ASSERT_FALSE(mazzo().finedistribuzione);
        GameObject* cima = pila(c.pila)->lastChild();
        tocca(Carta::ancore()[static_cast<size_t>(c.pila)]);
        EXPECT_EQ(suonati("sposta"), 0);
        EXPECT_EQ(suonati("annulla"), 1);
        EXPECT_EQ(cima->get<Sprite>()->layer, "Default");
        ASSERT_TRUE(
            finche([&] { return mazzo().finedistribuzione && !gestore().tavoloOccupato(); }));
        passa(0.5f);
        controllaDopo();
    }
}

// With long frames (a quarter of a second) the deal is over before its last card has turned
// face-up: a press on that card picks nothing up, and the card settles on its own pile, not where
// the finger took it.
TEST_F(DistribuzioneTest, UnaCartaCheArrivaNonSiPrende) {
    dt = 0.25f;
    prepara();
    ASSERT_TRUE(finche([&] { return pila(3)->childCount() == 2; }, 2));
    const Carta* k = pila(3)->lastChild()->get<Carta>();
    ASSERT_TRUE(finche([&] { return mazzo().finedistribuzione && k->enabled && k->inizio; }, 5));
    ASSERT_TRUE(gestore().comandi);
    e->pointerPressed(schermo(Carta::ancore()[3]));
    for (int f = 1; f <= 8; ++f) {
        e->pointerMoved(schermo({2.05f, 1 - 0.3f * f, 0}));
        passo();
    }
    e->pointerReleased(e->pointerPosition());
    passa(2);
    EXPECT_EQ(suonati("sposta"), 0);
    EXPECT_NEAR(k->posizione.x, 2.05f, 1e-4f);
    EXPECT_NEAR(k->posizione.y, 1, 1e-4f);
    controllaDopo();
}

// Frames as long as the window allows and longer (a phone waking up): a card dealt and settled
// with them is still dragged onto an equal card, the finger pressing where the card is drawn.
TEST_F(CartaTest, ConFotogrammiLunghiUnTrascinamentoArriva) {
    for (float lungo : {1.0f / 3, 1.0f, 3.0f, 10.0f}) {
        SCOPED_TRACE("frames of " + std::to_string(lungo) + " s");
        apriVuoto();
        riempiMazzo({"5C", "8B", "2B", "5B"});
        riavvolgi().fineprimogiro = true;
        dt = lungo;
        tocca(trova("Mazzo")->position());
        ASSERT_TRUE(
            finche([&] { return mazzo().finedistribuzione && !gestore().tavoloOccupato(); }, 200));
        passo();
        GameObject* carta = pila(3)->lastChild();
        ASSERT_EQ(carta->name(), "5C(Clone)");
        const Vec3 vista = e->camera().worldToScreen(carta->position());
        e->pointerPressed({vista.x, vista.y});
        passo();
        e->pointerMoved(schermo(Carta::ancore()[0]));
        passo();
        e->pointerReleased(schermo(Carta::ancore()[0]));
        passo();
        EXPECT_EQ(carta->parent(), pila(0));
        EXPECT_EQ(suonati("corretto"), 1);
        dt = 1.0f / 60;
    }
}

}  // namespace
}  // namespace mz::test
