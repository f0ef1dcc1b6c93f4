/*
 * Plays through the menu as a user would, clicking buttons by name and letting game time pass,
 * then checks the scene, the sounds and the panels. Sounds are judged from the engine's recorded
 * events, which add up over the whole test, so later counts include earlier presses. Leaving the
 * menu takes one second behind a darkening cover, and objects carried between scenes must exist
 * once whatever the route. The later tests follow the dark backdrop shared by the statistics panel
 * and the rating prompt.
 */
#include <gtest/gtest.h>

#include "SchermateFixture.h"
#include "screens/Menu.h"
#include "screens/Statistiche.h"
#include "screens/scurisci.h"
#include "settings/Chiavi.h"
#include "table/Difficoltà.h"

namespace mz::test::screens {
namespace {

struct MenuTest : ScreensFixture {
    // Null when no active music object exists, so tests assert on it before using the result.
    AudioSource* music() {
        GameObject* o = engine.find("MusicaMenu(Clone)");
        return o ? o->get<AudioSource>() : nullptr;
    }
    // Clicks a leaving button and lets its one-second wait run out.
    void leaveBy(const std::string& button) {
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the
        // active scene afterwards. The click itself runs one frame, and 1.05 s more takes the
        // clock safely past the one-second wait.
        ASSERT_TRUE(clickButton(engine, button));
        seconds(1.05);
    }
};

TEST_F(MenuTest, FirstStartSetsSixtyFpsAndMakesTheClickObjectAndThePlayingMusicOnce) {
    toMenu();
    EXPECT_EQ(engine.targetFrameRate(), 60);
    EXPECT_EQ(countLive("Bottoni(Clone)"), 1);
    EXPECT_EQ(countLive("MusicaMenu(Clone)"), 1);
    ASSERT_NE(music(), nullptr);
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_TRUE(music()->loop);
    EXPECT_EQ(music()->clip, "musica_menu");
    EXPECT_EQ(engine.find("Bottoni(Clone)")->get<AudioSource>()->clip, "click");
    EXPECT_EQ(engine.find("Bottoni(Clone)")->position(), engine.find("Menu")->position());
}

TEST_F(MenuTest, WithMusicOffTheMusicObjectIsMadeButStaysSilent) {
    // The stored switch is inverted: 1 means off and 0 on. It is written before the menu loads, so
    // the music has no chance to start.
    store.write(chiavi::SwitchM, 1);
    toMenu();
    ASSERT_NE(music(), nullptr);
    EXPECT_FALSE(music()->isPlaying());
    // No play event at all shows that the music was never started, rather than started and stopped
    // again.
    EXPECT_EQ(countEvents("play", "MusicaMenu(Clone)"), 0);
}

// Whatever the way back to the menu, the carried objects exist exactly once.
TEST_F(MenuTest, ComingBackFromOptionsRulesAndDifficultyKeepsTheMusicGoingWithoutCopies) {
    toMenu();
    const struct {
        const char* button;
        const char* scene;
    } trips[] = {{"Opzioni", "Opzioni"}, {"Regole", "Regole"}, {"Gioca", "Difficoltà"}};
    for (const auto& t : trips) {
        leaveBy(t.button);
        ASSERT_EQ(engine.activeScene(), t.scene);
        EXPECT_EQ(countLive("Bottoni(Clone)"), 1) << t.scene;
        EXPECT_EQ(countLive("MusicaMenu(Clone)"), 1) << t.scene;
        leaveBy("Indietro");
        ASSERT_EQ(engine.activeScene(), "Menu");
        EXPECT_EQ(countLive("Bottoni(Clone)"), 1) << "back from " << t.scene;
        EXPECT_EQ(countLive("MusicaMenu(Clone)"), 1) << "back from " << t.scene;
    }
    EXPECT_EQ(countEvents("play", "MusicaMenu(Clone)"), 1) << "never restarted";
    EXPECT_EQ(countEvents("stop", "MusicaMenu(Clone)"), 0);
    EXPECT_TRUE(music()->isPlaying());
    // Three trips with one press out and one press on Indietro each make 6 clicks.
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 6) << "one click per leaving press";
}

TEST_F(MenuTest, ComingBackFromTheTableStartsTheMusicAfreshAndKeepsOneClickObject) {
    toMenu();
    leaveBy("Gioca");
    leaveBy("Gioca2");
    ASSERT_EQ(engine.activeScene(), "Gioco");
    // Unlike the other scenes, the table does not keep the music: its object is stopped and
    // removed, which is why a second play event is expected on return.
    EXPECT_EQ(countLive("MusicaMenu(Clone)"), 0);
    EXPECT_EQ(countEvents("stop", "MusicaMenu(Clone)"), 1);
    // The table's way back: its menu button removes the carrier, then loads the menu.
    engine.destroy(engine.find("Difficoltà"));
    engine.loadScene("Menu");
    // The requested load is given one frame to take effect before the scene is checked.
    frames(1);
    ASSERT_EQ(engine.activeScene(), "Menu");
    EXPECT_EQ(countLive("Bottoni(Clone)"), 1);
    EXPECT_EQ(countLive("MusicaMenu(Clone)"), 1);
    EXPECT_EQ(countEvents("play", "MusicaMenu(Clone)"), 2);
    EXPECT_TRUE(music()->isPlaying());
}

struct LeavingCase {
    const char* button;
    // Whether sound effects are on; the cover and the wait are the same either way.
    bool effects;
    const char* scene;  // nullptr: the app quits
};

struct MenuLeavingTest : MenuTest, ::testing::WithParamInterface<LeavingCase> {};

TEST_P(MenuLeavingTest, ClickIfEffectsOnCoverAndAFullSecondBeforeTheLoad) {
    const LeavingCase c = GetParam();
    store.write(chiavi::SwitchS, c.effects ? 0 : 1);
    toMenu();
    ASSERT_TRUE(clickButton(engine, c.button));
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), c.effects ? 1 : 0);
    // The cover is inactive until a leaving press, and find skips inactive objects, so finding it
    // means the fade has begun.
    EXPECT_TRUE(active("TransizioneAppari"));
    seconds(0.95);
    EXPECT_EQ(engine.activeScene(), "Menu");
    EXPECT_FALSE(engine.quitRequested());
    // The cover gains 2 per second with no upper limit, so after 0.95 s its alpha is near 1.9.
    EXPECT_GT(engine.find("TransizioneAppari")->get<UiImage>()->color.a, 1) << "opaque by now";
    seconds(0.1);
    if (c.scene) {
        EXPECT_EQ(engine.activeScene(), c.scene);
    } else {
        EXPECT_TRUE(engine.quitRequested());
        // One frame passes in toMenu and one in the click, then the full second: about 1.033 s,
        // give or take a frame and a half.
        EXPECT_NEAR(firstEvent("quit"), 1 + 2.0 / 60, 1.5 / 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Bottoni, MenuLeavingTest,
                         ::testing::Values(LeavingCase{"Gioca", true, "Difficoltà"},
                                           LeavingCase{"Gioca", false, "Difficoltà"},
                                           LeavingCase{"Opzioni", true, "Opzioni"},
                                           LeavingCase{"Opzioni", false, "Opzioni"},
                                           LeavingCase{"Regole", true, "Regole"},
                                           LeavingCase{"Regole", false, "Regole"},
                                           LeavingCase{"Esci", true, nullptr},
                                           LeavingCase{"Esci", false, nullptr}));

TEST_F(MenuTest, StatisticsOpenOverTheBackdropAgainChangesNothingAndCloseSlidesBack) {
    toMenu();
    GameObject* panel = engine.find("Statistiche");
    auto* stats = panel->get<Statistiche>();
    const Vec3 rest = panel->position();
    EXPECT_LT(rest.y + 0.25f * engine.screenHeight(), 0) << "rests below the screen";

    ASSERT_TRUE(clickButton(engine, "Partite"));
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 1);
    // The press only sets the target, half of the 960 screen height; the panel glides there over
    // the following frames.
    EXPECT_FLOAT_EQ(stats->posizione.y, 480);
    // The pointer is kept for the end of the test, because find no longer returns the backdrop
    // once it has switched itself off.
    GameObject* fondo = engine.find("Scurisci");
    ASSERT_NE(fondo, nullptr);
    EXPECT_TRUE(fondo->get<scurisci>()->attiva);
    // Long enough for the backdrop's first one-second delay and its darkening, and for the panel
    // to come within 1 unit of its target.
    seconds(3);
    EXPECT_NEAR(panel->position().y, 480, 1);
    EXPECT_FLOAT_EQ(panel->position().x, rest.x);
    EXPECT_GT(fondo->get<UiImage>()->color.a, 0.6f);
    // The backdrop now takes presses meant for the menu's own buttons...
    EXPECT_NE(engine.uiAt({engine.find("Esci")->position().x, engine.find("Esci")->position().y}),
              engine.find("Esci"));
    // ...so a second opening can only come from the handler itself: it clicks, nothing moves.
    const Vec3 before = panel->position();
    engine.find("Menu")->get<Menu>()->Partite();
    frames(1);
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 2);
    // The panel approaches its target ever more slowly and may still creep a little in one frame,
    // hence a small tolerance instead of equality.
    EXPECT_NEAR(panel->position().y, before.y, 0.05f);

    ASSERT_TRUE(clickButton(engine, "chiudi"));
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 3);
    EXPECT_FALSE(fondo->get<scurisci>()->attiva);
    seconds(3);
    EXPECT_NEAR(panel->position().y, rest.y, 1);
    EXPECT_FALSE(fondo->activeSelf()) << "the backdrop cleared and switched itself off";
    ASSERT_TRUE(clickButton(engine, "Partite")) << "the menu takes presses again";
}

// The backdrop cleared by one panel's answer, at 30 frames a second, then shown again by the
// statistics panel at 60: the menu must stay dark and unpressable under the panel.
struct ReopenCase {
    const char* closedBy;  // the button whose answer cleared the backdrop
    std::int32_t partite;  // games started so far (the rating prompt needs one)
};
struct MenuReopenTest : MenuTest, ::testing::WithParamInterface<ReopenCase> {};

TEST_P(MenuReopenTest, TheStatisticsPanelOpenedAfterTheBackdropClearedDarkensTheMenuAgain) {
    const ReopenCase c = GetParam();
    store.write(chiavi::partitef, c.partite);
    toMenu();
    seconds(1.5);
    // With no games started, the statistics panel has to be opened by hand to bring up the
    // backdrop; with one, the rating prompt does it unasked.
    if (c.partite == 0) {
        ASSERT_TRUE(clickButton(engine, "Partite"));
        seconds(3);
    }
    ASSERT_TRUE(clickButton(engine, c.closedBy));
    // The longer frames make the last clearing step overshoot 0 by more than one 1/60 showing step
    // can win back, the combination this test is about.
    seconds(2, 1.0f / 30);
    GameObject* fondo = engine.find("Scurisci");
    ASSERT_EQ(fondo, nullptr) << "the backdrop cleared and switched itself off";
    // Returns to 60 frames a second before the panel is opened again.
    frames(1);
    ASSERT_TRUE(clickButton(engine, "Partite"));
    seconds(3);
    fondo = engine.find("Scurisci");
    ASSERT_NE(fondo, nullptr) << "the backdrop stayed away";
    EXPECT_GT(fondo->get<UiImage>()->color.a, 0.6f);
    // clickButton sends no press when something covers the button, so this call cannot itself
    // start the app's exit.
    EXPECT_FALSE(clickButton(engine, "Esci")) << "the menu's buttons lie under the backdrop";
    EXPECT_EQ(engine.activeScene(), "Menu");
    EXPECT_FALSE(engine.quitRequested());
}

// Each button belongs to its count: chiudi closes the panel opened at 0 games, No answers the
// prompt that appears at 1.
INSTANTIATE_TEST_SUITE_P(Pannelli, MenuReopenTest,
                         ::testing::Values(ReopenCase{"chiudi", 0}, ReopenCase{"No", 1}));

}  // namespace
}  // namespace mz::test::screens
