/*
 * Drives the splash and consent scenes by advancing simulated time and reading back the active
 * scene, stored values and logged events. The splash cases start with the consent key at 0 and
 * flip host.online to steer between opening "GDPR" and quitting. The consent cases press buttons
 * and look at what reaches the store. The last test joins both halves by keeping one store across
 * two engines, so consent saved in the first run decides the second.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SchermateFixture.h"
#include "screens/GDPR.h"
#include "screens/Indirizzi.h"
#include "screens/SplashScreen.h"
#include "settings/Chiavi.h"

namespace mz::test::screens {
namespace {

struct SplashTest : ScreensFixture {
    SplashTest() {
        store.write(chiavi::GDPR, 0);
        engine.loadSceneNow("Splash");
    }
    bool notice() const { return engine.find("Testo") != nullptr; }
};

TEST_F(SplashTest, OnlineItShowsFourSecondsFadesForOneAndOpensTheConsentScreen) {
    seconds(4.0);
    EXPECT_EQ(engine.activeScene(), "Splash");
    EXPECT_FALSE(notice());
    seconds(0.5);
    EXPECT_EQ(engine.activeScene(), "Splash");
    // At 4.5 s the one-second fade stands at (4.5 - 4) / 1 = 0.5.
    const float a = behaviour<SplashScreen>("SplashScreen")->object().get<UiImage>()->color.a;
    EXPECT_NEAR(a, 0.5f, 0.03f) << "half way through the fade";
    seconds(0.45);
    EXPECT_EQ(engine.activeScene(), "Splash");
    seconds(0.1);
    EXPECT_EQ(engine.activeScene(), "GDPR");
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(SplashTest, OfflineTheNoticeShowsAtOnceAndTheAppQuitsJustAfterFourSeconds) {
    host.online = false;
    frames(1);
    EXPECT_TRUE(notice());
    seconds(3.95);
    EXPECT_FALSE(engine.quitRequested());
    seconds(0.1);
    ASSERT_TRUE(engine.quitRequested());
    const double at = firstEvent("quit");
    EXPECT_GT(at, 4.0);
    EXPECT_LT(at, 4.0 + 2.5 / 60) << "one frame after the countdown ran out";
    EXPECT_EQ(engine.activeScene(), "Splash");
}

TEST_F(SplashTest, OfflineTheNoticeBlinksBetweenTransparentAndHalfOpaqueUntilTheQuit) {
    host.online = false;
    frames(1);
    ASSERT_TRUE(notice());
    auto alpha = [&] { return engine.find("Testo")->get<UiText>()->color.a; };
    seconds(0.45);
    EXPECT_FLOAT_EQ(alpha(), 1) << "readable in full for its first half second";
    // Then it falls to nothing and blinks up to half opacity and back while the countdown runs.
    float lo = 1, hiAfterLo = 0;
    while (!engine.quitRequested()) {
        frames(1);
        lo = std::min(lo, alpha());
        // The peak counts only once alpha has dropped below 0.05; otherwise the opening alpha of 1
        // would win and hide the 0.5 of the later blinks.
        if (lo < 0.05f) hiAfterLo = std::max(hiAfterLo, alpha());
    }
    EXPECT_LT(lo, 0.05f);
    EXPECT_NEAR(hiAfterLo, 0.5f, 0.03f);
}

TEST_F(SplashTest, ConnectionBackAfterTwoSecondsHidesTheNoticeAndGoesOnAsUsual) {
    host.online = false;
    seconds(2);
    EXPECT_TRUE(notice());
    host.online = true;
    frames(1);
    EXPECT_FALSE(notice());
    // The outage does not restart the timing: 2 s offline plus 3.1 s online passes the usual 5 s,
    // while a restart would still be on the splash here.
    seconds(3.1);
    EXPECT_EQ(engine.activeScene(), "GDPR");
    EXPECT_FALSE(engine.quitRequested());
}

// The four seconds are already spent when the connection drops at 4.5 s, so the quit comes within
// two frames and not after a new countdown. The extra second runs past the 5 s mark at which the
// consent scene normally opens.
TEST_F(SplashTest, ConnectionLostDuringTheFadeQuits) {
    seconds(4.5);
    host.online = false;
    frames(2);
    EXPECT_TRUE(engine.quitRequested());
    seconds(1);
    EXPECT_EQ(engine.activeScene(), "Splash") << "a quitting app does not go on to the consent";
}

struct GdprTest : ScreensFixture {};

TEST_F(GdprTest, OkRemembersTheConsentCoversTheScreenAndOpensTheMenuASecondLaterWithoutAClick) {
    engine.loadSceneNow("GDPR");
    frames(40);  // the uncovering fade is over
    ASSERT_TRUE(clickButton(engine, "Ok"));
    EXPECT_EQ(store.read(chiavi::GDPR), 1);
    EXPECT_TRUE(active("TransizioneAppari"));
    EXPECT_EQ(engine.uiAt({10, 10}), engine.find("TransizioneAppari")) << "the cover takes presses";
    seconds(0.95);
    EXPECT_EQ(engine.activeScene(), "GDPR");
    seconds(0.1);
    EXPECT_EQ(engine.activeScene(), "Menu");
    EXPECT_EQ(countEvents("play", "Bottoni(Clone)"), 0);
}

TEST_F(GdprTest, GivenOnceTheConsentSceneHandsOverToTheMenuAtItsCreation) {
    store.write(chiavi::GDPR, 1);
    engine.loadSceneNow("GDPR");
    // No frame has run: no cover, no wait.
    EXPECT_EQ(engine.activeScene(), "Menu");
    EXPECT_EQ(engine.gameTime(), 0);
}

TEST_F(GdprTest, DetailsOpensThePrivacyPageEachTimeAndAnswersNothing) {
    engine.loadSceneNow("GDPR");
    frames(40);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(clickButton(engine, "Dettagli"));
    EXPECT_EQ(countEvents("open", indirizzoPrivacy()), 3);
    // rfind from position 0 can match only at index 0, so this is a prefix test.
    EXPECT_EQ(std::string(indirizzoPrivacy()).rfind("https://", 0), 0u);
    seconds(2);
    EXPECT_EQ(engine.activeScene(), "GDPR");
    EXPECT_EQ(store.read(chiavi::GDPR), 0);
    // A missing key also reads as 0, so only the entries can tell an unanswered screen from a
    // stored 0.
    EXPECT_EQ(store.entries().count(chiavi::GDPR), 0u) << "no key written";
}

// Two launches of the app on the same store.
TEST(AvvioTest, FirstLaunchAsksForConsentAndTheNextGoesFromTheSplashStraightToTheMenu) {
    // The store outlives the loop body while host, audio and engine are rebuilt per launch, so the
    // saved consent is what passes between them.
    MemoryStore store;
    for (int launch = 0; launch < 2; ++launch) {
        HeadlessHost host;
        HeadlessAudio audio;
        Engine e(host, audio, store);
        registraSchermate(e);
        e.loadSceneNow("Splash");
        // 360 steps of 1/60 s make 6 s, past the 5 s splash; the 70 steps after Ok make about 1.17
        // s, past its one-second wait.
        for (int i = 0; i < 60 * 6; ++i) e.step(1.0f / 60);
        if (launch == 0) {
            ASSERT_EQ(e.activeScene(), "GDPR");
            ASSERT_TRUE(clickButton(e, "Ok"));
            for (int i = 0; i < 70; ++i) e.step(1.0f / 60);
        }
        EXPECT_EQ(e.activeScene(), "Menu") << "launch " << launch;
    }
}

}  // namespace
}  // namespace mz::test::screens
