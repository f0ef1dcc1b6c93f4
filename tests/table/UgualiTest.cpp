#include "TavoloFixture.h"
#include "settings/Chiavi.h"

namespace mz::test {
namespace {

class UgualiTest : public TavoloFixture {
  protected:
    void SetUp() override { dt = 0.1f; }
    GameObject* cestino() const { return trova("cestino"); }
    int effettiSparisci() const {
        int n = 0;
        e->forEachObject(
            [&](GameObject& o) { n += o.name() == "Sparisci(Clone)" && !o.destroyed(); });
        return n;
    }
};

TEST_F(UgualiTest, ContaSoloLaCorsaInCima) {
    apriVuoto();
    mettiPila(0, {"5B", "9B", "5C", "5D"});  // top down: 5, 5, 9, 5
    mettiPila(1, {"2B"});
    mettiPila(3, {"8B", "8C", "8D"});
    passo();
    gestore().startSequence("aggiornauguali");
    EXPECT_EQ(indicatore(0), "2");
    EXPECT_EQ(indicatore(1), "1");
    EXPECT_EQ(indicatore(2), "0");
    EXPECT_EQ(indicatore(3), "3");
    EXPECT_TRUE(gestore().comandi);
    EXPECT_EQ(suonati("quattro"), 0);
    EXPECT_EQ(gestore().conteggiInCorso(), 0);
}

TEST_F(UgualiTest, LaQuartaCartaToglieIlPokerEScopreLaPila) {
    apriVuoto();
    mettiPila(1, {"2B", "9B", "7B", "7C", "7D"});
    GameObject* quarta = metti(2, "7S");
    passo();
    GameObject* quinta = pila(1)->child(1);  // 9B
    GameObject* sesta = pila(1)->child(0);   // 2B
    gestore().startSequence("aggiornauguali2");
    ASSERT_EQ(indicatore(1), "3");
    trascina(quarta, Carta::ancore()[1]);
    const double t0 = e->gameTime();
    ASSERT_EQ(quarta->parent(), pila(1));
    EXPECT_EQ(indicatore(1), "4");
    EXPECT_EQ(quando("play", "quattro").size(), 1u);
    EXPECT_EQ(suonati("corretto"), 0);
    EXPECT_GE(trova("Stelle2")->get<ParticleEmitter>()->startedAt(), 0);
    EXPECT_FALSE(gestore().comandi);

    // Nothing is taken for a second, and input stays blocked.
    passa(0.85f);
    EXPECT_EQ(pila(1)->childCount(), 6);
    EXPECT_FALSE(quinta->get<Sprite>()->enabled);
    passo();
    // Uncovered: the fifth from the top with its collider, the sixth drawn only.
    EXPECT_TRUE(quinta->get<Sprite>()->enabled);
    EXPECT_TRUE(quinta->child(0)->get<Sprite>()->enabled);
    EXPECT_TRUE(quinta->get<BoxCollider>()->enabled);
    EXPECT_TRUE(sesta->get<Sprite>()->enabled);
    EXPECT_TRUE(sesta->child(0)->get<Sprite>()->enabled);
    EXPECT_FALSE(sesta->get<BoxCollider>()->enabled);
    EXPECT_EQ(indicatore(1), "3");
    EXPECT_EQ(pila(1)->childCount(), 5);
    EXPECT_EQ(effettiSparisci(), 1);

    std::vector<std::string> conto;
    for (int k = 0; k < 3; ++k) {
        passa(0.3f);
        conto.push_back(indicatore(1));
    }
    EXPECT_EQ(conto, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(effettiSparisci(), 4);  // each lives a second, made 0.3 s apart
    EXPECT_EQ(pila(1)->childCount(), 2);
    EXPECT_FALSE(gestore().comandi);
    const auto d = quando("play", "distruggi");
    ASSERT_EQ(d.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[static_cast<size_t>(k)] - t0, 1.0 + 0.3 * k, 1e-4);

    passa(0.3f);  // 2.2 s: the run starts again and finds the new top alone
    EXPECT_NEAR(e->gameTime() - t0, 2.2, 1e-4);
    EXPECT_EQ(indicatore(1), "1");
    EXPECT_TRUE(gestore().comandi);
    EXPECT_EQ(cestino()->childCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(cestino()->child(i)->activeSelf());
    EXPECT_EQ(carteDi(1), (std::vector<std::string>{"2B", "9B"}));
    passa(1.0f);
    EXPECT_EQ(effettiSparisci(), 0);
}

TEST_F(UgualiTest, UnPokerDaSoloSvuotaLaPilaESenzaEffettiETacito) {
    store.write(chiavi::SwitchS, 1);
    apriVuoto();
    mettiPila(0, {"3B", "3C", "3D", "3S"});
    passo();
    gestore().startSequence("aggiornauguali1");
    passa(2.3f);
    EXPECT_EQ(pila(0)->childCount(), 0);
    EXPECT_EQ(indicatore(0), "0");
    EXPECT_EQ(suonati("quattro"), 0);
    EXPECT_EQ(suonati("distruggi"), 0);
    EXPECT_EQ(trova("Stelle1")->get<ParticleEmitter>()->plays(), 1);
    EXPECT_TRUE(gestore().comandi);
}

TEST_F(UgualiTest, DuePokerInUnaCorsaPrimaLaPilaPiuADestra) {
    apriVuoto();
    mettiPila(0, {"3B", "3C", "3D", "3S"});
    mettiPila(2, {"6B", "6C", "6D", "6S"});
    passo();
    gestore().startSequence("aggiornauguali");
    passa(2.25f);
    EXPECT_EQ(pila(2)->childCount(), 0);
    EXPECT_EQ(pila(0)->childCount(), 4);
    EXPECT_FALSE(gestore().comandi);
    passa(2.2f);
    EXPECT_EQ(pila(0)->childCount(), 0);
    EXPECT_TRUE(gestore().comandi);
    EXPECT_EQ(suonati("quattro"), 2);
}

// Two runs overlap: the deal settles a card on pile 3 while pile 1 is still losing its four.
TEST_F(UgualiTest, LInputTornaSoloQuandoFinisceLUltimaCorsa) {
    apriVuoto();
    mettiPila(0, {"3B", "3C", "3D", "3S"});
    mettiPila(2, {"8B"});
    GameObject* libera = metti(3, "9B");
    passo();
    gestore().startSequence("aggiornauguali1");
    passa(0.5f);
    gestore().startSequence("aggiornauguali3");  // no four there: ends at once
    EXPECT_EQ(gestore().conteggiInCorso(), 1);
    EXPECT_FALSE(gestore().comandi);
    // So the player still cannot pick up a card.
    trascina(libera, {0, -1, 0});
    EXPECT_EQ(suonati("sposta"), 0);
    EXPECT_TRUE(finche([&] { return gestore().comandi; }, 3));
    EXPECT_EQ(pila(0)->childCount(), 0);
    EXPECT_EQ(gestore().conteggiInCorso(), 0);
}

TEST_F(UgualiTest, UnaSuccessioneDiCorseSenzaPokerRidaIlComando) {
    apriVuoto();
    mettiPila(0, {"3B"});
    passo();
    for (const char* s :
         {"aggiornauguali1", "aggiornauguali2", "aggiornauguali", "aggiornauguali4"}) {
        gestore().startSequence(s);
        EXPECT_TRUE(gestore().comandi) << s;
    }
    EXPECT_EQ(gestore().conteggiInCorso(), 0);
}

// The deck's last card completes a four. The end check that the deal asks for a second later
// must not judge the table while that four still lies on its pile.
TEST_F(UgualiTest, LaVerificaFinaleAspettaIlPokerEVinceUnaVolta) {
    apriVuoto(2);
    mettiPila(0, {"7B", "7C", "7D"});
    passo();
    riempiMazzo({"7S"});
    riavvolgi().giri = 0;
    tocca(trova("Mazzo")->position());
    ASSERT_TRUE(finche([&] { return gestore().conteggiInCorso() > 0; }, 1.5f));
    // The deal's end check comes at 1 s, in the middle of the removal: nothing is decided yet.
    passa(1.3f);
    EXPECT_EQ(pila(0)->childCount() > 0, true);
    EXPECT_EQ(trova("Perso"), nullptr);
    EXPECT_EQ(trova("Vittoria"), nullptr);
    EXPECT_FALSE(gestore().decisa());
    ASSERT_TRUE(finche([&] { return gestore().decisa(); }, 3));
    EXPECT_EQ(pila(0)->childCount(), 0);
    EXPECT_NE(trova("Vittoria"), nullptr);
    EXPECT_EQ(trova("Perso"), nullptr);
    EXPECT_EQ(store.read(chiavi::vittoried), 1);
    // Whatever asks again later, the win stays counted once.
    gestore().startSequence("aggiornauguali");
    gestore().verificafine();
    passa(1);
    EXPECT_EQ(store.read(chiavi::vittoried), 1);
    EXPECT_EQ(suonati("musicavittoria"), 1);
}

TEST_F(UgualiTest, LaCorsaDellaMossaVerificaLaFineSoloAMazzoFinito) {
    apriVuoto(2);
    mettiPila(0, {"4B"});
    GameObject* c = metti(1, "4C");
    metti(2, "5B");
    passo();
    riavvolgi().giri = 0;
    // Cards still in the deck: no end check after the move.
    trascina(c, Carta::ancore()[0]);
    EXPECT_FALSE(gestore().decisa());
    // With the deck spent, the same kind of move ends the game: no equal tops are left.
    passa(0.5f);
    GameObject* d = metti(3, "4D");
    passo();
    mazzo().n = 0;
    trascina(d, Carta::ancore()[0]);
    EXPECT_TRUE(gestore().decisa());
    EXPECT_NE(trova("Perso"), nullptr);
}

TEST_F(UgualiTest, LoSparisciSbiadisceESiTogliDopoUnSecondo) {
    apriVuoto();
    dt = 0.02f;
    GameObject* s = e->instantiate(*e->findTemplate("Sparisci"), {0, 1, 0}, Quat{1, 0, 0, 0});
    const float a0 = s->get<Sprite>()->color.a;
    passo();  // starts: the first step at once
    EXPECT_NEAR(s->get<Sprite>()->color.a, a0 - 0.05f, 1e-5);
    passi(9);
    EXPECT_NEAR(s->get<Sprite>()->color.a, a0 - 0.5f, 1e-4);
    passa(0.75f);
    EXPECT_FALSE(s->destroyed());
    EXPECT_LT(s->get<Sprite>()->color.a, 0);  // no lower bound
    EXPECT_TRUE(finche([&] { return trova("Sparisci(Clone)") == nullptr; }, 0.1f));
}

}  // namespace
}  // namespace mz::test

namespace mz::test {
namespace {

struct ArriviTest : TavoloFixture {};

// With long frames the deal's end check (1 s after the last card) comes before that card has
// settled: it must wait for the card's own count, which here takes away the last four and wins.
TEST_F(ArriviTest, LaVerificaFinaleAspettaLaCartaCheArriva) {
    apriVuoto(2);
    mettiPila(0, {"7B", "7C", "7D"});
    passo();
    riempiMazzo({"7S"});
    riavvolgi().giri = 0;
    dt = 0.5f;
    tocca(trova("Mazzo")->position());
    ASSERT_TRUE(finche([&] { return gestore().decisa(); }, 10));
    EXPECT_NE(trova("Vittoria"), nullptr);
    EXPECT_EQ(trova("Perso"), nullptr);
    EXPECT_EQ(store.read(chiavi::vittoried), 1);
}

// A card picked up before a count began is let go while a four is being taken away: the drop is
// refused, so the removal takes only the four.
TEST_F(ArriviTest, UnRilascioDuranteUnaCorsaNonSposta) {
    apriVuoto(4);
    mettiPila(0, {"5B"});
    GameObject* c = metti(1, "5C");
    mettiPila(3, {"2B", "9B", "9C", "9D", "9S"});
    passo();
    e->pointerPressed(schermo(c->position()));
    passo();
    gestore().startSequence("aggiornauguali4");
    ASSERT_FALSE(gestore().comandi);
    e->pointerMoved(schermo(Carta::ancore()[0]));
    passo();
    c->setPosition({Carta::ancore()[0].x, Carta::ancore()[0].y, c->position().z});
    e->pointerReleased(schermo(Carta::ancore()[0]));
    passo();
    EXPECT_EQ(c->parent(), pila(1));
    EXPECT_EQ(pila(0)->childCount(), 1);
    EXPECT_EQ(suonati("annulla"), 1);
    ASSERT_TRUE(finche([&] { return gestore().comandi; }, 5));
    EXPECT_EQ(carteDi(3), std::vector<std::string>{"2B"});
    EXPECT_EQ(carteDi(0), std::vector<std::string>{"5B"});
    EXPECT_EQ(carteDi(1), std::vector<std::string>{"5C"});
    EXPECT_EQ(c->position(), Carta::ancore()[1]);
}

// The last redeal is offered while the card that spent the deck is still settling: the press
// waits for it, and once the gather runs nothing may call the game lost before the new deal.
TEST_F(ArriviTest, IlRiavvolgimentoAspettaLaCartaEIlGiocoNonSiPerdeDuranteLaRaccolta) {
    apriVuoto(2);
    riavvolgi().giri = 1;
    mettiPila(1, {"5B"});
    mettiPila(2, {"3C"});
    passo();
    riempiMazzo({"8C"});
    dt = 0.5f;
    tocca(trova("Mazzo")->position());
    GameObject* bottone = trova("Riavvolgi");
    ASSERT_TRUE(finche([&] { return bottone->get<BoxCollider>()->enabled; }, 3));
    ASSERT_TRUE(gestore().tavoloOccupato());  // the 8 has not settled yet
    tocca(bottone->position());
    EXPECT_EQ(riavvolgi().giri, 1);
    EXPECT_FALSE(gestore().animazione);

    ASSERT_TRUE(finche([&] { return !gestore().tavoloOccupato(); }, 5));
    tocca(bottone->position());
    EXPECT_EQ(riavvolgi().giri, 0);
    EXPECT_TRUE(gestore().animazione);
    dt = 1.0f / 60;
    while (gestore().animazione) {
        passo();
        ASSERT_FALSE(gestore().decisa()) << "declared during the gather";
    }
    // The new deal hands the three cards out again; with no redeal and no pair left, it is lost.
    ASSERT_TRUE(finche([&] { return gestore().decisa(); }, 10));
    EXPECT_NE(trova("Perso"), nullptr);
}

}  // namespace
}  // namespace mz::test
