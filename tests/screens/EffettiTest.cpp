/*
 * Tests the small visual effects one at a time: covers that fade in or out, the darkening
 * backdrop, the scale pulse, the blinking graphic and the victory banner. Each test builds a scene
 * of its own through scena(), keeps pointers to the objects it made, and advances time with
 * frames() or seconds() before reading alpha, scale or position. Time moves only through those
 * calls, so the expected values follow from rate times elapsed time, with a tolerance of about one
 * frame's step where an effect may overshoot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SchermateFixture.h"
#include "screens/SplashVittoria.h"
#include "screens/TransizioneAppari.h"
#include "screens/TransizioneScompari.h"
#include "screens/lampeggioAlfa.h"
#include "screens/scurisci.h"
#include "table/LampeggiaScala.h"

namespace mz::test::screens {
namespace {

struct EffettiTest : SchermateFixture {
    // Builds a one-off scene with whatever `build` puts in it, and loads it.
    template <class F>
    void scena(F build) {
        // The builder is copied into the engine, but what it captured by reference is not, so
        // "Prova" must not be loaded again once the test's locals are gone. Tests use the pointers
        // it fills as soon as scena() returns.
        engine.registerScene("Prova", [build](Engine& e) { build(e); });
        engine.loadSceneNow("Prova");
    }
    // Makes a black 540x960 picture centred at (270, 480). The active state is set before the
    // caller adds its effect, so an effect on an inactive picture has had no frame to run in.
    static GameObject* immagine(Engine& e, const char* name, float alpha, bool active) {
        GameObject* o = e.create(name);
        auto* img = o->add<UiImage>(Picture{"copertura"}, Vec2{540, 960});
        img->color = {0, 0, 0, alpha};
        o->setPosition({270, 480, 0});
        o->setActive(active);
        return o;
    }
};

TEST_F(EffettiTest, TheFadeInCoverWaitsInactiveThenTurnsOpaqueInHalfASecondAndKeepsClimbing) {
    GameObject* cover = nullptr;
    scena([&](Engine& e) {
        cover = immagine(e, "Copertura", 0, false);
        cover->add<TransizioneAppari>();
    });
    auto alpha = [&] { return cover->get<UiImage>()->color.a; };
    frames(30);
    EXPECT_FLOAT_EQ(alpha(), 0) << "an inactive cover must not darken";

    cover->setActive(true);
    // The alpha rises by 2 per second: 0.25 s gives 0.5, another 0.25 s gives 1, and the further
    // 0.5 s below gives 2.
    seconds(0.25);
    EXPECT_NEAR(alpha(), 0.5f, 1e-4);
    seconds(0.25);
    EXPECT_NEAR(alpha(), 1.0f, 1e-4);
    seconds(0.5);
    EXPECT_NEAR(alpha(), 2.0f, 1e-4) << "no upper bound: it keeps rising until the scene ends";
    EXPECT_EQ(cover->get<UiImage>()->color.r, 0) << "colour channels stay as they were";
}

TEST_F(EffettiTest, TheFadeOutCoverUncoversInHalfASecondAndRemovesItself) {
    // No pointer is kept here, because the object removes itself; it is looked up by name before
    // each check. At 2 per second the alpha reaches 0 at 0.5 s, between the checks at 0.45 s and
    // 0.55 s.
    scena([&](Engine& e) { immagine(e, "Scopri", 1, true)->add<TransizioneScompari>(); });
    seconds(0.25);
    ASSERT_NE(engine.find("Scopri"), nullptr);
    EXPECT_NEAR(engine.find("Scopri")->get<UiImage>()->color.a, 0.5f, 1e-4);
    seconds(0.2);
    EXPECT_NE(engine.find("Scopri"), nullptr);
    seconds(0.1);
    EXPECT_EQ(engine.find("Scopri"), nullptr);
    EXPECT_EQ(countLive("Scopri"), 0) << "removed for good, not just hidden";
}

// Adds a backdrop that is already loaded but inactive when a test begins, so the test decides when
// its first showing starts.
struct ScurisciTest : EffettiTest {
    GameObject* fondo = nullptr;
    scurisci* s = nullptr;
    ScurisciTest() {
        scena([&](Engine& e) {
            fondo = immagine(e, "Scurisci", 0, false);
            s = fondo->add<scurisci>();
        });
    }
    float alpha() const { return fondo->get<UiImage>()->color.a; }
    // Both switches are needed: the object must be active for its effect to run, and `attiva`
    // makes it darken instead of clearing. After a clearing the object is inactive again, so every
    // new showing has to go through here.
    void mostra() {
        fondo->setActive(true);
        s->attiva = true;
    }
};

TEST_F(ScurisciTest, FirstShowingWaitsASecondThenDarkensToAboutSeventyPercentAndHolds) {
    frames(120);  // an inactive backdrop does not count down its delay
    EXPECT_FLOAT_EQ(s->tempo, 1);
    mostra();
    seconds(0.99);
    EXPECT_FLOAT_EQ(alpha(), 0) << "the first second does nothing";
    EXPECT_TRUE(fondo->activeSelf()) << "the delay returns before the deactivation check";
    // This ends at about 1.19 s, so some 0.19 s of darkening at 2 per second gives roughly 0.38.
    seconds(0.2);
    EXPECT_GT(alpha(), 0.2f);
    seconds(1);
    EXPECT_GE(alpha(), 0.7f);
    EXPECT_LT(alpha(), 0.7f + 2.0f / 60 + 1e-4) << "stops within one step of 0.7";
    const float held = alpha();
    seconds(1);
    EXPECT_FLOAT_EQ(alpha(), held);
}

TEST_F(ScurisciTest, ClearingFadesOutAndDeactivatesThenALaterShowingDarkensAtOnce) {
    mostra();
    seconds(2);
    s->attiva = false;
    // From 0.70 to 0.73, 0.2 s at 2 per second takes off 0.4 and leaves about 0.3; the next 0.3 s
    // is more than enough to reach 0.
    seconds(0.2);
    EXPECT_LT(alpha(), 0.4f);
    EXPECT_TRUE(fondo->activeSelf());
    seconds(0.3);
    EXPECT_LE(alpha(), 0);
    EXPECT_FALSE(fondo->activeSelf()) << "a transparent backdrop switches itself off";

    mostra();
    frames(1);
    EXPECT_GT(alpha(), 0) << "the delay was spent by the first showing";
}

TEST_F(ScurisciTest, ItIsStillOnlyOnceDarkAndMeantToStay) {
    mostra();
    frames(1);
    EXPECT_FALSE(s->still()) << "its first second counts down";
    seconds(1.1);
    EXPECT_FALSE(s->still()) << "darkening";
    seconds(1);
    EXPECT_TRUE(s->still());
    // No frame runs before the next check: still() has to answer from the flag at once, while the
    // alpha is still dark.
    s->attiva = false;
    EXPECT_FALSE(s->still()) << "cleared, it fades out";
}

// Cleared at one frame length and shown again at another, the backdrop must darken every time:
// the clearing's last step overshoots 0, and a showing frame too short to climb back over it
// would switch the backdrop straight off again.
struct FrameLengths {
    float clearing, showing;
};
struct ScurisciFrameTest : ScurisciTest, ::testing::WithParamInterface<FrameLengths> {};

TEST_P(ScurisciFrameTest, ShownAgainAfterClearingItDarkensAtOnceWhateverTheFrameLengths) {
    const FrameLengths f = GetParam();
    mostra();
    seconds(2);
    s->attiva = false;
    // The bound turns a backdrop that never switches off into a failed assertion instead of an
    // endless loop; at 1/144 s a clearing needs only some fifty frames.
    for (int i = 0; i < 10000 && fondo->activeSelf(); ++i) frames(1, f.clearing);
    ASSERT_FALSE(fondo->activeSelf());
    // The comparison is exact because a leftover below 0 matters. With 1/3 s frames each step
    // takes about 0.67, so the second one would end near -0.6, and a showing frame of 1/60 s adds
    // only 0.033.
    EXPECT_EQ(alpha(), 0) << "cleared, it rests fully transparent";

    mostra();
    for (int i = 0; i < 3; ++i) {
        frames(1, f.showing);
        ASSERT_TRUE(fondo->activeSelf()) << "switched itself off in showing frame " << i + 1;
        // The alpha grows by 2 per second from exactly 0: frames of 1/30 s give 0.067, 0.133 and
        // 0.2, all short of the 0.7 limit. With a zero-length frame it stays at 0, yet the
        // backdrop must remain active.
        EXPECT_NEAR(alpha(), 2 * f.showing * static_cast<float>(i + 1), 1e-5);
    }
    // Zero-length frames would never add up to a second, so that case goes on at 1/60 s.
    seconds(1, f.showing > 0 ? f.showing : 1.0f / 60);
    EXPECT_GE(alpha(), 0.7f);
}

INSTANTIATE_TEST_SUITE_P(
    Coppie, ScurisciFrameTest,
    ::testing::Values(FrameLengths{1.0f / 30, 1.0f / 60}, FrameLengths{1.0f / 60, 1.0f / 60},
                      FrameLengths{1.0f / 60, 1.0f / 30}, FrameLengths{0.1f, 1.0f / 144},
                      FrameLengths{1.0f / 3, 1.0f / 60}, FrameLengths{1.0f / 144, 1.0f / 240},
                      // A zero-length frame (scripts allow them) first.
                      FrameLengths{1.0f / 60, 0}),
    [](const ::testing::TestParamInfo<FrameLengths>& i) {
        // Frame lengths in tenths of a millisecond.
        auto decimi = [](float dt) { return std::to_string(std::lround(dt * 1e4)); };
        // Whole numbers keep the name valid, since a test name may not hold a decimal point: 1/30
        // and 1/60 give "sgombra333mostra167".
        return "sgombra" + decimi(i.param.clearing) + "mostra" + decimi(i.param.showing);
    });

// Each pulse step adds the next term of the sine series to the scale.
TEST_F(EffettiTest, ThePulseFollowsItsSineSeriesAtMostOneStepPerFrame) {
    GameObject* b = nullptr;
    Lampeggia* l = nullptr;
    scena([&](Engine& e) {
        b = e.create("Riprova");
        b->setLocalScale({0.8f, 0.6f, 0.5f});
        l = b->add<Lampeggia>();
        l->enabled = false;
    });
    frames(10);
    EXPECT_EQ(b->localScale(), Vec3(0.8f, 0.6f, 0.5f)) << "disabled, it does nothing";

    l->enabled = true;
    frames(1);  // its start frame also updates: timer 0.025 -> 0.0083
    EXPECT_FLOAT_EQ(l->angolo, 0);
    // At 60 fps a step falls on every second frame.
    frames(1);
    // The second frame takes the timer from 0.0083 to below 0. That triggers one step, angolo 0 ->
    // 0.25, and the timer goes back to a full 0.025 without carrying the overrun.
    EXPECT_FLOAT_EQ(l->angolo, 0.25f);
    EXPECT_FLOAT_EQ(l->timer, 0.025f);
    EXPECT_NEAR(b->localScale().x, 0.8f + std::sin(0.25f) / 50, 1e-6);

    // A long frame still takes a single step.
    frames(3, 0.5f);
    EXPECT_FLOAT_EQ(l->angolo, 1.0f);

    float expectedX = 0.8f, expectedY = 0.6f, lo = 1e9f, hi = -1e9f;
    // Catches the expected scale up with the four steps taken so far, at angles 0.25, 0.5, 0.75
    // and 1.
    for (int k = 1; k <= 4; ++k) {
        expectedX += std::sin(0.25f * k) / 50;
        expectedY += std::sin(0.25f * k) / 50;
    }
    for (int i = 0; i < 200; ++i) {
        // Two frames make exactly one step, because the last long frame left the timer full. The
        // step adds the sine of the new angle, so angolo is read afterwards.
        frames(2);
        const float a = l->angolo;
        expectedX += std::sin(a) / 50;
        expectedY += std::sin(a) / 50;
        lo = std::min(lo, b->localScale().x - 0.8f);
        hi = std::max(hi, b->localScale().x - 0.8f);
    }
    EXPECT_NEAR(b->localScale().x, expectedX, 1e-4);
    EXPECT_NEAR(b->localScale().y, expectedY, 1e-4);
    EXPECT_FLOAT_EQ(b->localScale().z, 0.5f) << "z is left alone";
    // The running sum of sin(0.25k) peaks near (1 + cos 0.125) / (2 sin 0.125) = 7.99, and 7.99 /
    // 50 is 0.16. Its lowest value is about -0.03, or -0.0006 after the division, hence the small
    // allowance below.
    EXPECT_NEAR(hi, 0.16f, 0.01f);
    EXPECT_GT(lo, -0.001f) << "never noticeably smaller than where it began";
}

// Leaves the scene to each test, since the kind of graphic on the object is what differs between
// them.
struct LampeggioTest : EffettiTest {
    GameObject* o = nullptr;
    lampeggio* l = nullptr;
};

TEST_F(LampeggioTest, AnOpaqueTextWaitsHalfASecondFadesToZeroThenBlinksBetweenZeroAndHalf) {
    scena([&](Engine& e) {
        o = e.create("Didascalia");
        o->add<UiText>("Tocca", 30.0f, Vec2{200, 40});
        // The text wins over an image on the same object.
        o->add<UiImage>(Picture{"bottone"}, Vec2{200, 40});
        l = o->add<lampeggio>();
    });
    auto* t = o->get<UiText>();
    auto* img = o->get<UiImage>();
    seconds(0.49);
    EXPECT_FLOAT_EQ(t->color.a, 1);
    // The first step after the delay rises (alfa starts false), finds itself above 0.5 and
    // turns; then it falls from just over 1 to 0 at 0.75 per second, about 1.35 s.
    seconds(0.05);
    EXPECT_TRUE(l->alfa);
    seconds(1.2);
    EXPECT_GT(t->color.a, 0);
    EXPECT_TRUE(l->alfa);
    seconds(0.3);
    EXPECT_FALSE(l->alfa) << "turned at the bottom";

    // Measured only after the first fade from 1, so the extremes are those of the steady blink.
    // Each may overshoot by one step, 0.75 / 60 = 0.0125.
    float lo = 1, hi = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        frames(1);
        lo = std::min(lo, t->color.a);
        hi = std::max(hi, t->color.a);
    }
    EXPECT_NEAR(lo, 0, 0.75f / 60 + 1e-4);
    EXPECT_NEAR(hi, 0.5f, 0.75f / 60 + 1e-4);
    EXPECT_FLOAT_EQ(img->color.a, 1) << "only the chosen graphic blinks";
}

TEST_F(LampeggioTest, OneBlinkTakesAboutFourThirdsOfASecond) {
    scena([&](Engine& e) {
        o = e.create("Stella");
        auto* s = o->add<Sprite>(Picture{"stella"});
        // Starting at 0 skips the long first fade. Up to 0.5 and back is a path of 1, which takes
        // 4/3 s at 0.75 per second.
        s->color.a = 0;
        l = o->add<lampeggio>();
    });
    seconds(0.5);
    // Count the turns at the top (alfa false -> true) over 8 seconds.
    int tops = 0;
    bool was = l->alfa;
    for (int i = 0; i < 60 * 8; ++i) {
        frames(1);
        tops += !was && l->alfa;
        was = l->alfa;
    }
    // The tops fall near 0.67, 2, 3.33, 4.67, 6 and 7.33 s, far enough from both ends of the count
    // for rounding not to change it.
    EXPECT_EQ(tops, 6) << "8 s / (4/3 s per blink)";
}

TEST_F(LampeggioTest, AnObjectWithNothingToBlinkIsLeftAlone) {
    scena([&](Engine& e) {
        o = e.create("Vuoto");
        l = o->add<lampeggio>();
    });
    seconds(3);
    EXPECT_FALSE(l->alfa);
    // The delay did run out, so it is the lack of a graphic that keeps `alfa` from turning.
    EXPECT_LT(l->timer, 0);
}

struct SplashVittoriaTest : EffettiTest {
    GameObject* banner = nullptr;
    GameObject* fondo = nullptr;
    SplashVittoria* sv = nullptr;
    SplashVittoriaTest() {
        scena([&](Engine& e) {
            fondo = immagine(e, "Scurisci", 0, false);
            fondo->add<scurisci>();
            banner = e.create("Banner");
            banner->add<UiImage>(Picture{"banner_vittoria"}, Vec2{400, 200});
            banner->setPosition({250, 1200, 0});
            sv = banner->add<SplashVittoria>();
            // The banner gets the backdrop object, not its component; when shown it must both
            // activate that object and set `attiva` on the component.
            sv->scurisci = fondo;
            banner->setActive(false);
        });
    }
};

TEST_F(SplashVittoriaTest,
       ShownItDarkensTheTableWaitsASecondThenGlidesDownWithoutPassingTheMiddle) {
    frames(5);
    EXPECT_FALSE(fondo->activeSelf());
    banner->setActive(true);
    frames(1);
    EXPECT_TRUE(fondo->activeSelf());
    EXPECT_TRUE(fondo->get<scurisci>()->attiva);
    EXPECT_EQ(sv->posizione, Vec2(250, 480));

    seconds(0.95);
    EXPECT_EQ(banner->position(), Vec3(250, 1200, 0)) << "still during its first second";

    // The huge first step lets the first comparison pass; from then on each step is held against
    // the one before.
    float last = banner->position().y, lastStep = 1e9f;
    seconds(0.1);
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        const float y = banner->position().y;
        EXPECT_LE(y, last);
        EXPECT_GT(y, 480) << "approaches the middle from above, never reaching past it";
        EXPECT_LE(last - y, lastStep + 1e-3f) << "ever more slowly";
        lastStep = last - y;
        last = y;
    }
    // Each frame covers the frame time's share of what remains, so of the 720 at the start about
    // 720 * (59/60)^600 = 0.03 is left.
    EXPECT_NEAR(last, 480, 1);
    EXPECT_FLOAT_EQ(banner->position().x, 250);
}

TEST_F(SplashVittoriaTest, GlidesAtTheFrameTimeRate) {
    // Moved while still inactive, so the banner takes its target x from this place when it starts.
    banner->setPosition({100, 880, 7});
    banner->setActive(true);
    frames(3, 0.25f);
    EXPECT_EQ(banner->position(), Vec3(100, 880, 7));
    // The delay is over once the countdown reaches 0: one step at factor 0.25 of the way to 480,
    // 880 -> 780; x unchanged (its target x is its own), z 0.
    frames(1, 0.25f);
    EXPECT_NEAR(banner->position().y, 780, 1e-3);
    EXPECT_FLOAT_EQ(banner->position().x, 100);
    EXPECT_FLOAT_EQ(banner->position().z, 0);
}

}  // namespace
}  // namespace mz::test::screens
