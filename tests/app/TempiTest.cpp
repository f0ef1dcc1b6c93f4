// Frames of odd length: none at all, a whole second, ten seconds (a phone waking up), fed to the
// table and to the screens in the middle of what they are doing, then ordinary frames. Nothing
// may stay stuck: cards end on their piles at rest, animations and fades end, deals and counts
// finish, input comes back and scene changes still happen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/Invarianti.h"
#include "content/Contenuto.h"
#include "content/SuoniMuti.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/Statistiche.h"
#include "screens/Vota.h"
#include "settings/Chiavi.h"
#include "table/Carta.h"
#include "table/Difficolta.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/NomiModelli.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/Riavvolgi.h"

namespace mz {
namespace {

// Sixty of these make one second of game time, so a ten-second odd frame does in one step what
// normally takes 600.
constexpr float kFrame = 1.0f / 60;

// The whole game with silent clips instead of its synthesised ones.
class Partita {
  public:
    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    // The engine is built on the three members above, so they have to be declared before it:
    // members are constructed in order and destroyed in reverse, which keeps them alive until the
    // engine is gone.
    Engine e{host, audio, store};

    Partita() {
        impostaVista(e);
        registraArte(e.pictures());
        e.audioLibrary() = test::suoniMuti();
        registraTavolo(e);
        registraSchermate(e);
    }

    // Opens the table without going through the menus: what they would have left behind is made
    // here and kept across the load. The seed is set first, so whatever draws on the engine's
    // generator during the load starts from a known state.
    void tavolo(std::int32_t giri, std::uint32_t seme) {
        e.random().seed(seme);
        GameObject* d = e.create(oggetti::Difficolta);
        d->add<Difficoltà>()->giri = giri;
        e.keepAcrossLoads(d);
        // The click the menu made, which the table's buttons play.
        e.keepAcrossLoads(e.instantiate(*e.findTemplate(modelli::Bottoni)));
        e.loadSceneNow(scene::Gioco);
    }

    // Runs until the game clock has advanced by at least `secondi`; the last step may overshoot by
    // up to one frame. `dt` must be above zero, or the clock stands still and the loop never ends.
    // That is why the odd frames are stepped directly and not through here.
    void passa(double secondi, float dt = kFrame) {
        const double fine = e.gameTime() + secondi;
        while (e.gameTime() < fine) e.step(dt);
    }

    // Cards live in world coordinates while the pointer speaks in screen ones, so card positions
    // pass through the camera here. Buttons do not need it: `centro` hands their position to the
    // pointer as it is.
    Vec2 schermo(Vec3 mondo) const {
        const Vec3 s = e.camera().worldToScreen(mondo);
        return {s.x, s.y};
    }
    Vec2 centro(const std::string& nome) const {
        const Vec3 p = e.find(nome)->position();
        return {p.x, p.y};
    }
    // Checks first that the button is the topmost thing under its own centre, so each click also
    // proves that no panel or fade covers it. A failed check returns from this helper only: the
    // click is not made, but the test goes on. Press and release fall before the same frame.
    void clic(const std::string& bottone) {
        const Vec2 c = centro(bottone);
        ASSERT_EQ(e.uiAt(c), e.find(bottone)) << bottone << " is covered";
        e.pointerPressed(c);
        e.pointerReleased(c);
        e.step(kFrame);
    }
    // Unlike `clic`, press and release are seen by two separate frames.
    void tocca(Vec3 dove) {
        e.pointerPressed(schermo(dove));
        e.step(kFrame);
        e.pointerReleased(schermo(dove));
        e.step(kFrame);
    }
};

// ---------------------------------------------------------------- the table

enum class Fase { Distribuzione, Trascinamento, Rimozione, Raccolta };

struct CasoTavolo {
    Fase fase;
    float dt;
};

// The text becomes part of a test name, where googletest accepts only letters, digits and
// underscores. The final return is reached only by a value outside the enum.
std::string nomeFase(Fase f) {
    switch (f) {
        case Fase::Distribuzione:
            return "MidDeal";
        case Fase::Trascinamento:
            return "MidDrag";
        case Fase::Rimozione:
            return "MidRemoval";
        case Fase::Raccolta:
            return "MidGather";
    }
    return "?";
}

class TempiTavoloTest : public ::testing::TestWithParam<CasoTavolo> {
  protected:
    Partita p;

    Tavolo tavolo() { return Tavolo(p.e); }

    // A player as plain as the bot: a move of equal tops to the left, else the deck, else the
    // redeal. False when it finds nothing to do.
    bool gioca() {
        const Tavolo t = tavolo();
        // While something still moves, a call only lets one frame pass and reports true. A call is
        // therefore not always a move, and callers get to look at the table between those frames.
        if (!inQuiete(t, p.e)) {
            p.e.step(kFrame);
            return true;
        }
        // Tries the pairs (1,0), (2,0), (2,1), (3,0) and so on. With tops 7, 5, 7, 5 the first
        // match is (2,0), so the third pile's card goes onto the first. Moving only to the left
        // keeps two equal tops from being passed back and forth for ever.
        for (int i = 1; i < 4; ++i)
            for (int j = 0; j < i; ++j)
                if (t.cima(i) && t.cima(j) &&
                    Tavolo::valore(t.cima(i)) == Tavolo::valore(t.cima(j))) {
                    trascina(*t.cima(i), t.gestore->mazzetti[static_cast<size_t>(j)]->position());
                    return true;
                }
        // An object can be tapped only while its collider is enabled; one without a collider
        // counts as not ready.
        auto pronto = [](GameObject& o) {
            const auto* c = o.get<BoxCollider>();
            return c && c->enabled;
        };
        GameObject* scelto = nullptr;
        if (t.mazzo->n > 0 && pronto(t.mazzo->object()))
            scelto = &t.mazzo->object();
        else if (pronto(t.riavvolgi->object()))
            scelto = &t.riavvolgi->object();
        if (!scelto) return false;
        p.tocca(scelto->position());
        return true;
    }

    // Takes eight frames: one for the press, six for the moves and one for the release. The
    // starting point is copied before the press because the card moves with the finger. At k = 6
    // the pointer is already on the target, so the card has a frame there before it is let go.
    void trascina(GameObject& carta, Vec3 verso) {
        const Vec3 da = carta.position();
        p.e.pointerPressed(p.schermo(da));
        p.e.step(kFrame);
        for (int k = 1; k <= 6; ++k) {
            p.e.pointerMoved(p.schermo(lerp(da, verso, float(k) / 6)));
            p.e.step(kFrame);
        }
        p.e.pointerReleased(p.schermo(verso));
        p.e.step(kFrame);
    }

    // Plays until `arrivati` holds after a frame; false if the game never gets there.
    bool giocaFinche(const std::function<bool()>& arrivati) {
        // The limit counts calls, waiting frames included, and only stops a game that would go on
        // for ever. The condition is tested before the first call too, so it may hold without a
        // move.
        for (int passi = 0; passi < 200000; ++passi) {
            if (arrivati()) return true;
            if (!gioca()) return false;
        }
        return false;
    }

    // Not every deal leads to the wanted moment, so seeds 1 to 20 are tried, each on a new table.
    // The search stops at the first hit and leaves that table as it is, for the test to continue
    // from.
    bool giocaFincheInOgniPartita(const std::function<bool()>& arrivati) {
        for (std::uint32_t seme = 1; seme <= 20; ++seme) {
            p.tavolo(2, seme);
            if (giocaFinche(arrivati)) return true;
        }
        return false;
    }

    // Removed cards become children of `cestino`. They go by fours, so a remainder shows a removal
    // caught half way: 6 children mean one four gone and two cards of the next.
    int tolte() { return tavolo().gestore->cestino->childCount(); }
};

TEST_P(TempiTavoloTest, EverythingComesToRestAfterAnOddFrame) {
    const CasoTavolo c = GetParam();
    bool tenuta = false;  // the finger is still on a card
    switch (c.fase) {
        case Fase::Distribuzione:
            p.tavolo(4, 3);
            p.passa(0.4);
            // The phase is checked before the odd frames are fed in; otherwise they might hit a
            // table at rest and the case would pass without testing anything.
            ASSERT_TRUE(p.e.find("Retro(Clone)")) << "the opening deal is under way";
            break;
        case Fase::Trascinamento: {
            p.tavolo(4, 3);
            p.passa(3);
            const Tavolo t = tavolo();
            ASSERT_TRUE(inQuiete(t, p.e));
            GameObject* carta = t.cima(3);
            const Vec3 da = carta->position();
            p.e.pointerPressed(p.schermo(da));
            p.e.step(kFrame);
            // The finger moves about 1.44 units, and the check below asks for more than 0.5, so
            // the card need not have caught up with it completely.
            p.e.pointerMoved(p.schermo(da + Vec3{-1.2f, -0.8f, 0}));
            p.e.step(kFrame);
            p.e.step(kFrame);
            ASSERT_GT(glm::length(carta->position() - da), 0.5f) << "the card follows the finger";
            tenuta = true;
            break;
        }
        case Fase::Rimozione:
            ASSERT_TRUE(giocaFincheInOgniPartita([this] { return tolte() % 4 != 0; }))
                << "no four was ever removed";
            break;
        case Fase::Raccolta:
            ASSERT_TRUE(giocaFincheInOgniPartita([this] { return tavolo().gestore->animazione; }))
                << "no redeal was ever made";
            // The flag has only just been raised; this carries the table further into the gather.
            p.passa(0.3);
            break;
    }

    for (int i = 0; i < 3; ++i) p.e.step(c.dt);
    if (tenuta) {
        // The card is dropped where the finger already is, and the drop itself is handled in an
        // odd frame as well.
        p.e.pointerReleased(p.e.pointerPosition());
        p.e.step(c.dt);
    }
    // About 1800 ordinary frames, so whatever is still moving after them is stuck and not merely
    // slow.
    p.passa(30);

    const Tavolo t = tavolo();
    ASSERT_TRUE(t.completo());
    EXPECT_TRUE(t.gestore->comandi) << "input came back";
    EXPECT_EQ(t.gestore->conteggiInCorso(), 0) << "every equal-run count ended";
    EXPECT_FALSE(t.gestore->animazione) << "the gather ended";
    EXPECT_TRUE(t.mazzo->finedistribuzione) << "the deal ended";
    EXPECT_EQ(p.e.find("Retro(Clone)"), nullptr) << "no dealt back still flying";
    EXPECT_EQ(tolte() % 4, 0);
    const auto ancore = Carta::ancore();
    for (int q = 0; q < 4; ++q)
        for (const GameObject* carta : t.pile[q]) {
            // Only x and y are compared with the pile's anchor; depth is left out.
            const Carta* k = carta->get<Carta>();
            EXPECT_FALSE(k->inizio) << carta->name() << " on pile " << q + 1 << " still settling";
            EXPECT_NEAR(carta->position().x, ancore[static_cast<size_t>(q)].x, 1e-3f)
                << carta->name();
            EXPECT_NEAR(carta->position().y, ancore[static_cast<size_t>(q)].y, 1e-3f)
                << carta->name();
        }
    std::vector<std::string> guasti;
    controllaTavolo(t, p.e, guasti);
    // `front()` is evaluated only when the expectation fails, that is when the list has at least
    // one entry.
    EXPECT_TRUE(guasti.empty()) << guasti.front();
}

// Four phases by three lengths give twelve cases.
std::vector<CasoTavolo> casiTavolo() {
    std::vector<CasoTavolo> casi;
    for (Fase f : {Fase::Distribuzione, Fase::Trascinamento, Fase::Rimozione, Fase::Raccolta})
        for (float dt : {0.0f, 1.0f, 10.0f}) casi.push_back({f, dt});
    return casi;
}

// Gives names such as MidDealZeroFrames. Any length other than 0 and 1 is called TenSeconds, so a
// new one needs its own name here, or two cases would share one.
std::string nomeCaso(const CasoTavolo& c) {
    return nomeFase(c.fase) + (c.dt == 0 ? "ZeroFrames" : c.dt == 1 ? "OneSecond" : "TenSeconds");
}

INSTANTIATE_TEST_SUITE_P(Casi, TempiTavoloTest, ::testing::ValuesIn(casiTavolo()),
                         [](const ::testing::TestParamInfo<CasoTavolo>& i) {
                             return nomeCaso(i.param);
                         });

// ---------------------------------------------------------------- the screens

class TempiSchermateTest : public ::testing::TestWithParam<float> {
  protected:
    Partita p;
    float dt() const { return GetParam(); }
    void strani(int n = 3) {
        for (int i = 0; i < n; ++i) p.e.step(dt());
    }
    // Returns the first object of that name in the engine's order, or null. It may be inactive,
    // which is why the rating test asks `activeInHierarchy` separately.
    GameObject* oggetto(const std::string& nome) {
        GameObject* trovato = nullptr;
        p.e.forEachObject([&](GameObject& o) {
            if (o.name() == nome && !trovato) trovato = &o;
        });
        return trovato;
    }
    // The panel lies wholly off the screen.
    bool fuori(const GameObject& o) {
        // The position is the panel's middle. On a screen 800 high, a panel 400 high is off when
        // its middle is at 1000 or more, or at -200 or less; touching the edge counts as off.
        // Sideways displacement is not considered.
        const float mezzo = o.get<UiImage>()->size.y / 2;
        const float y = o.position().y, h = static_cast<float>(p.e.screenHeight());
        return y - mezzo >= h || y + mezzo <= 0;
    }
    void alMenu() {
        p.e.loadSceneNow("Menu");
        p.passa(1);
    }
};

// Goes from Splash through GDPR to Menu and disturbs each transition. With long frames a
// transition may end inside the odd frames; with zero frames the ordinary seconds that follow must
// finish it.
TEST_P(TempiSchermateTest, TheSplashMovesOnAndTheOpeningFadeEnds) {
    p.e.loadSceneNow("Splash");
    p.passa(4.5);  // mid-fade
    strani();
    p.passa(2);
    ASSERT_EQ(p.e.activeScene(), "GDPR");
    p.e.step(kFrame);
    strani();  // the uncovering fade of the consent screen, mid-way
    p.passa(2);
    EXPECT_EQ(p.e.find("TransizioneScompari"), nullptr);
    p.clic("Ok");
    strani();  // mid cover
    p.passa(2);
    EXPECT_EQ(p.e.activeScene(), "Menu");
}

TEST_P(TempiSchermateTest, ALeavingClickStillChangesTheScene) {
    alMenu();
    p.clic("Opzioni");
    // `clic` has already run one ordinary frame, so the odd ones arrive when the click has been
    // handled.
    strani();
    p.passa(2);
    EXPECT_EQ(p.e.activeScene(), "Opzioni");
    p.clic("Indietro");
    strani(1);
    p.passa(2);
    EXPECT_EQ(p.e.activeScene(), "Menu");
}

TEST_P(TempiSchermateTest, TheRatingPromptCanBeAnsweredAfterAnOddFrameMidSlide) {
    for (const char* risposta : {"No", "Voto"}) {
        SCOPED_TRACE(risposta);
        // Both rounds share one store, so the values are written again each time: the first answer
        // may have changed them.
        p.store.write(chiavi::partitem, 1);
        p.store.write(chiavi::vota, 0);
        alMenu();
        p.passa(0.2);  // the prompt has started down
        strani();
        p.passa(3);
        GameObject* v = oggetto("Vota");
        ASSERT_TRUE(v && v->activeInHierarchy());
        EXPECT_NEAR(v->position().y, p.e.screenHeight() / 2, 1) << "it rests in the middle";
        p.clic(risposta);
        strani(1);
        p.passa(3);
        EXPECT_TRUE(fuori(*v)) << "answered, it leaves the screen";
        EXPECT_EQ(p.e.find("Scurisci"), nullptr) << "the backdrop has faded away";
        // The click also proves that neither the panel nor the backdrop still covers the menu.
        p.clic("Gioca");
        p.passa(2);
        EXPECT_EQ(p.e.activeScene(), "Difficoltà");
    }
}

TEST_P(TempiSchermateTest, TheStatisticsPanelComesAndGoesAfterAnOddFrame) {
    alMenu();
    // Looked up before the panel is opened; the same pointer serves for the whole visit, since the
    // scene does not change.
    GameObject* s = oggetto("Statistiche");
    p.clic("Partite");
    strani();
    p.passa(3);
    ASSERT_FALSE(fuori(*s));
    p.clic("chiudi");
    strani();
    p.passa(3);
    EXPECT_TRUE(fuori(*s));
    EXPECT_EQ(p.e.find("Scurisci"), nullptr);
}

TEST_P(TempiSchermateTest, TheTableButtonsStillLeave) {
    p.tavolo(4, 5);
    p.passa(1);
    p.clic("Riprova");
    strani();
    p.passa(2);
    ASSERT_EQ(p.e.activeScene(), "Gioco");
    // The scene was already Gioco before the click, so its name alone proves nothing. The count
    // does: one for the first table, two after the retry.
    EXPECT_EQ(p.store.read(chiavi::partitem), 2) << "the retry started a second table";
    p.clic("Menu");
    strani();
    p.passa(2);
    EXPECT_EQ(p.e.activeScene(), "Menu");
}

// Each of the five tests above runs once for each length, fifteen in all.
INSTANTIATE_TEST_SUITE_P(Durate, TempiSchermateTest, ::testing::Values(0.0f, 1.0f, 10.0f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return std::string(i.param == 0   ? "ZeroFrames"
                                                : i.param == 1 ? "OneSecond"
                                                               : "TenSeconds");
                         });

}  // namespace
}  // namespace mz
