/*
 * Drives the difficulty and options screens through real button presses and checks what a player
 * would notice: the active scene, sounds, ticks, knob positions and stored settings. Each fixture
 * starts from the menu and steps the engine past the one-second wait that follows a scene-changing
 * press. Tests then compare the event log, live objects and store before and after further
 * presses. Sounds are compared as counts because the presses that reach a screen have already
 * added to the log.
 */
#include <gtest/gtest.h>

#include "SchermateFixture.h"
#include "screens/GestoreDifficolta.h"
#include "screens/OpzioniRegole.h"
#include "screens/SwitchM.h"
#include "screens/SwitchS.h"
#include "settings/Chiavi.h"
#include "table/Difficolta.h"

namespace mz::test::screens {
namespace {

struct SchermataDifficoltaTest : ScreensFixture {
    SchermataDifficoltaTest() {
        toMenu();
        ASSERT_CLICK("Gioca");
        seconds(1.05);
    }
    // A void method because gtest's ASSERT macros return from the enclosing function, which a
    // constructor does not allow. A failure therefore leaves only this helper, and the caller
    // carries on.
    void ASSERT_CLICK(const char* b) { ASSERT_TRUE(clickButton(engine, b)); }
    // Looked up anew at each call, so after a scene change it reports the carrier that is live
    // then, not a stale pointer.
    Difficoltà* carrier() { return behaviour<Difficoltà>("Difficoltà"); }
};

// One button of the screen and the value its press must leave in the carrier.
struct DifficultyCase {
    const char* button;
    std::int32_t giri;
};
// The parameter interface is mixed in separately because the fixture already brings in gtest's
// Test; TestWithParam would add a second copy of that base.
struct SchermataDifficoltaBottoniTest : SchermataDifficoltaTest,
                                        ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(SchermataDifficoltaBottoniTest,
       OpensTheTableASecondLaterWithTheCarrierAndWithoutTheMenuMusic) {
    const DifficultyCase c = GetParam();
    ASSERT_EQ(engine.activeScene(), "Difficoltà");
    const int clicks = countEvents("play", "Bottoni(Clone)");
    ASSERT_CLICK(c.button);
    EXPECT_EQ(carrier()->giri, c.giri);
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clicks + 1);
    EXPECT_TRUE(active("TransizioneAppari"));
    // 0.95 and then 0.1 more seconds bracket the one-second wait: no load just before it ends,
    // exactly one just after.
    seconds(0.95);
    EXPECT_EQ(tableLoads, 0);
    EXPECT_TRUE(active("MusicaMenu(Clone)"));
    seconds(0.1);
    ASSERT_EQ(engine.activeScene(), "Gioco");
    EXPECT_EQ(tableLoads, 1);
    ASSERT_NE(carrier(), nullptr) << "the carrier came along";
    EXPECT_EQ(carrier()->giri, c.giri);
    // One live carrier means the load neither lost it nor left a duplicate beside it.
    EXPECT_EQ(countLive("Difficoltà"), 1);
    EXPECT_EQ(countLive("Bottoni(Clone)"), 1);
    EXPECT_EQ(countLive("MusicaMenu(Clone)"), 0);
    EXPECT_EQ(countEvents("stop", "MusicaMenu(Clone)"), 1);
}

INSTANTIATE_TEST_SUITE_P(Livelli, SchermataDifficoltaBottoniTest,
                         ::testing::Values(DifficultyCase{"Gioca1", 2}, DifficultyCase{"Gioca2", 4},
                                           DifficultyCase{"Gioca3", 6}));

TEST_F(SchermataDifficoltaTest, ALaterPressDuringTheWaitDecidesTheValueAndTheTableLoadsOnce) {
    auto* g = behaviour<GestoreDifficoltà>("GestoreDifficoltà");
    g->Gioca1();
    seconds(0.5);
    g->Gioca3();  // the cover would swallow a real press; the handler itself does not refuse it
    // 1.05 seconds after the first press but only 0.55 after the second, so the table opens on the
    // first wait while the value is that of the later press.
    seconds(0.55);
    ASSERT_EQ(engine.activeScene(), "Gioco");
    EXPECT_EQ(carrier()->giri, 6);
    // Runs past the moment the second wait would have ended, 1.5 seconds after the first press, to
    // show that it loads nothing.
    seconds(1);
    EXPECT_EQ(tableLoads, 1) << "the second wait ended with the old scene";
}

TEST_F(SchermataDifficoltaTest, IndietroReturnsToTheMenuWithTheMusicStillPlaying) {
    ASSERT_CLICK("Indietro");
    seconds(1.05);
    ASSERT_EQ(engine.activeScene(), "Menu");
    EXPECT_EQ(countLive("Difficoltà"), 0);
    EXPECT_EQ(countEvents("stop", "MusicaMenu(Clone)"), 0);
    // Still the single start from the first visit to the menu: coming back neither stops the music
    // nor starts it again.
    EXPECT_EQ(countEvents("play", "MusicaMenu(Clone)"), 1);
    ASSERT_CLICK("Gioca");
    seconds(1.05);
    EXPECT_EQ(carrier()->giri, 0) << "a new carrier, the old choice is gone";
}

TEST_F(SchermataDifficoltaTest, WithEffectsOffTheButtonsAreSilentAndEverythingElseHappens) {
    // A stored 1 means effects are off. It is written with the screen already open, so the next
    // press has to respect it.
    store.write(chiavi::SwitchS, 1);
    const int clicks = countEvents("play", "Bottoni(Clone)");
    ASSERT_CLICK("Gioca1");
    seconds(0.95);
    EXPECT_EQ(engine.activeScene(), "Difficoltà");
    seconds(0.1);
    EXPECT_EQ(engine.activeScene(), "Gioco");
    EXPECT_EQ(carrier()->giri, 2);
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clicks);
}

struct OpzioniTest : ScreensFixture {
    void open() {
        toMenu();
        ASSERT_TRUE(clickButton(engine, "Opzioni"));
        seconds(1.05);
        ASSERT_EQ(engine.activeScene(), "Opzioni");
    }
    std::vector<bool> ticks() {
        auto* o = behaviour<OpzioniRegole>("OpzioniRegole");
        // Reads the ticks through their pointers, so it may be called only where they exist; on
        // the rules screen they are null.
        return {o->spunta1->enabled, o->spunta2->enabled, o->spunta3->enabled};
    }
    GameObject* knob(const char* sw) { return engine.find(sw)->child(2); }
};

using Ticks = std::vector<bool>;

TEST_F(OpzioniTest, TheTickOfTheStoredStyleShowsWhenTheScreenOpens) {
    const struct {
        std::int32_t mazzo;
        Ticks ticks;
    } cases[] = {{0, {true, false, false}},
                 {1, {false, true, false}},
                 {2, {false, false, true}},
                 {7, {false, false, true}}};
    for (const auto& c : cases) {
        store.write(chiavi::Mazzo, c.mazzo);
        // Loaded after the write, because the tick is set as the screen opens. The last case, 7,
        // shows that a value beyond the three styles gets the third tick.
        engine.loadSceneNow("Opzioni");
        EXPECT_EQ(ticks(), c.ticks) << "Mazzo " << c.mazzo;
    }
    // The rules screen shares the behaviour but has no ticks to set.
    engine.loadSceneNow("Regole");
    EXPECT_EQ(behaviour<OpzioniRegole>("OpzioniRegole")->spunta1, nullptr);
}

TEST_F(OpzioniTest, StyleButtonsClickTickThemselvesAndStoreTheStyle) {
    open();
    const struct {
        const char* button;
        Ticks ticks;
        std::int32_t mazzo;
    } cases[] = {{"lombarde", {false, true, false}, 1},
                 {"siciliane", {false, false, true}, 2},
                 {"siciliane", {false, false, true}, 2},
                 {"napoletane", {true, false, false}, 0}};
    int clicks = countEvents("play", "Bottoni(Clone)");
    for (const auto& c : cases) {
        ASSERT_TRUE(clickButton(engine, c.button));
        EXPECT_EQ(ticks(), c.ticks) << c.button;
        EXPECT_EQ(store.read(chiavi::Mazzo), c.mazzo) << c.button;
        EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), ++clicks) << c.button;
    }
}

TEST_F(OpzioniTest, TheMusicSwitchStopsAndRestartsTheMenuMusicAndItsKnobSlidesBothWays) {
    open();
    GameObject* k = knob("CambiaM");
    auto* sw = engine.find("CambiaM")->get<SwitchM>();
    EXPECT_NEAR(sw->ombraMsi.x, 400, 1e-3) << "on a 540-pixel screen";
    EXPECT_NEAR(sw->ombraMno.x, 300, 1e-3) << "a quarter of its x to the left";
    EXPECT_EQ(sw->ombraMno.y, sw->ombraMsi.y);
    // A copy taken before the first press, kept to check that the knob returns to where it began.
    const Vec3 on = k->position();

    ASSERT_TRUE(clickButton(engine, "CambiaM"));
    EXPECT_EQ(store.read(chiavi::SwitchM), 1);
    EXPECT_EQ(sw->switchM, 1);
    EXPECT_FALSE(engine.find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_EQ(countEvents("stop", "MusicaMenu(Clone)"), 1);
    // A tenth of the remaining way per frame, whatever the frame's duration: the click's own
    // frame took it to 390, a long frame then only to 381.
    EXPECT_NEAR(k->position().x, 390, 1e-2);
    frames(1, 0.5f);
    EXPECT_NEAR(k->position().x, 381, 1e-2);
    // With a tenth of the way covered per frame, the 81 pixels left shrink to 81 × 0.9^120, about
    // 0.0003, well inside the tolerance.
    frames(120);
    EXPECT_NEAR(k->position().x, 300, 1e-2);

    ASSERT_TRUE(clickButton(engine, "CambiaM"));
    EXPECT_EQ(store.read(chiavi::SwitchM), 0);
    EXPECT_TRUE(engine.find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying());
    EXPECT_EQ(countEvents("play", "MusicaMenu(Clone)"), 2) << "started again from its beginning";
    frames(120);
    EXPECT_NEAR(k->position().x, on.x, 1e-2);
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 3) << "the menu's press and two switches";
}

TEST_F(OpzioniTest, WithASwitchOffItsKnobIsAtTheOffPlaceFromTheFirstFrame) {
    store.write(chiavi::SwitchM, 1);
    store.write(chiavi::SwitchS, 1);
    open();
    // A knob sliding from 400 would cover only a tenth of the way in its first frame, so this
    // tight tolerance tells being placed there from still moving there.
    EXPECT_NEAR(knob("CambiaM")->position().x, 300, 1e-3);
    EXPECT_NEAR(knob("CambiaS")->position().x, 300, 1e-3);
    EXPECT_EQ(engine.find("CambiaS")->get<SwitchS>()->ombraSsi.x,
              engine.find("CambiaM")->get<SwitchM>()->ombraMsi.x);
}

// The click follows the setting as it stood before the press: switching off is still heard,
// switching on is not.
TEST_F(OpzioniTest, SwitchingEffectsOffClicksAndSwitchingThemOnIsSilent) {
    open();
    const int clicks = countEvents("play", "Bottoni(Clone)");
    auto* sw = engine.find("CambiaS")->get<SwitchS>();
    ASSERT_TRUE(clickButton(engine, "CambiaS"));
    EXPECT_EQ(store.read(chiavi::SwitchS), 1);
    EXPECT_EQ(sw->switchS, 1);
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clicks + 1);
    frames(120);
    EXPECT_NEAR(knob("CambiaS")->position().x, 300, 1e-2);
    ASSERT_TRUE(clickButton(engine, "lombarde"));
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clicks + 1) << "effects are off";
    ASSERT_TRUE(clickButton(engine, "CambiaS"));
    EXPECT_EQ(store.read(chiavi::SwitchS), 0);
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clicks + 1);
    EXPECT_TRUE(engine.find("MusicaMenu(Clone)")->get<AudioSource>()->isPlaying())
        << "effects do not touch the music";
}

TEST_F(OpzioniTest, BackWithEffectsOffIsSilentAndStillWaitsTheFullSecond) {
    open();
    // Written only after opening, so the presses that lead here sound as usual and the count below
    // starts after them.
    store.write(chiavi::SwitchS, 1);
    const int clicks = countEvents("play", "Bottoni(Clone)");
    ASSERT_TRUE(clickButton(engine, "Indietro"));
    // The same bracket around one second as with sound on, showing that the wait does not depend
    // on the click being played.
    seconds(0.95);
    EXPECT_EQ(engine.activeScene(), "Opzioni");
    seconds(0.1);
    EXPECT_EQ(engine.activeScene(), "Menu");
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), clicks);
}

}  // namespace
}  // namespace mz::test::screens
