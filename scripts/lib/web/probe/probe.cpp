// Checks the browser build's libraries under node: each check uses a library the way the
// game does, and looks at the result. Prints OK and exits 0 only when every check passes.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sqlite3.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int failures = 0;

// Carries on after a failure, so one run reports all the libraries that fail. The caller builds
// the detail before the outcome is known, so it has to be valid on a pass too, though it is
// printed only on a failure.
void check(bool ok, const char* what, const std::string& detail = "") {
    if (ok) {
        std::printf("ok   %s\n", what);
    } else {
        std::printf("FAIL %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
        ++failures;
    }
}

// Reads one pixel of an ARGB32 image as a native-endian word with alpha in the top byte: opaque
// red is 0xffff0000, an untouched pixel 0. The caller keeps x and y inside the image.
uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    // Cairo may still hold drawing back; its pixels can be read directly only after a flush.
    cairo_surface_flush(surface);
    // The stride is in bytes and may exceed 4 * width, so the row is found through a byte pointer.
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, sizeof pixel);
    return pixel;
}

// Counts pixels whose alpha is not zero, so black ink (0xff000000) counts and the transparent
// background does not.
int countInked(cairo_surface_t* surface) {
    int inked = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
            inked += (pixelAt(surface, x, y) >> 24) != 0;
        }
    }
    return inked;
}

void checkSdl() {
    // No canvas under node: the dummy driver still gives a window with a pixel surface.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        check(false, "SDL initialises its dummy video driver", SDL_GetError());
        return;
    }
    // The hint is only a request, so the driver SDL really chose is compared by name.
    check(std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0, "SDL runs the dummy driver");
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 64, 48, 0);
    // A missing window also leaves the surface null, so both failures end in the one check below.
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        check(false, "SDL window surface", SDL_GetError());
    } else {
        // The colour is packed and unpacked through the surface's own format, so the check does
        // not depend on its channel order.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 128, 0));
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(static_cast<uint32_t*>(surface->pixels)[10], surface->format, &r, &g, &b);
        check(surface->w == 64 && surface->h == 48 && r == 0 && g == 128 && b == 0 &&
                  SDL_UpdateWindowSurface(window) == 0,
              "SDL window surface is painted");
    }
    // The window owns its surface, which is therefore not freed separately.
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

void checkMixer() {
    // Opening audio needs an AudioContext or a thread, neither of which node has here: this
    // checks that the library links and is the one built.
    const SDL_version* linked = Mix_Linked_Version();
    // Sets the headers' version against the linked library's; the patch number may differ.
    check(linked->major == SDL_MIXER_MAJOR_VERSION && linked->minor == SDL_MIXER_MINOR_VERSION,
          "SDL2_mixer links");
}

void checkCairoCurve() {
    // A filled and a dashed stroked curve: cairo 1.16 called its point functions through
    // pointers of another signature here, which traps in wasm.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_move_to(cr, 10, 90);
    cairo_curve_to(cr, 10, 10, 90, 10, 90, 90);
    cairo_close_path(cr);
    cairo_fill(cr);
    // At its middle the curve reaches x = (10 + 3*10 + 3*90 + 90) / 8 = 50 and y = (90 + 3*10 +
    // 3*10 + 90) / 8 = 30, and the path closes along y = 90. So (50, 60) lies well inside, away
    // from blended edges, while (5, 5) is left of the whole shape.
    const uint32_t inside = pixelAt(surface, 50, 60);
    const uint32_t outside = pixelAt(surface, 5, 5);
    check(inside == 0xffff0000u && outside == 0, "cairo fills a curve",
          "inside " + std::to_string(inside) + ", outside " + std::to_string(outside));

    const double dash[] = {4, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_move_to(cr, 10, 95);
    cairo_curve_to(cr, 30, 99, 70, 91, 95, 95);
    cairo_stroke(cr);
    // A cairo context keeps its first error, so this one status answers for all the calls made on
    // it so far.
    check(cairo_status(cr) == CAIRO_STATUS_SUCCESS && countInked(surface) > 0,
          "cairo strokes a dashed curve");

    // The screenshot path: PNG out through libpng and zlib, and back.
    const cairo_status_t written = cairo_surface_write_to_png(surface, "/tmp/probe.png");
    cairo_surface_t* read = cairo_image_surface_create_from_png("/tmp/probe.png");
    // Both statuses come before the pixel, so a failed read is never sampled. The stroke stayed
    // near y = 95, so (50, 60) must still hold the colour of the fill.
    check(written == CAIRO_STATUS_SUCCESS && cairo_surface_status(read) == CAIRO_STATUS_SUCCESS &&
              pixelAt(read, 50, 60) == inside,
          "cairo writes and reads a PNG", cairo_status_to_string(written));
    cairo_surface_destroy(read);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void checkCairoText() {
    // Without fontconfig the DejaVu file is loaded through FreeType, as the game does.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, MZ_PROBE_FONT, 0, &face) != 0) {
        check(false, "FreeType opens DejaVu Sans");
        return;
    }
    check(std::strcmp(face->family_name, "DejaVu Sans") == 0, "FreeType opens DejaVu Sans");
    // The cairo face borrows the FreeType one without owning it, so the clean-up below lets go of
    // cairo's objects first, then the face, then the library.
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, 24);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 4, 30);
    cairo_show_text(cr, "Mazzetti");
    const int inked = countInked(surface);
    // Accepts 101 to 2399 inked pixels of 4800: fewer would mean missing text, more a filled block
    // instead of letters.
    check(cairo_status(cr) == CAIRO_STATUS_SUCCESS && inked > 100 && inked < 120 * 40 / 2,
          "cairo draws text with a FreeType face", std::to_string(inked) + " pixels inked");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void checkTtf() {
    if (TTF_Init() != 0) {
        check(false, "SDL2_ttf initialises", TTF_GetError());
        return;
    }
    TTF_Font* font = TTF_OpenFont(MZ_PROBE_FONT, 32);
    if (!font) {
        check(false, "SDL2_ttf opens DejaVu Sans", TTF_GetError());
    } else {
        SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, 'A', SDL_Color{255, 255, 255, 255});
        // Stays 0 when rendering fails, and the check below then reports SDL2_ttf's error.
        int opaque = 0;
        if (glyph) {
            SDL_LockSurface(glyph);
            for (int y = 0; y < glyph->h; ++y) {
                // The pitch is in bytes but the pointer steps by 32-bit pixels: with a pitch of
                // 96, row 2 starts 192 / 4 = 48 pixels in.
                const auto* row =
                    static_cast<const uint32_t*>(glyph->pixels) + y * glyph->pitch / 4;
                for (int x = 0; x < glyph->w; ++x) {
                    uint8_t r, g, b, a;
                    SDL_GetRGBA(row[x], glyph->format, &r, &g, &b, &a);
                    // The glyph has one colour and its shape is in the alpha; faint edge pixels
                    // are not counted.
                    opaque += a > 128;
                }
            }
            SDL_UnlockSurface(glyph);
        }
        check(glyph && glyph->w > 10 && glyph->h > 20 && opaque > 50, "SDL2_ttf renders a glyph",
              glyph ? std::to_string(opaque) + " opaque pixels" : TTF_GetError());
        SDL_FreeSurface(glyph);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

void checkSqlite() {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        check(false, "SQLite opens a database in memory");
        return;
    }
    char* error = nullptr;
    int rc = sqlite3_exec(db,
                          "CREATE TABLE t(k TEXT PRIMARY KEY, v INTEGER);"
                          "INSERT INTO t VALUES('a', 40), ('b', 2);",
                          nullptr, nullptr, &error);
    // No step that fails touches this, so it stays -1 and cannot pass for the expected 40 + 2.
    long long sum = -1;
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT sum(v) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        sum = sqlite3_column_int64(stmt, 0);
    }
    // A statement left open would make sqlite3_close refuse; finalizing a null one, when the
    // prepare was not reached, does nothing.
    sqlite3_finalize(stmt);
    check(sum == 42, "SQLite stores and sums rows", error ? error : sqlite3_errmsg(db));
    // SQLite returns 0 here only when its mutexes were compiled out.
    check(sqlite3_threadsafe() == 0, "SQLite is built without threads");
    sqlite3_free(error);
    sqlite3_close(db);
}

void checkHeaderLibraries() {
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    const glm::vec4 moved = turn * glm::vec4(1, 0, 0, 1);
    // A quarter turn about z takes (1, 0) to (0, 1). The cosine of 90 degrees in floats is not
    // exactly 0, hence the tolerance.
    check(glm::abs(moved.x) < 1e-6f && glm::abs(moved.y - 1) < 1e-6f, "GLM turns a vector");

    const auto parsed = nlohmann::json::parse(R"({"giri": 4, "nome": "Difficoltà"})");
    // The dump has no spaces, sorts the keys and keeps the accented letter as UTF-8 rather than
    // escaping it, so it can be compared as text.
    check(parsed.at("giri").get<int>() == 4 && parsed.dump() == R"({"giri":4,"nome":"Difficoltà"})",
          "nlohmann-json reads and writes", parsed.dump());
}

}  // namespace

// Each check opens and closes what it uses, so one that returns early does not stop those after
// it.
int main() {
    checkSdl();
    checkMixer();
    checkCairoCurve();
    checkCairoText();
    checkTtf();
    checkSqlite();
    checkHeaderLibraries();
    if (failures != 0) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
