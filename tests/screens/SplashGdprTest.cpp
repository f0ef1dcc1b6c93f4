/*
 * Steps the splash and consent scenes on the headless engine and checks when each hands over,
 * quits or stays. The splash tests begin with the scene loaded and no frame run, so they can set
 * the connection before the first step. Timings are mostly checked from both sides, with one step
 * ending just before a change and a short one crossing it. One test paints the pictures with cairo
 * to measure how well the offline notice reads, and the last runs two launches over one store.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
    // The object found here carries both the notice's text and the dark band behind it.
    bool notice() const { return engine.find("Testo") != nullptr; }
};

TEST_F(SplashTest, OnlineItShowsFourSecondsFadesForOneAndOpensTheConsentScreen) {
    // The steps add up to 4.0, 4.5, 4.95 and 5.05 seconds, so the last two close in on the end of
    // the fade from either side.
    seconds(4.0);
    EXPECT_EQ(engine.activeScene(), "Splash");
    EXPECT_FALSE(notice());
    seconds(0.5);
    EXPECT_EQ(engine.activeScene(), "Splash");
    // One frame moves a one-second fade by about 0.017, so the 0.03 margin allows less than two
    // frames of drift.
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
    // firstEvent gives -1 when nothing was recorded, which this lower bound would reject.
    EXPECT_GT(at, 4.0);
    EXPECT_LT(at, 4.0 + 2.5 / 60) << "one frame after the countdown ran out";
    EXPECT_EQ(engine.activeScene(), "Splash");
}

// The splash ends the game four seconds after it opens offline: its notice reads in full from the
// first frame to the last, never fading.
TEST_F(SplashTest, OfflineTheNoticeStaysWhollyOpaqueUntilTheQuit) {
    host.online = false;
    frames(1);
    ASSERT_TRUE(notice());
    float testo = 1, fondo = 1;
    // The minimum runs up to and including the frame that quits, so a dip in a single frame is
    // enough to fail.
    while (!engine.quitRequested()) {
        frames(1);
        GameObject* n = engine.find("Testo");
        ASSERT_NE(n, nullptr);
        testo = std::min(testo, n->get<UiText>()->color.a);
        fondo = std::min(fondo, n->get<UiImage>()->color.a);
    }
    EXPECT_FLOAT_EQ(testo, 1);
    EXPECT_GE(fondo, 0.5f) << "its dark band stays behind it";
}

// WCAG's contrast of the notice's text against what lies behind it, worked out from the painted
// pixels: the splash's background under the text's box, darkened by the notice's band; the
// pixel there that is nearest the text's luminance sets the least contrast.
TEST_F(SplashTest, TheOfflineNoticeReadsAtLeastAsWellAsWcagAaAsks) {
    constexpr int W = 360, H = 640;
    engine.setScreenSize(W, H);
    registraArte(engine.pictures());
    host.online = false;
    // Loaded again because the constructor built the scene before the screen size and the pictures
    // were set.
    engine.loadSceneNow("Splash");
    frames(1);
    const GameObject* avviso = engine.find("Testo");
    const GameObject* sfondo = engine.find("Sfondo");
    ASSERT_NE(avviso, nullptr);
    ASSERT_NE(sfondo, nullptr);
    const UiImage& banda = *avviso->get<UiImage>();
    const UiText& scritta = *avviso->get<UiText>();

    // Each picture painted at the size it is shown at, as the window paints it.
    auto dipingi = [&](const std::string& figura, int w, int h) {
        // The caller owns the surface returned and must destroy it. The flush completes pending
        // drawing before the pixels are read straight from memory.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        (*engine.pictures().find(figura))(cr, w, h);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        return s;
    };
    // sRGB channel (0 to 1) to linear light, then WCAG's relative luminance.
    auto lineare = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminanza = [&](double r, double g, double b) {
        return 0.2126 * lineare(r) + 0.7152 * lineare(g) + 0.0722 * lineare(b);
    };
    // The band's own colour, from its painted picture and its tint.
    cairo_surface_t* b = dipingi(banda.picture.name, 4, 4);
    // An ARGB32 pixel is one 32-bit word in the machine's own byte order, so reading it whole
    // makes the shifts below right on either endianness.
    const std::uint32_t bp =
        *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b));
    const double bandaRgb[3] = {((bp >> 16) & 0xff) / 255.0 * banda.color.r,
                                ((bp >> 8) & 0xff) / 255.0 * banda.color.g,
                                (bp & 0xff) / 255.0 * banda.color.b};
    cairo_surface_destroy(b);

    const UiImage& fondo = *sfondo->get<UiImage>();
    cairo_surface_t* s =
        dipingi(fondo.picture.name, static_cast<int>(fondo.size.x), static_cast<int>(fondo.size.y));
    const unsigned char* dati = cairo_image_surface_get_data(s);
    const int passo = cairo_image_surface_get_stride(s);
    // The text's box, in the picture's rows (screen y grows upwards, the picture's downwards).
    const Vec3 c = avviso->position();
    const int x0 = static_cast<int>(c.x - scritta.size.x / 2),
              x1 = static_cast<int>(c.x + scritta.size.x / 2);
    // Flipping y makes the box's upper edge the smaller row: a centre at 100 and a height of 60
    // give rows 510 to 570 of 640.
    const int y0 = static_cast<int>(H - c.y - scritta.size.y / 2),
              y1 = static_cast<int>(H - c.y + scritta.size.y / 2);
    // Each starts at the opposite end of the range, so the first pixel sets both.
    double chiaro = 0, scuro = 1;
    for (int y = std::max(y0, 0); y < std::min(y1, H); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, W); ++x) {
            // The stride counts bytes, so the row offset is added before the cast; x then counts
            // whole pixels.
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(dati + y * passo)[x];
            const double rgb[3] = {((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0,
                                   (p & 0xff) / 255.0};
            // The band is laid over the background by its alpha: 0.8 under a black band of alpha
            // 0.5 becomes 0.4.
            double sotto[3];
            for (int k = 0; k < 3; ++k)
                sotto[k] = rgb[k] * (1 - banda.color.a) + bandaRgb[k] * banda.color.a;
            const double l = luminanza(sotto[0], sotto[1], sotto[2]);
            chiaro = std::max(chiaro, l);
            scuro = std::min(scuro, l);
        }
    cairo_surface_destroy(s);
    // The text's luminance is worked out from its colour alone, without blending, which holds only
    // while it is opaque.
    ASSERT_FLOAT_EQ(scritta.color.a, 1);
    const double lTesto = luminanza(scritta.color.r, scritta.color.g, scritta.color.b);
    // The order of the arguments does not matter. Luminances of 1 and 0.18 give 1.05 / 0.23, about
    // 4.57, just over the limit.
    auto rapporto = [](double l1, double l2) {
        return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
    };
    const double contrasto = std::min(rapporto(lTesto, chiaro), rapporto(lTesto, scuro));
    EXPECT_GE(contrasto, 4.5) << "luminance behind the text from " << scuro << " to " << chiaro;
}

TEST_F(SplashTest, ConnectionBackAfterTwoSecondsHidesTheNoticeAndGoesOnAsUsual) {
    host.online = false;
    seconds(2);
    EXPECT_TRUE(notice());
    host.online = true;
    frames(1);
    EXPECT_FALSE(notice());
    // This reaches about 5.12 seconds from the load, enough only if the two offline seconds count;
    // a countdown begun afresh would end near 7.
    seconds(3.1);
    EXPECT_EQ(engine.activeScene(), "GDPR");
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(SplashTest, ConnectionLostDuringTheFadeQuits) {
    seconds(4.5);
    host.online = false;
    frames(2);
    EXPECT_TRUE(engine.quitRequested());
    // Carries the clock past five seconds, when the fade would have ended and opened the consent
    // screen.
    seconds(1);
    EXPECT_EQ(engine.activeScene(), "Splash") << "a quitting app does not go on to the consent";
}

// Loads no scene itself, since the stored consent has to be in place before the consent scene is
// created.
struct GdprTest : ScreensFixture {};

TEST_F(GdprTest, OkRemembersTheConsentCoversTheScreenAndOpensTheMenuASecondLaterWithoutAClick) {
    engine.loadSceneNow("GDPR");
    frames(40);  // the uncovering fade is over
    ASSERT_TRUE(clickButton(engine, "Ok"));
    EXPECT_EQ(store.read(chiavi::GDPR), 1);
    EXPECT_TRUE(active("TransizioneAppari"));
    EXPECT_EQ(engine.uiAt({10, 10}), engine.find("TransizioneAppari")) << "the cover takes presses";
    // The click already ran one frame, so this ends at about 0.97 seconds and the next step at
    // about 1.07.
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
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(std::string(indirizzoPrivacy()).rfind("https://", 0), 0u);
    seconds(2);
    EXPECT_EQ(engine.activeScene(), "GDPR");
    EXPECT_EQ(store.read(chiavi::GDPR), 0);
    // A missing key also reads as 0, so only the entries can tell an unanswered question from a
    // stored 0.
    EXPECT_EQ(store.entries().count(chiavi::GDPR), 0u) << "no key written";
}

// Two launches of the app on the same store.
TEST(AvvioTest, FirstLaunchAsksForConsentAndTheNextGoesFromTheSplashStraightToTheMenu) {
    // Outlives both engines, so the consent given in the first launch is all that carries over to
    // the second.
    MemoryStore store;
    for (int launch = 0; launch < 2; ++launch) {
        HeadlessHost host;
        HeadlessAudio audio;
        Engine e(host, audio, store);
        e.audioLibrary() = suoniMuti();
        registraSchermate(e);
        e.loadSceneNow("Splash");
        // Six seconds cover the splash's five with one to spare.
        for (int i = 0; i < 60 * 6; ++i) e.step(1.0f / 60);
        if (launch == 0) {
            ASSERT_EQ(e.activeScene(), "GDPR");
            ASSERT_TRUE(clickButton(e, "Ok"));
            // Seventy frames are about 1.17 seconds, past the one-second cover that leads to the
            // menu.
            for (int i = 0; i < 70; ++i) e.step(1.0f / 60);
        }
        EXPECT_EQ(e.activeScene(), "Menu") << "launch " << launch;
    }
}

}  // namespace
}  // namespace mz::test::screens
