// Winnable deals only: every deal the dealer keeps can be won (solved again afresh, and its line
// played by the rules to a win), and a table opened with the option on deals one of them.
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TavoloFixture.h"
#include "app/runner/ScriptRunner.h"
#include "settings/Chiavi.h"
#include "table/LetturaTavolo.h"
#include "table/NumeroPartita.h"
#include "table/PartitaScelta.h"
#include "table/PartiteVincibili.h"
#include "table/Regole.h"

namespace mz::test {
namespace {

using Verdetto = Risolutore::Verdetto;

// The line wins the position when played by the rules alone.
bool vinceConLeRegole(Posizione p, const std::vector<regole::Azione>& linea) {
    for (const regole::Azione& a : linea) {
        if (!regole::lecita(p, a)) return false;
        p = regole::applica(p, a);
    }
    return regole::esito(p) == regole::Esito::Vinta;
}

TEST(PartiteVincibiliModello, EveryKeptDealSolvesAsWinnable) {
    Risolutore cercatore(PartiteVincibili::kVoci);
    Random flusso(2024);
    for (std::int32_t giri : {2, 4, 6}) {
        const int quante = giri == 2 ? 15 : 40;
        for (int k = 0; k < quante; ++k) {
            const std::int32_t numero = PartiteVincibili::cerca(cercatore, flusso, giri);
            ASSERT_TRUE(partita::valido(numero));
            // A solver of its own, with nothing remembered and no budget.
            Risolutore verifica(1 << 16);
            const Posizione p = PartiteVincibili::apertura(numero, giri);
            const auto r = verifica.risolvi(p);
            ASSERT_EQ(r.verdetto, Verdetto::Vinta) << "deal " << numero << " at " << giri;
            EXPECT_TRUE(vinceConLeRegole(p, r.linea)) << "deal " << numero << " at " << giri;
        }
    }
}

TEST(PartiteVincibiliModello, TheOpeningIsTheTablesOwn) {
    // The table deals game `numero` from the templates laid out by value then suit, as the
    // deal-number code says; the dealer's opening is the rules' opening of that order.
    const std::int32_t numero = 123456789;
    std::vector<CartaDaGioco> mazzo;
    for (const std::string& n : partita::carte(numero)) mazzo.push_back(*CartaDaGioco::leggi(n));
    EXPECT_EQ(PartiteVincibili::apertura(numero, 4), regole::apertura(mazzo, 4));
}

class PartiteVincibiliTest : public TavoloFixture {
  protected:
    void SetUp() override {
        store.write(chiavi::SoloVincibili, 1);
        // The rating prompt, which comes back after a game, answered for good.
        store.write(chiavi::vota, 1);
        nuovoMotore();
        registraPerProva(*e);
        e->random().seed(11);
        e->keepAcrossLoads(e->instantiate(*e->findTemplate(modelli::Bottoni)));
    }
    PartiteVincibili* dealer() const {
        GameObject* o = e->find(oggetti::PartiteVincibili);
        return o ? o->get<PartiteVincibili>() : nullptr;
    }
    // A click as a finger makes it, on the button's middle, then a frame.
    void clicca(const char* nome) {
        GameObject* b = trova(nome);
        ASSERT_NE(b, nullptr) << nome;
        const Vec2 at{b->position().x, b->position().y};
        GameObject* sopra = e->uiAt(at);
        ASSERT_EQ(sopra, b) << nome << " is covered by " << (sopra ? sopra->name() : "nothing");
        e->pointerPressed(at);
        e->pointerReleased(at);
        passo();
    }
    // Steps until the table is open and has dealt, at most `secondi` of wall-clock time.
    bool finoAlTavolo(double secondi = 60) {
        const auto fine = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondi);
        while (e->activeScene() != scene::Gioco || !e->find(oggetti::Mazzo)) {
            if (std::chrono::steady_clock::now() > fine) return false;
            passo();
        }
        return true;
    }
    // The table's deal, at its opening, as the model reads it.
    Posizione apertura() const {
        return lettura::posizione(gestore().mazzetti, &mazzo(), &riavvolgi(),
                                  gestore().giriDifficolta());
    }
};

TEST_F(PartiteVincibiliTest, TheMenuStartsTheDealerAndEachAllowanceGetsAProvedDeal) {
    e->setWaitForBackground(true);
    e->loadSceneNow(scene::Menu);
    ASSERT_NE(dealer(), nullptr);
    // A search a frame, each finished in its frame: the quickest allowance first.
    passi(4);
    for (std::int32_t giri : PartiteVincibili::kGiri) EXPECT_TRUE(dealer()->pronta(giri)) << giri;
    // Handed once, then looked for again.
    EXPECT_TRUE(dealer()->consegna(2));
    ASSERT_NE(e->find(oggetti::PartitaScelta), nullptr);
    EXPECT_FALSE(dealer()->pronta(2));
    passo();
    EXPECT_TRUE(dealer()->pronta(2));
}

TEST_F(PartiteVincibiliTest, FromTheDifficultyScreenTheTableDealsAWinnableDeal) {
    for (const char* bottone : {"Gioca1", "Gioca2", "Gioca3"}) {
        SetUp();
        // As a player goes: the menu, whose music and click come along, then the difficulty.
        e->loadSceneNow(scene::Menu);
        passa(2.5f);
        clicca("Gioca");
        ASSERT_TRUE(finche([&] { return e->activeScene() == scene::Difficolta; }, 5));
        passa(1.5f);
        const double scelta = e->gameTime();
        GameObject* attesa = nullptr;
        for (const auto& r : e->roots())
            if (r->name() == "AttesaVincibile") attesa = r.get();
        ASSERT_NE(attesa, nullptr);
        clicca(bottone);
        bool aspettato = false, avvisato = false;
        const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (e->activeScene() != scene::Gioco && std::chrono::steady_clock::now() < fine) {
            passo();
            if (e->activeScene() == scene::Difficolta && e->gameTime() > scelta + 1.2) {
                aspettato = true;
                avvisato = avvisato || attesa->activeSelf();
            }
        }
        ASSERT_TRUE(finoAlTavolo()) << bottone;
        // If the deal took longer than the fade, the screen said so meanwhile.
        EXPECT_EQ(aspettato, avvisato) << bottone;
        passa(3);
        Risolutore r(1 << 16);
        EXPECT_EQ(r.risolvi(apertura()).verdetto, Verdetto::Vinta) << bottone;
        EXPECT_TRUE(partita::valido(mazzo().numero));
    }
}

TEST_F(PartiteVincibiliTest, ARetryDealsAnotherWinnableDealAndADealAskedForIsKept) {
    e->setWaitForBackground(true);
    GameObject* d = e->create(oggetti::Difficolta);
    d->add<Difficoltà>()->giri = 2;
    e->keepAcrossLoads(d);
    // A deal asked for from outside is the first table's, winnable or not.
    PartitaScelta::chiedi(*e, 100000007);
    e->loadSceneNow(scene::Menu);
    passi(4);
    ASSERT_TRUE(dealer()->consegna(2));
    e->loadSceneNow(scene::Gioco);
    EXPECT_EQ(mazzo().numero, 100000007);
    passa(3);
    // The deal ready for the retry is taken away: the retry waits for the next one, saying so
    // over its cover while it waits, as the search goes on at the machine's own pace.
    e->setWaitForBackground(false);
    ASSERT_TRUE(dealer()->consegna(2));
    PartitaScelta::prendi(*e);
    passo();
    const std::int32_t prima = mazzo().numero;
    GameObject* attesa = gestore().attesa;
    gestore().Riprova();
    bool aspettato = false, avvisato = false;
    const double fine = e->gameTime() + 1.1;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (e->activeScene() == scene::Gioco && e->find(oggetti::Mazzo) && mazzo().numero == prima &&
           std::chrono::steady_clock::now() < limite) {
        passo();
        if (e->gameTime() > fine && e->find(oggetti::Mazzo) && mazzo().numero == prima) {
            aspettato = true;
            avvisato = avvisato || attesa->activeSelf();
        }
    }
    EXPECT_EQ(aspettato, avvisato);
    ASSERT_TRUE(finche([&] { return e->find(oggetti::Mazzo) && mazzo().numero != prima; }, 10));
    passa(3);
    Risolutore r(1 << 16);
    EXPECT_EQ(r.risolvi(apertura()).verdetto, Verdetto::Vinta);
}

TEST_F(PartiteVincibiliTest, WithTheOptionOffThereIsNoDealerAndAnyDeal) {
    store.write(chiavi::SoloVincibili, 0);
    e->loadSceneNow(scene::Menu);
    EXPECT_EQ(dealer(), nullptr);
    // Turned off while it works, it goes.
    store.write(chiavi::SoloVincibili, 1);
    e->loadSceneNow(scene::Menu);
    ASSERT_NE(dealer(), nullptr);
    store.write(chiavi::SoloVincibili, 0);
    passi(2);
    EXPECT_EQ(dealer(), nullptr);
}

TEST_F(PartiteVincibiliTest, TurnedOffByAnotherCopyWhileAtRestItGoesAtTheNextFrame) {
    e->setWaitForBackground(true);
    e->loadSceneNow(scene::Menu);
    // Until every allowance has its deal and the menu stands still.
    for (int i = 0; i < 600 && !e->atRest(); ++i) passo();
    ASSERT_TRUE(e->atRest());
    ASSERT_NE(dealer(), nullptr);
    // Another copy of the game, on the same settings, between two frames of this one.
    store.write(chiavi::SoloVincibili, 0);
    EXPECT_TRUE(e->mayRest());
    EXPECT_NO_THROW(e->rest(0.5));
    passi(2);
    EXPECT_EQ(dealer(), nullptr);
}

}  // namespace
}  // namespace mz::test
