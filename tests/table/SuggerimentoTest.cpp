// The hint, with its option on: what it marks, what it says when there is nothing to mark, and
// that hints followed from a position that can be won win, on the model and on the table.
#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TavoloFixture.h"
#include "app/runner/Invarianti.h"
#include "app/runner/ScriptRunner.h"
#include "screens/Tastiera.h"
#include "table/Regole.h"
#include "table/Suggerimento.h"

namespace mz::test {
namespace {

using regole::Azione;
using Verdetto = Risolutore::Verdetto;

std::vector<CartaDaGioco> mescolato(std::mt19937& g) {
    std::vector<CartaDaGioco> m;
    for (int c = 0; c < CartaDaGioco::kCarte; ++c) m.push_back(*CartaDaGioco::daCodice(c));
    for (int i = CartaDaGioco::kCarte - 1; i > 0; --i)
        std::swap(m[static_cast<size_t>(i)], m[g() % static_cast<unsigned>(i + 1)]);
    return m;
}

// From a thousand positions that can be won (fresh deals at 6 and 4 redeals, and positions some
// random actions into deals at 2), hints followed to the end win every one: no hint leads into a
// lost game. Now and then the hint's memory of its line is dropped, as when the player has gone
// their own way, so that the hints along the way come from fresh searches too.
TEST(SuggerimentoModello, HintsFollowedFromAWinnablePositionAlwaysWin) {
    std::mt19937 g(20);
    Risolutore risolutore(Suggerimento::kVoci);
    int partenze = 0, prove = 0, ignote = 0, suggerimenti = 0, ricerche = 0;
    while (partenze < 1000) {
        const int giri = std::array<int, 5>{6, 4, 6, 4, 2}[static_cast<size_t>(prove++ % 5)];
        Posizione p = regole::apertura(mescolato(g), giri);
        if (giri == 2)
            for (int k = 8 + static_cast<int>(g() % 24); k > 0; --k) {
                const auto a = regole::azioni(p);
                if (a.empty()) break;
                p = regole::applica(p, a[g() % a.size()]);
            }
        if (regole::esito(p) != regole::Esito::InCorso) continue;
        Suggerimento::Memoria memoria;
        // Whether it can be won is the first hint's own answer: a position it cannot decide, or
        // one already lost, is no start.
        auto r = Suggerimento::consiglio(risolutore, memoria, p);
        ++ricerche;
        if (r.verdetto != Verdetto::Vinta) {
            ignote += r.verdetto == Verdetto::Ignoto;
            continue;
        }
        ++partenze;
        while (true) {
            ASSERT_FALSE(r.linea.empty()) << p.testo();
            ASSERT_TRUE(regole::lecita(p, r.linea.front())) << p.testo();
            p = regole::applica(p, r.linea.front());
            ++suggerimenti;
            if (regole::esito(p) != regole::Esito::InCorso) break;
            if (g() % 6 == 0) {
                memoria = {};
                ++ricerche;
            }
            r = Suggerimento::consiglio(risolutore, memoria, p);
            ASSERT_NE(r.verdetto, Verdetto::Persa) << "a hint led into a lost game: " << p.testo();
            if (r.verdetto == Verdetto::Ignoto) {
                ++ignote;
                break;
            }
        }
        if (regole::esito(p) != regole::Esito::InCorso) {
            ASSERT_EQ(regole::esito(p), regole::Esito::Vinta) << p.testo();
        }
    }
    // Undecided searches are rare at these sizes.
    EXPECT_LE(ignote, ricerche / 50)
        << ignote << " of " << ricerche << " searches, " << suggerimenti << " hints";
}

class SuggerimentoTest : public TavoloFixture {
  protected:
    void SetUp() override { store.write("Suggerimento", 1); }

    Suggerimento& suggerimento() const { return *trova("Suggerimento")->get<Suggerimento>(); }
    bool quieto() { return gestore().quieto() && !e->pointerIsDown(); }
    void aspettaQuiete() {
        for (int f = 0; f < 3000 && !quieto(); ++f) passo();
        ASSERT_TRUE(quieto());
    }
    // A press of the control as a finger makes it, the search waited for, its answer shown.
    Suggerimento::Stato chiedi() {
        const Vec3 p = trova("Suggerimento")->position();
        e->pointerPressed({p.x, p.y});
        passo();
        e->pointerReleased({p.x, p.y});
        passo();
        suggerimento().attendi();
        passo();
        return suggerimento().stato();
    }
    const Sprite& segno(const char* nome) const { return *trova(nome)->get<Sprite>(); }
    // A table laid out by hand: the piles, the deck in dealing order, the redeals left.
    void apriCon(const std::vector<std::vector<std::string>>& pile,
                 std::vector<std::string> mazzoInOrdine, std::int32_t giri) {
        apriVuoto(2);
        for (int p = 0; p < 4; ++p) mettiPila(p, pile[static_cast<size_t>(p)]);
        // Dealt from the last entry, as after a redeal: the order is the one given.
        std::reverse(mazzoInOrdine.begin(), mazzoInOrdine.end());
        riempiMazzo(mazzoInOrdine);
        riavvolgi().fineprimogiro = true;
        riavvolgi().giri = giri;
        if (mazzoInOrdine.empty() && giri > 0)
            trova("Riavvolgi")->get<BoxCollider>()->enabled = true;
        passo();
        gestore().startSequence("aggiornauguali");
        aspettaQuiete();
    }
};

TEST_F(SuggerimentoTest, ItMarksTheOneActionThatWins) {
    struct Caso {
        const char* nome;
        std::vector<std::vector<std::string>> pile;
        std::vector<std::string> mazzo;
        std::int32_t giri;
        Azione::Tipo tipo;
    };
    const Caso casi[] = {
        {"a drop", {{"7B", "7C", "7D"}, {"7S"}, {}, {}}, {}, 0, Azione::Tipo::Sposta},
        {"the deck", {{"7B", "7C", "7D"}, {}, {}, {}}, {"7S"}, 0, Azione::Tipo::Distribuisci},
        {"the redeal",
         {{"8B", "8C", "8D", "7D"}, {}, {"7B", "7S", "7C", "8S"}, {}},
         {},
         1,
         Azione::Tipo::Ridistribuisci},
    };
    for (const Caso& c : casi) {
        apriCon(c.pile, c.mazzo, c.giri);
        ASSERT_EQ(chiedi(), Suggerimento::Stato::Segnato) << c.nome;
        ASSERT_TRUE(suggerimento().azione());
        EXPECT_EQ(suggerimento().azione()->tipo, c.tipo) << c.nome;
        const bool sposta = c.tipo == Azione::Tipo::Sposta;
        const bool mazzo = c.tipo == Azione::Tipo::Distribuisci;
        EXPECT_EQ(segno("SegnoDa").enabled, sposta || mazzo) << c.nome;
        EXPECT_EQ(segno("SegnoA").enabled, sposta) << c.nome;
        EXPECT_EQ(segno("SegnoTondo").enabled, !sposta && !mazzo) << c.nome;
        auto at = [this](const char* nome) { return trova(nome)->position(); };
        if (sposta) {
            EXPECT_EQ(at("SegnoDa").x, Carta::ancore()[1].x);
            EXPECT_EQ(at("SegnoA").x, Carta::ancore()[0].x);
        } else if (mazzo) {
            EXPECT_EQ(at("SegnoDa").x, at("Mazzo").x);
            EXPECT_EQ(at("SegnoDa").y, at("Mazzo").y);
        } else {
            EXPECT_EQ(at("SegnoTondo").x, at("Riavvolgi").x);
        }
        EXPECT_FALSE(trova("AvvisoSuggerimento")->get<UiText>()->enabled);
        // Acting takes the mark away.
        if (sposta) trascina(pila(1)->lastChild(), Carta::ancore()[0]);
        if (!sposta) tocca(at(mazzo ? "Mazzo" : "Riavvolgi"));
        passo();
        EXPECT_EQ(suggerimento().stato(), Suggerimento::Stato::Nessuno) << c.nome;
        EXPECT_FALSE(segno("SegnoDa").enabled || segno("SegnoA").enabled ||
                     segno("SegnoTondo").enabled)
            << c.nome;
    }
}

TEST_F(SuggerimentoTest, ALostGameAndAnUndecidedOneAreSaidInWords) {
    // No redeal, and the deck's four cards leave no pair.
    apriCon({{"3B"}, {"4B"}, {}, {}}, {"5B", "6B", "7B", "8B"}, 0);
    ASSERT_EQ(chiedi(), Suggerimento::Stato::Persa);
    const UiText& avviso = *trova("AvvisoSuggerimento")->get<UiText>();
    EXPECT_TRUE(avviso.enabled);
    EXPECT_EQ(avviso.text, "Questa partita non si può più vincere");
    EXPECT_FALSE(segno("SegnoDa").enabled);
    // The words go after a while.
    passa(Suggerimento::kDurataAvviso + 0.1f);
    EXPECT_FALSE(avviso.enabled);

    // A whole deal at 2 redeals that the budget does not decide, searched in slices as the page
    // does: no frame's slice runs much over its share.
    // (Deal 100000033, which the solver leaves undecided well past the budget.)
    apriCon({{}, {}, {}, {}},
            {"2S", "8S", "10B", "10D", "8D", "8B", "5D", "3S", "7B", "3C", "3B", "10S", "9B", "5C",
             "9S", "9D", "7C",  "1S",  "2C", "1D", "4D", "6S", "2B", "6D", "4C", "5S",  "8C", "4S",
             "1C", "6B", "5B",  "3D",  "4B", "9C", "2D", "6C", "7S", "1B", "7D", "10C"},
            2);
    suggerimento().fili = false;
    const Vec3 p = trova("Suggerimento")->position();
    e->pointerPressed({p.x, p.y});
    passo();
    e->pointerReleased({p.x, p.y});
    passo();
    int fotogrammi = 0;
    while (suggerimento().stato() == Suggerimento::Stato::Cerca && fotogrammi < 100000) {
        passo();
        ++fotogrammi;
    }
    EXPECT_EQ(suggerimento().stato(), Suggerimento::Stato::Ignoto);
    EXPECT_EQ(trova("AvvisoSuggerimento")->get<UiText>()->text,
              "Nessun suggerimento trovato in tempo");
    // Spread over many frames, not done in one.
    EXPECT_GT(fotogrammi, 20);
}

TEST_F(SuggerimentoTest, AHintAskedForIsDroppedWhenTheTableChanges) {
    apriCon({{"7B", "7C", "7D"}, {}, {}, {}}, {"9S", "7S"}, 0);
    const Vec3 p = trova("Suggerimento")->position();
    suggerimento().fili = false;
    e->pointerPressed({p.x, p.y});
    passo();
    e->pointerReleased({p.x, p.y});
    // The deck is tapped in the same frame, before the search has said anything.
    tocca(trova("Mazzo")->position());
    passa(3);
    EXPECT_EQ(suggerimento().stato(), Suggerimento::Stato::Nessuno);
    EXPECT_FALSE(segno("SegnoDa").enabled);
}

// Through the real table: whole games at 6 and 4 redeals, every action the one the hint marks,
// played with the pointer; every one is won.
TEST_F(SuggerimentoTest, GamesPlayedByTheHintsAreWon) {
    for (std::uint32_t seme = 1; seme <= 8; ++seme) {
        apri(seme % 2 ? 6 : 4, seme);
        dt = 1.0f / 30;
        int azioni = 0;
        while (!gestore().vittoria->activeSelf() && azioni < 400) {
            aspettaQuiete();
            if (gestore().vittoria->activeSelf()) break;
            ASSERT_EQ(chiedi(), Suggerimento::Stato::Segnato) << "seed " << seme;
            const Azione a = *suggerimento().azione();
            if (a.tipo == Azione::Tipo::Sposta)
                trascina(pila(a.da)->lastChild(), Carta::ancore()[static_cast<size_t>(a.a)]);
            else
                tocca(trova(a.tipo == Azione::Tipo::Distribuisci ? "Mazzo" : "Riavvolgi")
                          ->position());
            ++azioni;
        }
        passa(1);
        EXPECT_TRUE(gestore().vittoria->activeSelf()) << "seed " << seme;
        // A won game needs no hint: the control is gone.
        EXPECT_EQ(trova("Suggerimento"), nullptr);
    }
}

TEST_F(SuggerimentoTest, TheKeyAsksAndTheOptionOffLeavesNoControl) {
    apriCon({{"7B", "7C", "7D"}, {"7S"}, {}, {}}, {}, 0);
    e->keyPressed(Key::H);
    passo();
    suggerimento().attendi();
    passo();
    EXPECT_EQ(suggerimento().stato(), Suggerimento::Stato::Segnato);

    for (int valore : {0, 2}) {
        store.write("Suggerimento", valore);
        apri();
        EXPECT_EQ(trova("Suggerimento"), nullptr);
        EXPECT_EQ(trova("SegnoDa"), nullptr);
    }
}

// The focus ring reaches both controls among the table's buttons, and Enter clicks the one it is
// on, as the pointer would.
TEST_F(SuggerimentoTest, TheRingReachesBothControlsAndEnterClicksThem) {
    store.write("Annulla", 1);
    apriCon({{"7B", "7C", "7D"}, {"9B"}, {"9C", "9D", "9S"}, {"7S"}}, {}, 0);
    // Undo takes presses, and so a place in the ring, once there is something to take back.
    trascina(pila(3)->lastChild(), Carta::ancore()[0]);
    aspettaQuiete();
    HeadlessHooks hooks(*e, host);
    std::ostringstream out, err;
    ScriptRunner runner(*e, hooks, out);
    auto tasto = [&](const std::string& k) {
        std::istringstream in("key " + k + "\n");
        ASSERT_EQ(runner.run(in, err), ScriptRunner::kOk) << err.str();
    };
    const Tastiera& anello = *trova("Tastiera")->get<Tastiera>();
    std::vector<std::string> visti;
    for (int k = 0; k < 6; ++k) {
        tasto("tab");
        ASSERT_NE(anello.fuoco, nullptr);
        visti.push_back(anello.fuoco->name());
    }
    for (const char* nome : {"Menu", "Riprova", "AnnullaMossa", "Suggerimento"})
        EXPECT_NE(std::find(visti.begin(), visti.end(), nome), visti.end())
            << nome << " not in the ring: " << ::testing::PrintToString(visti);
    while (anello.fuoco->name() != "Suggerimento") tasto("tab");
    tasto("enter");
    passo();
    EXPECT_EQ(suggerimento().stato(), Suggerimento::Stato::Segnato);
    EXPECT_EQ(e->activeScene(), "Gioco");
}

}  // namespace
}  // namespace mz::test
