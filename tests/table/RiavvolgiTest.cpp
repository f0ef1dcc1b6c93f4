#include <algorithm>
#include <cmath>

#include "TavoloFixture.h"
#include "settings/Chiavi.h"

namespace mz::test {
namespace {

class RiavvolgiTest : public TavoloFixture {
  protected:
    GameObject* bottone() const { return trova("Riavvolgi"); }
    // The deck spent and the button offered, as the deal leaves them.
    void offri() {
        mazzo().n = 0;
        bottone()->get<BoxCollider>()->enabled = true;
        riavvolgi().anima = true;
    }
    void premi() { tocca(bottone()->position()); }
};

TEST_F(RiavvolgiTest, PrendeIGiriDalPortatore) {
    for (std::int32_t g : {2, 4, 6}) {
        apri(g);
        EXPECT_EQ(riavvolgi().giri, g);
        EXPECT_EQ(riavvolgi().Giri->picture.name, "giri" + std::to_string(g));
        EXPECT_FALSE(bottone()->get<BoxCollider>()->enabled);
        EXPECT_FALSE(riavvolgi().fineprimogiro);
    }
}

TEST_F(RiavvolgiTest, IlPulsatoreCresceFinoA1_2ETorna) {
    apriVuoto();
    riavvolgi().anima = true;
    float massimo = 0;
    bool tornato = false;
    for (int f = 0; f < 15; ++f) {  // 0.25 s: up to 1.2 at one unit per second, then down
        passo();
        massimo = std::max(massimo, bottone()->localScale().x);
    }
    EXPECT_GE(massimo, 1.2f);
    EXPECT_LT(massimo, 1.2f + 2 * dt);
    EXPECT_TRUE(riavvolgi().grande1);
    for (int f = 0; f < 15; ++f) {
        passo();
        tornato = tornato || bottone()->localScale().x <= 1.0f;
    }
    EXPECT_TRUE(tornato);
    EXPECT_EQ(bottone()->localScale().x, bottone()->localScale().y);
    EXPECT_EQ(bottone()->localScale().z, 1);
}

TEST_F(RiavvolgiTest, LaPressioneFermaIlTavoloEAvviaLaRaccolta) {
    apriVuoto(4);
    mettiPila(0, {"1B", "2B", "3B"});
    mettiPila(1, {"4B"});
    GameObject* vagante = metti(2, "5B");
    mettiPila(3, {"6B", "7B"});
    passo();
    for (int p = 0; p < 4; ++p) gestore().startSequence("aggiornauguali" + std::to_string(p + 1));
    offri();
    // A card refused a moment ago is still gliding back to its place.
    vagante->get<Carta>()->riposiziona = true;
    vagante->setPosition({0.2f, -0.3f, 0});
    passa(0.5f);
    e->clearEvents();
    premi();
    Riavvolgi& r = riavvolgi();
    EXPECT_FALSE(gestore().comandi);
    EXPECT_TRUE(r.fineprimogiro);
    EXPECT_FALSE(r.anima);
    EXPECT_FALSE(bottone()->get<BoxCollider>()->enabled);
    EXPECT_EQ(suonati("riavvolgi"), 1);
    EXPECT_EQ(r.giri, 3);
    EXPECT_EQ(r.Giri->picture.name, "giri3");
    EXPECT_FALSE(r.elimina);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(indicatore(p), "giri0");
    EXPECT_TRUE(gestore().animazione);
    // Every card frozen at its resting place, none pressable; the top cards ordered 40 to 43.
    EXPECT_FALSE(vagante->get<Carta>()->riposiziona);
    for (int p = 0; p < 4; ++p) {
        GameObject* pl = pila(p);
        for (int i = 0; i < pl->childCount(); ++i)
            EXPECT_FALSE(pl->child(i)->get<BoxCollider>()->enabled);
        EXPECT_EQ(pl->lastChild()->get<Sprite>()->order, 40 + p);
    }
    EXPECT_FALSE(pila(0)->child(1)->get<Sprite>()->enabled);
    EXPECT_FALSE(pila(3)->child(0)->get<Sprite>()->enabled);
    EXPECT_FALSE(pila(3)->child(0)->child(0)->get<Sprite>()->enabled);
    // The deck shows all its backs again, off the left edge, sliding in.
    GameObject* m = trova("Mazzo");
    EXPECT_TRUE(m->get<Sprite>()->enabled);
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(m->child(c)->get<Sprite>()->enabled);
    EXPECT_LT(m->position().x, -3.5f);
}

TEST_F(RiavvolgiTest, LUltimoGiroFaSparireIlBottone) {
    apriVuoto(2);
    mettiPila(0, {"1B"});
    passo();
    riavvolgi().giri = 1;
    offri();
    premi();
    EXPECT_EQ(riavvolgi().giri, 0);
    EXPECT_EQ(riavvolgi().Giri->picture.name, "giri0");
    EXPECT_TRUE(riavvolgi().elimina);
    float massimo = 0;
    bool rimpicciolito = false;
    ASSERT_TRUE(finche(
        [&] {
            massimo = std::max(massimo, bottone()->localScale().x);
            rimpicciolito =
                rimpicciolito || (riavvolgi().grande && bottone()->localScale().x < 0.5f);
            return !riavvolgi().elimina;
        },
        3));
    EXPECT_GE(massimo, 2.0f);
    EXPECT_TRUE(rimpicciolito);
    EXPECT_LE(bottone()->get<Sprite>()->color.a, 0);
    EXPECT_FALSE(bottone()->get<BoxCollider>()->enabled);
    // No redeal is offered again once the deck is spent.
    ASSERT_TRUE(finche([&] { return mazzo().n == 0 && mazzo().finedistribuzione; }, 5));
    passa(1.5f);
    EXPECT_FALSE(bottone()->get<BoxCollider>()->enabled);
}

// The counter is the button's child: it fades with the button, whichever way the button goes,
// rather than stay on the table shrunk to a speck.
TEST_F(RiavvolgiTest, IlContatoreSparisceColBottone) {
    for (const bool vinta : {false, true}) {
        SCOPED_TRACE(vinta ? "a win" : "the last redeal");
        apriVuoto(2);
        if (vinta) {
            mazzo().n = 0;
            gestore().verificafine();
        } else {
            mettiPila(0, {"1B"});
            passo();
            riavvolgi().giri = 1;
            offri();
            premi();
        }
        ASSERT_TRUE(riavvolgi().elimina);
        const Sprite& contatore = *riavvolgi().Giri;
        ASSERT_GT(contatore.color.a, 0.99f);
        bool insieme = true;
        ASSERT_TRUE(finche(
            [&] {
                const float a = std::max(0.0f, bottone()->get<Sprite>()->color.a);
                insieme = insieme && std::abs(contatore.color.a - std::min(1.0f, a)) < 1e-5f;
                return !riavvolgi().elimina;
            },
            3));
        EXPECT_TRUE(insieme) << "the counter fades as its button does";
        EXPECT_LE(contatore.color.a, 0) << "nothing of it is left to draw";
    }
}

// A redeal must not begin while a four is being taken off the table.
TEST_F(RiavvolgiTest, NonSiRiavvolgeDuranteUnPoker) {
    apriVuoto(4);
    mettiPila(0, {"2B", "9C", "9B", "9D", "9S"});
    mettiPila(1, {"5B"});
    passo();
    offri();
    gestore().startSequence("aggiornauguali1");
    passo();
    premi();
    EXPECT_FALSE(gestore().animazione);
    EXPECT_EQ(riavvolgi().giri, 4);
    EXPECT_FALSE(riavvolgi().fineprimogiro);
    EXPECT_EQ(suonati("riavvolgi"), 0);
    EXPECT_TRUE(bottone()->get<BoxCollider>()->enabled);
    EXPECT_TRUE(riavvolgi().anima);
    // Once the four is gone the same button works.
    ASSERT_TRUE(finche([&] { return gestore().conteggiInCorso() == 0; }, 3));
    EXPECT_EQ(carteDi(0), std::vector<std::string>{"2B"});
    premi();
    EXPECT_TRUE(gestore().animazione);
    EXPECT_EQ(riavvolgi().giri, 3);
}

}  // namespace
}  // namespace mz::test
