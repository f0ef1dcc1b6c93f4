#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/Drawing.h"
#include "platform/sdl/SdlRenderer.h"

namespace mz {
namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgbOf(std::uint32_t p) {
    return {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
}
bool near(Rgb a, Rgb b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};
const Rgb kTable{12, 58, 34};

// An engine drawing into an off-screen surface with SDL's software renderer: no window needed.
class Canvas : public testing::Test {
  protected:
    static constexpr int W = 216, H = 384;

    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<SdlRenderer>(sdl, surface);
        engine.setScreenSize(W, H);
        engine.setRenderer(renderer.get());
        engine.setSortingLayers({"Ombra", "Default", "Effetto"});
        engine.camera().halfHeight = 5.2f;
        auto solid = [](double r, double g, double b) {
            return [r, g, b](cairo_t* cr, double, double) {
                cairo_set_source_rgb(cr, r, g, b);
                cairo_paint(cr);
            };
        };
        engine.pictures().add("rosso", solid(1, 0, 0));
        engine.pictures().add("blu", solid(0, 0, 1));
        engine.pictures().add("verde", solid(0, 1, 0));
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }

    GameObject* sprite(const char* name, const char* picture, Vec3 at, Vec2 size = {2, 2},
                       GameObject* parent = nullptr) {
        GameObject* o = engine.create(name, parent);
        o->setPosition(at);
        o->add<Sprite>(Picture{picture}, size);
        return o;
    }
    GameObject* uiImage(const char* name, const char* picture, Vec2 at, Vec2 size) {
        GameObject* o = engine.create(name);
        o->setPosition({at, 0});
        o->add<UiImage>(Picture{picture}, size);
        return o;
    }
    void frame(float dt = 1.0f / 60) {
        engine.step(dt);
        read();
    }
    void read() {
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->readPixels(pixels, w, h));
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
    }
    // (x, y) in SDL pixels: y counts down from the top.
    Rgb at(int x, int y) const { return rgbOf(pixels[static_cast<size_t>(y) * W + x]); }
    // Where a world point lands, in SDL pixels.
    SDL_Point screenOf(Vec3 world) const {
        const Vec3 s = engine.camera().worldToScreen(world);
        return {int(std::lround(s.x)), int(std::lround(H - s.y))};
    }
    // The width of the run of `colour` through row y.
    int spanWidth(int y, Rgb colour) const {
        int first = -1, last = -1;
        for (int x = 0; x < W; ++x)
            if (near(at(x, y), colour, 60)) {
                if (first < 0) first = x;
                last = x;
            }
        return first < 0 ? 0 : last - first + 1;
    }
    int count(Rgb colour, int tolerance = 24) const {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += near(at(x, y), colour, tolerance) ? 1 : 0;
        return n;
    }

    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    Engine engine{host, audio, store};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<std::uint32_t> pixels;
};

// A table at rest is drawn once; a frame is drawn again only when something it shows changes.
TEST_F(Canvas, AStillSceneIsNotDrawnAgain) {
    GameObject* card = sprite("Carta", "rosso", {0, 0, 0});
    GameObject* caption = engine.create("Orario");
    caption->setPosition({108, 360, 0});
    auto* text = caption->add<UiText>("10:30", 20, Vec2{100, 30});
    // A card drawn only through what holds it, and a holder of nothing drawn.
    GameObject* hand = engine.create("Mano");
    sprite("Tenuta", "verde", {2, -3, 0}, {1, 1}, hand);
    GameObject* empty = engine.create("Vuoto");
    engine.create("Dentro", empty);
    frame();
    EXPECT_TRUE(renderer->drewLastFrame());
    const long long quads = renderer->stats().quadsDrawn;
    frame();
    frame();
    EXPECT_FALSE(renderer->drewLastFrame());
    EXPECT_EQ(renderer->stats().quadsDrawn, quads);
    EXPECT_TRUE(near(at(W / 2, H / 2), kRed));  // the last picture stays

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"moved",
         [&] {
             card->setPosition({0.1f, 0, 0});
         }},
        {"turned",
         [&] {
             card->rotate({0, 1, 0});
         }},
        {"faded", [&] { card->get<Sprite>()->color.a = 0.9f; }},
        {"new picture", [&] { card->get<Sprite>()->picture.name = "blu"; }},
        {"reordered", [&] { card->get<Sprite>()->order = 3; }},
        {"new text", [&] { text->text = "10:31"; }},
        {"moved by what holds it",
         [&] {
             hand->setPosition({0, 0.5f, 0});
         }},
        {"swung by what holds it",
         [&] {
             hand->rotate({0, 0, 10});
         }},
        {"hidden", [&] { caption->setActive(false); }},
        {"uncovered window", [&] { renderer->invalidate(); }},
    };
    for (const Change& c : changes) {
        c.make();
        frame();
        EXPECT_TRUE(renderer->drewLastFrame()) << c.what;
        frame();
        EXPECT_FALSE(renderer->drewLastFrame()) << "still after " << c.what;
    }
    // What draws nothing may move as it likes.
    empty->setPosition({1, 1, 0});
    empty->rotate({0, 0, 30});
    frame();
    EXPECT_FALSE(renderer->drewLastFrame());
}

// On SDL's software renderer a frame is drawn again only where something changed; what it shows
// must be what a whole frame would show, whatever changed.
TEST_F(Canvas, AFrameDrawnInPartIsTheFrameDrawnWhole) {
    ASSERT_TRUE(renderer->retained());
    // Soft edges and see-through parts, so that anything drawn twice or left out shows.
    engine.pictures().add("sfumato", [](cairo_t* cr, double w, double h) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.8, 0, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0.4, 1, 0.3);
        cairo_set_source(cr, g);
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    engine.pictures().add("stella", [](cairo_t* cr, double, double) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
    GameObject* a = sprite("A", "sfumato", {-1, 0, 0});
    GameObject* b = sprite("B", "blu", {1, 0.5f, 0});
    GameObject* c = sprite("C", "sfumato", {0, -2, 0}, {1.5f, 3});
    GameObject* caption = engine.create("Testo");
    caption->setPosition({108, 300, 0});
    auto* text = caption->add<UiText>("Mazzetti", 20, Vec2{150, 30});
    GameObject* sparks = engine.create("Scintille");
    sparks->setPosition({0, 2, 0});
    auto* emitter = sparks->add<ParticleEmitter>();
    emitter->picture = Picture{"stella"};
    emitter->count = 12;
    emitter->size = 0.3f;
    frame();
    frame();  // its own rasters after the first frame's borrowed ones

    struct Step {
        const char* what;
        std::function<void()> make;
    };
    const Step steps[] = {
        {"dragged over another card",
         [&] {
             a->setPosition({0.6f, 0.3f, 0});
         }},
        {"dragged on",
         [&] {
             a->setPosition({0.9f, 0.45f, 0});
         }},
        {"faded", [&] { a->get<Sprite>()->color.a = 0.5f; }},
        {"put under", [&] { a->get<Sprite>()->order = -1; }},
        {"swung",
         [&] {
             a->rotate({0, 0, 3});
         }},
        {"swung back",
         [&] {
             a->rotate({0, 0, -5});
         }},
        {"turned",
         [&] {
             a->rotate({0, 50, 0});
         }},
        {"another moved under a still one",
         [&] {
             c->setPosition({0.9f, 0.2f, 0});
         }},
        {"hidden", [&] { b->setActive(false); }},
        {"shown again", [&] { b->setActive(true); }},
        {"new text", [&] { text->text = "Mazzetti 10:31"; }},
        {"sparks", [&] { emitter->play(); }},
        {"sparks fly", [] {}},
        {"destroyed", [&] { engine.destroy(c); }},
        {"sparks gone",
         [&] {
             engine.setRenderer(nullptr);  // their lifetime runs out between two drawn frames
             engine.step(0.8f);
             engine.setRenderer(renderer.get());
         }},
    };
    for (const Step& s : steps) {
        s.make();
        frame(0.1f);
        EXPECT_TRUE(renderer->drewLastFrame()) << s.what;
        const std::vector<std::uint32_t> inPart = pixels;
        renderer->invalidate();
        renderer->draw(engine);
        read();
        EXPECT_EQ(inPart, pixels) << s.what;
    }
    // And it was drawn in part, not whole every time: a card moving by a little damages about
    // its own box, far less than the output.
    EXPECT_GE(renderer->stats().framesDrawnInPart, 10);
    a->setRotation(Quat{1, 0, 0, 0});
    frame();
    a->setPosition({0.95f, 0.45f, 0});
    frame();
    ASSERT_FALSE(renderer->damage().empty());
    long long area = 0;
    for (const SDL_Rect& r : renderer->damage()) area += static_cast<long long>(r.w) * r.h;
    EXPECT_LT(area, W * H / 4);
    // A move too small to reach another pixel draws nothing.
    a->setPosition({0.951f, 0.45f, 0});
    frame();
    EXPECT_FALSE(renderer->drewLastFrame());
}

// Many things changing at once, far apart (a deal, a gather, a table of counters): more regions
// than are drawn one by one, which are then drawn as the box that holds them all. The frame must
// still be the frame drawn whole, whatever the number of regions.
TEST_F(Canvas, AFrameWithMoreThanEightChangedPlacesIsTheFrameDrawnWhole) {
    ASSERT_TRUE(renderer->retained());
    const char* colours[] = {"rosso", "blu", "verde"};
    std::vector<GameObject*> dots;
    // Twelve small squares on a grid in the upper part of the output, each far enough from the
    // others for its region to stay its own, all together far less than the output.
    for (int i = 0; i < 12; ++i) {
        const Vec3 at{-1.3f + (i % 3) * 1.3f, 0.5f + (i / 3) * 1.2f, 0};
        dots.push_back(sprite("Punto", colours[i % 3], at, {0.27f, 0.27f}));
    }
    frame();
    frame();
    struct Case {
        int moved;  // how many of the squares move
        bool inOneBox;
    };
    for (const Case c : {Case{3, false}, Case{8, false}, Case{9, true}, Case{12, true}}) {
        for (int i = 0; i < c.moved; ++i) {
            const Vec3 p = dots[static_cast<size_t>(i)]->position();
            dots[static_cast<size_t>(i)]->setPosition(p + Vec3{0.15f, 0.1f, 0});
        }
        frame();
        ASSERT_TRUE(renderer->drewLastFrame()) << c.moved;
        ASSERT_FALSE(renderer->damage().empty()) << c.moved << ": drawn in part";
        EXPECT_EQ(renderer->damage().size() == 1, c.inOneBox) << c.moved;
        const std::vector<std::uint32_t> inPart = pixels;
        renderer->invalidate();
        renderer->draw(engine);
        read();
        int differ = 0;
        for (size_t k = 0; k < pixels.size(); ++k) differ += inPart[k] != pixels[k] ? 1 : 0;
        EXPECT_EQ(differ, 0) << c.moved << " squares moved";
    }
}

// A card swaying in the plane of the screen is drawn straight into the software renderer's
// surface: it looks as SDL's own triangles draw it.
TEST_F(Canvas, ASwayingCardLooksAsSdlDrawsIt) {
    engine.pictures().add("carta", [](cairo_t* cr, double w, double h) {
        cairo_set_source_rgb(cr, 1, 1, 0.9);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 0.8, 0, 0, 0.7);
        cairo_rectangle(cr, w * 0.2, h * 0.1, w * 0.3, h * 0.5);
        cairo_fill(cr);
    });
    sprite("Sotto", "blu", {0.3f, 0.2f, 0}, {1.5f, 1.5f});
    GameObject* card = sprite("Carta", "carta", {0, 0, 0}, {2.2f, 3.5f});
    card->rotate({0, 0, 4});
    card->get<Sprite>()->color = {1, 0.9f, 0.9f, 0.8f};  // tinted and see-through as well
    frame();
    frame();
    const std::vector<std::uint32_t> swung = pixels;
    // The same frame from a renderer that cannot reach its surface: SDL's triangles.
    SdlRenderer sdlOnly(sdl);
    engine.setRenderer(&sdlOnly);
    sdlOnly.draw(engine);
    int w = 0, h = 0;
    ASSERT_TRUE(sdlOnly.readPixels(pixels, w, h));
    engine.setRenderer(renderer.get());
    EXPECT_GT(renderer->stats().picturesSwung, 0);
    EXPECT_EQ(sdlOnly.stats().picturesSwung, 0);
    int differ = 0, drawn = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgb a = rgbOf(swung[i]), b = rgbOf(pixels[i]);
        if (!near(a, b, 12)) ++differ;
        if (!near(a, kTable, 4)) ++drawn;
    }
    EXPECT_GT(drawn, 3000);
    // Only along the edges, where the two fill rules may take a pixel either side.
    EXPECT_LT(differ, drawn / 25) << differ << " of " << drawn;
}

TEST_F(Canvas, EmptyWorldIsTheDarkGreenTable) {
    frame();
    EXPECT_EQ(count(kTable, 0), W * H);
}

TEST_F(Canvas, SpritesStackByLayerThenOrderThenHierarchy) {
    GameObject* top = sprite("Sopra", "rosso", {0, 0, 0});
    top->get<Sprite>()->layer = "Effetto";
    GameObject* first = sprite("Primo", "blu", {0, 0, 0});
    first->get<Sprite>()->order = 5;
    GameObject* second = sprite("Secondo", "verde", {0, 0, 0});
    second->get<Sprite>()->order = 5;
    sprite("Sotto", "blu", {0, 0, 0})->get<Sprite>()->layer = "Ombra";
    const SDL_Point c = screenOf({0, 0, 0});

    frame();
    EXPECT_TRUE(near(at(c.x, c.y), kRed)) << "the higher layer wins though made first";
    top->get<Sprite>()->enabled = false;
    frame();
    EXPECT_TRUE(near(at(c.x, c.y), kGreen)) << "same layer and order: the later object on top";
    first->get<Sprite>()->order = 6;
    frame();
    EXPECT_TRUE(near(at(c.x, c.y), kBlue)) << "a higher order wins over hierarchy";
}

TEST_F(Canvas, WorldIsDrawnRightSideUpThroughTheCamera) {
    sprite("Alto", "rosso", {0, 3, 0}, {1, 1});
    sprite("Destra", "blu", {2, -3, 0}, {1, 1});
    frame();
    const SDL_Point up = screenOf({0, 3, 0}), right = screenOf({2, -3, 0});
    EXPECT_LT(up.y, H / 2);
    EXPECT_GT(right.x, W / 2);
    EXPECT_GT(right.y, H / 2);
    EXPECT_TRUE(near(at(up.x, up.y), kRed));
    EXPECT_TRUE(near(at(right.x, right.y), kBlue));
    // And nothing where the mirror images would be.
    EXPECT_TRUE(near(at(up.x, H - up.y), kTable));
    EXPECT_TRUE(near(at(W - right.x, right.y), kTable));
}

TEST_F(Canvas, PerspectiveNarrowsATurningCardAndEnlargesALiftedOne) {
    GameObject* card = sprite("Carta", "rosso", {0, 0, 0}, {2.2f, 3.5f});
    card->setLocalScale({0.53f, 0.52f, 1});
    const int row = screenOf({0, 0, 0}).y;
    frame();
    const int flat = spanWidth(row, kRed);
    EXPECT_NEAR(flat, 2.2f * 0.53f / engine.camera().unitsPerPixel(10), 2);

    card->setEulerAngles({0, 60, 0});
    frame();
    EXPECT_NEAR(spanWidth(row, kRed), flat * 0.5f, 3) << "edge-on at 90, half as wide at 60";
    card->setEulerAngles({0, 90, 0});
    frame();
    EXPECT_LE(spanWidth(row, kRed), 2);

    card->setEulerAngles({0, 0, 0});
    card->setPosition({0, 0, -1});
    frame();
    EXPECT_NEAR(spanWidth(row, kRed), flat * 10.0f / 9.0f, 2) << "one unit nearer the camera";
}

// A card turning about its upright axis near the camera: the picture's middle lands where the
// card's middle projects, not halfway between its edges (where a flat stretch would put it),
// and the strips it is drawn in leave no gap.
TEST_F(Canvas, ATurningCardKeepsItsPictureInPerspectiveWithoutGaps) {
    engine.pictures().add("metà", [](cairo_t* cr, double w, double h) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, w / 2, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, w / 2, 0, w / 2, h);
        cairo_fill(cr);
    });
    GameObject* card = sprite("Carta", "metà", {0, 0, -6}, {2.2f, 3.5f});
    for (float degrees : {30.0f, 60.0f, -50.0f}) {
        card->setEulerAngles({0, degrees, 0});
        frame();
        frame();  // its own raster, as in play
        const int row = screenOf({0, 0, -6}).y;
        int first = -1, last = -1, boundary = -1, gaps = 0;
        for (int x = 0; x < W; ++x) {
            const Rgb c = at(x, row);
            const bool red = near(c, kRed, 60), blue = near(c, kBlue, 60);
            if (red || blue) {
                if (first < 0) first = x;
                last = x;
            }
            if (blue && boundary < 0 && first >= 0 && near(at(first, row), kRed, 60)) boundary = x;
        }
        for (int x = first; x <= last; ++x) gaps += near(at(x, row), kTable, 8) ? 1 : 0;
        ASSERT_GE(boundary, 0) << degrees;
        const float halfway = (first + last + 1) / 2.0f;
        EXPECT_NEAR(boundary, screenOf({0, 0, -6}).x, 2) << degrees;
        EXPECT_GT(std::fabs(boundary - halfway), 5) << degrees << ": perspective shows";
        EXPECT_EQ(gaps, 0) << degrees;
    }
}

// Rasters follow sizes that stay: a size shown in passing (a card on its way up) is drawn from
// the picture's nearest raster, and a size shown for two drawn frames running gets its own.
TEST_F(Canvas, ASizeShownInPassingBorrowsTheNearestRaster) {
    GameObject* card = sprite("Carta", "rosso", {0, 0, 0}, {2.2f, 3.5f});
    frame();
    ASSERT_EQ(renderer->stats().picturesRasterised, 1);
    for (int i = 1; i <= 10; ++i) {
        card->setPosition({0, 0, -0.1f * i});  // nearer the camera, larger, every frame
        frame();
    }
    EXPECT_EQ(renderer->stats().picturesRasterised, 1);
    EXPECT_EQ(renderer->stats().picturesBorrowed, 10);
    const int row = screenOf({0, 0, -1}).y;
    EXPECT_NEAR(spanWidth(row, kRed), 2.2f / engine.camera().unitsPerPixel(9), 2)
        << "a borrowed raster is stretched to the size shown";
    // Held there: the next frame is drawn again, with a raster of its own, and then it rests.
    frame();
    EXPECT_TRUE(renderer->drewLastFrame());
    EXPECT_EQ(renderer->stats().picturesRasterised, 2);
    frame();
    EXPECT_FALSE(renderer->drewLastFrame());
    // Too far from any raster to stretch: painted at once.
    card->setPosition({0, 0, -5});
    frame();
    EXPECT_EQ(renderer->stats().picturesRasterised, 3);
}

TEST_F(Canvas, HiddenThingsDrawNothing) {
    struct Case {
        const char* what;
        void (*hide)(GameObject& parent, GameObject& child);
    };
    const Case cases[] = {
        {"inactive parent", [](GameObject& p, GameObject&) { p.setActive(false); }},
        {"inactive object", [](GameObject&, GameObject& c) { c.setActive(false); }},
        {"disabled sprite", [](GameObject&, GameObject& c) { c.get<Sprite>()->enabled = false; }},
        {"alpha zero", [](GameObject&, GameObject& c) { c.get<Sprite>()->color.a = 0; }},
        {"negative alpha", [](GameObject&, GameObject& c) { c.get<Sprite>()->color.a = -0.5f; }},
    };
    for (const Case& k : cases) {
        GameObject* parent = engine.create("Genitore");
        GameObject* child = sprite("Figlio", "rosso", {0, 0, 0}, {2, 2}, parent);
        frame();
        ASSERT_GT(count(kRed), 0) << k.what;
        k.hide(*parent, *child);
        frame();
        EXPECT_EQ(count(kRed), 0) << k.what;
        engine.destroy(parent);
        frame();
    }
}

TEST_F(Canvas, SpriteColourTintsAndFades) {
    GameObject* o = sprite("Carta", "rosso", {0, 0, 0});
    engine.pictures().add("bianco", [](cairo_t* cr, double, double) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
    o->get<Sprite>()->picture = Picture{"bianco"};
    o->get<Sprite>()->color = {0, 0, 1, 1};
    const SDL_Point c = screenOf({0, 0, 0});
    frame();
    EXPECT_TRUE(near(at(c.x, c.y), kBlue));
    o->get<Sprite>()->color = {1, 1, 1, 0.5f};
    frame();
    const Rgb half{(255 + kTable.r) / 2, (255 + kTable.g) / 2, (255 + kTable.b) / 2};
    EXPECT_TRUE(near(at(c.x, c.y), half, 8));
}

TEST_F(Canvas, PicturesAreRasterisedOnceWhileTheyTurnOrMoveAndAgainWhenTheArtChanges) {
    GameObject* card = sprite("Carta", "rosso", {0, 0, 0}, {2.2f, 3.5f});
    for (int i = 0; i < 30; ++i) {
        card->setEulerAngles({0, float(i * 6), 0});
        card->setPosition({i * 0.02f, 0, 0});
        frame();
    }
    EXPECT_EQ(renderer->stats().picturesRasterised, 1);
    // A small lift lands in the same 8-pixel bucket; new art is painted again.
    card->setPosition({0, 0, -0.05f});
    frame();
    EXPECT_EQ(renderer->stats().picturesRasterised, 1);
    engine.pictures().touch();
    frame();
    EXPECT_EQ(renderer->stats().picturesRasterised, 2);
}

// A scene's first frame needs many pictures at once: they are painted side by side, each ends
// up where it belongs, and none is painted twice.
TEST_F(Canvas, PicturesNeededTogetherArePaintedSideBySide) {
    std::mutex lock;
    std::condition_variable arrived;
    std::set<std::thread::id> threads;
    int painted = 0;
    const bool several = std::thread::hardware_concurrency() > 1;
    const Rgb colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 8; ++i) {
        const Rgb c = colours[i % 4];
        const std::string name = "tinta" + std::to_string(i);
        engine.pictures().add(name, [&, c](cairo_t* cr, double, double) {
            {
                // Each painter waits (a while at most) for a second thread to come and paint:
                // painted one after another, the first would wait alone.
                std::unique_lock<std::mutex> g(lock);
                threads.insert(std::this_thread::get_id());
                ++painted;
                arrived.notify_all();
                if (several)
                    arrived.wait_for(g, std::chrono::seconds(2),
                                     [&] { return threads.size() > 1 || painted == 8; });
            }
            cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
            cairo_paint(cr);
        });
        sprite(name.c_str(), name.c_str(), {-2.0f + (i % 4) * 1.3f, i < 4 ? 2.0f : -2.0f, 0},
               {1, 1});
    }
    frame();
    EXPECT_EQ(painted, 8);
    EXPECT_EQ(renderer->stats().picturesRasterised, 8);
    for (int i = 0; i < 8; ++i) {
        const SDL_Point p = screenOf({-2.0f + (i % 4) * 1.3f, i < 4 ? 2.0f : -2.0f, 0});
        EXPECT_TRUE(near(at(p.x, p.y), colours[i % 4])) << i;
    }
    if (several) {
        EXPECT_GT(threads.size(), 1u);
    }
    frame();
    EXPECT_EQ(painted, 8) << "all cached";
}

// A cover or a backdrop paints one colour all over: it is kept as that colour, not as a screen
// of pixels, and shows as the painted picture would, tinted, faded, turned or flat.
TEST_F(Canvas, AOneColourPictureIsFilledAndLooksAsPainted) {
    auto paint = [](bool speck) {
        return [speck](cairo_t* cr, double, double) {
            cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
            cairo_paint(cr);
            if (speck) {  // one pixel of another colour: no longer one colour
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_rectangle(cr, 0, 0, 1, 1);
                cairo_fill(cr);
            }
        };
    };
    engine.pictures().add("tinta", paint(false));
    engine.pictures().add("tinta_macchiata", paint(true));
    struct Case {
        const char* what;
        Vec4 colour;
        float turn;  // about the upright axis, degrees
    };
    const Case cases[] = {{"flat", {1, 1, 1, 1}, 0},
                          {"tinted and faded", {1, 0.5f, 1, 0.5f}, 0},
                          {"turned", {1, 1, 1, 0.75f}, 40}};
    for (const Case& k : cases) {
        std::vector<std::uint32_t> seen[2];
        size_t bytes[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const size_t before = renderer->cachedBytes();
            GameObject* o = sprite("Copertura", i ? "tinta_macchiata" : "tinta", {0, 0, 0}, {4, 8});
            o->get<Sprite>()->color = k.colour;
            o->setEulerAngles({0, k.turn, 0});
            frame();
            frame();
            seen[i] = pixels;
            bytes[i] = renderer->cachedBytes() - before;
            engine.destroy(o);
            frame();
        }
        // Inside the picture (edges may round a pixel apart), only the speck may differ.
        auto inside = [&](int x, int y) {
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                for (const auto& v : seen)
                    if (near(rgbOf(v[static_cast<size_t>(y + dy) * W + x + dx]), kTable, 2))
                        return false;
            return true;
        };
        int differ = 0, compared = 0;
        for (int y = 1; y + 1 < H; ++y)
            for (int x = 1; x + 1 < W; ++x) {
                if (!inside(x, y)) continue;
                ++compared;
                const size_t j = static_cast<size_t>(y) * W + x;
                differ += near(rgbOf(seen[0][j]), rgbOf(seen[1][j]), 2) ? 0 : 1;
            }
        EXPECT_GT(compared, 10000) << k.what;
        EXPECT_LE(differ, 4) << k.what;
        if (&k == &cases[0]) {
            EXPECT_LT(bytes[0], 64u) << "one colour is kept as one pixel";
            EXPECT_GT(bytes[1], 100000u);
        }
    }
}

// A picture with antialiased edges and gradients everywhere, for comparing bands with the whole.
void paintBanded(cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 3, 0, w / 2, h / 3, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.9, 0.8, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.1, 0.2, 0.5);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3.3);
    for (double k = -h; k < w; k += 23.7) {
        cairo_move_to(cr, k, 0);
        cairo_line_to(cr, k + h, h);
    }
    cairo_stroke(cr);
    cairo_arc(cr, w * 0.4, h * 0.52, h * 0.2, 0, 6.2832);
    cairo_set_source_rgb(cr, 0.7, 0.1, 0.1);
    cairo_fill(cr);
}

class BandedCanvas : public Canvas {
  protected:
    // 14 x 22 units at the table plane: larger than the output, several bands.
    void showBanded() {
        engine.pictures().add("grande", paintBanded);
        sprite("Grande", "grande", {0, 0, 0}, {14, 22});
    }
    // The banded picture under `name`, counting the bands painted.
    void countBands(const char* name, int& bands) {
        engine.pictures().add(name, [&bands](cairo_t* cr, double w, double h) {
            ++bands;
            paintBanded(cr, w, h);
        });
    }
    // `name` at the size "Grande" is shown at.
    SdlRenderer::Wish atGrandeSize(const char* name) const {
        const float upp = engine.camera().unitsPerPixel(10);
        return {name, rasterSize(14 / upp), rasterSize(22 / upp)};
    }
    // How many output pixels differ from the picture painted whole, centred, at its best
    // whole-pixel placement.
    int differFromWhole() {
        const float upp = engine.camera().unitsPerPixel(10);
        const int w = rasterSize(14 / upp), h = rasterSize(22 / upp);
        EXPECT_GT(static_cast<long long>(w) * h, 2 * 128 * 1024) << "a picture of several bands";
        cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(whole);
        paintBanded(cr, w, h);
        cairo_destroy(cr);
        cairo_surface_flush(whole);
        const auto* ref =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(whole));
        const int stride = cairo_image_surface_get_stride(whole) / 4;
        const int left0 = (W - w) / 2, top0 = (H - h) / 2;
        int best = W * H;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int differ = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const Rgb a = at(x, y);
                        const Rgb b = rgbOf(ref[(y - top0 - dy) * stride + (x - left0 - dx)]);
                        differ += near(a, b, 0) ? 0 : 1;
                    }
                best = std::min(best, differ);
            }
        cairo_surface_destroy(whole);
        return best;
    }
};

// A picture larger than a band is painted in bands of rows on several threads: its pixels are
// those of the picture painted whole (antialiased edges and gradients across the seams).
TEST_F(BandedCanvas, APicturePaintedInBandsIsThePicturePaintedWhole) {
    showBanded();
    frame();
    ASSERT_EQ(renderer->stats().picturesRasterised, 1);
    EXPECT_EQ(differFromWhole(), 0);
}

// With a paint budget (the browser's one thread), a frame whose pictures do not fit in it is
// not drawn: the last frame stays on screen while the painting goes on, a band or more a try,
// where the last try stopped; then the frame is drawn as it would have been at once.
TEST_F(BandedCanvas, AFrameWhosePicturesDoNotFitTheBudgetIsHeldUntilTheyArePainted) {
    renderer->setPaintBudget(1e-6);
    sprite("Piccolo", "rosso", {0, 0, 0});
    frame();
    ASSERT_TRUE(renderer->drewLastFrame()) << "one band is always painted";
    const int red = count(kRed);
    ASSERT_GT(red, 100);

    showBanded();
    int held = 0;
    for (frame(); renderer->holding(); frame()) {
        ASSERT_LT(++held, 100) << "the hold never ends";
        EXPECT_FALSE(renderer->drewLastFrame());
        EXPECT_EQ(count(kRed), red) << "the last frame stays";
    }
    EXPECT_GT(held, 1) << "painted over several tries";
    EXPECT_TRUE(renderer->drewLastFrame());
    EXPECT_EQ(renderer->stats().picturesRasterised, 2) << "each picture painted once";
    EXPECT_EQ(differFromWhole(), 0);
}

// Painting ahead (the browser's one thread): a wished-for picture is painted in slices of a
// band, none after the first when the time given is spent, and it is then the frame's picture:
// the frame that shows it paints nothing and shows it as painted whole.
TEST_F(BandedCanvas, APicturePaintedAheadInSlicesIsNotPaintedAgainWhenShown) {
    int bands = 0;
    countBands("grande", bands);
    renderer->wish({atGrandeSize("sconosciuto"), atGrandeSize("grande")});
    int calls = 0;
    for (int before = bands; renderer->paintAhead(engine.pictures(), 0); before = bands) {
        ASSERT_LT(++calls, 1000) << "painting ahead never ends";
        EXPECT_LE(bands - before, 1) << "one band at most when no time is given";
    }
    EXPECT_GT(bands, 8) << "cut finer than a frame's bands";
    EXPECT_EQ(renderer->stats().picturesRasterised, 1);
    EXPECT_EQ(renderer->stats().picturesPaintedAhead, 1);
    EXPECT_FALSE(renderer->paintAhead(engine.pictures(), 100)) << "nothing left to paint";

    renderer->setPaintBudget(1e-6);
    const int painted = bands;
    sprite("Grande", "grande", {0, 0, 0}, {14, 22});
    frame();
    EXPECT_FALSE(renderer->holding());
    EXPECT_TRUE(renderer->drewLastFrame());
    EXPECT_EQ(bands, painted);
    EXPECT_EQ(renderer->stats().picturesRasterised, 1);
    EXPECT_EQ(differFromWhole(), 0);
}

// A frame that wants a picture half painted ahead goes on from where painting ahead stopped;
// a wish a frame has painted meanwhile is not painted again.
TEST_F(BandedCanvas, AFrameFinishesAPictureBegunAhead) {
    int bands = 0;
    countBands("grande", bands);
    renderer->wish({atGrandeSize("grande")});
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(renderer->paintAhead(engine.pictures(), 0));
    const int begun = bands;
    ASSERT_GT(begun, 0);

    renderer->setPaintBudget(1e-6);
    sprite("Grande", "grande", {0, 0, 0}, {14, 22});
    int held = 0;
    for (frame(); renderer->holding(); frame()) ASSERT_LT(++held, 100) << "the hold never ends";
    EXPECT_EQ(renderer->stats().picturesRasterised, 1);
    EXPECT_EQ(renderer->stats().picturesPaintedAhead, 0) << "finished for the frame";
    EXPECT_EQ(differFromWhole(), 0);
    const int whole = bands;

    // The wish stays, and is already met.
    EXPECT_FALSE(renderer->paintAhead(engine.pictures(), 100));
    EXPECT_EQ(bands, whole);
    // As many bands as one painting ahead takes: none painted twice.
    int reference = 0;
    countBands("misura", reference);
    renderer->wish({atGrandeSize("misura")});
    while (renderer->paintAhead(engine.pictures(), 100)) {
    }
    EXPECT_EQ(whole, reference);
}

// A panel waiting below the screen, its caption and a card off the table cost nothing until
// they come into view; then they are painted and shown.
TEST_F(Canvas, WhatLiesOffTheOutputIsNotPaintedUntilItComesIntoView) {
    GameObject* panel = uiImage("Pannello", "rosso", {W / 2.0f, -100}, {150, 120});
    GameObject* caption = engine.create("Titolo", panel);
    caption->setLocalPosition({0, 0, 0});
    caption->add<UiText>("Statistiche", 20, Vec2{140, 30});
    GameObject* card = sprite("Carta", "blu", {9, 0, 0}, {2, 2});
    frame();
    EXPECT_EQ(renderer->stats().picturesRasterised, 0);
    EXPECT_EQ(renderer->stats().textsRendered, 0);
    EXPECT_EQ(count(kTable, 0), W * H);

    panel->setPosition({W / 2.0f, 80, 0});  // half in view: drawn
    card->setPosition({0, 0, 0});
    frame();
    EXPECT_EQ(renderer->stats().picturesRasterised, 2);
    EXPECT_EQ(renderer->stats().textsRendered, 1);
    EXPECT_TRUE(near(at(W / 2, H - 30), kRed));
    EXPECT_TRUE(near(at(W / 2, H / 2), kBlue));
}

// What a player's build does with a picture nothing paints: it says so once, and draws the name.
TEST_F(Canvas, AnUnknownPictureDrawsANamedPlaceholder) {
    engine.setUnknownNames(Engine::UnknownNames::Log);
    sprite("Misteriosa", "nessuna_figura", {0, 0, 0}, {4, 4});
    std::ostringstream told;
    std::streambuf* old = std::cerr.rdbuf(told.rdbuf());
    frame();
    frame();
    std::cerr.rdbuf(old);
    EXPECT_EQ(told.str(), "mazzetti: no picture named \"nessuna_figura\"\n");
    const SDL_Point c = screenOf({0, 0, 0});
    const float half = 2 / engine.camera().unitsPerPixel(10);
    const Vec3 col = placeholderColour("nessuna_figura") * 255.0f;
    const Rgb expected{int(col.r), int(col.g), int(col.b)};
    // Inside the plate, above the written name.
    EXPECT_TRUE(near(at(c.x - int(half * 0.6f), c.y - int(half * 0.6f)), expected, 10));
    // The name is written in white across the middle.
    int white = 0;
    for (int x = c.x - int(half); x < c.x + int(half); ++x)
        white += near(at(x, c.y), kWhite, 40) ? 1 : 0;
    EXPECT_GT(white, 3);
}

TEST_F(Canvas, ParticlesFlyForTheirLifetimeAndDrawTheSameForTheSameTime) {
    engine.pictures().add("stella", [](cairo_t* cr, double, double) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    });
    GameObject* o = engine.create("Scintille");
    auto* p = o->add<ParticleEmitter>();
    p->picture = Picture{"stella"};
    p->color = {1, 1, 0, 1};
    p->count = 20;
    p->lifetime = 1.0f;
    p->size = 0.3f;
    frame();
    const Rgb yellow{255, 255, 0};
    EXPECT_EQ(count(yellow, 100), 0) << "not played yet";
    p->play();
    frame(0.2f);
    const int early = count(yellow, 100);
    EXPECT_GT(early, 0);
    const std::vector<std::uint32_t> before = pixels;
    renderer->draw(engine);  // no time passes: the same picture
    read();
    EXPECT_EQ(pixels, before);
    // They fly out: at 0.6 s some lie farther from the centre than any did at 0.2 s.
    auto farthest = [&] {
        const SDL_Point c = screenOf({0, 0, 0});
        double d = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (near(at(x, y), yellow, 140)) d = std::max(d, std::hypot(x - c.x, y - c.y));
        return d;
    };
    const double d1 = farthest();
    frame(0.4f);
    EXPECT_GT(farthest(), d1 + 5);
    frame(0.5f);
    EXPECT_EQ(count(yellow, 140), 0) << "gone after their lifetime";
}

TEST_F(Canvas, InterfaceIsDrawnOverTheWorldInHierarchyOrderFromTheBottomLeft) {
    sprite("Sopra", "rosso", {0, 0, 0}, {10, 10})->get<Sprite>()->layer = "Effetto";
    uiImage("Angolo", "blu", {20, 20}, {30, 30});  // bottom left corner of the screen
    uiImage("Centro", "blu", {W / 2.0f, H / 2.0f}, {40, 40});
    uiImage("Coperchio", "verde", {W / 2.0f + 10, H / 2.0f}, {20, 20});
    frame();
    EXPECT_TRUE(near(at(20, H - 20), kBlue));
    EXPECT_TRUE(near(at(20, 20), kRed)) << "the top left holds only the world";
    EXPECT_TRUE(near(at(W / 2 - 12, H / 2), kBlue));
    EXPECT_TRUE(near(at(W / 2 + 10, H / 2), kGreen)) << "the later element on top";
}

TEST_F(Canvas, TextIsWrittenInsideItsBoxWithItsAlignment) {
    uiImage("Fondo", "blu", {W / 2.0f, H / 2.0f}, {W, 80});
    GameObject* o = engine.create("Scritta");
    o->setPosition({W / 2.0f, H / 2.0f, 0});
    auto* t = o->add<UiText>("Mazzetti", 24.0f, Vec2{180, 60});
    // Columns holding white pixels in the box's rows.
    auto whiteColumns = [&](int& first, int& last) {
        first = W, last = -1;
        for (int y = H / 2 - 30; y < H / 2 + 30; ++y)
            for (int x = 0; x < W; ++x)
                if (near(at(x, y), kWhite, 60))
                    first = std::min(first, x), last = std::max(last, x);
    };
    const int boxLeft = W / 2 - 90, boxRight = W / 2 + 90;
    struct Case {
        UiText::Align align;
        const char* what;
    };
    for (const Case& c : {Case{UiText::Align::Left, "left"}, Case{UiText::Align::Centre, "centre"},
                          Case{UiText::Align::Right, "right"}}) {
        t->align = c.align;
        frame();
        int first = 0, last = 0;
        whiteColumns(first, last);
        ASSERT_GE(last, 0) << c.what;
        EXPECT_GE(first, boxLeft - 1) << c.what;
        EXPECT_LE(last, boxRight + 1) << c.what;
        if (c.align == UiText::Align::Left) {
            EXPECT_LT(first - boxLeft, 6);
        } else if (c.align == UiText::Align::Right) {
            EXPECT_LT(boxRight - last, 6);
        } else {
            EXPECT_NEAR((first + last) / 2.0, W / 2.0, 4);
        }
    }
    // Long text wraps to the box: more rows, no wider.
    t->align = UiText::Align::Centre;
    t->text = "Una frase lunga che non sta su una riga sola";
    t->size = {180, 200};
    frame();
    int rows = 0;
    for (int y = 0; y < H; ++y) {
        bool any = false;
        for (int x = 0; x < W; ++x) any = any || near(at(x, y), kWhite, 60);
        rows += any ? 1 : 0;
    }
    EXPECT_GT(rows, 40) << "several lines of 24 px";
    int first = 0, last = 0;
    whiteColumns(first, last);
    EXPECT_GE(first, boxLeft - 1);
    EXPECT_LE(last, boxRight + 1);
    t->enabled = false;
    frame();
    EXPECT_EQ(count(kWhite, 60), 0);
}

// A box sized for the text at the size asked for, the text drawn at whole pixels a little
// larger (the statistics' headings at some screen sizes): words stay whole, lines break only
// between them.
TEST_F(Canvas, AWordWiderThanItsBoxIsNotCutInTwo) {
    GameObject* o = engine.create("Intestazione");
    o->setPosition({W / 2.0f, H / 2.0f, 0});
    auto* t = o->add<UiText>("Vittorie", 14.0f, Vec2{40, 40});
    t->bold = true;
    // The rows holding white pixels, and whether they form one band or more.
    auto lines = [&] {
        int bands = 0;
        bool before = false;
        for (int y = 0; y < H; ++y) {
            bool any = false;
            for (int x = 0; x < W; ++x) any = any || near(at(x, y), kWhite, 60);
            if (any && !before) ++bands;
            before = any;
        }
        return bands;
    };
    struct Case {
        const char* text;
        int lines;
    };
    for (const Case& c : {Case{"Vittorie", 1}, Case{"Vittorie vinte", 2}, Case{"Partite", 1}}) {
        t->text = c.text;
        frame();
        EXPECT_EQ(lines(), c.lines) << c.text;
    }
}

TEST_F(Canvas, TextTexturesAreKeptWhileOnlyColourOrSmallScaleChanges) {
    GameObject* o = engine.create("Scritta");
    o->setPosition({W / 2.0f, H / 2.0f, 0});
    auto* t = o->add<UiText>("Gioca", 24.0f, Vec2{180, 60});
    frame();
    EXPECT_EQ(renderer->stats().textsRendered, 1);
    for (int i = 0; i < 20; ++i) {
        t->color = {1, 1, 1, 1 - i / 20.0f};
        o->setLocalScale(Vec3(1 + 0.005f * i));
        frame();
    }
    EXPECT_EQ(renderer->stats().textsRendered, 1);
    t->text = "Indietro";
    frame();
    EXPECT_EQ(renderer->stats().textsRendered, 2);
}

TEST_F(Canvas, ASceneOfAnotherSizeIsScaledToFitCentredBetweenGreenBars) {
    // Laid out for 144 x 192, shown on 216 x 384: one and a half times, a 48-pixel bar above and
    // below. The world, the cloth that overhangs the screen included, stays out of the bars.
    engine.setScreenSize(144, 192);
    sprite("Panno", "verde", {0, 0, 0}, {30, 30});
    uiImage("Pieno", "rosso", {72, 96}, {144, 192});
    std::vector<Vec2> asked;
    engine.pictures().add("blu_misurato", [&asked](cairo_t* cr, double w, double h) {
        asked.push_back({static_cast<float>(w), static_cast<float>(h)});
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
    });
    // 40 x 20 scene pixels, its centre 30 from the left and 20 from the bottom.
    uiImage("Angolo", "blu_misurato", {30, 20}, {40, 20});
    frame();
    const Letterbox& b = renderer->letterbox();
    EXPECT_FLOAT_EQ(b.scale, 1.5f);
    EXPECT_FLOAT_EQ(b.left, 0);
    EXPECT_FLOAT_EQ(b.top, 48);
    for (int x : {0, 100, W - 1}) {
        EXPECT_TRUE(near(at(x, 10), kTable, 0)) << x;
        EXPECT_TRUE(near(at(x, 47), kTable, 0)) << x;
        EXPECT_TRUE(near(at(x, 49), kRed)) << x;
        EXPECT_TRUE(near(at(x, H - 47), kTable, 0)) << x;
    }
    // The corner image lies at output (45, 48 + 1.5 * (192 - 20)) and is painted at its shown
    // size, not stretched from its scene size.
    EXPECT_TRUE(near(at(45, 48 + 258), kBlue));
    EXPECT_TRUE(near(at(45 + 28, 306), kBlue));
    EXPECT_TRUE(near(at(45 + 32, 306), kRed));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), (Vec2{60, 30}));

    // Back at the output's own size there are no bars: the world shows where they were.
    engine.setScreenSize(W, H);
    frame();
    EXPECT_TRUE(renderer->letterbox().exact());
    EXPECT_TRUE(near(at(100, 10), kGreen));
}

TEST(Letterbox, FitsCentresAndTellsWhereAPointLies) {
    const Letterbox wide = Letterbox::fit(540, 960, 1080, 960);
    EXPECT_FLOAT_EQ(wide.scale, 1);
    EXPECT_FLOAT_EQ(wide.left, 270);
    EXPECT_FLOAT_EQ(wide.top, 0);
    Vec2 p;
    EXPECT_TRUE(wide.toScene({270.5f, 0.5f}, p));
    EXPECT_NEAR(p.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, 959.5f, 1e-4f);
    EXPECT_FALSE(wide.toScene({269.5f, 500}, p));
    EXPECT_FALSE(wide.toScene({810.5f, 500}, p));
    EXPECT_EQ(wide.toOutput({540, 0}), (Vec2{810, 960}));

    const Letterbox tall = Letterbox::fit(540, 960, 270, 960);
    EXPECT_FLOAT_EQ(tall.scale, 0.5f);
    EXPECT_FLOAT_EQ(tall.top, 240);
    EXPECT_FALSE(tall.toScene({135, 239}, p));
    EXPECT_TRUE(tall.toScene({135, 241}, p));
    EXPECT_NEAR(p.y, 958, 1e-3f);
    EXPECT_TRUE(Letterbox::fit(540, 960, 540, 960).exact());
}

TEST_F(Canvas, ScreenshotIsAPngOfTheScreen) {
    uiImage("Angolo", "rosso", {20, H - 20.0f}, {30, 30});  // top left
    frame();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("mz-shot-" + std::to_string(getpid()) + ".png"))
            .string();
    ASSERT_TRUE(renderer->saveScreenshot(path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), W);
    EXPECT_EQ(cairo_image_surface_get_height(png), H);
    const auto* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    auto px = [&](int x, int y) {
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    };
    EXPECT_TRUE(near(rgbOf(px(20, 20)), kRed));
    EXPECT_TRUE(near(rgbOf(px(20, H - 20)), kTable));
    EXPECT_EQ(px(100, 300) >> 24, 0xffu);
    cairo_surface_destroy(png);
    std::remove(path.c_str());
    EXPECT_FALSE(renderer->saveScreenshot("/nonexistent-folder/shot.png"));
}

TEST(SdlDrawing, RasterSizesAreWholePixelsWithinTheTextureLimit) {
    const std::pair<float, int> cases[] = {
        {0, 1},    {-3, 1},       {NAN, 1},        {0.7f, 1},    {8.49f, 8},
        {8.5f, 9}, {215.4f, 215}, {2047.4f, 2047}, {2048, 2048}, {1e9f, 2048}};
    for (auto [px, expected] : cases) EXPECT_EQ(rasterSize(px), expected) << px;
}

TEST(SdlDrawing, TextScaleStepsByQuarters) {
    const std::pair<float, float> cases[] = {{1, 1},         {1.1f, 1}, {1.2f, 1.25f},
                                             {0.05f, 0.25f}, {-2, 2},   {0, 0.25f}};
    for (auto [s, expected] : cases) EXPECT_FLOAT_EQ(textScaleStep(s), expected) << s;
}

TEST(SdlDrawing, ParticlesAreAFixedFunctionOfBurstIndexAndAge) {
    const ParticleState a = particleAt(3, 5, 0.4f, 1, 2);
    const ParticleState b = particleAt(3, 5, 0.4f, 1, 2);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_NE(particleAt(3, 6, 0.4f, 1, 2).offset, a.offset);
    EXPECT_NE(particleAt(4, 5, 0.4f, 1, 2).offset, a.offset) << "a new burst flies differently";
    EXPECT_EQ(particleAt(3, 5, 0, 1, 2).offset, Vec2(0, 0)) << "all start at the emitter";
    // Outward, slowing, never farther than speed x lifetime, fading to nothing.
    float last = 0;
    for (float t = 0.1f; t <= 1.0f; t += 0.1f) {
        const float d = glm::length(particleAt(3, 5, t, 1, 2).offset);
        EXPECT_GT(d, last);
        EXPECT_LE(d, 2.0f);
        last = d;
    }
    EXPECT_FLOAT_EQ(particleAt(3, 5, 1, 1, 2).alpha, 0);
    EXPECT_FLOAT_EQ(particleAt(3, 5, 0, 1, 2).alpha, 1);
}

TEST(SdlDrawing, UnpremultiplyRestoresStraightColour) {
    std::uint32_t px[4] = {0x80400000u, 0x00000000u, 0xffabcdefu, 0x40102030u};
    unpremultiply(reinterpret_cast<unsigned char*>(px), 4, 1, 16);
    EXPECT_EQ(px[0], 0x80800000u);  // 0x40 * 255 / 0x80 rounds up
    EXPECT_EQ(px[1], 0u);
    EXPECT_EQ(px[2], 0xffabcdefu);
    EXPECT_EQ(px[3], 0x404080bfu);
}

}  // namespace
}  // namespace mz
