#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/MemoryStore.h"
#include "platform/sdl/SdlApp.h"

#ifdef MZ_TEST_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace mz {
namespace {

#ifdef MZ_TEST_X11
// Waits (a few seconds at most) until the server shows the window: the GL renderer makes its
// window anew, which a loaded machine may map a little later, and what is drawn into a window
// not shown yet is lost.
bool shown(SDL_Window* window, XWindowAttributes& a) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    for (int tries = 0;; ++tries) {
        XSync(d, False);
        if (!XGetWindowAttributes(d, info.info.x11.window, &a)) return false;
        if (a.map_state == IsViewable) return true;
        if (tries == 500) return false;
        SDL_PumpEvents();
        SDL_Delay(10);
    }
}

// The window's pixels as the X server shows them, 0xRRGGBB, row by row from the top.
bool windowPixels(SDL_Window* window, std::vector<std::uint32_t>& out, int& w, int& h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a;
    if (!SDL_GetWindowWMInfo(window, &info) || !shown(window, a)) return false;
    Display* d = info.info.x11.display;
    w = a.width;
    h = a.height;
    XImage* image = XGetImage(d, info.info.x11.window, 0, 0, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return false;
    out.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffu;
    XDestroyImage(image);
    return true;
}
#endif

// The game's window under an X server, drawn by the renderer it is given (the parameter): what
// the window shows after frames drawn in part, read back from the server, must be the frame
// drawn whole. So every changed region reaches the window, not only the renderer's pixels.
// ctest runs these under a virtual X server of their own (mazzetti_window_readback).
class WindowReadBack : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
#ifndef MZ_TEST_X11
        GTEST_SKIP() << "built without X11's development files";
#else
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string driver = GetParam();
        if (driver == "software")
            unsetenv("SDL_RENDER_DRIVER");
        else
            setenv("SDL_RENDER_DRIVER", driver.c_str(), 1);
        try {
            app = std::make_unique<SdlApp>(store);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(SDL_GetRenderer(app->window()), &info);
        if (driver != "software" && std::string(info.name) != driver)
            GTEST_SKIP() << "no " << driver << " renderer here";
        XWindowAttributes a;
        ASSERT_TRUE(shown(app->window(), a)) << "the window never showed";
        build();
#endif
    }
    void TearDown() override {
        app.reset();
        unsetenv("SDL_RENDER_DRIVER");
    }

    // A backdrop with a gradient over the whole window, a still plate, a card with see-through
    // corners and twelve small squares far apart.
    void build() {
        Engine& e = app->engine();
        e.pictures().add("fondo", [](cairo_t* cr, double w, double h) {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
            cairo_pattern_add_color_stop_rgb(g, 0, 0.1, 0.4, 0.2);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.3, 0.1, 0.5);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
        });
        e.pictures().add("carta", [](cairo_t* cr, double w, double h) {
            const double r = w * 0.15;
            cairo_new_sub_path(cr);
            cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
            cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
            cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.95, 0.9, 0.8);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.7, 0, 0, 0.8);
            cairo_set_line_width(cr, w * 0.05);
            cairo_stroke(cr);
        });
        e.pictures().add("punto", [](cairo_t* cr, double, double) {
            cairo_set_source_rgb(cr, 1, 0.8, 0);
            cairo_paint(cr);
        });
        auto sprite = [&](const char* name, const char* picture, Vec3 at, Vec2 size) {
            GameObject* o = e.create(name);
            o->setPosition(at);
            o->add<Sprite>(Picture{picture}, size);
            return o;
        };
        sprite("Fondo", "fondo", {0, 0, 0}, {7, 11});
        sprite("Piatto", "carta", {-1, -1, 0}, {2, 3});
        card = sprite("Carta", "carta", {0.5f, 0, 0}, {1.5f, 2.3f});
        for (int i = 0; i < 12; ++i)
            dots.push_back(sprite("Punto", "punto",
                                  {-1.3f + (i % 3) * 1.3f, 0.7f + (i / 3) * 1.1f, 0},
                                  {0.25f, 0.25f}));
    }

    // What the window shows now, against the same frame drawn whole (not presented).
    int pixelsUnlikeTheWholeFrame() {
        std::vector<std::uint32_t> shown, whole;
        int w = 0, h = 0, ww = 0, wh = 0;
#ifdef MZ_TEST_X11
        EXPECT_TRUE(windowPixels(app->window(), shown, w, h));
#endif
        app->renderer().invalidate();
        app->renderer().draw(app->engine());
        EXPECT_TRUE(app->renderer().readPixels(whole, ww, wh));
        EXPECT_EQ(w, ww);
        EXPECT_EQ(h, wh);
        if (shown.size() != whole.size()) return -1;
        int differ = 0;
        for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != (whole[i] & 0xffffffu);
        return differ;
    }

    MemoryStore store;
    std::unique_ptr<SdlApp> app;
    GameObject* card = nullptr;
    std::vector<GameObject*> dots;
};

TEST_P(WindowReadBack, AWindowDrawnInPartShowsTheWholeFrame) {
    for (int i = 0; i < 3; ++i) app->frame(1.0f / 60);
    const long long inPart = app->renderer().stats().framesDrawnInPart;
    // A card dragged about and swaying, over the backdrop and the plate.
    for (int f = 1; f <= 24; ++f) {
        card->setPosition({0.5f + 0.8f * std::sin(f * 0.3f), -0.6f * std::cos(f * 0.3f), 0});
        card->setEulerAngles({0, 0, 2.5f * std::sin(f * 0.7f)});
        app->frame(1.0f / 60);
        if (f % 6 == 0) {
            EXPECT_EQ(pixelsUnlikeTheWholeFrame(), 0) << GetParam() << ", frame " << f;
        }
    }
    // A few changed places far apart, each drawn as a region of its own; then more in one
    // frame than are drawn one by one.
    for (const size_t moved : {3u, 12u}) {
        for (int f = 1; f <= 3; ++f) {
            for (size_t i = 0; i < dots.size(); i += dots.size() / moved)
                dots[i]->setPosition(dots[i]->position() + Vec3{0.1f, -0.08f, 0});
            app->frame(1.0f / 60);
            EXPECT_EQ(pixelsUnlikeTheWholeFrame(), 0)
                << GetParam() << ", " << moved << " squares moved, frame " << f;
        }
    }
    if (app->renderer().retained()) {
        EXPECT_GT(app->renderer().stats().framesDrawnInPart, inPart + 20)
            << "the frames were drawn in part";
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowReadBack, testing::Values("software", "opengl"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

}  // namespace
}  // namespace mz
