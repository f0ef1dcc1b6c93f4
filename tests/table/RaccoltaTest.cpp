#include <cmath>

#include "TavoloFixture.h"
#include "settings/Chiavi.h"

namespace mz::test {
namespace {

// What moved in one frame of the gather: which piles (digits 1 to 4) or the deck ("M"), and
// whether the lowest moving pile went off the table plane (-), back to it (+) or stayed (0).
std::string fase(const std::string& chi, float dz) {
    if (chi == "M") return "M";
    return chi + (dz < -1e-6f ? "-" : dz > 1e-6f ? "+" : "0");
}

class RaccoltaTest : public TavoloFixture {
  protected:
    GameObject* bottone() const { return trova("Riavvolgi"); }

    void offriEPremi() {
        mazzo().n = 0;
        bottone()->get<BoxCollider>()->enabled = true;
        riavvolgi().anima = true;
        e->clearEvents();
        const Vec2 s = schermo(bottone()->position());
        e->pointerPressed(s);
        e->pointerReleased(s);
    }

    // Runs the gather to its hand-over and returns its phases in order, one per run of frames
    // with the same motion. `ultime` gets pile 1's position in the last frame before it.
    std::vector<std::string> raccogli(Vec3* ultimaPila1 = nullptr) {
        std::vector<std::string> fasi;
        for (int f = 0; f < 600; ++f) {
            std::array<Vec3, 4> prima{};
            for (int p = 0; p < 4; ++p) prima[p] = pila(p)->position();
            const Vec3 mazzoPrima = trova("Mazzo")->position();
            passo();
            if (!gestore().animazione) return fasi;
            std::string chi;
            float dz = 0;
            for (int p = 0; p < 4; ++p)
                if (pila(p)->position() != prima[p]) {
                    if (chi.empty()) dz = pila(p)->position().z - prima[p].z;
                    chi += std::to_string(p + 1);
                }
            // The press itself puts the deck off the left edge: a jump, not a motion.
            const Vec3 mazzoDopo = trova("Mazzo")->position();
            if (mazzoDopo != mazzoPrima && std::abs(mazzoDopo.x - mazzoPrima.x) < 1) chi += "M";
            if (chi.empty()) continue;
            const std::string q = fase(chi, dz);
            if (fasi.empty() || fasi.back() != q) fasi.push_back(q);
            if (ultimaPila1) *ultimaPila1 = pila(0)->position();
        }
        ADD_FAILURE() << "the gather did not end";
        return fasi;
    }

    void controllaFine() {
        const auto ancore = Carta::ancore();
        for (int p = 0; p < 4; ++p) EXPECT_EQ(pila(p)->position(), ancore[static_cast<size_t>(p)]);
        EXPECT_EQ(trova("Mazzo")->position(), (Vec3{0, -2.5f, 0}));
        EXPECT_FALSE(gestore().animazione);
        ASSERT_NE(trova("Palla"), nullptr);
        // The deal has begun: the first card is already on pile 1.
        EXPECT_EQ(pila(0)->childCount(), 1);
        EXPECT_FALSE(mazzo().finedistribuzione);
    }
};

struct CasoRaccolta {
    const char* caso;
    std::vector<std::vector<std::string>> pile;
    std::vector<std::string> fasi;
    int suoni;
};

class RaccoltaFasi : public RaccoltaTest, public ::testing::WithParamInterface<CasoRaccolta> {};

TEST_P(RaccoltaFasi, FasiESuoniDallaPilaDIngresso) {
    const CasoRaccolta& c = GetParam();
    apriVuoto();
    for (int p = 0; p < 4; ++p) mettiPila(p, c.pile[static_cast<size_t>(p)]);
    passo();
    offriEPremi();
    EXPECT_EQ(raccogli(), c.fasi);
    EXPECT_EQ(suonati("mazzetto"), c.suoni);
    controllaFine();
}

INSTANTIATE_TEST_SUITE_P(
    Ingressi, RaccoltaFasi,
    ::testing::Values(
        CasoRaccolta{"tutte_le_pile",
                     {{"1B"}, {"2B"}, {"3B"}, {"4B"}},
                     {"4-", "4+", "34-", "34+", "234-", "234+", "1234-", "M"},
                     3},
        CasoRaccolta{"pile_di_mezzo_vuote",
                     {{"1B"}, {}, {}, {"4B"}},
                     {"4-", "4+", "34-", "34+", "234-", "234+", "1234-", "M"},
                     3},
        CasoRaccolta{
            "pila4_vuota", {{"1B"}, {"2B"}, {"3B"}, {}}, {"340", "234-", "234+", "1234-", "M"}, 2},
        CasoRaccolta{"pile3e4_vuote", {{"1B"}, {"2B"}, {}, {}}, {"2340", "1234-", "M"}, 1}),
    [](const ::testing::TestParamInfo<CasoRaccolta>& i) { return std::string(i.param.caso); });

TEST_F(RaccoltaTest, SenzaEffettiLaRaccoltaETacitaMaUguale) {
    store.write(chiavi::SwitchS, 1);
    apriVuoto();
    mettiPila(0, {"1B"});
    mettiPila(3, {"4B"});
    passo();
    offriEPremi();
    EXPECT_EQ(raccogli(),
              (std::vector<std::string>{"4-", "4+", "34-", "34+", "234-", "234+", "1234-", "M"}));
    EXPECT_EQ(suonati("mazzetto"), 0);
    EXPECT_EQ(suonati("riavvolgi"), 0);
}

TEST_F(RaccoltaTest, LOrdineDelMazzoDopoLaRaccolta) {
    // Bottom to top: pile 1 A B C, pile 2 D E, pile 3 F G H I, pile 4 J.
    const std::vector<std::string> A_J = {"1B", "2C", "3D", "4S", "5B",
                                          "6C", "7D", "8S", "9B", "10C"};
    apriVuoto();
    mettiPila(0, {A_J[0], A_J[1], A_J[2]});
    mettiPila(1, {A_J[3], A_J[4]});
    mettiPila(2, {A_J[5], A_J[6], A_J[7], A_J[8]});
    mettiPila(3, {A_J[9]});
    passo();
    offriEPremi();
    raccogli();
    // The hand-over filled the deck J I H G F E D C B A, n 10, and the deal took A at once.
    std::vector<std::string> atteso(A_J.rbegin(), A_J.rend());
    std::vector<std::string> carte;
    for (size_t i = 0; i < 10; ++i) carte.push_back(mazzo().carte[i]->name());
    EXPECT_EQ(carte, atteso);
    EXPECT_EQ(mazzo().n, 9);
    EXPECT_EQ(carteDi(0), std::vector<std::string>{A_J[0]});

    // The deals that follow hand the cards out in order, A first and J last.
    std::vector<std::string> dati;
    auto raccogliDati = [&] {
        for (int p = 0; p < 4; ++p)
            for (const auto& n : carteDi(p)) dati.push_back(n);
    };
    // The deck takes the next tap once the deal is over and its cards have settled.
    auto pronto = [&] { return mazzo().finedistribuzione && !gestore().tavoloOccupato(); };
    ASSERT_TRUE(finche(pronto, 5));
    raccogliDati();
    EXPECT_EQ(dati, (std::vector<std::string>{A_J[0], A_J[1], A_J[2], A_J[3]}));
    tocca(trova("Mazzo")->position());
    ASSERT_TRUE(finche(pronto, 5));
    tocca(trova("Mazzo")->position());
    ASSERT_TRUE(finche(pronto, 5));
    EXPECT_EQ(mazzo().n, 0);
    EXPECT_EQ(carteDi(0), (std::vector<std::string>{A_J[0], A_J[4], A_J[8]}));
    EXPECT_EQ(carteDi(1), (std::vector<std::string>{A_J[1], A_J[5], A_J[9]}));
    EXPECT_EQ(carteDi(2), (std::vector<std::string>{A_J[2], A_J[6]}));
    EXPECT_EQ(carteDi(3), (std::vector<std::string>{A_J[3], A_J[7]}));
}

// Every card of piles 2 to 4 has gone onto pile 1 or away in fours: pile 1 alone is gathered.
TEST_F(RaccoltaTest, SoloLaPrimaPilaViaggiaEPoiConsegna) {
    apriVuoto();
    mettiPila(0, {"1B", "2B", "3B"});
    passo();
    offriEPremi();
    Vec3 ultima{};
    EXPECT_EQ(raccogli(&ultima), (std::vector<std::string>{"1234-", "M"}));
    EXPECT_EQ(suonati("mazzetto"), 0);
    // Pile 1 left the table plane toward x -2.39 and then slid off to x -4 at z -1.
    EXPECT_NEAR(ultima.x, -4, 0.11f);
    EXPECT_NEAR(ultima.z, -1, 0.11f);
    controllaFine();
    // Input comes back with the first re-dealt card's count, and the deal goes on.
    ASSERT_TRUE(finche([&] { return mazzo().finedistribuzione; }, 5));
    EXPECT_TRUE(gestore().comandi);
    EXPECT_EQ(carteDi(0), std::vector<std::string>{"1B"});
    EXPECT_EQ(carteDi(1), std::vector<std::string>{"2B"});
    EXPECT_EQ(carteDi(2), std::vector<std::string>{"3B"});
    EXPECT_EQ(mazzo().n, 0);
}

TEST_F(RaccoltaTest, ConUnFotogrammaLungoOgniAvvicinamentoArrivaSubito) {
    apriVuoto();
    mettiPila(0, {"1B"});
    mettiPila(1, {"2B"});
    mettiPila(2, {"3B"});
    passo();
    dt = 0.1f;
    offriEPremi();
    passo();  // press; pile 3 eases onto pile 2's anchor in this one frame
    EXPECT_NEAR(pila(2)->position().x, -0.68f, 1e-5);
    EXPECT_NEAR(pila(3)->position().x, -0.68f, 1e-5);
}

}  // namespace
}  // namespace mz::test
