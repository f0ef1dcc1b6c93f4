#include <cstdio>
#include <iostream>
#include <map>

#include "AppIntera.h"
#include "screens/Indirizzi.h"
#include "table/Difficolta.h"
#include "table/LampeggiaScala.h"

namespace mz::test::app {
namespace {

// The share of wins as the statistics panel writes it: two decimals, the current separator, "%".
std::string quota(int vinte, int giocate) {
    char buf[32];
    const double p = vinte != 0 && giocate != 0 ? 100.0 * vinte / giocate : 0.0;
    std::snprintf(buf, sizeof buf, "%.2f", p);
    return buf + std::string("%");
}

const char* const kTestiStatistiche[] = {
    "testopartitef", "testovintef", "testopersef", "testopercentualef",
    "testopartitem", "testovintem", "testopersem", "testopercentualem",
    "testopartited", "testovinted", "testopersed", "testopercentualed",
};

// A new player's first launch: consent, a game at each difficulty (one won, one lost, one left
// half-way), a retry, the statistics and the rating prompt; then the app is launched again over
// the same settings file.
TEST_F(AppIntera, UnNuovoGiocatoreFinoAlSecondoAvvio) {
    avvia();
    passa(0.5);
    EXPECT_FALSE(visibile("Testo")) << "online, the splash shows no offline notice";
    ASSERT_NO_FATAL_FAILURE(finoAlMenu());
    EXPECT_EQ(e->targetFrameRate(), 60);
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)"), 1);
    EXPECT_TRUE(e->find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    controllaPortati(true);
    // No game has been started yet, so no rating prompt and nothing darkens the menu.
    EXPECT_FALSE(visibile("Vota"));
    EXPECT_FALSE(visibile("Scurisci"));

    // ---- easy (6 redeals): play until a game is won.
    ASSERT_TRUE(lascia("Gioca", "Difficoltà"));
    controllaPortati(true);
    EXPECT_EQ(eventi("stop", "MusicaMenu(Clone)"), 0) << "the menu music goes on in here";
    passa(1);
    int facili = 0;
    const std::uint32_t seme = giocaFinche("Gioca3", 6, Esito::Vinta, 10, facili);
    ASSERT_NE(seme, 0u) << "no easy game won in " << facili;
    std::cout << "[   seed   ] the easy game with seed " << seme << " is won (game " << facili
              << ")\n";
    EXPECT_TRUE(visibile("Vittoria"));
    EXPECT_FALSE(visibile("Perso"));
    EXPECT_FALSE(e->find("Riprova")->get<Lampeggia>()->enabled) << "only a defeat pulses";
    EXPECT_EQ(chiave("partitef"), facili);
    EXPECT_EQ(chiave("vittorief"), 1);
    EXPECT_EQ(chiave("partite"), facili);
    // The table music gives way to the victory music.
    EXPECT_FALSE(e->find("MusicaGioco(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_TRUE(e->find("musicavittoria")->get<AudioSource>()->isPlaying());
    EXPECT_EQ(eventi("play", "musicavittoria"), 1);
    EXPECT_EQ(eventi("play", "musicaperso"), facili - 1);
    EXPECT_EQ(eventi("play", "MusicaGioco(Clone)"), facili);
    EXPECT_EQ(eventi("stop", "MusicaGioco(Clone)"), facili);
    passa(2);  // the banner comes down; its backdrop leaves the table's buttons usable

    // ---- retry: a new game at the same difficulty, the table music from its beginning.
    double t = e->gameTime();
    ASSERT_TRUE(lascia("Riprova", "Gioco"));
    controllaInizioPartita(6);
    EXPECT_EQ(e->find("Difficoltà")->get<Difficoltà>()->giri, 6);
    EXPECT_EQ(chiave("partitef"), facili + 1);
    EXPECT_EQ(chiave("vittorief"), 1);
    EXPECT_EQ(eventi("play", "MusicaGioco(Clone)", t), 1);
    EXPECT_GE(clic(t), 1);
    passa(3);

    // ---- back to the menu: the difficulty is forgotten at the press, the menu music restarts,
    // and the rating prompt comes down since a game was started.
    t = e->gameTime();
    ASSERT_TRUE(premi("Menu"));
    EXPECT_EQ(vivi("Difficoltà"), 0);
    EXPECT_GE(clic(t), 1);
    passa(0.9);
    EXPECT_EQ(scena(), "Gioco");
    passa(0.15);
    ASSERT_EQ(scena(), "Menu");
    controllaPortati(true);
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)", t), 1);
    EXPECT_TRUE(visibile("Vota"));
    EXPECT_TRUE(visibile("Scurisci"));
    passa(3);
    const float meta = static_cast<float>(e->screenHeight() / 2);
    EXPECT_NEAR(e->find("Vota")->position().y, meta, 2.0f) << "the prompt rests mid-screen";
    EXPECT_FALSE(premi("Gioca")) << "the prompt's backdrop keeps the menu out of reach";
    EXPECT_EQ(scena(), "Menu");
    t = e->gameTime();
    ASSERT_TRUE(premi("No"));
    EXPECT_EQ(clic(t), 1);
    passa(2);
    EXPECT_GT(e->find("Vota")->position().y, static_cast<float>(e->screenHeight()))
        << "after No the prompt leaves upwards";
    EXPECT_FALSE(visibile("Scurisci"));
    EXPECT_EQ(chiave("vota"), 0);
    EXPECT_EQ(eventi("open", indirizzoStore()), 0);

    // ---- hard (2 redeals): play until a game is lost.
    ASSERT_TRUE(lascia("Gioca", "Difficoltà"));
    controllaPortati(true);
    passa(1);
    int difficili = 0;
    const std::uint32_t persa = giocaFinche("Gioca1", 2, Esito::Persa, 10, difficili);
    ASSERT_NE(persa, 0u) << "no hard game lost in " << difficili;
    std::cout << "[   seed   ] the hard game with seed " << persa << " is lost (game " << difficili
              << ")\n";
    EXPECT_TRUE(visibile("Perso"));
    EXPECT_FALSE(visibile("Vittoria"));
    EXPECT_TRUE(e->find("Riprova")->get<Lampeggia>()->enabled) << "a defeat pulses the retry";
    EXPECT_EQ(chiave("partited"), difficili);
    EXPECT_EQ(chiave("vittoried"), difficili - 1);
    EXPECT_EQ(chiave("vittorief"), 1);
    EXPECT_EQ(chiave("partite"), facili + 1 + difficili);
    EXPECT_FALSE(e->find("MusicaGioco(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_TRUE(e->find("musicaperso")->get<AudioSource>()->isPlaying());
    passa(1);

    // ---- the prompt is back at this menu start; this time the player rates the app.
    t = e->gameTime();
    ASSERT_TRUE(lascia("Menu", "Menu"));
    controllaPortati(true);
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)", t), 1);
    EXPECT_TRUE(visibile("Vota"));
    passa(3);
    t = e->gameTime();
    ASSERT_TRUE(premi("Voto"));
    EXPECT_EQ(chiave("vota"), 1);
    passa(0.9);
    EXPECT_EQ(eventi("open", indirizzoStore()), 0) << "the store page opens a second later";
    passa(0.15);
    EXPECT_EQ(eventi("open", indirizzoStore()), 1);
    EXPECT_NEAR(primo("open", indirizzoStore()), t + 1, 2.0 * dt);
    passa(1);
    EXPECT_FALSE(visibile("Scurisci"));
    EXPECT_GT(e->find("Vota")->position().y, static_cast<float>(e->screenHeight()));

    // ---- normal (4 redeals): a game left half-way counts as lost.
    ASSERT_TRUE(lascia("Gioca", "Difficoltà"));
    passa(1);
    ASSERT_TRUE(lascia("Gioca2", "Gioco"));
    controllaInizioPartita(4);
    EXPECT_EQ(chiave("partitem"), 1);
    passa(4);
    ASSERT_TRUE(lascia("Menu", "Menu"));
    controllaPortati(true);
    EXPECT_FALSE(visibile("Vota")) << "after Voto the prompt never shows again";
    EXPECT_EQ(chiave("partitem"), 1);
    EXPECT_EQ(chiave("vittoriem"), 0);
    EXPECT_EQ(chiave("partite"), facili + 1 + difficili + 1);
    EXPECT_FALSE(visibile("Scurisci"));

    // ---- the statistics panel.
    t = e->gameTime();
    ASSERT_TRUE(premi("Partite"));
    EXPECT_EQ(clic(t), 1);
    EXPECT_EQ(scena(), "Menu");
    passa(3);
    EXPECT_NEAR(e->find("Statistiche")->position().y, meta, 2.0f);
    EXPECT_TRUE(visibile("Scurisci"));
    const std::map<std::string, std::string> attesi = {
        {"testopartitef", std::to_string(facili + 1)},
        {"testovintef", "1"},
        {"testopersef", std::to_string(facili)},
        {"testopercentualef", quota(1, facili + 1)},
        {"testopartitem", "1"},
        {"testovintem", "0"},
        {"testopersem", "1"},
        {"testopercentualem", quota(0, 1)},
        {"testopartited", std::to_string(difficili)},
        {"testovinted", std::to_string(difficili - 1)},
        {"testopersed", "1"},
        {"testopercentualed", quota(difficili - 1, difficili)},
    };
    std::map<std::string, std::string> mostrati;
    for (const char* n : kTestiStatistiche) mostrati[n] = testo(n);
    EXPECT_EQ(mostrati, attesi);
    if (facili == 1) {
        EXPECT_EQ(mostrati["testopercentualef"], "50" + separatore() + "00%");
    }
    t = e->gameTime();
    ASSERT_TRUE(premi("chiudi"));
    EXPECT_EQ(clic(t), 1);
    passa(3);
    EXPECT_LT(e->find("Statistiche")->position().y, 0.0f) << "closed, it rests below the screen";
    EXPECT_FALSE(visibile("Scurisci"));
    ASSERT_TRUE(premi("Partite")) << "the panel opens again";
    passa(3);
    EXPECT_NEAR(e->find("Statistiche")->position().y, meta, 2.0f);
    ASSERT_TRUE(premi("chiudi"));
    passa(2);

    // ---- second launch over the same file.
    const auto chiavi = entriesOf(*store);
    ASSERT_TRUE(chiavi.has_value());
    avvia();
    EXPECT_EQ(entriesOf(*store), chiavi) << "every setting and counter is kept";
    EXPECT_EQ(diagnostica.str(), "");
    passa(4.9);
    EXPECT_EQ(scena(), "Splash");
    passa(0.2);
    EXPECT_EQ(scena(), "Menu") << "consent was given: the consent screen passes straight on";
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)"), 1);
    controllaPortati(true);
    passa(2);
    EXPECT_FALSE(visibile("Vota"));
    EXPECT_FALSE(visibile("Scurisci"));
    ASSERT_TRUE(premi("Partite"));
    passa(3);
    mostrati.clear();
    for (const char* n : kTestiStatistiche) mostrati[n] = testo(n);
    EXPECT_EQ(mostrati, attesi);
    ASSERT_TRUE(premi("chiudi"));
    passa(2);

    // ---- Esci darkens the menu and quits a second later.
    t = e->gameTime();
    ASSERT_TRUE(premi("Esci"));
    EXPECT_TRUE(visibile("TransizioneAppari"));
    passa(0.9);
    EXPECT_FALSE(e->quitRequested());
    passa(0.15);
    EXPECT_TRUE(e->quitRequested());
    EXPECT_NEAR(primo("quit", ""), t + 1, 2.0 * dt);
}

}  // namespace
}  // namespace mz::test::app
