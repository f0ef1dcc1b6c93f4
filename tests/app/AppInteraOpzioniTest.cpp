#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "AppIntera.h"
#include "screens/SwitchM.h"
#include "screens/SwitchS.h"
#include "table/Difficolta.h"

namespace mz::test::app {
namespace {

class AppInteraOpzioni : public AppIntera {
  protected:
    // Which of the three style ticks show, Neapolitan, Lombard, Sicilian.
    std::array<bool, 3> spunte() const {
        std::array<bool, 3> v{};
        for (int i = 0; i < 3; ++i) {
            GameObject* o = e->find("Spunta" + std::to_string(i + 1));
            v[static_cast<size_t>(i)] = o && o->get<UiImage>()->enabled;
        }
        return v;
    }
    float manopolaM() const { return e->find("CambiaM")->get<SwitchM>()->ombraM->position().x; }
    float manopolaS() const { return e->find("CambiaS")->get<SwitchS>()->ombraS->position().x; }
    // The knobs' on place on this screen; the off place is three quarters of it.
    float acceso() const { return static_cast<float>(e->screenWidth()) * 400.0f / 540.0f; }

    // Card and back pictures drawn anywhere on the table, by name.
    std::vector<std::string> figureCarte() const {
        std::vector<std::string> v;
        e->forEachObject([&](GameObject& o) {
            const Sprite* s = o.get<Sprite>();
            if (!s || o.destroyed()) return;
            const std::string& n = s->picture.name;
            if (n.rfind("carta_", 0) == 0 || n.rfind("dorso_", 0) == 0) v.push_back(n);
        });
        return v;
    }
    // Sounds started since `dal` other than music.
    std::vector<std::string> effettiDal(double dal) const {
        static const std::vector<std::string> musiche = {"MusicaMenu(Clone)", "MusicaGioco(Clone)",
                                                         "musicavittoria", "musicaperso"};
        std::vector<std::string> v;
        for (const auto& ev : e->events())
            if (ev.time > dal && ev.kind == "play" &&
                std::find(musiche.begin(), musiche.end(), ev.object) == musiche.end())
                v.push_back(ev.object);
        return v;
    }
    // Opens a table at 4 redeals from the menu and checks it deals in the Lombard style.
    void partitaLombarda(int partiteM) {
        ASSERT_TRUE(lascia("Gioca", "Difficoltà"));
        passa(1);
        ASSERT_TRUE(lascia("Gioca2", "Gioco"));
        controllaInizioPartita(4);
        EXPECT_EQ(chiave("partitem"), partiteM);
        GameObject* dorso = e->find("Retro(Clone)");
        ASSERT_NE(dorso, nullptr) << "the opening deal is under way";
        EXPECT_EQ(dorso->get<Sprite>()->picture.name, "dorso_lombarde");
        ASSERT_TRUE(finche([&] { return inQuiete(Tavolo(*e), *e); }, 10));
        // A tap on the deck deals four more cards.
        tocca(e->find("Mazzo")->position());
        ASSERT_TRUE(
            finche([&] { return inQuiete(Tavolo(*e), *e) && !e->find("Retro(Clone)"); }, 10));
        const Tavolo t(*e);
        int carte = 0;
        for (const auto& pila : t.pile)
            for (GameObject* c : pila) {
                ++carte;
                const std::string n(Engine::originalName(c->name()));
                EXPECT_EQ(c->get<Sprite>()->picture.name, "carta_lombarde_" + n);
            }
        EXPECT_GE(carte, 4);
        for (const std::string& f : figureCarte())
            EXPECT_NE(f.find("lombarde"), std::string::npos) << f << " drawn with Mazzo at 1";
    }
};

// Every option chosen through the options screen, a game dealt with the chosen cards, and the
// choices found again at the next launch.
TEST_F(AppInteraOpzioni, OgniSceltaValeSubitoEAlProssimoAvvio) {
    avvia();
    ASSERT_NO_FATAL_FAILURE(finoAlMenu());
    double t = e->gameTime();
    ASSERT_TRUE(lascia("Opzioni", "Opzioni"));
    EXPECT_EQ(clic(t), 1);
    controllaPortati(true);
    EXPECT_TRUE(e->find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_EQ(eventi("stop", "MusicaMenu(Clone)"), 0);
    passa(1);

    // ---- deck styles: only the chosen tick shows, and the key follows at once.
    EXPECT_EQ(spunte(), (std::array<bool, 3>{true, false, false})) << "a fresh install: Neapolitan";
    struct Stile {
        const char* bottone;
        std::int32_t mazzo;
        std::array<bool, 3> spunte;
    };
    const Stile stili[] = {
        {"lombarde", 1, {false, true, false}},   {"siciliane", 2, {false, false, true}},
        {"napoletane", 0, {true, false, false}}, {"napoletane", 0, {true, false, false}},
        {"lombarde", 1, {false, true, false}},
    };
    for (const Stile& s : stili) {
        t = e->gameTime();
        ASSERT_TRUE(premi(s.bottone));
        EXPECT_EQ(clic(t), 1) << s.bottone;
        EXPECT_EQ(chiave("Mazzo"), s.mazzo) << s.bottone;
        EXPECT_EQ(spunte(), s.spunte) << s.bottone;
        EXPECT_EQ(scena(), "Opzioni");
    }

    // ---- music off and on again: the menu music stops, then starts from its beginning.
    const float si = acceso(), no = acceso() * 0.75f;
    EXPECT_NEAR(manopolaM(), si, 0.5f);
    EXPECT_NEAR(manopolaS(), si, 0.5f);
    t = e->gameTime();
    ASSERT_TRUE(premi("CambiaM"));
    EXPECT_EQ(clic(t), 1);
    EXPECT_EQ(chiave("SwitchM"), 1);
    EXPECT_EQ(eventi("stop", "MusicaMenu(Clone)", t), 1);
    EXPECT_FALSE(e->find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    passa(0.1);
    EXPECT_LT(manopolaM(), si - 1) << "the knob slides";
    EXPECT_GT(manopolaM(), no + 1);
    passa(1);
    EXPECT_NEAR(manopolaM(), no, 0.5f);
    t = e->gameTime();
    ASSERT_TRUE(premi("CambiaM"));
    EXPECT_EQ(chiave("SwitchM"), 0);
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)", t), 1);
    EXPECT_TRUE(e->find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    passa(1);
    EXPECT_NEAR(manopolaM(), si, 0.5f);

    // ---- effects off: the switch's own click is the last one.
    t = e->gameTime();
    ASSERT_TRUE(premi("CambiaS"));
    EXPECT_EQ(clic(t), 1);
    EXPECT_EQ(chiave("SwitchS"), 1);
    passa(1);
    EXPECT_NEAR(manopolaS(), no, 0.5f);
    EXPECT_TRUE(e->find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying())
        << "the music is not an effect";

    // ---- silent leaving, still a second's wait; the menu music goes on without a restart.
    t = e->gameTime();
    ASSERT_TRUE(lascia("Indietro", "Menu"));
    controllaPortati(true);
    passa(1);
    ASSERT_TRUE(lascia("Regole", "Regole"));
    controllaPortati(true);
    passa(1);
    ASSERT_TRUE(lascia("Indietro", "Menu"));
    controllaPortati(true);
    passa(1);
    ASSERT_TRUE(lascia("Gioca", "Difficoltà"));
    passa(1);
    ASSERT_TRUE(lascia("Indietro", "Menu"));
    controllaPortati(true);
    EXPECT_EQ(vivi("Difficoltà"), 0) << "the carrier ends with the difficulty screen";
    EXPECT_EQ(clic(t), 0);
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)", t), 0);
    EXPECT_EQ(eventi("stop", "MusicaMenu(Clone)", t), 0);
    EXPECT_TRUE(e->find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_FALSE(visibile("Vota")) << "no game started yet";
    passa(1);

    // ---- a game: Lombard cards, no sound effect at all, the table music on.
    t = e->gameTime();
    ASSERT_NO_FATAL_FAILURE(partitaLombarda(1));
    EXPECT_EQ(effettiDal(t), std::vector<std::string>{});
    EXPECT_GE(eventi("play", "MusicaGioco(Clone)", t), 1);
    t = e->gameTime();
    ASSERT_TRUE(lascia("Menu", "Menu"));
    controllaPortati(true);
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)", t), 1);
    // The prompt comes since a game was started; declining it is silent too.
    EXPECT_TRUE(visibile("Vota"));
    passa(3);
    ASSERT_TRUE(premi("No"));
    EXPECT_EQ(clic(t), 0);
    passa(2);

    // ---- the options again: the Lombard tick, the effects knob already at its off place.
    ASSERT_TRUE(lascia("Opzioni", "Opzioni"));
    EXPECT_EQ(spunte(), (std::array<bool, 3>{false, true, false}));
    EXPECT_NEAR(manopolaS(), no, 0.01f) << "off from the first frame, without sliding";
    EXPECT_NEAR(manopolaM(), si, 0.01f);
    passa(1);
    // Effects on: silent. Music off, with a click now that effects are on.
    t = e->gameTime();
    ASSERT_TRUE(premi("CambiaS"));
    EXPECT_EQ(clic(t), 0);
    EXPECT_EQ(chiave("SwitchS"), 0);
    t = e->gameTime();
    ASSERT_TRUE(premi("CambiaM"));
    EXPECT_EQ(clic(t), 1);
    EXPECT_EQ(chiave("SwitchM"), 1);
    EXPECT_EQ(eventi("stop", "MusicaMenu(Clone)", t), 1);
    passa(1);
    EXPECT_NEAR(manopolaS(), si, 0.5f);
    EXPECT_NEAR(manopolaM(), no, 0.5f);
    t = e->gameTime();
    ASSERT_TRUE(lascia("Indietro", "Menu"));
    EXPECT_EQ(clic(t), 1);
    controllaPortati(true);
    EXPECT_FALSE(e->find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)", t), 0);

    // ---- second launch: consent skipped, every choice and counter kept.
    const auto chiavi = entriesOf(*store);
    ASSERT_TRUE(chiavi.has_value());
    avvia();
    EXPECT_EQ(entriesOf(*store), chiavi);
    EXPECT_EQ(chiave("Mazzo"), 1);
    EXPECT_EQ(chiave("SwitchM"), 1);
    EXPECT_EQ(chiave("SwitchS"), 0);
    EXPECT_EQ(chiave("partitem"), 1);
    EXPECT_EQ(chiave("partite"), 1);
    EXPECT_EQ(diagnostica.str(), "");
    passa(5.1);
    ASSERT_EQ(scena(), "Menu");
    controllaPortati(true);
    EXPECT_EQ(eventi("play", "MusicaMenu(Clone)"), 0) << "music is off";
    // "vota" is still 0 and a game was started: the prompt comes again, and clicks now.
    EXPECT_TRUE(visibile("Vota"));
    passa(3);
    t = e->gameTime();
    ASSERT_TRUE(premi("No"));
    EXPECT_EQ(clic(t), 1);
    passa(2);
    ASSERT_TRUE(lascia("Opzioni", "Opzioni"));
    EXPECT_EQ(spunte(), (std::array<bool, 3>{false, true, false}));
    EXPECT_NEAR(manopolaM(), no, 0.01f);
    EXPECT_NEAR(manopolaS(), si, 0.01f);
    passa(1);
    ASSERT_TRUE(lascia("Indietro", "Menu"));
    passa(3);
    ASSERT_TRUE(premi("No"));
    passa(2);
    // A game in the kept style, with the table music kept silent.
    t = e->gameTime();
    ASSERT_NO_FATAL_FAILURE(partitaLombarda(2));
    EXPECT_EQ(eventi("play", "MusicaGioco(Clone)", t), 0);
    EXPECT_GE(eventi("play", "suonocarta", t), 1) << "effects are on again";
}

}  // namespace
}  // namespace mz::test::app
