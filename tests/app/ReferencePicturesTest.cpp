#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlRenderer.h"
#include "table/Disposizione.h"
#include "table/NomiScene.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

// Scenes of the table drawn by SDL's software renderer into a surface, set against pictures kept
// in tests/app/reference/. A picture matches when at most 0.2 % of its pixels are more than 8
// levels away in some channel: a rounding of an edge may go either way, a card out of place or a
// shadow gone may not. On a mismatch the picture drawn is written beside the test's temporary
// files, for a look. To take the pictures afresh (after a change meant to show), run
//   MZ_REFERENCE_UPDATE=1 build/mz_tests --gtest_filter='ReferencePictures*'
// and look at each before keeping it.
class ReferencePictures : public testing::Test {
  protected:
    void open(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<SdlRenderer>(sdl, surface);
        host.clock = {10, 30};
        engine.setScreenSize(w, h);
        engine.setRenderer(renderer.get());
        registraContenuto(engine);
        engine.random().seed(1);
        engine.loadSceneNow(scene::GiocoProva);
    }
    void TearDown() override {
        engine.setRenderer(nullptr);
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0f / 60);
    }
    // Where a world point of the table plane lands, in pixels from the top left.
    SDL_Point onScreen(Vec3 world) const {
        const Vec3 s = engine.camera().worldToScreen(world);
        return {static_cast<int>(s.x), engine.screenHeight() - static_cast<int>(s.y)};
    }

    // The part `box` of what was drawn last, against the reference picture `name`.
    void expectLooksLike(const std::string& name, SDL_Rect box) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->readPixels(pixels, w, h));
        SDL_Rect all{0, 0, w, h};
        ASSERT_TRUE(SDL_IntersectRect(&box, &all, &box));
        cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_RGB24, box.w, box.h);
        auto* out = cairo_image_surface_get_data(drawn);
        const int stride = cairo_image_surface_get_stride(drawn);
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x)
                reinterpret_cast<std::uint32_t*>(out + y * stride)[x] =
                    pixels[static_cast<size_t>(box.y + y) * w + box.x + x] & 0xffffffu;
        cairo_surface_mark_dirty(drawn);
        const std::string file =
            std::string(MZ_SOURCE_DIR) + "/tests/app/reference/" + name + ".png";
        if (std::getenv("MZ_REFERENCE_UPDATE")) {
            EXPECT_EQ(cairo_surface_write_to_png(drawn, file.c_str()), CAIRO_STATUS_SUCCESS);
            cairo_surface_destroy(drawn);
            GTEST_SKIP() << "wrote " << file;
        }
        cairo_surface_t* ref = cairo_image_surface_create_from_png(file.c_str());
        ASSERT_EQ(cairo_surface_status(ref), CAIRO_STATUS_SUCCESS) << file;
        ASSERT_EQ(cairo_image_surface_get_width(ref), box.w) << file;
        ASSERT_EQ(cairo_image_surface_get_height(ref), box.h) << file;
        const auto* want = cairo_image_surface_get_data(ref);
        const int refStride = cairo_image_surface_get_stride(ref);
        long differ = 0;
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x) {
                const std::uint32_t a = reinterpret_cast<const std::uint32_t*>(out + y * stride)[x];
                const std::uint32_t b =
                    reinterpret_cast<const std::uint32_t*>(want + y * refStride)[x];
                int most = 0;
                for (int shift : {0, 8, 16})
                    most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xff) -
                                                   static_cast<int>(b >> shift & 0xff)));
                differ += most > 8 ? 1 : 0;
            }
        const long allowed = static_cast<long>(box.w) * box.h / 500;
        if (differ > allowed) {
            const fs::path seen = fs::temp_directory_path() / ("mz-reference-" + name + "-" +
                                                               std::to_string(getpid()) + ".png");
            cairo_surface_write_to_png(drawn, seen.c_str());
            ADD_FAILURE() << name << ": " << differ << " pixels of " << box.w * box.h
                          << " unlike the reference (at most " << allowed << "); drawn: " << seen;
        }
        cairo_surface_destroy(ref);
        cairo_surface_destroy(drawn);
    }

    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    Engine engine{host, audio, store};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

// The opening deal over: four piles side by side, evenly spaced across the table, each card
// upright on its pile with its shadow beside it.
TEST_F(ReferencePictures, TheDealtPilesLieEvenlySpaced) {
    open(360, 640);
    frames(180);
    const SDL_Point top = onScreen({0, 2.2f, 0}), bottom = onScreen({0, -0.2f, 0});
    expectLooksLike("pile-360x640", SDL_Rect{0, top.y, 360, bottom.y - top.y});
}

// A card taken from the rightmost pile and held over the table, swaying: its shadow lies on the
// cloth and over the pile beside it, under the card, and the piles' own shadows lie on the cloth.
TEST_F(ReferencePictures, ShadowsLieOverTheClothUnderTheirCards) {
    open(540, 960);
    frames(180);
    const Vec3 pile = disposizione::kPile[3];
    const SDL_Point from = onScreen(pile);
    engine.pointerPressed({static_cast<float>(from.x), 960.0f - from.y});
    frames(1);
    // Held between the two rightmost piles, a little lower.
    const SDL_Point to = onScreen({(pile.x + disposizione::kPile[2].x) / 2, pile.y - 0.4f, 0});
    for (int i = 1; i <= 20; ++i) {
        const float t = i / 20.0f;
        engine.pointerMoved(
            {from.x + (to.x - from.x) * t, 960.0f - (from.y + (to.y - from.y) * t)});
        frames(1);
    }
    frames(10);
    const SDL_Point a = onScreen({disposizione::kPile[2].x - 0.8f, pile.y + 1.5f, 0});
    const SDL_Point b = onScreen({pile.x + 0.9f, pile.y - 1.9f, 0});
    expectLooksLike("ombre-540x960", SDL_Rect{a.x, a.y, b.x - a.x, b.y - a.y});
}

}  // namespace
}  // namespace mz
